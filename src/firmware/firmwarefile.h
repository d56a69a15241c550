#pragma once
// Reads one firmware update file (".oeff") held in memory: checks its MD5 trailer, takes out the
// gauge types, hardware and firmware version and file kind, and splits the firmware section into
// the 261-byte flash records that go to the gauge unchanged.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QVersionNumber>

class firmwarefile : public QObject
{
    Q_OBJECT

public:
    static constexpr int recordSize = 261;

    firmwarefile();

    // Outcome in `error`: empty on success, else the translated text of the first failure.
    void parse(const QByteArray& data);

    bool checkMD5(const QByteArray& data);
    bool readType(const QByteArray& data);
    bool readHWv(const QByteArray& data);
    bool readSWv(const QByteArray& data);
    bool readFirmware(const QByteArray& data);
    bool readUpdateFileVersion(const QByteArray& data);
    bool readFileType(const QByteArray& data);

    // Whether the file is meant for a gauge of this type and hardware version: the type must be one
    // of the whole type tokens of `Type`, the hardware versions must be equal; empty values fit nothing.
    static bool fits(const QString& fileTypes, const QString& fileHw, const QString& gaugeType,
                     const QString& gaugeHw);

    QString Type;
    QString HWv;
    QString SWv;
    QVector<QByteArray> pages;
    QString error;
    QVersionNumber UpdateFileVersion;
    QString FileType = QStringLiteral("FW");
};

// The names of a firmware list body (up to its first zero byte, one name per line; a CR before
// the line feed does not belong to the name).
QStringList parseFirmwareList(const QByteArray& body);
// The digests of a "hash.txt" (lines ended by CR LF; text after the last line end is ignored).
QStringList parseFirmwareHashes(const QByteArray& text);

// Firmware version texts are decimal numbers ("0212" equals "212"); anything else counts as 0.
int firmwareVersionValue(const QString& version);
