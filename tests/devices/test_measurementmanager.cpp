/*
 * Checks how measurementManager creates, starts, stops and deletes measures and how it accounts
 * each interface's load, using fake devices named by serial-port strings. Loads are thousandths of
 * the interval used by a channel (channelLoad); the manager records them per interface when a
 * measure starts and releases what it recorded when it stops or is deleted. getMinimumInterval
 * derives the shortest interval for new channels from that load. Measures come back as pointers
 * the test deletes itself, held in QPointer so a deleted measure reads as null.
 */
#include <QtTest>
#include <cmath>

#include "fakedevice.h"
#include "measurementmanager.h"

class tst_measurementManager : public QObject
{
    Q_OBJECT
    configFixture conf;

    // Wraps each fake device in a combi-source channel config for the manager calls.
    static QList<measureCfg> channels(const QList<fakeDevice*>& devs)
    {
        QList<measureCfg> cfgs;
        for (fakeDevice* d : devs)
            cfgs.append(measureCfg{d, device::combi});
        return cfgs;
    }

private Q_SLOTS:
    // The shortest interval for two channels of 83 ms each beside what already runs.
    void minimumInterval_data()
    {
        // Load of a measure already running on the interface; 0 together with stoppedBefore means
        // it ran and was stopped.
        QTest::addColumn<int>("runningLoad");  // -1: the interface never ran anything
        QTest::addColumn<bool>("stoppedBefore");
        QTest::addColumn<float>("expected");
        QTest::newRow("free interface") << -1 << false << 0.2092f;
        QTest::newRow("500 thousandths running") << 500 << false << 0.4527f;
        QTest::newRow("everything stopped") << 0 << true << 0.2197f;
    }
    void minimumInterval()
    {
        QFETCH(int, runningLoad);
        QFETCH(bool, stoppedBefore);
        QFETCH(float, expected);
        measurementManager mm;
        fakeDevice a, b, busy;
        a.addReference();
        b.addReference();
        busy.addReference();
        QPointer<measure> running;
        if (runningLoad >= 0) {
            // D = 500 at 1000 ms is 500 thousandths.
            busy.duration = runningLoad == 0 ? 83 : runningLoad;
            running = mm.createMeasure(channels({&busy}), 1000);
            mm.startMeasure(running);
            if (stoppedBefore)
                mm.stopMeasure(running);
        }
        const float got = mm.getMinimumInterval(channels({&a, &b}));
        // Allows 5e-5 of float rounding and prints the value found on failure.
        QVERIFY2(std::fabs(got - expected) < 5e-5f, qPrintable(QString::number(double(got), 'g', 8)));
        delete running.data();
    }

    void minimumIntervalEdges()
    {
        measurementManager mm;
        // No channels, or only a channel without a device, give the 0.01 floor.
        QCOMPARE(mm.getMinimumInterval({}), 0.01f);
        QList<measureCfg> gone{measureCfg{nullptr, device::combi}};
        QCOMPARE(mm.getMinimumInterval(gone), 0.01f);

        // A full or overfull interface never gives a division by zero or a short interval.
        for (int load : {950, 1200}) {
            fakeDevice busy, a;
            busy.duration = load;
            QPointer<measure> m = mm.createMeasure(channels({&busy}), 1000);
            mm.startMeasure(m);
            const float v = mm.getMinimumInterval(channels({&a}));
            QVERIFY(std::isfinite(v));
            // Lower bound 1.2 * 83 / 1000 * 10 = 0.996 s.
            QVERIFY2(v >= 1.2f * 83 / 1000 * 10, qPrintable(QString::number(double(v))));
            QVERIFY(mm.getMaxInterfaceLoad(channels({&a}), 1000) > 949);
            mm.stopMeasure(m);
            delete m.data();
        }
    }

