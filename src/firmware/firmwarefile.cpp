/*
 * Parses a firmware update file held in memory into its text fields, its format version and its
 * list of fixed-size flash records. It also holds the helpers that read a server's firmware list
 * and digest file and compare version texts. parse clears its results and runs the checksum and
 * then each field reader in order, stopping at the first failure with that failure's message in
 * error. Each reader searches the whole buffer through element rather than continuing where the
 * previous one stopped.
 */
#include "firmwarefile.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {
// The MD5 digest follows this marker as 16 raw bytes and covers every byte before the marker.
const QByteArray md5Marker("\n<MD5SUM>\n");
const QByteArray firmwareOpen("<Firmware>\n");
const QByteArray firmwareClose("</Firmware>\n");

// The value between the first opening and the first closing delimiter, cut at its first zero byte.
bool element(const QByteArray& data, const QByteArray& open, const QByteArray& close, QByteArray* value)
{
    // Both delimiters are searched from the start of data; if the first closing one lies before
    // the value, the value runs to the end of data.
    const int o = data.indexOf(open);
    const int c = data.indexOf(close);
    if (o < 0 || c < 0)
        return false;
    const int start = o + open.size();
    QByteArray v = c >= start ? data.mid(start, c - start) : data.mid(start);
    // Text after a zero byte is dropped, so "V1\0xx" reads as "V1".
    const int zero = v.indexOf('\0');
    if (zero >= 0)
        v.truncate(zero);
    *value = v;
    return true;
}

bool textElement(const QByteArray& data, const char* open, const char* close, QString* out)
{
    QByteArray v;
    if (!element(data, open, close, &v))
        return false;
    *out = QString::fromUtf8(v);
    return true;
}
}  // namespace

firmwarefile::firmwarefile() = default;

void firmwarefile::parse(const QByteArray& data)
{
    // UpdateFileVersion and FileType are not cleared here; when the file carries no file type,
    // FileType keeps its value, which is "FW" in a new object.
    Type.clear();
    HWv.clear();
    SWv.clear();
    pages.clear();
    error.clear();

    if (!checkMD5(data)) {
        error = tr("File checksum error");
        return;
    }
    if (!readType(data)) {
        error = tr("Type read error");
        return;
    }
    if (!readHWv(data)) {
        error = tr("Hardware version read error");
        return;
    }
    if (!readSWv(data)) {
        error = tr("Firmware version read error");
        return;
    }
    if (!readFirmware(data)) {
        error = tr("Firmware read error");
        return;
    }
    if (!readUpdateFileVersion(data)) {
        error = tr("Update file version read error");
        return;
    }
    // Files older than format 0.2 carry no file type.
    if (QVersionNumber::compare(UpdateFileVersion, QVersionNumber(0, 2)) < 0)
        return;
    if (!readFileType(data))
        error = tr("Update file type read error");
}

bool firmwarefile::checkMD5(const QByteArray& data)
{
    const int marker = data.indexOf(md5Marker);
    if (marker < 0)
        return false;
    // mid returns fewer than 16 bytes when the file ends early, and that fails the check.
    const QByteArray stored = data.mid(marker + md5Marker.size(), 16);
    if (stored.size() != 16)
        return false;
    // fromRawData hashes the bytes before the marker without copying them.
    return QCryptographicHash::hash(QByteArray::fromRawData(data.constData(), marker), QCryptographicHash::Md5) ==
           stored;
}

bool firmwarefile::readType(const QByteArray& data)
{
    return textElement(data, "<Type>\n\t", "\n</Type>\n", &Type);
}

bool firmwarefile::readHWv(const QByteArray& data)
{
    return textElement(data, "\n<HWv>\n\t", "\n</HWv>\n", &HWv);
}

bool firmwarefile::readSWv(const QByteArray& data)
{
    return textElement(data, "\n<SWv>\n\t", "\n</SWv>\n", &SWv);
}

bool firmwarefile::readFileType(const QByteArray& data)
{
    return textElement(data, "<FileType>\n\t", "\n</FileType>\n", &FileType);
}

bool firmwarefile::readUpdateFileVersion(const QByteArray& data)
{
    QByteArray v;
    if (!element(data, "<UpdateFileVersion>\n\t", "\n</UpdateFileVersion>\n", &v))
        return false;
    // Text that is not a version gives a null QVersionNumber, and the read still counts as a
    // success.
    UpdateFileVersion = QVersionNumber::fromString(QString::fromLatin1(v));
    return true;
}

// Walked record by record: a record's bytes may contain anything, even the closing tag, so the
// section ends only where "</Firmware>\n" starts at a record boundary.
bool firmwarefile::readFirmware(const QByteArray& data)
{
    // Example: with "<Firmware>\n" at offset 100, the first record is bytes 111 to 371, byte 372
    // must be a line feed, and the next check starts at 373.
    const int open = data.indexOf(firmwareOpen);
    if (open < 0)
        return false;
    int pos = open + firmwareOpen.size();
    QVector<QByteArray> records;
    for (;;) {
        if (data.size() - pos >= firmwareClose.size() &&
            QByteArray::fromRawData(data.constData() + pos, firmwareClose.size()) == firmwareClose)
            break;
        // Each record must be followed by its line feed; data that ends before the closing tag
        // fails without changing pages.
        if (pos + recordSize >= data.size() || data.at(pos + recordSize) != '\n')
            return false;
        records.append(data.mid(pos, recordSize));
        pos += recordSize + 1;
    }
    // pages is replaced only after the whole section has parsed; an empty section gives no records
    // and still succeeds.
    pages = records;
    return true;
}

bool firmwarefile::fits(const QString& fileTypes, const QString& fileHw, const QString& gaugeType,
                        const QString& gaugeHw)
{
    if (gaugeType.isEmpty() || gaugeHw.isEmpty() || fileHw != gaugeHw)
        return false;
    // Type tokens are split at runs of whitespace, commas, semicolons, bars or slashes, so "A,
    // B/C" gives A, B and C; the gauge type must equal one token exactly, case included.
    static const QRegularExpression separators(QStringLiteral("[\\s,;|/]+"));
    return fileTypes.split(separators, Qt::SkipEmptyParts).contains(gaugeType);
}

int firmwareVersionValue(const QString& version)
{
    bool ok = false;
    // The text is read in base 10 after trimming, so " 0212 " gives 212 and "2.1" gives 0.
    const int v = version.trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}

QStringList parseFirmwareList(const QByteArray& body)
{
    const int zero = body.indexOf('\0');
    // A body that ends with a line feed yields a trailing empty name, which the repository's
    // isFirmwareList skips.
    QStringList names = QString::fromLatin1(zero >= 0 ? body.left(zero) : body).split(QLatin1Char('\n'));
    for (QString& n : names) {
        if (n.endsWith(QLatin1Char('\r')))
            n.chop(1);
    }
    return names;
}

QStringList parseFirmwareHashes(const QByteArray& text)
{
    QStringList digests = QString::fromLatin1(text).split(QStringLiteral("\r\n"));
    // The piece after the last CR LF is dropped; empty text splits into one empty piece, so the
    // result is then empty.
    digests.removeLast();
    return digests;
}
