// The serial transport worker on its own, against the gauge simulator.

#include "commtesthelpers.h"
#include "gaugesim.h"
#include "sercom_232.h"
#include "simports.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <memory>

class TestCommTransport : public QObject
{
    Q_OBJECT
    GaugeSimulator* sim = nullptr;
    SimPortEnumerator ports;
    // Outlives every port list a test leaves behind.
    HeldPortEnumerator slowPorts{ports};
    sercom_232* t = nullptr;
    // A second line, for a test that switches ports.
    std::unique_ptr<GaugeSimulator> otherSim;
    QList<sc_resp> got;
    // Where the worker asks for the port list.
    enum HeldIn { FirstOpen, OpenAfterReopenDelay, OpenOfAnotherPort, FailedReopen, UnplugCheck, WaitForReturn };

    sc_task task(const QByteArray& body, int baud = 9600, int timeoutMs = kAnswerBudget)
    {
        sc_task k;
        k.request = body + char(0) + '\r';
        k.request[k.request.size() - 2] = checksumOf(body);
        k.baudrate = baud;
        k.timeoutMs = timeoutMs;
        k.requestDelayMs = 0;
        k.callback = [this](sc_resp r) { got.append(r); };
        return k;
    }
    static char checksumOf(const QByteArray& f)
    {
        unsigned s = 0;
        for (char c : f)
            s += static_cast<unsigned char>(c);
        return char(s % 64 + 64);
    }
    bool waitFor(int n)
    {
        QElapsedTimer e;
        e.start();
        while (got.size() < n && e.elapsed() < kPatienceMs)
            QTest::qWait(2);
        return got.size() >= n;
    }

private Q_SLOTS:
    void init()
    {
        got.clear();
        sim = new GaugeSimulator;
        QVERIFY(sim->isValid());
        sim->addGauge("TG1", 1, 9600);
        sim->addGauge("TG2", 2, 19200);
        sim->addGauge("TG3", 3, 14400);
        ports.clear();
        ports.addPort(sim->portName());
        t = new sercom_232;
        t->setPortEnumerator(&ports);
        t->open(sim->portName(), 9600);
    }
    void cleanup()
    {
        slowPorts.letGo();
        delete t;
        t = nullptr;
        otherSim.reset();
        delete sim;
    }

