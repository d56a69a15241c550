// Every settings family against the simulated gauge's settings memory: what is written reads
// back, resets restore the factory value, refused values reach the callback as failures.

#include "gaugetestkit.h"
#include "orvcodec.h"

#include <cmath>
#include <limits>

namespace {
// NaN stands for a value that is not given: a transition mode with no pressures, or a relay
// function with no thresholds.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Runs one V1 write by name and returns the callback value (bool as 0/1). `calls` reads how
// often the callback has run so far: read it once the exchange is over (after a flush), or a
// second callback would come too late to be seen.
int v1Write(deviceOrvanta* d, const QString& op, double v, std::function<int()>* calls = nullptr)
{
    // Three captures because the callbacks differ in type: bool for the set point, unsigned int
    // for the cathode write, and int for all other writes.
    Capture<int> c;
    Capture<bool> cb;
    Capture<unsigned int> cu;
    // The value is converted both to float and to int, and each write takes whichever its driver
    // method expects; for example 2.0 becomes transition 2.
    const float f = float(v);
    const int i = int(v);
    if (op == "setpoint")
        d->writeRelaySetPoint(2, f, cb.fn());
    else if (op == "hysteresis")
        d->writeRelayHysteresis(1, f, c.fn());
    else if (op == "gasfactor")
        d->writeGasCorrectionFactor(1, f, c.fn());
    else if (op == "transition")
        d->writeSensorTransistion(i, c.fn());
    else if (op == "cathode")
        d->writeCathodeControl(i, cu.fn());
    else if (op == "degas")
        d->writeDegas(i, c.fn());
    else if (op == "unit")
        d->writeUnit(i, c.fn());
    else if (op == "logging")
        d->writeLoggingMode(i, c.fn());
    else if (op == "autooff")
        d->writeAutoOff(i, c.fn());
    else if (op == "controller")
        d->writeControllerStatus(i, c.fn());
    else if (op == "panellock")
        d->writePanelLock(i, c.fn());
    else if (op == "adjust")
        d->writeAdjust(f, c.fn());
    else
        return -100;
    if (op == "setpoint") {
        // The counter is bound to whichever capture the op used, so calls() reports on the
        // callback that matters.
        if (calls)
            *calls = [cb] { return cb.calls(); };
        if (!cb.wait())
            return -99;
        // The bool becomes 1 when true and 0 when false; the tests expect 0 after an accepted set
        // point and 1 after a refusal, so true marks a failure.
        return cb.get<0>() ? 1 : 0;
    }
    if (op == "cathode") {
        if (calls)
            *calls = [cu] { return cu.calls(); };
        if (!cu.wait())
            return -99;
        // The cathode write's unsigned result is returned as an int, so it compares with the same
        // expected numbers as the others.
        return int(cu.get<0>());
    }
    if (calls)
        *calls = [c] { return c.calls(); };
    if (!c.wait())
        return -99;
    return c.get<0>();
}

double v1Read(deviceOrvanta* d, const QString& op)
{
    Capture<int> c;
    Capture<float> cf;
    if (op == "setpoint")
        d->readRelaySetPoint(2, cf.fn());
    else if (op == "hysteresis")
        d->readRelayHysteresis(1, cf.fn());
    else if (op == "gasfactor")
        d->readGasCorrectionFactor(1, cf.fn());
    else if (op == "transition")
        d->readSensorTransistion(c.fn());
    else if (op == "cathode")
        d->readCathodeControl(c.fn());
    else if (op == "degas")
        d->readDegas(c.fn());
    else if (op == "unit")
        d->readUnit(c.fn());
    else if (op == "logging")
        d->readLoggingMode(c.fn());
    else if (op == "autooff")
        d->readAutoOff(c.fn());
    else if (op == "controller")
        d->readControllerStatus(c.fn());
    else if (op == "panellock")
        d->readPanelLock(c.fn());
    else
        return -100;
    // Set point, hysteresis and gas factor read back as floats; every other setting reads as an
    // int.
    if (op == "setpoint" || op == "hysteresis" || op == "gasfactor")
        return cf.wait() ? double(cf.get<0>()) : -99;
    return c.wait() ? c.get<0>() : -99;
}

bool close(double a, double b)
{
    // Relative tolerance of one part in a thousand, plus a tiny absolute term so that an expected
    // 0 still matches. For 1.5e-3 the allowed gap is 1.5e-6; for 0 it is 1e-12.
    return std::fabs(a - b) <= 1e-3 * std::fabs(b) + 1e-12;
}
} // namespace

class TestGaugeSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { LogRecorder::install(); }
    void init() { LogRecorder::clear(); }

    void v1WriteRead_data();
    void v1WriteRead();
    void v1Refused_data();
    void v1Refused();
    void twoFrameWriteCallsBackOnce_data();
    void twoFrameWriteCallsBackOnce();
    void v2WriteRead_data();
    void v2WriteRead();
    void v2Refused_data();
    void v2Refused();
    void statusWriteWithPayload_data();
    void statusWriteWithPayload();
    void relayWriteReadReset_data();
    void relayWriteReadReset();
    void analogOutput();
    void operatingHours();
    void preventiveMaintenance();
    void bootloaderFlash();
    void baudrateSwitch();
};

