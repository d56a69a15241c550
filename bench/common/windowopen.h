#pragma once
// One open of a file through the program's main window, timed from the load request until every
// sample is in the window and the window has painted, with the longest time the GUI thread did
// not answer (its 1 ms ticks) and the process's CPU time (all threads) beside the wall time.

#include "MainWindow.h"
#include "graphwindow.h"
#include "measuredata.h"
#include "measurementdocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QTimer>

#include <ctime>

namespace benchwindow {

inline double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

inline qint64 samplesIn(const MainWindow& window)
{
    qint64 n = 0;
    for (ui_graph_window* gw : window.graphWindows())
        for (const MeasurementChannel* channel : gw->document()->channels())
            if (const measureData* md = channel->data())
                n += md->values.size();
    return n;
}

struct OpenTiming
{
    double ms = 0;
    double longestStallMs = 0;
    double cpuMs = 0;
};

// The window is closed again afterwards.
inline OpenTiming openThroughWindow(MainWindow& window, const QString& file, qint64 totalSamples)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    QTimer tick;
    tick.setInterval(1);
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = qMax(worst, now - last);
        last = now;
    });
    bool opened = false;
    const QMetaObject::Connection c =
        QObject::connect(&window, &MainWindow::graphWindowOpened, [&] { opened = true; });
    const double cpuStart = cpuMs();
    clock.start();
    tick.start();
    window.loadFile(file, false);
    while (!opened || samplesIn(window) < totalSamples)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();  // the first paint of the filled window
    const qint64 done = clock.nsecsElapsed();
    const double cpu = cpuMs() - cpuStart;
    worst = qMax(worst, done - last);
    tick.stop();
    QObject::disconnect(c);

    for (ui_graph_window* gw : window.graphWindows()) {
        gw->document()->setUnsaved(false);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(gw->parentWidget()))
            sub->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return {done / 1e6, worst / 1e6, cpu};
}

} // namespace benchwindow
