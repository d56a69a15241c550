// Runs the program as real processes, headless, each test in its own folders so that the
// single-instance guard and the hand-over socket of parallel tests never meet.
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <csignal>
#include <sys/types.h>

namespace {

struct Program
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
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

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QList<Program*> m_programs;

    QString settingsFile() const { return m_dir->filePath("config/Quendrel/Lumeroc 11.conf"); }

    void setSetting(const QString& key, const QVariant& value)
    {
        QSettings s(settingsFile(), QSettings::IniFormat);
        s.setValue(key, value);
    }

    Program* start(const QStringList& args)
    {
        auto* p = new Program;
        m_programs.append(p);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_dir->filePath("home"));
        env.insert("XDG_CONFIG_HOME", m_dir->filePath("config"));
        env.insert("XDG_DATA_HOME", m_dir->filePath("data"));
        env.insert("TMPDIR", m_dir->filePath("tmp"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LUMEROC_TEST_CONTROL", "1");
        p->process->setProcessEnvironment(env);
        p->process->setWorkingDirectory(m_dir->filePath("work"));
        p->process->start(QStringLiteral(LUMEROC_EXE), args);
        return p;
    }

private Q_SLOTS:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        for (const char* d : {"home/Documents", "config", "data", "tmp", "work"})
            QVERIFY(QDir().mkpath(m_dir->filePath(d)));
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
        // A killed instance leaves its semaphore and segment behind; their keys come from
        // files in this test's own temp folder, so nothing of another run is touched.
        const QDir tmp(m_dir->filePath("tmp"));
        for (const QString& f : tmp.entryList({"qipc_*"}, QDir::Files)) {
            const key_t key = ::ftok(QFile::encodeName(tmp.filePath(f)).constData(), 'Q');
            if (key == -1)
                continue;
            const int sem = ::semget(key, 1, 0);
            if (sem != -1)
                ::semctl(sem, 0, IPC_RMID);
            const int shm = ::shmget(key, 0, 0);
            if (shm != -1)
                ::shmctl(shm, IPC_RMID, nullptr);
        }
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
        first->process->kill();
        QVERIFY(first->process->waitForFinished(30000));
        // The killed holder's socket file is still there, but nobody answers on it. A guard
        // held by a live process that does not listen is what we need: a stopped one.
        Program* holder = start({});
        QCOMPARE(holder->waitForLine("READY"), QByteArray("READY listening"));
        // Its start-up steps (and the settings they write) are done once it answers a command:
        // stopped in the middle of writing, it would hold the settings lock the sender needs.
        holder->process->write("windows\n");
        QVERIFY(!holder->waitForLine("WINDOWS").isEmpty());
        ::kill(pid_t(holder->process->processId()), SIGSTOP);
        QFile::remove(m_dir->filePath("tmp/SK_QOVMCZQU_DOJDGJPV"));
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
        const QString socketPath = m_dir->filePath("tmp/SK_QOVMCZQU_DOJDGJPV");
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
            QTest::qWait(50);  // let the receiver see each piece on its own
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