// ---------------------------------------------------------------- V1

void TestGaugeSettings::v1WriteRead_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<double>("value");
    QTest::newRow("set point") << "setpoint" << 1.5e-3;
    QTest::newRow("set point below 1") << "setpoint" << 0.25;
    QTest::newRow("set point 100") << "setpoint" << 100.0;
    QTest::newRow("hysteresis") << "hysteresis" << 2.5e-3;
    QTest::newRow("gas factor") << "gasfactor" << 1.23;
    QTest::newRow("transition") << "transition" << 2.0;
    QTest::newRow("cathode") << "cathode" << 1.0;
    QTest::newRow("degas") << "degas" << 1.0;
    QTest::newRow("unit") << "unit" << 2.0;
    QTest::newRow("logging") << "logging" << 5.0;
    QTest::newRow("auto off") << "autooff" << 30.0;
    QTest::newRow("controller") << "controller" << 1.0;
    QTest::newRow("panel lock") << "panellock" << 1.0;
}

void TestGaugeSettings::v1WriteRead()
{
    QFETCH(QString, op);
    QFETCH(double, value);
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    // The spy is attached before the write, so it catches the cathodeModeChanged a cathode write
    // emits.
    QSignalSpy cathode(b.dev.data(), &deviceOrvanta::cathodeModeChanged);
    std::function<int()> calls;
    // 0 is success for every op here, including the set point, whose bool is mapped to 0 for
    // false.
    QCOMPARE(v1Write(b.dev, op, value, &calls), 0);
    QVERIFY(b.flush());
    // The count is read only after the flush, so a second callback from the two-frame writes would
    // be caught.
    QCOMPARE(calls(), 1);
    const double back = v1Read(b.dev, op);
    QVERIFY2(close(back, value), qPrintable(QString::number(back)));
    if (op == "cathode") {
        QCOMPARE(cathode.count(), 1);
        // A cathode write of 1 emits cathodeModeChanged exactly once, carrying the new mode 1.
        QCOMPARE(cathode.first().first().toUInt(), 1u);
    }
    QVERIFY(LogRecorder::reports(op.left(1)).isEmpty());
}

void TestGaugeSettings::v1Refused_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("errorText");
    // A refusal the gauge answers on the line is reported with this range text under the command
    // letter.
    const QString range = "Device responds with a range error code.";
    QTest::newRow("set point too high") << "setpoint" << 5000.0 << 1 << "s" << range;
    QTest::newRow("hysteresis too high") << "hysteresis" << 5000.0 << 1 << "h" << range;
    QTest::newRow("gas factor too high") << "gasfactor" << 9.5 << 1 << "c" << range;
    // A refused transition gives -1 where the other writes give 1, and a refused adjustment gives
    // 2.
    QTest::newRow("transition") << "transition" << 7.0 << -1 << "w" << range;
    QTest::newRow("unit") << "unit" << 9.0 << 1 << "u" << range;
    QTest::newRow("degas") << "degas" << 3.0 << 1 << "d" << range;
    QTest::newRow("adjust too high") << "adjust" << 1800.0 << 2 << "j" << range;
    // no six-digit form: refused before anything is sent
    QTest::newRow("set point NaN") << "setpoint" << NaN << 1 << "" << "";
    QTest::newRow("set point negative") << "setpoint" << -1.0 << 1 << "" << "";
    QTest::newRow("adjust negative") << "adjust" << -3.0 << 2 << "" << "";
}

void TestGaugeSettings::v1Refused()
{
    QFETCH(QString, op);
    QFETCH(double, value);
    QFETCH(int, result);
    QFETCH(QString, letter);
    QFETCH(QString, errorText);
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    // The received list is emptied here so that, for the rows sending nothing, only the flush's
    // frame is left in it.
    b.model->clearReceived();
    // Every refusal, whatever the family, must leave set point 2 as stored before the write.
    const QByteArray before = b.model->setting("S2");
    std::function<int()> calls;
    QCOMPARE(v1Write(b.dev, op, value, &calls), result);
    QVERIFY(b.flush());
    QCOMPARE(calls(), 1);
    if (letter.isEmpty()) {
        QCOMPARE(b.model->received().size(), 1); // only the flush
    } else {
        const QStringList reports = LogRecorder::reports(letter);
        QCOMPARE(reports.size(), 1);
        // The report must carry the range text, and the assertion message shows the report itself.
        QVERIFY2(reports.first().contains(errorText), qPrintable(reports.first()));
    }
    QCOMPARE(b.model->setting("S2"), before);
}

