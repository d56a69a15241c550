// libFuzzer target: the measurement file reader must never crash, hang or allocate beyond the
// file's size, and whatever it accepts must survive being written and read again.
#include "lmwdata.h"
#include "lmwfileformat.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(installed);
    if (size > 1 << 20)
        return 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    lmwData tree;
    if (!lmwFileFormat::readFromMemory(bytes, &tree).isEmpty())
        return 0;
    QByteArray again;
    if (!lmwFileFormat::serialize(&tree, &again).isEmpty())
        return 0; // e.g. NaN times cannot come from a file, but the writer may refuse other trees
    lmwData back;
    if (!lmwFileFormat::readFromMemory(again, &back).isEmpty() || !back.isCleanLoad()
        || back.plots.size() != tree.plots.size())
        abort();
    return 0;
}
