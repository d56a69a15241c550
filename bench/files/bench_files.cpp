// Saving and loading one measurement document of 4 curves x 3,000,000 samples, against writing
// and reading the same number of bytes as one plain buffer. A save goes through QSaveFile, which
// syncs the data to disk before it replaces the old file: it is compared with a plain buffer
// written the same way, and the format's own cost with a plain write into a QFile.
// The load is compared with a plain read of the same file into fresh memory as large as what the
// load fills (the file image and the sample lists), the two taking turns so that both see the
// same page cache; large blocks are never reused between rounds (each comes fresh from the
// system, as a load's do in the program). Both include freeing what they filled; the time to free
// the loaded document is shown on its own as well.
// First of all, the file is opened through the program's main window (read on the pool, then
// rows, curves, scales and the first paint) until every sample is in the window: once as the
// process's first load (the file is written by a process of its own, so nothing was loaded,
// allocated or freed here before), then five times more. Shown: each open and the longest time
// the GUI thread did not answer during it (its 1 ms ticks), the medians of the five and the worst
// of all six. The process sets its allocator up as the program does.
// "bench_files --write PATH" only writes the document, for opening it in the program;
// "bench_files --open PATH" only opens such a document through the window.
#include "MainWindow.h"
#include "allocator.h"
#include "largepages.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "../common/windowopen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using namespace benchwindow;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

constexpr int curves = 4;
constexpr int samples = 3000000;
constexpr int rounds = 3;

double bestMs(const std::function<void()>& f)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

lmwData* makeDocument()
{
    auto* d = new lmwData;
    auto* p = new lmwPlot;
    p->flagB = 1;
    p->intervalMs = 100;
    p->startTime = 1580547600000;
    for (int c = 0; c < curves; ++c) {
        auto* curve = new lmwCurve;
        curve->name = QStringLiteral("Gauge %1").arg(c + 1);
        curve->type = QStringLiteral("TPR");
        curve->intervalMs = 100;
        curve->curveFlag = true;
        curve->rangeMin = 1e-10;
        curve->rangeMax = 1300.0;
        for (int k = 0; k < samples; ++k) {
            curve->values.append(1e-3 * (1.0 + (k % 977) * 1e-3));
            curve->timestamps.append(k * 0.1);
            curve->flags.append((k % 5000 == 0) ? 2 : 0);
        }
        p->curves.append(curve);
    }
    d->plots.append(p);
    return d;
}

// Fresh memory for the plain read, advised for large pages as the reader advises its buffers.
struct FreshBlock
{
    explicit FreshBlock(qint64 n) : bytes(size_t(n)), data(new char[bytes]) { adviseLargePages(data, bytes); }
    ~FreshBlock() { delete[] data; }
    FreshBlock(const FreshBlock&) = delete;
    FreshBlock& operator=(const FreshBlock&) = delete;
    size_t bytes;
    char* data;
};

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0.0 : v.at(v.size() / 2);
}

// The opens through the window: the process's first, then five more.
struct OpenFigures
{
    OpenTiming first;
    QVector<double> laterMs;
    QVector<double> laterStallMs;
    double worstMs = 0;
    double worstStallMs = 0;
};

OpenFigures measureOpens(const QString& lmw, qint64 totalSamples)
{
    OpenFigures f;
    MainWindow window(nullptr, false, nullptr);
    window.resize(1535, 900);
    window.show();
    QCoreApplication::processEvents();
    f.first = openThroughWindow(window, lmw, totalSamples);
    f.worstMs = f.first.ms;
    f.worstStallMs = f.first.longestStallMs;
    for (int round = 0; round < 5; ++round) {
        const OpenTiming t = openThroughWindow(window, lmw, totalSamples);
        f.laterMs << t.ms;
        f.laterStallMs << t.longestStallMs;
        f.worstMs = std::max(f.worstMs, t.ms);
        f.worstStallMs = std::max(f.worstStallMs, t.longestStallMs);
    }
    return f;
}

