// Identification, measurement and data-logger read-out against simulated gauges.

#include "gaugetestkit.h"
#include "../support/eventqueue.h"

#include <QThread>

#include <cmath>
#include <thread>

class TestGaugeIdentify : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Installed once for the whole class; init() then empties the record before each test, so one
    // test never sees another test's reports.
    void initTestCase() { LogRecorder::install(); }
    void init() { LogRecorder::clear(); }

    void identification_data();
    void identification();
    void unconfiguredType();
    void detailReadsEndAfterTheLastElement();
    void unsupportedOperationsAnswer();
    void measurement_data();
    void measurement();
    void measurementTransferFaults_data();
    void measurementTransferFaults();
    void measureOnClosedInterfaceFromThread();
    void dataLoggerReadOut();
    void dataLoggerEmpty();
    void interfaceGone();
    void closedInterfaceAnswersOnce();
    void replyAfterDriverDeleted();
    void enquiryDuration();
};

// Each row pairs a gauge type and firmware with what identification must store; operatingHours -1
// means the chosen set has no hours element, and interfaceKinds is the number of ioTypeID entries
// in that set.
void TestGaugeIdentify::identification_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<QString>("hardware");
    QTest::addColumn<QString>("firmwareRead");
    QTest::addColumn<QString>("setFirmware");
    QTest::addColumn<int>("digitalLogic");
    QTest::addColumn<int>("operatingHours");
    QTest::addColumn<bool>("hoursAvailable");
    QTest::addColumn<bool>("unitV2Available");
    QTest::addColumn<bool>("serialRead");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("firmwareUpdate");
    QTest::addColumn<int>("interfaceKinds");

    QTest::newRow("NDA208 0199") << QByteArray("NDA208") << QByteArray("0199") << "02" << "0199" << "*" << 0 << -1
                                 << false << false << true << "NDA" << 0 << 2;
    // The gauge reports firmware 0210, but the row expects the set with FWV 0207, so the stored
    // set's FWV need not equal the firmware read.
    QTest::newRow("NDA208 0210") << QByteArray("NDA208") << QByteArray("0210") << "02" << "0210" << "0207" << 1 << -1
                                 << false << true << true << "NDA" << 1 << 4;
    QTest::newRow("NDA208 0214") << QByteArray("NDA208") << QByteArray("0214") << "02" << "0214" << "0214" << 1 << 2
                                 << true << true << true << "NDA" << 1 << 4;
    // a V1 gauge does not answer the version reads: configured hardware, unknown firmware
    QTest::newRow("K8T005") << QByteArray("K8T005") << QByteArray() << "01" << "*" << "*" << 0 << -1 << false << false
                            << false << "R5 Gauge" << 0 << 1;
}

