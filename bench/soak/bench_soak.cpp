// Soak run: 8 simulated gauges on 2 lines, every channel measured at the shortest interval the
// load allows, through the real serial layer, gauge driver and measurement channels. Prints the
// samples expected against those stored, the largest gap between two samples of one channel and
// the growth of resident memory.
//
// The gauges are the simulator program (lumeroc-gaugesim) in a process of its own, with real-time
// scheduling where the system allows it, as real gauges answer whatever the computer's load: a
// simulator in this process would be starved by the very load the run measures, and its late
// answers would be counted against the program.
//
// Duration: first argument or LUMEROC_SOAK_SECONDS, in seconds (default 600).

#include "../common/residentmemory.h"
#include "allocator.h"
#include "deviceorvanta.h"
#include "fakeservices.h"
#include "lmconf.h"
#include "measure.h"
#include "measuredata.h"
#include "measurementmanager.h"
#include "orv_rs485.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLines = 2;
constexpr int kGaugesPerLine = 4;
constexpr int kBaud = 115200;

bool spin(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Late answers the transport found and set aside, and answers that never came.
int g_lateFrames = 0;
int g_timeouts = 0;
int g_lateTaken = 0;  // late answers that answered their resent request

void quiet(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (msg.startsWith(QLatin1String("address failure")) ||
        msg.startsWith(QLatin1String("Removed leading data from frame:  \"")) ||
        msg.startsWith(QLatin1String("Serialbuffer contains data before write")))
        ++g_lateFrames;
    else if (msg.startsWith(QLatin1String("\"Wait read response timeout")))
        ++g_timeouts;
    else if (msg.startsWith(QLatin1String("Late answer taken")))
        ++g_lateTaken;
    if (type >= QtWarningMsg)
        std::fprintf(stderr, "%s\n", qPrintable(msg));
}

int durationSeconds(int argc, char** argv)
{
    bool ok = false;
    int s = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt(&ok) : 0;
    if (!ok)
        s = qEnvironmentVariableIntValue("LUMEROC_SOAK_SECONDS", &ok);
    return ok && s > 0 ? s : 600;
}

// The simulator program ends when its standard input closes.
struct simulatorProcess
{
    QProcess process;
    ~simulatorProcess()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

// Starts the simulator program with four gauges on each line and returns its ports. The gauges
// are not the program: a run pinned to a few processors (taskset) does not pin them.
QStringList startSimulator(QProcess& sim)
{
    cpu_set_t own, all;
    const bool pinned = sched_getaffinity(0, sizeof own, &own) == 0;
    CPU_ZERO(&all);
    for (long c = 0; c < sysconf(_SC_NPROCESSORS_ONLN) && c < CPU_SETSIZE; ++c)
        CPU_SET(int(c), &all);
    if (pinned)
        sched_setaffinity(0, sizeof all, &all);  // the child takes this thread's set

    QStringList args{QStringLiteral("--realtime")};
    for (int l = 0; l < kLines; ++l) {
        if (l > 0)
            args << QStringLiteral("--line");
        for (int a = 1; a <= kGaugesPerLine; ++a)
            args << QStringLiteral("NDA208:%1").arg(a);
    }
    sim.start(QStringLiteral(LM_GAUGESIM_PATH), args);
    sim.waitForStarted(30000);
    if (pinned)
        sched_setaffinity(0, sizeof own, &own);
    QStringList ports;
    QElapsedTimer t;
    t.start();
    while (ports.size() < kLines && t.elapsed() < 30000) {
        if (!sim.canReadLine() && !sim.waitForReadyRead(200))
            continue;
        while (sim.canReadLine())
            ports << QString::fromLocal8Bit(sim.readLine()).trimmed();
    }
    return ports;
}

} // namespace

int main(int argc, char** argv)
{
    configureAllocator();  // as the program does
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    const int seconds = durationSeconds(argc, argv);
    lmConf conf;
    FakeServices services;
    services.conf = &conf;
    measurementManager manager;

    simulatorProcess sim;
    const QStringList ports = startSimulator(sim.process);
    if (ports.size() != kLines) {
        std::printf("the simulator did not start (%s)\n", LM_GAUGESIM_PATH);
        return 1;
    }
    // Listed like any port the user adds, so the unplug check after a time-out finds them.
    qputenv("LUMEROC_EXTRA_PORTS", ports.join(QLatin1Char(':')).toLocal8Bit());

    // Two lines with four gauges each, found by a search as the program finds them.
    std::vector<QPointer<orv_rs485>> lines;
    QList<QPointer<deviceOrvanta>> devices;
    for (int l = 0; l < kLines; ++l) {
        QMultiMap<int, int> keys;
        for (int a = 1; a <= kGaugesPerLine; ++a)
            keys.insert(kBaud, a);
        QPointer<orv_rs485> iface = new orv_rs485();
        lines.push_back(iface);
        interface_t it;
        it.identifier = QStringLiteral("SP#") + ports.at(l);
        it.type = QStringLiteral("Serial");
        it.portName = ports.at(l);
        it.settings = QString::number(kBaud);
        it.enabled = true;
        iface->open(it);
        bool searched = false;
        QObject::connect(iface, &orv_rs485::dev_search_cmpl, [&searched](QStringList) { searched = true; });
        iface->search(keys);
        if (!spin([&searched] { return searched; }, 30000) || iface->getFoundDevices().size() != kGaugesPerLine) {
            std::printf("search on line %d found %d gauges\n", l + 1, int(iface->getFoundDevices().size()));
            return 1;
        }
        for (int a = 1; a <= kGaugesPerLine; ++a) {
            auto* d = new deviceOrvanta(iface, a, QStringLiteral("NDA208"));
            d->addReference();
            d->set_connected(true);
            devices << d;
        }
    }
    for (const QPointer<deviceOrvanta>& d : devices)
        if (!spin([d] { return d && d->isIdentificationComplete() && d->getPartNumber() != "*"; }, 30000)) {
            std::printf("a gauge was not identified\n");
            return 1;
        }

    QList<measureCfg> cfgs;
    for (const QPointer<deviceOrvanta>& d : devices)
        cfgs << measureCfg{d.data(), device::combi};
    const int intervalMs = int(std::ceil(manager.getMinimumInterval(cfgs) * 1000.0f));
    QPointer<measure> m = manager.createMeasure(cfgs, intervalMs);
    if (!m) {
        std::printf("measurement not created\n");
        return 1;
    }
    std::printf("%d gauges on %d lines at %d baud, interval %d ms (each gauge's enquiry estimate %d ms), %d s\n",
                kLines * kGaugesPerLine, kLines, kBaud, intervalMs, devices.first()->getEstimantedEnquiryDuration(),
                seconds);
    std::fflush(stdout);

    // A gauge marked disconnected (after failed readings) is asked nothing until it is found
    // again: the usual cause of long gaps.
    int disconnects = 0;
    for (const QPointer<deviceOrvanta>& d : devices)
        QObject::connect(d.data(), &device::connection_status_changed, [&disconnects](bool up, QPointer<device>) {
            if (!up)
                ++disconnects;
        });

    const double memBefore = (residentBytes() / 1048576.0);
    QElapsedTimer clock;
    clock.start();
    manager.startMeasure(m);
    // The simulator drifts the pressures itself.
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, [&] {
        std::printf("  %4lld s: resident %.1f MiB\n", clock.elapsed() / 1000, (residentBytes() / 1048576.0));
        std::fflush(stdout);
    });
    progress.start(60000);
    spin([&clock, seconds] { return clock.elapsed() >= qint64(seconds) * 1000; }, seconds * 1000 + 1000);
    const double elapsedS = double(clock.elapsed()) / 1000.0;
    manager.stopMeasure(m);
    progress.stop();
    // Answers already asked for still arrive.
    spin([] { return false; }, 1500);
    const double memAfter = (residentBytes() / 1048576.0);

    qint64 expected = 0, stored = 0, errors = 0;
    double largestGap = 0.0;
    int worstChannel = -1;
    for (int c = 0; c < m->data.size(); ++c) {
        const measureData* md = m->data.at(c);
        if (!md)
            continue;
        expected += qint64(std::floor(elapsedS * 1000.0 / intervalMs));
        stored += md->values.size();
        errors += md->errorTimes.size();
        double prev = 0.0;
        for (double t : md->times) {
            if (t - prev > largestGap) {
                largestGap = t - prev;
                worstChannel = c;
            }
            prev = t;
        }
    }
    const double ratio = expected > 0 ? double(stored) / double(expected) : 0.0;
    std::printf("samples expected %lld, stored %lld, error answers %lld, gauges disconnected %d times\n", expected,
                stored, errors, disconnects);
    std::printf("answers timed out %d, late frames set aside %d, of them answering their resent request %d\n",
                g_timeouts, g_lateFrames, g_lateTaken);
    std::printf("largest gap between samples of one channel: %.3f s (channel %d, interval %.3f s)\n", largestGap,
                worstChannel + 1, intervalMs / 1000.0);
    std::printf("resident memory %.1f MiB before, %.1f MiB after (growth %.1f MiB, %.1f bytes per stored sample)\n",
                memBefore, memAfter, memAfter - memBefore,
                stored > 0 ? (memAfter - memBefore) * 1024.0 * 1024.0 / double(stored) : 0.0);

    delete m.data();
    for (const QPointer<deviceOrvanta>& d : devices)
        delete d.data();
    for (const QPointer<orv_rs485>& iface : lines)
        delete iface.data();
    std::printf("ratio soak_samples_stored_vs_expected: %.4f\n", ratio);
    return 0;
}
