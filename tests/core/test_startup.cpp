// Runs the program as real processes, headless, each test in its own folders so that the
// single-instance guard and the hand-over socket of parallel tests never meet.
#include <QCryptographicHash>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <cstring>
#include <csignal>
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include "foreignlistener.h"

namespace {

// Another user's account for the tests that need two users (only root can be someone else).
const uid_t kOtherUser = 65534;
// A user who is not root, for what root is allowed and others are not.
const uid_t kPlainUser = 65533;

// Runs the program as `uid` (this process's own one unless changed).
class UserProcess : public QProcess
{
public:
    uid_t uid = ::geteuid();

protected:
    void setupChildProcess() override
    {
        if (uid == ::geteuid())
            return;
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(uid)) != 0 || ::setuid(uid) != 0)
            ::_exit(126);
    }
};

struct Program
{
    std::unique_ptr<UserProcess> process = std::make_unique<UserProcess>();
    QByteArray out;

    // Waits until a line starting with `prefix` appears on stdout or the process ends.
    QByteArray waitForLine(const QByteArray& prefix, int ms = 30000)
    {
        QDeadlineTimer deadline(ms);
        for (;;) {
            out += process->readAllStandardOutput();
            for (const QByteArray& line : out.split('\n')) {
                if (line.startsWith(prefix))
                    return line;
            }
            if (process->state() == QProcess::NotRunning || deadline.hasExpired())
                return QByteArray();
            process->waitForReadyRead(200);
        }
    }

    // Sends a command and returns once its answer has come (earlier answers do not count).
    bool answers(const QByteArray& command, const QByteArray& prefix, int ms = 30000)
    {
        auto count = [&] {
            out += process->readAllStandardOutput();
            int n = 0;
            for (const QByteArray& line : out.split('\n'))
                n += line.startsWith(prefix);
            return n;
        };
        const int before = count();
        process->write(command + '\n');
        QDeadlineTimer deadline(ms);
        while (count() == before) {
            if (process->state() == QProcess::NotRunning || deadline.hasExpired())
                return false;
            process->waitForReadyRead(200);
        }
        return true;
    }

    bool closeAndWait(int* exitCode)
    {
        process->write("close\n");
        process->closeWriteChannel();
        if (!process->waitForFinished(30000))
            return false;
        out += process->readAllStandardOutput();
        *exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        return true;
    }
};

// The names the guard once had in `folder` for the shipped key: the System V key of its segment
// came from the first through ftok(path, 'Q'); the second was its lock.
QString oldGuardName(const QString& folder, const char* prefix, const char* suffix)
{
    const QByteArray key = "BT_EDTOHCPL_OYYESCOW_" + QByteArray::number(::geteuid()) + suffix;
    return folder + "/" + prefix + QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex();
}