void TestGaugeIdentify::identification()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, firmware);
    QFETCH(QString, hardware);
    QFETCH(QString, firmwareRead);
    QFETCH(QString, setFirmware);
    QFETCH(int, digitalLogic);
    QFETCH(int, operatingHours);
    QFETCH(bool, hoursAvailable);
    QFETCH(bool, unitV2Available);
    QFETCH(bool, serialRead);
    QFETCH(QString, name);
    QFETCH(int, firmwareUpdate);
    QFETCH(int, interfaceKinds);

    GaugeBench b;
    // Only K8T005 selects the V1 handheld; every other row is an NDA208 with hardware "02" and the
    // row's firmware.
    auto model = type == "K8T005" ? GaugeModel::makeK8T005() : GaugeModel::makeNDA208("02", firmware);
    QVERIFY(b.start(model));
    deviceOrvanta* d = b.dev;
    QVERIFY(d->isIdentificationComplete());
    QCOMPARE(d->getHardwareVersion(), hardware);
    QCOMPARE(d->getFirmwareVersion(), firmwareRead);
    QVERIFY(d->getDevAttributes());
    QCOMPARE(d->getDevAttributes()->FWV, setFirmware);
    QCOMPARE(d->getDevAttributes()->DigitalLogic, digitalLogic);
    QCOMPARE(d->getDevAttributes()->OperatingHours, operatingHours);
    QCOMPARE(d->getDevAttributes()->FWU, firmwareUpdate);
    QCOMPARE(d->getDevAttributes()->ioTypeID.size(), interfaceKinds);
    QCOMPARE(d->isOperatingHoursAvailable(), hoursAvailable);
    QCOMPARE(d->isUnitV2Available(), unitV2Available);
    // The expected name is the set name, a space, the port name and "@1", e.g. "NDA COMx@1" for
    // the bench's gauge at address 1.
    QCOMPARE(d->getName(), name + QLatin1Char(' ') + b.sim.portName() + QStringLiteral("@1"));
    if (serialRead) {
        QCOMPARE(d->getSerialNumber(), QString::fromLatin1(model->factorySetting("SD")));
        QCOMPARE(d->getSerialNumberHead(), QString::fromLatin1(model->factorySetting("SH")));
        QCOMPARE(d->getPartNumber(), QString::fromLatin1(model->factorySetting("PN")));
    } else {
        QCOMPARE(d->getSerialNumber(), QString("*"));
        // Without a serial read the model must never have received the serial ("SD") or version
        // ("VF") commands.
        for (const GaugeFrame& f : model->received())
            QVERIFY2(f.cmd != "SD" && f.cmd != "VF", f.cmd.constData());
    }
    // the element check reads the hours only where the feature set has them
    bool askedHours = false;
    // The hours command is "OH"; it must appear exactly when the set gives OperatingHours a value
    // other than -1.
    for (const GaugeFrame& f : model->received())
        askedHours |= f.cmd == "OH";
    QCOMPARE(askedHours, operatingHours != -1);
    QVERIFY(d->getIoDescription());
}

// The settings dialog waits for these reads: their end is announced once, after the serial number,
// the part number and the hours have been stored.
void TestGaugeIdentify::detailReadsEndAfterTheLastElement()
{
    GaugeBench b;
    auto model = GaugeModel::makeNDA208("02", "0214");
    // Starting without waiting lets the detailsRead connection below be made before identification
    // can emit it; with waitIdentified the signal could already be gone.
    QVERIFY(b.start(model, false));
    deviceOrvanta* d = b.dev;
    QString serialAtEnd;
    int ends = 0;
    // d is the context object, so the lambda is dropped if the driver is deleted; ends and
    // serialAtEnd outlive every possible call.
    connect(d, &device::detailsRead, d, [&] {
        ++ends;
        serialAtEnd = d->getSerialNumber();
    });
    QTRY_VERIFY_WITH_TIMEOUT(d->isIdentificationComplete(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(ends, 1, 10000);
    QVERIFY(d->areDetailsRead());
    QCOMPARE(serialAtEnd, QString::fromLatin1(model->factorySetting("SD")));
    QVERIFY(d->getPartNumber() != QLatin1String("*"));
}

void TestGaugeIdentify::unconfiguredType()
{
    GaugeModel::Options o;
    // The type is absent from the configuration, so no feature set can match it.
    o.type = "ZZZ999";
    o.v2 = true;
    o.hardware = "07";
    o.firmware = "0300";
    GaugeBench b;
    QVERIFY(b.start(std::make_shared<GaugeModel>(o)));
    deviceOrvanta* d = b.dev;
    // identified as far as the gauge tells, without a feature set to lean on
    QVERIFY(d->isIdentificationComplete());
    QVERIFY(!d->getDevAttributes());
    QVERIFY(!d->getIoDescription());
    QCOMPARE(d->getHardwareVersion(), QString("07"));
    QCOMPARE(d->getFirmwareVersion(), QString("0300"));
    QCOMPARE(d->getSerialNumber(), QString("SNZZZ9990042"));
    QVERIFY(d->getName().startsWith(QLatin1String("ZZZ999 ")));
    bool logged = false;
    for (const QString& l : LogRecorder::lines())
        logged |= l.contains(QLatin1String("No configured feature set"));
    QVERIFY(logged);
    // features that need a set still answer
    Capture<double, double, device::errorFlg_t> c;
    // Without a feature set the logger read ends with CRC, yet the last frame the model received
    // is the V1 'V', so the request did reach the line.
    d->readDataLogger(c.fn());
    QVERIFY(c.wait());
    QCOMPARE(c.get<2>(), device::CRC);
    QCOMPARE(b.model->received().last().v1cmd, 'V');
}

void TestGaugeIdentify::unsupportedOperationsAnswer()
{
    // a V1 handheld asked for second-protocol settings: every call still ends in its failure value
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeK8T005()));
    deviceOrvanta* d = b.dev;
    // Each Capture records the failure value its operation must end with: -1 for relay, AOC and
    // boot mode, an empty unit, 4294967295 (the largest 32-bit unsigned value) for hours, 1 for
    // the filament write and NaN for the set point.
    Capture<int, double, double, signed char> relay;
    d->readRelayV2(1, relay.fn());
    Capture<int, device::dataSource_t, QList<float>> aoc;
    d->readAOC(aoc.fn(), 1);
    Capture<QByteArray> unit;
    d->readUnitV2(unit.fn());
    Capture<unsigned int, unsigned int, signed char, double> hours;
    d->readOperatingHours(0, hours.fn());
    Capture<int> bootMode;
    d->readBootloaderMode(bootMode.fn());
    Capture<int> filament;
    d->writeFilamentControl(1, filament.fn());
    Capture<float> setPoint;
    d->readRelaySetPoint(1, setPoint.fn());
    // Callbacks are checked only after every request sent so far has been answered, so a late
    // answer cannot be missed.
    QVERIFY(b.flush());
    QCOMPARE(relay.calls(), 1);
    QCOMPARE(relay.get<0>(), -1);
    QCOMPARE(aoc.calls(), 1);
    QCOMPARE(aoc.get<0>(), -1);
    QCOMPARE(unit.calls(), 1);
    QVERIFY(unit.get<0>().isEmpty());
    QCOMPARE(hours.calls(), 1);
    QCOMPARE(hours.get<0>(), 4294967295u);
    QCOMPARE(bootMode.get<0>(), -1);
    QCOMPARE(filament.get<0>(), 1);
    QCOMPARE(setPoint.calls(), 1);
    QVERIFY(std::isnan(setPoint.get<0>()));
}

