// What the driver hands to the interface: every send argument of the commands that differ from
// the standard ones (and a standard one beside them), the identification sequence as a list of
// requests, and the order of callback and signal or report where a caller relies on it.

#include "gaugetestkit.h"

#include <QTemporaryDir>

namespace {

// In place of the shipped device list: a handheld whose logger counts in twentieths of a second,
// and a type that has no version reads.
const char* const extraConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<lmCfg>
  <Descriptions>
    <Devices>
      <Device>
        <Attribute FWV="*" HWV="01">
          <intType>K8T005</intType>
          <Name>R5 Gauge fine logger</Name>
          <ioTypeID>101</ioTypeID>
          <SensorTypeID>10;4</SensorTypeID>
          <LoggingType>1</LoggingType>
          <LoggingRange>0.05;2000</LoggingRange>
        </Attribute>
      </Device>
      <Device>
        <Attribute FWV="*" HWV="01">
          <intType>NVD001</intType>
          <Name>No versions</Name>
          <ioTypeID>101</ioTypeID>
          <SensorTypeID>10</SensorTypeID>
          <nonVD>1</nonVD>
        </Attribute>
      </Device>
    </Devices>
  </Descriptions>
</lmCfg>
)";

// Builds the configuration once from the built-in commoncfg.xml plus extraConfig written to a
// temporary file. Later calls return the same lmConf, so noVersionReads and fineLoggerTimeStep
// share it, and it is never deleted.
lmConf* extendedConfig()
{
    // The directory is static, so it and the file inside it last as long as the cached
    // configuration that names the file.
    static QTemporaryDir dir;
    static lmConf* conf = nullptr;
    if (!conf) {
        QFile f(dir.filePath("extra.xml"));
        if (f.open(QIODevice::WriteOnly))
            f.write(extraConfig);
        // Closing flushes QFile's buffer, so the whole XML is on disk before lmConf is given the
        // path.
        f.close();
        conf = new lmConf(QStringList{QStringLiteral(":/commoncfg.xml"), f.fileName()});
    }
    return conf;
}

// Reduces the send records to their commands in order, so a whole request sequence can be compared
// in one QCOMPARE.
QList<QByteArray> commands(const QList<orv_send_record>& sends)
{
    QList<QByteArray> out;
    for (const orv_send_record& r : sends)
        out << r.cmd;
    return out;
}

// Starts one operation by name; the callbacks are not looked at here.
bool startOperation(deviceOrvanta* d, const QString& op)
{
    // Each name maps to one driver call with fixed arguments, so the sendArguments rows can expect
    // fixed prefixes and baud rates from them. An unknown name returns false, so a misspelt row
    // fails its QVERIFY instead of sending nothing.
    if (op == "type")
        d->readType([](QByteArray) {});
    else if (op == "measure combined")
        d->measure([](double, long long, device::errorFlg_t) {}, device::combi);
    else if (op == "measure pirani")
        d->measure([](double, long long, device::errorFlg_t) {}, device::pirani);
    else if (op == "logger")
        d->readDataLogger([](double, double, device::errorFlg_t) {});
    else if (op == "logging mode")
        d->readLoggingMode([](int) {});
    else if (op == "aoc table entry")
        d->readAOCTabEntry(3, [](int, QPair<float, float>) {}, 1);
    else if (op == "aoc characteristic")
        d->readAOC([](int, device::dataSource_t, QList<float>) {}, 1);
    else if (op == "baud rate")
        d->switchBaudrate(19200, [](int) {});
    else if (op == "set point")
        d->writeRelaySetPoint(2, 1.5e-3f, [](bool) {});
    else if (op == "hysteresis")
        d->writeRelayHysteresis(1, 2.5e-3f, [](int) {});
    else if (op == "gas factor")
        d->writeGasCorrectionFactor(2, 1.23f, [](int) {});
    else if (op == "adjust up")
        d->writeAdjust(0.5f, [](int) {});
    else if (op == "adjust zero")
        d->writeAdjust(0.0f, [](int) {});
    else if (op == "unit")
        d->readUnit([](int) {});
    else if (op == "hours")
        d->readOperatingHours(0, [](unsigned int, unsigned int, signed char, double) {});
    else
        return false;
    return true;
}

} // namespace

class TestGaugeSendArgs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The recorder is installed once for the whole test class; init then empties it before each
    // test, so report counts belong to a single test.
    void initTestCase() { LogRecorder::install(); }
    void init() { LogRecorder::clear(); }

    void sendArguments_data();
    void sendArguments();
    void identificationRequests_data();
    void identificationRequests();
    void noVersionReads();
    void recheckComparesType();
    void fineLoggerTimeStep();
    void cathodeReadCallsBackBeforeSignal();
    void transitionWriteCallsBackBeforeReport();
};

