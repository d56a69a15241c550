// The session-end signals reach the event loop as one Qt signal, once; later ones are only
// reported as repeated, and the previous handlers come back when the object goes.
#include "sessionendsignals.h"

#include <QtTest>
#include <csignal>

namespace {
int sawByOldHandler = 0;
extern "C" void oldHandler(int sig) { sawByOldHandler = sig; }
}  // namespace

class SessionEndSignalsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstSignalEndsTheSessionOnce_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("SIGTERM, then SIGINT") << int(SIGTERM) << int(SIGINT);
        QTest::newRow("SIGHUP, then SIGTERM") << int(SIGHUP) << int(SIGTERM);
        QTest::newRow("SIGINT, then SIGHUP") << int(SIGINT) << int(SIGHUP);
    }
    void firstSignalEndsTheSessionOnce()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        SessionEndSignals handler;
        QVERIFY(handler.isInstalled());
        QSignalSpy ending(&handler, &SessionEndSignals::sessionEnding);
        QSignalSpy repeated(&handler, &SessionEndSignals::repeated);
        // Delivered to this thread: the handler runs here, and the process goes on.
        QCOMPARE(::raise(first), 0);
        QVERIFY(ending.wait(10000));
        QCOMPARE(ending.size(), 1);
        QCOMPARE(ending.at(0).at(0).toInt(), first);
        QCOMPARE(handler.received(), first);

        QCOMPARE(::raise(second), 0);
        QVERIFY(repeated.wait(10000));
        QCOMPARE(repeated.at(0).at(0).toInt(), second);
        QCOMPARE(ending.size(), 1);
        QCOMPARE(handler.received(), first);
    }

    // While one object handles them a second one does not take them over; once the first goes,
    // the handler that was there before is back.
    void oneAtATimeAndHandlersComeBack()
    {
        struct sigaction sa = {};
        sa.sa_handler = oldHandler;
        sigemptyset(&sa.sa_mask);
        struct sigaction before = {};
        QCOMPARE(::sigaction(SIGHUP, &sa, &before), 0);
        {
            SessionEndSignals handler;
            QVERIFY(handler.isInstalled());
            SessionEndSignals another;
            QVERIFY(!another.isInstalled());
        }
        sawByOldHandler = 0;
        QCOMPARE(::raise(SIGHUP), 0);
        QCOMPARE(sawByOldHandler, int(SIGHUP));
        ::sigaction(SIGHUP, &before, nullptr);
        // And a new object may take them again.
        SessionEndSignals again;
        QVERIFY(again.isInstalled());
    }
};

QTEST_GUILESS_MAIN(SessionEndSignalsTest)
#include "test_sessionendsignals.moc"
