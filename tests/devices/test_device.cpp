/*
 * Exercises the device base class through fakeDevice and a bare subclass. It covers reading text
 * by unit and flag, measuring ranges from sensor ids, connection changes and reference-counted
 * deletion, the error count that drops a connection, and re-identification and polling in
 * mtWorker. It also covers the per-source reading signals, the capture state and the failure
 * answers of operations a kind does not implement. The C locale is set once so numbers match the
 * expected strings, and configFixture supplies a configuration for every slot. Deferred deletions
 * are flushed by hand so a deleteLater can be seen through a QPointer.
 */
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <cmath>
#include <limits>

#include "fakedevice.h"
#include "fakeservices.h"
#include "measurerange.h"

// Registers QList<qint32> so it can serve as a QTest data column.
Q_DECLARE_METATYPE(QList<qint32>)

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A kind that implements none of the gauge operations.
class bareDevice : public device
{
    Q_OBJECT
public:
    using device::device;
    void setStored() { classType = storedData; }
};

// A held, connected device that three failed readings disconnect.
void dropAfterThreeFailures(fakeDevice& dev)
{
    // The reference keeps the disconnect from deleting the device, and three "M" timeouts reach
    // the count that drops the connection.
    dev.addReference();
    dev.set_connected(true);
    for (int i = 0; i < 3; ++i)
        dev.errorCollector("M", "timeout");
    QVERIFY(!dev.isConnected());
}

void flushDeletes()
{
    // Running DeferredDelete explicitly carries out pending deleteLater calls, which processEvents
    // alone does not.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
}  // namespace

class tst_device : public QObject
{
    Q_OBJECT
    configFixture conf;

private Q_SLOTS:
    void initTestCase()
    {
        // Fixes the decimal point and digits so formatted readings match the expected text.
        QLocale::setDefault(QLocale::c());
    }

