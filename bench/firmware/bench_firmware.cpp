// Flashing a 64 KiB image into a simulated gauge at 115200 baud through the real serial layer and
// driver: the time taken against the wire budget of the frames plus the sequence's fixed waits.

#include "deviceorvanta.h"
#include "fakeservices.h"
#include "firmwareupdate.h"
#include "gauge_simgauge.h"
#include "gaugesim.h"
#include "lmconf.h"
#include "oefffixture.h"
#include "orv_rs485.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {
// Runs the Qt event loop in slices of at most 5 ms until done() is true, so the serial layer's
// reads and the driver's callbacks get delivered while main waits; returns false only once more
// than ms milliseconds have passed with done() still false.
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
// Drops every Qt log message; installed unless BENCH_VERBOSE is set.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        qInstallMessageHandler(quiet);
    lmConf conf;
    FakeServices services;
    services.conf = &conf;
    const int baud = 115200;

    GaugeSimulator sim;
    if (!sim.isValid()) {
        std::printf("no pseudo-terminal\n");
        return 1;
    }
    auto model = addModelGauge(sim, GaugeModel::makeNDA208("02", "0214"));
    model->setFirmwareAfterRestart("0300");
    auto* iface = new orv_rs485();
    interface_t it;
    it.identifier = "SP#" + sim.portName();
    it.type = "Serial";
    it.portName = sim.portName();
    // The gauge is found at 9600 baud; the fast rate is set later through the driver, not here.
    it.settings = "9600";
    iface->open(it);
    auto* dev = new deviceOrvanta(iface, 1, "NDA208");
    dev->addReference();
    dev->pauseReading();
    if (!spin([dev]() { return dev->isIdentificationComplete(); }, 10000)) {
        std::printf("gauge not identified\n");
        return 1;
    }
    // Waits up to 5 s for the part number to stop being "*"; the result is not checked, so the run
    // goes on either way.
    spin([dev]() { return dev->getPartNumber() != "*"; }, 5000);
    // Found at 9600 baud, then switched to the fast rate as a flashing tool would.
    int switched = -1;
    // switched stays -1 until the callback runs, which is what the spin waits for; only a result
    // of 0 counts as success.
    dev->switchBaudrate(baud, [&switched](int r) { switched = r; });
    if (!spin([&switched]() { return switched >= 0; }, 10000) || switched != 0) {
        std::printf("baud rate switch failed\n");
        return 1;
    }

    // Rounds 64 KiB up to whole records: with 256-byte records this gives 65536 / 256 = 256, with
    // 100-byte records 656.
    const int records = (64 * 1024 + firmwarefile::recordSize - 1) / firmwarefile::recordSize;
    OeffSpec spec;
    for (int i = 0; i < records; ++i)
        spec.records << oeffRecord(i, char(i));
    QTemporaryDir dir;
    QFile f(dir.filePath("image.oeff"));
    f.open(QIODevice::WriteOnly);
    f.write(oeffFile(spec));
    f.close();

    firmwareUpdate up;
    bool done = false, failed = false;
    QObject::connect(&up, &firmwareUpdate::fwuFinished, [&]() { done = true; });
    QString failure;
    int reached = 0;
    QObject::connect(&up, &firmwareUpdate::updateState, [&](int v) { reached = v; });
    // An error sets done as well as failed, so the spin below ends at once instead of running to
    // its 600 s limit.
    QObject::connect(&up, &firmwareUpdate::error, [&](const QString& m) { failure = m; done = failed = true; });
    // An empty string means the file was accepted; any text is a refusal.
    if (!up.loadFile(dev, f.fileName()).isEmpty()) {
        std::printf("file refused\n");
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    up.start();
    if (!spin([&]() { return done; }, 600000) || failed) {
        // reached holds the last value sent by updateState, so the message tells how far the
        // sequence got.
        std::printf("update failed at step %d: %s\n", reached, qPrintable(failure));
        return 1;
    }
    const double ms = timer.elapsed();

    // Wire budget: 10 bit times per byte for every request and answer, plus the two fixed waits.
    const double bitMs = 1000.0 / baud;
    // With 256-byte records this is 266 bytes, and a short frame is 14, so one record costs 280
    // bytes each way taken together.
    const int pageFrame = 3 + 1 + 2 + 2 + firmwarefile::recordSize + 2;  // address, access, command, length, data, checksum, CR
    const int shortFrame = 3 + 1 + 2 + 2 + 4 + 2;                        // a request or answer with a few data bytes
    // At 115200 baud one byte is 10 * 0.00868 = 0.0868 ms; 256 records of 280 bytes give about
    // 6222 ms, and the four extra request and answer pairs (8 * 14 bytes) about 10 ms.
    const double wireMs = 10 * bitMs * (double(records) * (pageFrame + shortFrame) + 4 * 2 * shortFrame);
    const double fixedMs = 2 * 3000.0;
    const double budget = wireMs + fixedMs;
    // The flash check only compares the size of the simulated flash with the records sent.
    std::printf("records: %d (%d bytes), flash image ok: %s\n", records, records * firmwarefile::recordSize,
                model->flashImage().size() == records * firmwarefile::recordSize ? "yes" : "no");
    std::printf("flash time: %.0f ms; wire %.0f ms + fixed waits %.0f ms = budget %.0f ms\n", ms, wireMs, fixedMs, budget);
    // The fixed waits are taken off before dividing, so both figures are frame time per record.
    std::printf("per record: %.2f ms against %.2f ms on the wire\n", (ms - fixedMs) / records, wireMs / records);
    std::printf("(the pseudo-terminal carries bytes without line timing, so a real line adds the wire time in full)\n");
    std::printf("ratio flash_vs_wire_budget: %.2f\n", ms / budget);
    return 0;
}
