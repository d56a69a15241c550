// The device layer with the real gauge driver against simulated gauges.

#include <QSignalSpy>
#include <QtTest>

#include "dev_manager.h"
#include "services.h"
#include "deviceorvanta.h"
#include "fakedevice.h"
#include "gauge_simgauge.h"
#include "gaugedriverfactory.h"
#include "gaugesim.h"
#include "measurementmanager.h"
#include "simbus.h"
#include "simports.h"
#include "recordingprompts.h"

using loggerRecords = QList<QPair<double, qint64>>;

namespace {

// The driver's own factory, counting the gauge objects it makes.
class countingFactory : public gaugeDriverFactory
{
public:
    // This hands creation on to the driver's own factory unchanged. Only the count is added.
    device* createGauge(orv_rs485* iface, qint32 address, QString type, QObject* parent) override
    {
        ++created;
        return gaugeDriverFactory::createGauge(iface, address, type, parent);
    }
    // The factory is a member of the test object, so this count runs on across all test functions.
    // Tests read it as a difference from a value taken beforehand.
    int created = 0;
};

}  // namespace

class tst_devicesWithGauge : public QObject
{
    Q_OBJECT
    configFixture conf;
    SimSeams seams;
    RecordingUserPrompt& prompt = seams.prompt;
    SimPortEnumerator& ports = seams.ports;
    countingFactory factory;

    // Searches the simulator's line and returns the one gauge found, identified.
    QPointer<device> findGauge(dev_manager& mgr, GaugeSimulator& sim)
    {
        // The counting factory makes every gauge created during the search add to `created`, which
        // the reconnect test compares against its own snapshot.
        mgr.setGaugeFactory(&factory);
        // The spy is attached before the search is triggered, so a progress value emitted while
        // the search is still being started is recorded too.
        QSignalSpy progress(&mgr, &dev_manager::update_progress_val);
        mgr.trigger_search_transmitter({simInterface(sim)});
        // The search counts as done only when the last progress value is 100. After 15 s without
        // that, the caller gets a null pointer and its QVERIFY fails.
        if (!QTest::qWaitFor([&] { return !progress.isEmpty() && progress.last().at(0).toInt() == 100; }, 15000))
            return nullptr;
        // Exactly one device must be listed. Zero or several return null, so a stray second gauge
        // fails the test instead of being ignored.
        if (mgr.getDevList().size() != 1)
            return nullptr;
        QPointer<device> dev = mgr.getDevList().first();
        // The QPointer is captured by value. If the device is deleted while waiting, the wait ends
        // early and the now-null pointer is returned.
        if (!QTest::qWaitFor([dev] { return !dev || dev->isIdentificationComplete(); }, 10000))
            return nullptr;
        return dev;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The seams are installed once for the whole run and removed in cleanupTestCase.
        seams.install();
    }
    void cleanupTestCase()
    {
        seams.uninstall();
    }
    // The seams are reset before each test function, so ports and prompts recorded by an earlier
    // one do not leak into the next.
    void init() { seams.reset(); }

    void searchFindsAndIdentifiesGauge()
    {
        GaugeSimulator sim;
        // The simulator's port must be registered before the search, or the enumerator does not
        // offer its line.
        ports.addPort(sim.portName());
        addModelGauge(sim, GaugeModel::makeNDA208("02", "0214", 2));
        dev_manager mgr;
        // `closer` is declared after `mgr`, so it is destroyed first, while the manager still
        // exists.
        closeInterfacesAtEnd closer(mgr);
        NoticeLog notices(mgr);
        QPointer<device> dev = findGauge(mgr, sim);
        QVERIFY(dev);
        // The found object must be the real driver's class, not a fake.
        QVERIFY(dynamic_cast<deviceOrvanta*>(dev.data()));
        QVERIFY(dev->isConnected());
        QCOMPARE(dev->getAddress(), 2);
        QCOMPARE(dev->getType(), QString("NDA208"));
        QVERIFY(dev->getDevAttributes());
        QCOMPARE(dev->getDevAttributes()->Name, QString("NDA"));
        QVERIFY(notices.hasText("1 device(s) found:\n"));
        // The port is dropped so the next test function does not see it.
        ports.dropPort(sim.portName());
    }