void TestGaugeIdentify::measurement_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("flag");

    // Rows give a source (0 combi, 1 to 3 the other sensors), the kind of answer the model sends,
    // its payload, and the value and flag the driver must report.
    const int data = GaugeAnswer::Data, v1err = GaugeAnswer::V1Error, v2err = GaugeAnswer::V2Error;
    // Expected values pass through float, so 1e-3 compares equal to a float-precision reading;
    // error cases use the negative codes -1 to -4 paired with Error1, UR, OR and SEDIS.
    QTest::newRow("combi value") << 0 << data << QByteArray("500020") << double(5.0f) << int(device::NoError);
    QTest::newRow("combi small") << 0 << data << QByteArray("100017") << double(float(1e-3)) << int(device::NoError);
    QTest::newRow("combi UR digits") << 0 << data << QByteArray("000000") << -2.0 << int(device::UR);
    QTest::newRow("combi UR") << 0 << data << QByteArray("UR") << -2.0 << int(device::UR);
    // The six-digit answers "000000" and "999999" must map to the same UR and OR results as the
    // letter answers.
    QTest::newRow("combi OR digits") << 0 << data << QByteArray("999999") << -3.0 << int(device::OR);
    QTest::newRow("combi OR") << 0 << data << QByteArray("OR") << -3.0 << int(device::OR);
    QTest::newRow("combi sensor disabled") << 0 << data << QByteArray("_SEDIS") << -4.0 << int(device::SEDIS);
    QTest::newRow("combi error 1 answer") << 0 << data << QByteArray("1") << -1.0 << int(device::Error1);
    QTest::newRow("combi gauge error") << 0 << v1err << QByteArray("E1") << -1.0 << int(device::Error1);
    QTest::newRow("combi not six digits") << 0 << data << QByteArray("5000") << -1.0 << int(device::Error1);
    QTest::newRow("combi letters") << 0 << data << QByteArray("12a456") << -1.0 << int(device::Error1);
    QTest::newRow("pirani value") << 1 << data << QByteArray("1.23E-2") << double(0.0123f) << int(device::NoError);
    QTest::newRow("pirani no number") << 1 << data << QByteArray("abc") << -1.0 << int(device::Error1);
    QTest::newRow("piezo UR") << 2 << data << QByteArray("UR") << -2.0 << int(device::UR);
    QTest::newRow("hot cathode OR") << 3 << data << QByteArray("OR") << -3.0 << int(device::OR);
    // A V2 error answer carrying "_SEDIS" still yields SEDIS, not the generic Error1.
    QTest::newRow("pirani disabled by error") << 1 << v2err << QByteArray("_SEDIS") << -4.0 << int(device::SEDIS);
    QTest::newRow("pirani gauge error") << 1 << v2err << QByteArray("E1") << -1.0 << int(device::Error1);
}

