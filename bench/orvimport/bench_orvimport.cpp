// Importing a 1-s logger file of the gauge maker: 1,000,000 lines of two curves, one line a
// second (about 12 days, 38 MB), in local time of Europe/Berlin across the autumn clock change,
// so one hour of lines comes twice. Timed: a plain read of the file into memory, the import
// through the reader, and the open through the program's main window (read on the pool, then
// rows, curves, scales and the first paint) until every sample is in the window, the process's
// first open and two more, with the longest time the GUI thread did not answer (its 1 ms ticks).
// Beside each wall time the process's CPU time (all threads), which a busy machine stretches less.
// "bench_orvimport --write PATH" only writes the file, for opening it in the program;
// "bench_orvimport --read PATH" only imports it through the reader, three times (for profiling).
#include "MainWindow.h"
#include "allocator.h"
#include "deviceloadeddata.h"
#include "lmwdata.h"
#include "orvfileformat.h"
#include "../common/windowopen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <time.h>

namespace {

using namespace benchwindow;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

constexpr int lines = 1000000;
constexpr int curves = 2;
constexpr int readerRounds = 2;
constexpr int laterOpens = 2;

// The logger's clock shows local time: the lines of 26.10.2025 02:00-02:59 come twice.
bool writeFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out("logger.orv\r\nlogger.set\t2\tChamber\tPump\r\n");
    out.reserve(1 << 22);
    const time_t first = 1760911200;  // 20.10.2025 00:00:00 CEST
    char line[128];
    for (int k = 0; k < lines; ++k) {
        const time_t t = first + k;
        tm local;
        localtime_r(&t, &local);
        // readings with a decimal comma; now and then a range mark or a zero, as gauges write
        const int m = int(1000 + qint64(k) * 7919 % 9000);
        const char* pump = k % 997 == 0 ? "UR" : (k % 1999 == 0 ? "Over Range" : nullptr);
        int n = std::snprintf(line, sizeof line, "%02d.%02d.%04d\t%02d:%02d:%02d\t%d,%03dE-%02d\t", local.tm_mday,
                              local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                              m / 1000, m % 1000, 3 + k % 5);
        if (pump)
            n += std::snprintf(line + n, sizeof line - size_t(n), "%s\r\n", pump);
        else
            n += std::snprintf(line + n, sizeof line - size_t(n), "%d,%03dE+%02d\r\n", m / 1000, m % 1000, k % 3);
        out.append(line, n);
        if (out.size() > (1 << 22) - 256) {
            if (f.write(out) != out.size())
                return false;
            out.clear();
        }
    }
    return f.write(out) == out.size() && f.flush();
}

qint64 samplesIn(const lmwData& d)
{
    qint64 n = 0;
    for (const auto& p : d.plots)
        for (const auto& c : p->curves)
            n += c->values.size();
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    configureAllocator();  // as the program does, before any thread exists
    // the file's times are local times: a zone with summer time, whatever the machine uses
    qputenv("TZ", "Europe/Berlin");
    tzset();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    if (argc == 3 && qstrcmp(argv[1], "--write") == 0)
        return writeFile(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    if (argc == 3 && qstrcmp(argv[1], "--read") == 0) {
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            lmwData d;
            orvFileFormat::read(QString::fromLocal8Bit(argv[2]), &d, {Qt::black, Qt::red});
            std::printf("import through the reader: %.1f ms (%lld samples)\n", t.nsecsElapsed() / 1e6, samplesIn(d));
            t.restart();
            deviceLoadedData::scanCurves(&d);
            std::printf("  scanned for display (as the window gets it): %.1f ms\n", t.nsecsElapsed() / 1e6);
        }
        return 0;
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logger.orv"));
    if (!dir.isValid() || !writeFile(path)) {
        std::fprintf(stderr, "writing the file failed\n");
        return 1;
    }
    const qint64 size = QFile(path).size();
    // samples the file holds: every reading, range mark and zero of both columns
    const qint64 totalSamples = qint64(lines) * curves;

    // the process's first open comes first, before anything else was read or allocated
    OpenTiming first;
    QVector<OpenTiming> later;
    {
        MainWindow window(nullptr, false, nullptr);
        window.resize(1535, 900);
        window.show();
        QCoreApplication::processEvents();
        first = openThroughWindow(window, path, totalSamples);
        for (int i = 0; i < laterOpens; ++i)
            later << openThroughWindow(window, path, totalSamples);
    }

    double plainMs = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        QFile f(path);
        const QByteArray all = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        plainMs = std::min(plainMs, t.nsecsElapsed() / 1e6);
        if (all.size() != size) {
            std::fprintf(stderr, "plain read failed\n");
            return 1;
        }
    }
    double readMs = 1e300;
    double readCpuMs = 1e300;
    for (int i = 0; i < readerRounds; ++i) {
        QElapsedTimer t;
        const double cpuStart = cpuMs();
        t.start();
        lmwData d;
        const QString err = orvFileFormat::read(path, &d, {Qt::black, Qt::red});
        const double ms = t.nsecsElapsed() / 1e6;
        readCpuMs = std::min(readCpuMs, cpuMs() - cpuStart);
        if (!err.isEmpty() || samplesIn(d) != totalSamples) {
            std::fprintf(stderr, "import failed: %s (%lld samples)\n", qPrintable(err), samplesIn(d));
            return 1;
        }
        readMs = std::min(readMs, ms);
    }

    double worstMs = first.ms;
    double worstStallMs = first.longestStallMs;
    for (const OpenTiming& o : later) {
        worstMs = std::max(worstMs, o.ms);
        worstStallMs = std::max(worstStallMs, o.longestStallMs);
    }
    std::printf("file: %d lines of %d curves, one a second, %.1f MB\n", lines, curves, size / 1e6);
    std::printf("plain read into memory: %.1f ms\n", plainMs);
    std::printf("import through the reader: %.1f ms (%.0f ns per line), CPU %.1f ms\n", readMs, readMs * 1e6 / lines,
                readCpuMs);
    std::printf("open through the window until every sample is there: first %.0f ms, then", first.ms);
    for (const OpenTiming& o : later)
        std::printf(" %.0f", o.ms);
    std::printf(" ms, worst %.0f ms\n", worstMs);
    std::printf("  CPU time per open: first %.0f ms, then", first.cpuMs);
    for (const OpenTiming& o : later)
        std::printf(" %.0f", o.cpuMs);
    std::printf(" ms\n");
    std::printf("  longest GUI thread stall per open: first %.0f ms, then", first.longestStallMs);
    for (const OpenTiming& o : later)
        std::printf(" %.0f", o.longestStallMs);
    std::printf(" ms, worst %.0f ms\n", worstStallMs);
    std::printf("ratio orv_read_vs_plain_read: %.2f\n", readMs / plainMs);
    std::printf("ratio orv_open_gui_stall_vs_50ms: %.2f\n", worstStallMs / 50.0);
    std::printf("ratio orv_import_1M_vs_1s: %.2f\n", worstMs / 1000.0);
    return 0;
}
