// The simulator program: starts the gauges it is told, prints one port per line, answers on it
// and ends when stdin closes.

#include "commtesthelpers.h"
#include "orv_rs485.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

class TestCommGaugeSimTool : public QObject
{
    Q_OBJECT

    static QStringList readPorts(QProcess& p, int count)
    {
        QStringList out;
        QElapsedTimer t;
        t.start();
        // Reads whole lines until count ports are printed or kPatienceMs passes. A shorter list
        // means the program did not print them in time, which is why callers check its size.
        while (out.size() < count && t.elapsed() < kPatienceMs) {
            // The 200 ms wait keeps the loop from blocking past the patience check when no line
            // arrives.
            if (!p.canReadLine() && !p.waitForReadyRead(200))
                continue;
            while (p.canReadLine())
                out << QString::fromLocal8Bit(p.readLine()).trimmed();
        }
        return out;
    }
    static interface_t line(const QString& port)
    {
        // Builds an enabled serial interface at a fixed 9600 baud, whose identifier is "SP#" plus
        // the port.
        interface_t i;
        i.portName = port;
        i.identifier = QStringLiteral("SP#") + port;
        i.type = QStringLiteral("Serial");
        i.settings = QStringLiteral("9600");
        i.enabled = true;
        i.status = interface_t::Usable;
        return i;
    }

private Q_SLOTS:
    void helpNamesTheGaugeSyntax()
    {
        QProcess p;
        p.start(LM_GAUGESIM_PATH, {"--help"});
        QVERIFY(p.waitForFinished(kPatienceMs));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("TYPE[:ADDRESS[:BAUD[:FIRMWARE]]]"));
        // A non-numeric address in the gauge syntax ends the program with exit code 2.
        p.start(LM_GAUGESIM_PATH, {"NDA208:x"});
        QVERIFY(p.waitForFinished(kPatienceMs));
        QCOMPARE(p.exitCode(), 2);
    }

    void gaugesOnTwoLines()
    {
        QProcess p;
        // The first two gauges share the first line, and "--line" starts a second one, so two
        // ports are printed.
        p.start(LM_GAUGESIM_PATH, {"--steady", "NDA208:1", "K8T005:2:9600", "--line", "TST9:7"});
        QVERIFY(p.waitForStarted(kPatienceMs));
        const QStringList ports = readPorts(p, 2);
        QCOMPARE(ports.size(), 2);
        for (const QString& port : ports)
            QVERIFY2(QFileInfo::exists(port), qPrintable(port));

        struct Ask { int line; int address; QByteArray type; };
        const QList<Ask> asks{{0, 1, "NDA208"}, {0, 2, "K8T005"}, {1, 7, "TST9"}};
        orv_rs485 a, b;
        a.open(line(ports.at(0)));
        b.open(line(ports.at(1)));
        // A 'T' request to each address must come back with that gauge's type as its data.
        for (const Ask& k : asks) {
            Answers got;
            (k.line == 0 ? a : b).send_orv_v1(k.address, 'T', "", got.cb(), -1, 3, 0, kAnswerBudget, 0, -1, 0);
            QVERIFY(got.wait(1));
            QCOMPARE(got.got.first().error, 0);
            QCOMPARE(got.got.first().data, k.type);
        }
        a.close();
        b.close();

        // Closing stdin ends the program.
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(kPatienceMs));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // Its links go with it.
        for (const QString& port : ports)
            QVERIFY(!QFileInfo::exists(port));
    }

    // Commands on stdin silence a gauge, slow it down and make it answer normally again. The
    // program applies them when it reads them, so each is awaited on the line.
    void commandsSilenceAndSlowAGauge()
    {
        QProcess p;
        p.start(LM_GAUGESIM_PATH, {"--steady", "TST9:7"});
        QVERIFY(p.waitForStarted(kPatienceMs));
        const QStringList ports = readPorts(p, 1);
        QCOMPARE(ports.size(), 1);
        orv_rs485 a;
        a.open(line(ports.first()));
        // The time the gauge takes to answer a type request; -1: no answer within `budget`.
        auto answerMs = [&a](int budget) {
            Answers got;
            QElapsedTimer t;
            t.start();
            a.send_orv_v1(7, 'T', "", got.cb(), -1, 3, 0, budget, 0, -1, 0);
            // The value -2 means no result reached the callback. It is kept apart from -1, so such
            // a case fails the checks instead of passing as silence.
            if (!got.wait(1))
                return qint64(-2);
            return got.got.first().error == 0 ? t.elapsed() : qint64(-1);
        };
        p.write("silent 1\n");
        // QTRY retries until the gauge gives no answer within 200 ms, and the plain check that
        // follows confirms it stays silent.
        QTRY_COMPARE_WITH_TIMEOUT(answerMs(200), qint64(-1), kPatienceMs);
        QCOMPARE(answerMs(200), qint64(-1));
        p.write("normal 1\n");
        QTRY_VERIFY_WITH_TIMEOUT(answerMs(kAnswerBudget) >= 0, kPatienceMs);
        p.write("slow 1 300\n");
        // After "slow 1 300", each answer takes at least 300 ms, and the second check confirms the
        // delay holds.
        QTRY_VERIFY_WITH_TIMEOUT(answerMs(kAnswerBudget) >= 300, kPatienceMs);
        QVERIFY(answerMs(kAnswerBudget) >= 300);
        a.close();

        // A malformed command is reported on stderr, and the program still ends when stdin closes.
        p.write("slow 1 x\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(kPatienceMs));
        QVERIFY(p.readAllStandardError().contains("unknown command 'slow 1 x'"));
    }
};

QTEST_MAIN(TestCommGaugeSimTool)
#include "test_comm_gaugesimtool.moc"
