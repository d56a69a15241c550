// The questions the main window and its parts ask: each box has its kind (icon), its text and
// informative text, its buttons and its default button, so the user reads what is at stake at
// a glance and Enter takes the safe answer.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

#include "MainWindow.h"
#include "documentloader.h"
#include "graphwindow.h"
#include "mainwindowfixture.h"
#include "mainwindowhooks.h"
#include "recentfiles.h"
#include "lmwdata.h"

namespace {
using Site = std::function<void(MainWindowFixture&)>;
}
// Registering the std::function type lets QTest::addColumn<Site> and QFETCH carry each row's
// lambda through the test data table.
Q_DECLARE_METATYPE(Site)

class QuestionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gets a fresh fixture, so recorded prompt calls and queued answers from one row
    // never reach the next.
    void init() { fx.reset(new MainWindowFixture); }
    void cleanup() { fx.reset(); }

    // Each row pairs a lambda that drives one part of the program into asking a question with the
    // fields that question's box must show.
    void boxes_data()
    {
        QTest::addColumn<Site>("site");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");  // the start of it
        QTest::addColumn<QString>("informative");
        QTest::addColumn<int>("defaultButton");

        QTest::newRow("first start cancelled")
            << Site([](MainWindowFixture&) {
                   MainWindow w;
                   MainWindowDialogs d;
                   // The wizard hook returns 0, and the row expects the warning that follows a
                   // cancelled wizard.
                   d.firstStartWizard = [](QWidget*) { return 0; };
                   w.setDialogs(d);
                   w.helpFirstStartWizard();
               })
            << int(QMessageBox::Warning) << "First Start Wizard"
            << "You have canceled the First Start Wizard and " << "Should the wizard be shown again on next start?"
            << int(QMessageBox::Yes);
        QTest::newRow("document recovery")
            << Site([](MainWindowFixture&) {
                   const QString folder = DocumentLoader::autoSaveFolder();
                   // The folder is emptied first so the loader sees exactly the one file written
                   // below, which is what makes "found 1 measurement" match.
                   QDir(folder).removeRecursively();
                   QDir().mkpath(folder);
                   QFile f(folder + "4c1d.lmw");
                   f.open(QIODevice::WriteOnly);
                   f.write("left by a crash");
                   f.close();
                   DocumentLoader docs(nullptr);
                   docs.recoverAutoSavedFiles();
               })
            << int(QMessageBox::Information) << "Document Recovery" << " found 1 measurement" << ""
            << int(QMessageBox::Yes);
        // In this box the title is empty and the heading is carried in the text, with the question
        // as informative text.
        QTest::newRow("recent file gone")
            << Site([](MainWindowFixture& f) {
                   QSettings store(f.dir->filePath("recent.ini"), QSettings::IniFormat);
                   QObject owner;
                   RecentFiles r(&store, 10, &owner);
                   // The added path is never created, so triggering the entry finds the file
                   // missing.
                   r.add(f.dir->filePath("gone.lmw"));
                   r.actions().at(0)->trigger();
               })
            << int(QMessageBox::Question) << "" << "Recent File List Error"
            << "The file doesn't exist anymore. Remove entry from recent file list?" << int(QMessageBox::Yes);
        QTest::newRow("no usable interface")
            << Site([](MainWindowFixture&) {
                   MainWindow w;
                   w.findChild<QAction*>("searchDevicesAct")->trigger();
               })
            << int(QMessageBox::Warning) << "No usable interface selected"
            << "No usable interface was selected. Do you want to select a usable interface?" << ""
            << int(QMessageBox::NoButton);
        QTest::newRow("closing a window with unsaved data")
            << Site([](MainWindowFixture&) {
                   MainWindow w;
                   auto* plot = new lmwPlot;
                   w.openLmw(plot, "Pump-down");
                   ui_graph_window* gw = w.activeGraphWindow();
                   gw->document()->setUnsaved(true);
                   gw->parentWidget()->close();
                   // The flag is cleared after the close attempt, so only that attempt runs with
                   // unsaved data.
                   gw->document()->setUnsaved(false);
               })
            << int(QMessageBox::Question) << "Pump-down" << "Are you sure you want to close Pump-down?" << ""
            << int(QMessageBox::No);
    }
    void boxes()
    {
        QFETCH(Site, site);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, informative);
        QFETCH(int, defaultButton);
        // Every question is answered No; two answers are queued so a site that asks a second
        // question still gets one, though only the first recorded call is checked.
        fx->prompt.answers << QMessageBox::No << QMessageBox::No;
        site(*fx);
        QVERIFY(!fx->prompt.calls.isEmpty());
        const RecordingUserPrompt::Call& c = fx->prompt.calls.first();
        QCOMPARE(int(c.type), int(RecordingUserPrompt::Ask));
        QCOMPARE(c.kind, icon);
        QCOMPARE(c.title, title);
        // The text must start with, or merely contain, the expected piece, which lets the recovery
        // row match " found 1 measurement" mid-sentence; the full text is printed on failure.
        QVERIFY2(c.text.startsWith(text) || c.text.contains(text), qPrintable(c.text));
        QCOMPARE(c.informativeText, informative);
        // Every box in the table must offer exactly Yes and No, whatever its default.
        QCOMPARE(int(c.buttons), int(QMessageBox::Yes | QMessageBox::No));
        QCOMPARE(int(c.defaultButton), defaultButton);
    }

private:
    std::unique_ptr<MainWindowFixture> fx;
};

// QTEST_MAIN supplies main and runs the slots, with init and cleanup around each row; the moc
// include is needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(QuestionsTest)
#include "test_questions.moc"