// Someone else's segment open to all under `key`, attached as while its program uses it.
struct ForeignSegment
{
    int id = -1;
    void* at = nullptr;
    bool ours = true;
    bool create(key_t key)
    {
        id = ::shmget(key, 8, IPC_CREAT | IPC_EXCL | 0666);
        if (id < 0 && errno == EEXIST)
            ours = false, id = ::shmget(key, 0, 0);  // the machine has one already: use it as it is
        at = id >= 0 ? ::shmat(id, nullptr, 0) : nullptr;
        return at && at != reinterpret_cast<void*>(-1);
    }
    ~ForeignSegment()
    {
        if (at && at != reinterpret_cast<void*>(-1))
            ::shmdt(at);
        if (ours && id >= 0)
            ::shmctl(id, IPC_RMID, nullptr);
    }
};


} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QList<Program*> m_programs;

    QString settingsFile() const { return m_dir->filePath("config/Quendrel/Lumeroc 11.conf"); }
    // The hand-over socket, in the user's runtime folder.
    QString socketPath() const { return m_dir->filePath("run/SK_QOVMCZQU_DOJDGJPV"); }

    // Start-up is over once a command is answered, and what it stored is on disk once the
    // settings lock is gone: a kill before that leaves the lock behind.
    bool settle(Program* p)
    {
        p->process->write("windows\n");
        if (p->waitForLine("WINDOWS").isEmpty())
            return false;
        return QTest::qWaitFor([this] { return !QFileInfo::exists(settingsFile() + ".lock"); }, 30000)
               && QFileInfo::exists(settingsFile());
    }

    void setSetting(const QString& key, const QVariant& value)
    {
        QSettings s(settingsFile(), QSettings::IniFormat);
        s.setValue(key, value);
    }

    Program* start(const QStringList& args) { return startAs(args, ::geteuid(), m_dir->path(), true); }

    // Starts the program as `uid` with its folders in `root`; the temporary folder is shared.
    Program* startAs(const QStringList& args, uid_t uid, const QString& root, bool runtimeFolder)
    {
        auto* p = new Program;
        m_programs.append(p);
        const QDir r(root);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", r.filePath("home"));
        env.insert("XDG_CONFIG_HOME", r.filePath("config"));
        env.insert("XDG_DATA_HOME", r.filePath("data"));
        env.insert("TMPDIR", m_dir->filePath("tmp"));
        if (runtimeFolder)
            env.insert("XDG_RUNTIME_DIR", r.filePath("run"));
        else
            env.remove("XDG_RUNTIME_DIR");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LUMEROC_TEST_CONTROL", "1");
        p->process->uid = uid;
        p->process->setProcessEnvironment(env);
        p->process->setWorkingDirectory(r.filePath("work"));
        p->process->start(QStringLiteral(LUMEROC_EXE), args);
        return p;
    }

    // Folders for another user's program, below a temp folder it can enter.
    QString makeOtherUser() { return makeUser(kOtherUser, "other"); }

    QString makeUser(uid_t uid, const QString& name)
    {
        const QString root = m_dir->filePath(name);
        QFile::setPermissions(m_dir->path(), QFile::permissions(m_dir->path()) | QFile::ExeOther | QFile::ExeGroup);
        for (const char* d : {"", "home", "home/Documents", "config", "data", "work", "run"}) {
            const QString f = root + "/" + d;
            if (!QDir().mkpath(f) || ::chown(QFile::encodeName(f).constData(), uid, gid_t(uid)) != 0)
                return QString();
        }
        ::chmod(QFile::encodeName(root + "/run").constData(), 0700);
        // The shared temporary folder, as /tmp is.
        ::chmod(QFile::encodeName(m_dir->filePath("tmp")).constData(), 01777);
        return root;
    }