    void exchanges_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<bool>("timeout");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("answer") << QByteArray("001T") << 9600 << kAnswerBudget << false << QByteArray("001TTG1") + checksumOf("001TTG1") + '\r';
        QTest::newRow("baud switch") << QByteArray("002T") << 19200 << kAnswerBudget << false
                                     << QByteArray("002TTG2") + checksumOf("002TTG2") + '\r';
        QTest::newRow("non-standard rate") << QByteArray("003T") << 14400 << kAnswerBudget << false
                                           << QByteArray("003TTG3") + checksumOf("003TTG3") + '\r';
        QTest::newRow("zero budget always times out") << QByteArray("001T") << 9600 << 0 << true << QByteArray();
        QTest::newRow("nobody there") << QByteArray("009T") << 9600 << 20 << true << QByteArray();
    }
    void exchanges()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, baud);
        QFETCH(int, timeoutMs);
        QFETCH(bool, timeout);
        QFETCH(QByteArray, data);
        t->transaction(task(body, baud, timeoutMs));
        QVERIFY(waitFor(1));
        QCOMPARE(got.first().timeout, timeout);
        if (!timeout)
            QCOMPARE(got.first().data, data);
        else
            QVERIFY(got.first().data.startsWith("Wait read response timeout with message"));
        QVERIFY(got.first().timestamp > 0);
        QVERIFY(got.first().durationMs >= 0);
    }

    // An answer that comes after its task timed out is discarded before the next request goes
    // out, and handed along with that request's answer so a search can still use it.
    void lateAnswerComesAsStale()
    {
        sim->setDelayMs(1, 60);
        sim->setFault(1, SimFault::Late, 1);
        t->transaction(task("001T", 9600, 5));
        QVERIFY(waitFor(1));
        QVERIFY(got.at(0).timeout);
        // The late answer is in the line before the next request is written.
        QTRY_COMPARE_WITH_TIMEOUT(sim->answersWritten(), 1, kPatienceMs);
        t->transaction(task("002T", 19200));
        QVERIFY(waitFor(2));
        const QByteArray late = QByteArray("001TTG1") + checksumOf("001TTG1") + '\r';
        QVERIFY2(got.at(1).stale.endsWith(late), got.at(1).stale.constData());
        QCOMPARE(got.at(1).data, QByteArray("002TTG2") + checksumOf("002TTG2") + '\r');
    }

    void reopenDelayReopensForTheNextTask()
    {
        sc_task k = task("001T");
        k.reopenDelayMs = 30;
        t->transaction(k);
        t->transaction(task("001T"));
        QVERIFY(waitFor(2));
        QVERIFY(!got.at(0).timeout);
        QVERIFY(!got.at(1).timeout);
    }

    // Closing answers the task in hand and the queued ones; a later open works again.
    void closeAnswersEveryTask()
    {
        // Nobody answers at address 9: the worker is still waiting on the first task when the
        // line closes, the other three are still queued.
        t->transaction(task("009T", 9600, 2000));
        for (int i = 0; i < 3; ++i)
            t->transaction(task("001T", 9600, 300));
        QTRY_COMPARE_WITH_TIMEOUT(t->queuedTasks(), 3, kPatienceMs);
        t->close();
        QVERIFY(waitFor(4));
        QVERIFY(got.at(0).data.startsWith("Wait read response timeout with message"));
        for (int i = 1; i < 4; ++i)
            QVERIFY2(got.at(i).timeout && got.at(i).data.startsWith("Device not opened with message"),
                     got.at(i).data.constData());
        got.clear();
        t->open(sim->portName(), 9600);
        t->transaction(task("001T"));
        QVERIFY(waitFor(1));
        QVERIFY(!got.first().timeout);
    }

    // Suspicious tasks are logged but never refused.
    void warningsOnlyLog()
    {
        // Nobody answers at address 9: the worker holds this task until it is stopped, so the
        // queue holds exactly what follows.
        t->transaction(task("009T", 9600, kPatienceMs));
        QTRY_COMPARE_WITH_TIMEOUT(t->queuedTasks(), 0, kPatienceMs);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^virtual void sercom::lockedtransaction\\(sc_task\\) "
                                                            "is called with a not valid baudrate$"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^virtual void sercom::lockedtransaction\\(sc_task\\) "
                                                            "is called with zero request length$"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Bufferoverflow warning @ .* 71$"));
        t->transaction(task("001T", 230400));
        sc_task empty = task("");
        empty.request.clear();
        t->transaction(empty);
        for (int i = 0; i < 69; ++i)
            t->transaction(task("001T", 9600, 5));
        QCOMPARE(t->queuedTasks(), 71);
        delete t;
        t = nullptr;
        QCOMPARE(got.size(), 72);
    }

    void destructionAnswersTheQueue()
    {
        sim->setDelayMs(1, 30);
        sim->setFault(1, SimFault::Late, -1);
        for (int i = 0; i < 4; ++i)
            t->transaction(task("001T", 9600, 300));
        QTRY_VERIFY_WITH_TIMEOUT(t->queuedTasks() < 4, kPatienceMs);  // one in hand
        delete t;
        t = nullptr;
        QCOMPARE(got.size(), 4);
    }

    // The end of the program while the system is slow to list its ports, in any place the worker
    // asks for it: opening a port, the check after a failed exchange, the wait for an unplugged
    // port to come back. The transport goes without waiting for the list and answers every task;
    // the list comes back to nothing of it.
    void endDoesNotWaitForAHeldPortCheck_data()
    {
        QTest::addColumn<int>("heldIn");
        QTest::newRow("first open of the port") << int(FirstOpen);
        QTest::newRow("open after a reopen delay") << int(OpenAfterReopenDelay);
        QTest::newRow("open of another port") << int(OpenOfAnotherPort);
        QTest::newRow("open of a port that is not there") << int(FailedReopen);
        QTest::newRow("unplug check") << int(UnplugCheck);
        QTest::newRow("waiting for the port to come back") << int(WaitForReturn);
    }
    void endDoesNotWaitForAHeldPortCheck()
    {
        QFETCH(int, heldIn);
        int tasks = 0;
        if (heldIn == FirstOpen) {
            // A fresh worker opens its port before the first task.
            delete t;
            t = new sercom_232;
            t->setPortEnumerator(&slowPorts);
            slowPorts.holdNext();
            t->open(sim->portName(), 9600);
        } else {
            t->setPortEnumerator(&slowPorts);
            t->transaction(task("001T"));
            QVERIFY(waitFor(++tasks));
        }
        switch (heldIn) {
        case OpenAfterReopenDelay: {
            // The port is closed after this answer and opened again for the next task.
            sc_task k = task("001T");
            k.reopenDelayMs = 30;
            t->transaction(k);
            QVERIFY(waitFor(++tasks));
            slowPorts.holdNext();
            t->transaction(task("001T"));
            ++tasks;
            break;
        }
        case OpenOfAnotherPort:
            otherSim = std::make_unique<GaugeSimulator>();
            QVERIFY(otherSim->isValid());
            ports.addPort(otherSim->portName());
            slowPorts.holdNext();
            t->open(otherSim->portName(), 9600);
            break;
        case FailedReopen:
            slowPorts.holdNext();
            t->open(QStringLiteral("/nonexistent/lumeroc-port"), 9600);
            break;
        case UnplugCheck:
            // Nobody answers at address 9: the check follows the time-out.
            slowPorts.holdNext();
            t->transaction(task("009T", 9600, 20));
            ++tasks;
            break;
        case WaitForReturn:
            // Nobody answers at address 9 and the port is not listed: the check finds it gone,
            // and from the next task on the worker looks for it before each.
            ports.dropPort(sim->portName());
            t->transaction(task("009T", 9600, 20));
            t->transaction(task("001T"));
            tasks += 2;
            QVERIFY(waitFor(tasks));
            slowPorts.holdNext();
            t->transaction(task("001T"));
            ++tasks;
            break;
        }
        QVERIFY(slowPorts.waitUntilHeld());
        t->transaction(task("001T"));
        ++tasks;
        QElapsedTimer ending;
        ending.start();
        delete t;
        t = nullptr;
        QVERIFY2(ending.elapsed() < HeldPortEnumerator::endBoundMs,
                 qPrintable(QStringLiteral("the end took %1 ms: it waited for the held port list").arg(ending.elapsed())));
        QVERIFY2(slowPorts.isHeld(), "the end waited for the held port list");
        QCOMPARE(got.size(), tasks);
        slowPorts.release();
        QVERIFY(slowPorts.waitUntilReturned());
    }
};

QTEST_MAIN(TestCommTransport)
#include "test_comm_transport.moc"
