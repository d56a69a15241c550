#include "runguard.h"

#include <QUuid>
#include <QtTest>

class RunGuardTest : public QObject
{
    Q_OBJECT

    static QString uniqueKey() { return QStringLiteral("lm-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces); }

private Q_SLOTS:
    void keyHash_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("hash");
        QTest::newRow("shared memory") << "BT_EDTOHCPL_OYYESCOW" << "_sharedmemKey" << "5814a916c68f45a5bae1f06d003148c0dbe22a92";
        QTest::newRow("semaphore") << "BT_EDTOHCPL_OYYESCOW" << "_memLockKey" << "d6a768611d73a7dcd74968ea285151bcecba6025";
        QTest::newRow("UTF-8 key") << QString::fromUtf8("Schlüssel") << "_memLockKey" << "a7b82788efd69c2f53d3386ef6251ad7e6e9661e";
    }

    void keyHash()
    {
        QFETCH(QString, key);
        QFETCH(QString, suffix);
        QFETCH(QString, hash);
        QCOMPARE(RunGuard::generateKeyHash(key, suffix), hash);
    }

    void oneHolderAtATime()
    {
        const QString key = uniqueKey();
        RunGuard first(key);
        RunGuard second(key);
        QVERIFY(!first.isAnotherRunning());
        QVERIFY(first.tryToRun());
        QVERIFY(!first.isAnotherRunning());  // the holder is not "another"
        QVERIFY(second.isAnotherRunning());
        QVERIFY(!second.tryToRun());
        // A third guard created while the first holds does not free the segment.
        { RunGuard third(key); }
        QVERIFY(second.isAnotherRunning());
        first.release();
        QVERIFY(!second.isAnotherRunning());
        QVERIFY(second.tryToRun());
        QVERIFY(first.isAnotherRunning());
    }

    void destructorReleases()
    {
        const QString key = uniqueKey();
        {
            RunGuard g(key);
            QVERIFY(g.tryToRun());
        }
        RunGuard again(key);
        QVERIFY(again.tryToRun());
    }

    void handOverWithoutServerFails()
    {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Socket Error: "));
        QVERIFY(!handOverFile(uniqueKey(), QStringLiteral("a.lmw")));
    }
};

QTEST_GUILESS_MAIN(RunGuardTest)
#include "test_runguard.moc"