    void loadPerChannel()
    {
        measurementManager mm;
        // other sits on its own port name, so its load is kept apart from a's and b's interface.
        fakeDevice a, b, other(nullptr, "SP#ttyOTHER");
        // 83 ms in 700 ms is 118.57 thousandths, truncated to 118; two such channels add up to
        // 236.
        QCOMPARE(measurementManager::channelLoad(83, 700), 118);
        QCOMPARE(mm.getMaxInterfaceLoad(channels({&a, &b}), 700), 236);
        // An interval of 0 yields 83 * 1000 = 83000 instead of dividing by zero.
        QCOMPARE(measurementManager::channelLoad(83, 0), 83000);  // no division by zero

        other.duration = 700;
        QPointer<measure> m = mm.createMeasure(channels({&other}), 1000);
        QCOMPARE(mm.getNumOfRunningMeasures(), 1);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        mm.startMeasure(m);
        QVERIFY(m->startTime >= before);
        // Every channel counts its samples from the measurement's start.
        QCOMPARE(m->data.first()->firstTimestamp, m->startTime);
        // Duration 700 at a 1000 ms interval records 700 thousandths.
        QCOMPARE(mm.getInterfaceLoad("SP#ttyOTHER"), 700);
        QVERIFY(mm.getMaxInterfaceLoad(channels({&a}), 1000) >= 700);

        // The stop releases what the start recorded, even when the duration changed meanwhile.
        other.duration = 10;
        // Releases the 700 recorded at start, not a value computed from the changed duration of
        // 10.
        mm.stopMeasure(m);
        QCOMPARE(mm.getInterfaceLoad("SP#ttyOTHER"), 0);
        // The interface stays known at load 0 after its last measure stops.
        QVERIFY(mm.hasInterfaceLoad("SP#ttyOTHER"));
        QCOMPARE(mm.getNumOfRunningMeasures(), 0);
        delete m.data();
    }

    void gaugeGoneBeforeStop()
    {
        measurementManager mm;
        auto* dev = new fakeDevice;
        QPointer<measure> m = mm.createMeasure(channels({dev}), 1000);
        mm.startMeasure(m);
        // The default 83 ms at 1000 ms records 83.
        QCOMPARE(mm.getInterfaceLoad("SP#ttyFAKE0"), 83);
        QPointer<measureData> md = m->data.first();
        delete dev;
        // Stopping after the device is gone still releases the recorded load.
        mm.stopMeasure(m);
        QCOMPARE(mm.getInterfaceLoad("SP#ttyFAKE0"), 0);
        // The channel data belongs to the measure: it survives the stop and goes with the
        // measure's deletion.
        QVERIFY(md);
        delete m.data();
        QVERIFY(!md);
    }

    // Stopping a measure twice must not end another measure's use of the same source.
    void stoppedTwice()
    {
        measurementManager mm;
        fakeDevice dev;
        QPointer<measure> first = mm.createMeasure(channels({&dev}), 1000);
        QPointer<measure> second = mm.createMeasure(channels({&dev}), 1000);
        mm.startMeasure(first);
        mm.startMeasure(second);
        QCOMPARE(dev.getMeasureUsers(device::combi), 2);
        mm.stopMeasure(first);
        // The repeated stop changes nothing, so second keeps its device user and its 83 of load.
        mm.stopMeasure(first);
        QCOMPARE(dev.getMeasureUsers(device::combi), 1);
        QVERIFY(dev.isCapturing());
        QCOMPARE(mm.getInterfaceLoad("SP#ttyFAKE0"), 83);
        mm.stopMeasure(second);
        QVERIFY(!dev.isCapturing());
        delete first.data();
        delete second.data();
    }

    // A window that deletes its measure without stopping it must not leave it counted.
    void deletedWhileRunning()
    {
        measurementManager mm;
        fakeDevice dev;
        QPointer<measure> m = mm.createMeasure(channels({&dev}), 1000);
        mm.startMeasure(m);
        QCOMPARE(dev.getMeasureUsers(device::combi), 1);
        // Deleting a running measure removes it from the running count, its load and the device's
        // users.
        delete m.data();
        QCOMPARE(mm.getNumOfRunningMeasures(), 0);
        QCOMPARE(mm.getInterfaceLoad("SP#ttyFAKE0"), 0);
        QCOMPARE(dev.getMeasureUsers(device::combi), 0);
        // Both calls get a null pointer here.
        mm.startMeasure(m);  // gone: only logs
        mm.stopMeasure(m);
    }
};

QTEST_MAIN(tst_measurementManager)
#include "test_measurementmanager.moc"
