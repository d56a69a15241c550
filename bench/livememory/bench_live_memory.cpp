// Resident memory of a long live measurement: a measurement window with 16 data sources, its
// plot, table and text view shown in turn, autosaving as the program does, measured for three
// sample blocks of every channel after a warm-up. Prints the growth of resident memory per stored
// sample; the samples themselves take 20 bytes (value, time, flags).
//
// The sources answer as soon as the poll thread asks, so the run takes minutes instead of days.
// What the program does between samples is kept in proportion by a clock that follows the stored
// samples: the program's shortest interval for 16 gauges is 84 ms, so every 19 samples are one
// 100 ms view update and every 11,428 samples one 60 s autosave, whatever this machine's speed.
// Sample blocks are mapped ahead, so the samples' own memory shows only when a channel starts a
// new block (every 16,384 samples of a channel): the measured part is long enough for every
// channel to start several, so what the samples take is counted with the rest.
//
// Samples after the warm-up: first argument or LUMEROC_BENCH_SAMPLES (default: three blocks of
// every channel).

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <vector>

#include "../common/measuringwindow.h"
#include "../common/residentmemory.h"
#include "device.h"
#include "deviceitem.h"
#include "fakeservices.h"
#include "graphwindow.h"
#include "keepawake.h"
#include "lmconf.h"
#include "measuredata.h"
#include "measurementmanager.h"
#include "allocator.h"
#include "timebasesettings.h"
#include "ui_ui_device_item.h"
#include "recordingprompts.h"
#include "documentwriter.h"

namespace {
constexpr int sources = 16;
constexpr int intervalMs = 10;  // of this run (the shortest the interval dialog takes)
constexpr int blocksCrossed = 3;  // by every channel in the measured part
// The program with 16 gauges at its shortest interval, and its view update and autosave.
constexpr double programIntervalMs = 84.0;
constexpr double refreshMs = 100.0;
constexpr double autoSaveMs = 60000.0;
constexpr double samplesPerRefresh = sources * refreshMs / programIntervalMs;
constexpr double samplesPerAutoSave = sources * autoSaveMs / programIntervalMs;

// A gauge on an interface of its own. Its answer is made in the poll thread that asks, as the
// transport's is made in its thread, and is handed to the GUI thread.
class fastGauge : public device
{
public:
    explicit fastGauge(int n)
    {
        name = QStringLiteral("Fast gauge %1").arg(n);
        type = QStringLiteral("FAST");
        interfaceIdentifier = QStringLiteral("SP#fast%1").arg(n);
        attributes.SensorTypeID = {10};
        devAttributes = &attributes;
        base = 1.0e-6 * (n + 1);
        set_connected(true);
    }
    ~fastGauge() override { prepareDeletion(); }
    void measure(std::function<void(double, long long int, device::errorFlg_t)> callback,
                 device::dataSource_t source) override
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // A slow drift with some noise, as a pumped vessel shows.
        const double v = base * (1.0 + 0.5 * std::sin(double(now) / 20000.0) + 0.01 * double(now % 13));
        QMetaObject::invokeMethod(
            this,
            [this, callback, source, v, now] {
                if (callback)
                    callback(v, now, device::NoError);
                mtimer_respons(v, now, device::NoError, source);
            },
            Qt::QueuedConnection);
    }
    qint32 getEstimantedEnquiryDuration() override { return 0; }

private:
    devAttributes_t attributes;
    double base = 1.0e-6;
};

struct nullAwake : keepAwakeBackend
{
    void request() override {}
    void release() override {}
};

// The allocator's view: bytes in use, bytes held free, bytes mapped for large blocks.
struct heapFigures
{
    qint64 inUse = 0, held = 0, mapped = 0;
    static heapFigures now()
    {
        heapFigures f;
#if defined(__GLIBC__)
        const struct mallinfo2 mi = mallinfo2();
        f.inUse = qint64(mi.uordblks);
        f.held = qint64(mi.fordblks);
        f.mapped = qint64(mi.hblkhd);
#endif
        return f;
    }
};

