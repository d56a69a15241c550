// Saves that are still being written when their window or the program goes: the program ends
// only after them and tells a failure first, an autosave of a closed window does not come back,
// and a restart-and-save segment or a Save of a closed window whose write fails is kept in a
// window of its own.
#include <QtTest>

#include "MainWindow.h"
#include "documentloader.h"
#include "graphwindow.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "mainwindowfixture.h"
#include "documentwriter.h"
#include "windowtestkit.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QStatusBar>
#include <utility>

namespace {

// Holds the deletion of an object that was closed: it stays between its close and its deletion
// as long as a modal question of the next window would keep it there.
class heldDeletion : public QObject
{
public:
    explicit heldDeletion(QObject* target) : target(target) { target->installEventFilter(this); }
    ~heldDeletion() override { release(); }
    void release()
    {
        if (!target || !holding)
            return;
        holding = false;
        target->removeEventFilter(this);
        if (asked)
            target->deleteLater();
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!holding || event->type() != QEvent::DeferredDelete)
            return false;
        asked = true;
        return true;
    }

private:
    QPointer<QObject> target;
    bool holding = true;
    bool asked = false;
};

// Answers as the recording prompt does and, while the first question whose text holds `at` is
// open, runs `whileOpen` (what the event loop of a real message box would let happen).
struct questionWithEvents : RecordingUserPrompt
{
    QString at;
    std::function<void()> whileOpen;
    using UserPrompt::ask;
    QMessageBox::StandardButton ask(QWidget* parent, const Question& q) override
    {
        const QMessageBox::StandardButton answer = RecordingUserPrompt::ask(parent, q);
        if (whileOpen && q.text.contains(at))
            std::exchange(whileOpen, {})();
        return answer;
    }
};

// What follows the close of a window whose Save and autosave are being written.
enum class AfterClose { SaveLands, SaveFails, SessionEnds };

} // namespace

class SavesInFlightTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> fx;

    // A stored curve of n samples: a file of about 20 bytes per sample.
    static lmwPlot* storedPlot(int n)
    {
        auto* p = new lmwPlot;
        p->intervalMs = 1000;
        auto* c = new lmwCurve;
        c->name = QStringLiteral("stored");
        c->hasTimestamps = true;
        for (int i = 0; i < n; ++i) {
            c->values.append((i % 1024) * 0.25 + 1.0);  // exact in the file's precision
            c->timestamps.append(i);
            c->flags.append(0);
        }
        p->curves.append(c);
        return p;
    }
    static QVector<double> valuesOf(const lmwPlot* p) { return p->curves.at(0)->values.toVector(); }
    static QVector<double> valuesOf(ui_graph_window* gw)
    {
        std::unique_ptr<lmwPlot> p(gw->document()->snapshot());
        return valuesOf(p.get());
    }
    static QStringList autoSaveFiles()
    {
        return QDir(DocumentLoader::autoSaveFolder()).entryList(QDir::Files);
    }
    // Lets the pool go once the main window shows that it waits: the busy cursor and the note.
    static void releaseWhenWaitingShows(MainWindow& w, heldPool& pool, bool* sawWaiting)
    {
        whenWaitingShows(w, [&pool, sawWaiting] {
            *sawWaiting = true;
            pool.release();
        });
    }
    static void whenWaitingShows(MainWindow& w, std::function<void()> then)
    {
        auto* poll = new QTimer(&w);
        QObject::connect(poll, &QTimer::timeout, poll, [&w, then, poll] {
            const QCursor* c = QApplication::overrideCursor();
            if (!c || c->shape() != Qt::WaitCursor || !w.statusBar()->currentMessage().startsWith("Waiting for"))
                return;
            poll->deleteLater();
            then();
        });
        poll->start(10);
    }

    // The text of the first warning that a write failed.
    static QString failureWarning(const RecordingUserPrompt& prompt)
    {
        for (const auto& call : prompt.calls)
            if (call.type == RecordingUserPrompt::Tell && call.text.contains("could not be"))
                return call.text;
        return QString();
    }

    // The one window left holds the kept data, unsaved and in an autosave file, under its
    // title; the warning names the file, that window and why the write failed.
    static void checkKept(MainWindow& w, const QString& title, const QVector<double>& values, const QString& target,
                          const QString& warning)
    {
        QTRY_COMPARE(w.graphWindows().size(), 1);
        ui_graph_window* kept = w.graphWindows().at(0);
        QCOMPARE(kept->getPlotTitle(), title);
        QVERIFY(kept->hasUnsavedData());
        QCOMPARE(valuesOf(kept), values);
        QVERIFY(!QFile::exists(target));
        QVERIFY2(warning.contains(QDir::toNativeSeparators(target)) && warning.contains('"' + title + '"') &&
                     warning.contains("File too large"),
                 qPrintable(warning));
        QTRY_COMPARE(w.documentWriter()->savesInFlight(), 0);
        QVERIFY(QFile::exists(kept->document()->autoSaveFileName()));
    }

