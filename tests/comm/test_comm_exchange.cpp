// Requests and answers against the gauge simulator: framing on the wire, resends, result codes,
// pairing of answers with requests, dropped tasks.

#include "commtesthelpers.h"
#include "sercom_232.h"
#include "simports.h"

#include <QElapsedTimer>
#include <QMap>
#include <QRegularExpression>
#include <QMutexLocker>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>

// A gauge that echoes the command data, so each answer says which request it belongs to.
class EchoGauge : public SimGauge
{
public:
    using SimGauge::SimGauge;
    SimAnswer handleV1(const SimV1Request& r) override
    {
        if (r.cmd == 'T')
            return SimAnswer::reply(type());
        if (r.cmd == 'X')
            return SimAnswer::v1OtherCommand('E', "1");
        return SimAnswer::reply(r.data);
    }
    SimAnswer handleV2(const SimV2Request& r) override
    {
        if (r.cmd == "EE")
            return SimAnswer::v2Error("3");
        return SimAnswer::reply(r.cmd + r.data);
    }
};

// Echoes, but stays silent the first time it hears one of the given data tags.
class ForgetfulGauge : public EchoGauge
{
public:
    explicit ForgetfulGauge(QSet<QByteArray> tags) : EchoGauge("TG1", 1, 9600), once(std::move(tags)) {}
    SimAnswer handleV1(const SimV1Request& r) override
    {
        return forget(r.data) ? SimAnswer::silent() : EchoGauge::handleV1(r);
    }
    SimAnswer handleV2(const SimV2Request& r) override
    {
        return forget(r.data) ? SimAnswer::silent() : EchoGauge::handleV2(r);
    }

private:
    bool forget(const QByteArray& tag)
    {
        QMutexLocker l(&stateLock());
        return once.remove(tag);
    }
    QSet<QByteArray> once;
};

// Echoes each data tag the first time it hears it; silent when it hears it again.
class OnceGauge : public EchoGauge
{
public:
    using EchoGauge::EchoGauge;
    SimAnswer handleV1(const SimV1Request& r) override
    {
        {
            QMutexLocker l(&stateLock());
            if (heard.contains(r.data))
                return SimAnswer::silent();
            heard.insert(r.data);
        }
        return EchoGauge::handleV1(r);
    }

private:
    QSet<QByteArray> heard;
};

class TestCommExchange : public QObject
{
    Q_OBJECT
    GaugeSimulator* sim = nullptr;
    SimPortEnumerator ports;
    orv_rs485* orv = nullptr;

    void sendV1(Answers& a, char cmd, const QByteArray& data, int retries = 0, int crcRetry = 3, int prefix = -1,
                int address = 1, int timeoutMs = kAnswerBudget)
    {
        orv->send_orv_v1(address, cmd, data, a.cb(), prefix, crcRetry, retries, timeoutMs, 0, -1, 0);
    }

private Q_SLOTS:
    void init()
    {
        sim = new GaugeSimulator;
        QVERIFY(sim->isValid());
        sim->addGauge(std::make_unique<EchoGauge>("TG1", 1, 9600));
        ports.clear();
        ports.addPort(sim->portName());
        orv = new orv_rs485;
        orv->setPortEnumerator(&ports);
        orv->open(simInterface(*sim, "9600"));
        QVERIFY(orv->isOpen());
    }
    void cleanup()
    {
        delete orv;
        orv = nullptr;
        delete sim;
        sim = nullptr;
    }