void TestGaugeSettings::twoFrameWriteCallsBackOnce_data()
{
    // "ECHO" stands for the right echo of the frame
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("firstKind");
    QTest::addColumn<QByteArray>("firstPayload");
    QTest::addColumn<int>("secondKind");
    QTest::addColumn<QByteArray>("secondPayload");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("reports");
    // Results: 0 only when both frames are answered with the Data kind and the right echo. An
    // error answer also adds one report per failed frame, while a wrong echo fails the write with
    // no report.
    const int data = GaugeAnswer::Data, err = GaugeAnswer::V1Error;
    const QByteArray echo("ECHO");
    QTest::newRow("both confirm") << "hysteresis" << data << echo << data << echo << 0 << 0;
    QTest::newRow("prefix error") << "hysteresis" << err << QByteArray() << data << echo << 1 << 1;
    QTest::newRow("prefix wrong echo") << "hysteresis" << data << QByteArray("3") << data << echo << 1 << 0;
    QTest::newRow("value wrong echo") << "hysteresis" << data << echo << data << QByteArray("100020") << 1 << 0;
    QTest::newRow("value error") << "hysteresis" << data << echo << err << QByteArray() << 1 << 1;
    QTest::newRow("both fail") << "hysteresis" << err << QByteArray() << err << QByteArray() << 1 << 2;
    QTest::newRow("set point prefix error") << "setpoint" << err << QByteArray() << data << echo << 1 << 1;
    QTest::newRow("set point confirms") << "setpoint" << data << echo << data << echo << 0 << 0;
    QTest::newRow("gas factor short echo") << "gasfactor" << data << echo << data << QByteArray("123") << 1 << 0;
    // A failed number frame makes an adjustment give 2, while a wrong echo of its value gives 1,
    // the same as the other writes.
    QTest::newRow("adjust prefix error") << "adjust" << err << QByteArray() << data << echo << 2 << 1;
    QTest::newRow("adjust wrong value echo") << "adjust" << data << echo << data << QByteArray("100020") << 1 << 0;
    QTest::newRow("adjust confirms") << "adjust" << data << echo << data << echo << 0 << 0;
    // "zero" runs the adjustment with 0.0, which goes out with 0 as its number frame instead of 1.
    QTest::newRow("zero adjustment") << "zero" << data << echo << data << echo << 0 << 0;
}

void TestGaugeSettings::twoFrameWriteCallsBackOnce()
{
    QFETCH(QString, op);
    QFETCH(int, firstKind);
    QFETCH(QByteArray, firstPayload);
    QFETCH(int, secondKind);
    QFETCH(QByteArray, secondPayload);
    QFETCH(int, result);
    QFETCH(int, reports);
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    const bool zero = op == "zero";
    if (zero)
        op = "adjust";
    // The V1 letter each write sends: s for set point, c for correction factor, j for adjustment
    // and h for hysteresis.
    const char letter = op == "setpoint" ? 's' : op == "gasfactor" ? 'c' : op == "adjust" ? 'j' : 'h';
    const QByteArray key(1, letter);
    const double value = zero ? 0.0 : op == "gasfactor" ? 1.23 : op == "adjust" ? 0.5 : 2.5e-3;
    // The numbers are those v1Write passes: set point 2, and 1 for hysteresis, correction factor
    // and a non-zero adjustment.
    const QByteArray number = op == "setpoint" ? "2" : zero ? "0" : "1";
    const QByteArray code =
        op == "gasfactor" ? orvCodec::encodeCorrectionFactor(float(value)) : orvCodec::encodeValue(float(value));
    if (firstPayload == "ECHO")
        firstPayload = number;
    if (secondPayload == "ECHO")
        secondPayload = code;
    // Both answers are scripted under the same letter; the first is used for the number frame and
    // the second for the value frame.
    b.model->scriptAnswer(key, GaugeAnswer{GaugeAnswer::Kind(firstKind), firstPayload});
    b.model->scriptAnswer(key, GaugeAnswer{GaugeAnswer::Kind(secondKind), secondPayload});
    std::function<int()> calls;
    QCOMPARE(v1Write(b.dev, op, value, &calls), result);
    QVERIFY(b.flush());
    QCOMPARE(calls(), 1);
    QCOMPARE(LogRecorder::reports(QString(QLatin1Char(letter))).size(), reports);
    // the two frames went out back to back: the number, then the value
    QList<GaugeFrame> sent;
    // Frames are filtered by letter because received() also holds the flush's frames and any other
    // traffic.
    for (const GaugeFrame& f : b.model->received())
        if (f.v1cmd == letter)
            sent.append(f);
    // Both frames go out even when the number frame was refused, as the "prefix error" rows show,
    // so the driver does not stop after the first frame.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].data, number);
    QCOMPARE(sent[1].data, code);
}

// ---------------------------------------------------------------- V2

void TestGaugeSettings::v2WriteRead_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("unit") << "unit" << QByteArray("Torr") << 0.0 << 0.0 << QByteArray("Torr");
    // Different lower and upper values are sent as F then T; equal values, as in the next row,
    // collapse into one D value.
    QTest::newRow("transition continuous") << "transition" << QByteArray() << 0.001 << 0.05
                                           << QByteArray("F0.001T0.05");
    QTest::newRow("transition direct") << "transition" << QByteArray() << 0.002 << 0.002 << QByteArray("D0.002");
    // A NaN upper value means the row sets a mode: only the mode number goes out.
    QTest::newRow("transition mode") << "transition" << QByteArray() << 2.0 << NaN << QByteArray("2");
    QTest::newRow("filament") << "filament" << QByteArray() << 1.0 << 0.0 << QByteArray("1");
    QTest::newRow("orientation") << "orientation" << QByteArray() << 1.0 << 0.0 << QByteArray("1");
    QTest::newRow("display source") << "display" << QByteArray() << 3.0 << 0.0 << QByteArray("3");
    QTest::newRow("digital logic") << "logic" << QByteArray() << 1.0 << 0.0 << QByteArray("1");
    QTest::newRow("cathode mode") << "cathode" << QByteArray() << 2.0 << 0.0 << QByteArray("2");
}

