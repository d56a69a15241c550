// Round trips per second through the protocol object and the serial worker to the gauge
// simulator at 115200 baud, compared with the per-request budget of the transport
// (quiet time before the request plus the wait for the answer).

#include "gaugesim.h"
#include "orv_rs485.h"
#include "simports.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

namespace {

class Echo : public SimGauge
{
public:
    Echo() : SimGauge("TG1", 1, 115200) {}
    SimAnswer handleV1(const SimV1Request&) override { return SimAnswer::reply("123456"); }
    SimAnswer handleV2(const SimV2Request&) override { return SimAnswer::reply("1.000E-03"); }
};

// Sends `count` requests one after another (the next from the previous answer's callback).
double run(orv_rs485& orv, bool v2, int count, int requestDelayMs, int* failures)
{
    QEventLoop loop;
    int left = count;
    *failures = 0;
    std::function<void()> next;
    auto cb = [&](orv_rs485_resp r) {
        if (r.error != 0)
            ++*failures;
        if (--left == 0)
            loop.quit();
        else
            next();
    };
    next = [&] {
        if (v2)
            orv.send_orv_v2(1, orv_rs485::v2Read, "M1", "", cb, 3, 3, 100, requestDelayMs, 115200, 0);
        else
            orv.send_orv_v1(1, 'M', "", cb, -1, 3, 3, 100, requestDelayMs, 115200, 0);
    };
    QElapsedTimer t;
    t.start();
    next();
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return double(t.nsecsElapsed()) / 1e6 / count;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    GaugeSimulator sim;
    if (!sim.isValid()) {
        std::printf("no pseudo-terminal\n");
        return 1;
    }
    sim.addGauge(std::make_unique<Echo>());
    SimPortEnumerator ports;
    ports.addPort(sim.portName());
    orv_rs485 orv;
    orv.setPortEnumerator(&ports);
    interface_t i;
    i.identifier = "SP#" + sim.portName();
    i.portName = sim.portName();
    i.type = "Serial";
    i.settings = "115200";
    orv.open(i);

    const int requestDelay = 10;   // the transport's default quiet time
    const int answerWait = 100;    // the transport's default first-byte budget
    const double budget = requestDelay + answerWait;
    const int n = 150;
    int f1 = 0, f2 = 0, f0 = 0;
    run(orv, false, 10, requestDelay, &f0); // warm-up: open, baud switch
    const double v1 = run(orv, false, n, requestDelay, &f1);
    const double v2 = run(orv, true, n, requestDelay, &f2);
    int fz = 0;
    const double v1NoDelay = run(orv, false, n, 0, &fz);

    std::printf("V1 round trip at 115200 baud: %.2f ms (%.1f per s), %d failed\n", v1, 1000.0 / v1, f1);
    std::printf("V2 round trip at 115200 baud: %.2f ms (%.1f per s), %d failed\n", v2, 1000.0 / v2, f2);
    std::printf("V1 round trip without quiet time: %.2f ms (%.1f per s)\n", v1NoDelay, 1000.0 / v1NoDelay);
    std::printf("per-request budget: %.0f ms (request delay %d + answer wait %d), %.1f per s\n", budget,
                requestDelay, answerWait, 1000.0 / budget);
    const double mean = (v1 + v2) / 2.0;
    std::printf("ratio comm_roundtrip_vs_budget: %.2f\n", budget / mean);
    return (f1 + f2) == 0 ? 0 : 2;
}