    // A gauge that falls silent (or answers garbage) drops out after three failed readings; the
    // running measurement keeps its channel, asks again once the gauge is back, and stores
    // readings in the same series.
    void failingGaugeReconnects_data()
    {
        // The fault is carried as an int and cast back to SimFault when it is applied to the
        // simulator.
        QTest::addColumn<int>("fault");
        QTest::newRow("silent") << int(SimFault::Silent);
        QTest::newRow("bad checksum") << int(SimFault::BadChecksum);
    }
    void failingGaugeReconnects()
    {
        QFETCH(int, fault);
        GaugeSimulator sim;
        ports.addPort(sim.portName());
        // The model sits at address 1, the address whose faults are set and cleared below. Its
        // channel 0 reads 2.5e-3, which the first stored value must match within 1e-6.
        auto model = addModelGauge(sim, GaugeModel::makeNDA208("02", "0214", 1));
        model->setPressure(0, 2.5e-3);
        dev_manager mgr;
        closeInterfacesAtEnd closer(mgr);
        NoticeLog notices(mgr);
        const int createdBefore = factory.created;
        QPointer<device> dev = findGauge(mgr, sim);
        QVERIFY(dev);
        // The reference is held so the object is still expected to exist after the gauge leaves
        // the device list. It is released at the end.
        dev->addReference();

        measurementManager mm;
        QPointer<measure> m = mm.createMeasure({measureCfg{dev, device::combi}}, 200);
        mm.startMeasure(m);
        QPointer<measureData> md = m->data.first();
        // At least two stored readings show the measurement is running before the fault is
        // injected.
        QTRY_VERIFY_WITH_TIMEOUT(md->values.size() >= 2, 10000);
        QVERIFY(qAbs(md->values.first() - 2.5e-3) < 1e-6);

        sim.setFault(1, SimFault(fault));
        QTRY_VERIFY_WITH_TIMEOUT(!dev->isConnected(), 15000);
        QVERIFY(dev);
        QVERIFY(notices.hasText("removed."));
        QVERIFY(!mgr.getDevList().contains(dev));
        // After reconnection the series must grow by at least two readings beyond this count.
        const int before = md->values.size();
        // The failed or dropped readings gave their count back.
        QTRY_VERIFY_WITH_TIMEOUT(md->getPendingRequests() == 0, 10000);

        sim.clearFaults(1);
        QTRY_VERIFY_WITH_TIMEOUT(dev->isConnected(), 15000);
        QVERIFY(notices.hasText("reconnected."));
        QTRY_VERIFY_WITH_TIMEOUT(md->values.size() > before + 1, 15000);
        // One creation in this test, made by the search. The reconnect reused that object rather
        // than building a new one.
        QCOMPARE(factory.created, createdBefore + 1);  // the same object came back
        mm.stopMeasure(m);
        delete m.data();
        dev->releaseReference();
        ports.dropPort(sim.portName());
    }

    // The measurement's start plus a sample's time is when its answer came over the line, on the
    // simulator's clock; the first answer comes one interval after the start.
    void sampleTimeIsWhenTheAnswerCame()
    {
        GaugeSimulator sim;
        ports.addPort(sim.portName());
        addModelGauge(sim, GaugeModel::makeNDA208("02", "0214", 1));
        dev_manager mgr;
        closeInterfacesAtEnd closer(mgr);
        NoticeLog notices(mgr);
        QPointer<device> dev = findGauge(mgr, sim);
        QVERIFY(dev);
        dev->addReference();
        // Only the measurement asks for readings, so its answers are the simulator's M answers.
        dev->removeReadingUser(device::combi);
        const QPointer<orv_rs485> iface = mgr.getOpenInterfaces().value(0);
        QVERIFY(iface);
        // Waiting for an empty queue lets identification traffic finish first, so the later M
        // answers belong to the measurement.
        QTRY_COMPARE_WITH_TIMEOUT(iface->pendingCount(), 0, 10000);

        measurementManager mm;
        // With 2000 ms between samples, a sample may lie 0 to 499 ms after its answer (intervalMs
        // / 4).
        const int intervalMs = 2000;
        QPointer<measure> m = mm.createMeasure({measureCfg{dev, device::combi}}, intervalMs);
        mm.startMeasure(m);
        QPointer<measureData> md = m->data.first();
        QTRY_VERIFY_WITH_TIMEOUT(md->values.size() >= 3, 30000);
        mm.stopMeasure(m);
        QVERIFY(md->errorTimes.isEmpty());

        // Only answers whose fourth request character is M, sent at or after the start, are
        // collected, in the order sent.
        QList<qint64> answered;
        for (const SimSent& s : sim.sent())
            if (s.request.mid(3, 1) == "M" && s.atMs >= m->startTime)
                answered << s.atMs;
        QVERIFY(answered.size() >= 3);
        for (int i = 0; i < 3; ++i) {
            // Times are seconds from the start. For example, start 10000 ms and time 2.013 s give
            // 12013 ms; an answer at 12005 ms makes `after` 8 ms, which passes.
            const qint64 at = m->startTime + qRound64(md->times.at(i) * 1000.0);
            // Read after it was written, within the exchange.
            const qint64 after = at - answered.at(i);
            QVERIFY2(after >= 0 && after < intervalMs / 4,
                     qPrintable(QStringLiteral("sample %1 is %2 ms after its answer").arg(i).arg(after)));
        }
        // The first sample comes no earlier than one interval, here 2.0 s, after the start.
        QVERIFY(md->times.first() >= intervalMs / 1000.0);
        delete m.data();
        dev->releaseReference();
        ports.dropPort(sim.portName());
    }

