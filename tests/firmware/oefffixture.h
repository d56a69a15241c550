#pragma once
// Builds firmware update files (".oeff") for tests and benchmarks.

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>

struct OeffSpec
{
    QByteArray formatVersion = "0.2";
    QByteArray fileType = "FW";  // empty: no file-type element
    QByteArray type = "NDA208";
    QByteArray hw = "02";
    QByteArray sw = "0300";
    QList<QByteArray> records;   // each padded or cut to 261 bytes
};

inline QByteArray oeffRecord(int index, char fill = 0)
{
    QByteArray r(261, fill);
    r.replace(0, 8, QByteArray::number(index).rightJustified(8, '0'));
    return r;
}

inline QByteArray oeffBody(const OeffSpec& s)
{
    QByteArray b;
    b += "<UpdateFileVersion>\n\t" + s.formatVersion + "\n</UpdateFileVersion>\n";
    if (!s.fileType.isNull())
        b += "<FileType>\n\t" + s.fileType + "\n</FileType>\n";
    b += "<Type>\n\t" + s.type + "\n</Type>\n";
    b += "<HWv>\n\t" + s.hw + "\n</HWv>\n";
    b += "<SWv>\n\t" + s.sw + "\n</SWv>\n";
    b += "<Firmware>\n";
    for (QByteArray r : s.records) {
        r = r.leftJustified(261, '\0', true);
        b += r + '\n';
    }
    b += "</Firmware>\n";
    return b;
}

// The digest covers every byte before the marker's first byte.
inline QByteArray oeffSign(const QByteArray& body)
{
    return body + "\n<MD5SUM>\n" + QCryptographicHash::hash(body, QCryptographicHash::Md5);
}

inline QByteArray oeffFile(const OeffSpec& s)
{
    return oeffSign(oeffBody(s));
}