    void v1AndV2Exchange()
    {
        Answers a1, a2;
        sendV1(a1, 'M', "123");
        orv->send_orv_v2(1, orv_rs485::v2Read, "MV", "42", a2.cb(), 3, 0, kAnswerBudget, 0, -1, 0);
        QVERIFY(a1.wait(1));
        QVERIFY(a2.wait(1));
        QCOMPARE(a1.got.first().error, 0);
        QCOMPARE(a1.got.first().data, QByteArray("123"));
        QVERIFY(a1.got.first().errorText.isEmpty());
        QVERIFY(a1.got.first().timestamp > 0);
        QCOMPARE(a2.got.first().error, 0);
        QCOMPARE(a2.got.first().data, QByteArray("MV42"));
        const QList<QByteArray> wire = sim->received();
        QCOMPARE(wire.size(), 2);
        QCOMPARE(wire.at(0), orv_rs485::buildV1Frame(1, 'M', "123"));
        QCOMPARE(wire.at(1), orv_rs485::buildV2Frame(1, orv_rs485::v2Read, "MV", "42"));
    }

    void errorAnswers_data()
    {
        QTest::addColumn<bool>("v2");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("cmd");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("v1 wrong address") << false << int(SimFault::WrongAddress) << QByteArray("M") << 3
                                          << "Device responds with the wrong address." << QByteArray("abc");
        QTest::newRow("v1 range word") << false << int(SimFault::ErrorWord) << QByteArray("M") << 9
                                       << "Device responds with a range error code." << QByteArray("_RANGE");
        QTest::newRow("v1 other command") << false << -1 << QByteArray("X") << 7 << "Device responds with error 1."
                                          << QByteArray("1") + orv_rs485::calcChecksum("001E1");
        QTest::newRow("v2 wrong address") << true << int(SimFault::WrongAddress) << QByteArray("MV") << 3
                                          << "Device responds with the wrong address." << QByteArray("MVabc");
        QTest::newRow("v2 error access") << true << int(SimFault::V2ErrorAccess) << QByteArray("MV") << 7
                                         << "Device responds with the error code." << QByteArray("MVabc");
        QTest::newRow("v2 error answer") << true << -1 << QByteArray("EE") << 7
                                         << "Device responds with the error code." << QByteArray("3");
        QTest::newRow("v2 wrong length") << true << int(SimFault::WrongLength) << QByteArray("MV") << 6
                                         << "Received frame contains a wrong length." << QByteArray("MVabc");
    }
    void errorAnswers()
    {
        QFETCH(bool, v2);
        QFETCH(int, fault);
        QFETCH(QByteArray, cmd);
        QFETCH(int, error);
        QFETCH(QString, text);
        QFETCH(QByteArray, data);
        if (fault >= 0)
            sim->setFault(1, SimFault(fault), 1);
        Answers a;
        if (v2)
            orv->send_orv_v2(1, orv_rs485::v2Read, cmd, "abc", a.cb(), 3, 3, kAnswerBudget, 0, -1, 0);
        else
            sendV1(a, cmd.at(0), "abc", 3);
        QVERIFY(a.wait(1));
        QVERIFY(settle(orv));
        QCOMPARE(a.got.size(), 1);
        QCOMPARE(a.got.first().error, error);
        QCOMPARE(a.got.first().errorText, text);
        QCOMPARE(a.got.first().data, data);
        QCOMPARE(sim->receivedCount(), 1); // no resend for a bad answer
    }

    void silentGauge_data()
    {
        QTest::addColumn<bool>("v2");
        QTest::addColumn<int>("retries");
        QTest::newRow("v1 no retry") << false << 0;
        QTest::newRow("v1 three retries") << false << 3;
        QTest::newRow("v2 two retries") << true << 2;
    }
    void silentGauge()
    {
        QFETCH(bool, v2);
        QFETCH(int, retries);
        sim->setFault(1, SimFault::Silent, -1);
        Answers a;
        if (v2)
            orv->send_orv_v2(1, orv_rs485::v2Read, "MV", "", a.cb(), 3, retries, 10, 0, -1, 0);
        else
            sendV1(a, 'M', "", retries, 3, -1, 1, 10);
        QVERIFY(a.wait(1));
        // The simulator may read the last frames after the worker has given up on them.
        QTRY_COMPARE_WITH_TIMEOUT(sim->receivedCount(), retries + 1, kPatienceMs);
        QCOMPARE(orv->pendingCount(), 0); // no further resend is on its way
        QCOMPARE(a.got.size(), 1);
        QCOMPARE(a.got.first().error, 1);
        QCOMPARE(a.got.first().errorText, QString("Device does not respond."));
        QVERIFY(a.got.first().data.isEmpty());
        QCOMPARE(sim->receivedCount(), retries + 1);
    }