void TestGaugeSendArgs::sendArguments_data()
{
    QTest::addColumn<QByteArray>("gauge");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("cmd");
    QTest::addColumn<int>("prefix");
    QTest::addColumn<int>("crcRetry");
    QTest::addColumn<int>("retries");
    QTest::addColumn<int>("timeout");       // above 0: times the response delay; below 0: fixed ms
    QTest::addColumn<int>("requestDelay");  // times the request delay
    QTest::addColumn<int>("baud");          // 0: the gauge's baud rate

    // The standard reads set the baseline the special commands differ from: 3 CRC retries, 3
    // retries, 10 times the response delay as timeout, one request delay and the gauge's own baud
    // rate.
    QTest::newRow("standard read") << QByteArray("NDA208") << "unit" << QByteArray("U") << -1 << 3 << 3 << 10 << 1 << 0;
    QTest::newRow("standard V2 read") << QByteArray("NDA208") << "hours" << QByteArray("OH") << -1 << 3 << 3 << 10 << 1
                                      << 0;
    // The type read gets no retries and a single response delay, which the recheck below relies on
    // for a quick answer.
    QTest::newRow("type T") << QByteArray("NDA208") << "type" << QByteArray("T") << -1 << 0 << 0 << 1 << 1 << 0;
    QTest::newRow("measurement M") << QByteArray("NDA208") << "measure combined" << QByteArray("M") << -1 << 1 << 1 << 1
                                   << 1 << 0;
    QTest::newRow("measurement M1") << QByteArray("NDA208") << "measure pirani" << QByteArray("M1") << -1 << 1 << 1
                                    << 1 << 1 << 0;
    QTest::newRow("logger V") << QByteArray("K8T005") << "logger" << QByteArray("V") << -1 << 3 << 3 << 10 << 2 << 0;
    // A negative timeout means a fixed time in milliseconds: -400 is checked as 400 ms, with no
    // scaling by the response delay.
    QTest::newRow("logging mode R") << QByteArray("K8T005") << "logging mode" << QByteArray("R") << -1 << 3 << 3 << -400
                                    << 1 << 0;
    QTest::newRow("OC table entry") << QByteArray("NDA208") << "aoc table entry" << QByteArray("OC") << -1 << 3 << 3
                                    << 1 << 1 << 0;
    QTest::newRow("OC characteristic") << QByteArray("NDA208") << "aoc characteristic" << QByteArray("OC") << -1 << 3
                                       << 3 << 10 << 1 << 0;
    // The rate switch is the only row with a baud rate of its own (19200, the target rate), and it
    // gets 30 response delays.
    QTest::newRow("baud rate BR") << QByteArray("NDA208") << "baud rate" << QByteArray("BR") << -1 << 3 << 3 << 30 << 1
                                  << 19200;
    // The prefix column is the number sent before the value in a two-frame V1 write: set point 2,
    // relay 1 and correction factor 2 as passed by startOperation. -1 means there is no number
    // frame.
    QTest::newRow("set point s") << QByteArray("NDA208") << "set point" << QByteArray("s") << 2 << 3 << 3 << 10 << 1
                                 << 0;
    QTest::newRow("hysteresis h") << QByteArray("NDA208") << "hysteresis" << QByteArray("h") << 1 << 3 << 3 << 10 << 1
                                  << 0;
    QTest::newRow("gas factor c") << QByteArray("NDA208") << "gas factor" << QByteArray("c") << 2 << 3 << 3 << 10 << 1
                                  << 0;
    // The adjustment's number depends on the value: above 0 it is sent with 1, at exactly 0 with
    // 0.
    QTest::newRow("adjust j above 0") << QByteArray("NDA208") << "adjust up" << QByteArray("j") << 1 << 3 << 3 << 10
                                      << 1 << 0;
    QTest::newRow("adjust j at 0") << QByteArray("NDA208") << "adjust zero" << QByteArray("j") << 0 << 3 << 3 << 10 << 1
                                   << 0;
}