qint64 samplesTarget(int argc, char** argv)
{
    bool ok = false;
    qint64 n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong(&ok) : 0;
    if (!ok)
        n = qEnvironmentVariableIntValue("LUMEROC_BENCH_SAMPLES", &ok);
    return ok && n > 0 ? n : qint64(blocksCrossed) * sources * sampleSeries<double>::blockSize;
}
}  // namespace

int main(int argc, char** argv)
{
    configureAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Autosave files go to a folder of this run.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& m) {
        if (t >= QtWarningMsg && !m.contains(QLatin1String("qt.svg")) && !m.contains(QLatin1String("Cannot open file"))
            && !m.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(m));
    });
    const qint64 measured = samplesTarget(argc, argv);
    // Every view shown for an autosave's worth of samples at least, so that what each keeps (the
    // plot's lines across the canvas, the allocator's free lists) has reached its size.
    const qint64 warmUp = qint64(3.3 * samplesPerAutoSave);
    QDir().mkpath(MeasurementDocument::defaultAutoSaveFolder());

    FakeServices services;
    services.conf = services.keep(std::make_unique<lmConf>());
    RecordingUserPrompt prompt;
    services.userPrompt = &prompt;
    nullAwake awake;
    keepAwake::instance()->setBackend(&awake);
    measurementManager mm;
    // Nothing here fails to be written; were it to, the figures would not count.
    WindowDocumentWriter documents([](UnwrittenData&&) { std::fprintf(stderr, "a write failed\n"); std::exit(1); });

    std::vector<std::unique_ptr<fastGauge>> gauges;
    QList<QPointer<device>> list;
    for (int i = 0; i < sources; ++i) {
        gauges.push_back(std::make_unique<fastGauge>(i));
        list << QPointer<device>(gauges.back().get());
    }
    auto* w = measuringWindow(mm, list, &documents);
    w->getTimebaseSettings()->setIntervalMs(intervalMs);
    // The view update and the autosave follow the clock of samples below.
    QObject::disconnect(w->session(), &MeasurementSession::refreshDue, w, nullptr);
    QObject::disconnect(w->session(), &MeasurementSession::autoSaveDue, w, nullptr);
    w->startStopMeasurement(false);
    if (!w->isMeasureing() || !w->session()->currentMeasure()) {
        std::fprintf(stderr, "the measurement did not start\n");
        return 1;
    }
    const int runIntervalMs = w->session()->currentMeasure()->data.value(0) ? w->session()->currentMeasure()->data.value(0)->interval : 0;
    std::printf("sources: %d, interval of this run: %d ms; the program's: %.0f ms, a view update every %.1f samples, "
                "an autosave every %.0f\n",
                sources, runIntervalMs, programIntervalMs, samplesPerRefresh, samplesPerAutoSave);
    std::fflush(stdout);

    auto stored = [w] {
        qint64 n = 0;
        for (const MeasurementChannel* channel : w->document()->channels())
            if (channel->data())
                n += channel->data()->values.size();
        return n;
    };

    // The views take turns, a third of each phase each: text, table, plot while warming up, then
    // plot, table, text.
    QPushButton* viewButtons[3] = {w->findChild<QPushButton*>(QStringLiteral("graphViewButton")),
                                   w->findChild<QPushButton*>(QStringLiteral("tableViewButton")),
                                   w->findChild<QPushButton*>(QStringLiteral("textViewButton"))};
    const char* viewNames[3] = {"plot", "table", "text"};
    int view = -1;
    bool measuring = false;
    struct { qint64 samples = 0, resident = 0; } midway;
    qint64 refreshes = 0, autoSaves = 0;
    double nextRefresh = samplesPerRefresh, nextAutoSave = samplesPerAutoSave;
    qint64 phaseStart = 0, phaseLength = warmUp;
    QTimer clock;
    clock.setInterval(1);
    QObject::connect(&clock, &QTimer::timeout, [&] {
        const qint64 n = stored();
        int wanted = int(qMin<qint64>(2, 3 * (n - phaseStart) / qMax<qint64>(1, phaseLength)));
        // The warm-up ends with the view the measured phase begins with.
        if (!measuring)
            wanted = 2 - wanted;
        if (wanted != view) {
            view = wanted;
            viewButtons[view]->click();
        }
        if (n >= nextRefresh) {
            while (n >= nextRefresh)
                nextRefresh += samplesPerRefresh;
            w->update_timer_timeout();
            ++refreshes;
        }
        if (n >= nextAutoSave) {
            if (measuring && !midway.samples && n >= phaseStart + phaseLength / 2)
                midway = {n, residentBytes()};
            if (measuring) {
                const heapFigures h = heapFigures::now();
                std::printf("  %7lld samples, %s view: resident %.2f MiB, heap in use %.2f MiB, held free %.2f MiB\n",
                            n, viewNames[view], residentBytes() / 1048576.0, h.inUse / 1048576.0, h.held / 1048576.0);
            }
            while (n >= nextAutoSave)
                nextAutoSave += samplesPerAutoSave;
            w->autoSave();
            ++autoSaves;
        }
    });
    clock.start();

    auto runUntil = [&](qint64 samples) {
        while (stored() < samples)
            app.processEvents(QEventLoop::AllEvents, 20);
    };
    QElapsedTimer total;
    total.start();
    runUntil(warmUp);
    // Let the warm-up's last autosave end, so its memory is not counted in either phase.
    while (documents.savesInFlight() > 0)
        app.processEvents(QEventLoop::AllEvents, 20);
    const qint64 startSamples = stored();
    const qint64 startResident = residentBytes();
    const heapFigures startHeap = heapFigures::now();
    const qint64 startRefreshes = refreshes, startAutoSaves = autoSaves;
    phaseStart = startSamples;
    phaseLength = measured;
    measuring = true;
    std::printf("after a warm-up of %lld samples, at each autosave:\n", startSamples);
    QElapsedTimer phase;
    phase.start();
    runUntil(startSamples + measured);
    while (documents.savesInFlight() > 0)
        app.processEvents(QEventLoop::AllEvents, 20);
    const qint64 endSamples = stored();
    const qint64 endResident = residentBytes();
    const heapFigures endHeap = heapFigures::now();
    const double seconds = phase.elapsed() / 1000.0;
    clock.stop();
    w->startStopMeasurement(false);

    const qint64 samples = endSamples - startSamples;
    const double perSample = samples > 0 ? double(endResident - startResident) / double(samples) : 0.0;
    std::printf("measured: %lld samples in %.1f s (%.0f per second), %lld view updates, %lld autosaves\n", samples,
                seconds, samples / qMax(0.001, seconds), refreshes - startRefreshes,
                autoSaves - startAutoSaves);
    std::printf("resident memory: %.1f MiB after the warm-up, %.1f MiB at the end: %.1f bytes per stored sample "
                "(the samples themselves: 20)\n",
                startResident / 1048576.0, endResident / 1048576.0, perSample);
    std::printf("heap in use %.1f -> %.1f MiB, held free %.1f -> %.1f MiB, mapped blocks %.1f -> %.1f MiB; %d heap(s)\n",
                startHeap.inUse / 1048576.0, endHeap.inUse / 1048576.0, startHeap.held / 1048576.0,
                endHeap.held / 1048576.0, startHeap.mapped / 1048576.0, endHeap.mapped / 1048576.0,
                allocatorHeapCount());
    if (midway.samples > 0 && endSamples > midway.samples)
        std::printf("second half alone: %.1f bytes per stored sample\n",
                    double(endResident - midway.resident) / double(endSamples - midway.samples));
    int fewestBlocks = -1;
    for (const MeasurementChannel* channel : w->document()->channels())
        if (channel->data()) {
            const int blocks = channel->data()->values.blockCount();
            fewestBlocks = fewestBlocks < 0 ? blocks : qMin(fewestBlocks, blocks);
        }
    std::printf("blocks per channel at the end: at least %d (%d samples each)\n", fewestBlocks,
                sampleSeries<double>::blockSize);
    std::printf("whole run: %.1f s\n", total.elapsed() / 1000.0);
    w->setAskBeforeClose(false);
    delete w;
    keepAwake::instance()->setBackend(nullptr);
    std::printf("ratio live_rss_bytes_per_sample: %.2f\n", perSample);
    return 0;
}
