// libFuzzer target: the update file reader never crashes or reads past its input, every record it
// accepts is a whole record, and the list readers take any bytes.
#include "firmwarefile.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    firmwarefile f;
    f.parse(bytes);
    // The digest check comes first, so fuzzed bytes rarely pass it: read the sections directly too.
    firmwarefile direct;
    if (direct.readFirmware(bytes)) {
        for (const QByteArray& page : direct.pages) {
            if (page.size() != firmwarefile::recordSize)
                abort();
        }
    }
    direct.readType(bytes);
    direct.readHWv(bytes);
    direct.readSWv(bytes);
    direct.readUpdateFileVersion(bytes);
    direct.readFileType(bytes);
    firmwarefile::fits(direct.Type, direct.HWv, QStringLiteral("NDA208"), QStringLiteral("02"));
    parseFirmwareList(bytes);
    parseFirmwareHashes(bytes);
    return 0;
}