private Q_SLOTS:
    void init()
    {
        fx.reset(new MainWindowFixture);
        QVERIFY(QDir().mkpath(DocumentLoader::autoSaveFolder()));
    }
    void cleanup() { fx.reset(); }

    // Closing the program while a save or an autosave is written waits for it (busy cursor
    // and a note), then ends; the file is complete and nothing was asked.
    void closingWaitsForSavesInFlight_data()
    {
        QTest::addColumn<bool>("autosave");
        QTest::newRow("save under a new name") << false;
        QTest::newRow("autosave") << true;
    }
    void closingWaitsForSavesInFlight()
    {
        QFETCH(bool, autosave);
        const QString target = fx->dir->filePath("copy.lmw");
        auto w = startedMainWindow();
        ui_graph_window* gw = w->openLmw(storedPlot(20000), "stored");
        const QVector<double> values = valuesOf(gw);
        QString written = target;
        heldPool pool;
        if (autosave) {
            written = gw->document()->autoSaveFileName();
            w->documentWriter()->autoSave(gw->document());
        } else {
            fx->files.answers.enqueue({target});
            w->fileSave();
        }
        QCOMPARE(w->documentWriter()->savesInFlight(), 1);
        bool sawWaiting = false;
        releaseWhenWaitingShows(*w, pool, &sawWaiting);
        QSignalSpy finished(w->documentWriter(), &WindowDocumentWriter::saveFinished);
        QVERIFY(w->close());
        QVERIFY(sawWaiting);
        QCOMPARE(finished.size(), 1);  // before the close was over
        QCOMPARE(finished.at(0).at(0).toString(), autosave ? gw->document()->autoSaveTmpFileName() : target);
        QVERIFY(finished.at(0).at(1).toBool());
        QCOMPARE(w->documentWriter()->savesInFlight(), 0);
        QVERIFY(!QApplication::overrideCursor());
        if (autosave) {
            // Written and renamed while its window still was; the window then took it away.
            QVERIFY(QFile::exists(written));
            w.reset();
            QCOMPARE(autoSaveFiles(), QStringList());
        } else {
            lmwData back;
            QCOMPARE(lmwFileFormat::read(target, &back), QString());
            QVERIFY(back.isCleanLoad());
            QCOMPARE(valuesOf(back.plots.at(0)), values);
            w.reset();
        }
        QCOMPARE(fx->prompt.calls.size(), 0);
    }

    // A save that fails while the program closes is told before the program would end, and its
    // window is still unsaved, so the user is asked and may keep the program.
    void failedSaveIsToldBeforeTheProgramEnds()
    {
        const auto started = startedMainWindow();
        MainWindow& w = *started;
        ui_graph_window* gw = w.openLmw(storedPlot(20000), "large");
        gw->document()->setUnsaved(true);
        const QString target = fx->dir->filePath("run.lmw");
        fx->files.answers.enqueue({target});
        fileSizeLimit limit(64 * 1024);
        heldPool pool;
        w.fileSave();
        bool sawWaiting = false;
        releaseWhenWaitingShows(w, pool, &sawWaiting);
        fx->prompt.answers << QMessageBox::No;
        QVERIFY(!w.close());
        QVERIFY(sawWaiting);
        QCOMPARE(fx->prompt.calls.size(), 2);
        QVERIFY2(fx->prompt.calls.at(0).text.contains("could not be saved") &&
                     fx->prompt.calls.at(0).text.contains("File too large"),
                 qPrintable(fx->prompt.calls.at(0).text));
        QVERIFY(fx->prompt.calls.at(1).text.startsWith("There are unsaved measurement data!"));
        QCOMPARE(w.graphWindows().size(), 1);
        QVERIFY(gw->hasUnsavedData());
        QVERIFY(!QFile::exists(target));
    }

    // The main window may go without being closed (the test's and the last resort): the writes
    // still end, and an autosave of a window already gone leaves nothing.
    void mainWindowGoingWithWritesRunning()
    {
        const QString target = fx->dir->filePath("copy.lmw");
        auto w = startedMainWindow();
        ui_graph_window* gw = w->openLmw(storedPlot(20000), "stored");
        std::unique_ptr<heldPool> pool(new heldPool);
        fx->files.answers.enqueue({target});
        w->fileSave();
        w->documentWriter()->autoSave(gw->document());
        QCOMPARE(w->documentWriter()->savesInFlight(), 2);
        // The pool goes once the window is being destroyed, before its writer: the writes are
        // still running when the writer goes.
        QObject::connect(w.get(), &QObject::destroyed, [&pool] { pool->release(); });
        w.reset();
        QVERIFY(QFile::exists(target));
        lmwData back;
        QCOMPARE(lmwFileFormat::read(target, &back), QString());
        QCOMPARE(autoSaveFiles(), QStringList());
    }

    // A window closed while its autosave is written: the result is thrown away, so the file the
    // user let go is not offered for recovery at the next start.
    void autosaveOfAClosedWindowDoesNotComeBack()
    {
        const auto started = startedMainWindow();
        MainWindow& w = *started;
        QPointer<ui_graph_window> gw = w.openLmw(storedPlot(20000), "stored");
        gw->setPlotTitle("Chamber A");
        // One finished autosave already lies there; the next is in flight.
        w.documentWriter()->autoSave(gw->document());
        QTRY_COMPARE(w.documentWriter()->savesInFlight(), 0);
        QVERIFY(QFile::exists(gw->document()->autoSaveFileName()));
        {
            heldPool pool;
            w.documentWriter()->autoSave(gw->document());
            QCOMPARE(w.documentWriter()->savesInFlight(), 1);
            w.findChild<QMdiArea*>("mdiArea")->closeActiveSubWindow();
            QTRY_VERIFY(!gw);
        }
        QTRY_COMPARE(w.documentWriter()->savesInFlight(), 0);
        QCOMPARE(autoSaveFiles(), QStringList());
        QCOMPARE(DocumentLoader::recoveryCandidates(DocumentLoader::autoSaveFolder()).size(), 0);
    }

    // A segment whose write fails after it started is not lost: it opens as an unsaved window
    // of its own, whatever became of the window it came from, the warning says where it is, and
    // it is held in an autosave file until the user saves it.
    void failedSegmentOpensAsAnUnsavedWindow()
    {
        const auto started = startedMainWindow();
        MainWindow& w = *started;
        QPointer<ui_graph_window> source = w.openLmw(storedPlot(20000), "Chamber A");
        const QVector<double> segment = valuesOf(source);
        const QString target = fx->dir->filePath("run_1.lmw");
        {
            fileSizeLimit limit(64 * 1024);
            heldPool pool;
            QVERIFY(w.documentWriter()->saveSegment(source->document(), target));
            // The window it came from goes on (here: goes away) while the write runs.
            w.findChild<QMdiArea*>("mdiArea")->closeActiveSubWindow();
            QTRY_VERIFY(!source);
            pool.release();
            // Written and failed, not yet handled: the kept window's own autosave comes after
            // the limit.
            QThreadPool::globalInstance()->waitForDone();
        }
        QTRY_COMPARE(w.graphWindows().size(), 1);
        QCOMPARE(fx->prompt.calls.size(), 1);
        checkKept(w, "Unsaved segment of Chamber A (run_1.lmw)", segment, target, fx->prompt.calls.at(0).text);
    }

    // A restart segment whose write fails opens in a window of its own while the window it came
    // from measures on. The autosave file that holds the segment goes with the kept data: once
    // that window's next autosave holds the next segment and the user discards it, nothing of it
    // stays to be offered at the next start, and the segment's file stays until the kept
    // window's own autosave is written.
    void failedSegmentTakesOnlyTheAutosaveThatHoldsIt()
    {
        const auto started = startedMainWindow();
        MainWindow& w = *started;
        const QDir folder(DocumentLoader::autoSaveFolder());
        const auto samplesIn = [&folder](const QString& name) {
            lmwData d;
            if (!lmwFileFormat::read(folder.absoluteFilePath(name), &d).isEmpty() || d.plots.isEmpty() ||
                d.plots.at(0)->curves.isEmpty())
                return -1;
            return int(d.plots.at(0)->curves.at(0)->values.size());
        };
        const auto lmwFiles = [&folder] { return folder.entryList({"*.lmw"}, QDir::Files); };
        QPointer<ui_graph_window> source = w.openLmw(storedPlot(20000), "Chamber A");
        source->document()->setUnsaved(true);
        const QString own = QFileInfo(source->document()->autoSaveFileName()).fileName();
        w.documentWriter()->autoSave(source->document());
        QTRY_COMPARE(w.documentWriter()->savesInFlight(), 0);
        QCOMPARE(samplesIn(own), 20000);
        {
            // The segment and the kept window's autosave are too large to be written; the next
            // segment's autosave is small.
            fileSizeLimit limit(64 * 1024);
            QVERIFY(w.documentWriter()->saveSegment(source->document(), fx->dir->filePath("run_1.lmw")));
            QTRY_COMPARE(w.graphWindows().size(), 2);
            QTRY_COMPARE(w.documentWriter()->savesInFlight(), 0);
            w.documentWriter()->autoSave(source->document(), std::unique_ptr<lmwPlot>(storedPlot(5)));
            QTRY_COMPARE(w.documentWriter()->savesInFlight(), 0);
        }
        QCOMPARE(samplesIn(own), 5);
        fx->prompt.answers << QMessageBox::Yes;  // discard it
        auto* sub = qobject_cast<QMdiSubWindow*>(source->parentWidget());
        QVERIFY(sub);
        sub->close();
        QTRY_VERIFY(!source);
        QCOMPARE(w.graphWindows().size(), 1);
        QStringList left = lmwFiles();
        QCOMPARE(left.size(), 1);
        QCOMPARE(samplesIn(left.first()), 20000);

        ui_graph_window* kept = w.graphWindows().at(0);
        w.documentWriter()->autoSave(kept->document());
        QTRY_COMPARE(w.documentWriter()->savesInFlight(), 0);
        left = lmwFiles();
        QCOMPARE(left, QStringList{QFileInfo(kept->document()->autoSaveFileName()).fileName()});
        QCOMPARE(samplesIn(left.first()), 20000);
    }

    // A Save whose window is closed while the file is written, and whose write then fails: the
    // data open as an unsaved window of their own, held in an autosave file, and the warning
    // names that window, not the one that is gone.
    void failedSaveOfAClosedWindowIsKept()
    {
        const auto started = startedMainWindow();
        MainWindow& w = *started;
        QPointer<ui_graph_window> source = w.openLmw(storedPlot(20000), "Chamber A");
        source->document()->setUnsaved(true);
        const QVector<double> values = valuesOf(source);
        const QString target = fx->dir->filePath("run.lmw");
        fx->files.answers.enqueue({target});
        {
            fileSizeLimit limit(64 * 1024);
            heldPool pool;
            w.fileSave();
            QCOMPARE(w.documentWriter()->savesInFlight(), 1);
            fx->prompt.answers << QMessageBox::Yes;  // close it, unsaved as it is
            w.findChild<QMdiArea*>("mdiArea")->closeActiveSubWindow();
            QTRY_VERIFY(!source);
            pool.release();
            QThreadPool::globalInstance()->waitForDone();
        }
        QTRY_COMPARE(w.graphWindows().size(), 1);
        QCOMPARE(fx->prompt.calls.size(), 2);
        QVERIFY(fx->prompt.calls.at(0).text.contains("unsaved data"));
        const QString text = fx->prompt.calls.at(1).text;
        QVERIFY2(!text.contains("It is kept in the window."), qPrintable(text));
        checkKept(w, "Unsaved data of Chamber A (run.lmw)", values, target, text);
    }

    // A window whose data are on disk only in its recovery file or its own autosave, closed
    // while its Save is written: that file stays as long as the Save runs (a crash now loses
    // nothing), goes once the Save has landed and, when the Save fails, stays with the window
    // that keeps the data until that window's own autosave is written.
    void closedWindowKeepsItsFileUntilItsSaveHasLanded_data()
    {
        QTest::addColumn<bool>("recovered");
        QTest::addColumn<bool>("fails");
        QTest::newRow("recovered, save lands") << true << false;
        QTest::newRow("recovered, save fails") << true << true;
        QTest::newRow("autosaved, save lands") << false << false;
        QTest::newRow("autosaved, save fails") << false << true;
    }
    void closedWindowKeepsItsFileUntilItsSaveHasLanded()
    {
        QFETCH(bool, recovered);
        QFETCH(bool, fails);
        const auto started = startedMainWindow();
        MainWindow& w = *started;
        const QString folder = QDir(DocumentLoader::autoSaveFolder()).absolutePath();
        QString held;
        if (recovered) {
            held = folder + "/0a1b2c3d.lmw";
            lmwData d;
            d.plots.append(storedPlot(20000));
            QCOMPARE(lmwFileFormat::write(held, &d), QString());
            fx->prompt.answers << QMessageBox::Yes;
            w.recoverAutoSavedFiles();
            QTRY_COMPARE(w.graphWindows().size(), 1);
            QCOMPARE(w.graphWindows().at(0)->document()->recoveryFile(), held);
        } else {
            ui_graph_window* gw = w.openLmw(storedPlot(20000), "Chamber A");
            gw->document()->setUnsaved(true);
            held = gw->document()->autoSaveFileName();
            w.documentWriter()->autoSave(gw->document());
            QTRY_COMPARE(w.documentWriter()->savesInFlight(), 0);
        }
        QVERIFY(QFile::exists(held));
        QPointer<ui_graph_window> source = w.graphWindows().at(0);
        QVERIFY(source->hasUnsavedData());
        const QVector<double> values = valuesOf(source);
        const QString from = source->document()->tabName();
        const QString target = fx->dir->filePath("run.lmw");
        fx->files.answers.enqueue({target});
        auto limit = fails ? std::make_unique<fileSizeLimit>(64 * 1024) : nullptr;
        auto pool = std::make_unique<heldPool>();
        w.fileSave();
        QCOMPARE(w.documentWriter()->savesInFlight(), 1);
        fx->prompt.answers << QMessageBox::Yes;  // close it, unsaved as it is
        w.findChild<QMdiArea*>("mdiArea")->closeActiveSubWindow();
        QTRY_VERIFY(!source);
        QVERIFY2(QFile::exists(held), "the file went while the Save was still being written");
        QCOMPARE(DocumentLoader::recoveryCandidates(folder).size(), 1);
        pool->release();
        QThreadPool::globalInstance()->waitForDone();
        if (!fails) {
            QTRY_COMPARE(w.documentWriter()->savesInFlight(), 0);
            lmwData back;
            QCOMPARE(lmwFileFormat::read(target, &back), QString());
            QCOMPARE(valuesOf(back.plots.at(0)), values);
            QVERIFY(!QFile::exists(held));
            QCOMPARE(autoSaveFiles(), QStringList());
            return;
        }
        // The failure is handled at the next turn of the event loop; the kept window's own
        // autosave is then held on the pool.
        pool = std::make_unique<heldPool>();
        limit.reset();
        QTRY_COMPARE(w.graphWindows().size(), 1);
        QCOMPARE(w.documentWriter()->savesInFlight(), 1);
        QVERIFY2(QFile::exists(held), "the file went before the kept window's autosave was written");
        pool->release();
        checkKept(w, "Unsaved data of " + from + " (run.lmw)", values, target, failureWarning(fx->prompt));
        QVERIFY(!QFile::exists(held));
        // The kept window's own autosave, and the lock that says that this program holds it.
        const QString own = w.graphWindows().at(0)->document()->autoSaveFileName();
        QCOMPARE(autoSaveFiles(),
                 QStringList({QFileInfo(own).fileName(), QFileInfo(MeasurementDocument::lockFile(own)).fileName()}));
    }

    // The window's autosave (as its Stop writes it) is still being written when the window is
    // saved and closed at once, with no earlier autosave on disk: once written, that file is the
    // only one holding the data until the Save has landed, so it lands and stays, held by this
    // program, until then, also while the end of the session waits for the Save. When the Save
    // fails, it stays with the window keeping the data until that window's own autosave is
    // written.
    void autosaveInFlightAtCloseStaysUntilTheSaveHasLanded_data()
    {
        QTest::addColumn<int>("then");
        QTest::newRow("save lands") << int(AfterClose::SaveLands);
        QTest::newRow("save fails") << int(AfterClose::SaveFails);
        QTest::newRow("session ends while the save is written") << int(AfterClose::SessionEnds);
    }
    void autosaveInFlightAtCloseStaysUntilTheSaveHasLanded()
    {
        QFETCH(int, then);
        auto started = startedMainWindow();
        MainWindow& w = *started;
        const QString folder = QDir(DocumentLoader::autoSaveFolder()).absolutePath();
        QPointer<ui_graph_window> source = w.openLmw(storedPlot(20000), "Chamber A");
        source->renamePlot("Chamber A");
        source->document()->setUnsaved(true);
        const QVector<double> values = valuesOf(source);
        const QString own = source->document()->autoSaveFileName();
        const QString target = fx->dir->filePath("run.lmw");
        auto pool = std::make_unique<heldPool>();
        w.documentWriter()->autoSave(source->document());
        pool->queueHold();  // between the autosave and the Save
        fx->files.answers.enqueue({target});
        w.fileSave();
        QCOMPARE(w.documentWriter()->savesInFlight(), 2);
        fx->prompt.answers << QMessageBox::Yes;  // close it, unsaved as it is
        w.findChild<QMdiArea*>("mdiArea")->closeActiveSubWindow();
        QTRY_VERIFY(!source);
        QVERIFY(!QFile::exists(own));

        // The autosave is written; the Save waits in the queue.
        pool->releaseOne();
        QTRY_COMPARE(w.documentWriter()->savesInFlight(), 1);
        QVERIFY2(QFile::exists(own), "the autosave written after the close was thrown away");
        QFile landed(own);
        QVERIFY(landed.open(QIODevice::ReadOnly));
        const QByteArray bytes = landed.readAll();  // read once the pool is free: the reader uses it
        QCOMPARE(MeasurementDocument::readTabName(own), QString("Chamber A"));
        QCOMPARE(DocumentLoader::recoveryCandidates(folder).size(), 1);
        QVERIFY2(DocumentLoader::takeOverRecoveries(folder).isEmpty(), "its lock is not held");

        if (then == int(AfterClose::SaveFails)) {
            auto limit = std::make_unique<fileSizeLimit>(64 * 1024);
            pool->release();
            QThreadPool::globalInstance()->waitForDone();
            // The failure is handled at the next turn of the event loop; the kept window's own
            // autosave is then held on the pool.
            pool = std::make_unique<heldPool>();
            limit.reset();
            QTRY_COMPARE(w.graphWindows().size(), 1);
            QCOMPARE(w.documentWriter()->savesInFlight(), 1);
            QVERIFY2(QFile::exists(own), "the file went before the kept window's autosave was written");
        }
        bool heldAtEnd = true;
        if (then == int(AfterClose::SessionEnds)) {
            // Runs while the end waits for the Save.
            QTimer::singleShot(0, [&] {
                heldAtEnd = QFile::exists(own);
                pool->release();
            });
            w.endSession();
        } else {
            pool->release();
        }
        QVERIFY2(heldAtEnd, "the autosave went while the Save was still being written");
        lmwData back;
        QCOMPARE(lmwFileFormat::readFromMemory(bytes, &back), QString());
        QCOMPARE(valuesOf(back.plots.at(0)), values);
        if (then == int(AfterClose::SaveFails)) {
            checkKept(w, "Unsaved data of Chamber A (run.lmw)", values, target, failureWarning(fx->prompt));
            QVERIFY(!QFile::exists(own));
            return;
        }
        QTRY_COMPARE(w.documentWriter()->savesInFlight(), 0);
        started.reset();
        lmwData saved;
        QCOMPARE(lmwFileFormat::read(target, &saved), QString());
        QCOMPARE(valuesOf(saved.plots.at(0)), values);
        QCOMPARE(autoSaveFiles(), QStringList());
    }

    // An autosave asked for with the contents a window is being filled with, while an autosave
    // of that window is written: the contents are written after it, and a plain request
    // meanwhile does not replace them with what the window holds so far.
    void autosaveKeepsItsContentsWhileAnotherIsWritten()
    {
        const auto started = startedMainWindow();
        MainWindow& w = *started;
        ui_graph_window* gw = w.openLmw(storedPlot(10), "filling");
        {
            heldPool pool;
            w.documentWriter()->autoSave(gw->document());
            QCOMPARE(w.documentWriter()->savesInFlight(), 1);
            w.documentWriter()->autoSave(gw->document(), std::unique_ptr<lmwPlot>(storedPlot(30)));
            w.documentWriter()->autoSave(gw->document());
        }
        QTRY_COMPARE(w.documentWriter()->savesInFlight(), 0);
        lmwData back;
        QCOMPARE(lmwFileFormat::read(gw->document()->autoSaveFileName(), &back), QString());
        QCOMPARE(valuesOf(back.plots.at(0)).size(), 30);
    }

    // A Save that fails after its window's close was accepted, before the window is deleted: it
    // still finds the document, which must not keep the data now; they open in a window of their
    // own, named in the warning. With Close All the failure comes while the next window's
    // question is open, and the kept window is not closed with the others.
    void failedSaveOfAClosingWindowIsKept_data()
    {
        QTest::addColumn<bool>("closeAll");
        QTest::newRow("close") << false;
        QTest::newRow("Close All") << true;
    }
    void failedSaveOfAClosingWindowIsKept()
    {
        QFETCH(bool, closeAll);
        questionWithEvents prompt;
        fx->services.userPrompt = &prompt;
        const auto restorePrompt = qScopeGuard([this] { fx->services.userPrompt = &fx->prompt; });
        const auto started = startedMainWindow();
        MainWindow& w = *started;
        auto* mdi = w.findChild<QMdiArea*>("mdiArea");
        QPointer<ui_graph_window> source = w.openLmw(storedPlot(20000), "Chamber A");
        source->document()->setUnsaved(true);
        const QVector<double> values = valuesOf(source);
        QPointer<QMdiSubWindow> sourceSub = qobject_cast<QMdiSubWindow*>(source->parentWidget());
        QVERIFY(sourceSub);
        const QString target = fx->dir->filePath("run.lmw");
        fx->files.answers.enqueue({target});
        auto limit = std::make_unique<fileSizeLimit>(64 * 1024);
        auto pool = std::make_unique<heldPool>();
        w.fileSave();
        QCOMPARE(w.documentWriter()->savesInFlight(), 1);
        QPointer<ui_graph_window> other;
        if (closeAll) {
            other = w.openLmw(storedPlot(10), "Chamber B");
            other->document()->setUnsaved(true);
            mdi->setActiveSubWindow(sourceSub);
        }
        heldDeletion holdSource(sourceSub);
        bool failedBeforeDeletion = false;
        const auto fail = [&] {
            pool->release();
            QThreadPool::globalInstance()->waitForDone();
            limit.reset();  // the kept window's own autosave comes after the limit
            QTRY_COMPARE(w.documentWriter()->savesInFlight(), 0);
            failedBeforeDeletion = !failureWarning(prompt).isEmpty() && sourceSub;
        };
        prompt.answers << QMessageBox::Yes << QMessageBox::Yes;  // close, unsaved as it is
        if (closeAll) {
            prompt.at = "Chamber B";
            prompt.whileOpen = fail;
            w.findChild<QAction*>("closeAllAct")->trigger();
            QVERIFY(!prompt.whileOpen);
        } else {
            w.findChild<QAction*>("closeAct")->trigger();
            QVERIFY(sourceSub);
            fail();
        }
        QVERIFY(failedBeforeDeletion);
        QVERIFY(prompt.calls.at(0).text.contains("Chamber A"));
        holdSource.release();
        QTRY_VERIFY(!sourceSub);
        QTRY_VERIFY(!other);
        const QString text = failureWarning(prompt);
        QVERIFY2(!text.contains("It is kept in the window."), qPrintable(text));
        checkKept(w, "Unsaved data of Chamber A (run.lmw)", values, target, text);
    }

    // The program is closed while the window that keeps a failed write's data is being filled:
    // the close waits until that window is there, then asks, since it holds unsaved data.
    void programCloseWaitsForAKeptWindow_data()
    {
        QTest::addColumn<bool>("segment");
        QTest::newRow("save of a closed window") << false;
        QTest::newRow("restart segment") << true;
    }
    void programCloseWaitsForAKeptWindow()
    {
        QFETCH(bool, segment);
        const auto started = startedMainWindow();
        MainWindow& w = *started;
        QPointer<ui_graph_window> source = w.openLmw(storedPlot(20000), "Chamber A");
        const QVector<double> values = valuesOf(source);
        const QString target = fx->dir->filePath(segment ? "run_1.lmw" : "run.lmw");
        {
            fileSizeLimit limit(64 * 1024);
            heldPool pool;
            if (segment) {
                QVERIFY(w.documentWriter()->saveSegment(source->document(), target));
            } else {
                source->document()->setUnsaved(true);
                fx->files.answers.enqueue({target});
                w.fileSave();
                fx->prompt.answers << QMessageBox::Yes;  // close it, unsaved as it is
            }
            w.findChild<QMdiArea*>("mdiArea")->closeActiveSubWindow();
            QTRY_VERIFY(!source);
            pool.release();
            QThreadPool::globalInstance()->waitForDone();
        }
        const int asked = fx->prompt.calls.size();
        // The failed write is handled at the next turn of the event loop; posted after it, the
        // close comes while its data are being filled into their window.
        int windowsAtClose = -1;
        QMetaObject::invokeMethod(
            &w,
            [&] {
                windowsAtClose = w.graphWindows().size();
                w.close();
            },
            Qt::QueuedConnection);
        fx->prompt.answers << QMessageBox::No;  // keep the program
        QTRY_VERIFY(windowsAtClose >= 0);
        QCOMPARE(windowsAtClose, 0);
        QTRY_COMPARE(fx->prompt.calls.size(), asked + 2);
        QCOMPARE(fx->prompt.calls.at(asked).type, RecordingUserPrompt::Tell);
        QVERIFY2(fx->prompt.calls.at(asked + 1).text.startsWith("There are unsaved measurement data!"),
                 qPrintable(fx->prompt.calls.at(asked + 1).text));
        QVERIFY(w.isVisible());
        checkKept(w,
                  segment ? "Unsaved segment of Chamber A (run_1.lmw)" : "Unsaved data of Chamber A (run.lmw)",
                  values, target, fx->prompt.calls.at(asked).text);
    }

    // A restart segment starts while the program's question is open and fails after the Yes:
    // the window keeping it was not part of the question, so the program asks again.
    void programCloseAsksAgainForAWindowKeptAfterItsQuestion()
    {
        questionWithEvents prompt;
        fx->services.userPrompt = &prompt;
        const auto restorePrompt = qScopeGuard([this] { fx->services.userPrompt = &fx->prompt; });
        const auto started = startedMainWindow();
        MainWindow& w = *started;
        QPointer<ui_graph_window> source = w.openLmw(storedPlot(20000), "Chamber A");
        source->document()->setUnsaved(true);
        const QVector<double> values = valuesOf(source);
        const QString target = fx->dir->filePath("run_1.lmw");
        auto limit = std::make_unique<fileSizeLimit>(64 * 1024);
        auto pool = std::make_unique<heldPool>();
        prompt.at = "There are unsaved measurement data!";
        prompt.whileOpen = [&] { QVERIFY(w.documentWriter()->saveSegment(source->document(), target)); };
        bool sawWaiting = false;
        whenWaitingShows(w, [&] {
            sawWaiting = true;
            pool->release();
            QThreadPool::globalInstance()->waitForDone();
            limit.reset();  // the kept window's own autosave comes after the limit
        });
        prompt.answers << QMessageBox::Yes << QMessageBox::No;
        QVERIFY(!w.close());
        QVERIFY(sawWaiting);
        QTRY_COMPARE(prompt.calls.size(), 3);
        QVERIFY(prompt.calls.at(0).text.startsWith("There are unsaved measurement data!"));
        QCOMPARE(prompt.calls.at(1).type, RecordingUserPrompt::Tell);
        QVERIFY(prompt.calls.at(1).text.contains("\"Unsaved segment of Chamber A (run_1.lmw)\""));
        QVERIFY(prompt.calls.at(2).text.startsWith("There are unsaved measurement data!"));
        QVERIFY(w.isVisible());
        QVERIFY(source);
        QVERIFY(source->hasUnsavedData());
        QCOMPARE(w.graphWindows().size(), 2);
        ui_graph_window* kept = w.graphWindows().at(1);
        QCOMPARE(kept->getPlotTitle(), QString("Unsaved segment of Chamber A (run_1.lmw)"));
        QVERIFY(kept->hasUnsavedData());
        QCOMPARE(valuesOf(kept), values);
        QTRY_COMPARE(w.documentWriter()->savesInFlight(), 0);
        QVERIFY(QFile::exists(kept->document()->autoSaveFileName()));
    }

    // Failed segments of one window open under names that tell them apart, by the file each was
    // meant for and, for the same file, by a number; each warning names its own window.
    void failedSegmentsOfOneWindowAreToldApart()
    {
        const auto started = startedMainWindow();
        MainWindow& w = *started;
        QPointer<ui_graph_window> source = w.openLmw(storedPlot(20000), "Chamber A");
        const QStringList targets{fx->dir->filePath("run_1.lmw"), fx->dir->filePath("run_2.lmw"),
                                  fx->dir->filePath("run_1.lmw")};
        {
            fileSizeLimit limit(64 * 1024);
            heldPool pool;
            for (const QString& target : targets)
                QVERIFY(w.documentWriter()->saveSegment(source->document(), target));
            pool.release();
            QThreadPool::globalInstance()->waitForDone();
        }
        QTRY_COMPARE(w.graphWindows().size(), 4);
        QStringList titles;
        for (ui_graph_window* gw : w.graphWindows())
            if (gw != source)
                titles << gw->getPlotTitle();
        titles.sort();
        QCOMPARE(titles, QStringList({"Unsaved segment of Chamber A (run_1.lmw)",
                                      "Unsaved segment of Chamber A (run_1.lmw) 2",
                                      "Unsaved segment of Chamber A (run_2.lmw)"}));
        QCOMPARE(fx->prompt.calls.size(), 3);
        QStringList named;
        for (const auto& call : fx->prompt.calls)
            for (const QString& title : titles)
                if (call.text.contains('"' + title + '"')) {
                    const QString meantFor = title.contains("run_2") ? targets.at(1) : targets.at(0);
                    QVERIFY2(call.text.contains(QDir::toNativeSeparators(meantFor)), qPrintable(call.text));
                    named << title;
                }
        named.sort();
        QCOMPARE(named, titles);
        QTRY_COMPARE(w.documentWriter()->savesInFlight(), 0);
    }
};

QTEST_MAIN(SavesInFlightTest)
#include "test_savesinflight.moc"
