// The measurement session on its own, without a window: start and stop, the refused start, the
// delayed start's countdown and stop time, and restart-and-save, timed by a clock the test moves.

#include <QSignalSpy>
#include <QtTest>
#include <utility>

#include "../devices/fakedevice.h"
#include "fakeservices.h"
#include "keepawaketestkit.h"
#include "measurementdocument.h"
#include "measurementmanager.h"
#include "measurementsession.h"

class MeasurementSessionTest : public QObject
{
    Q_OBJECT
    configFixture conf;
    recordingKeepAwake awake;

    // A session over a document of fake gauges, every channel ticked, its saves recorded.
    struct rig
    {
        FakeServices services;
        QDateTime t = QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0));
        measurementManager mm;
        std::vector<std::unique_ptr<fakeDevice>> gauges;
        QTemporaryDir autoSaves;
        MeasurementDocument document{autoSaves.path() + QLatin1Char('/')};
        MeasurementSession session;
        QStringList saved;
        bool saveStarts = true;
        std::function<void()> whileSaving;  // runs once, as the next segment is handed over before its restart
        std::function<void(bool)> segmentDone;  // the last segment's write, held until the test ends it
        explicit rig(int n)
        {
            QList<QPointer<device>> list;
            for (int i = 0; i < n; ++i) {
                gauges.push_back(std::make_unique<fakeDevice>(nullptr, QStringLiteral("SP#ttyFAKE%1").arg(i)));
                gauges.back()->set_connected(true);
                list << QPointer<device>(gauges.back().get());
            }
            document.addDevices(list);
            for (MeasurementChannel* c : document.channels())
                c->setActive(true);
            session.setMeasurementManager(&mm);
            services.clock = [this] { return t; };
            session.setDocument(&document);
            session.setSegmentSaver([this](const QString& name, std::function<void(bool)> done) {
                saved << name;
                if (saveStarts)
                    segmentDone = std::move(done);
                if (whileSaving)
                    std::exchange(whileSaving, nullptr)();
                return saveStarts;
            });
        }
        fakeDevice* gauge(int i) const { return gauges.at(size_t(i)).get(); }
    };

