#include <QtTest>

#include "documentloader.h"
#include "documentwriter.h"
#include "fakeservices.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "measurementdocument.h"
#include "throwawayhome.h"
#include "recordingprompts.h"

#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Files are read in the background; every failure is reported with the file name, a damaged
// file still opens with a warning, and a recovery file is deleted only after a clean load.
class DocumentsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingUserPrompt m_prompt;
    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<ThrowAwayHome> m_home;  // the autosave folder is this test's own

    QString writeSample(const QString& name, int samples = 3)
    {
        lmwData d;
        auto* p = new lmwPlot;
        p->title = QStringLiteral("Pump-down");
        auto* c = new lmwCurve;
        c->name = QStringLiteral("Gauge 1");
        c->hasTimestamps = true;
        for (int i = 0; i < samples; ++i) {
            c->values.append(1000.0 / (i + 1));
            c->timestamps.append(i);
            c->flags.append(0);
        }
        p->curves.append(c);
        d.plots.append(p);
        const QString path = m_dir.filePath(name);
        const QString err = lmwFileFormat::write(path, &d);
        if (!err.isEmpty())
            qWarning() << err;
        return path;
    }

    struct Outcome
    {
        QList<QString> titles;
        QStringList heldFiles;  // of recovered plots
        int finished = 0;
        bool ok = false;
    };

    Outcome load(DocumentLoader& docs, const QString& path, bool removeAfterLoad)
    {
        Outcome out;
        auto c1 = connect(&docs, &DocumentLoader::plotLoaded, this, [&](lmwPlot* p, const QString& title) {
            out.titles.append(title);
            delete p;
        });
        auto c2 = connect(&docs, &DocumentLoader::loadFinished, this, [&](const QString&, bool ok) {
            ++out.finished;
            out.ok = ok;
        });
        auto c3 = connect(&docs, &DocumentLoader::plotRecovered, this,
                          [&](lmwPlot* p, const QString& title, const QString& held) {
                              out.titles.append(title);
                              out.heldFiles.append(held);
                              delete p;
                          });
        docs.loadFile(path, removeAfterLoad);
        [&] { QTRY_COMPARE_WITH_TIMEOUT(docs.runningLoads(), 0, 20000); }();
        QCoreApplication::processEvents();
        disconnect(c1);
        disconnect(c2);
        disconnect(c3);
        return out;
    }

    static QString emptyAutoSaveFolder()
    {
        const QString folder = DocumentLoader::autoSaveFolder();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder;
    }
    static bool touch(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly);
    }
    // Another running program that holds `files` as its windows hold their autosave and
    // recovery files, until it is killed.
    static std::unique_ptr<QProcess> startOwner(const QStringList& files)
    {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(AUTOSAVE_HOLDER), QStringList{"hold"} + files);
        while (p->waitForReadyRead(20000) && !p->canReadLine()) {
        }
        if (p->readLine().trimmed() != "held")
            return nullptr;
        return p;
    }
    // Answers the recovery question of a start with `answer` and waits for its loads: the names
    // of the files the recovered windows hold.
    // whileAsking runs while the question is open.
    QStringList recoverAnswering(DocumentLoader& docs, QMessageBox::StandardButton answer,
                                 std::function<void()> whileAsking = nullptr)
    {
        m_prompt.clear();
        m_prompt.answers.enqueue(answer);
        m_prompt.whileAsking = std::move(whileAsking);
        QStringList held;
        const auto c = connect(&docs, &DocumentLoader::plotRecovered, this,
                               [&](lmwPlot* p, const QString&, const QString& file) {
                                   held << QFileInfo(file).fileName();
                                   delete p;
                               });
        docs.recoverAutoSavedFiles();
        [&] { QTRY_COMPARE_WITH_TIMEOUT(docs.runningLoads(), 0, 20000); }();
        disconnect(c);
        return held;
    }
    // The lock files of `folder` fail as a file system in the way fails them: the read-write
    // open (or making the file) with openFails, the exclusive lock with lockFails (0: they run).
    // readFails: the same for its read-only open (a file of another account we may not even read).
    static void failLockCalls(FakeServices& services, const QString& folder, int openFails, int lockFails,
                              int readFails = 0)
    {
        const QByteArray under = QFile::encodeName(folder);
        services.lockFault = [under, openFails, lockFails, readFails](Services::LockCall call, const QByteArray& path) {
            if (!path.startsWith(under))
                return 0;
            switch (call) {
            case Services::LockCall::OpenForWriting:
                return openFails;
            case Services::LockCall::OpenForReading:
                return readFails;
            case Services::LockCall::LockExclusive:
                break;
            }
            return lockFails;
        };
    }
    static bool writeFile(const QString& path, const QByteArray& bytes, mode_t mode)
    {
        QFile::remove(path);
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() &&
               ::chmod(QFile::encodeName(path).constData(), mode) == 0;
    }
    static int modeOf(const QString& path)
    {
        struct stat st;
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
    // Whether file modes keep this process from writing (not so for root).
    static bool modesDenyWriting(const QString& folder)
    {
        const QString probe = folder + "mode-probe";
        if (!touch(probe) || !QFile::setPermissions(probe, QFile::ReadOwner))
            return false;
        const int fd = ::open(QFile::encodeName(probe).constData(), O_RDWR);
        if (fd >= 0)
            ::close(fd);
        QFile::remove(probe);
        return fd < 0;
    }
    // What another program starting now would offer for recovery (names; "failed" when it could not say).
    static QStringList offeredByAnotherStart(const QString& folder)
    {
        QProcess p;
        p.start(QStringLiteral(AUTOSAVE_HOLDER), {"offer", folder});
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            return {"failed"};
        QStringList names;
        const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
        if (!lines.contains("end"))
            return {"failed"};
        for (const QByteArray& line : lines) {
            if (line.startsWith("offer "))
                names << QString::fromUtf8(line.mid(6));
        }
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_home = std::make_unique<ThrowAwayHome>(true);
        QStandardPaths::setTestModeEnabled(true);
        m_services = std::make_unique<FakeServices>();
        m_services->userPrompt = &m_prompt;
    }
    void cleanupTestCase()
    {
        m_services.reset();
        m_home.reset();
    }

    void loads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("removeAfterLoad");
        QTest::addColumn<int>("windows");
        QTest::addColumn<QString>("message");  // a fragment of the message to the user; empty: none
        QTest::addColumn<bool>("fileKept");
        // A recovery file stays until its window is saved or let go (the window holds it).
        QTest::newRow("clean") << "clean" << false << 1 << "" << true;
        QTest::newRow("clean recovery file held by its window") << "clean" << true << 1 << "" << true;
        QTest::newRow("byte changed in a sample: loads, told, kept")
            << "sample" << true << 1 << "is damaged; what could be read was loaded" << true;
        QTest::newRow("cut short: loads what was read, told, kept")
            << "cut" << true << 1 << "is damaged; what could be read was loaded" << true;
        QTest::newRow("foreign file: nothing opens, told, kept") << "foreign" << true << 0 << "could not be loaded" << true;
        QTest::newRow("missing file") << "missing" << false << 0 << "could not be loaded" << false;
        QTest::newRow("import with capital suffix read as import") << "orv" << false << 1 << "" << true;
        // A sound import with one mistyped year: the line is named, the file is not damaged.
        QTest::newRow("import with a line left out") << "orvFar" << false << 1 << "was loaded.\n1 line(s) lie" << true;
    }
    void loads()
    {
        QFETCH(QString, kind);
        QFETCH(bool, removeAfterLoad);
        QFETCH(int, windows);
        QFETCH(QString, message);
        QFETCH(bool, fileKept);

        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_').remove(':');
        QString path = m_dir.filePath(tag + ".lmw");
        if (kind == "clean" || kind == "sample" || kind == "cut")
            path = writeSample(tag + ".lmw", 200);
        if (kind == "sample" || kind == "cut") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray all = f.readAll();
            if (kind == "sample") {
                // A value byte well inside the data records, not the trailer.
                all[all.size() - 200] = char(all.at(all.size() - 200) ^ 0x01);
            } else {
                all.chop(300);
            }
            f.resize(0);
            f.seek(0);
            f.write(all);
        }
        if (kind == "foreign") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4 this is no measurement file at all");
        }
        if (kind == "orv") {
            path = m_dir.filePath("import.ORV");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Date\tTime\tx.set\n01.02.2024\t10:00:00\t1.0E-03\n01.02.2024\t10:00:01\t2.0E-03\n");
        }
        if (kind == "orvFar") {
            path = m_dir.filePath("import.orv");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x.set\t1\tP\n01.02.2024\t10:00:00\t1.0E-03\n01.02.2042\t10:00:01\t2.0E-03\n"
                    "01.02.2024\t10:00:02\t3.0E-03\n");
        }

        m_prompt.clear();
        DocumentLoader docs(nullptr);
        const Outcome out = load(docs, path, removeAfterLoad);
        QCOMPARE(out.finished, 1);
        QCOMPARE(out.titles.size(), windows);
        for (const QString& t : out.titles)
            QCOMPARE(t, "Loaded File:  " + QFileInfo(path).fileName());
        if (message.isEmpty()) {
            QVERIFY2(m_prompt.calls.isEmpty(), qPrintable(m_prompt.calls.value(0).text));
        } else {
            QVERIFY2(m_prompt.hasText(message), qPrintable(m_prompt.calls.value(0).text));
            QVERIFY(m_prompt.hasText(QFileInfo(path).fileName()));
            if (kind == "orvFar") {
                QVERIFY(m_prompt.hasText("line(s) 3."));
                QVERIFY(!m_prompt.hasText("damaged"));
                QCOMPARE(m_prompt.calls.value(0).kind, int(QMessageBox::Information));
            }
        }
        QCOMPARE(QFile::exists(path), fileKept);
        // Only a cleanly recovered measurement is handed to its window; a damaged one stays put.
        QCOMPARE(out.heldFiles.size(), removeAfterLoad ? windows : 0);
        for (const QString& held : qAsConst(out.heldFiles))
            QCOMPARE(held, kind == "clean" ? path : QString());
    }

    void openableDocuments_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("openable");
        QTest::newRow("lmw") << "a.lmw" << true << true;
        QTest::newRow("capital LMW") << "b.LMW" << true << true;
        QTest::newRow("mixed Orv") << "c.Orv" << true << true;
        QTest::newRow("other suffix") << "d.txt" << true << false;
        QTest::newRow("missing") << "e.lmw" << false << false;
        QTest::newRow("folder") << "f.lmw" << false << false;
    }
    void openableDocuments()
    {
        QFETCH(QString, name);
        QFETCH(bool, create);
        QFETCH(bool, openable);
        const QString path = m_dir.filePath("open/" + name);
        QVERIFY(QDir().mkpath(m_dir.filePath("open")));
        if (create) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        if (name == "f.lmw")
            QVERIFY(QDir().mkpath(path));
        QCOMPARE(DocumentLoader::isOpenableDocument(path), openable);
    }

    void recovery_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("yes opens, each window holds its file") << true;
        QTest::newRow("no empties the folder") << false;
    }
    void recovery()
    {
        QFETCH(bool, accept);
        const QString folder = DocumentLoader::autoSaveFolder();
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(writeSample("r1.lmw"), folder + "0a1b.lmw"));
        QVERIFY(QFile::copy(writeSample("r2.lmw"), folder + "9c8d_tmp.lmw"));
        {
            QFile other(folder + "notes.txt");
            QVERIFY(other.open(QIODevice::WriteOnly));
        }
        m_prompt.clear();
        m_prompt.answers.enqueue(accept ? QMessageBox::Yes : QMessageBox::No);
        DocumentLoader docs(nullptr);
        QStringList held;
        connect(&docs, &DocumentLoader::plotLoaded, this, [](lmwPlot* p) { delete p; QFAIL("recovered data came as a plain load"); });
        connect(&docs, &DocumentLoader::plotRecovered, this, [&](lmwPlot* p, const QString&, const QString& file) {
            held << QFileInfo(file).fileName();
            delete p;
        });
        docs.recoverAutoSavedFiles();
        QCOMPARE(m_prompt.calls.size(), 1);
        QCOMPARE(m_prompt.calls.at(0).title, QString("Document Recovery"));
        QVERIFY(m_prompt.calls.at(0).text.contains("found 2 measurement(s)"));
        QTRY_COMPARE_WITH_TIMEOUT(docs.runningLoads(), 0, 20000);
        held.sort();
        const QStringList files = accept ? QStringList{"0a1b.lmw", "9c8d_tmp.lmw"} : QStringList();
        QCOMPARE(held, files);
        // Nothing is deleted before its window has saved the data or let them go.
        QCOMPARE(QDir(folder).entryList({"*.lmw"}, QDir::Files), files);
        QVERIFY(QFile::exists(folder + "notes.txt"));
    }

    // A crash between writing an autosave's temporary file and renaming it leaves both files of
    // one measurement (and a cut-short write may leave a third): it is offered and opened once,
    // from its newest complete file, and the others go once that file is held by its window.
    void recoveryOffersEachMeasurementOnce_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void recoveryOffersEachMeasurementOnce()
    {
        QFETCH(bool, accept);
        const QString folder = DocumentLoader::autoSaveFolder();
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(writeSample("older.lmw", 3), folder + "5e6f.lmw"));
        QVERIFY(QFile::copy(writeSample("newer.lmw", 5), folder + "5e6f_tmp.lmw"));
        {
            QFile partial(folder + "5e6f_tmp.lmw.Ab12Cd");
            QVERIFY(partial.open(QIODevice::WriteOnly));
            partial.write("LMW cut short");
        }
        QVERIFY(QFile::copy(writeSample("other.lmw", 2), folder + "7a8b.lmw"));
        {
            // The name of the first one's tab, kept beside its autosave.
            QFile name(folder + "5e6f.tabname");
            QVERIFY(name.open(QIODevice::WriteOnly));
            name.write("Pump-down chamber A");
        }
        m_prompt.clear();
        m_prompt.answers.enqueue(accept ? QMessageBox::Yes : QMessageBox::No);
        DocumentLoader docs(nullptr);
        QMap<QString, int> samples;  // held file -> samples of its curve
        QMap<QString, QString> titles;  // held file -> window title
        connect(&docs, &DocumentLoader::plotRecovered, this, [&](lmwPlot* p, const QString& title, const QString& file) {
            samples[QFileInfo(file).fileName()] = p->curves.value(0) ? p->curves.value(0)->values.size() : -1;
            titles[QFileInfo(file).fileName()] = title;
            delete p;
        });
        docs.recoverAutoSavedFiles();
        QCOMPARE(m_prompt.calls.size(), 1);
        QVERIFY2(m_prompt.calls.at(0).text.contains("found 2 measurement(s)"), qPrintable(m_prompt.calls.at(0).text));
        QTRY_COMPARE_WITH_TIMEOUT(docs.runningLoads(), 0, 20000);
        if (accept) {
            QCOMPARE(samples.keys(), QStringList({"5e6f_tmp.lmw", "7a8b.lmw"}));
            QCOMPARE(samples.value("5e6f_tmp.lmw"), 5);
            QCOMPARE(titles.value("5e6f_tmp.lmw"), QString("Pump-down chamber A"));
            QCOMPARE(titles.value("7a8b.lmw"), QString("Loaded File:  7a8b.lmw"));  // no name, no time
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"5e6f.tabname", "5e6f_tmp.lmw", "7a8b.lmw"}));
        } else {
            QVERIFY(samples.isEmpty());
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
        }
    }

    // The tab name beside a measurement is read only from a file of at most 4 KiB: a pipe planted
    // under its name would keep the start waiting for ever.
    void recoveryReadsATabNameOnlyFromAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file") << "file" << "Chamber C";
        QTest::newRow("pipe") << "pipe" << "";
        QTest::newRow("file of 5000 bytes") << "long" << "";
    }
    void recoveryReadsATabNameOnlyFromAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        const QString folder = emptyAutoSaveFolder();
        QVERIFY(QFile::copy(writeSample("named.lmw"), folder + "6d6d.lmw"));
        const QString name = folder + "6d6d.tabname";
        const QByteArray path = QFile::encodeName(name);
        if (kind == "file")
            QVERIFY(writeFile(name, "Chamber C", 0644));
        else if (kind == "long")
            QVERIFY(writeFile(name, QByteArray(5000, 'x'), 0644));
        else
            QVERIFY(::mkfifo(path.constData(), 0644) == 0);
        const QList<DocumentLoader::Recovery> found = DocumentLoader::recoveryCandidates(folder);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.at(0).tabName, expected);
    }

    // The recovery question left unanswered (the program ended while it was open) loads
    // nothing and removes nothing: the same measurements are offered at the next start.
    void unansweredRecoveryKeepsTheFiles()
    {
        const QString folder = DocumentLoader::autoSaveFolder();
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(writeSample("u1.lmw"), folder + "1a2b.lmw"));
        QVERIFY(QFile::copy(writeSample("u2.lmw"), folder + "3c4d_tmp.lmw"));
        m_prompt.clear();
        m_prompt.answers.enqueue(QMessageBox::NoButton);
        DocumentLoader docs(nullptr);
        int opened = 0;
        connect(&docs, &DocumentLoader::plotRecovered, this, [&](lmwPlot* p) {
            ++opened;
            delete p;
        });
        docs.recoverAutoSavedFiles();
        QCOMPARE(m_prompt.calls.size(), 1);
        QCOMPARE(docs.runningLoads(), 0);
        QCOMPARE(opened, 0);
        QCOMPARE(QDir(folder).entryList({"*.lmw"}, QDir::Files), QStringList({"1a2b.lmw", "3c4d_tmp.lmw"}));
    }

    void recoveryKeepsADamagedFile()
    {
        const QString folder = DocumentLoader::autoSaveFolder();
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString bad = folder + "bad.lmw";
        QVERIFY(QFile::copy(writeSample("r3.lmw", 100), bad));
        QVERIFY(QFile(bad).resize(QFileInfo(bad).size() - 100));
        m_prompt.clear();
        m_prompt.answers.enqueue(QMessageBox::Yes);
        DocumentLoader docs(nullptr);
        QStringList held;
        connect(&docs, &DocumentLoader::plotRecovered, this, [&](lmwPlot* p, const QString&, const QString& file) {
            held << file;
            delete p;
        });
        docs.recoverAutoSavedFiles();
        QTRY_COMPARE_WITH_TIMEOUT(docs.runningLoads(), 0, 20000);
        QCOMPARE(held, QStringList{QString()});  // shown, but the file is not the window's to delete
        QVERIFY(QFile::exists(bad));
        QVERIFY(m_prompt.hasText("was kept"));
    }

    // A program started without the user's runtime folder runs beside the desktop's one, with the
    // same autosave folder: the files a running program holds are no measurement of a last
    // session, whatever the answer. Once that program is gone (killed), they are. Lock files left
    // by owners that are gone are cleared away, never offered.
    void recoveryLeavesWhatARunningProgramHolds_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("yes opens only what a program that is gone left") << true;
        QTest::newRow("no removes only what a program that is gone left") << false;
    }
    void recoveryLeavesWhatARunningProgramHolds()
    {
        QFETCH(bool, accept);
        const QString folder = emptyAutoSaveFolder();
        QVERIFY(QFile::copy(writeSample("live.lmw"), folder + "1a1a.lmw"));
        QVERIFY(QFile::copy(writeSample("left.lmw"), folder + "2b2b.lmw"));
        QVERIFY(touch(folder + "2b2b.lock"));  // its owner was killed
        QVERIFY(touch(folder + "3c3c.lock"));  // killed before it wrote anything
        std::unique_ptr<QProcess> owner = startOwner({folder + "1a1a.lmw"});
        QVERIFY(owner);
        DocumentLoader docs(nullptr);
        const QStringList held = recoverAnswering(docs, accept ? QMessageBox::Yes : QMessageBox::No);
        QCOMPARE(m_prompt.calls.size(), 1);
        QVERIFY2(m_prompt.calls.at(0).text.contains("found 1 measurement(s)"), qPrintable(m_prompt.calls.at(0).text));
        QCOMPARE(held, accept ? QStringList{"2b2b.lmw"} : QStringList());
        QCOMPARE(QDir(folder).entryList(QDir::Files),
                 accept ? QStringList({"1a1a.lmw", "1a1a.lock", "2b2b.lmw"}) : QStringList({"1a1a.lmw", "1a1a.lock"}));

        owner->kill();
        QVERIFY(owner->waitForFinished(10000));
        m_prompt.clear();
        m_prompt.answers.enqueue(QMessageBox::No);
        docs.recoverAutoSavedFiles();
        QCOMPARE(m_prompt.calls.size(), 1);
        const QString offered = accept ? "found 2 measurement(s)" : "found 1 measurement(s)";
        QVERIFY2(m_prompt.calls.at(0).text.contains(offered), qPrintable(m_prompt.calls.at(0).text));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    }

    // Only a lock that another process holds hides a measurement. Where no lock can be made or
    // taken (the folder, the file system or a lock file that is not ours to write is in the way),
    // a measurement that nobody is seen to hold is offered, opened and removed as before there
    // were locks, and the log says why; a lock held through a file we may only read still hides it.
    void recoveryWhereNoLockCanBeTaken_data()
    {
        QTest::addColumn<QString>("lockFile");  // none, stale, read-only, other user's
        QTest::addColumn<bool>("ownerRuns");  // another program holds the measurement
        QTest::addColumn<int>("openFails");  // errno of the lock file's read-write open
        QTest::addColumn<int>("lockFails");  // errno of its exclusive lock
        QTest::addColumn<int>("readFails");  // errno of its read-only open
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("accept");
        const struct
        {
            const char* name;
            const char* lockFile;
            bool ownerRuns;
            int openFails;
            int lockFails;
            int readFails;
            bool offered;
        } cases[] = {
            {"file system without locks (ENOLCK)", "stale", false, 0, ENOLCK, 0, true},
            {"no free inode for the lock file (ENOSPC)", "none", false, ENOSPC, 0, 0, true},
            {"read-only folder, no lock file (EACCES)", "none", false, EACCES, 0, 0, true},
            {"read-only file system (EROFS)", "stale", false, EROFS, 0, 0, true},
            {"lock file we may only read", "read-only", false, 0, 0, 0, true},
            {"lock file of another user", "other user's", false, 0, 0, 0, true},
            {"lock file we may not even read", "stale", false, EACCES, 0, EACCES, true},
            {"held by another process", "stale", true, 0, 0, 0, false},
            {"held by another process, lock file we may only read", "read-only", true, 0, 0, 0, false},
            {"held by another process, lock file of another user", "other user's", true, 0, 0, 0, false},
            {"held by another process, read-only file system (EROFS)", "stale", true, EROFS, 0, 0, false},
            // Only the kernel's table of held locks shows it.
            {"held by another process, lock file we may not even read", "stale", true, EACCES, 0, EACCES, false},
        };
        for (const auto& c : cases) {
            for (bool accept : {true, false})
                QTest::addRow("%s, %s", c.name, accept ? "yes" : "no") << QString(c.lockFile) << c.ownerRuns
                                                                       << c.openFails << c.lockFails << c.readFails
                                                                       << c.offered << accept;
        }
    }
    void recoveryWhereNoLockCanBeTaken()
    {
        QFETCH(QString, lockFile);
        QFETCH(bool, ownerRuns);
        QFETCH(int, openFails);
        QFETCH(int, lockFails);
        QFETCH(int, readFails);
        QFETCH(bool, offered);
        QFETCH(bool, accept);
        const QString folder = emptyAutoSaveFolder();
        const QString measurement = folder + "5a5a.lmw";
        const QString lock = folder + "5a5a.lock";
        QVERIFY(QFile::copy(writeSample("crashed.lmw"), measurement));
        std::unique_ptr<QProcess> owner;
        if (ownerRuns) {
            owner = startOwner({measurement});
            QVERIFY(owner);
        } else if (lockFile != "none") {
            QVERIFY(touch(lock));  // left by an owner that is gone
        }
        QString why = QString::fromLocal8Bit(std::strerror(openFails ? openFails : lockFails));
        if (lockFile == "read-only") {
            QVERIFY(QFile::setPermissions(lock, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            // Root writes whatever the mode says: its open is refused as the mode refuses others'.
            if (!modesDenyWriting(folder))
                openFails = EACCES;
            why = QString::fromLocal8Bit(std::strerror(EACCES));
        } else if (lockFile == "other user's") {
            QVERIFY(QFile::setPermissions(lock, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
            const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
            if (::chown(QFile::encodeName(lock).constData(), other, other) == 0) {
                why = "not a file of this user's own";
            } else {
                // Without root no file of another user can be made: its open is refused as the
                // other user's mode refuses ours.
                openFails = EACCES;
                why = QString::fromLocal8Bit(std::strerror(EACCES));
            }
        }
        FakeServices faults;
        failLockCalls(faults, folder, openFails, lockFails, readFails);
        if (offered)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^Offered for recovery without its lock.*5a5a\\.lmw.*" +
                                                    QRegularExpression::escape(why)));
        DocumentLoader docs(nullptr);
        const QStringList opened = recoverAnswering(docs, accept ? QMessageBox::Yes : QMessageBox::No);
        if (offered) {
            QCOMPARE(m_prompt.calls.size(), 1);
            QVERIFY2(m_prompt.calls.at(0).text.contains("found 1 measurement(s)"), qPrintable(m_prompt.calls.at(0).text));
        } else {
            QCOMPARE(m_prompt.calls.size(), 0);
        }
        // Opened and held by its window on Yes, removed on No together with its lock file (the
        // folder allows it); what was not offered stays.
        QCOMPARE(opened, offered && accept ? QStringList{"5a5a.lmw"} : QStringList());
        QCOMPARE(QFile::exists(measurement), !offered || accept);
        if (offered && !accept)
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
        if (ownerRuns)
            QVERIFY(QFile::exists(lock));
        if (owner) {
            owner->kill();
            QVERIFY(owner->waitForFinished(10000));
        }
    }

    // A measurement offered without its lock is looked at again once the question is answered:
    // a program that took it while the question was open keeps it, whatever the answer. A Yes
    // that opens nothing for it tells the user which measurement that program holds now.
    void offeredMeasurementTakenWhileAsking_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("tabName");
        QTest::newRow("yes") << true << QString();
        QTest::newRow("yes, named") << true << QString("Pump-down chamber B");
        QTest::newRow("no") << false << QString();
    }
    void offeredMeasurementTakenWhileAsking()
    {
        QFETCH(bool, accept);
        QFETCH(QString, tabName);
        const QString folder = emptyAutoSaveFolder();
        const QString measurement = folder + "7c7c.lmw";
        QVERIFY(QFile::copy(writeSample("taken.lmw"), measurement));
        if (!tabName.isEmpty())
            QVERIFY(MeasurementDocument::storeTabName(measurement, tabName));
        FakeServices faults;
        failLockCalls(faults, folder, EACCES, 0);  // no lock of ours, the other program's is seen
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Offered for recovery without its lock.*7c7c\\.lmw"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Left alone: a running program holds it now.*7c7c\\.lmw"));
        std::unique_ptr<QProcess> owner;
        DocumentLoader docs(nullptr);
        const QStringList opened = recoverAnswering(docs, accept ? QMessageBox::Yes : QMessageBox::No,
                                                    [&] { owner = startOwner({measurement}); });
        m_prompt.whileAsking = nullptr;
        QVERIFY(owner);
        QCOMPARE(opened, QStringList());
        QVERIFY(QFile::exists(measurement));
        QVERIFY(QFile::exists(folder + "7c7c.lock"));
        QCOMPARE(m_prompt.calls.size(), accept ? 2 : 1);
        if (accept) {
            const RecordingUserPrompt::Call& told = m_prompt.calls.at(1);
            QCOMPARE(told.type, RecordingUserPrompt::Tell);
            QCOMPARE(told.title, QString("Document Recovery"));
            QVERIFY2(told.text.contains(measurement) && told.text.contains(tabName) &&
                         told.text.contains("a running program took it"),
                     qPrintable(told.text));
        }
        owner->kill();
        QVERIFY(owner->waitForFinished(10000));
    }

    // Programs of three accounts share one autosave folder (a program run as root in a user's
    // home, a start of that user, a third account's program): what a live program holds is
    // neither offered nor removed, whoever owns its lock file and whatever its mode; once its
    // program is gone it is offered, opened on Yes, and removed with its lock file on No. Run by
    // root, which alone can start programs of other accounts.
    void recoveryAcrossAccounts_data()
    {
        QTest::addColumn<QString>("lockFile");  // "0600 of a third account", "made by the program as root"
        QTest::addColumn<bool>("ownerRuns");
        QTest::addColumn<bool>("accept");
        for (const char* lockFile : {"0600 of a third account", "made by the program as root"}) {
            for (bool ownerRuns : {true, false}) {
                for (bool accept : {true, false})
                    QTest::addRow("%s, %s, %s", lockFile, ownerRuns ? "its program runs" : "its program is gone",
                                  accept ? "yes" : "no")
                        << QString(lockFile) << ownerRuns << accept;
            }
        }
    }
    void recoveryAcrossAccounts()
    {
        QFETCH(QString, lockFile);
        QFETCH(bool, ownerRuns);
        QFETCH(bool, accept);
        if (::geteuid() != 0)
            QSKIP("only root starts programs of other accounts (the seam rows of recoveryWhereNoLockCanBeTaken run here)");
        constexpr uid_t user = 65534, third = 65533;
        QTemporaryDir base(QDir::tempPath() + "/accounts-XXXXXX");
        QVERIFY(base.isValid());
        // The user's data folders, which root's program writes into as it runs in the user's home.
        const QString dataHome = base.filePath("data");
        const QString folder = dataHome + "/Quendrel/Lumeroc/autoSave/";
        QVERIFY(QDir().mkpath(folder));
        const auto giveToUser = [](const QString& path, uid_t owner, mode_t mode) {
            const QByteArray name = QFile::encodeName(path);
            return ::chown(name.constData(), owner, owner) == 0 && ::chmod(name.constData(), mode) == 0;
        };
        QVERIFY(giveToUser(base.path(), 0, 0755));
        for (const QString& d : {dataHome, dataHome + "/Quendrel", dataHome + "/Quendrel/Lumeroc", folder})
            QVERIFY(giveToUser(d, user, 0755));
        const QString measurement = folder + "6b6b.lmw";
        const QString lock = folder + "6b6b.lock";
        QVERIFY(QFile::copy(writeSample("elsewhere.lmw", 7), measurement));
        QVERIFY(giveToUser(measurement, user, 0644));
        const QByteArray before = [&] {
            QFile f(measurement);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        QProcess owner;
        QStringList holding;
        if (lockFile.startsWith("0600")) {
            QVERIFY(touch(lock));
            QVERIFY(giveToUser(lock, third, 0600));
            holding = QStringList{"--as", QString::number(third), "flock", lock};
        } else {
            holding = QStringList{"hold", measurement};
        }
        owner.start(QStringLiteral(AUTOSAVE_HOLDER), holding);
        QVERIFY(owner.waitForReadyRead(20000));
        QCOMPARE(owner.readLine().trimmed(), QByteArray("held"));
        QVERIFY(QFile::exists(lock));
        if (!lockFile.startsWith("0600")) {
            // Made under a umask of 077, still readable by every account.
            QCOMPARE(QFileInfo(lock).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                     QFile::ReadGroup | QFile::ReadOther);
        }
        if (!ownerRuns) {
            owner.kill();
            QVERIFY(owner.waitForFinished(10000));
            QVERIFY(QFile::exists(lock));  // a crash leaves it
        }

        QProcess start;
        start.start(QStringLiteral(AUTOSAVE_HOLDER),
                    {"--as", QString::number(user), "recover", dataHome, accept ? "yes" : "no"});
        QVERIFY(start.waitForFinished(20000));
        const QList<QByteArray> said = start.readAllStandardOutput().split('\n');
        QVERIFY2(start.exitCode() == 0 && said.contains("end"), start.readAllStandardError().constData());
        const bool offered = !ownerRuns;
        QVERIFY2(said.contains(offered ? "asked 1" : "asked 0"), said.join('|').constData());
        QCOMPARE(said.contains("opened 6b6b.lmw"), offered && accept);
        if (offered && !accept) {
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        } else {
            // Untouched: the running program's measurement, or the one the recovered window holds.
            QFile f(measurement);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
            QVERIFY(QFile::exists(lock));
        }
        if (ownerRuns) {
            owner.kill();
            QVERIFY(owner.waitForFinished(10000));
        }
    }

    // A lock file's name in the folder may have been planted to lead to a file elsewhere: a hard
    // link to a file of this account's (a secret of root's, when root runs the program in a
    // user's home). A start neither changes that file's mode nor writes it, whatever the answer;
    // the name may go. A lock file of its own whose only name is in the folder, left 0600 by an
    // older version, is made readable by every account.
    void recoveryChangesNoFileALockNameLeadsTo_data()
    {
        QTest::addColumn<bool>("elsewhere");  // the lock file has a second name outside the folder
        QTest::addColumn<bool>("measurement");  // a measurement beside it
        QTest::addColumn<bool>("accept");
        QTest::newRow("second name elsewhere, alone") << true << false << false;
        QTest::newRow("second name elsewhere, beside a measurement, yes") << true << true << true;
        QTest::newRow("second name elsewhere, beside a measurement, no") << true << true << false;
        QTest::newRow("only name in the folder, beside a measurement, yes") << false << true << true;
        QTest::newRow("only name in the folder, beside a measurement, no") << false << true << false;
    }
    void recoveryChangesNoFileALockNameLeadsTo()
    {
        QFETCH(bool, elsewhere);
        QFETCH(bool, measurement);
        QFETCH(bool, accept);
        const QString folder = emptyAutoSaveFolder();
        const QString lock = folder + "8e8e.lock";
        const QString outside = m_dir.filePath("secret");
        const QByteArray secret = "not a lock: a secret of this account's own\n";
        QVERIFY(writeFile(elsewhere ? outside : lock, secret, 0600));
        if (elsewhere)
            QVERIFY2(::link(QFile::encodeName(outside).constData(), QFile::encodeName(lock).constData()) == 0,
                     std::strerror(errno));
        if (measurement)
            QVERIFY(QFile::copy(writeSample("planted.lmw"), folder + "8e8e.lmw"));
        int modeWhileAsked = -1;
        DocumentLoader docs(nullptr);
        const QStringList opened =
            recoverAnswering(docs, accept ? QMessageBox::Yes : QMessageBox::No, [&] { modeWhileAsked = modeOf(lock); });
        QCOMPARE(m_prompt.calls.size(), measurement ? 1 : 0);
        if (measurement)
            QCOMPARE(modeWhileAsked, elsewhere ? 0600 : 0644);
        QCOMPARE(opened, measurement && accept ? QStringList{"8e8e.lmw"} : QStringList());
        QCOMPARE(QDir(folder).entryList(QDir::Files), measurement && accept ? QStringList{"8e8e.lmw"} : QStringList());
        if (elsewhere) {
            QCOMPARE(modeOf(outside), 0600);
            QFile f(outside);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), secret);
            QVERIFY(QFile::remove(outside));
        }
    }

    // Where this program cannot make or take its own lock, its windows autosave as before: only
    // the guard against another instance is lost, said once in the log, and no lock file made for
    // nothing is left behind.
    void autoSaveWhereNoLockCanBeMade_data()
    {
        QTest::addColumn<int>("openFails");
        QTest::addColumn<int>("lockFails");
        QTest::newRow("file system without locks (ENOLCK)") << 0 << ENOLCK;
        QTest::newRow("lock file cannot be made (EACCES)") << EACCES << 0;
        QTest::newRow("no free inode for the lock file (ENOSPC)") << ENOSPC << 0;
    }
    void autoSaveWhereNoLockCanBeMade()
    {
        QFETCH(int, openFails);
        QFETCH(int, lockFails);
        const QString folder = emptyAutoSaveFolder();
        FakeServices faults;
        failLockCalls(faults, folder, openFails, lockFails);
        static QStringList warnings;
        warnings.clear();
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtWarningMsg)
                warnings << text;
            previous(type, context, text);
        });
        auto document = std::make_unique<MeasurementDocument>(folder);
        const QString autoSave = document->autoSaveFileName();
        WindowDocumentWriter writer([](UnwrittenData&&) { QFAIL("an autosave keeps nothing"); });
        QSignalSpy finished(&writer, &WindowDocumentWriter::saveFinished);
        for (int samples : {3, 5}) {
            lmwData sample;
            QVERIFY(lmwFileFormat::read(writeSample("live.lmw", samples), &sample).isEmpty());
            std::unique_ptr<lmwPlot> contents(sample.plots.at(0)->copy());
            writer.autoSave(document.get(), std::move(contents));
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
            QVERIFY2(finished.at(0).at(1).toBool(), qPrintable(finished.at(0).at(2).toString()));
            finished.clear();
            lmwData written;
            QVERIFY(lmwFileFormat::read(autoSave, &written).isEmpty());
            QCOMPARE(written.plots.size(), 1);
            QCOMPARE(written.plots.at(0)->curves.at(0)->values.size(), samples);
        }
        qInstallMessageHandler(previous);
        const QString why = QString::fromLocal8Bit(std::strerror(openFails ? openFails : lockFails));
        QCOMPARE(warnings.filter("Another instance may take").size(), 1);
        QVERIFY2(warnings.filter(why).size() == 1, qPrintable(warnings.join('\n')));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(autoSave).fileName()});
        document.reset();
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    }

    // A name in the autosave folder may have been planted to lead elsewhere (the folder is the
    // user's, the program root's): a link under a name an autosave writes (its temporary file,
    // the file that is moved over, the tab name beside it) is replaced, and the file it leads to
    // stays as it was.
    void autoSaveWritesNoFileANameLeadsTo_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("symbolic");
        for (const char* suffix : {"_tmp.lmw", ".lmw", ".tabname"}) {
            for (bool symbolic : {true, false})
                QTest::addRow("%s link as <id>%s", symbolic ? "symbolic" : "hard", suffix) << QString(suffix) << symbolic;
        }
    }
    void autoSaveWritesNoFileANameLeadsTo()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, symbolic);
        const QString folder = emptyAutoSaveFolder();
        auto document = std::make_unique<MeasurementDocument>(folder);
        document->giveTabName("Chamber A");
        const QString autoSave = document->autoSaveFileName();
        const QString planted = autoSave.chopped(4) + suffix;
        const QString outside = m_dir.filePath("elsewhere");
        const QByteArray secret = "a file outside the folder\n";
        QVERIFY(writeFile(outside, secret, 0600));
        const QByteArray from = QFile::encodeName(outside), to = QFile::encodeName(planted);
        QVERIFY2((symbolic ? ::symlink(from.constData(), to.constData()) : ::link(from.constData(), to.constData())) == 0,
                 std::strerror(errno));
        WindowDocumentWriter writer([](UnwrittenData&&) { QFAIL("an autosave keeps nothing"); });
        QSignalSpy finished(&writer, &WindowDocumentWriter::saveFinished);
        lmwData sample;
        QVERIFY(lmwFileFormat::read(writeSample("live.lmw", 4), &sample).isEmpty());
        writer.autoSave(document.get(), std::unique_ptr<lmwPlot>(sample.plots.at(0)->copy()));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QVERIFY2(finished.at(0).at(1).toBool(), qPrintable(finished.at(0).at(2).toString()));
        QCOMPARE(modeOf(outside), 0600);
        QFile f(outside);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), secret);
        lmwData written;
        QCOMPARE(lmwFileFormat::read(autoSave, &written), QString());
        QCOMPARE(written.plots.at(0)->curves.at(0)->values.size(), 4);
        QCOMPARE(MeasurementDocument::readTabName(autoSave), QString("Chamber A"));
        QVERIFY(!QFileInfo(autoSave).isSymLink() && !QFileInfo(MeasurementDocument::tabNameFile(autoSave)).isSymLink());
        document.reset();
        QVERIFY(QFile::remove(outside));
    }

    // A name in the autosave folder may have been planted to lead to a file elsewhere (the folder
    // is the user's, the program root's). A start reads a recovery file or a tab name only from a
    // regular file under its own name, so nothing of the file a link leads to is shown, nor written
    // into the folder by the recovered window; a measurement whose newest file is passed over or is
    // no measurement opens from the file before it, which is kept.
    void recoveryReadsNothingALinkLeadsTo_data()
    {
        QTest::addColumn<QString>("suffix");  // the name planted: <id> + suffix
        // "symbolic" or "hard" link to a file outside; "late" a file that becomes a symbolic link
        // while the question is open; "no measurement" a file of other bytes
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("good");  // a good <id>.lmw beside it
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("title");  // of the one window opened, empty: none
        // names in the folder, lock files aside, once that window ended with its data unsaved
        QTest::addColumn<QStringList>("left");

        // A recovered window that autosaves lets the file it came from go, with the names beside it.
        const QString good = "Loaded File:  9f9f.lmw";
        QTest::newRow("tab name, symbolic link") << ".tabname" << "symbolic" << true << true << good << QStringList();
        QTest::newRow("tab name, hard link") << ".tabname" << "hard" << true << true << good << QStringList();
        QTest::newRow("<id>.lmw, symbolic link alone") << ".lmw" << "symbolic" << false << true << QString()
                                                      << QStringList{"9f9f.lmw"};
        QTest::newRow("<id>_tmp.lmw, symbolic link beside a good <id>.lmw")
            << "_tmp.lmw" << "symbolic" << true << true << good << QStringList();
        QTest::newRow("<id>_tmp.lmw, symbolic link beside a good <id>.lmw, no")
            << "_tmp.lmw" << "symbolic" << true << false << QString() << QStringList();
        QTest::newRow("<id>_tmp.lmw, a link once asked, beside a good <id>.lmw")
            << "_tmp.lmw" << "late" << true << true << good << QStringList();
        QTest::newRow("<id>_tmp.lmw, no measurement, beside a good <id>.lmw")
            << "_tmp.lmw" << "no measurement" << true << true << good << QStringList{"9f9f_tmp.lmw"};
    }
    void recoveryReadsNothingALinkLeadsTo()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, kind);
        QFETCH(bool, good);
        QFETCH(bool, accept);
        QFETCH(QString, title);
        QFETCH(QStringList, left);
        const QString folder = emptyAutoSaveFolder();
        const QByteArray secret = "Secret of another account";
        const QString wide = QString::fromLatin1(secret);
        // Curve names are stored as UTF-16 big-endian; little-endian too, whatever a writer may use.
        QByteArray utf16be, utf16le;
        for (const QChar c : wide) {
            utf16be.append(char(c.row())).append(char(c.cell()));
            utf16le.append(char(c.cell())).append(char(c.row()));
        }
        // Outside the folder, readable by this account alone: a text, or a measurement of 7 readings.
        const QString outside = m_dir.filePath("outside");
        QFile::remove(outside);
        if (suffix == ".tabname") {
            QVERIFY(writeFile(outside, secret + "\n", 0600));
        } else {
            lmwData d;
            QVERIFY(lmwFileFormat::read(writeSample("secret.lmw", 7), &d).isEmpty());
            d.plots.at(0)->curves.at(0)->name = QString::fromLatin1(secret);
            QCOMPARE(lmwFileFormat::write(outside, &d), QString());
            QVERIFY(::chmod(QFile::encodeName(outside).constData(), 0600) == 0);
        }
        const QByteArray outsideBytes = [&] {
            QFile f(outside);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // the search below finds the bytes where a file holds them
        QVERIFY(outsideBytes.contains(suffix == ".tabname" ? secret : utf16be));
        if (good)
            QVERIFY(QFile::copy(writeSample("good.lmw", 3), folder + "9f9f.lmw"));
        const QByteArray planted = QFile::encodeName(folder + "9f9f" + suffix);
        const QByteArray target = QFile::encodeName(outside);
        if (kind == "symbolic")
            QVERIFY2(::symlink(target.constData(), planted.constData()) == 0, std::strerror(errno));
        else if (kind == "hard")
            QVERIFY2(::link(target.constData(), planted.constData()) == 0, std::strerror(errno));
        else if (kind == "late")
            QVERIFY(QFile::copy(writeSample("newer.lmw", 5), QFile::decodeName(planted)));
        else
            QVERIFY(writeFile(QFile::decodeName(planted), "LMW? no: a note of the user's", 0644));

        DocumentLoader docs(nullptr);
        m_prompt.clear();
        m_prompt.answers.enqueue(accept ? QMessageBox::Yes : QMessageBox::No);
        if (kind == "late") {
            m_prompt.whileAsking = [&] {
                QVERIFY(::unlink(planted.constData()) == 0 && ::symlink(target.constData(), planted.constData()) == 0);
            };
        }
        QStringList titles;
        QList<int> readings;
        std::unique_ptr<MeasurementDocument> window;  // as the recovered window holds its file
        connect(&docs, &DocumentLoader::plotRecovered, this,
                [&](lmwPlot* p, const QString& t, const QString& file, bool nameGiven) {
                    titles << t;
                    readings << p->curves.value(0)->values.size();
                    window = std::make_unique<MeasurementDocument>(folder);
                    window->setRecovered(file);
                    if (nameGiven)
                        window->giveTabName(t);
                    delete p;
                });
        docs.recoverAutoSavedFiles();
        QTRY_COMPARE_WITH_TIMEOUT(docs.runningLoads(), 0, 20000);
        // a link alone is not offered
        QCOMPARE(!m_prompt.calls.isEmpty() && m_prompt.calls.first().type == RecordingUserPrompt::Ask, good);
        QCOMPARE(titles, title.isEmpty() ? QStringList() : QStringList{title});
        QCOMPARE(readings, title.isEmpty() ? QList<int>() : QList<int>{3});  // the good one, whole
        if (kind == "no measurement")
            QVERIFY(m_prompt.hasText("The recovery file " + QFile::decodeName(planted) + " was kept."));
        if (window) {
            // Its autosave, with its name, is written; the program then ends with the data unsaved.
            WindowDocumentWriter writer([](UnwrittenData&&) { QFAIL("an autosave keeps nothing"); });
            QSignalSpy finished(&writer, &WindowDocumentWriter::saveFinished);
            lmwData sample;
            QVERIFY(lmwFileFormat::read(folder + "9f9f.lmw", &sample).isEmpty());
            writer.autoSave(window.get(), std::unique_ptr<lmwPlot>(sample.plots.at(0)->copy()));
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
            QVERIFY2(finished.at(0).at(1).toBool(), qPrintable(finished.at(0).at(2).toString()));
            const QString own = QFileInfo(window->autoSaveFileName()).fileName();
            window->keepFilesForRecovery();
            window.reset();
            QVERIFY(QDir(folder).entryList(QDir::Files).contains(own));
            left << own;
        }
        // No file of the folder holds the bytes of the one outside; only names may lead to it.
        struct stat outsideSt;
        QVERIFY(::stat(target.constData(), &outsideSt) == 0);
        QStringList names;
        for (const QString& n : QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden)) {
            if (!n.endsWith(".lock"))
                names << n;
            struct stat st;
            QVERIFY(::lstat(QFile::encodeName(folder + n).constData(), &st) == 0);
            if (S_ISLNK(st.st_mode) || (st.st_dev == outsideSt.st_dev && st.st_ino == outsideSt.st_ino))
                continue;
            QFile f(folder + n);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QVERIFY2(!bytes.contains(secret) && !bytes.contains(utf16be) && !bytes.contains(utf16le), qPrintable(n));
        }
        names.sort();
        left.sort();
        QCOMPARE(names, left);
        // And the file outside is as it was.
        QCOMPARE(modeOf(outside), 0600);
        QFile f(outside);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), outsideBytes);
        QVERIFY(QFile::remove(outside));
    }

    // What this program holds, another one starting beside it does not offer: a window's own
    // autosave, and a recovered measurement from the moment it is taken over, through its load,
    // to the window that holds it; once that lets it go for the next start, it is offered.
    void anotherStartLeavesWhatThisProgramHolds()
    {
        const QString folder = emptyAutoSaveFolder();
        QVERIFY(QFile::copy(writeSample("crashed.lmw"), folder + "4d4d.lmw"));
        auto live = std::make_unique<MeasurementDocument>(folder);
        const QString liveFile = QFileInfo(live->autoSaveFileName()).fileName();
        QVERIFY(touch(live->autoSaveFileName()));
        m_prompt.clear();
        m_prompt.answers.enqueue(QMessageBox::Yes);
        DocumentLoader docs(nullptr);
        std::shared_ptr<HeldFiles> window;
        QStringList offeredWhileOpening;
        connect(&docs, &DocumentLoader::plotRecovered, this, [&](lmwPlot* p, const QString&, const QString& file) {
            window = std::make_shared<HeldFiles>();
            window->add(file);  // as the recovered window does when it opens
            delete p;
            offeredWhileOpening = offeredByAnotherStart(folder);
        });
        docs.recoverAutoSavedFiles();
        QCOMPARE(docs.runningLoads(), 1);
        QCOMPARE(offeredByAnotherStart(folder), QStringList());  // being read
        QTRY_COMPARE_WITH_TIMEOUT(docs.runningLoads(), 0, 20000);
        QVERIFY(window);
        QCOMPARE(offeredWhileOpening, QStringList());
        QCOMPARE(offeredByAnotherStart(folder), QStringList());
        // The program ends with the data unsaved: kept for the next start, and ours no longer.
        window->keep();
        window.reset();
        live->keepFilesForRecovery();
        live.reset();
        QStringList next = offeredByAnotherStart(folder);
        next.sort();
        QStringList kept{"4d4d.lmw", liveFile};
        kept.sort();
        QCOMPARE(next, kept);
    }

    // Cancelling a batch discards that batch only; a file handed over afterwards still opens.
    void cancelledBatchLeavesLaterLoads()
    {
        const QStringList batch{writeSample("b1.lmw", 50000), writeSample("b2.lmw", 50000), writeSample("b3.lmw", 50000)};
        const QString later = writeSample("later.lmw");
        QStatusBar bar;
        DocumentLoader docs(nullptr);
        QStringList opened;
        connect(&docs, &DocumentLoader::plotLoaded, this, [&](lmwPlot* p, const QString& t) { opened << t; delete p; });
        // Pressed at the first chance the batch gives, while its reads run.
        QTimer::singleShot(0, &bar, [&bar] {
            if (auto* b = bar.findChild<QPushButton*>("loadCancelButton"))
                b->click();
        });
        docs.loadFiles(batch, &bar);
        QVERIFY(!bar.findChild<QPushButton*>("loadCancelButton"));
        docs.loadFile(later, false);
        QTRY_COMPARE_WITH_TIMEOUT(docs.runningLoads(), 0, 20000);
        QVERIFY(opened.contains("Loaded File:  later.lmw"));
        QVERIFY2(!opened.contains("Loaded File:  b3.lmw"), qPrintable(opened.join(',')));
    }

    void discardAllDropsFinishedLoads()
    {
        DocumentLoader docs(nullptr);
        int plots = 0;
        connect(&docs, &DocumentLoader::plotLoaded, this, [&](lmwPlot* p) { ++plots; delete p; });
        docs.loadFile(writeSample("closing.lmw"), false);
        docs.discardAll();
        QTRY_COMPARE_WITH_TIMEOUT(docs.runningLoads(), 0, 20000);
        QCOMPARE(plots, 0);
    }
};

QTEST_MAIN(DocumentsTest)
#include "test_documents.moc"