void TestGaugeSettings::v2WriteRead()
{
    QFETCH(QString, op);
    QFETCH(QByteArray, text);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(QByteArray, sent);
    GaugeBench bench;
    QVERIFY(bench.start(GaugeModel::makeNDA208("02", "0214")));
    deviceOrvanta* d = bench.dev;
    Capture<int> w;
    if (op == "unit")
        d->writeUnitV2(text, w.fn());
    else if (op == "transition")
        d->writeCustomSensorTransistion(std::isnan(b) ? int(a) : -1, std::isnan(b) ? NaN : a, b, w.fn());
    else if (op == "filament")
        d->writeFilamentControl(int(a), w.fn());
    else if (op == "orientation")
        d->writeDisplayOrientation(int(a), w.fn());
    else if (op == "display")
        d->writeDisplayDataSource(device::dataSource_t(int(a)), w.fn());
    else if (op == "logic")
        d->writeDigitalLogic(int(a), w.fn());
    else if (op == "cathode")
        d->writeCathodeMode(int(a), w.fn());
    QVERIFY(w.wait());
    QCOMPARE(w.get<0>(), 0);
    // The last frame the model received must be the write itself, with the given text and access
    // 2.
    QCOMPARE(bench.model->received().last().data, sent);
    QCOMPARE(bench.model->received().last().access, 2);

    if (op == "unit") {
        Capture<QByteArray> r;
        d->readUnitV2(r.fn());
        QVERIFY(r.wait());
        QCOMPARE(r.get<0>(), text);
    } else if (op == "transition") {
        Capture<int, QPair<double, double>> r;
        d->readCustomSensorTransistion(r.fn());
        QVERIFY(r.wait());
        if (std::isnan(b)) {
            QCOMPARE(r.get<0>(), int(a));
            // A mode read gives the mode back, with NaN in place of the pressures.
            QVERIFY(std::isnan(r.get<1>().first));
        } else {
            QCOMPARE(r.get<0>(), -1);
            // The pressures are compared as floats because they come back through the gauge's
            // float form.
            QCOMPARE(float(r.get<1>().first), float(a));
            QCOMPARE(float(r.get<1>().second), float(b));
        }
    } else {
        Capture<int> r;
        Capture<device::dataSource_t> rs;
        if (op == "filament")
            d->readFilamentControl(r.fn());
        else if (op == "orientation")
            d->readDisplayOrientation(r.fn());
        else if (op == "logic")
            d->readDigitalLogic(r.fn());
        else if (op == "cathode")
            d->readCathodeMode(r.fn());
        else
            d->readDisplayDataSource(rs.fn());
        if (op == "display") {
            QVERIFY(rs.wait());
            QCOMPARE(int(rs.get<0>()), int(a));
        } else {
            QVERIFY(r.wait());
            QCOMPARE(r.get<0>(), int(a));
        }
    }
}

void TestGaugeSettings::v2Refused_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("code");
    // The unit write sends the unknown name "furlong", so this row's value column is not used.
    QTest::newRow("unit") << "unit" << 0.0 << 1 << "DU";
    QTest::newRow("filament") << "filament" << 7.0 << 1 << "FC";
    QTest::newRow("orientation") << "orientation" << 4.0 << 1 << "DO";
    QTest::newRow("transition") << "transition" << 5.0 << 1 << "ST";
    QTest::newRow("logic") << "logic" << 3.0 << 1 << "DL";
    QTest::newRow("cathode mode") << "cathode" << 9.0 << 1 << "CM";
    // Refused adjustments give 2, as in V1; the other refused V2 writes give 1.
    QTest::newRow("adjust high") << "adjusthi" << 5000.0 << 2 << "AH";
    QTest::newRow("adjust low") << "adjustlo" << 0.5 << 2 << "AL";
}

void TestGaugeSettings::v2Refused()
{
    QFETCH(QString, op);
    QFETCH(double, value);
    QFETCH(int, result);
    QFETCH(QString, code);
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    deviceOrvanta* d = b.dev;
    Capture<int> w;
    if (op == "unit")
        d->writeUnitV2("furlong", w.fn());
    else if (op == "filament")
        d->writeFilamentControl(int(value), w.fn());
    else if (op == "orientation")
        d->writeDisplayOrientation(int(value), w.fn());
    else if (op == "transition")
        d->writeCustomSensorTransistion(-1, 0.5, value, w.fn());
    else if (op == "logic")
        d->writeDigitalLogic(int(value), w.fn());
    else if (op == "cathode")
        d->writeCathodeMode(int(value), w.fn());
    else if (op == "adjusthi")
        d->writeAdjustHi(float(value), w.fn());
    else if (op == "adjustlo")
        d->writeAdjustLo(float(value), w.fn());
    QVERIFY(w.wait());
    QVERIFY(b.flush());
    QCOMPARE(w.calls(), 1);
    QCOMPARE(w.get<0>(), result);
    const QStringList reports = LogRecorder::reports(code);
    QCOMPARE(reports.size(), 1);
    // V2 refusals are reported with the generic error-code text, not the range text of V1.
    QVERIFY(reports.first().contains(QLatin1String("Device responds with the error code.")));
}