    void readingText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("withPrecision");
        QTest::addColumn<QString>("expected");
        // Flag 1 alone reads "Error 1", or a red "Disconnected" when not connected. Flags 2, 4 and
        // 16 alone give their names, but 18 is not a single known flag, so the number is printed.
        // Plain numbers change format with size: 1000 gives "1000", 5 gives "5.0", 1.5 gives
        // "1.50", and values below 1 are scientific.
        QTest::newRow("nan") << NaN << 0 << true << false << QString();
        QTest::newRow("error connected") << 1.5 << 1 << true << false << QString("Error 1");
        QTest::newRow("error disconnected") << 1.5 << 1 << false << false
                                            << QString("<font color='red'>Disconnected</font>");
        QTest::newRow("underrange") << 1.5 << 2 << true << false << QString("Underrange");
        QTest::newRow("overrange") << 1.5 << 4 << true << false << QString("Overrange");
        QTest::newRow("sensor disabled") << 1.5 << 16 << true << false << QString("Sensor disabled");
        QTest::newRow("UR with another bit is a number") << 1.5 << 18 << true << false << QString("1.50 mbar");
        QTest::newRow("1000") << 1000.0 << 0 << true << false << QString("1000 mbar");
        QTest::newRow("5") << 5.0 << 0 << true << false << QString("5.0 mbar");
        QTest::newRow("1.5") << 1.5 << 0 << true << false << QString("1.50 mbar");
        QTest::newRow("0.5") << 0.5 << 0 << true << false << QString("5.00E-01 mbar");
        QTest::newRow("0.005") << 0.005 << 0 << true << false << QString("5.0E-03 mbar");
        QTest::newRow("5e-6") << 5e-6 << 0 << true << false << QString("5.00E-06 mbar");
        QTest::newRow("negative") << -5.0 << 0 << true << false << QString("-5.0 mbar");
        // devPrecision_t{1200, 100, 3} changes the format only inside its bounds: 500 prints as
        // "500.0", while 50 falls outside and prints as "50".
        QTest::newRow("precision row") << 500.0 << 0 << true << true << QString("500.0 mbar");
        QTest::newRow("precision row outside") << 50.0 << 0 << true << true << QString("50 mbar");
    }
    void readingText()
    {
        QFETCH(double, value);
        QFETCH(int, flag);
        QFETCH(bool, connected);
        QFETCH(bool, withPrecision);
        QFETCH(QString, expected);
        fakeDevice dev;
        dev.addReference();
        if (withPrecision)
            dev.ownAttributes.devPrecision.append(devPrecision_t{1200.0, 100.0, 3});
        dev.set_connected(connected);
        QCOMPARE(dev.readingToString(value, device::errorFlg_t(flag)), expected);
    }

    void readingTextFollowsUnit()
    {
        FakeServices units;
        // With Torr and factor 0.750061683, 1000 mbar reads "750 Torr" and 1 mbar reads "7.50E-01
        // Torr", so conversion happens before formatting.
        units.fixPressureUnit(QStringLiteral("Torr"), 0.750061683);
        fakeDevice dev;
        QCOMPARE(dev.readingToString(1000.0, device::NoError), QString("750 Torr"));
        QCOMPARE(dev.readingToString(1.0, device::NoError), QString("7.50E-01 Torr"));
    }

    // A gauge that is not identified yet has no feature set.
    void noFeatureSet()
    {
        fakeDevice dev;
        // Without attributes the text still formats, combi falls back to 1e-10 to 2000, pirani has
        // no valid range, and mtWorker makes no identity check.
        dev.setAttributes(nullptr);
        QCOMPARE(dev.readingToString(500.0, device::NoError), QString("500 mbar"));
        const measureRange combi(&dev, device::combi);
        QCOMPARE(combi.min, 1e-10);
        QCOMPARE(combi.max, 2000.0);
        const measureRange pirani(&dev, device::pirani);
        QVERIFY(!pirani.isValid());
        dev.mtWorker();  // only logs
        QCOMPARE(dev.identityChecks, 0);
    }

    void range_data()
    {
        QTest::addColumn<QList<qint32>>("sensors");
        QTest::addColumn<int>("source");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        // A source with no matching sensor, or a negative one, gives the inverted pair min 2000
        // and max 1e-10, while combi without sensors gives 1e-10 to 2000. Sensor 999 is skipped,
        // and with several matches the last one sets the range.
        QTest::newRow("combi of two") << QList<qint32>{10, 4} << 0 << 5e-4 << 1200.0;
        QTest::newRow("ambient does not widen combi") << QList<qint32>{10, 4, 6} << 0 << 5e-4 << 1200.0;
        QTest::newRow("ambient source") << QList<qint32>{10, 4, 6} << 6 << 260.0 << 1260.0;
        QTest::newRow("no matching sensor") << QList<qint32>{10, 4, 6} << 3 << 2000.0 << 1e-10;
        QTest::newRow("combi without sensors") << QList<qint32>{} << 0 << 1e-10 << 2000.0;
        QTest::newRow("negative source") << QList<qint32>{10, 4} << -1 << 2000.0 << 1e-10;
        QTest::newRow("last matching sensor wins") << QList<qint32>{1, 10} << 1 << 5e-4 << 100.0;
        QTest::newRow("undescribed sensor skipped") << QList<qint32>{999, 4} << 0 << 0.1 << 1200.0;
        QTest::newRow("only undescribed sensors") << QList<qint32>{999} << 1 << 2000.0 << 1e-10;
        QTest::newRow("relative pressure") << QList<qint32>{7} << 7 << -1260.0 << 940.0;
    }
    void range()
    {
        QFETCH(QList<qint32>, sensors);
        QFETCH(int, source);
        QFETCH(double, min);
        QFETCH(double, max);
        fakeDevice dev;
        dev.ownAttributes.SensorTypeID = sensors;
        const measureRange r(&dev, device::dataSource_t(source));
        QCOMPARE(r.min, min);
        QCOMPARE(r.max, max);
    }

    void connectionAndDeletion_data()
    {
        QTest::addColumn<int>("references");
        QTest::addColumn<bool>("deletedAfterDisconnect");
        QTest::newRow("nobody holds it") << 0 << true;
        QTest::newRow("two references") << 2 << false;
    }
    void connectionAndDeletion()
    {
        QFETCH(int, references);
        QFETCH(bool, deletedAfterDisconnect);
        // Made on the heap behind a QPointer so its deletion can be observed.
        QPointer<fakeDevice> dev = new fakeDevice;
        for (int i = 0; i < references; ++i)
            dev->addReference();
        QSignalSpy spy(dev.data(), &device::connection_status_changed);
        dev->set_connected(true);
        // A repeated set_connected(true) emits nothing; only a real change signals.
        dev->set_connected(true);
        QCOMPARE(spy.count(), 1);
        dev->set_connected(false);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toBool(), false);
        QCOMPARE(spy.at(1).at(1).value<QPointer<device>>().data(), static_cast<device*>(dev.data()));
        // With no references a disconnect leads to deletion. Held references postpone it until the
        // last releaseReference.
        flushDeletes();
        QCOMPARE(dev.isNull(), deletedAfterDisconnect);
        if (dev) {
            dev->releaseReference();
            flushDeletes();
            QVERIFY(dev);
            dev->releaseReference();
            flushDeletes();
            QVERIFY(!dev);
        }
    }

    void errorCountDropsConnection_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<bool>("connectedAfter");
        // Only "M" and "T" failures raise the count, case-sensitively, and the third one drops the
        // connection. "D" and "R1" after two "M" failures leave it connected.
        QTest::newRow("three M") << QStringList{"M", "M", "M"} << false;
        QTest::newRow("M and T") << QStringList{"M", "T", "M"} << false;
        QTest::newRow("other commands do not count") << QStringList{"M", "M", "D", "R1"} << true;
        QTest::newRow("case-sensitive") << QStringList{"M", "m", "t", "M"} << true;
        QTest::newRow("two") << QStringList{"M", "T"} << true;
    }
    void errorCountDropsConnection()
    {
        QFETCH(QStringList, commands);
        QFETCH(bool, connectedAfter);
        fakeDevice dev;
        dev.addReference();
        dev.set_connected(true);
        for (const QString& c : commands)
            dev.errorCollector(c, "timeout");
        QCOMPARE(dev.isConnected(), connectedAfter);
    }

    void reidentificationReconnects()
    {
        fakeDevice dev;
        dropAfterThreeFailures(dev);
        dev.identityAnswer = false;
        // A false identity answer keeps the gauge disconnected. A true one reconnects it, clears
        // the error count and polls combi at once, so a single new failure no longer drops it.
        dev.mtWorker();
        QVERIFY(!dev.isConnected());
        dev.identityAnswer = true;
        const int before = dev.measureCallCount();
        dev.mtWorker();
        QVERIFY(dev.isConnected());
        QCOMPARE(dev.getErrorCount(), 0u);
        QCOMPARE(dev.measureCallCount(), before + 1);  // combi at once
        dev.errorCollector("M", "timeout");
        QVERIFY(dev.isConnected());
        // A paused, disconnected gauge is still re-identified; a stored-data object never is.
        dev.pauseReading();
        dev.set_connected(false);
        dev.identityAnswer = false;
        const int checks = dev.identityChecks;
        // Even paused and disconnected, the gauge gets one identity check; once it is stored data,
        // none is made.
        dev.mtWorker();
        QCOMPARE(dev.identityChecks, checks + 1);
        dev.setClassType(device::storedData);
        dev.mtWorker();
        QCOMPARE(dev.identityChecks, checks + 1);
    }

    // A search that finds a lost gauge again connects it but leaves its error count at 3, so the
    // next failure of any command drops it again; only a re-identification clears the count.
    void searchReconnectKeepsErrorCount()
    {
        fakeDevice dev;
        dropAfterThreeFailures(dev);
        // Stands for a search finding the gauge again, with its error count still at 3.
        dev.set_connected(true);
        QCOMPARE(dev.getErrorCount(), 3u);
        dev.errorCollector("D", "timeout");
        QVERIFY(!dev.isConnected());
    }

    void pollOnlyStaleSources_data()
    {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("polled");
        // A combi reading 1000 ms old is not polled again, one 1900 ms old is, unless reading is
        // paused.
        QTest::newRow("fresh") << qint64(1000) << false << false;
        QTest::newRow("stale") << qint64(1900) << false << true;
        QTest::newRow("stale but paused") << qint64(1900) << true << false;
    }
    void pollOnlyStaleSources()
    {
        QFETCH(qint64, ageMs);
        QFETCH(bool, paused);
        QFETCH(bool, polled);
        fakeDevice dev;
        dev.addReference();
        dev.set_connected(true);
        dev.mtimer_respons(1.0, QDateTime::currentMSecsSinceEpoch() - ageMs, device::NoError, device::combi);
        if (paused)
            dev.pauseReading();
        dev.mtWorker();
        QCOMPARE(dev.measureCallCount(), polled ? 1 : 0);
    }

    // Sources without signals of their own are stored but never shown as the combined reading.
    void readingSignals_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("combiSignals");
        QTest::addColumn<int>("piraniSignals");
        // Source 0 signals combi and source 1 signals pirani. Sources 5 and 9 are stored without a
        // combined signal. Source 12 is not below numSources, so the stored check is skipped for
        // it.
        QTest::newRow("combi") << 0 << true << 1 << 0;
        QTest::newRow("pirani") << 1 << true << 0 << 1;
        QTest::newRow("capacitive") << 5 << true << 0 << 0;
        QTest::newRow("nine") << 9 << true << 0 << 0;
        QTest::newRow("out of range") << 12 << false << 0 << 0;
    }
    void readingSignals()
    {
        QFETCH(int, source);
        QFETCH(bool, stored);
        QFETCH(int, combiSignals);
        QFETCH(int, piraniSignals);
        fakeDevice dev;
        QSignalSpy combiD(&dev, &device::dNewReadingCombi);
        QSignalSpy combiS(&dev, &device::sNewReadingCombi);
        QSignalSpy piraniD(&dev, &device::dNewReadingPirani);
        dev.mtimer_respons(12.25, 1000, device::NoError, device::dataSource_t(source));
        QCOMPARE(combiD.count(), combiSignals);
        QCOMPARE(combiS.count(), combiSignals);
        QCOMPARE(piraniD.count(), piraniSignals);
        if (source < device::numSources)
            QCOMPARE(dev.getCurrentReading(source) == 12.25, stored);
        if (combiSignals)
            QCOMPARE(combiS.at(0).at(0).toString(), QString("12 mbar"));
    }

    void capturingSignals()
    {
        fakeDevice dev;
        QSignalSpy cap(&dev, &device::capturingStatusChanged);
        QSignalSpy readable(&dev, &device::dataLoggerReadableChanged);
        // Removing the combi user leaves none, so capturing turns off and the data logger becomes
        // readable. Adding a pirani user reverses both, and clearing the logging flag turns
        // capturing off again.
        dev.removeMeasureUser(device::combi);
        QCOMPARE(dev.getMeasureUsers(device::combi), 0);
        QCOMPARE(cap.takeFirst().at(0).toBool(), false);
        QCOMPARE(readable.takeFirst().at(0).toBool(), true);
        dev.addMeasureUser(device::pirani);
        QCOMPARE(cap.takeFirst().at(0).toBool(), true);
        QCOMPARE(readable.takeFirst().at(0).toBool(), false);
        dev.setDataloggingReadingFlag(false);
        QCOMPARE(cap.takeFirst().at(0).toBool(), false);
        QVERIFY(!dev.isCapturing());
    }

    // Operations a kind does not implement still answer, with the operation's failure value.
    void baseOperationsAnswer()
    {
        bareDevice dev;
        float sp = 0.0f;
        int unit = 0, aocKind = 0, filament = 0;
        bool writeFailed = false;
        QByteArray unitText("x");
        device::dataSource_t ds = device::combi;
        unsigned int hours = 0;
        int logger = 0;
        device::errorFlg_t loggerFlag = device::NoError;
        bool identity = true;
        int measured = 0;
        dev.readRelaySetPoint(1, [&](float v) { sp = v; });
        dev.writeRelaySetPoint(1, 5.0f, [&](bool failed) { writeFailed = failed; });
        dev.readUnit([&](int v) { unit = v; });
        // Adding 10 tells a callback given 0 apart from no call; the expected 10 means 0 was
        // passed.
        dev.resetAOC([&](int v) { aocKind = v + 10; }, 1);
        dev.readFilamentControl([&](int v) { filament = v; });
        dev.readUnitV2([&](QByteArray v) { unitText = v; });
        dev.readDisplayDataSource([&](device::dataSource_t v) { ds = v; });
        dev.readOperatingHours(0, [&](unsigned int a, unsigned int, signed char, double) { hours = a; });
        dev.readDataLogger([&](double v, double, device::errorFlg_t f) {
            logger = int(v);
            loggerFlag = f;
        });
        dev.reCheckDeviceIdentitiy([&](bool ok) { identity = ok; });
        dev.measure([&](double, long long, device::errorFlg_t f) { measured = f; }, device::combi);
        QCOMPARE(dev.getEstimantedEnquiryDuration(), 50);
        // QTRY_VERIFY waits through the event loop, since some of these answers may arrive queued.
        QTRY_VERIFY(std::isnan(sp));
        QVERIFY(writeFailed);
        QCOMPARE(unit, -1);
        QCOMPARE(aocKind, 10);
        QCOMPARE(filament, -1);
        QVERIFY(unitText.isEmpty());
        QCOMPARE(ds, device::dserror);
        QCOMPARE(hours, 4294967295u);
        QCOMPARE(logger, -5);
        QCOMPARE(loggerFlag, device::NoData);
        QVERIFY(!identity);
        QCOMPARE(measured, int(device::Error1));
    }

    // A measurement thread may find the interface unusable; the change lands in the GUI thread.
    void disconnectFromAnotherThread()
    {
        fakeDevice dev;
        dev.addReference();
        dev.set_connected(true);
        QThread* signalThread = nullptr;
        connect(&dev, &device::connection_status_changed, this,
                [&](bool, QPointer<device>) { signalThread = QThread::currentThread(); }, Qt::DirectConnection);
        // set_connected from another thread is posted to the device's thread. Right after the
        // worker ends the state is unchanged, and the signal later fires in the test thread.
        QThread* worker = QThread::create([&dev] { dev.set_connected(false); });
        worker->start();
        QVERIFY(worker->wait(5000));
        delete worker;
        QVERIFY(dev.isConnected());  // not yet: posted
        QTRY_VERIFY(!dev.isConnected());
        QCOMPARE(signalThread, QThread::currentThread());
    }

    void itemEnabledAndSensorNames()
    {
        fakeDevice dev;
        QSignalSpy spy(&dev, &device::devItemEnabled);
        dev.itemEnabled(true, 3);
        QVERIFY(dev.isItemEnabled(3));
        QCOMPARE(spy.count(), 1);
        // An unknown name gives a null string, and "Relative Pressure" comes back unchanged.
        QVERIFY(device::translateSensorName("pirani").isNull());
        QCOMPARE(device::translateSensorName("Relative Pressure"), QString("Relative Pressure"));
    }
};

QTEST_MAIN(tst_device)
#include "test_device.moc"
