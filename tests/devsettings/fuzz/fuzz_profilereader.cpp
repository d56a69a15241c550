// libFuzzer target: the profile reader must never crash, hang or allocate beyond the file's size,
// and whatever it accepts must come back unchanged when written and read again. The input is the
// profile without its checksum: the checksum is appended here, so the fuzzer works on the body
// (random bytes would almost never pass the checksum). The corpus files are bodies as well.
#include "transmitterprofile.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(installed);
    if (size > 1 << 20)
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const quint16 crc = qChecksum(bytes.constData(), uint(bytes.size()));
    bytes.append(char(crc >> 8));
    bytes.append(char(crc & 0xFF));
    transmitterProfile p;
    if (!transmitterProfileFile::decode(bytes, &p))
        return 0;
    transmitterProfile back;
    if (!transmitterProfileFile::decode(transmitterProfileFile::encode(p), &back) || back.blocks != p.blocks ||
        back.type != p.type || back.attributeName != p.attributeName || back.savedAt != p.savedAt
        || back.hardwareVersion != p.hardwareVersion || back.firmwareVersion != p.firmwareVersion)
        abort();
    return 0;
}