void TestGaugeSettings::statusWriteWithPayload_data()
{
    // A gauge that confirms a write with a payload: some writes take that as a refusal, the
    // others ignore it; the analog-output writes count success as 1. No transfer failed, so
    // nothing is reported.
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<int>("result");
    QTest::newRow("unit") << "unit" << QByteArray("DU") << 1;
    QTest::newRow("digital logic") << "logic" << QByteArray("DL") << 1;
    QTest::newRow("cathode mode") << "cathode" << QByteArray("CM") << 1;
    QTest::newRow("filament") << "filament" << QByteArray("FC") << 0;
    QTest::newRow("orientation") << "orientation" << QByteArray("DO") << 0;
    QTest::newRow("display source") << "display" << QByteArray("DD") << 0;
    QTest::newRow("transition") << "transition" << QByteArray("ST") << 0;
    QTest::newRow("adjust low") << "adjustlo" << QByteArray("AL") << 0;
    QTest::newRow("relay") << "relay" << QByteArray("R1") << 0;
    QTest::newRow("hours threshold") << "hours" << QByteArray("OH") << 0;
    QTest::newRow("restart") << "restart" << QByteArray("DR") << 0;
    QTest::newRow("analog output") << "aoc" << QByteArray("OC") << 1;
    QTest::newRow("analog output reset") << "aocreset" << QByteArray("OC") << 1;
}

void TestGaugeSettings::statusWriteWithPayload()
{
    QFETCH(QString, op);
    QFETCH(QByteArray, code);
    QFETCH(int, result);
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    deviceOrvanta* d = b.dev;
    // The gauge answers the write with the data "1" instead of an empty confirmation.
    b.model->scriptAnswer(code, GaugeAnswer::data("1"));
    Capture<int> w;
    if (op == "unit")
        d->writeUnitV2("Torr", w.fn());
    else if (op == "logic")
        d->writeDigitalLogic(1, w.fn());
    else if (op == "cathode")
        d->writeCathodeMode(1, w.fn());
    else if (op == "filament")
        d->writeFilamentControl(1, w.fn());
    else if (op == "orientation")
        d->writeDisplayOrientation(1, w.fn());
    else if (op == "display")
        d->writeDisplayDataSource(device::pirani, w.fn());
    else if (op == "transition")
        d->writeCustomSensorTransistion(1, NaN, NaN, w.fn());
    else if (op == "adjustlo")
        d->writeAdjustLo(0.001f, w.fn());
    else if (op == "relay")
        d->writeRelayV2(1, 0, 2, NaN, NaN, w.fn());
    else if (op == "hours")
        d->writeOperatingHoursExposureThreshold(1, 0.005, w.fn());
    else if (op == "restart")
        d->restartDevice(w.fn());
    else if (op == "aoc")
        d->writeAOC(1, device::combi, {1, 0, 0.001f, 1000, 0.5f, 10.5f, 11}, w.fn(), 1);
    else if (op == "aocreset")
        d->resetAOC(w.fn(), 1);
    QVERIFY(w.wait());
    QVERIFY(b.flush());
    QCOMPARE(w.calls(), 1);
    QCOMPARE(w.get<0>(), result);
    QVERIFY(LogRecorder::reports(QString::fromLatin1(code)).isEmpty());
    // The write is the second to last frame the model received; the last one comes from the flush.
    QCOMPARE(b.model->received().at(b.model->received().size() - 2).cmd, code);
}

// ---------------------------------------------------------------- relays

void TestGaugeSettings::relayWriteReadReset_data()
{
    QTest::addColumn<int>("relay");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("function");
    QTest::addColumn<double>("on");
    QTest::addColumn<double>("off");
    QTest::addColumn<QByteArray>("sent");
    // The on value goes out after T and the off value after F.
    QTest::newRow("pressure") << 1 << 0 << 1 << 0.001 << 0.002 << QByteArray("T0.001F0.002");
    QTest::newRow("pressure on source 7") << 2 << 2 << 263 << 0.003 << 0.004 << QByteArray("T0.003F0.004D7C2");
    QTest::newRow("off if error") << 1 << 1 << 3 << NaN << NaN << QByteArray("!EC1");
    // A channel above 0 adds C and the channel number; with channel 0, as in "cathode on", only
    // the bare C is sent.
    QTest::newRow("cathode on, channel") << 1 << 2 << 8 << NaN << NaN << QByteArray("CC2");
    QTest::newRow("cathode off, channel") << 2 << 3 << 9 << NaN << NaN << QByteArray("!CC3");
    QTest::newRow("cathode on") << 1 << 0 << 8 << NaN << NaN << QByteArray("C");
    QTest::newRow("T1") << 2 << 0 << 13 << NaN << NaN << QByteArray("T1");
}

