/*
 * Tests the help opener (which manual paths are tried, what is opened once a manual exists, which
 * dialog keys it handles) and the scripted file prompt. Each help call goes through run(), which
 * empties the recorded opens and log lines and captures every message until the call returns.
 * initTestCase sends opening to recordOpen and the help folder to a temporary directory, so the
 * tests check paths without any viewer. The test functions share that folder and run in
 * declaration order: the first one needs it empty, and presentManualIsOpened then writes the HTML
 * manual into it.
 */
#include <QtTest>

#include "fileprompt.h"
#include "recordingprompts.h"
#include "fakeservices.h"
#include "lmhelp.h"

namespace {
// Each path handed to the help opener, in order; recordOpen takes the place of a viewer.
QStringList g_opened;
void recordOpen(const QString& path) { g_opened << path; }

// Each message logged while run() is active; the "File not found: " checks filter these.
QStringList g_logged;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& msg) { g_logged << msg; }
}  // namespace

// Without a settings manager the language is "en", so the language path and the fallback coincide.
class LmHelpTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_helpDir;  // the services' help folder: nothing is written beside the program
    // Where the English HTML manual sits under the help folder; with language "en" it is the first
    // path tried.
    QString m_enHtml;
    std::unique_ptr<FakeServices> m_services;

    // Gives each help call fresh records, then puts back the message handler it replaced so later
    // output is handled as before.
    void run(void (*fn)())
    {
        g_opened.clear();
        g_logged.clear();
        QtMessageHandler old = qInstallMessageHandler(captureLog);
        fn();
        qInstallMessageHandler(old);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_helpDir.isValid());
        m_services = std::make_unique<FakeServices>();
        m_services->helpOpener = &recordOpen;
        m_services->helpFolder = m_helpDir.path();
        m_enHtml = m_helpDir.filePath("en/html/index.html");
    }
    void cleanupTestCase() { m_services.reset(); }

    // The help folder is still empty here, so openHtml logs two "File not found: " lines, one for
    // each path it tries, and the first of them names m_enHtml.
    void missingManualLogsEachCandidateAndOpensNothing()
    {
        run(&lmhelp::openHtml);
        QVERIFY(g_opened.isEmpty());
        QCOMPARE(g_logged.filter("File not found: ").size(), 2);
        QVERIFY(g_logged.at(0).contains(m_enHtml));
    }

    // Without a help folder of the services' the help is looked for beside the program.
    void helpIsBesideTheProgramByDefault()
    {
        // A second FakeServices with no help folder; the test expects the lookup to follow it
        // while it lives.
        FakeServices plain;
        plain.helpFolder.clear();
        run(&lmhelp::openHtml);
        // The path the lookup uses when the services give no help folder: the program's folder
        // plus "/help/en/html/index.html".
        const QString besideProgram = QCoreApplication::applicationDirPath() + "/help/en/html/index.html";
        // opened when a help is installed there, else looked for there
        QVERIFY(g_opened == QStringList{besideProgram} || !g_logged.filter(besideProgram).isEmpty());
    }

    void presentManualIsOpened()
    {
        // An empty index.html is enough: the file only has to exist to be opened.
        QVERIFY(QDir().mkpath(QFileInfo(m_enHtml).absolutePath()));
        QFile f(m_enHtml);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        run(&lmhelp::openHtml);
        QCOMPARE(g_opened, QStringList{m_enHtml});
        QVERIFY(g_logged.filter("File not found: ").isEmpty());
        run(&lmhelp::openPdf);  // only the HTML manual exists
        QVERIFY(g_opened.isEmpty());
    }

    void dialogKeysOnlyF1OpensAndEveryKeyIsSwallowed_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("opens");
        QTest::newRow("F1") << int(Qt::Key_F1) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("Return") << int(Qt::Key_Return) << false;
    }
    // The manual is written again so that F1 finds it whatever ran before; ignore() first, so
    // isAccepted() shows that handleDialogKey accepted the key itself.
    void dialogKeysOnlyF1OpensAndEveryKeyIsSwallowed()
    {
        QFETCH(int, key);
        QFETCH(bool, opens);
        QVERIFY(QDir().mkpath(QFileInfo(m_enHtml).absolutePath()));
        QFile f(m_enHtml);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        g_opened.clear();
        QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier);
        ev.ignore();
        lmhelp::handleDialogKey(&ev);
        QVERIFY(ev.isAccepted());
        QCOMPARE(!g_opened.isEmpty(), opens);
    }

    // The queue holds one answer: the save call takes it together with answerFilter, and the open
    // call finds the queue empty and returns an empty name, as a cancelled dialog would; both
    // calls are recorded, the open one second.
    void recordingFilePromptAnswersFromScript()
    {
        RecordingFilePrompt rec;
        FakeServices services;
        services.filePrompt = &rec;
        rec.answers.enqueue({"/tmp/a.lmw"});
        rec.answerFilter = "PNG (*.png)";
        QString filter;
        QCOMPARE(FilePrompt::instance()->saveFileName(nullptr, "Save", "/tmp", "*.lmw", &filter),
                 QString("/tmp/a.lmw"));
        QCOMPARE(filter, QString("PNG (*.png)"));
        QVERIFY(FilePrompt::instance()->openFileName(nullptr, "Open", "/tmp", "*.lmw").isEmpty());  // cancelled
        QCOMPARE(rec.calls.size(), 2);
        QCOMPARE(rec.calls.at(1).kind, QString("open"));
        services.filePrompt = nullptr;
        QVERIFY(FilePrompt::instance() != &rec);
    }
};

QTEST_MAIN(LmHelpTest)
#include "test_lmhelp.moc"
