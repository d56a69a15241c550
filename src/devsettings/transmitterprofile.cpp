#include "transmitterprofile.h"

#include <QDataStream>
#include <QtEndian>
#include <algorithm>

namespace transmitterProfileFile {

QByteArray encode(const transmitterProfile& p)
{
    QByteArray buffer;
    QDataStream out(&buffer, QIODevice::WriteOnly);
    out.setVersion(17);
    out << qint32(magic) << version << p.type << p.attributeName << p.savedAt << p.hardwareVersion
        << p.firmwareVersion;
    // As Qt 5 writes a QMap: count, then the entries from the highest key down.
    out << quint32(p.blocks.size());
    for (auto it = p.blocks.constEnd(); it != p.blocks.constBegin();) {
        --it;
        out << it.key() << it.value();
    }
    out << quint16(qChecksum(buffer.constData(), uint(buffer.size())));
    return buffer;
}

bool decode(const QByteArray& data, transmitterProfile* out)
{
    if (data.size() < 8 + 2)
        return false;
    const int body = data.size() - 2;
    const quint16 stored = qFromBigEndian<quint16>(data.constData() + body);
    if (qChecksum(data.constData(), uint(body)) != stored)
        return false;

    const QByteArray content = data.left(body);
    QDataStream in(content);
    in.setVersion(17);
    qint32 m = 0, v = 0;
    in >> m >> v;
    if (quint32(m) != magic || v != version)
        return false;
    transmitterProfile p;
    in >> p.type >> p.attributeName >> p.savedAt >> p.hardwareVersion >> p.firmwareVersion;
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok)
        return false;
    // The program saves local times only; a time-zone spec from elsewhere does not survive
    // being written again.
    if (p.savedAt.timeSpec() != Qt::LocalTime)
        return false;
    // Each entry takes at least two 4-byte lengths: a larger count cannot be genuine.
    if (count > quint32(content.size() / 8))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        QByteArray block;
        in >> key >> block;
        if (in.status() != QDataStream::Ok)
            return false;
        p.blocks.insert(key, block);  // a repeated key: the last one read wins
    }
    if (!in.atEnd())
        return false;
    *out = p;
    return true;
}

}  // namespace transmitterProfileFile