void TestGaugeIdentify::measurement()
{
    QFETCH(int, source);
    QFETCH(int, kind);
    QFETCH(QByteArray, payload);
    QFETCH(double, value);
    QFETCH(int, flag);

    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    b.model->setMeasurementAnswer(source, GaugeAnswer{GaugeAnswer::Kind(kind), payload});
    // The spy counts the reading signal of this source only, which measureAnswered uses to notice
    // that an answer arrived.
    QSignalSpy readings(b.dev.data(), device::getNewCurrentReadingDoubleSignal(device::dataSource_t(source)));
    // A measurement waits one response delay only; on a loaded machine the line may miss it.
    // Such a lost exchange is reported under "M" and is asked again, every other answer counts.
    auto measureAnswered = [&](std::function<void(double, long long, device::errorFlg_t)> cb) {
        // At most five attempts; the loop fails outright when no reading arrives within 5 s.
        for (int attempt = 0; attempt < 5; ++attempt) {
            LogRecorder::clear();
            const int before = readings.count();
            b.dev->measure(cb, device::dataSource_t(source));
            if (!QTest::qWaitFor([&]() { return readings.count() > before; }, 5000))
                return false;
            if (LogRecorder::reports("M").isEmpty())
                return true;
            // Waiting for every pending answer before asking again keeps a late answer to the lost
            // exchange from being taken as the reply to the retry.
            if (!b.flush())
                return false;
        }
        return false;
    };
    Capture<double, long long, device::errorFlg_t> c;
    // The callback's second argument is a millisecond timestamp, so it must not be earlier than
    // this value taken before the request.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // Starts the reading count at zero, so it can be compared with the callback count.
    readings.clear();
    QVERIFY(measureAnswered(c.fn()));
    QCOMPARE(c.get<0>(), value);
    QCOMPARE(int(c.get<2>()), flag);
    QVERIFY(c.get<1>() >= before);
    // one callback per reading, and the device's own reading follows it
    QCOMPARE(c.calls(), readings.count());
    QCOMPARE(b.dev->getCurrentReading(source), value);
    QCOMPARE(int(b.dev->getCurrentErrorFlag(source)), flag);
    // Source 0 is sent as the V1 letter 'M'; the others as V2 codes "M1" to "M3".
    const GaugeFrame sent = b.model->received().last();
    if (source == 0)
        QCOMPARE(sent.v1cmd, 'M');
    else
        QCOMPARE(sent.cmd, "M" + QByteArray::number(source));
    // gauge answers are no transfer failures
    QVERIFY(LogRecorder::reports("M").isEmpty());

    // an empty callback still updates the device
    b.model->setPressure(source, 2.5e-3);
    // An empty std::function is passed, so only the device's stored reading can show the new
    // pressure.
    QVERIFY(measureAnswered({}));
    QCOMPARE(float(b.dev->getCurrentReading(source)), float(2.5e-3));
}

void TestGaugeIdentify::measurementTransferFaults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("delivered");
    // Rows say whether a broken transfer still reaches the callback: no answer is reported as
    // Error1 with -1, while a bad checksum or a wrong address drops the reading.
    QTest::newRow("no answer") << int(SimFault::Silent) << true;
    QTest::newRow("checksum") << int(SimFault::BadChecksum) << false;
    QTest::newRow("wrong address") << int(SimFault::WrongAddress) << false;
}

