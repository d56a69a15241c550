// Device search on one interface against the gauge simulator.

#include "commtesthelpers.h"
#include "simports.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

class TestCommSearch : public QObject
{
    Q_OBJECT
    GaugeSimulator* sim = nullptr;
    SimPortEnumerator ports;
    orv_rs485* orv = nullptr;

    void openWith(const QString& settings)
    {
        orv->open(simInterface(*sim, settings));
        QVERIFY(orv->isOpen());
    }
    static QList<int> ints(const QSignalSpy& spy)
    {
        QList<int> out;
        for (const auto& args : spy)
            out << args.first().toInt();
        return out;
    }
    QList<QByteArray> probes() const
    {
        QList<QByteArray> out;
        for (const QByteArray& f : sim->received())
            if (f.size() > 3 && f.at(3) == 'T')
                out << f.left(3);
        return out;
    }

    static QMultiMap<int, int> at9600(const QList<int>& addresses)
    {
        QMultiMap<int, int> keys;
        for (int a : addresses)
            keys.insert(9600, a);
        return keys;
    }
    // The ways a search ends early: quit_search, close and open, open again while searching.
    static void cancelWays()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("quit") << 0;
        QTest::newRow("close and reopen") << 1;
        QTest::newRow("reopen while searching") << 2;
    }
    // Starts a search of `keys` and ends it `how` while its first probe, of `address`, is on the
    // line. No event is processed while waiting for the probe: the search may not take its
    // time-out and send a repeat meanwhile.
    void cancelWithProbeOut(int how, const QMultiMap<int, int>& keys, const QByteArray& address)
    {
        orv->search(keys);
        QDeadlineTimer patience(kPatienceMs);
        while (sim->receivedCount() < 1 && !patience.hasExpired())
            QThread::msleep(1);
        QCOMPARE(probes(), QList<QByteArray>{address});
        if (how == 0) {
            orv->quit_search();
        } else if (how == 1) {
            orv->close();
            openWith("9600");
        } else {
            openWith("9600");
        }
    }