void printOpens(const OpenFigures& f)
{
    std::printf("open through the window until every sample is there: first %.0f ms, then", f.first.ms);
    for (double ms : f.laterMs)
        std::printf(" %.0f", ms);
    std::printf(" ms, median %.0f ms, worst %.0f ms\n", median(f.laterMs), f.worstMs);
    std::printf("  longest GUI thread stall per open: first %.0f ms, then", f.first.longestStallMs);
    for (double ms : f.laterStallMs)
        std::printf(" %.0f", ms);
    std::printf(" ms, median %.0f ms, worst %.0f ms\n", median(f.laterStallMs), f.worstStallMs);
}

void printOpenRatios(const OpenFigures& f)
{
    std::printf("ratio first_open_4x3M_vs_475ms: %.2f\n", f.first.ms / 475.0);
    std::printf("ratio open_4x3M_vs_475ms: %.2f\n", median(f.laterMs) / 475.0);
    std::printf("ratio worst_open_4x3M_vs_475ms: %.2f\n", f.worstMs / 475.0);
    std::printf("ratio open_gui_stall_vs_50ms: %.2f\n", median(f.laterStallMs) / 50.0);
    std::printf("ratio worst_open_gui_stall_vs_50ms: %.2f\n", f.worstStallMs / 50.0);
}

} // namespace