void TestGaugeIdentify::measurementTransferFaults()
{
    QFETCH(int, fault);
    QFETCH(bool, delivered);
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeK8T005()));
    const double before = b.dev->getCurrentReading(0);
    // The fault stays in place until clearFaults below, so only the measurement sent meanwhile is
    // affected.
    b.sim.setFault(1, SimFault(fault), -1);
    Capture<double, long long, device::errorFlg_t> c;
    b.dev->measure(c.fn(), device::combi);
    // Waits for the error collector's line before clearing the fault, so the failed transfer has
    // really happened.
    QVERIFY(LogRecorder::waitForLine(QStringLiteral("ErrorCol:")));
    b.sim.clearFaults(1);
    QVERIFY(b.flush());
    // Exactly one "M" report, so the failure was reported once and not repeated.
    QCOMPARE(LogRecorder::reports("M").size(), 1);
    if (delivered) {
        QCOMPARE(c.calls(), 1);
        QCOMPARE(c.get<0>(), -1.0);
        QCOMPARE(c.get<2>(), device::Error1);
    } else {
        QCOMPARE(c.calls(), 0);
        // NaN never compares equal, so an unset reading is checked with isnan instead of ==.
        QVERIFY(std::isnan(before) ? std::isnan(b.dev->getCurrentReading(0))
                                   : b.dev->getCurrentReading(0) == before);
    }
}

void TestGaugeIdentify::measureOnClosedInterfaceFromThread()
{
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeK8T005()));
    QVERIFY(b.dev->isConnected());
    b.iface->close();
    QThread* changedIn = nullptr;
    // DirectConnection runs the lambda in the emitting thread, so changedIn shows which thread
    // emitted the status change.
    connect(b.dev.data(), &device::connection_status_changed, this,
            [&changedIn](bool, QPointer<device>) { changedIn = QThread::currentThread(); }, Qt::DirectConnection);
    bool called = false;
    deviceOrvanta* d = b.dev;
    // measure is called from a plain thread with the interface closed; the status change must
    // still arrive in the test's own thread, and the callback must not run.
    std::thread worker([d, &called]() { d->measure([&called](double, long long, device::errorFlg_t) { called = true; },
                                                   device::combi); });
    worker.join();
    QVERIFY(QTest::qWaitFor([&]() { return changedIn != nullptr; }, 5000));
    QCOMPARE(changedIn, QThread::currentThread());
    QVERIFY(!b.dev->isConnected());
    QVERIFY(!called);
}

void TestGaugeIdentify::dataLoggerReadOut()
{
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeK8T005()));
    // Each record is {value, time in tenths of a second}: 40 becomes 4.0 s and 65 becomes 6.5 s,
    // and the value 0.0 comes back as -2 with UR.
    b.model->setLoggerRecords({{5.0, 40}, {1.0e-3, 65}, {0.0, 80}, {1500.0, 100}});
    struct Rec {
        double value;
        double time;
        device::errorFlg_t flag;
    };
    QList<Rec> got;
    // Reads one record per call and stops at the first flag other than NoError, UR or OR; four
    // records plus the EndOfData end make five, and ten calls bound the loop.
    for (int i = 0; i < 10; ++i) {
        Capture<double, double, device::errorFlg_t> c;
        b.dev->readDataLogger(c.fn());
        QVERIFY(c.wait());
        got.append({c.get<0>(), c.get<1>(), c.get<2>()});
        if (c.get<2>() != device::NoError && c.get<2>() != device::UR && c.get<2>() != device::OR)
            break;
    }
    // "V" records count tenths of a second
    QCOMPARE(got.size(), 5);
    QCOMPARE(float(got[0].value), 5.0f);
    QCOMPARE(got[0].time, 4.0);
    QCOMPARE(float(got[1].value), float(1.0e-3));
    QCOMPARE(got[1].time, 6.5);
    QCOMPARE(got[2].value, -2.0);
    QCOMPARE(got[2].flag, device::UR);
    QCOMPARE(got[2].time, 8.0);
    QCOMPARE(float(got[3].value), 1500.0f);
    QCOMPARE(got[4].value, -4.0);
    QCOMPARE(got[4].flag, device::EndOfData);
    // No 'Y' frame may be sent during the read-out.
    for (const GaugeFrame& f : b.model->received())
        QVERIFY(f.v1cmd != 'Y');
}

