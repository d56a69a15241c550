// A measurement window with 16 data sources at the shortest interval the load allows, each
// channel already holding 3,000,000 samples, measured for a while (60 s by default, environment
// LUMEROC_BENCH_SECONDS): the GUI thread's longest stall (lateness of a 10 ms timer) and the
// cost of one 100 ms view update with the plot, the table and the text view shown in turn.
// Then the table view's redraw at 3,000,000 samples against 3,000.

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "../common/measuringwindow.h"
#include "allocator.h"
#include "device.h"
#include "fakeservices.h"
#include "deviceitem.h"
#include "graphwindow.h"
#include "keepawake.h"
#include "lmconf.h"
#include "measuredata.h"
#include "measurementmanager.h"
#include "tableview.h"
#include "textview.h"
#include "timebasesettings.h"
#include "ui_ui_device_item.h"
#include "ui_ui_timebase_settings.h"
#include "recordingprompts.h"

namespace {
// Number of gauges created, and so of channels in the window; the table comparison's printed "16
// columns pairs" assumes this value.
constexpr int sources = 16;
// Samples stored in each channel before timing. At the end this count is subtracted from each
// channel's size to get only the samples that arrived during the run.
constexpr int preloaded = 3000000;

// A gauge on an interface of its own that answers every reading a moment later in the GUI thread.
class benchGauge : public device
{
public:
    // Each gauge gets its own name, interface identifier and base level. The base is 1e-6 × (n +
    // 1), so gauge 3 reads around 4e-6.
    explicit benchGauge(int n)
    {
        name = QStringLiteral("Bench gauge %1").arg(n);
        type = QStringLiteral("BENCH");
        interfaceIdentifier = QStringLiteral("SP#bench%1").arg(n);
        attributes.SensorTypeID = {10};
        devAttributes = &attributes;
        base = 1.0e-6 * (n + 1);
        set_connected(true);
    }
    ~benchGauge() override { prepareDeletion(); }
    // The reading is queued to the gauge's thread rather than answered inside this call, so it
    // arrives on a later pass of the GUI event loop. The value steps through seven levels, one
    // step every 100 ms. For example, now = 1234 ms gives (12 % 7) = 5, so the value is base ×
    // 1.5. The callback and mtimer_respons receive the same value and timestamp.
    void measure(std::function<void(double, long long int, device::errorFlg_t)> callback,
                 device::dataSource_t source) override
    {
        QMetaObject::invokeMethod(
            this,
            [this, callback, source] {
                const qint64 now = QDateTime::currentMSecsSinceEpoch();
                const double v = base * (1.0 + 0.1 * ((now / 100) % 7));
                if (callback)
                    callback(v, now, device::NoError);
                mtimer_respons(v, now, device::NoError, source);
            },
            Qt::QueuedConnection);
    }
    qint32 getEstimantedEnquiryDuration() override { return 20; }

private:
    devAttributes_t attributes;
    double base = 1.0e-6;
};

// Keep-awake backend whose request and release do nothing. It is installed before the measurement
// starts and removed before it goes out of scope.
struct nullAwake : keepAwakeBackend
{
    void request() override {}
    void release() override {}
};

// Stores n samples spaced intervalMs apart, the last one at endMs − intervalMs. The blocker
// silences the data's signals for the whole loop, so main announces each channel once afterwards.
// The value changes every 1000 samples through ten levels: i = 2500 gives 1e-3 × 2.0.
void preload(measureData* md, int n, qint64 endMs, qint32 intervalMs)
{
    const QSignalBlocker quiet(md);
    const qint64 start = endMs - qint64(n) * intervalMs;
    for (int i = 0; i < n; ++i)
        md->storeSample(1.0e-3 * (1.0 + 0.5 * ((i / 1000) % 10)), start + qint64(i) * intervalMs, device::NoError);
}

// Keeps every value. median() reorders ms with nth_element, which is why it is not const. For an
// even count it returns the upper middle value: with 4 values it returns the third smallest.
struct stats
{
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double max() const { return ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()); }
    double median()
    {
        if (ms.empty())
            return 0.0;
        std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
        return ms[ms.size() / 2];
    }
};
}  // namespace