    void garbledChecksum_data()
    {
        QTest::addColumn<bool>("v2");
        QTest::addColumn<int>("crcRetry");
        QTest::addColumn<int>("badAnswers");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("v1 resend heals") << false << 0 << 1 << 0 << 2 << QByteArray("abc");
        QTest::newRow("v1 resend fails") << false << 0 << 2 << 2 << 2 << QByteArray("abc");
        QTest::newRow("v1 no resend") << false << 3 << 1 << 2 << 1 << QByteArray("abc");
        QTest::newRow("v2 resend heals") << true << 0 << 1 << 0 << 2 << QByteArray("MVabc");
        QTest::newRow("v2 no resend") << true << 1 << 1 << 2 << 1 << QByteArray();
    }
    void garbledChecksum()
    {
        QFETCH(bool, v2);
        QFETCH(int, crcRetry);
        QFETCH(int, badAnswers);
        QFETCH(int, error);
        QFETCH(int, frames);
        QFETCH(QByteArray, data);
        sim->setFault(1, SimFault::BadChecksum, badAnswers);
        Answers a;
        if (v2)
            orv->send_orv_v2(1, orv_rs485::v2Read, "MV", "abc", a.cb(), crcRetry, 3, kAnswerBudget, 0, -1, 0);
        else
            sendV1(a, 'M', "abc", 3, crcRetry);
        QVERIFY(a.wait(1));
        QVERIFY(settle(orv));
        QCOMPARE(a.got.size(), 1);
        QCOMPARE(a.got.first().error, error);
        QCOMPARE(a.got.first().data, data);
        if (error == 2)
            QCOMPARE(a.got.first().errorText, QString("The response contains a CRC error."));
        QCOMPARE(sim->receivedCount(), frames);
    }