void TestGaugeIdentify::dataLoggerEmpty()
{
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeK8T005()));
    // With no records the first read ends with -5, time 0 and NoData, and it is logged once as a
    // failed "V" transfer.
    b.model->setLoggerRecords({});
    Capture<double, double, device::errorFlg_t> c;
    b.dev->readDataLogger(c.fn());
    QVERIFY(c.wait());
    QCOMPARE(c.get<0>(), -5.0);
    QCOMPARE(c.get<1>(), 0.0);
    QCOMPARE(c.get<2>(), device::NoData);
    QCOMPARE(LogRecorder::reports("V").size(), 1);

    // any other failure is a checksum-class end
    b.model->scriptAnswer("V", GaugeAnswer::v1Error("E2"));
    Capture<double, double, device::errorFlg_t> c2;
    b.dev->readDataLogger(c2.fn());
    QVERIFY(c2.wait());
    QCOMPARE(c2.get<2>(), device::CRC);
}

void TestGaugeIdentify::interfaceGone()
{
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    b.model->clearReceived();
    // Deleting the interface leaves the driver without one; each request below must then fail
    // without sending.
    delete b.iface.data();
    QVERIFY(!b.dev->getInterface());
    int calls = 0;
    b.dev->readUnit([&calls](int) { ++calls; });
    b.dev->readRelayV2(1, [&calls](int, double, double, signed char) { ++calls; });
    // The AOC values are an arbitrary full settings record; only whether a callback runs matters
    // here.
    b.dev->writeAOC(1, device::combi, {1, 0, 0.001f, 1000, 0.5f, 10.5f, 11}, [&calls](int) { ++calls; }, 1);
    b.dev->measure([&calls](double, long long, device::errorFlg_t) { ++calls; }, device::combi);
    Capture<bool> recheck;
    b.dev->reCheckDeviceIdentitiy(recheck.fn());
    QVERIFY(!b.dev->isConnected());
    // the device goes away with its interface; nothing it was asked reaches the line
    QVERIFY(recheck.wait());
    // Runs the posted events so a late callback would already be counted before calls is checked.
    QVERIFY(passPostedEvents());
    QCOMPARE(calls, 0);
    QCOMPARE(recheck.calls(), 1);
    QCOMPARE(recheck.get<0>(), false);
    QVERIFY(b.model->received().isEmpty());
}

// A closed interface sends nothing, but every operation still ends in exactly one callback with
// its failure value, so no settings page waits for ever.
void TestGaugeIdentify::closedInterfaceAnswersOnce()
{
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    b.iface->close();
    b.model->clearReceived();
    Capture<int> unit;
    Capture<float> setPoint;
    Capture<bool> recheck;
    b.dev->readUnit(unit.fn());
    b.dev->readRelaySetPoint(1, setPoint.fn());
    b.dev->reCheckDeviceIdentitiy(recheck.fn());
    QVERIFY(unit.wait());
    QVERIFY(setPoint.wait());
    QVERIFY(recheck.wait());
    QVERIFY(passPostedEvents());  // a second answer would have been posted with the first
    QCOMPARE(unit.calls(), 1);
    QCOMPARE(unit.get<0>(), -1);
    QCOMPARE(setPoint.calls(), 1);
    QCOMPARE(recheck.calls(), 1);
    QCOMPARE(recheck.get<0>(), false);
    QVERIFY(b.model->received().isEmpty());
}

void TestGaugeIdentify::replyAfterDriverDeleted()
{
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    int calls = 0;
    b.dev->readRelayV2(1, [&calls](int, double, double, signed char) { ++calls; });
    // The driver is deleted while the relay read is still pending; the reply must find it gone,
    // log the guard line and skip the callback.
    delete b.dev.data();
    QVERIFY(LogRecorder::waitForLine(QStringLiteral("this pointer is zero")));
    QCOMPARE(calls, 0);
}

void TestGaugeIdentify::enquiryDuration()
{
    GaugeBench b;
    QVERIFY(b.start(GaugeModel::makeNDA208("02", "0214")));
    // 9600 baud, request delay 10, response delay 180 (the link the bench chose)
    QCOMPARE(b.dev->getResponseDelay(), 180);
    // The estimate is 23 plus the response delay plus the request delay: 23 + 180 + 10 = 213.
    QCOMPARE(b.dev->getEstimantedEnquiryDuration(), 23 + 180 + 10);
}

QTEST_MAIN(TestGaugeIdentify)
#include "test_gaugeidentify.moc"
