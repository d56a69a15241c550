/*
 * Exercises a measurement channel's sample store, poll accounting and data-logger readout against
 * a fake device and fake services. sampleRules configures the fake device from each data row,
 * feeds scripted answers straight into storeSample and compares the stored values, times, flags,
 * error times and extremes. Other slots drive the poll through mTimerTimeout or
 * startMeasure/stopMeasure and count the device's measure calls, pending requests and users. The
 * shared FakeServices routes user prompts to a RecordingUserPrompt that init() clears before each
 * slot, so prompt.calls only holds what the current slot caused.
 */
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <cmath>
#include <limits>

#include "fakedevice.h"
#include "fakeservices.h"
#include "measuredata.h"
#include "recordingprompts.h"

namespace {
// Used both as an input answer and as the expected stored value; since NaN never equals itself,
// the comparison loop checks these entries with std::isnan.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// One scripted device answer or logger record: the reading, its time in milliseconds and raw flag
// bits, cast to device::errorFlg_t when fed in.
struct sample
{
    double value;
    qint64 timeMs;
    int flag;
};
}  // namespace
// Lets QTest::addColumn and QFETCH carry a QList<sample> as a data column.
Q_DECLARE_METATYPE(QList<sample>)

class tst_measureData : public QObject
{
    Q_OBJECT
    configFixture conf;
    RecordingUserPrompt prompt;
    // Created in initTestCase and reset in cleanupTestCase; its userPrompt points at prompt, so
    // every prompt the code raises is recorded there.
    std::unique_ptr<FakeServices> services;

private Q_SLOTS:
    void initTestCase()
    {
        services = std::make_unique<FakeServices>();
        services->userPrompt = &prompt;
    }
    void cleanupTestCase() { services.reset(); }
    // Runs before every slot and data row, so prompt counts never carry over between tests.
    void init() { prompt.clear(); }

