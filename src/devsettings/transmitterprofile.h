#pragma once
// The ".lmds" transmitter profile: a version-17 big-endian data stream of magic, version 1, gauge
// type, feature-set name, save time, hardware and firmware version and a map of page key to page
// block (written in descending key order), followed by a big-endian ISO 3309 CRC-16 over all bytes
// before it. Decoding checks the size, the checksum, magic and version before anything else, and
// accepts a file only when every field reads cleanly and the save time is a local time (the only
// kind the program writes).

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

struct transmitterProfile
{
    QString type;
    QString attributeName;
    QDateTime savedAt;
    QString hardwareVersion;
    QString firmwareVersion;
    QMap<QString, QByteArray> blocks;
};

namespace transmitterProfileFile {
constexpr quint32 magic = 0xF6E7F7E7u;
constexpr qint32 version = 1;
// Larger files are not profiles; refused before they are read into memory.
constexpr qint64 maxFileSize = 16 * 1024 * 1024;

QByteArray encode(const transmitterProfile& profile);
// False for anything damaged, foreign, of another version or with trailing garbage.
bool decode(const QByteArray& data, transmitterProfile* out);
}  // namespace transmitterProfileFile