    void trimmedAnswers_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("frames");
        QTest::newRow("junk around the frame") << int(SimFault::Junk) << 0 << 1;
        QTest::newRow("late answer") << int(SimFault::Late) << 0 << 1;
        QTest::newRow("trickled answer") << int(SimFault::Trickle) << 0 << 1;
        // No carriage return: empty data after 100 empty polls counts as no answer: resent.
        QTest::newRow("no carriage return, resent") << int(SimFault::NoCarriageReturn) << 0 << 2;
    }
    void trimmedAnswers()
    {
        QFETCH(int, fault);
        QFETCH(int, error);
        QFETCH(int, frames);
        sim->setJunk(1, "\n\n", "xyz");
        sim->setDelayMs(1, 15);
        sim->setTrickleMs(1, 1);
        sim->setFault(1, SimFault(fault), 1);
        Answers a;
        sendV1(a, 'M', "456", 1, 3, -1, 1, kAnswerBudget);
        QVERIFY(a.wait(1));
        QCOMPARE(a.got.first().error, error);
        QCOMPARE(a.got.first().data, QByteArray("456"));
        QCOMPARE(sim->receivedCount(), frames);
    }

    // An answer that comes after its request timed out arrives in front of the next request's
    // answer, on a gauge held up as a starved or busy one would be: the next request still gets
    // its own answer, and the late one is logged. The same gauge's late answer (also one to a
    // request that is then resent) never passes for the answer to its next request.
    void lateAnswerInFrontOfTheOwn_data()
    {
        QTest::addColumn<int>("address");  // of the second request
        QTest::addColumn<int>("retries");  // of the first
        QTest::addColumn<QString>("log");
        QTest::newRow("another gauge's") << 2 << 0 << "^address failure: .*\"002Mbbb.*\"001Maaa";
        QTest::newRow("the same gauge's") << 1 << 0 << "^Removed leading data from frame: .*\"001Maaa";
        QTest::newRow("the same gauge's, resent") << 1 << 1 << "^Removed leading data from frame: .*\"001Maaa";
    }
    void lateAnswerInFrontOfTheOwn()
    {
        QFETCH(int, address);
        QFETCH(int, retries);
        QFETCH(QString, log);
        sim->addGauge(std::make_unique<EchoGauge>("TG2", 2, 9600));
        // Long enough that the first request has long timed out and the second is on the line.
        sim->setDelayMs(1, 1500);
        sim->setFault(1, SimFault::Late, 1);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(log));
        Answers first, second;
        sendV1(first, 'M', "aaa", retries, 3, -1, 1, 20);
        sendV1(second, 'M', "bbb", 0, 3, -1, address);
        QVERIFY(first.wait(1));
        QVERIFY(second.wait(1));
        QCOMPARE(second.got.first().error, 0);
        QCOMPARE(second.got.first().data, QByteArray("bbb"));
        // Resent, the first request gets its own answer too.
        QCOMPARE(first.got.first().error, retries > 0 ? 0 : 1);
        if (retries > 0)
            QCOMPARE(first.got.first().data, QByteArray("aaa"));
    }

    // A late answer answers its request when that was resent after timing out and the resend
    // still waits, also when the resend then gets no answer; the resend's own outcome is
    // dropped, so the request is answered once.
    void lateAnswerAnswersItsResentRequest_data()
    {
        QTest::addColumn<int>("address");  // of the request whose exchange the late answer meets
        QTest::newRow("another gauge's exchange") << 2;
        QTest::newRow("the same gauge's exchange") << 1;
    }
    void lateAnswerAnswersItsResentRequest()
    {
        QFETCH(int, address);
        sim->removeGauge(1);
        sim->addGauge(std::make_unique<OnceGauge>("TG1", 1, 9600));
        sim->addGauge(std::make_unique<EchoGauge>("TG2", 2, 9600));
        sim->setDelayMs(1, 1500);
        sim->setFault(1, SimFault::Late, 1);
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("^Late answer taken for its resent request: .*\"001Maaa"));
        Answers first, second, third;
        sendV1(first, 'M', "aaa", 1, 3, -1, 1, 20);
        sendV1(second, 'M', "bbb", 0, 3, -1, address);
        QVERIFY(first.wait(1));
        QVERIFY(second.wait(1));
        QCOMPARE(first.got.first().error, 0);
        QCOMPARE(first.got.first().data, QByteArray("aaa"));
        QVERIFY(first.got.first().timestamp <= second.got.first().timestamp);
        QCOMPARE(second.got.first().error, 0);
        QCOMPARE(second.got.first().data, QByteArray("bbb"));
        // Queued behind the resend: when it is answered, the resend's exchange is over.
        sendV1(third, 'M', "ccc", 0, 3, -1, 2);
        QVERIFY(third.wait(1));
        QCOMPARE(sim->received().count(orv_rs485::buildV1Frame(1, 'M', "aaa")), 2);
        QCOMPARE(first.got.size(), 1);
        QCOMPARE(orv->pendingCount(), 0);
    }

    void missingCarriageReturnWithoutRetry()
    {
        sim->setFault(1, SimFault::NoCarriageReturn, -1);
        Answers a;
        sendV1(a, 'M', "456", 0);
        QVERIFY(a.wait(1));
        QCOMPARE(a.got.first().error, 1);
        QVERIFY(a.got.first().data.isEmpty());
    }

    // Every answer reaches its own request, also when resends and several threads interleave.
    void concurrentSenders()
    {
        // Two requests need a resend: the gauge ignores them the first time it hears them. Only
        // they get a short budget; a late answer to any other request would land on its
        // neighbour, which is the mix-up this test looks for, not one it should provoke.
        const QSet<QByteArray> ignoredOnce{"101", "302"};
        sim->removeGauge(1);
        sim->addGauge(std::make_unique<ForgetfulGauge>(ignoredOnce));
        const int threads = 4, perThread = 6;
        QList<orv_rs485_resp> got[threads][perThread];
        QList<QThread*> ts;
        for (int t = 0; t < threads; ++t) {
            ts << QThread::create([&, t] {
                for (int i = 0; i < perThread; ++i) {
                    const QByteArray tag = QByteArray::number(t * 100 + i);
                    const int budget = ignoredOnce.contains(tag) ? 500 : kAnswerBudget;
                    auto cb = [&got, t, i](orv_rs485_resp r) { got[t][i].append(r); };
                    if (i % 2)
                        orv->send_orv_v1(1, 'M', tag, cb, -1, 3, 2, budget, 0, -1, 0);
                    else
                        orv->send_orv_v2(1, orv_rs485::v2Read, "MV", tag, cb, 3, 2, budget, 0, -1, 0);
                }
            });
            ts.last()->start();
        }
        for (QThread* t : ts) {
            QVERIFY(t->wait(kPatienceMs));
            delete t;
        }
        auto done = [&] {
            for (int t = 0; t < threads; ++t)
                for (int i = 0; i < perThread; ++i)
                    if (got[t][i].isEmpty())
                        return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(done(), 20000);
        QVERIFY(settle(orv));
        for (int t = 0; t < threads; ++t)
            for (int i = 0; i < perThread; ++i) {
                QCOMPARE(got[t][i].size(), 1);
                const QByteArray tag = QByteArray::number(t * 100 + i);
                QCOMPARE(got[t][i].first().error, 0);
                QCOMPARE(got[t][i].first().data, (i % 2) ? tag : QByteArray("MV") + tag);
            }
        QCOMPARE(orv->pendingCount(), 0);
        QVERIFY(sim->receivedCount() >= threads * perThread + ignoredOnce.size()); // the two were resent
    }

    // Callbacks run with no lock held: one may look up a baud rate and send the next request,
    // whichever way its own request ended.
    void callbackMaySendAgain_data()
    {
        QTest::addColumn<bool>("v2");
        QTest::addColumn<bool>("silent");
        QTest::newRow("v1 after an answer") << false << false;
        QTest::newRow("v1 after no answer") << false << true;
        QTest::newRow("v2 after an answer") << true << false;
        QTest::newRow("v2 after no answer") << true << true;
    }
    void callbackMaySendAgain()
    {
        QFETCH(bool, v2);
        QFETCH(bool, silent);
        if (silent)
            sim->setFault(1, SimFault::Silent, 1);
        Answers first, second;
        int baudSeen = 0;
        auto then = [&](orv_rs485_resp r) {
            first.got << r;
            baudSeen = orv->getDeviceBaudrate(1);
            if (v2)
                orv->send_orv_v2(1, orv_rs485::v2Read, "MV", "2", second.cb(), 3, 0, kAnswerBudget, 0, -1, 0);
            else
                orv->send_orv_v1(1, 'M', "2", second.cb(), -1, 3, 0, kAnswerBudget, 0, -1, 0);
        };
        const int budget = silent ? 20 : kAnswerBudget;
        if (v2)
            orv->send_orv_v2(1, orv_rs485::v2Read, "MV", "1", then, 3, 0, budget, 0, -1, 0);
        else
            orv->send_orv_v1(1, 'M', "1", then, -1, 3, 0, budget, 0, -1, 0);
        QVERIFY(second.wait(1));
        QCOMPARE(first.got.size(), 1);
        QCOMPARE(first.got.first().error, silent ? 1 : 0);
        QCOMPARE(baudSeen, -1);
        QCOMPARE(second.got.first().error, 0);
        QCOMPARE(second.got.first().data, v2 ? QByteArray("MV2") : QByteArray("2"));
    }

    void prefixFrameGoesRightBeforeItsRequest()
    {
        Answers a;
        sendV1(a, 's', "000123", 0, 3, 2);
        QVERIFY(a.wait(2));
        QCOMPARE(a.got.at(0).data, QByteArray("2"));
        QCOMPARE(a.got.at(1).data, QByteArray("000123"));
        const QList<QByteArray> wire = sim->received();
        QCOMPARE(wire.size(), 2);
        QCOMPARE(wire.at(0), orv_rs485::buildV1Frame(1, 's', "2"));
        QCOMPARE(wire.at(1), orv_rs485::buildV1Frame(1, 's', "000123"));
    }

    // A damaged answer to either frame of a prefixed request repeats both frames, in order.
    void prefixChecksumResendKeepsPairs_data()
    {
        QTest::addColumn<int>("damagedAnswer"); // 0 prefix, 1 data frame
        QTest::newRow("prefix answer damaged") << 0;
        QTest::newRow("data answer damaged") << 1;
    }
    void prefixChecksumResendKeepsPairs()
    {
        QFETCH(int, damagedAnswer);
        if (damagedAnswer == 1) {
            sim->setFault(1, SimFault::Silent, 0);
        }
        // Damage exactly one answer: let the others through.
        class Picky : public SimGauge
        {
        public:
            Picky(GaugeSimulator* s, int which) : SimGauge("TG1", 1, 9600), sim(s), which(which) {}
            SimAnswer handleV1(const SimV1Request& r) override
            {
                if (count++ == which)
                    sim->setFault(1, SimFault::BadChecksum, 1);
                return SimAnswer::reply(r.data);
            }
            GaugeSimulator* sim;
            int which;
            int count = 0;
        };
        sim->removeGauge(1);
        sim->addGauge(std::make_unique<Picky>(sim, damagedAnswer));
        Answers a;
        sendV1(a, 's', "000123", 0, 0, 2);
        QVERIFY(a.wait(2));
        QVERIFY(settle(orv));
        QCOMPARE(a.got.size(), 2);
        QCOMPARE(a.got.at(0).error, 0);
        QCOMPARE(a.got.at(0).data, QByteArray("2"));
        QCOMPARE(a.got.at(1).error, 0);
        QCOMPARE(a.got.at(1).data, QByteArray("000123"));
        const QByteArray pre = orv_rs485::buildV1Frame(1, 's', "2");
        const QByteArray req = orv_rs485::buildV1Frame(1, 's', "000123");
        QCOMPARE(sim->received(), (QList<QByteArray>{pre, req, pre, req}));
        QCOMPARE(orv->pendingCount(), 0);
    }

    // A data frame that got no answer is resent with its prefix, back to back, even when another
    // request was queued behind it meanwhile.
    void prefixTimeoutResendKeepsPairs()
    {
        sim->removeGauge(1);
        sim->addGauge(std::make_unique<ForgetfulGauge>(QSet<QByteArray>{"000123"}));
        Answers a, other;
        sendV1(a, 's', "000123", 1, 3, 2, 1, 300);
        sendV1(other, 'M', "555");
        QVERIFY(a.wait(2));
        QVERIFY(other.wait(1));
        QVERIFY(settle(orv));
        QCOMPARE(a.got.size(), 2);
        QCOMPARE(a.got.at(0).data, QByteArray("2"));
        QCOMPARE(a.got.at(1).error, 0);
        QCOMPARE(a.got.at(1).data, QByteArray("000123"));
        const QByteArray pre = orv_rs485::buildV1Frame(1, 's', "2");
        const QByteArray req = orv_rs485::buildV1Frame(1, 's', "000123");
        const QByteArray m = orv_rs485::buildV1Frame(1, 'M', "555");
        QCOMPARE(sim->received(), (QList<QByteArray>{pre, req, m, pre, req}));
        QCOMPARE(orv->pendingCount(), 0);
    }

    // Every request gets exactly one answer per frame, also when nothing could be sent: while the
    // interface is closed, and while it is being opened anew. Sent from a measurement thread too.
    void sendingWhileClosedAnswersOnce_data()
    {
        QTest::addColumn<bool>("fromThread");
        QTest::newRow("gui thread") << false;
        QTest::newRow("measurement thread") << true;
    }
    void sendingWhileClosedAnswersOnce()
    {
        QFETCH(bool, fromThread);
        orv->close();
        Answers v1, v2, prefixed;
        auto send = [&] {
            orv->send_orv_v1(1, 'M', "1", v1.cb(), -1, 3, 3, kAnswerBudget, 0, -1, 0);
            orv->send_orv_v2(1, orv_rs485::v2Read, "MV", "", v2.cb(), 3, 3, kAnswerBudget, 0, -1, 0);
            orv->send_orv_v1(1, 's', "000123", prefixed.cb(), 2, 3, 3, kAnswerBudget, 0, -1, 0);
        };
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("send_orv_v1.*is called but transmitter is not yet ready."));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("send_orv_v2.*is called but transmitter is not yet ready."));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("send_orv_v1.*is called but transmitter is not yet ready."));
        if (fromThread) {
            QThread* t = QThread::create(send);
            t->start();
            QVERIFY(t->wait(kPatienceMs));
            delete t;
        } else {
            send();
        }
        // Never called from inside the send.
        QVERIFY(v1.got.isEmpty() && v2.got.isEmpty() && prefixed.got.isEmpty());
        QVERIFY(v1.wait(1) && v2.wait(1) && prefixed.wait(2));
        QVERIFY(settle(orv));
        QCOMPARE(v1.got.size(), 1);
        QCOMPARE(v2.got.size(), 1);
        QCOMPARE(prefixed.got.size(), 2);
        for (const QList<orv_rs485_resp>* l : {&v1.got, &v2.got, &prefixed.got})
            for (const orv_rs485_resp& r : *l) {
                QCOMPARE(r.error, 1);
                QVERIFY(r.data.isEmpty());
                QVERIFY(r.timestamp > 0);
            }
        QCOMPARE(sim->receivedCount(), 0);
    }

    // Requests sent from other threads while the interface is opened anew: each is answered once
    // (by the gauge or as a failure), in the GUI thread.
    void sendingWhileReopeningAnswersOnce()
    {
        std::atomic<bool> run{true};
        QMutex lock;
        QMap<int, int> calls;
        QSet<QThread*> threads;
        std::atomic<int> sent{0};
        QThread* sender = QThread::create([&] {
            for (int i = 0; run; ++i) {
                orv->send_orv_v1(1, 'M', QByteArray::number(i), [&, i](orv_rs485_resp) {
                    QMutexLocker l(&lock);
                    ++calls[i];
                    threads.insert(QThread::currentThread());
                }, -1, 3, 0, kAnswerBudget, 0, -1, 0);
                sent = i + 1;
                QThread::usleep(300);
            }
        });
        sender->start();
        for (int k = 0; k < 5; ++k) {
            QTRY_VERIFY_WITH_TIMEOUT(sent.load() > 10 * (k + 1), kPatienceMs);
            orv->open(simInterface(*sim, "9600"));
        }
        run = false;
        QVERIFY(sender->wait(kPatienceMs));
        delete sender;
        const int total = sent.load();
        QTRY_COMPARE_WITH_TIMEOUT([&] { QMutexLocker l(&lock); return calls.size(); }(), total, kPatienceMs);
        QVERIFY(settle(orv));  // a second answer to any of them would have come by now
        QMutexLocker l(&lock);
        for (auto it = calls.cbegin(); it != calls.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(QString("request %1 answered %2 times").arg(it.key()).arg(it.value())));
        QCOMPARE(threads, QSet<QThread*>{QThread::currentThread()});
    }

    // Tasks the transport gives up are answered as time-outs, once, without resends.
    void droppedTasksAreAnswered_data()
    {
        QTest::addColumn<int>("how"); // 0 close, 1 reopen, 2 delete
        QTest::newRow("close") << 0;
        QTest::newRow("reopen") << 1;
        QTest::newRow("delete") << 2;
    }
    void droppedTasksAreAnswered()
    {
        QFETCH(int, how);
        // The first request is on the line and its answer a second away: the others are queued.
        sim->setDelayMs(1, 1000);
        sim->setFault(1, SimFault::Late, -1);
        Answers a;
        for (int i = 0; i < 5; ++i)
            sendV1(a, 'M', QByteArray::number(i), 3, 3, -1, 1);
        QTRY_COMPARE_WITH_TIMEOUT(sim->receivedCount(), 1, kPatienceMs);
        if (how == 0)
            orv->close();
        else if (how == 1)
            orv->open(simInterface(*sim, "9600"));
        else {
            delete orv;
            orv = nullptr;
        }
        QVERIFY(a.wait(5));
        if (orv)
            QVERIFY(settle(orv));
        QCOMPARE(a.got.size(), 5);
        int failed = 0;
        for (const orv_rs485_resp& r : a.got)
            if (r.error == 1)
                ++failed;
        QVERIFY(failed >= 1);
        if (orv)
            QCOMPARE(orv->pendingCount(), 0);
    }

    void foreignInterfaceTypeRefused()
    {
        interface_t i = simInterface(*sim);
        i.type = "Bluetooth";
        orv->open(i);
        QVERIFY(!orv->isOpen());
        QSignalSpy fatal(orv, &orv_rs485::fatalError); // connected after open, as the owner does
        QVERIFY(fatal.wait(kPatienceMs));
        QCOMPARE(fatal.size(), 1);
        QVERIFY(fatal.first().first().toString().contains("Bluetooth"));
        Answers a;
        sendV1(a, 'M', "1");
        QVERIFY(a.wait(1));
        QVERIFY(settle(orv));
        QCOMPARE(a.got.size(), 1);
        QCOMPARE(a.got.first().error, 1);
    }

    void unopenablePortIsFatal()
    {
        interface_t i = simInterface(*sim);
        i.portName = "/dev/lumeroc-no-such-port";
        i.identifier = "SP#" + i.portName;
        // Emitted from the worker thread; received queued, as the device manager does.
        QObject context;
        QStringList fatal;
        connect(orv, &orv_rs485::fatalError, &context, [&fatal](QString m) { fatal << m; }, Qt::QueuedConnection);
        orv->open(i);
        QTRY_COMPARE_WITH_TIMEOUT(fatal.size(), 1, kPatienceMs);
        QVERIFY(!orv->isOpen());
        QVERIFY(fatal.first().startsWith("Can't open /dev/lumeroc-no-such-port, error code"));
    }

    void baudSwitchAnswerUpdatesTheMap()
    {
        class Switcher : public SimGauge
        {
        public:
            Switcher() : SimGauge("TG5", 5, 0) {}
            SimAnswer handleV2(const SimV2Request& r) override { return SimAnswer::reply(r.data); }
        };
        sim->addGauge(std::make_unique<Switcher>());
        QCOMPARE(orv->getDeviceBaudrate(5), -1);
        Answers a;
        orv->send_orv_v2(5, orv_rs485::v2Write, "BR", "115200", a.cb(), 3, 0, kAnswerBudget, 0, -1, 0);
        QVERIFY(a.wait(1));
        QCOMPARE(a.got.first().error, 0);
        QCOMPARE(orv->getDeviceBaudrate(5), 115200);
        Answers b;
        orv->send_orv_v2(5, orv_rs485::v2Read, "MV", "", b.cb(), 3, 0, kAnswerBudget, 0, -1, 0);
        QVERIFY(b.wait(1));
        QCOMPARE(sim->lineBaud(), 115200);
    }
};

QTEST_MAIN(TestCommExchange)
#include "test_comm_exchange.moc"