    // The substitutions, times, flags, minimum and maximum of stored answers.
    void sampleRules_data()
    {
        // source is cast to device::dataSource_t; the next three columns configure the fake
        // device; answers go to storeSample in order; unmatched swaps the sensor list for one that
        // no sensor on the source matches.
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("cathodeModeFeature");
        QTest::addColumn<QList<double>>("underrangeVals");
        QTest::addColumn<int>("cathodeState");
        QTest::addColumn<QList<sample>>("answers");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<QList<int>>("flags");
        QTest::addColumn<QList<double>>("errorTimes");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<bool>("unmatched");

        const QList<double> none;
        // The combi rows show cathodeState picking an entry: state 1 yields 5e-10 and state 0
        // yields 1e-4.
        const QList<double> ur{1e-4, 5e-10};
        // Times are seconds after the first answer: 5000 ms gives 0.0 and 6500 ms gives (6500 -
        // 5000) / 1000 = 1.5.
        QTest::newRow("times") << 0 << 0 << none << 0 << QList<sample>{{1.0, 5000, 0}, {2.0, 6500, 0}}
                               << QList<double>{1.0, 2.0} << QList<double>{0.0, 1.5} << QList<int>{0, 0} << none
                               << 1.0 << 2.0 << false;
        // The flagged first answer goes only to errorTimes at 0.0 s but still sets the time
        // origin, so the good answer at 8000 ms is stored at 1.0 s and alone sets minimum and
        // maximum.
        QTest::newRow("error first") << 0 << 0 << none << 0 << QList<sample>{{-1.0, 7000, 1}, {5e-3, 8000, 0}}
                                     << QList<double>{5e-3} << QList<double>{1.0} << QList<int>{0}
                                     << QList<double>{0.0} << 5e-3 << 5e-3 << false;
        // Source 1 uses sensor 10 (range up to 100): a leading 0.0 becomes 100, a later 0.0
        // repeats the previous 3.0, giving minimum 3 and maximum 100.
        QTest::newRow("zero first on pirani") << 1 << 0 << none << 0
                                              << QList<sample>{{0.0, 1000, 0}, {3.0, 2000, 0}, {0.0, 3000, 0}}
                                              << QList<double>{100.0, 3.0, 3.0} << QList<double>{0.0, 1.0, 2.0}
                                              << QList<int>{0, 0, 0} << none << 3.0 << 100.0 << false;
        // On source 7 a 0.0 is a real reading and is kept.
        QTest::newRow("zero kept on relative") << 7 << 0 << none << 0 << QList<sample>{{0.0, 1000, 0}}
                                               << QList<double>{0.0} << QList<double>{0.0} << QList<int>{0} << none
                                               << 0.0 << 0.0 << false;
        // An under-range flag (2) stores the hot cathode's lower limit 5e-10 in place of the -2.0
        // answer, and the flag is kept.
        QTest::newRow("UR on hot cathode is range min")
            << 3 << 0 << none << 0 << QList<sample>{{-2.0, 1000, 2}} << QList<double>{5e-10} << QList<double>{0.0}
            << QList<int>{2} << none << 5e-10 << 5e-10 << false;
        QTest::newRow("UR combi cathode 1") << 0 << 1 << ur << 1 << QList<sample>{{-2.0, 1000, 2}}
                                            << QList<double>{5e-10} << QList<double>{0.0} << QList<int>{2} << none
                                            << 5e-10 << 5e-10 << false;
        QTest::newRow("UR combi cathode 0") << 0 << 1 << ur << 0 << QList<sample>{{-2.0, 1000, 2}}
                                            << QList<double>{1e-4} << QList<double>{0.0} << QList<int>{2} << none
                                            << 1e-4 << 1e-4 << false;
        // A single under-range value is not used: the hot-cathode minimum 5e-10 is stored although
        // cathodeState is 1.
        QTest::newRow("UR combi with too few under-range values")
            << 0 << 1 << QList<double>{1e-4} << 1 << QList<sample>{{-2.0, 1000, 2}} << QList<double>{5e-10}
            << QList<double>{0.0} << QList<int>{2} << none << 5e-10 << 5e-10 << false;
        // An empty list falls back to 5e-10 as well, even with cathodeState 0.
        QTest::newRow("UR combi without under-range values")
            << 0 << 1 << none << 0 << QList<sample>{{-2.0, 1000, 2}} << QList<double>{5e-10} << QList<double>{0.0}
            << QList<int>{2} << none << 5e-10 << 5e-10 << false;
        // Flags 4 and 16 both store the pirani upper limit 1000.
        QTest::newRow("OR and SEDIS are range max")
            << 0 << 0 << none << 0 << QList<sample>{{-3.0, 1000, 4}, {-4.0, 2000, 16}}
            << QList<double>{1000.0, 1000.0} << QList<double>{0.0, 1.0} << QList<int>{4, 16} << none << 1000.0
            << 1000.0 << false;
        // Flag 6 sets both bits 2 and 4; under range wins, giving 5e-10.
        QTest::newRow("UR and OR follow UR") << 3 << 0 << none << 0 << QList<sample>{{-2.0, 1000, 6}}
                                             << QList<double>{5e-10} << QList<double>{0.0} << QList<int>{6} << none
                                             << 5e-10 << 5e-10 << false;
        // A NaN answer is stored with its time but leaves minimum and maximum at 1 and 2.
        QTest::newRow("NaN changes neither") << 0 << 0 << none << 0
                                             << QList<sample>{{2.0, 1000, 0}, {NaN, 2000, 0}, {1.0, 3000, 0}}
                                             << QList<double>{2.0, NaN, 1.0} << QList<double>{0.0, 1.0, 2.0}
                                             << QList<int>{0, 0, 0} << none << 1.0 << 2.0 << false;
        // A NaN as first answer does not seed the extremes; they come from the later 2.0 and 1.0.
        QTest::newRow("NaN first sample") << 0 << 0 << none << 0
                                          << QList<sample>{{NaN, 1000, 0}, {2.0, 2000, 0}, {1.0, 3000, 0}}
                                          << QList<double>{NaN, 2.0, 1.0} << QList<double>{0.0, 1.0, 2.0}
                                          << QList<int>{0, 0, 0} << none << 1.0 << 2.0 << false;
        // No configured sensor matches the source: a flagged sample has no range limit to stand for
        // it and stores no reading (NaN, never 2000 mbar for under range); the 0.0 rule repeats the
        // last real reading, never such a gap.
        QTest::newRow("UR without a matching sensor")
            << 3 << 0 << none << 0 << QList<sample>{{2e-6, 1000, 0}, {-2.0, 2000, 2}, {0.0, 3000, 0}}
            << QList<double>{2e-6, NaN, 2e-6} << QList<double>{0.0, 1.0, 2.0} << QList<int>{0, 2, 0} << none
            << 2e-6 << 2e-6 << true;
        // The 0.0 after flagged samples stays NaN because no real reading came yet; once 4e-7
        // arrives the next 0.0 repeats it, and only 4e-7 sets the extremes.
        QTest::newRow("OR and SEDIS without a matching sensor")
            << 3 << 0 << none << 0
            << QList<sample>{{-3.0, 1000, 4}, {0.0, 2000, 0}, {-4.0, 3000, 16}, {4e-7, 4000, 0}, {0.0, 5000, 0}}
            << QList<double>{NaN, NaN, NaN, 4e-7, 4e-7} << QList<double>{0.0, 1.0, 2.0, 3.0, 4.0}
            << QList<int>{4, 0, 16, 0, 0} << none << 4e-7 << 4e-7 << true;
    }
    // Prepares a channel with a 1000 ms interval and calls storeSample directly, so no poll timer
    // or device request is involved.
    void sampleRules()
    {
        QFETCH(int, source);
        QFETCH(int, cathodeModeFeature);
        QFETCH(QList<double>, underrangeVals);
        QFETCH(int, cathodeState);
        QFETCH(QList<sample>, answers);

        fakeDevice dev;
        // Sensors 31 (hot cathode 5e-10..1e-2), 14 (pirani 1e-4..1000), 7 (relative).
        dev.ownAttributes.SensorTypeID = {14, 31, 7};
        dev.ownAttributes.CathodeMode = cathodeModeFeature;
        dev.ownAttributes.UnderrangeVals = underrangeVals;
        dev.cathodeState = cathodeState;
        // Replaces the three-sensor list, so the 'zero first on pirani' row sees the range ending
        // at 100.
        if (source == 1)
            dev.ownAttributes.SensorTypeID = {10};  // pirani 5e-4..100
        QFETCH(bool, unmatched);
        // Applied last, so it overrides the list set for source 1 too.
        if (unmatched)
            dev.ownAttributes.SensorTypeID = {7};
        measureData md;
        md.prepareMeasure(measureCfg{&dev, device::dataSource_t(source)}, 1000);
        // Connected after prepareMeasure, so it counts only storeSample's emissions: one per
        // answer, flagged and NaN answers included.
        QSignalSpy spy(&md, &measureData::new_data_available);
        for (const sample& s : answers)
            md.storeSample(s.value, s.timeMs, device::errorFlg_t(s.flag));
        QCOMPARE(spy.count(), answers.size());

        QFETCH(QList<double>, values);
        QFETCH(QList<double>, times);
        QFETCH(QList<int>, flags);
        QFETCH(QList<double>, errorTimes);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QCOMPARE(md.values.size(), values.size());
        // Compared entry by entry because QCOMPARE on lists would fail for NaN entries.
        for (int i = 0; i < values.size(); ++i) {
            if (std::isnan(values.at(i)))
                QVERIFY(std::isnan(md.values.at(i)));
            else
                QCOMPARE(md.values.at(i), values.at(i));
        }
        QCOMPARE(md.times.toVector().toList(), times);
        QCOMPARE(md.flags.toVector().toList(), flags);
        QCOMPARE(md.errorTimes.toVector().toList(), errorTimes);
        QCOMPARE(md.minimum, minimum);
        QCOMPARE(md.maximum, maximum);
        // The first answer's time even when that answer was flagged or NaN.
        QCOMPARE(md.firstTimestamp, answers.first().timeMs);
    }