void TestGaugeSettings::relayWriteReadReset()
{
    QFETCH(int, relay);
    QFETCH(int, channel);
    QFETCH(int, function);
    QFETCH(double, on);
    QFETCH(double, off);
    QFETCH(QByteArray, sent);
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    deviceOrvanta* d = b.dev;
    Capture<int> w;
    d->writeRelayV2(qint8(relay), qint8(channel), function, on, off, w.fn());
    QVERIFY(w.wait());
    QCOMPARE(w.get<0>(), 0);
    const GaugeFrame f = b.model->received().last();
    // The relay number is part of the command, for example R2 for relay 2, not of the data.
    QCOMPARE(f.cmd, "R" + QByteArray::number(relay));
    QCOMPARE(f.data, sent);

    Capture<int, double, double, signed char> r;
    d->readRelayV2(qint8(relay), r.fn());
    QVERIFY(r.wait());
    QCOMPARE(r.get<0>(), function);
    // Channel 0 is read back as -1.
    QCOMPARE(int(r.get<3>()), channel > 0 ? channel : -1);
    if (std::isnan(on)) {
        QVERIFY(std::isnan(r.get<1>()));
    } else {
        // The thresholds pass through float, so they are compared against the float-rounded
        // values.
        QCOMPARE(r.get<1>(), double(float(on)));
        QCOMPARE(r.get<2>(), double(float(off)));
    }

    Capture<int> reset;
    d->resetRelayV2(qint8(relay), reset.fn());
    QVERIFY(reset.wait());
    QCOMPARE(reset.get<0>(), 0);
    // The reset goes out with access 4, which the model treats as restoring the factory value.
    QCOMPARE(b.model->received().last().access, 4);
    Capture<int, double, double, signed char> r2;
    d->readRelayV2(qint8(relay), r2.fn());
    QVERIFY(r2.wait());
    QCOMPARE(r2.get<0>(), 1); // factory: by pressure, 0.001 / 0.002
    QCOMPARE(r2.get<1>(), double(0.001f));
    QCOMPARE(r2.get<2>(), double(0.002f));

    // out of range and unknown relay
    Capture<int> bad;
    // An on value of 5000 is refused with 1, leaving exactly one report under this relay's
    // command.
    d->writeRelayV2(qint8(relay), 0, 1, 5000.0, 0.002, bad.fn());
    QVERIFY(bad.wait());
    QCOMPARE(bad.get<0>(), 1);
    Capture<int, double, double, signed char> missing;
    // Relay 5 does not exist: the read calls back with -1 as function and channel and reports
    // under R5.
    d->readRelayV2(5, missing.fn());
    QVERIFY(missing.wait());
    QCOMPARE(missing.get<0>(), -1);
    QCOMPARE(int(missing.get<3>()), -1);
    QCOMPARE(LogRecorder::reports("R" + QString::number(relay)).size(), 1);
    QCOMPARE(LogRecorder::reports("R5").size(), 1);
}

// ---------------------------------------------------------------- analog output

void TestGaugeSettings::analogOutput()
{
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    deviceOrvanta* d = b.dev;
    // The seven numbers of a characteristic go out in order, each after its own letter, as the
    // expected data shows: G1, O0, L0.001, L1000, U0.5, O10.5, F11.
    const QList<float> lin{1, 0, 0.001f, 1000, 0.5f, 10.5f, 11};

    Capture<int> w;
    d->writeAOC(1, device::hotCathode, lin, w.fn(), 2);
    QVERIFY(w.wait());
    QCOMPARE(w.get<0>(), 1); // 1 is success here
    QCOMPARE(b.model->received().last().data, QByteArray("C2LinG1O0L0.001L1000U0.5O10.5F11D3"));

    Capture<int, device::dataSource_t, QList<float>> r;
    d->readAOC(r.fn(), 2);
    QVERIFY(r.wait());
    // The read gives back the characteristic type, the data source and the same seven values that
    // were written.
    QCOMPARE(r.get<0>(), 1);
    QCOMPARE(r.get<1>(), device::hotCathode);
    QCOMPARE(r.get<2>(), lin);

    // table with its entries
    Capture<int> wt;
    // Type 2 is a table characteristic with four values; its entries are then written one by one.
    d->writeAOC(2, device::combi, {2, 10, 10.5f, 11}, wt.fn(), 1);
    QVERIFY(wt.wait());
    QCOMPARE(wt.get<0>(), 1);
    for (int e = 1; e <= 2; ++e) {
        Capture<int> we;
        // Entry e holds (0.001·e, 2.5·e), so entry 2 must read back as (0.002, 5.0).
        d->writeAOCTabEntry(e, qMakePair(0.001f * e, 2.5f * e), we.fn(), 1);
        QVERIFY(we.wait());
        QCOMPARE(we.get<0>(), 1);
    }
    Capture<int, QPair<float, float>> re;
    d->readAOCTabEntry(2, re.fn(), 1);
    QVERIFY(re.wait());
    // The entry read gives back its index along with the pair.
    QCOMPARE(re.get<0>(), 2);
    QCOMPARE(re.get<1>(), qMakePair(0.002f, 5.0f));

    // reset restores the factory characteristic and drops the table
    Capture<int> reset;
    d->resetAOC(reset.fn(), 1);
    QVERIFY(reset.wait());
    QCOMPARE(reset.get<0>(), 1);
    Capture<int, device::dataSource_t, QList<float>> r2;
    d->readAOC(r2.fn(), 1);
    QVERIFY(r2.wait());
    // After the reset the read gives type 0 with seven values, the factory characteristic.
    QCOMPARE(r2.get<0>(), 0);
    QCOMPARE(r2.get<2>().size(), 7);
    Capture<int, QPair<float, float>> gone;
    d->readAOCTabEntry(2, gone.fn(), 1);
    QVERIFY(gone.wait());
    QCOMPARE(gone.get<0>(), 2);
    // A dropped entry still answers with its index, with NaN in place of the pair, and it adds an
    // OC report.
    QVERIFY(std::isnan(gone.get<1>().first));

    // refused values: 0 is failure
    Capture<int> bad;
    // The lower limit here lies above the upper one, so the gauge refuses the write and the
    // callback gives 0.
    d->writeAOC(1, device::combi, {1, 0, 1000, 0.001f, 0.5f, 10.5f, 11}, bad.fn(), 1); // lower above upper
    QVERIFY(bad.wait());
    QCOMPARE(bad.get<0>(), 0);
    QCOMPARE(LogRecorder::reports("OC").size(), 2); // the missing entry and the refused write
    b.model->clearReceived();
    Capture<int> shortList;
    // A list of only two values is refused before anything is sent, which the empty received list
    // proves.
    d->writeAOC(1, device::combi, {1, 2}, shortList.fn(), 1);
    QVERIFY(shortList.wait());
    QCOMPARE(shortList.get<0>(), 0);
    QVERIFY(b.model->received().isEmpty());
}

