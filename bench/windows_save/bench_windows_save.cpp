// Saving and autosaving a window of 4 x 3,000,000 samples while it measures, and opening that
// file into a window. Prints the GUI thread's longest stall during a save (samples keep arriving
// every 10 ms meanwhile), the save time against the file writer alone, and the open time against
// the bare reader; last "ratio save_gui_stall_vs_100ms: X".
#include "MainWindow.h"
#include "deviceitem.h"
#include "documentloader.h"
#include "graphwindow.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "measuredata.h"
#include "documentwriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kCurves = 4;
constexpr int kSamples = 3000000;

lmwPlot* makePlot()
{
    auto* p = new lmwPlot;
    p->intervalMs = 100;
    p->startTime = 1700000000000LL;
    for (int c = 0; c < kCurves; ++c) {
        auto* curve = new lmwCurve;
        curve->name = QStringLiteral("Gauge %1").arg(c + 1);
        curve->hasTimestamps = true;
        for (int i = 0; i < kSamples; ++i) {
            curve->values.append(1.0e-3 * (1.0 + 0.5 * std::sin(i * 1e-4 + c)));
            curve->timestamps.append(i * 0.1);
            curve->flags.append(0);
        }
        p->curves.append(curve);
    }
    return p;
}

// Measures the longest gap between 1 ms ticks of the GUI thread while `work` runs, and appends a
// sample to every row each 10 ms, as a running measurement does.
struct StallProbe
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    qint64 feedWorst = 0;
    qint64 worstAt = 0;
    QTimer tick;
    QTimer feed;
    StallProbe(ui_graph_window* gw)
    {
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            if (now - last > worst)
                worstAt = now;
            worst = qMax(worst, now - last);
            last = now;
        });
        feed.setInterval(10);
        QObject::connect(&feed, &QTimer::timeout, [gw, this] {
            QElapsedTimer f;
            f.start();
            for (const MeasurementChannel* channel : gw->document()->channels()) {
                measureData* md = channel->data();
                if (!md)
                    continue;
                md->values.append(1.0e-3);
                md->times.append(md->times.isEmpty() ? 0.0 : md->times.last() + 0.1);
                md->flags.append(0);
            }
            feedWorst = qMax(feedWorst, f.elapsed());
        });
    }
    void start()
    {
        clock.start();
        last = 0;
        worst = 0;
        tick.start();
        if (!qEnvironmentVariableIsSet("BENCH_NOFEED"))
            feed.start();
    }
    void stop()
    {
        tick.stop();
        feed.stop();
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& m) {
        if (t >= QtWarningMsg)
            std::fprintf(stderr, "%s\n", qPrintable(m));
    });

    // The file writer alone on the same tree.
    const QString plain = dir.filePath("plain.lmw");
    double writerMs = 0;
    {
        lmwData data;
        data.plots.append(makePlot());
        QElapsedTimer t;
        t.start();
        const QString err = lmwFileFormat::write(plain, &data);
        writerMs = t.elapsed();
        if (!err.isEmpty()) {
            std::fprintf(stderr, "write failed: %s\n", qPrintable(err));
            return 1;
        }
    }
    double readerMs = 0;
    {
        lmwData back;
        QElapsedTimer t;
        t.start();
        lmwFileFormat::read(plain, &back);
        readerMs = t.elapsed();
    }

    MainWindow window(nullptr, false, nullptr);
    // Opening the file into a window: read on the pool, then rows, curves and scales.
    QElapsedTimer openTimer;
    openTimer.start();
    bool opened = false;
    QObject::connect(&window, &MainWindow::graphWindowOpened, [&] { opened = true; });
    window.loadFile(plain, false);
    while (!opened)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double openMs = openTimer.elapsed();
    ui_graph_window* gw = window.activeGraphWindow();
    WindowDocumentWriter* docs = window.documentWriter();

    auto timedSave = [&](const char* what, const std::function<bool()>& start, double* stall) {
        StallProbe probe(gw);
        QElapsedTimer t;
        probe.start();
        t.start();
        const bool ok = start();
        if (!ok) {
            std::fprintf(stderr, "%s could not start\n", what);
            return -1.0;
        }
        while (docs->savesInFlight() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double ms = t.elapsed();
        probe.stop();
        *stall = probe.worst;
        return ms;
    };
    // The machine's own gaps (scheduling under load) with measurement running but no save.
    double idleStall = 0;
    {
        StallProbe probe(gw);
        probe.start();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        probe.stop();
        idleStall = probe.worst;
    }
    double saveStall = 0, autoStall = 0;
    const double saveMs = timedSave("save", [&] { return docs->saveToFile(gw->document(), dir.filePath("saved.lmw"), {}); },
                                    &saveStall);
    QDir().mkpath(QFileInfo(gw->document()->autoSaveFileName()).absolutePath());
    const double autoMs = timedSave("autosave", [&] {
        docs->autoSave(gw->document());
        return true;
    }, &autoStall);

    std::printf("samples: %d curves x %d\n", kCurves, kSamples);
    std::printf("file writer alone: %.0f ms\n", writerMs);
    std::printf("window save (tree + write, while measuring): %.0f ms (%.2f x writer)\n", saveMs, saveMs / writerMs);
    std::printf("window autosave (while measuring): %.0f ms (%.2f x writer)\n", autoMs, autoMs / writerMs);
    std::printf("GUI thread longest stall: save %.0f ms, autosave %.0f ms (without a save: %.0f ms)\n", saveStall,
                autoStall, idleStall);
    std::printf("bare reader: %.0f ms\n", readerMs);
    std::printf("open into a window: %.0f ms (%.2f x reader)\n", openMs, openMs / readerMs);
    std::printf("ratio save_gui_stall_vs_100ms: %.2f\n", qMax(saveStall, autoStall) / 100.0);
    for (ui_graph_window* w : window.graphWindows())
        w->document()->setUnsaved(false);
    return 0;
}
