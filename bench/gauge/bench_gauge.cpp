// Measurement polls through the gauge driver against a simulated gauge: the time one answered
// poll takes, compared with the driver's own estimate that sizes the shortest interval.

#include "deviceorvanta.h"
#include "fakeservices.h"
#include "gauge_simgauge.h"
#include "gaugesim.h"
#include "lmconf.h"
#include "orv_rs485.h"
#include "orvcodec.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {
// Runs the Qt event loop in slices of at most 5 ms until done() is true or more than ms
// milliseconds have passed; returns false only on that timeout.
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
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    lmConf conf;
    FakeServices services;
    services.conf = &conf;

    GaugeSimulator sim;
    if (!sim.isValid()) {
        std::printf("no pseudo-terminal\n");
        return 1;
    }
    addModelGauge(sim, GaugeModel::makeNDA208("02", "0214"));
    auto* iface = new orv_rs485();
    interface_t it;
    it.identifier = "SP#" + sim.portName();
    it.type = "Serial";
    it.portName = sim.portName();
    it.settings = "9600";
    iface->open(it);
    auto* dev = new deviceOrvanta(iface, 1, "NDA208");
    dev->addReference();
    dev->pauseReading();
    if (!spin([dev]() { return dev->isIdentificationComplete(); }, 10000)) {
        std::printf("gauge not identified\n");
        return 1;
    }
    spin([dev]() { return dev->getPartNumber() != "*"; }, 5000);

    // Sends n measure requests of one source one after another, each waiting up to 5 s for its
    // callback; an error flag or a timeout adds one to *failed, and the result is the mean time
    // per poll in milliseconds, failed polls included.
    auto poll = [dev](device::dataSource_t source, int n, int* failed) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i) {
            bool done = false;
            dev->measure(
                [&done, failed](double, long long, device::errorFlg_t flag) {
                    if (flag != device::NoError)
                        ++*failed;
                    done = true;
                },
                source);
            if (!spin([&done]() { return done; }, 5000))
                ++*failed;
        }
        return double(t.nsecsElapsed()) / 1e6 / n;
    };
    int f0 = 0, f1 = 0, f2 = 0;
    // Its time and failures are thrown away; it only gets the first polls out of the way.
    poll(device::combi, 5, &f0); // warm-up
    const double v1 = poll(device::combi, 60, &f1);
    const double v2 = poll(device::pirani, 60, &f2);

    QElapsedTimer ct;
    ct.start();
    const int codecRounds = 200000;
    double sum = 0;
    for (int i = 0; i < codecRounds; ++i)
        sum += orvCodec::decodeValue(orvCodec::encodeValue(float(1e-6 * (i + 1))));
    const double codecNs = double(ct.nsecsElapsed()) / codecRounds;

    const double estimate = dev->getEstimantedEnquiryDuration();
    std::printf("combined reading (V1) poll at 9600 baud: %.2f ms, %d failed\n", v1, f1);
    std::printf("single sensor (V2) poll at 9600 baud: %.2f ms, %d failed\n", v2, f2);
    std::printf("driver's enquiry estimate: %.0f ms\n", estimate);
    std::printf("six-digit encode+decode: %.0f ns (checksum %.3g)\n", codecNs, sum);
    // The device is deleted before the interface it was built on is closed and deleted.
    delete dev;
    iface->close();
    delete iface;
    // The estimate is set against the mean of the combined and single-sensor poll times; above 1
    // means the estimate is longer than a measured poll.
    std::printf("ratio gauge_poll_estimate_vs_measured: %.2f\n", estimate / ((v1 + v2) / 2.0));
    // Returns 2 when any poll failed, apart from the 1 of a failed setup.
    return (f1 + f2) == 0 ? 0 : 2;
}