int main(int argc, char** argv)
{
    configureAllocator();  // as the program does, before any thread exists
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    if (argc == 3 && qstrcmp(argv[1], "--write") == 0) {
        // only the document, for opening it in the program
        QScopedPointer<lmwData> doc(makeDocument());
        const QString err = lmwFileFormat::write(QString::fromLocal8Bit(argv[2]), doc.data());
        if (!err.isEmpty())
            std::fprintf(stderr, "save failed: %s\n", qPrintable(err));
        return err.isEmpty() ? 0 : 1;
    }
    const qint64 totalSamples = qint64(curves) * samples;
    if (argc == 3 && qstrcmp(argv[1], "--open") == 0) {
        // only the opens through the window, of a document written with --write
        const OpenFigures opens = measureOpens(QString::fromLocal8Bit(argv[2]), totalSamples);
        printOpens(opens);
        printOpenRatios(opens);
        return 0;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString lmw = dir.filePath(QStringLiteral("doc.lmw"));
    const QString plain = dir.filePath(QStringLiteral("plain.bin"));

    // Written by a process of its own: the first open below is this process's first load.
    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write"), lmw});
    if (!writer.waitForFinished(-1) || writer.exitStatus() != QProcess::NormalExit || writer.exitCode() != 0) {
        std::fprintf(stderr, "writing the document failed\n");
        return 1;
    }
    const OpenFigures opens = measureOpens(lmw, totalSamples);

#ifdef __GLIBC__
    // From here on a fixed threshold: every large block is mapped fresh and returned on free,
    // never reused already paged in (glibc's own threshold grows after the first free and then
    // reuses them), so the load and the plain read below compare alike.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    QScopedPointer<lmwData> doc(makeDocument());
    QString err;
    const double saveMs = bestMs([&] { err = lmwFileFormat::write(lmw, doc.data()); });
    if (!err.isEmpty()) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(err));
        return 1;
    }
    const qint64 size = QFile(lmw).size();
    const QByteArray buffer(int(size), '\x5a');
    const double plainWriteMs = bestMs([&] {
        QFile f(plain);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(buffer);
            f.close();
        }
    });

    const double plainSaveFileMs = bestMs([&] {
        QSaveFile f(plain);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(buffer);
            f.commit();
        }
    });
    const QString lmwPlain = dir.filePath(QStringLiteral("unsynced.lmw"));
    const double lmwWriteMs = bestMs([&] {
        QFile f(lmwPlain);
        if (f.open(QIODevice::WriteOnly))
            err = lmwFileFormat::write(&f, doc.data());
    });
    if (!err.isEmpty()) {
        std::fprintf(stderr, "write failed: %s\n", qPrintable(err));
        return 1;
    }
    QByteArray image;
    const double serializeMs = bestMs([&] { lmwFileFormat::serialize(doc.data(), &image); });
    quint32 crc = 0;
    const double crcMs = bestMs([&] { crc = lmwFileFormat::crc32(image.constData(), image.size() - 4); });
    image.clear();

    // The load and the plain read take turns on the same file; the first round of each only
    // brings the file into the page cache and is not counted.
    const qint64 listBytes = lmwFileFormat::memoryNeeded(totalSamples, 0);
    qint64 loaded = 0;
    qint64 readBytes = 0;
    double loadMs = 1e300;
    double plainReadMs = 1e300;
    double freeMs = 1e300;
    for (int round = 0; round <= rounds; ++round) {
        QElapsedTimer t;
        t.start();
        auto* back = new lmwData;
        err = lmwFileFormat::read(lmw, back);
        loaded = 0;
        if (!back->plots.isEmpty())
            for (const auto& c : back->plots[0]->curves)
                loaded += c->values.size();
        const double read = t.nsecsElapsed() / 1e6;
        t.restart();
        delete back;  // the last holder of the samples: this frees them
        const double freed = t.nsecsElapsed() / 1e6;
        const double load = read + freed;
        if (!err.isEmpty() || loaded != totalSamples) {
            std::fprintf(stderr, "load failed: %s (%lld samples)\n", qPrintable(err), loaded);
            return 1;
        }
        t.restart();
        {
            // the file image, read whole as the load does, and the lists it fills
            QFile f(lmw);
            FreshBlock image(size);
            readBytes = f.open(QIODevice::ReadOnly) ? f.read(image.data, size) : -1;
            FreshBlock lists(listBytes);
            std::memset(lists.data, 1, lists.bytes);
        }
        const double plain = t.nsecsElapsed() / 1e6;
        if (readBytes != size) {
            std::fprintf(stderr, "plain read failed\n");
            return 1;
        }
        if (round > 0) {
            loadMs = std::min(loadMs, load);
            freeMs = std::min(freeMs, freed);
            plainReadMs = std::min(plainReadMs, plain);
        }
    }

    std::printf("document: %d curves x %d samples, file %.1f MB\n", curves, samples, size / 1e6);
    std::printf("lmw save:   %8.1f ms\n", saveMs);
    std::printf("  of which building the image in memory: %.1f ms\n", serializeMs);
    std::printf("  of which the checksum: %.1f ms (%08x)\n", crcMs, crc);
    std::printf("lmw write into a QFile (no sync): %.1f ms\n", lmwWriteMs);
    std::printf("plain write:%8.1f ms\n", plainWriteMs);
    std::printf("plain write through QSaveFile: %.1f ms\n", plainSaveFileMs);
    std::printf("lmw load:   %8.1f ms (%.1f ns per sample), freeing the document included\n", loadMs,
                loadMs * 1e6 / double(totalSamples));
    std::printf("  freeing the loaded document: %.1f ms\n", freeMs);
    std::printf("plain read into fresh memory: %.1f ms (%lld bytes read, %lld bytes of lists filled)\n",
                plainReadMs, readBytes, listBytes);
    printOpens(opens);
    std::printf("ratio lmw_save_vs_plain_write: %.2f\n", saveMs / plainWriteMs);
    std::printf("ratio lmw_save_vs_plain_savefile_write: %.2f\n", saveMs / plainSaveFileMs);
    std::printf("ratio lmw_write_vs_plain_write: %.2f\n", lmwWriteMs / plainWriteMs);
    std::printf("ratio free_4x3M_vs_20ms: %.2f\n", freeMs / 20.0);
    std::printf("ratio lmw_load_vs_plain_read: %.2f\n", loadMs / plainReadMs);
    printOpenRatios(opens);
    return 0;
}