// ---------------------------------------------------------------- operating hours, maintenance

void TestGaugeSettings::operatingHours()
{
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    deviceOrvanta* d = b.dev;
    Capture<unsigned int, unsigned int, signed char, double> h;
    d->readOperatingHours(0, h.fn());
    QVERIFY(h.wait());
    // The model starts with fixed counters, 12345 and 678, which the first read must return.
    QCOMPARE(h.get<0>(), 12345u);
    QCOMPARE(h.get<1>(), 678u);

    Capture<int> w;
    d->writeOperatingHoursExposureThreshold(1, 0.005, w.fn());
    QVERIFY(w.wait());
    QCOMPARE(w.get<0>(), 0);
    // The threshold write sends its index directly followed by the value: index 1 and 0.005 become
    // "10.005".
    QCOMPARE(b.model->received().last().data, QByteArray("10.005"));
    Capture<unsigned int, unsigned int, signed char, double> t;
    d->readOperatingHours(1, t.fn());
    QVERIFY(t.wait());
    QCOMPARE(int(t.get<2>()), 1);
    // Reading index 1 gives the threshold index and value instead of the counters.
    QCOMPARE(t.get<3>(), 0.005);

    Capture<int> bad;
    // A threshold of 5.0 is refused with 1 and a single OH report.
    d->writeOperatingHoursExposureThreshold(1, 5.0, bad.fn());
    QVERIFY(bad.wait());
    QCOMPARE(bad.get<0>(), 1);
    QCOMPARE(LogRecorder::reports("OH").size(), 1);

    Capture<int> reset;
    d->resetOperatingHours(reset.fn());
    QVERIFY(reset.wait());
    QCOMPARE(reset.get<0>(), 0);
    Capture<unsigned int, unsigned int, signed char, double> h2;
    d->readOperatingHours(0, h2.fn());
    QVERIFY(h2.wait());
    QCOMPARE(h2.get<0>(), 0u);
    QCOMPARE(h2.get<1>(), 0u);

    // an index without a reading form still answers, with the failure values
    Capture<unsigned int, unsigned int, signed char, double> other;
    d->readOperatingHours(2, other.fn());
    QVERIFY(other.wait());
    // Index 2 has no reading form, so the callback gets the largest unsigned 32-bit value and
    // index -1, and one report is filed under OH2.
    QCOMPARE(other.get<0>(), 4294967295u);
    QCOMPARE(int(other.get<2>()), -1);
    QCOMPARE(LogRecorder::reports("OH2").size(), 1);
}