    // A channel asks for nothing while four readings are unanswered, and dropped requests give
    // their count back, so polling never stops for good.
    void outstandingRequests_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("answered") << false;
        QTest::newRow("dropped by the device") << true;
    }
    // Calls mTimerTimeout directly to step the poll one tick at a time without a running timer.
    void outstandingRequests()
    {
        QFETCH(bool, drop);
        fakeDevice dev;
        dev.addReference();
        dev.set_connected(true);
        measureData md;
        md.prepareMeasure(measureCfg{&dev, device::combi}, 1000);
        // Six ticks give four calls: ticks five and six find four requests unanswered and ask
        // nothing.
        for (int i = 0; i < 6; ++i)
            md.mTimerTimeout();
        QCOMPARE(dev.measureCallCount(), 4);
        QCOMPARE(md.getPendingRequests(), 4);
        if (drop)
            dev.dropPending();
        else
            QVERIFY(dev.answerNext(1.0, 1000, device::NoError));
        // One answer frees a single slot, leaving 3; a drop gives all four back, leaving 0.
        QCOMPARE(md.getPendingRequests(), drop ? 0 : 3);
        // Either way a slot is free, so this tick makes the fifth call.
        md.mTimerTimeout();
        QCOMPARE(dev.measureCallCount(), 5);
        // A device that drops every request keeps being asked.
        dev.dropRequests = true;
        for (int i = 0; i < 10; ++i)
            md.mTimerTimeout();
        // Drop case: dropped requests give their count back, so all ten ticks ask, 5 + 10 = 15.
        // Answered case: 3 pending plus the fifth call make 4, so no tick asks and the count stays
        // 5.
        QCOMPARE(dev.measureCallCount(), drop ? 15 : 5);
        // A disconnected device is not asked at all.
        dev.set_connected(false);
        const int before = dev.measureCallCount();
        md.mTimerTimeout();
        QCOMPARE(dev.measureCallCount(), before);
    }

    void answersAfterStopAreStored()
    {
        fakeDevice dev;
        dev.addReference();
        dev.set_connected(true);
        measureData md;
        // A 20 ms interval lets the real poll timer issue a request quickly.
        md.prepareMeasure(measureCfg{&dev, device::combi}, 20);
        QSignalSpy started(&md, &measureData::newMeasurementStarted);
        md.startMeasure();
        QCOMPARE(started.count(), 1);
        QCOMPARE(dev.getMeasureUsers(device::combi), 1);
        QVERIFY(dev.isCapturing());
        // Retried because the request comes from the running poll, not from this thread.
        QTRY_VERIFY(dev.pendingCount() >= 1);
        md.stopMeasure();
        QCOMPARE(dev.getMeasureUsers(device::combi), 0);
        // Answered after stopMeasure released the device's combi user; the channel still stores
        // the value.
        QVERIFY(dev.answerNext(2.0, 1000, device::NoError));
        QCOMPARE(md.values.size(), 1);
        QCOMPARE(md.values.first(), 2.0);
    }

    // A started channel counts from the start it was given, not from its first answer (which
    // comes an interval later): start + t is when each answer came.
    void timesCountFromTheStart()
    {
        fakeDevice dev;
        dev.addReference();
        dev.set_connected(true);
        measureData md;
        md.prepareMeasure(measureCfg{&dev, device::combi}, 2000);
        // A start in milliseconds since the epoch; answers at start + 2012 and start + 4015 become
        // 2.012 s and 4.015 s.
        const qint64 start = 1700000000000;
        md.startMeasure(start);
        // Stopped before any answer arrives, which shows the time origin comes from startMeasure,
        // not from the first stored sample.
        md.stopMeasure();
        md.storeSample(-1.0, start + 2012, device::Error1);
        md.storeSample(1.0, start + 4015, device::NoError);
        QCOMPARE(md.errorTimes.toVector(), QVector<double>{2.012});
        QCOMPARE(md.times.toVector(), QVector<double>{4.015});
        QCOMPARE(md.firstTimestamp, start);
    }

    // The poll thread must never call into a device that is being deleted.
    void deviceDeletedWhileTicking()
    {
        // Twenty rounds with a 1 ms interval, alternating direct delete and deleteLater flushed
        // through sendPostedEvents, so both deletion paths meet a busy poll.
        for (int round = 0; round < 20; ++round) {
            auto* dev = new fakeDevice;
            dev->addReference();
            dev->set_connected(true);
            // Keeps the pending count below four, so the poll keeps calling the device until it is
            // deleted.
            dev->dropRequests = true;
            measureData md;
            md.prepareMeasure(measureCfg{dev, device::combi}, 1);
            md.startMeasure();
            QTRY_VERIFY(dev->measureCallCount() > 2);
            if (round % 2)
                delete dev;
            else {
                dev->deleteLater();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            // The channel's device pointer is already null once deletion returns, before any
            // further event processing.
            QVERIFY(!md.device);
            // No event marks a tick that found no device: the pause gives the poll its chance.
            QTest::qWait(5);
            md.stopMeasure();
        }
    }

    void readoutLogger_data()
    {
        QTest::addColumn<QString>("hwv");
        // Fed to the logger with the time divided by 1000, that is in seconds.
        QTest::addColumn<QList<sample>>("records");  // time in ms on the logger's scale
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<qint64>("firstTimestamp");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString finished("Readout finished");
        const QString ok("Readout datalogging device finished successfully.");
        // Records at 10000, 10500 and 11250 ms give 0, 0.5 and 1.25 s; the flag-8 record ends the
        // readout and is not stored.
        QTest::newRow("three records") << "02"
                                       << QList<sample>{{1.0, 10000, 0}, {2.0, 10500, 0}, {3.0, 11250, 0},
                                                        {-4.0, 4999999950, 8}}
                                       << QList<double>{0.0, 0.5, 1.25} << qint64(10000) << finished << ok;
        // An end marker alone stores nothing and leaves firstTimestamp at 0.
        QTest::newRow("end marker first") << "02" << QList<sample>{{-4.0, 4999999950, 8}} << QList<double>{}
                                          << qint64(0) << finished << ok;
        QTest::newRow("first record at time 0") << "02"
                                                << QList<sample>{{1.0, 0, 0}, {2.0, 500, 0}, {-4.0, 4999999950, 8}}
                                                << QList<double>{0.0, 0.5} << qint64(0) << finished << ok;
        // On hardware 01 the flag-8 record at 100 s is stored as data; the one at 2048 s ends the
        // readout.
        QTest::newRow("end marker below 2048 s on hardware 01")
            << "01" << QList<sample>{{1.0, 100000, 8}, {2.0, 2048000, 8}} << QList<double>{0.0} << qint64(100000)
            << finished << ok;
        // Flag 64 with nothing read before gives the no-data message.
        QTest::newRow("no data") << "02" << QList<sample>{{-5.0, 0, 64}} << QList<double>{} << qint64(0) << finished
                                 << QString("No data to readout.");
        // Flag 128 aborts the readout, but the record read before it stays stored.
        QTest::newRow("invalid data keeps records")
            << "02" << QList<sample>{{1.0, 1000, 0}, {-5.0, 0, 128}} << QList<double>{0.0} << qint64(1000)
            << QString("Readout aborted") << QString("Readout datalogging device stopped due to invalid data.");
    }
    // Waits for loggerReadoutEnded, whose arguments 1 and 2 carry the title and text of the
    // message.
    void readoutLogger()
    {
        QFETCH(QString, hwv);
        QFETCH(QList<sample>, records);
        QFETCH(QList<double>, times);
        QFETCH(qint64, firstTimestamp);
        QFETCH(QString, title);
        QFETCH(QString, text);
        fakeDevice dev;
        dev.ownAttributes.HWV = hwv;
        for (const sample& r : records)
            dev.loggerRecords.append(std::make_tuple(r.value, r.timeMs / 1000.0, device::errorFlg_t(r.flag)));
        measureData md;
        QSignalSpy ended(&md, &measureData::loggerReadoutEnded);
        md.readKX8DataLogger(&dev);
        // The logger is unreadable while the readout runs and readable again once it ends.
        QVERIFY(!dev.isDataLoggerReadable());
        // Retried because the readout ends asynchronously.
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.first().at(1).toString(), title);
        QCOMPARE(ended.first().at(2).toString(), text);
        // The window shows the message; the model shows no box.
        QCOMPARE(prompt.calls.size(), 0);
        QVERIFY(dev.isDataLoggerReadable());
        QCOMPARE(md.times.toVector().toList(), times);
        QCOMPARE(md.firstTimestamp, firstTimestamp);
        // Every record, the ending one included, is read exactly once.
        QCOMPARE(dev.loggerReads, records.size());
    }

    // Deleting the channel mid-readout must still make the logger readable again and raise no
    // prompt.
    void readoutEndsWhenChannelGoes()
    {
        fakeDevice dev;
        dev.loggerRecords.append(std::make_tuple(1.0, 1.0, device::NoError));
        auto* md = new measureData;
        md->readKX8DataLogger(&dev);
        delete md;
        QTRY_VERIFY(dev.isDataLoggerReadable());
        QCOMPARE(prompt.calls.size(), 0);
    }
};

QTEST_MAIN(tst_measureData)
#include "test_measuredata.moc"
