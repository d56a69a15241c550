// Soak run: 8 simulated gauges on 2 lines, every channel measured at the shortest interval the
// load allows, through the real serial layer, gauge driver and measurement channels. Prints the
// samples expected against those stored, the largest gap between two samples of one channel and
// the growth of resident memory.
//
// Duration: first argument or LUMEROC_SOAK_SECONDS, in seconds (default 600).

#include "deviceorvanta.h"
#include "gauge_simgauge.h"
#include "gaugesim.h"
#include "lmconf.h"
#include "measure.h"
#include "measuredata.h"
#include "measurementmanager.h"
#include "orv_rs485.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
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

double residentMiB()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void quiet(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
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

struct line_t
{
    std::unique_ptr<GaugeSimulator> sim;
    QPointer<orv_rs485> iface;
    std::vector<std::shared_ptr<GaugeModel>> models;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    const int seconds = durationSeconds(argc, argv);
    lmConf conf;
    g_lmConf = &conf;
    deviceOrvanta::setConfiguration(&conf);
    measurementManager manager;

    // Two lines with four gauges each, found by a search as the program finds them.
    std::vector<line_t> lines(kLines);
    QList<QPointer<deviceOrvanta>> devices;
    for (int l = 0; l < kLines; ++l) {
        line_t& line = lines[size_t(l)];
        line.sim = std::make_unique<GaugeSimulator>();
        if (!line.sim->isValid()) {
            std::printf("no pseudo-terminal\n");
            return 1;
        }
        QMultiMap<int, int> keys;
        for (int a = 1; a <= kGaugesPerLine; ++a) {
            auto m = addModelGauge(*line.sim, GaugeModel::makeNDA208("02", "0214", a));
            m->setPressure(0, 1e-3 * (l * kGaugesPerLine + a));
            line.models.push_back(m);
            keys.insert(kBaud, a);
        }
        line.iface = new orv_rs485();
        interface_t it;
        it.identifier = QStringLiteral("SP#") + line.sim->portName();
        it.type = QStringLiteral("Serial");
        it.portName = line.sim->portName();
        it.settings = QString::number(kBaud);
        it.enabled = true;
        line.iface->open(it);
        bool searched = false;
        QObject::connect(line.iface, &orv_rs485::dev_search_cmpl, [&searched](QStringList) { searched = true; });
        line.iface->search(keys);
        if (!spin([&searched] { return searched; }, 30000) ||
            line.iface->getFoundDevices().size() != kGaugesPerLine) {
            std::printf("search on line %d found %d gauges\n", l + 1, int(line.iface->getFoundDevices().size()));
            return 1;
        }
        for (int a = 1; a <= kGaugesPerLine; ++a) {
            auto* d = new deviceOrvanta(line.iface, a, QStringLiteral("NDA208"));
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

    const double memBefore = residentMiB();
    QElapsedTimer clock;
    clock.start();
    manager.startMeasure(m);
    // Drift the pressures a little so the series are not one repeated value.
    QTimer drift;
    int step = 0;
    QObject::connect(&drift, &QTimer::timeout, [&] {
        ++step;
        for (const line_t& line : lines)
            for (const auto& model : line.models)
                model->setPressure(0, 1e-3 * (1.0 + 0.5 * std::sin(step * 0.01 + model->address())));
        if (step % 600 == 0) {
            std::printf("  %4lld s: resident %.1f MiB\n", clock.elapsed() / 1000, residentMiB());
            std::fflush(stdout);
        }
    });
    drift.start(100);
    spin([&clock, seconds] { return clock.elapsed() >= qint64(seconds) * 1000; }, seconds * 1000 + 1000);
    const double elapsedS = double(clock.elapsed()) / 1000.0;
    manager.stopMeasure(m);
    drift.stop();
    // Answers already asked for still arrive.
    spin([] { return false; }, 1500);
    const double memAfter = residentMiB();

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
    std::printf("largest gap between samples of one channel: %.3f s (channel %d, interval %.3f s)\n", largestGap,
                worstChannel + 1, intervalMs / 1000.0);
    std::printf("resident memory %.1f MiB before, %.1f MiB after (growth %.1f MiB, %.1f bytes per stored sample)\n",
                memBefore, memAfter, memAfter - memBefore,
                stored > 0 ? (memAfter - memBefore) * 1024.0 * 1024.0 / double(stored) : 0.0);

    delete m.data();
    for (const QPointer<deviceOrvanta>& d : devices)
        delete d.data();
    for (line_t& line : lines)
        delete line.iface.data();
    std::printf("ratio soak_samples_stored_vs_expected: %.4f\n", ratio);
    return 0;
}
