// libFuzzer target: the ".orv" import must never crash or hang, must give what the old import
// (orvreference.h) gives, in a zone with summer time, and whatever it imports must be savable as
// a measurement file that reads back with the same plots and curves.
#include "lmconf.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "orvfileformat.h"
#include "orvreference.h"
#include "services.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QColor>
#include <QDateTime>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

// The import reads its line colours from the configuration only when none are given: this
// target gives them, and has no services.
const Services& lmServices()
{
    static const Services none;
    return none;
}
const lmConf* Services::configuration() const
{
    return nullptr;
}

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The import reads a named file: one scratch file per process, rewritten for every input.
QString scratchFile()
{
    static const QString path = QDir::temp().filePath(QStringLiteral("fuzz_orvreader.%1.orv").arg(::getpid()));
    return path;
}

// The old import kept a carriage return inside a line or dropped it, depending on where the line
// fell in its read buffer; the import keeps it. Such files are not compared.
bool hasCarriageReturnInsideALine(const uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != '\r')
            continue;
        size_t j = i;
        while (j < size && data[j] == '\r')
            ++j;
        if (j < size && data[j] != '\n')
            return true;
        i = j;
    }
    return false;
}

// Qt converts local times before 1970-01-03 and after 2037-12-29 by rules of its own, whose result
// for one and the same time depends on the C library's previous conversion (and the import's own
// look at the zone is one). The import leaves such times to Qt, as the old import did, so a file
// holding one is not compared with the old import; every other check still holds for it.
bool outsideQtsSteadyRange(const lmwPlot* p)
{
    if (!p)
        return false;
    static const qint64 lo = QDateTime(QDate(1970, 1, 3), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    static const qint64 hi = QDateTime(QDate(2037, 12, 30), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const auto outside = [&](double seconds) {
        const double ms = double(p->startTime) + seconds * 1000.0;
        return ms < double(lo) || ms > double(hi);
    };
    if (outside(0))
        return true;
    for (const lmwCurve* c : p->curves) {
        for (double t : c->timestamps)
            if (outside(t))
                return true;
        for (double t : c->errorTimes)
            if (outside(t))
                return true;
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(installed);
    if (size > 1 << 20)
        return 0;
    const QString path = scratchFile();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            abort();
    }
    static const QList<QColor> colours{Qt::black, Qt::red, Qt::green};
    static const bool zone = (qputenv("TZ", "Europe/Berlin"), tzset(), true);
    Q_UNUSED(zone);
    // the C library decides a time that occurs twice by its previous conversion, the import must not:
    // the old import starts after one in January, the import after one in July
    auto lastConversion = [](int month) { QDateTime(QDate(2019, month, 15), QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch(); };
    const bool compare = !hasCarriageReturnInsideALine(data, size);
    orvReference::Result expected;
    if (compare) {
        lastConversion(1);
        expected = orvReference::import(path, colours);
        lastConversion(7);
    }
    lmwData tree;
    const QString err = orvFileFormat::read(path, &tree, colours);
    const bool steady = !outsideQtsSteadyRange(expected.plot.get())
        && (tree.plots.isEmpty() || !outsideQtsSteadyRange(tree.plots[0]));
    if (compare && steady && !orvReference::difference(expected, tree, err.isEmpty()).isEmpty()) {
        std::fprintf(stderr, "differs from the old import: %s\n",
                     qPrintable(orvReference::difference(expected, tree, err.isEmpty())));
        abort();
    }
    if (!err.isEmpty()) {
        if (!tree.plots.isEmpty())
            abort(); // a refused file adds nothing
        return 0;
    }
    if (tree.plots.size() != 1)
        abort();
    // every view walks a curve in ascending time, each sample with its value and status
    for (const lmwCurve* c : tree.plots[0]->curves) {
        if (c->values.size() != c->timestamps.size() || c->flags.size() != c->timestamps.size()
            || !std::is_sorted(c->timestamps.begin(), c->timestamps.end())
            || !std::is_sorted(c->errorTimes.begin(), c->errorTimes.end()))
            abort();
    }
    QByteArray image;
    if (!lmwFileFormat::serialize(&tree, &image).isEmpty())
        abort(); // an imported file must be savable
    lmwData back;
    if (!lmwFileFormat::readFromMemory(image, &back).isEmpty() || !back.isCleanLoad()
        || back.plots.size() != 1 || back.plots[0]->curves.size() != tree.plots[0]->curves.size())
        abort();
    return 0;
}
