// libFuzzer target: the profile reader must never crash, hang or allocate beyond the file's size,
// and whatever it accepts must come back unchanged when written and read again.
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
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    transmitterProfile p;
    if (!transmitterProfileFile::decode(bytes, &p))
        return 0;
    transmitterProfile back;
    if (!transmitterProfileFile::decode(transmitterProfileFile::encode(p), &back) || back.blocks != p.blocks ||
        back.type != p.type || back.firmwareVersion != p.firmwareVersion)
        abort();
    return 0;
}