int main(int argc, char** argv)
{
    configureAllocator();  // as the program does
    // Offscreen is only a default; a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Passes warnings and worse to stderr, except messages mentioning qt.svg or "Cannot open
    // file".
    qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& m) {
        if (t >= QtWarningMsg && !m.contains(QLatin1String("qt.svg")) && !m.contains(QLatin1String("Cannot open file")))
            std::fprintf(stderr, "%s\n", qPrintable(m));
    });
    // A set but non-numeric value yields 0, which makes every view phase end at once.
    const int seconds = qEnvironmentVariableIsSet("LUMEROC_BENCH_SECONDS") ? qEnvironmentVariableIntValue("LUMEROC_BENCH_SECONDS") : 60;
    FakeServices services;
    services.conf = services.keep(std::make_unique<lmConf>());
    RecordingUserPrompt prompt;
    services.userPrompt = &prompt;
    nullAwake awake;
    // Set before the measurement starts and reset to nullptr before awake is destroyed.
    keepAwake::instance()->setBackend(&awake);
    measurementManager mm;

    std::vector<std::unique_ptr<benchGauge>> gauges;
    QList<QPointer<device>> list;
    for (int i = 0; i < sources; ++i) {
        gauges.push_back(std::make_unique<benchGauge>(i));
        list << QPointer<device>(gauges.back().get());
    }
    auto* w = measuringWindow(mm, list);
    // Asks for the shortest interval, then reads back the interval actually chosen; preload and
    // the printout use that value.
    w->getTimebaseSettings()->on_pushButtonSetToMinimum_clicked();
    const int intervalMs = w->getTimebaseSettings()->getIntervalMs();

    QElapsedTimer setup;
    setup.start();
    // The same call toggles the measurement, so the call near the end stops it; isMeasureing
    // confirms this one started it.
    w->startStopMeasurement(false);
    if (!w->isMeasureing()) {
        std::fprintf(stderr, "the measurement did not start\n");
        return 1;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const MeasurementChannel* channel : w->document()->channels())
        preload(channel->data(), preloaded, now - intervalMs, intervalMs);
    for (const MeasurementChannel* channel : w->document()->channels())
        channel->data()->announceStoredSamples();
    std::printf("sources: %d, interval: %d ms, preloaded samples per channel: %d (set-up %.1f s)\n", sources,
                intervalMs, preloaded, setup.elapsed() / 1000.0);

    // The window's own 100 ms update is timed here instead of by its timer.
    QObject::disconnect(w->session(), &MeasurementSession::refreshDue, w, nullptr);
    QPushButton* viewButtons[3] = {w->findChild<QPushButton*>(QStringLiteral("graphViewButton")),
                                   w->findChild<QPushButton*>(QStringLiteral("tableViewButton")),
                                   w->findChild<QPushButton*>(QStringLiteral("textViewButton"))};
    const char* viewNames[3] = {"plot", "table", "text"};
    stats updates[3];
    int view = 0;
    viewButtons[0]->click();
    QTimer viewUpdate;
    viewUpdate.setInterval(100);
    // The text view is timed through its own redraw; the plot and table go through
    // update_timer_timeout. Sending the queued UpdateRequest events at once counts the repaint
    // they cause inside the measured time.
    QObject::connect(&viewUpdate, &QTimer::timeout, [&] {
        QElapsedTimer t;
        t.start();
        if (view == 2)
            w->getTextView()->redraw();
        else
            w->update_timer_timeout();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        updates[view].add(t.nsecsElapsed() / 1e6);
    });

    // Stalls: how late a 10 ms timer comes, after a short warm-up.
    stats stalls;
    // Per-view stall records, indexed by the current view. worstAt holds the run-clock second at
    // which each view's worst stall happened.
    stats phaseStalls[3];
    double worstAt[3] = {0, 0, 0};
    QElapsedTimer since;
    QElapsedTimer runClock;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // Lateness is the time since the last firing minus the 10 ms period: 23.4 ms since the
        // last firing gives 13.4 ms. Early firings are stored as 0.
        const double late = since.nsecsElapsed() / 1e6 - 10.0;
        stalls.add(std::max(0.0, late));
        // The check runs before the value is added, so worstAt moves only when a new per-view
        // maximum appears.
        if (late > phaseStalls[view].max())
            worstAt[view] = runClock.elapsed() / 1000.0;
        phaseStalls[view].add(std::max(0.0, late));
        since.restart();
    });
    // The first drawing of the preloaded curves belongs to the set-up; it is reported on its own.
    QElapsedTimer first;
    first.start();
    w->update_timer_timeout();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    std::printf("first drawing of the preloaded curves: %.1f ms\n", first.nsecsElapsed() / 1e6);
    viewUpdate.start();
    QElapsedTimer warm;
    warm.start();
    // Three seconds of plot-view updates let caches settle. The probe is not running yet, and the
    // updates collected here are cleared next.
    while (warm.elapsed() < 3000)
        app.processEvents(QEventLoop::AllEvents, 50);
    updates[0].ms.clear();

    since.start();
    runClock.start();
    probe.start();
    QElapsedTimer run;
    run.start();
    // Each view gets a third of the run: 60 s gives 20000 ms. Integer division drops the
    // remainder, so 10 s gives 3333 ms.
    const qint64 phaseMs = qint64(seconds) * 1000 / 3;
    double switchMs[3] = {0, 0, 0};
    // Each phase clicks its button, times the switch including its repaint, then runs events until
    // the cumulative deadline phaseMs × (view + 1). The phases therefore share one clock, and a
    // slow switch shortens its own phase.
    for (view = 0; view < 3; ++view) {
        QElapsedTimer sw;
        sw.start();
        viewButtons[view]->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        switchMs[view] = sw.nsecsElapsed() / 1e6;
        while (run.elapsed() < phaseMs * (view + 1))
            app.processEvents(QEventLoop::AllEvents, 20);
    }
    // The loop leaves view at 3. Resetting it keeps the timer lambdas, which index arrays of
    // three, in range.
    view = 2;
    probe.stop();
    viewUpdate.stop();
    qint64 samples = 0;
    // Only samples added during the run, summed over all channels.
    for (const MeasurementChannel* channel : w->document()->channels())
        samples += channel->data()->values.size() - preloaded;
    w->startStopMeasurement(false);

    std::printf("measured %d s, new samples: %lld (%.0f per second)\n", seconds, samples, samples / double(seconds));
    std::printf("gui longest stall: %.1f ms, median lateness %.2f ms\n", stalls.max(), stalls.median());
    for (int i = 0; i < 3; ++i)
        std::printf("view update, %s view: median %.2f ms, longest %.1f ms (%zu updates); longest stall %.1f ms "
                    "at %.1f s\n",
                    viewNames[i], updates[i].median(), updates[i].max(), updates[i].ms.size(), phaseStalls[i].max(),
                    worstAt[i]);
    std::printf("switching to the plot, table, text view: %.1f, %.1f, %.1f ms\n", switchMs[0], switchMs[1], switchMs[2]);

    // Table redraw at 3,000,000 samples against 3,000.
    auto timeTable = [&](QList<measureData*> data) {
        // The table is parented to host, so it is destroyed along with host when the lambda
        // returns.
        QWidget host;
        auto* table = new ui_tableview(&host);
        host.resize(1200, 900);
        table->resize(1200, 900);
        host.show();
        std::vector<std::unique_ptr<tableEntry>> entries;
        for (measureData* md : data) {
            entries.push_back(std::make_unique<tableEntry>());
            entries.back()->mData = md;
            entries.back()->color = Qt::black;
            table->addCurve(entries.back().get());
        }
        stats s;
        // Fifty redraws; the median keeps single slow frames from dominating the result.
        for (int i = 0; i < 50; ++i) {
            QElapsedTimer t;
            t.start();
            table->update_data();
            s.add(t.nsecsElapsed() / 1e6);
        }
        return s.median();
    };
    QList<measureData*> big, small;
    std::vector<std::unique_ptr<measureData>> smallData;
    for (const MeasurementChannel* channel : w->document()->channels()) {
        big << channel->data();
        smallData.push_back(std::make_unique<measureData>());
        // Same spacing as the live channels but only 3000 samples each. smallData owns these data
        // objects for the rest of main.
        preload(smallData.back().get(), 3000, now, intervalMs);
        small << smallData.back().get();
    }
    const double tBig = timeTable(big);
    const double tSmall = timeTable(small);
    std::printf("table redraw, 16 columns pairs: %.2f ms at 3,000,000 samples, %.2f ms at 3,000\n", tBig, tSmall);
    // Prints 0 instead of dividing when the small redraw measured as 0 ms.
    std::printf("table redraw ratio 3,000,000 vs 3,000: %.2f\n", tSmall > 0 ? tBig / tSmall : 0.0);
    // Worst stall as a fraction of the 100 ms update period: a 35 ms stall prints 0.350.
    std::printf("ratio gui_longest_stall_vs_100ms: %.3f\n", stalls.max() / 100.0);
    // The window is deleted while the gauges and the keep-awake backend still exist.
    delete w;
    keepAwake::instance()->setBackend(nullptr);
    return 0;
}