    // One row has three logger records and one has none. Both must end with the title "Readout
    // finished" but with different texts.
    void loggerReadout_data()
    {
        QTest::addColumn<loggerRecords>("records");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("three records") << loggerRecords{{5.0, 40}, {1.0e-3, 60}, {2.0, 80}} << 3
                                       << QString("Readout finished")
                                       << QString("Readout datalogging device finished successfully.");
        QTest::newRow("empty logger") << loggerRecords{} << 0 << QString("Readout finished")
                                      << QString("No data to readout.");
    }
    void loggerReadout()
    {
        QFETCH(loggerRecords, records);
        QFETCH(int, stored);
        QFETCH(QString, title);
        QFETCH(QString, text);
        GaugeSimulator sim;
        ports.addPort(sim.portName());
        // The logger records belong to a K8T005 model at address 1.
        auto model = addModelGauge(sim, GaugeModel::makeK8T005(1));
        model->setLoggerRecords(records);
        dev_manager mgr;
        closeInterfacesAtEnd closer(mgr);
        NoticeLog notices(mgr);
        QPointer<device> dev = findGauge(mgr, sim);
        QVERIFY(dev);
        QCOMPARE(dev->getDevAttributes()->HWV, QString("01"));
        dev->addReference();

        measureData md;
        QSignalSpy newData(&md, &measureData::new_data_available);
        QSignalSpy ended(&md, &measureData::loggerReadoutEnded);
        md.readKX8DataLogger(dev);
        // The logger reports itself unreadable while the readout runs and readable again once it
        // has ended.
        QVERIFY(!dev->isDataLoggerReadable());
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 15000);
        // The end signal must come exactly once. Its second and third arguments carry the title
        // and text.
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.first().at(1).toString(), title);
        QCOMPARE(ended.first().at(2).toString(), text);
        // The readout must finish without asking the user anything.
        QCOMPARE(prompt.calls.size(), 0);
        QVERIFY(dev->isDataLoggerReadable());
        // Each stored record raises new_data_available once, so both counts equal the row's
        // `stored`.
        QCOMPARE(md.values.size(), stored);
        QCOMPARE(newData.count(), stored);
        if (stored) {
            QCOMPARE(md.times.first(), 0.0);
            // Times start at 0.0 and rise strictly. The first two values are checked against 5.0
            // and 1e-3 with tolerances 1e-3 and 1e-6.
            QVERIFY(md.times.at(1) > 0.0 && md.times.at(2) > md.times.at(1));
            QVERIFY(qAbs(md.values.at(0) - 5.0) < 1e-3);
            QVERIFY(qAbs(md.values.at(1) - 1e-3) < 1e-6);
        }
        dev->releaseReference();
        ports.dropPort(sim.portName());
    }
};

// This generates main, which runs each private slot once per row of its _data function.
QTEST_MAIN(tst_devicesWithGauge)
#include "test_devices_gauge.moc"
