#include "handover.h"
#include "runguard.h"

#include <QLocalSocket>
#include <QThread>

#include <QTemporaryDir>
#include <QUuid>
#include <sys/stat.h>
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

    // The user's runtime folder holds the names only when it is the user's alone.
    void instanceFolderIsTheUsersOwn_data()
    {
        QTest::addColumn<QString>("runtime");  // below a temp folder; empty: not set
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("used");
        QTest::newRow("closed to others") << "run" << 0700 << true;
        QTest::newRow("open to others") << "run" << 0755 << false;
        QTest::newRow("missing") << "gone" << 0 << false;
        QTest::newRow("not set") << QString() << 0 << false;
    }

    void instanceFolderIsTheUsersOwn()
    {
        QFETCH(QString, runtime);
        QFETCH(int, mode);
        QFETCH(bool, used);
        QTemporaryDir dir;
        const QString folder = dir.filePath(runtime);
        if (mode) {
            QVERIFY(QDir().mkpath(folder));
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)), 0);
        }
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
        const QString chosen = instanceFolder();
        if (wasSet)
            qputenv("XDG_RUNTIME_DIR", saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(chosen, used ? folder : QDir::tempPath());
        QVERIFY(userInstanceName("X").startsWith("X_"));
        QVERIFY(userInstanceName("X") != "X_");
    }

    // Guards of one key in two folders (two users' runtime folders) never meet.
    void foldersKeepGuardsApart()
    {
        QTemporaryDir a;
        QTemporaryDir b;
        const QString key = uniqueKey();
        RunGuard first(key, a.path());
        RunGuard second(key, b.path());
        QVERIFY(first.tryToRun());
        QVERIFY(second.tryToRun());
        RunGuard third(key, a.path());
        QVERIFY(third.isAnotherRunning());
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
        QElapsedTimer t;
        t.start();
        QVERIFY(!handOverFile(uniqueKey(), QStringLiteral("a.lmw"), 300));
        QVERIFY(t.elapsed() >= 300);  // it did wait for a holder to appear
    }

    // The holder may still be starting: the sender waits for it to listen.
    void handOverWaitsForALateListener()
    {
        const QString name = uniqueKey();
        QThread holder;
        HandOverServer* server = new HandOverServer;
        server->moveToThread(&holder);
        QStringList received;
        QMutex lock;
        connect(server, &HandOverServer::pathReceived, server, [&](const QString& p) {
            QMutexLocker l(&lock);
            received << p;
        }, Qt::DirectConnection);
        connect(&holder, &QThread::finished, server, &QObject::deleteLater);
        holder.start();
        QMetaObject::invokeMethod(server, [server, name] {
            server->takePending();
            QTimer::singleShot(700, server, [server, name] { server->listen(name); });
        });
        QVERIFY(handOverFile(name, QStringLiteral("/x/late.lmw"), 10000));
        QTRY_VERIFY_WITH_TIMEOUT(([&] { QMutexLocker l(&lock); return !received.isEmpty(); })(), 10000);
        QCOMPARE(received, QStringList{"/x/late.lmw"});
        holder.quit();
        holder.wait();
    }

    // Paths that arrive before anyone asks are kept until taken.
    void pathsWaitForTheWindow()
    {
        const QString name = uniqueKey();
        HandOverServer server;
        QVERIFY(server.listen(name));
        QLocalSocket client;
        client.connectToServer(name, QIODevice::WriteOnly);
        QVERIFY(client.waitForConnected(5000));
        client.write("/early.lmw");
        QVERIFY(client.waitForBytesWritten(5000));
        client.disconnectFromServer();
        QSignalSpy later(&server, &HandOverServer::pathReceived);
        QTRY_COMPARE_WITH_TIMEOUT(server.pendingCount(), 1, 5000);
        QCOMPARE(server.takePending(), QStringList{"/early.lmw"});
        QCOMPARE(later.count(), 0);
    }
};

QTEST_GUILESS_MAIN(RunGuardTest)
#include "test_runguard.moc"