void TestGaugeSettings::preventiveMaintenance()
{
    using List = QList<QPair<QString, int>>;
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    deviceOrvanta* d = b.dev;
    Capture<List> r;
    d->readPreventiveMaintenance(device::pirani, r.fn());
    QVERIFY(r.wait());
    // The pirani counters are W and A; the hot cathode's, read after its reset, are F and S.
    QCOMPARE(r.get<0>(), (List{{"W", 42}, {"A", 1234}}));
    // The pirani request goes out with data "1".
    QCOMPARE(b.model->received().last().data, QByteArray("1"));

    Capture<int> reset;
    d->resetPreventiveMaintenance(device::hotCathode, reset.fn());
    QVERIFY(reset.wait());
    QCOMPARE(reset.get<0>(), 0);
    Capture<List> r2;
    d->readPreventiveMaintenance(device::hotCathode, r2.fn());
    QVERIFY(r2.wait());
    QCOMPARE(r2.get<0>(), (List{{"F", 0}, {"S", 0}}));

    // counters beyond 16 bits reach the caller at full width through the device interface
    b.model->setSetting("PM1", "W70000A5");
    device* asDevice = d;
    Capture<List> full;
    asDevice->readPreventiveMaintenance(device::pirani, full.fn());
    QVERIFY(full.wait());
    QCOMPARE(full.get<0>(), (List{{"W", 70000}, {"A", 5}}));

    // an answer without its letter gives nothing rather than a misread
    b.model->setSetting("PM1", "A5");
    Capture<List> noLetter;
    d->readPreventiveMaintenance(device::pirani, noLetter.fn());
    QVERIFY(noLetter.wait());
    // An answer without its W letter gives an empty list, not a value read under the wrong letter.
    QVERIFY(noLetter.get<0>().isEmpty());

    Capture<List> failed;
    d->readPreventiveMaintenance(device::coldCathode, failed.fn());
    QVERIFY(failed.wait());
    // A failed cold-cathode read also gives an empty list, telling the caller nothing, and logs
    // one PM report.
    QVERIFY(failed.get<0>().isEmpty());
    QCOMPARE(LogRecorder::reports("PM").size(), 1);
}

// ---------------------------------------------------------------- boot loader, baud rate

void TestGaugeSettings::bootloaderFlash()
{
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    deviceOrvanta* d = b.dev;
    // Runs one status operation and returns its callback value, or -99 if the callback did not
    // come in time.
    auto status = [](std::function<void(std::function<void(int)>)> op) {
        Capture<int> c;
        op(c.fn());
        return c.wait() ? c.get<0>() : -99;
    };
    QCOMPARE(status([d](auto cb) { d->readBootloaderMode(cb); }), 0);
    // erase is refused while the application runs
    QCOMPARE(status([d](auto cb) { d->flashErase(cb); }), 1);
    QCOMPARE(LogRecorder::reports("FE").size(), 1);
    // Entering the bootloader makes the mode read 1 and lets the erase that was refused before
    // succeed.
    QCOMPARE(status([d](auto cb) { d->writeBootloaderMode(cb); }), 0);
    QCOMPARE(status([d](auto cb) { d->readBootloaderMode(cb); }), 1);
    QCOMPARE(status([d](auto cb) { d->flashErase(cb); }), 0);

    // pages with every byte value, carriage returns and a length byte of 13 included
    QByteArray image;
    QList<QByteArray> pages;
    for (int p = 0; p < 3; ++p) {
        QByteArray page(p == 2 ? 13 : 256, '\0');
        for (int i = 0; i < page.size(); ++i)
            page[i] = char((i * 7 + p) & 0xff);
        pages.append(page);
        image += page;
    }
    pages[1][5] = '\r';
    // The carriage return is written into both the page and the expected image at the same offset,
    // 256 + 5, so the comparison stays in step.
    image[256 + 5] = '\r';
    for (const QByteArray& page : pages)
        QCOMPARE(status([d, page](auto cb) { d->writeFlashPage(page, cb); }), 0);
    // Flash pages are written with access 8.
    QCOMPARE(b.model->received().last().access, 8);
    QCOMPARE(status([d](auto cb) { d->restartDevice(cb); }), 0);
    QCOMPARE(b.model->flashImage(), image);
    // The restart finishes the flash and counts as exactly one restart; the mode read afterwards
    // gives 0 again, out of the bootloader.
    QCOMPARE(b.model->restartCount(), 1);
    QCOMPARE(status([d](auto cb) { d->readBootloaderMode(cb); }), 0);
}

void TestGaugeSettings::baudrateSwitch()
{
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    deviceOrvanta* d = b.dev;
    QCOMPARE(d->getBaudrate(), 9600);

    Capture<int> refused;
    d->switchBaudrate(4800, refused.fn());
    QVERIFY(refused.wait());
    QCOMPARE(refused.get<0>(), 1);
    // A refused rate such as 4800 leaves the driver at 9600 and logs one BR report.
    QCOMPARE(d->getBaudrate(), 9600);
    QCOMPARE(LogRecorder::reports("BR").size(), 1);

    Capture<int> ok;
    d->switchBaudrate(115200, ok.fn());
    QVERIFY(ok.wait());
    QCOMPARE(ok.get<0>(), 0);
    QCOMPARE(d->getBaudrate(), 115200);
    // After the switch the driver and the model both stand at 115200.
    QCOMPARE(b.model->baudrate(), 115200);
    QCOMPARE(d->getEstimantedEnquiryDuration(), 2 + 180 + 10);
    // the gauge now listens at the new rate only, and the driver follows it
    Capture<double, long long, device::errorFlg_t> m;
    d->measure(m.fn(), device::combi);
    QVERIFY(m.wait());
    QCOMPARE(m.get<2>(), device::NoError);
    // The measurement succeeds, and the simulator's line rate is checked, so the driver really
    // talks to the gauge at the new rate.
    QCOMPARE(b.sim.lineBaud(), 115200);
}

QTEST_MAIN(TestGaugeSettings)
#include "test_gaugesettings.moc"