void TestGaugeSendArgs::sendArguments()
{
    QFETCH(QByteArray, gauge);
    QFETCH(QString, op);
    QFETCH(QByteArray, cmd);
    QFETCH(int, prefix);
    QFETCH(int, crcRetry);
    QFETCH(int, retries);
    QFETCH(int, timeout);
    QFETCH(int, requestDelay);
    QFETCH(int, baud);
    GaugeBench b;
    // Only the K8T005 rows need the handheld model; all others run against the NDA208 built with
    // the same versions as the other tests.
    QVERIFY(b.start(gauge == "K8T005" ? GaugeModel::makeK8T005() : GaugeModel::makeNDA208("02", "0214")));
    deviceOrvanta* d = b.dev;
    // Sends from starting the bench (identification and its reads) are dropped, so only the
    // operation's own request is left to check.
    b.clearSends();
    QVERIFY(startOperation(d, op));
    const QList<orv_send_record> sent = b.sends();
    // Each operation must send exactly one request, so the first record is the one whose arguments
    // are checked.
    QCOMPARE(commands(sent), QList<QByteArray>{cmd});
    const orv_send_record& r = sent.first();
    QCOMPARE(r.address, 1);
    QCOMPARE(r.prefixValue, prefix);
    QCOMPARE(r.crcRetry, crcRetry);
    QCOMPARE(r.retries, retries);
    // A positive factor is scaled by the bench's response delay, for example 10 times for the
    // standard read; a negative one is taken as fixed milliseconds.
    QCOMPARE(r.timeoutMs, timeout > 0 ? timeout * d->getResponseDelay() : -timeout);
    QCOMPARE(r.requestDelayMs, requestDelay * d->getRequestDelay());
    QCOMPARE(r.baudrate, baud ? baud : d->getBaudrate());
    QCOMPARE(r.reopenDelayMs, 0);
    // The bench's delays are not the defaults, so a factor mix-up cannot pass unseen.
    QVERIFY(d->getResponseDelay() != d->getRequestDelay());
    // The switch leaves the gauge at another rate; only the other exchanges are drained.
    if (op != "baud rate")
        QVERIFY(b.flush());
}

void TestGaugeSendArgs::identificationRequests_data()
{
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::newRow("application running") << QByteArray("0214")
                                         << QList<QByteArray>{"VD", "VF", "SD", "SH", "PN", "OH"};
    // A gauge whose application is not running has nothing beyond its serial number.
    QTest::newRow("firmware 0000") << QByteArray("0000") << QList<QByteArray>{"VD", "VF", "SD"};
}

void TestGaugeSendArgs::identificationRequests()
{
    QFETCH(QByteArray, firmware);
    QFETCH(QList<QByteArray>, requests);
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", firmware)));
    QVERIFY(b.flush());
    QList<QByteArray> sent = commands(b.sends());
    // removeAll returns how many it removed, so this also checks that the bench issued exactly two
    // U reads.
    QCOMPARE(sent.removeAll("U"), 2); // the bench's own closing reads
    sent.removeAll("DU");             // the unit read runs beside the chain
    QCOMPARE(sent, requests);
    // DU stays in this loop, so the side unit read must also go out as a V2 read, like every
    // command in the chain.
    for (const orv_send_record& r : b.sends())
        if (r.cmd != "U")
            QCOMPARE(r.access, int(orv_rs485::v2Read));
}

void TestGaugeSendArgs::noVersionReads()
{
    // The extended configuration is needed because NVD001 is described only there, with nonVD set
    // to 1.
    GaugeBench b(extendedConfig());
    GaugeModel::Options o;
    o.type = "NVD001";
    QVERIFY(b.start(std::make_shared<GaugeModel>(o), false));
    QVERIFY(b.dev->getDevAttributes());
    // The attributes come from the configuration, which confirms that the extra device file was
    // loaded.
    QCOMPARE(b.dev->getDevAttributes()->nonVD, 1);
    QVERIFY(b.flush());
    // With nonVD set, no VD, VF or other identification read goes out; only the bench's U read is
    // sent, and identification is not marked complete.
    QCOMPARE(commands(b.sends()), QList<QByteArray>{"U"});
    QVERIFY(!b.dev->isIdentificationComplete());
}

void TestGaugeSendArgs::recheckComparesType()
{
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    Capture<bool> same;
    // A recheck reads the type and reports true while the answer matches the type found at start.
    b.dev->reCheckDeviceIdentitiy(same.fn());
    QVERIFY(same.wait());
    QCOMPARE(same.get<0>(), true);
    // Another gauge answers at the address now.
    b.model->scriptAnswer("T", GaugeAnswer::data("NDA209"));
    Capture<bool> other;
    b.dev->reCheckDeviceIdentitiy(other.fn());
    QVERIFY(other.wait());
    QCOMPARE(other.get<0>(), false);
    // The mismatch is reported through a single callback call, not one for each check.
    QCOMPARE(other.calls(), 1);
    // Identification at start sends no T (see identificationRequests), so the two T sends are
    // exactly one per recheck.
    QCOMPARE(commands(b.sendsOf("T")), (QList<QByteArray>{"T", "T"}));
}