private Q_SLOTS:
    void init()
    {
        sim = new GaugeSimulator;
        QVERIFY(sim->isValid());
        ports.clear();
        ports.addPort(sim->portName());
        orv = new orv_rs485;
        orv->setPortEnumerator(&ports);
    }
    void cleanup()
    {
        delete orv;
        delete sim;
        orv = nullptr;
        sim = nullptr;
    }

    void findsGauges_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("gaugeBaud");
        QTest::addColumn<int>("gaugeAddress");
        QTest::addColumn<bool>("answerFromNext"); // the gauge answers with address + 1
        QTest::addColumn<QList<int>>("keys9600");
        QTest::addColumn<QList<int>>("keys115200");
        QTest::addColumn<int>("progressMax");
        QTest::addColumn<int>("foundAddress");
        QTest::addColumn<int>("foundBaud");
        // The gauges sit at address 1, the first address of each rate: that one gets three probes
        // with the longest first-byte budget, which keeps the fixed budgets of the search from
        // making the test depend on load.
        QTest::newRow("fixed baud") << "9600" << 9600 << 1 << false << QList<int>{1, 2, 3} << QList<int>{2} << 3 << 1
                                    << 9600;
        QTest::newRow("automatic baud detection") << "0" << 9600 << 1 << false << QList<int>{1} << QList<int>{1} << 2
                                                  << 1 << 9600;
        QTest::newRow("highest rate first") << "0" << 0 << 1 << false << QList<int>{1} << QList<int>{1} << 2 << 1
                                            << 115200;
        QTest::newRow("recorded under the answering address")
            << "9600" << 9600 << 1 << true << QList<int>{1} << QList<int>{} << 1 << 2 << 9600;
    }
    void findsGauges()
    {
        QFETCH(QString, settings);
        QFETCH(int, gaugeBaud);
        QFETCH(int, gaugeAddress);
        QFETCH(bool, answerFromNext);
        QFETCH(QList<int>, keys9600);
        QFETCH(QList<int>, keys115200);
        QFETCH(int, progressMax);
        QFETCH(int, foundAddress);
        QFETCH(int, foundBaud);
        sim->addGauge("TG" + QByteArray::number(gaugeAddress), gaugeAddress, gaugeBaud);
        if (answerFromNext)
            sim->setFault(gaugeAddress, SimFault::WrongAddress, -1);
        openWith(settings);
        QMultiMap<int, int> keys;
        for (int a : keys9600)
            keys.insert(9600, a);
        for (int a : keys115200)
            keys.insert(115200, a);
        QSignalSpy done(orv, &orv_rs485::dev_search_cmpl);
        QSignalSpy range(orv, &orv_rs485::changed_progress_range);
        QSignalSpy progress(orv, &orv_rs485::update_progress_val);
        // One search: an answer that misses its probe's short budget on a loaded machine is
        // still heard with the next probe.
        orv->search(keys);
        QVERIFY(done.wait(kPatienceMs));
        QCOMPARE(range.size(), 1);
        QCOMPARE(range.first().at(1).toInt(), progressMax);
        QList<int> expected;
        for (int i = 1; i <= progressMax; ++i)
            expected << i;
        expected << progressMax;
        QCOMPARE(ints(progress), expected);
        const QString entry = QString::number(foundAddress).rightJustified(3, '0') + "TG" +
                              QString::number(gaugeAddress) + "@SP#" + sim->portName();
        QCOMPARE(done.first().first().toStringList(), QStringList{entry});
        QCOMPARE(orv->getFoundDevices(), QStringList{entry});
        QCOMPARE(orv->getDeviceBaudrate(foundAddress), foundBaud);
        int mn = -1, mx = -1;
        orv->getProgressRange(mn, mx);
        QCOMPARE(mx, progressMax);
        QCOMPARE(orv->getProgressValue(), progressMax);
    }

    // A gauge whose answer comes after its probe's budget is found all the same: the answer is
    // heard with the next probe, as its answer or as bytes waiting before it.
    void lateAnswerFound_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("just late") << 40;
        QTest::newRow("after the next probe's budget") << 90;
    }
    void lateAnswerFound()
    {
        QFETCH(int, delayMs);
        sim->addGauge("TG2", 2, 9600);
        sim->setDelayMs(2, delayMs);
        sim->setFault(2, SimFault::Late, 1);
        openWith("9600");
        QMultiMap<int, int> keys;
        keys.insert(9600, 3);
        keys.insert(9600, 2);
        QSignalSpy done(orv, &orv_rs485::dev_search_cmpl);
        orv->search(keys);
        QVERIFY(done.wait(kPatienceMs));
        QCOMPARE(done.first().first().toStringList(), QStringList{"002TG2@SP#" + sim->portName()});
        QCOMPARE(orv->getDeviceBaudrate(2), 9600);
    }

    // Highest rate first; the first address of each rate three times unless found.
    void probeOrder()
    {
        sim->addGauge("TG1", 1, 9600);
        openWith("0");
        QMultiMap<int, int> keys;
        keys.insert(9600, 3);
        keys.insert(9600, 1);
        keys.insert(9600, 2);
        keys.insert(19200, 5);
        QSignalSpy done(orv, &orv_rs485::dev_search_cmpl);
        orv->search(keys);
        QVERIFY(done.wait(kPatienceMs));
        auto order = [this] {
            QList<QByteArray> out;
            for (const QByteArray& p : probes())
                if (out.isEmpty() || out.last() != p)
                    out << p;
            return out;
        };
        // The simulator may read the last probes after the worker has given up on them.
        QTRY_COMPARE_WITH_TIMEOUT(order(), (QList<QByteArray>{"005", "001", "002", "003"}), kPatienceMs);
        const QList<QByteArray> sent = probes();
        QCOMPARE(sent.count("005"), 3);
        QVERIFY(sent.count("001") <= 3); // fewer when a probe finds the gauge
    }

    void emptyKeysReportComplete()
    {
        openWith("9600");
        QMultiMap<int, int> keys;
        keys.insert(19200, 1);
        QSignalSpy done(orv, &orv_rs485::dev_search_cmpl);
        QSignalSpy progress(orv, &orv_rs485::update_progress_val);
        orv->search(keys);
        QCOMPARE(ints(progress), QList<int>{1});
        QVERIFY(settle(orv));
        QCOMPARE(done.size(), 0);
        QCOMPARE(orv->getProgressValue(), 1);
    }

    // A search that was cancelled leaves no late answer behind for the next one.
    void cancelledSearchDoesNotLeakIntoTheNext_data()
    {
        QTest::addColumn<int>("how");          // as cancelWays()
        QTest::addColumn<int>("owedMs");       // how long a late answer may take (0: as in use)
        QTest::addColumn<int>("pauseMs");      // before the next search starts
        QTest::addColumn<int>("probeOfNext");  // the answer comes with this probe of the next search
        QTest::newRow("quit") << 0 << 0 << 0 << 1;
        QTest::newRow("close and reopen") << 1 << 0 << 0 << 1;
        QTest::newRow("reopen while searching") << 2 << 0 << 0 << 1;
        // As on a loaded machine, which can hold the next probe back that long.
        QTest::newRow("searched again after the late-answer time") << 1 << 100 << 300 << 1;
        QTest::newRow("answered with the next search's last probe") << 1 << kPatienceMs << 0 << 4;
    }
    void cancelledSearchDoesNotLeakIntoTheNext()
    {
        QFETCH(int, how);
        QFETCH(int, owedMs);
        QFETCH(int, pauseMs);
        QFETCH(int, probeOfNext);
        // The cancelled search's probe finds a gauge the next search does not look for. Its answer
        // comes after its budget, only once a probe of the next search is on the line, as a slow
        // gauge's (or a loaded machine's) would.
        sim->addGauge("TG1", 1, 9600);
        sim->setHeldAnswer(1, "T", 1, probeOfNext);
        if (owedMs > 0)
            orv->setOwedAnswerMs(owedMs);
        openWith("9600");
        QSignalSpy done(orv, &orv_rs485::dev_search_cmpl);
        cancelWithProbeOut(how, at9600({1}), "001");
        if (QTest::currentTestFailed())
            return;
        if (pauseMs > 0) // else no event: a quit search's probe must still be out
            QTest::qWait(pauseMs);
        QSignalSpy progress(orv, &orv_rs485::update_progress_val);
        orv->search(at9600({2, 3})); // not refused: the old search has ended
        QVERIFY(done.wait(kPatienceMs));
        QVERIFY(settle(orv));
        QCOMPARE(done.size(), 1);
        QCOMPARE(ints(progress), (QList<int>{1, 2, 2}));
        QCOMPARE(orv->getFoundDevices(), QStringList());
        QCOMPARE(orv->getDeviceBaudrate(1), -1);
    }

    // Only what the cancelled search still owes is ignored: a gauge that did not answer its probe
    // there, and answers the next search's probe late, is found.
    void slowGaugeFoundAfterCancelledSearch_data() { cancelWays(); }
    void slowGaugeFoundAfterCancelledSearch()
    {
        QFETCH(int, how);
        // Silent to the cancelled search's probe; the next search's probe it answers only once
        // the probe after it is on the line. It is not the first address, which is probed thrice.
        sim->addGauge("TG3", 3, 9600);
        sim->setFault(3, SimFault::Silent, 1);
        sim->setHeldAnswer(3, "T", 2);
        openWith("9600");
        QSignalSpy done(orv, &orv_rs485::dev_search_cmpl);
        cancelWithProbeOut(how, at9600({3}), "003");
        if (QTest::currentTestFailed())
            return;
        orv->search(at9600({2, 3, 4}));
        QVERIFY(done.wait(kPatienceMs));
        QVERIFY(settle(orv));
        QCOMPARE(done.size(), 1);
        QCOMPARE(probes(), (QList<QByteArray>{"003", "002", "002", "002", "003", "004"}));
        QCOMPARE(orv->getFoundDevices(), QStringList{"003TG3@SP#" + sim->portName()});
        QCOMPARE(orv->getDeviceBaudrate(3), 9600);
    }

    // What a cancelled search owes lapses once its answer can no longer come: a frame from that
    // address is an answer again, wherever it comes.
    void owedAnswerLapses()
    {
        // Nothing answers the cancelled search's probe of 5. The gauge at 4 answers the later
        // search's probe as 5, once, before 5 is probed: recorded under the answering address.
        sim->addGauge("TG4", 4, 9600);
        sim->setFault(4, SimFault::WrongAddress, 1);
        orv->setOwedAnswerMs(100);
        openWith("9600");
        cancelWithProbeOut(1, at9600({5}), "005");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(settle(orv)); // the cancelled probe has had its time-out
        QTest::qWait(300);
        QSignalSpy done(orv, &orv_rs485::dev_search_cmpl);
        orv->search(at9600({1, 2, 3, 4, 5}));
        QVERIFY(done.wait(kPatienceMs));
        QCOMPARE(orv->getFoundDevices(), QStringList{"005TG4@SP#" + sim->portName()});
        QCOMPARE(orv->getDeviceBaudrate(5), 9600);
    }

    // Quitting lets the repeats already due go out, then no further probe and no completion.
    void quitLetsTheRepeatsGoOut()
    {
        openWith("9600");
        QMultiMap<int, int> keys;
        keys.insert(9600, 1);
        keys.insert(9600, 2);
        QSignalSpy done(orv, &orv_rs485::dev_search_cmpl);
        QSignalSpy progress(orv, &orv_rs485::update_progress_val);
        orv->search(keys);
        orv->quit_search();
        QTRY_COMPARE_WITH_TIMEOUT(ints(progress), QList<int>{1}, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(probes(), (QList<QByteArray>{"001", "001", "001"}), kPatienceMs);
        QVERIFY(settle(orv));
        QCOMPARE(probes(), (QList<QByteArray>{"001", "001", "001"}));
        QCOMPARE(done.size(), 0);
        QCOMPARE(ints(progress), QList<int>{1});
        int mn = -1, mx = -1;
        orv->getProgressRange(mn, mx);
        QCOMPARE(mx, 2);
        QCOMPARE(orv->getProgressValue(), 1);
    }

    // The search counts as finished when its completion is announced: a receiver may start the
    // next one at once.
    void completionReceiverMayStartAnotherSearch()
    {
        sim->addGauge("TG1", 1, 9600);
        openWith("9600");
        QMultiMap<int, int> keys;
        keys.insert(9600, 1);
        QSignalSpy done(orv, &orv_rs485::dev_search_cmpl);
        int completions = 0;
        QObject context;
        connect(orv, &orv_rs485::dev_search_cmpl, &context, [&] {
            if (++completions == 1)
                orv->search(keys);
        });
        orv->search(keys);
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, kPatienceMs);
        QCOMPARE(done.at(1).first().toStringList().size(), 1);
    }

    void secondSearchWhileRunningIsIgnored()
    {
        sim->addGauge("TG1", 1, 9600);
        openWith("9600");
        QMultiMap<int, int> keys;
        keys.insert(9600, 1);
        keys.insert(9600, 2);
        QSignalSpy done(orv, &orv_rs485::dev_search_cmpl);
        QSignalSpy range(orv, &orv_rs485::changed_progress_range);
        orv->search(keys);
        orv->search(keys);
        QVERIFY(done.wait(kPatienceMs));
        QVERIFY(settle(orv));
        QCOMPARE(range.size(), 1);
        QCOMPARE(done.size(), 1);
    }

    void lifecycle()
    {
        sim->addGauge("TG1", 1, 9600);
        openWith("9600");
        QMultiMap<int, int> keys;
        keys.insert(9600, 1);
        QSignalSpy done(orv, &orv_rs485::dev_search_cmpl);
        orv->search(keys);
        QVERIFY(done.wait(kPatienceMs));

        // Reopening keeps the results of the last search.
        orv->close();
        QVERIFY(!orv->isOpen());
        openWith("9600");
        QCOMPARE(orv->getFoundDevices().size(), 1);
        QCOMPARE(orv->getDeviceBaudrate(1), 9600);

        // The last user of a closed object deletes it, after announcing it.
        QPointer<orv_rs485> p(orv);
        QSignalSpy deleted(orv, &orv_rs485::interfaceDeleted);
        orv->registerDevice();
        orv->registerDevice();
        orv->unregisterDevice();
        orv->unregisterDevice(); // down to 0 while open: stays
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(p);
        orv->registerDevice();
        orv->registerDevice();
        orv->close();
        orv->unregisterDevice();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(p);
        QCOMPARE(deleted.size(), 0);
        orv->unregisterDevice();
        QCOMPARE(deleted.size(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p);
        orv = nullptr;
    }

    void fatalErrorEndsSearchWithoutCompletion()
    {
        interface_t i = simInterface(*sim, "9600");
        i.portName = "/dev/lumeroc-missing";
        orv->open(i);
        QSignalSpy done(orv, &orv_rs485::dev_search_cmpl);
        QObject context;
        QStringList fatal; // emitted from the worker thread: received queued
        connect(orv, &orv_rs485::fatalError, &context, [&fatal](QString m) { fatal << m; }, Qt::QueuedConnection);
        QMultiMap<int, int> keys;
        keys.insert(9600, 1);
        orv->search(keys);
        QTRY_COMPARE_WITH_TIMEOUT(fatal.size(), 1, kPatienceMs);
        QVERIFY(settle(orv));
        QCOMPARE(fatal.size(), 1);
        QCOMPARE(done.size(), 0);
        QVERIFY(!orv->isOpen());
    }
};

QTEST_MAIN(TestCommSearch)
#include "test_comm_search.moc"