private Q_SLOTS:
    void initTestCase() { keepAwake::instance()->setBackend(&awake); }
    void cleanupTestCase() { keepAwake::instance()->setBackend(nullptr); }
    void init() { awake = recordingKeepAwake(); }

    void startPollsAndStopReleasesEverything()
    {
        rig r(1);
        QSignalSpy created(&r.session, &MeasurementSession::measureCreated);
        QSignalSpy started(&r.session, &MeasurementSession::started);
        QSignalSpy stopping(&r.session, &MeasurementSession::stopping);
        QSignalSpy refresh(&r.session, &MeasurementSession::refreshDue);

        r.session.startStop(false);
        QVERIFY(r.session.isMeasuring());
        QCOMPARE(created.size(), 1);
        QCOMPARE(started.size(), 1);
        QPointer<measure> m = r.session.currentMeasure();
        QVERIFY(m);
        QCOMPARE(started.first().first().toLongLong(), m->startTime);
        QCOMPARE(m->interval, 1000);
        QVERIFY(r.session.isAutoSaving());
        QVERIFY(awake.held());
        QTRY_VERIFY(r.gauge(0)->pendingCount() > 0);
        QVERIFY(refresh.wait());

        r.session.startStop(false);
        QVERIFY(!r.session.isMeasuring());
        QCOMPARE(stopping.size(), 1);
        QVERIFY(!r.session.isRefreshing());
        QVERIFY(!r.session.isAutoSaving());
        QVERIFY(!awake.held());
        // The stopped measure stays for a save until the next start replaces it.
        QCOMPARE(r.session.currentMeasure(), m);
        r.session.startStop(false);
        QVERIFY(m.isNull());
        r.session.startStop(false);
    }

    // Nothing to measure: the start says so and changes nothing; nothing stays awake.
    void emptyPlanChangesNothing()
    {
        rig r(0);
        QSignalSpy measuring(&r.session, &MeasurementSession::measuringChanged);
        QSignalSpy nothing(&r.session, &MeasurementSession::nothingToStart);
        r.session.startStop(false);
        QVERIFY(!r.session.isMeasuring());
        QCOMPARE(measuring.size(), 0);
        QCOMPARE(nothing.size(), 1);
        QVERIFY(!r.session.currentMeasure());
        QCOMPARE(awake.requests, 0);
    }

    // Too much load: the previous measure and the idle state stay as they were.
    void refusedStartChangesNothing()
    {
        rig r(1);
        r.session.startStop(false);
        r.session.startStop(false);
        QPointer<measure> previous = r.session.currentMeasure();
        fakeDevice busy(nullptr, QStringLiteral("SP#ttyFAKE0"));
        busy.set_connected(true);
        busy.duration = 960;
        QPointer<measure> other = r.mm.createMeasure({measureCfg{&busy, device::combi}}, 1000);
        r.mm.startMeasure(other);
        awake = recordingKeepAwake();

        QSignalSpy refused(&r.session, &MeasurementSession::startRefused);
        QSignalSpy created(&r.session, &MeasurementSession::measureCreated);
        r.session.startStop(false);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().first().toInt(), 1000);
        QCOMPARE(created.size(), 0);
        QVERIFY(!r.session.isMeasuring());
        QCOMPARE(r.session.currentMeasure(), previous);
        QCOMPARE(awake.requests, 0);
        r.mm.stopMeasure(other);
        delete other.data();
    }

    void delayedStartCountsDownThenStopsAtTheStopTime()
    {
        rig r(1);
        QSignalSpy remaining(&r.session, &MeasurementSession::countdownChanged);
        QSignalSpy started(&r.session, &MeasurementSession::started);
        QVERIFY(r.session.schedule(r.t.addSecs(5), r.t.addSecs(3600), 0, QString()));
        r.session.arm();
        QVERIFY(r.session.isMeasuring());
        QVERIFY(r.session.isDelayedArmed());
        QVERIFY(r.session.isCountingDown());
        QCOMPARE(remaining.first().first().toLongLong(), 5000);
        QCOMPARE(started.size(), 0);
        QPointer<measure> reserved = r.session.currentMeasure();
        QVERIFY(reserved);
        QCOMPARE(r.gauge(0)->measureCallCount(), 0);
        QVERIFY(awake.held());

        // Only the injected clock decides: the countdown waits for it.
        QVERIFY(remaining.wait());
        QCOMPARE(remaining.last().first().toLongLong(), 5000);
        QVERIFY(r.session.isCountingDown());

        r.t = r.t.addSecs(6);
        QTRY_VERIFY(!r.session.isCountingDown());
        QCOMPARE(started.size(), 1);
        QVERIFY(r.session.isMeasuring());
        QVERIFY(reserved.isNull());  // the real start builds a fresh measure
        QTRY_VERIFY(r.gauge(0)->measureCallCount() > 0);

        r.t = r.t.addSecs(3600);
        QTRY_VERIFY_WITH_TIMEOUT(!r.session.isMeasuring(), 5000);
        QVERIFY(!r.session.isDelayedArmed());
        QVERIFY(!awake.held());
    }

    void stopDuringCountdownEndsItAtTheNextTick()
    {
        rig r(1);
        QSignalSpy finished(&r.session, &MeasurementSession::countdownFinished);
        QVERIFY(r.session.schedule(r.t.addSecs(60), r.t.addSecs(3600), 0, QString()));
        r.session.arm();
        r.session.startStop(false);
        QVERIFY(!r.session.isMeasuring());
        QVERIFY(!r.session.isDelayedArmed());
        QVERIFY(finished.wait());
        QVERIFY(!r.session.isCountingDown());
        QCOMPARE(r.gauge(0)->measureCallCount(), 0);
        QVERIFY(!awake.held());
        // A new schedule may arm again.
        QVERIFY(r.session.schedule(r.t.addSecs(60), r.t.addSecs(3600), 0, QString()));
    }

    // Every 2 hours the segment so far goes to run_N.lmw and a new measure goes on; the segment
    // after the last restart stays unsaved when the stop time is reached.
    void restartAndSaveFollowsTheClock()
    {
        rig r(1);
        QVERIFY(r.session.schedule(r.t, r.t.addSecs(5 * 3600), 2, QStringLiteral("/data/run.lmw")));
        QCOMPARE(r.session.nextRestartTime(), r.t.addSecs(2 * 3600));
        r.session.arm();
        QVERIFY(r.session.isMeasuring());
        QVERIFY(!r.session.isCountingDown());
        QPointer<measure> first = r.session.currentMeasure();

        r.t = r.t.addSecs(2 * 3600 + 1);
        QTRY_COMPARE_WITH_TIMEOUT(r.saved, QStringList{QStringLiteral("/data/run_1.lmw")}, 5000);
        QVERIFY(r.session.isMeasuring());
        QVERIFY(r.session.isDelayedArmed());
        QVERIFY(first.isNull());
        QCOMPARE(r.session.restartCount(), 1);
        QCOMPARE(r.session.nextRestartTime(), r.t.addSecs(2 * 3600));

        // A segment whose save cannot start stays and goes on, and the user is to be told.
        r.saveStarts = false;
        QSignalSpy notSaved(&r.session, &MeasurementSession::segmentNotSaved);
        QPointer<measure> second = r.session.currentMeasure();
        r.t = r.t.addSecs(2 * 3600 + 1);
        QVERIFY(notSaved.wait());
        QCOMPARE(notSaved.first().first().toString(), QStringLiteral("/data/run_2.lmw"));
        QCOMPARE(r.session.currentMeasure(), second);
        QCOMPARE(r.session.restartCount(), 1);
        QVERIFY(r.session.isMeasuring());

        r.t = r.t.addSecs(3600);
        QTRY_VERIFY_WITH_TIMEOUT(!r.session.isMeasuring(), 5000);
        QCOMPARE(r.saved.size(), 2);
    }

    // A restart is no new start: the next segment measures the gauges of the ended one whatever
    // their sensors report, and the run goes on to its stop time. Only when none of its gauges is
    // left does it end, naming its last segment.
    void restartGoesOnWithTheSegmentsGauges_data()
    {
        QTest::addColumn<int>("gauges");
        QTest::addColumn<QString>("atRestart");  // what befalls gauge 0 as the segment is saved
        QTest::addColumn<int>("goOn");            // gauges of the next segment; 0: the run ends
        QTest::newRow("sensor error") << 1 << "error" << 1;
        QTest::newRow("sensor error with underrange") << 1 << "errorUR" << 1;
        QTest::newRow("gauge lost") << 1 << "lost" << 1;
        QTest::newRow("one of two gauges in error") << 2 << "error" << 2;
        QTest::newRow("one of two gauges gone") << 2 << "gone" << 1;
        QTest::newRow("every gauge gone") << 1 << "gone" << 0;
    }
    void restartGoesOnWithTheSegmentsGauges()
    {
        QFETCH(int, gauges);
        QFETCH(QString, atRestart);
        QFETCH(int, goOn);
        rig r(gauges);
        QSignalSpy nothing(&r.session, &MeasurementSession::nothingToStart);
        QSignalSpy ended(&r.session, &MeasurementSession::runEnded);
        QVERIFY(r.session.schedule(r.t, r.t.addDays(2), 1, QStringLiteral("/data/run.lmw")));
        r.session.arm();
        QVERIFY(r.session.isMeasuring());
        r.whileSaving = [&] {
            fakeDevice* g = r.gauge(0);
            if (atRestart == QLatin1String("error"))
                g->mtimer_respons(-1.0, 0, device::Error1, device::combi);
            else if (atRestart == QLatin1String("errorUR"))
                g->mtimer_respons(-1.0, 0, device::errorFlg_t(device::Error1 | device::UR), device::combi);
            else if (atRestart == QLatin1String("lost"))
                g->set_connected(false);
            else
                r.gauges.front().reset();
        };
        QCOMPARE(r.document.plannedChannels().size(), gauges);

        r.t = r.t.addSecs(3601);
        QTRY_COMPARE_WITH_TIMEOUT(r.saved, QStringList{QStringLiteral("/data/run_1.lmw")}, 5000);
        QVERIFY(nothing.isEmpty());
        if (goOn == 0) {
            QVERIFY(!r.session.isMeasuring());
            QVERIFY(!r.session.isDelayedArmed());
            QVERIFY(!awake.held());
            QCOMPARE(r.mm.getNumOfRunningMeasures(), 0);
            // Where the last segment went is told once its file is written.
            QVERIFY(ended.isEmpty());
            std::exchange(r.segmentDone, nullptr)(true);
            QCOMPARE(ended.size(), 1);
            QCOMPARE(ended.first().first().toString(), QStringLiteral("/data/run_1.lmw"));
            QVERIFY(ended.first().at(1).toBool());
            return;
        }
        QVERIFY(ended.isEmpty());
        QVERIFY(r.session.isMeasuring());
        QVERIFY(r.session.isDelayedArmed());
        QCOMPARE(r.session.delayedStopTime(), r.t.addSecs(-3601).addDays(2));
        QPointer<measure> second = r.session.currentMeasure();
        QCOMPARE(second->data.size(), goOn);
        QCOMPARE(second->interval, 1000);
        QCOMPARE(r.mm.getNumOfRunningMeasures(), 1);
        // The gauge in trouble is still measured.
        if (atRestart != QLatin1String("gone")) {
            MeasurementChannel* c = r.document.channels().first();
            QVERIFY(c->isActive());
            QVERIFY(MeasurementDocument::measures(*second, *c));
            QCOMPARE(r.document.plannedChannels().size(), gauges - 1);  // a new start would leave it out
        }

        // Still in trouble at the next restart: it goes on all the same, until the stop time.
        r.t = r.t.addSecs(3601);
        QTRY_COMPARE_WITH_TIMEOUT(r.saved.size(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 5000);
        QVERIFY(r.session.isMeasuring());
        QCOMPARE(r.session.currentMeasure()->data.size(), goOn);
        QCOMPARE(r.session.restartCount(), 2);
        r.t = r.t.addDays(2);
        QTRY_VERIFY_WITH_TIMEOUT(!r.session.isMeasuring(), 5000);
        QVERIFY(!r.session.isDelayedArmed());
        QVERIFY(nothing.isEmpty());
        QVERIFY(ended.isEmpty());
    }

    // A run that ends at its restart tells where its last segment went only once that write is
    // over, and whether it landed: "saved" only of a written file. The write may also be over
    // before the restart finds nothing left, or a later segment of another run may end first.
    void runEndWaitsForItsLastSegment_data()
    {
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("when");
        QTest::newRow("written after the end") << true << "after";
        QTest::newRow("failed after the end") << false << "after";
        QTest::newRow("written before the end") << true << "before";
        QTest::newRow("failed before the end") << false << "before";
        QTest::newRow("failed after a new run's segment") << false << "new run";
    }
    void runEndWaitsForItsLastSegment()
    {
        QFETCH(bool, written);
        QFETCH(QString, when);
        rig r(1);
        QSignalSpy ended(&r.session, &MeasurementSession::runEnded);
        QVERIFY(r.session.schedule(r.t, r.t.addDays(2), 1, QStringLiteral("/data/run.lmw")));
        r.session.arm();
        r.whileSaving = [&] {
            r.gauges.front().reset();
            if (when == QLatin1String("before"))
                std::exchange(r.segmentDone, nullptr)(written);
        };
        r.t = r.t.addSecs(3601);
        QTRY_VERIFY_WITH_TIMEOUT(!r.session.isMeasuring(), 5000);
        QCOMPARE(r.saved, QStringList{QStringLiteral("/data/run_1.lmw")});
        if (when != QLatin1String("before")) {
            QVERIFY(ended.isEmpty());
            std::function<void(bool)> first = std::exchange(r.segmentDone, nullptr);
            if (when == QLatin1String("new run")) {
                // Another run of the window, on a gauge of its own, saves its first segment.
                r.gauges.push_back(std::make_unique<fakeDevice>(nullptr, QStringLiteral("SP#ttyFAKE9")));
                r.gauges.back()->set_connected(true);
                r.document.addDevices({QPointer<device>(r.gauges.back().get())});
                r.document.channels().last()->setActive(true);
                QVERIFY(r.session.schedule(r.t, r.t.addDays(2), 1, QStringLiteral("/data/next.lmw")));
                r.session.arm();
                QVERIFY(r.session.isMeasuring());
                r.t = r.t.addSecs(3601);
                QTRY_COMPARE_WITH_TIMEOUT(r.saved.size(), 2, 5000);
                std::exchange(r.segmentDone, nullptr)(true);
                QVERIFY(ended.isEmpty());
                r.session.startStop(false);
            }
            first(written);
        }
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().at(0).toString(), QStringLiteral("/data/run_1.lmw"));
        QCOMPARE(ended.first().at(1).toBool(), written);
    }

    // A running measurement takes a new stop time but is not armed again.
    void scheduleWhileRunningOnlyMovesTheStop()
    {
        rig r(1);
        r.session.startStop(false);
        QVERIFY(!r.session.schedule(r.t.addSecs(60), r.t.addSecs(120), 0, QString()));
        QCOMPARE(r.session.delayedStartTime(), QDateTime());
        QCOMPARE(r.session.delayedStopTime(), r.t.addSecs(120));
        QVERIFY(!r.session.isDelayedArmed());
        r.session.startStop(false);
    }
};

QTEST_GUILESS_MAIN(MeasurementSessionTest)
#include "test_measurementsession.moc"