void TestGaugeSendArgs::fineLoggerTimeStep()
{
    GaugeBench b(extendedConfig());
    QVERIFY(b.start(GaugeModel::makeK8T005()));
    QVERIFY(b.dev->getDevAttributes());
    // The extended configuration's LoggingRange gives K8T005 a first value of 0.05, the twentieth
    // of a second that the Y records count in.
    QCOMPARE(b.dev->getDevAttributes()->LoggingRange.first, 0.05);
    // Each record pairs a pressure with a time count that readDataLogger turns into seconds.
    b.model->setLoggerRecords({{5.0, 40}, {1.0e-3, 65}});
    b.clearSends();
    Capture<double, double, device::errorFlg_t> first, second;
    b.dev->readDataLogger(first.fn());
    QVERIFY(first.wait());
    b.dev->readDataLogger(second.fn());
    QVERIFY(second.wait());
    // With this configuration the logger is read with Y, not with the V that the same model sends
    // in sendArguments under the shipped configuration, and with twice the request delay.
    QCOMPARE(commands(b.sends()), (QList<QByteArray>{"Y", "Y"}));
    QCOMPARE(b.sends().first().requestDelayMs, 2 * b.dev->getRequestDelay());
    // "Y" records count twentieths of a second.
    QVERIFY(qAbs(first.get<0>() - 5.0) < 1e-5);
    // A count of 40 at 0.05 s each gives 2.0 s, and 65 gives 3.25 s, so the time is the count
    // times the first LoggingRange value.
    QCOMPARE(first.get<1>(), 2.0);
    QCOMPARE(second.get<1>(), 3.25);
}

void TestGaugeSendArgs::cathodeReadCallsBackBeforeSignal()
{
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    // The gauge's stored cathode setting becomes 1, so both the callback and the signal should
    // carry 1.
    b.model->setSetting("I", "1");
    QStringList order;
    connect(b.dev.data(), &deviceOrvanta::cathodeModeChanged, this,
            [&order](uint mode) { order << QStringLiteral("signal %1").arg(mode); });
    // The callback must run before cathodeModeChanged is emitted; the list records the order in
    // which the two fire.
    b.dev->readCathodeControl([&order](int v) { order << QStringLiteral("callback %1").arg(v); });
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2, 10000);
    QCOMPARE(order, (QStringList{"callback 1", "signal 1"}));

    // A failed read calls back with -1 and emits nothing.
    order.clear();
    b.model->scriptAnswer("I", GaugeAnswer::v1Error());
    b.dev->readCathodeControl([&order](int v) { order << QStringLiteral("callback %1").arg(v); });
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 1, 10000);
    // The flush lets the exchange finish, so a signal emitted late after the failed read would
    // still show up in the list.
    QVERIFY(b.flush());
    QCOMPARE(order, QStringList{"callback -1"});
}

void TestGaugeSendArgs::transitionWriteCallsBackBeforeReport()
{
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    // The gauge refuses the next ST write with a V2 error; mode -1 makes the driver send the two
    // transition values.
    b.model->scriptAnswer("ST", GaugeAnswer::v2Error());
    int reportsAtCallback = -1;
    Capture<int> c;
    auto record = c.fn();
    b.dev->writeCustomSensorTransistion(-1, 1e-3, 5e-2, [&reportsAtCallback, record](int v) {
        // The callback records how many ST reports already exist, which shows whether the report
        // came before or after it.
        reportsAtCallback = LogRecorder::reports("ST").size();
        record(v);
    });
    QVERIFY(c.wait());
    QCOMPARE(c.get<0>(), 1);
    // The callback saw no report yet, and one report exists afterwards, so the report is logged
    // after the callback returns.
    QCOMPARE(reportsAtCallback, 0);
    QCOMPARE(LogRecorder::reports("ST").size(), 1);
    const QList<orv_send_record> st = b.sendsOf("ST");
    // A device error is not retried: ST is sent once, as a V2 write.
    QCOMPARE(st.size(), 1);
    QCOMPARE(st.first().access, int(orv_rs485::v2Write));
}

QTEST_MAIN(TestGaugeSendArgs)
#include "test_gaugesendargs.moc"
