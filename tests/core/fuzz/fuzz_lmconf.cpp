// libFuzzer target: the configuration reader takes any document without crashing, hanging or
// leaking, and leaves only whole records behind.
#include "lmconf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The reader's debug messages would drown the fuzzer's report.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    // The reader takes file names; one scratch file per process.
    static const QString path = QDir::temp().filePath(QStringLiteral("fuzz_lmconf_%1.xml").arg(QCoreApplication::applicationPid()));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const lmConf conf(QStringList{path});
    QFile::remove(path);
    if (!conf.isComplete())
        abort();
    for (const devEntry_t* entry : conf.devices) {
        if (!entry)
            abort();
        for (const devAttributes_t* a : *entry) {
            if (!a || conf.findDevAttributes(a->intType, a->HWV, a->FWV) == nullptr)
                abort();
        }
    }
    for (const ioDescription_t* io : conf.ioDescriptions)
        if (!io)
            abort();
    for (const sensorDescription_t* s : conf.sensorDescriptions)
        if (!s)
            abort();
    for (const aocDescription_t* a : conf.aocDescriptions)
        if (!a || a->id.isEmpty())
            abort();
    return 0;
}