private Q_SLOTS:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        for (const char* d : {"home/Documents", "config", "data", "tmp", "work", "run"})
            QVERIFY(QDir().mkpath(m_dir->filePath(d)));
        QVERIFY(QFile::setPermissions(m_dir->filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void cleanup()
    {
        for (Program* p : m_programs) {
            if (p->process->state() != QProcess::NotRunning) {
                p->process->kill();
                p->process->waitForFinished(10000);
            }
            delete p;
        }
        m_programs.clear();
        m_dir.reset();
    }

    void showsWindowAndExitsZero_data()
    {
        QTest::addColumn<bool>("debugEnabled");
        QTest::addColumn<bool>("debugToFile");
        QTest::newRow("plain") << false << false;
        QTest::newRow("file logging") << true << true;
        QTest::newRow("file logging without DebugEnabled") << false << true;
        QTest::newRow("console logging only") << true << false;
    }

    void showsWindowAndExitsZero()
    {
        QFETCH(bool, debugEnabled);
        QFETCH(bool, debugToFile);
        setSetting("DebugEnabled", debugEnabled);
        setSetting("DebugToFile", debugToFile);
        Program* p = start({});
        QCOMPARE(p->waitForLine("READY"), QByteArray("READY listening"));
        int rc = -2;
        QVERIFY(p->closeAndWait(&rc));
        QCOMPARE(rc, 0);
        const QString log = m_dir->filePath("home/Documents/Lumeroc.log");
        if (debugEnabled && debugToFile) {
            QFile f(log);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QList<QByteArray> lines = f.readAll().split('\n');
            QVERIFY(lines.size() > 6);
            QVERIFY(lines.at(1).startsWith("Lumeroc started: "));
            QVERIFY(lines.at(lines.size() - 3).startsWith("Lumeroc stopped: "));
            QVERIFY(lines.contains("Debug: Check for other instances (:0, )"));
        } else {
            QVERIFY(!QFile::exists(log));
        }
        // Start-up made the data folders.
        QVERIFY(QDir(m_dir->filePath("data/Quendrel/Lumeroc/autoSave")).exists());
        QVERIFY(QDir(m_dir->filePath("data/Quendrel/Lumeroc/FirmwareRepository")).exists());
    }

    void translationsLoaded_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("German from resources") << "de";
        QTest::newRow("not offered falls back") << "fr";
    }

    void translationsLoaded()
    {
        QFETCH(QString, language);
        setSetting("DebugEnabled", true);
        setSetting("DebugToFile", true);
        setSetting("Settings/Language", language);
        Program* p = start({});
        QCOMPARE(p->waitForLine("READY"), QByteArray("READY listening"));
        int rc = -2;
        QVERIFY(p->closeAndWait(&rc));
        QCOMPARE(rc, 0);
        QFile f(m_dir->filePath("home/Documents/Lumeroc.log"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray log = f.readAll();
        const QByteArray code = language == "fr" ? "en" : "de";
        QVERIFY2(log.contains("Debug: Translation \"lmtr_" + code + ".qm\" found in :/translations/"), log.constData());
        QVERIFY(log.contains("Debug: Translation \"lmtr_" + code + ".qm\" installed"));
        QVERIFY(log.contains("Debug: Translation \"qt_" + code + ".qm\" not found in /translations/"));
    }

    void handOverToRunningInstance_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("received");  // relative to the temp folder
        QTest::newRow("relative path") << "sub/m.lmw" << "work/sub/m.lmw";
        QTest::newRow("non-ASCII name") << QString::fromUtf8("Messung ü €.orv") << QString::fromUtf8("work/Messung ü €.orv");
        QTest::newRow("after toolkit option") << "-reverse" << QString();
    }

    void handOverToRunningInstance()
    {
        QFETCH(QString, argument);
        QFETCH(QString, received);
        Program* first = start({});
        QCOMPARE(first->waitForLine("READY"), QByteArray("READY listening"));
        QStringList args{argument};
        if (received.isEmpty())
            args << "x.lmw", received = "work/x.lmw";
        // Only existing documents are taken over.
        const QString target = QDir(m_dir->path()).absoluteFilePath(received);
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        QFile(target).open(QIODevice::WriteOnly);
        Program* second = start(args);
        QVERIFY(second->process->waitForFinished(30000));
        QCOMPARE(second->process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->process->exitCode(), 0);
        QVERIFY(!second->process->readAllStandardOutput().contains("READY"));
        const QByteArray expected = "LOADFILE " + target.toUtf8();
        QCOMPARE(first->waitForLine("LOADFILE"), expected);
        int rc = -2;
        QVERIFY(first->closeAndWait(&rc));
        QCOMPARE(rc, 0);
        QSettings s(settingsFile(), QSettings::IniFormat);
        QCOMPARE(s.value("RecentFiles").toStringList().value(0), target);
    }

    // A path that is no readable document is refused: nothing is read, nothing is listed.
    void handOverOfAMissingFileIsRefused()
    {
        Program* first = start({});
        QCOMPARE(first->waitForLine("READY"), QByteArray("READY listening"));
        Program* second = start({"missing.lmw"});
        QVERIFY(second->process->waitForFinished(30000));
        QCOMPARE(second->process->exitCode(), 0);
        QByteArray err;
        QTRY_VERIFY_WITH_TIMEOUT((err += first->process->readAllStandardError()).contains("NOTIFY Not opened"), 20000);
        int rc = -2;
        QVERIFY(first->closeAndWait(&rc));
        QVERIFY(!first->out.contains("LOADFILE"));
        QSettings s(settingsFile(), QSettings::IniFormat);
        QCOMPARE(s.value("RecentFiles").toStringList(), QStringList());
    }

    // Nobody takes the file (the holder never listens): the sender says so and fails.
    void failedHandOverIsReported()
    {
        // Hold the guard without a program behind it.
        Program* first = start({});
        QCOMPARE(first->waitForLine("READY"), QByteArray("READY listening"));
        QVERIFY(settle(first));
        first->process->kill();
        QVERIFY(first->process->waitForFinished(30000));
        // The killed holder's socket file is still there, but nobody answers on it. A guard
        // held by a live process that does not listen is what we need: a stopped one.
        Program* holder = start({});
        QCOMPARE(holder->waitForLine("READY"), QByteArray("READY listening"));
        // Stopped in the middle of writing its settings, it would hold their lock.
        QVERIFY(settle(holder));
        ::kill(pid_t(holder->process->processId()), SIGSTOP);
        QFile::remove(socketPath());
        QFile(m_dir->filePath("work/lost.lmw")).open(QIODevice::WriteOnly);
        Program* second = start({"lost.lmw"});
        QVERIFY(second->process->waitForFinished(60000));
        ::kill(pid_t(holder->process->processId()), SIGCONT);
        QCOMPARE(second->process->exitCode(), 2);
        QVERIFY(second->process->readAllStandardError().contains("could not be handed over"));
    }

    // A client of our own that sends the path in pieces, as a slow or busy sender would.
    void handOverInPieces_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");  // the first is put after the work folder
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("three pieces") << QList<QByteArray>{"/long_fol", "der_meas", "urement.lmw"} << QByteArray("long_folder_measurement.lmw");
        QTest::newRow("multi-byte character split") << QList<QByteArray>{"/d\xc3", "\xbc.lmw"} << QByteArray("d\xc3\xbc.lmw");
        QTest::newRow("zero byte ends the path") << QList<QByteArray>{"/a.lmw", QByteArray("\0junk", 5)} << QByteArray("a.lmw");
    }

    void handOverInPieces()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QByteArray, name);
        const QByteArray work = QFile::encodeName(m_dir->filePath("work"));
        QFile(QFile::decodeName(work + "/" + name)).open(QIODevice::WriteOnly);
        pieces[0].prepend(work);
        Program* first = start({});
        QCOMPARE(first->waitForLine("READY"), QByteArray("READY listening"));
        // Only the user's own processes may connect.
        const QString socketPath = this->socketPath();
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther;
        QVERIFY(QFileInfo::exists(socketPath));
        QCOMPARE(QFileInfo(socketPath).permissions() & others, QFileDevice::Permissions());
        QLocalSocket client;
        client.connectToServer(socketPath, QIODevice::WriteOnly);
        QVERIFY(client.waitForConnected(10000));
        for (const QByteArray& piece : pieces) {
            client.write(piece);
            QVERIFY(client.waitForBytesWritten(10000));
            // The receiver sees each piece on its own: the piece was readable before the
            // command was, so the answer comes after the receiver has taken the piece.
            QVERIFY(first->answers("windows", "WINDOWS"));
        }
        client.disconnectFromServer();
        QCOMPARE(first->waitForLine("LOADFILE"), "LOADFILE " + work + "/" + name);
        int rc = -2;
        QVERIFY(first->closeAndWait(&rc));
        QCOMPARE(rc, 0);
    }

    void secondWithoutFileWarns()
    {
        Program* first = start({});
        QCOMPARE(first->waitForLine("READY"), QByteArray("READY listening"));
        Program* second = start({});
        QVERIFY(second->process->waitForFinished(30000));
        QCOMPARE(second->process->exitCode(), 0);
        QVERIFY(second->process->readAllStandardError().contains("PROMPT Warning!: An instance of this application is running!"));
        QVERIFY(!second->process->readAllStandardOutput().contains("READY"));
        int rc = -2;
        QVERIFY(first->closeAndWait(&rc));
        QCOMPARE(rc, 0);
    }

    void startsAfterKilledInstance()
    {
        Program* first = start({});
        QCOMPARE(first->waitForLine("READY"), QByteArray("READY listening"));
        QVERIFY(settle(first));
        first->process->kill();  // SIGKILL: nothing is cleaned up
        QVERIFY(first->process->waitForFinished(30000));
        QFile(m_dir->filePath("work/third.lmw")).open(QIODevice::WriteOnly);
        Program* second = start({"after.lmw"});
        // The second holds the guard once it reads its own file; the third may start while
        // the second is still setting up: its sender waits until the second listens.
        QCOMPARE(second->waitForLine("LOADFILE"), QByteArray("LOADFILE after.lmw"));
        Program* third = start({"third.lmw"});
        QVERIFY(third->process->waitForFinished(30000));
        QCOMPARE(third->process->exitCode(), 0);
        QCOMPARE(second->waitForLine("LOADFILE " + m_dir->filePath("work/third.lmw").toUtf8()),
                 "LOADFILE " + m_dir->filePath("work/third.lmw").toUtf8());
        QCOMPARE(second->waitForLine("READY"), QByteArray("READY listening"));
        int rc = -2;
        QVERIFY(second->closeAndWait(&rc));
        QCOMPARE(rc, 0);
    }

    // A lock file a crash left behind (empty: killed between its creation and its content)
    // does not hold up the settings the next start writes.
    void startsPastAStaleSettingsLock()
    {
        QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).absolutePath()));
        QVERIFY(QFile(settingsFile() + ".lock").open(QIODevice::WriteOnly));
        Program* p = start({});
        QCOMPARE(p->waitForLine("READY"), QByteArray("READY listening"));
        // Well below the 30 s the toolkit would take such a lock for held.
        p->process->write("windows\n");
        QVERIFY(!p->waitForLine("WINDOWS", 15000).isEmpty());
        int rc = -2;
        QVERIFY(p->closeAndWait(&rc));
        QCOMPARE(rc, 0);
        QVERIFY(!QFileInfo::exists(settingsFile() + ".lock"));
    }

    // A start that only hands a file over, or only warns, stores no setting: it ends even while
    // the running instance holds the settings lock.
    void secondInstanceWritesNoSettings()
    {
        Program* first = start({});
        QCOMPARE(first->waitForLine("READY"), QByteArray("READY listening"));
        QVERIFY(settle(first));
        {
            // As on a first start: the defaults a starting instance stores are not there yet.
            QSettings s(settingsFile(), QSettings::IniFormat);
            s.remove("Settings/autoSelectDevices");
        }
        QLockFile lock(settingsFile() + ".lock");
        QVERIFY(lock.tryLock(10000));
        const QString file = m_dir->filePath("work/held.lmw");
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        Program* sender = start({"held.lmw"});
        Program* warned = start({});
        const bool senderEnded = sender->process->waitForFinished(20000);
        const bool warnedEnded = warned->process->waitForFinished(20000);
        lock.unlock();
        QVERIFY(senderEnded);
        QVERIFY(warnedEnded);
        QCOMPARE(sender->process->exitCode(), 0);
        QCOMPARE(warned->process->exitCode(), 0);
        QCOMPARE(first->waitForLine("LOADFILE"), "LOADFILE " + file.toUtf8());
        int rc = -2;
        QVERIFY(first->closeAndWait(&rc));
        QCOMPARE(rc, 0);
    }

    // Each user has an instance of their own, in a shared temporary folder as in their own
    // runtime folders, and a file goes to the instance of the user who gave it.
    void twoUsersSideBySide_data()
    {
        QTest::addColumn<bool>("runtimeFolders");
        QTest::newRow("shared temporary folder") << false;
        QTest::newRow("own runtime folders") << true;
    }

    void twoUsersSideBySide()
    {
        QFETCH(bool, runtimeFolders);
        if (::geteuid() != 0)
            QSKIP("only root can start the program as another user");
        const QString other = makeOtherUser();
        QVERIFY(!other.isEmpty());
        if (!userCanEnter(kOtherUser, other))
            QSKIP(cannotEnterReason(kOtherUser, other).constData());
        Program* theirs = startAs({}, kOtherUser, other, runtimeFolders);
        QCOMPARE(theirs->waitForLine("READY"), QByteArray("READY listening"));
        Program* mine = startAs({}, ::geteuid(), m_dir->path(), runtimeFolders);
        QCOMPARE(mine->waitForLine("READY"), QByteArray("READY listening"));
        const QString file = m_dir->filePath("work/mine.lmw");
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        Program* sender = startAs({"mine.lmw"}, ::geteuid(), m_dir->path(), runtimeFolders);
        QVERIFY(sender->process->waitForFinished(30000));
        QCOMPARE(sender->process->exitCode(), 0);
        QCOMPARE(mine->waitForLine("LOADFILE"), "LOADFILE " + file.toUtf8());
        int rc = -2;
        QVERIFY(mine->closeAndWait(&rc));
        QCOMPARE(rc, 0);
        QVERIFY(theirs->closeAndWait(&rc));
        QCOMPARE(rc, 0);
        QVERIFY(!theirs->out.contains("LOADFILE"));
    }

    // What others left machine-wide or in the shared temporary folder decides nothing: a
    // segment under the System V key the guard's old names made, files or links under those
    // names, another user's socket under the old hand-over name.
    void othersLeftoversDoNotMatter_data()
    {
        QTest::addColumn<bool>("runtimeFolder");
        QTest::addColumn<QString>("leftover");
        QTest::newRow("colliding segment") << true << "segment";
        QTest::newRow("old names taken in the temporary folder") << false << "links";
        QTest::newRow("another user's socket under the old name") << false << "socket";
    }

    void othersLeftoversDoNotMatter()
    {
        QFETCH(bool, runtimeFolder);
        QFETCH(QString, leftover);
        const QString folder = m_dir->filePath(runtimeFolder ? "run" : "tmp");
        uid_t me = ::geteuid();
        QString root = m_dir->path();
        ForeignSegment segment;
        ForeignListener listener(kOtherUser);
        if (leftover == "segment") {
            const QString keyFile = oldGuardName(folder, "qipc_sharedmemory_", "_sharedmemKey");
            QVERIFY(QFile(keyFile).open(QIODevice::WriteOnly));
            const key_t key = ::ftok(QFile::encodeName(keyFile).constData(), 'Q');
            QVERIFY(key != -1);
            QVERIFY(segment.create(key));
        } else if (leftover == "links") {
            const QByteArray nowhere = QFile::encodeName(m_dir->filePath("nowhere"));
            for (const auto& name : {oldGuardName(folder, "qipc_sharedmemory_", "_sharedmemKey"),
                                     oldGuardName(folder, "qipc_lock_", "_memLockKey")})
                QCOMPARE(::symlink(nowhere.constData(), QFile::encodeName(name).constData()), 0);
        } else {
            if (::geteuid() != 0)
                QSKIP("only root can listen as another user");
            // Root may remove anyone's socket, so the program runs as a user who may not.
            const QString other = makeOtherUser();
            QVERIFY(!other.isEmpty());
            me = kPlainUser;
            root = makeUser(me, "plain");
            QVERIFY(!root.isEmpty());
            for (const auto& user : {qMakePair(kOtherUser, folder), qMakePair(me, folder), qMakePair(me, root)}) {
                if (!userCanEnter(user.first, user.second))
                    QSKIP(cannotEnterReason(user.first, user.second).constData());
            }
            QVERIFY(listener.start(folder + "/SK_QOVMCZQU_DOJDGJPV_" + QString::number(me)));
        }
        Program* first = startAs({}, me, root, runtimeFolder);
        QCOMPARE(first->waitForLine("READY"), QByteArray("READY listening"));
        const QString file = root + "/work/mine.lmw";
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        Program* sender = startAs({"mine.lmw"}, me, root, runtimeFolder);
        QVERIFY(sender->process->waitForFinished(60000));
        QCOMPARE(sender->process->exitCode(), 0);
        QCOMPARE(first->waitForLine("LOADFILE"), "LOADFILE " + file.toUtf8());
        int rc = -2;
        QVERIFY(first->closeAndWait(&rc));
        QCOMPARE(rc, 0);
        QCOMPARE(listener.stop(), QByteArray());
    }

    // Without a runtime folder the program keeps its guard in a folder of the user's own in the
    // temporary folder; when that name is taken by something else it says so and does not start.
    void refusesAFolderNotItsOwn_data()
    {
        QTest::addColumn<bool>("otherUsers");
        QTest::newRow("link") << false;
        QTest::newRow("another user's folder") << true;
    }

    void refusesAFolderNotItsOwn()
    {
        QFETCH(bool, otherUsers);
        const QString taken = m_dir->filePath("tmp/lumeroc-" + QString::number(::geteuid()));
        if (otherUsers) {
            if (::geteuid() != 0)
                QSKIP("only root can make a folder of another user's");
            QVERIFY(!makeOtherUser().isEmpty());
            QVERIFY(QDir().mkpath(taken));
            QCOMPARE(::chown(QFile::encodeName(taken).constData(), kOtherUser, gid_t(kOtherUser)), 0);
        } else {
            QVERIFY(QDir().mkpath(m_dir->filePath("elsewhere")));
            QVERIFY(QFile::link(m_dir->filePath("elsewhere"), taken));
        }
        Program* p = startAs({}, ::geteuid(), m_dir->path(), false);
        QVERIFY(p->process->waitForFinished(30000));
        QCOMPARE(p->process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->process->exitCode(), 1);
        const QByteArray err = p->process->readAllStandardError();
        QVERIFY2(err.contains("PROMPT Error: The program cannot start: " + QFile::encodeName(taken) +
                              " keeps it to one instance per user, but it is not a folder of your own"),
                 err.constData());
        QVERIFY(!err.contains("An instance of this application is running"));
        QVERIFY(!p->process->readAllStandardOutput().contains("READY"));
        QCOMPARE(QDir(m_dir->filePath("elsewhere")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // A lock that cannot be used is said as such, not as "already running"; it matters only
    // where one instance is the rule.
    void unusableLockIsReported_data()
    {
        QTest::addColumn<bool>("multiple");
        QTest::newRow("one instance") << false;
        QTest::newRow("several instances allowed") << true;
    }

    void unusableLockIsReported()
    {
        QFETCH(bool, multiple);
        setSetting("Settings/allowMultipleInstances", multiple);
        // The lock's name, taken by a folder.
        QVERIFY(QDir().mkpath(m_dir->filePath("run/d6a768611d73a7dcd74968ea285151bcecba6025.lock")));
        Program* p = start({});
        if (multiple) {
            QCOMPARE(p->waitForLine("READY"), QByteArray("READY not-listening"));
            int rc = -2;
            QVERIFY(p->closeAndWait(&rc));
            QCOMPARE(rc, 0);
            return;
        }
        QVERIFY(p->process->waitForFinished(30000));
        QCOMPARE(p->process->exitCode(), 1);
        const QByteArray err = p->process->readAllStandardError();
        QVERIFY2(err.contains("PROMPT Error: The program cannot start: its instance lock"), err.constData());
        QVERIFY(!err.contains("An instance of this application is running"));
    }

    void multipleInstancesOpenWhereGiven()
    {
        setSetting("Settings/allowMultipleInstances", true);
        Program* first = start({});
        QCOMPARE(first->waitForLine("READY"), QByteArray("READY listening"));
        Program* second = start({"own.lmw"});
        QCOMPARE(second->waitForLine("READY"), QByteArray("READY not-listening"));
        QCOMPARE(second->waitForLine("LOADFILE"), "LOADFILE own.lmw");
        int rc = -2;
        QVERIFY(second->closeAndWait(&rc));
        QCOMPARE(rc, 0);
        QVERIFY(first->closeAndWait(&rc));
        QCOMPARE(rc, 0);
        QVERIFY(!first->out.contains("LOADFILE"));
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "test_startup.moc"
