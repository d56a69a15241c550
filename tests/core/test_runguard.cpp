#include "handover.h"
#include "runguard.h"
#include "foreignlistener.h"

#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <sys/ipc.h>
#include <sys/prctl.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An account that is not ours, for the cases only root can set up.
const uid_t kOtherUser = 65534;

QString uniqueKey()
{
    return QStringLiteral("lm-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QByteArray path8(const QString& path)
{
    return QFile::encodeName(path);
}

int modeOf(const QString& path)
{
    struct stat st;
    return ::lstat(path8(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The names an earlier guard made in its folder: its segment's key came from the first through
// ftok(path, 'Q'), the second was its lock.
QString oldSegmentName(const QString& folder, const QString& key)
{
    return folder + "/qipc_sharedmemory_" + RunGuard::generateKeyHash(key, "_sharedmemKey");
}
QString oldLockName(const QString& folder, const QString& key)
{
    return folder + "/qipc_lock_" + RunGuard::generateKeyHash(key, "_memLockKey");
}

// Another program's 8-byte segment open to all, attached as while that program uses it.
class ForeignSegment
{
public:
    bool create(key_t key)
    {
        id = ::shmget(key, 8, IPC_CREAT | IPC_EXCL | 0666);
        if (id < 0 && errno == EEXIST) {
            // This machine already has one under that key: that is the case itself; leave it.
            ours = false;
            id = ::shmget(key, 0, 0);
        }
        if (id < 0)
            return false;
        at = ::shmat(id, nullptr, 0);
        return at != reinterpret_cast<void*>(-1);
    }
    ~ForeignSegment()
    {
        if (at && at != reinterpret_cast<void*>(-1))
            ::shmdt(at);
        if (ours && id >= 0)
            ::shmctl(id, IPC_RMID, nullptr);
    }

private:
    int id = -1;
    void* at = nullptr;
    bool ours = true;
};

// A guard held by another process (the holder helper) until it is killed.
struct Holder
{
    QProcess process;
    pid_t child = -1;  // what the holder started and left running

    bool start(const QString& folder, const QString& key, bool spawn)
    {
        QStringList args{folder, key};
        if (spawn)
            args << "spawn";
        process.start(QStringLiteral(RUNGUARD_HOLDER), args);
        QByteArray out;
        QDeadlineTimer deadline(60000);
        while (!out.contains("held\n") && !out.contains("refused\n")) {
            if (deadline.hasExpired() || (process.state() == QProcess::NotRunning && !process.bytesAvailable()))
                return false;
            process.waitForReadyRead(200);
            out += process.readAllStandardOutput();
        }
        const int at = out.indexOf("child ");
        if (at >= 0)
            child = pid_t(out.mid(at + 6, out.indexOf('\n', at) - at - 6).toInt());
        return out.contains("held\n") && (!spawn || child > 0);
    }

    ~Holder()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(30000);
        }
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);  // ours to reap: the test is the subreaper
        }
    }
};

// What a folder or a name in it is made to be before the program looks at it.
enum class Setup { Nothing, Private, Open, LinkToPrivate, File, OtherUsers };

bool setUp(const QString& path, Setup setup, const QString& elsewhere)
{
    const QByteArray p = path8(path);
    switch (setup) {
    case Setup::Nothing:
        return true;
    case Setup::Private:
        return ::mkdir(p.constData(), 0700) == 0;
    case Setup::Open:
        return ::mkdir(p.constData(), 0700) == 0 && ::chmod(p.constData(), 0755) == 0;
    case Setup::LinkToPrivate:
        return ::mkdir(path8(elsewhere).constData(), 0700) == 0 &&
               ::symlink(path8(elsewhere).constData(), p.constData()) == 0;
    case Setup::File:
        return QFile(path).open(QIODevice::WriteOnly);
    case Setup::OtherUsers:
        return ::mkdir(p.constData(), 0700) == 0 && ::chown(p.constData(), kOtherUser, gid_t(kOtherUser)) == 0;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Setup)

class RunGuardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // What a killed holder leaves running becomes ours, so that it can be reaped.
        QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }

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
        QTemporaryDir dir;
        const QString key = uniqueKey();
        RunGuard first(key, dir.path());
        RunGuard second(key, dir.path());
        QVERIFY(!first.isAnotherRunning());
        QVERIFY(first.tryToRun());
        QVERIFY(first.tryToRun());           // asking again changes nothing
        QVERIFY(!first.isAnotherRunning());  // the holder is not "another"
        QVERIFY(second.isAnotherRunning());
        QVERIFY(!second.tryToRun());
        // A guard made and dropped while the first holds frees nothing.
        {
            RunGuard third(key, dir.path());
            QVERIFY(!third.tryToRun());
        }
        QVERIFY(second.isAnotherRunning());
        first.release();
        QVERIFY(!second.isAnotherRunning());
        QVERIFY(second.tryToRun());
        QVERIFY(first.isAnotherRunning());
        QVERIFY(first.errorString().isEmpty());
    }

    void destructorReleases()
    {
        QTemporaryDir dir;
        const QString key = uniqueKey();
        {
            RunGuard g(key, dir.path());
            QVERIFY(g.tryToRun());
        }
        RunGuard again(key, dir.path());
        QVERIFY(again.tryToRun());
    }

    // Guards of one key in two folders (two users' private folders) never meet.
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

    // Nothing machine-wide decides: neither a segment of someone else's under the key the
    // earlier guard derived from its names, nor files someone put under those names.
    void foreignObjectsDoNotStopAStart_data()
    {
        QTest::addColumn<bool>("segment");
        QTest::addColumn<bool>("links");
        QTest::newRow("colliding segment open to all") << true << false;
        QTest::newRow("old names taken by links") << false << true;
    }

    void foreignObjectsDoNotStopAStart()
    {
        QFETCH(bool, segment);
        QFETCH(bool, links);
        QTemporaryDir dir;
        const QString key = uniqueKey();
        ForeignSegment foreign;
        if (segment) {
            QVERIFY(QFile(oldSegmentName(dir.path(), key)).open(QIODevice::WriteOnly));
            const key_t ipcKey = ::ftok(path8(oldSegmentName(dir.path(), key)).constData(), 'Q');
            QVERIFY(ipcKey != -1);
            QVERIFY(foreign.create(ipcKey));
        }
        if (links) {
            const QByteArray nowhere = path8(dir.filePath("nowhere"));
            QCOMPARE(::symlink(nowhere.constData(), path8(oldSegmentName(dir.path(), key)).constData()), 0);
            QCOMPARE(::symlink(nowhere.constData(), path8(oldLockName(dir.path(), key)).constData()), 0);
        }
        RunGuard guard(key, dir.path());
        QVERIFY(!guard.isAnotherRunning());
        QVERIFY(guard.tryToRun());
        RunGuard second(key, dir.path());
        QVERIFY(second.isAnotherRunning());
    }

    // A holder that is killed frees the guard, also when something it started lives on.
    void killedHolderFreesTheGuard_data()
    {
        QTest::addColumn<bool>("spawn");
        QTest::newRow("holder killed") << false;
        QTest::newRow("holder killed, its child lives on") << true;
    }

    void killedHolderFreesTheGuard()
    {
        QFETCH(bool, spawn);
        QTemporaryDir dir;
        const QString key = uniqueKey();
        Holder holder;
        QVERIFY(holder.start(dir.path(), key, spawn));
        RunGuard mine(key, dir.path());
        QVERIFY(mine.isAnotherRunning());
        QVERIFY(!mine.tryToRun());
        holder.process.kill();  // SIGKILL: nothing of its own is cleaned up
        QVERIFY(holder.process.waitForFinished(30000));
        QVERIFY(!mine.isAnotherRunning());
        RunGuard next(key, dir.path());
        QVERIFY(!next.isAnotherRunning());
        QVERIFY(mine.tryToRun());
    }

    // The lock is a file of the user's own, closed to others, never reached through a link.
    void lockFileIsPrivate()
    {
        QTemporaryDir dir;
        const QString key = uniqueKey();
        RunGuard guard(key, dir.path());
        QVERIFY(guard.tryToRun());
        QCOMPARE(QFileInfo(guard.lockFilePath()).absolutePath(), dir.path());
        QCOMPARE(modeOf(guard.lockFilePath()), 0600);

        QTemporaryDir other;
        QVERIFY(QFile(other.filePath("target")).open(QIODevice::WriteOnly));
        RunGuard linked(key, other.path());
        QCOMPARE(::symlink(path8(other.filePath("target")).constData(), path8(linked.lockFilePath()).constData()), 0);
        QVERIFY(!linked.tryToRun());
        QVERIFY(!linked.isAnotherRunning());
        QVERIFY(!linked.errorString().isEmpty());  // a failure, not "another is running"
    }

    void instanceFolderIsTheUsersOwn_data()
    {
        QTest::addColumn<bool>("runtimeSet");
        QTest::addColumn<Setup>("runtime");
        QTest::addColumn<Setup>("temp");  // what is at "lumeroc-<uid>" in the temporary folder
        QTest::addColumn<QString>("chosen");  // "runtime", "temp", "not own" or "unusable"
        const Setup none = Setup::Nothing;
        QTest::newRow("private runtime folder") << true << Setup::Private << none << "runtime";
        QTest::newRow("runtime folder open to others") << true << Setup::Open << none << "temp";
        QTest::newRow("runtime folder is a link") << true << Setup::LinkToPrivate << none << "temp";
        QTest::newRow("runtime folder missing") << true << none << none << "temp";
        QTest::newRow("no runtime folder") << false << none << none << "temp";
        QTest::newRow("temporary one already there") << false << none << Setup::Private << "temp";
        QTest::newRow("temporary one open to others") << false << none << Setup::Open << "temp";
        QTest::newRow("temporary name is a link") << false << none << Setup::LinkToPrivate << "not own";
        QTest::newRow("temporary name is a file") << false << none << Setup::File << "not own";
        QTest::newRow("temporary one is another user's") << false << none << Setup::OtherUsers << "not own";
        QTest::newRow("temporary folder missing") << false << none << none << "unusable";
    }

    void instanceFolderIsTheUsersOwn()
    {
        QFETCH(bool, runtimeSet);
        QFETCH(Setup, runtime);
        QFETCH(Setup, temp);
        QFETCH(QString, chosen);
        if (temp == Setup::OtherUsers && ::geteuid() != 0)
            QSKIP("only root can make a folder of another user's");
        QTemporaryDir dir;
        const QString runtimeDir = dir.filePath("run");
        const QString tempBase = dir.filePath(chosen == "unusable" ? "no-tmp" : "tmp");
        QVERIFY(QDir().mkpath(dir.filePath("tmp")));
        const QString fallback = tempBase + "/lumeroc-" + QString::number(::geteuid());
        QVERIFY(setUp(runtimeDir, runtime, dir.filePath("real-run")));
        QVERIFY(setUp(fallback, temp, dir.filePath("real-tmp")));
        const int tempModeBefore = modeOf(fallback);

        const InstanceFolder got = instanceFolder(runtimeSet ? runtimeDir : QString(), tempBase);

        if (chosen == "runtime") {
            QVERIFY(got.isValid());
            QCOMPARE(got.path, runtimeDir);
            QVERIFY(!QFileInfo::exists(fallback));
        } else if (chosen == "temp") {
            QVERIFY(got.isValid());
            QCOMPARE(got.path, fallback);
            QVERIFY(QFileInfo(fallback).isDir() && !QFileInfo(fallback).isSymLink());
            QCOMPARE(modeOf(fallback), 0700);
        } else {
            QVERIFY(!got.isValid());
            QCOMPARE(got.path, fallback);
            QCOMPARE(int(got.problem), int(chosen == "not own" ? InstanceFolder::NotOwn : InstanceFolder::Unusable));
            QVERIFY(chosen == "not own" || !got.detail.isEmpty());
            QCOMPARE(modeOf(fallback), tempModeBefore);  // what is not ours is left alone
        }
        if (runtime == Setup::LinkToPrivate)
            QVERIFY(QFileInfo(dir.filePath("real-run")).isDir());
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

    // A listener of another user's under the name gets no path.
    void handOverOnlyToThisUser()
    {
        if (::geteuid() != 0)
            QSKIP("only root can listen as another user");
        QTemporaryDir dir;
        QCOMPARE(::chmod(path8(dir.path()).constData(), 0777), 0);
        if (!userCanEnter(kOtherUser, dir.path()))
            QSKIP(cannotEnterReason(kOtherUser, dir.path()).constData());
        ForeignListener listener(kOtherUser);
        QVERIFY(listener.start(dir.filePath("sock")));
        QVERIFY(!handOverFile(dir.filePath("sock"), QStringLiteral("/secret.lmw"), 5000));
        QCOMPARE(listener.stop(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(RunGuardTest)
#include "test_runguard.moc"
