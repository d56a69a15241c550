// A measurement's Stop writes its window's autosave once more, and the end of the session
// writes the autosave of every window with unsaved data and leaves it for the next start,
// asking nothing.
#include <QtTest>

#include "MainWindow.h"
#include "documentloader.h"
#include "documentwriter.h"
#include "graphwindow.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "mainwindowfixture.h"
#include "measuredata.h"
#include "sessionendsignals.h"
#include "windowtestkit.h"

#include <QCheckBox>
#include <QMdiSubWindow>
#include <QPushButton>

#include <csignal>

namespace {
constexpr int kPatienceMs = 30000;
}

class SessionEndTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> fx;
    std::unique_ptr<recordingKeepAwake> awake;

    static QStringList autoSaveFiles(const QStringList& filter = {"*.lmw"})
    {
        return QDir(DocumentLoader::autoSaveFolder()).entryList(filter, QDir::Files, QDir::Name);
    }
    static QVector<double> valuesOf(ui_graph_window* gw, int channel = 0)
    {
        std::unique_ptr<lmwPlot> p(gw->document()->snapshot());
        return p->curves.value(channel) ? p->curves.value(channel)->values.toVector() : QVector<double>();
    }
    static std::unique_ptr<lmwData> readFile(const QString& path)
    {
        auto d = std::make_unique<lmwData>();
        const QString error = lmwFileFormat::read(path, d.get());
        if (!error.isEmpty())
            qWarning() << path << error;
        return d;
    }
    static QVector<double> valuesIn(const QString& path)
    {
        std::unique_ptr<lmwData> d = readFile(path);
        if (d->plots.isEmpty() || d->plots.at(0)->curves.isEmpty())
            return {};
        return d->plots.at(0)->curves.at(0)->values.toVector();
    }
    // How many times each file was written (saveFinished) while it lives.
    struct WriteCount
    {
        QHash<QString, int> byFile;
        QMetaObject::Connection c;
        explicit WriteCount(WindowDocumentWriter* writer)
        {
            c = QObject::connect(writer, &WindowDocumentWriter::saveFinished,
                                 [this](const QString& file, bool) { ++byFile[file]; });
        }
        ~WriteCount() { QObject::disconnect(c); }
    };
    // Runs `act` once, from the event processing of a fill: when a window has channels but is
    // neither in the area nor closing. Armed by start().
    struct FillTrap
    {
        QTimer timer;
        bool fired = false;
        FillTrap(MainWindow& w, std::function<void()> act)
        {
            timer.setInterval(0);
            QObject::connect(&timer, &QTimer::timeout, [this, &w, act] {
                const QList<ui_graph_window*> shown = w.graphWindows();
                for (ui_graph_window* gw : w.findChildren<ui_graph_window*>()) {
                    const MeasurementDocument* doc = gw->document();
                    if (shown.contains(gw) || doc->isClosing() || doc->channels().isEmpty())
                        continue;
                    timer.stop();
                    fired = true;
                    act();
                    return;
                }
            });
        }
        void start() { timer.start(); }
    };
    // A recovery of the plot in the autosave folder, answered Yes; returns the file.
    QString recover(MainWindow& w, lmwPlot* plot)
    {
        const QString file = QDir(DocumentLoader::autoSaveFolder()).absoluteFilePath("0a1b2c3d.lmw");
        lmwData d;
        d.plots.append(plot);
        if (!lmwFileFormat::write(file, &d).isEmpty())
            return QString();
        fx->prompt.answers.enqueue(QMessageBox::Yes);
        w.recoverAutoSavedFiles();
        return file;
    }
    // A new window measuring `gauge`, with `samples` readings taken.
    static ui_graph_window* measuring(MainWindow& w, fakeDevice* gauge, int samples)
    {
        ui_graph_window* gw = w.fileNew();
        gw->setup_transmitterlist({QPointer<device>(gauge)});
        auto* box = gw->findChild<QCheckBox*>("checkBoxCurveEnabled");
        if (!box)
            return nullptr;
        box->setChecked(true);
        gw->startStopMeasurement(false);
        if (!gw->isMeasureing())
            return nullptr;
        takeReadings(gw, gauge, samples);
        return gw;
    }
    static int readings(ui_graph_window* gw)
    {
        const MeasurementChannel* c = gw->document()->channels().value(0);
        return c && c->data() ? int(c->data()->values.size()) : 0;
    }
    static void takeReadings(ui_graph_window* gw, fakeDevice* gauge, int more)
    {
        const int until = readings(gw) + more;
        // 0.5: exact in the precision the file keeps.
        QTRY_VERIFY_WITH_TIMEOUT((answerAll({gauge}, 0.5), readings(gw) >= until), kPatienceMs);
    }

private Q_SLOTS:
    void init()
    {
        fx.reset(new MainWindowFixture);
        awake = std::make_unique<recordingKeepAwake>();
        keepAwake::instance()->setBackend(awake.get());
        QDir(DocumentLoader::autoSaveFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(DocumentLoader::autoSaveFolder()));
    }
    void cleanup()
    {
        fx.reset();
        keepAwake::instance()->setBackend(nullptr);
        awake.reset();
    }

    // Stop writes the autosave with every reading taken, unless autosaving is switched off.
    void stopWritesTheAutosave_data()
    {
        QTest::addColumn<int>("intervalMs");
        QTest::newRow("every minute") << 60000;
        QTest::newRow("switched off") << 0;
    }
    void stopWritesTheAutosave()
    {
        QFETCH(int, intervalMs);
        fx->services.settings->setAutoSaveInterval(quint32(intervalMs));
        std::unique_ptr<fakeDevice> gauge(makeGauge("Gauge A"));
        auto w = startedMainWindow();
        ui_graph_window* gw = measuring(*w, gauge.get(), 3);
        QVERIFY(gw);
        QCOMPARE(autoSaveFiles(), QStringList());  // none due yet
        gw->startStopMeasurement(false);
        QVERIFY(!gw->isMeasureing());
        QTRY_COMPARE_WITH_TIMEOUT(w->documentWriter()->savesInFlight(), 0, kPatienceMs);
        if (intervalMs == 0) {
            QCOMPARE(autoSaveFiles(), QStringList());
        } else {
            const QString file = gw->document()->autoSaveFileName();
            QCOMPARE(autoSaveFiles(), QStringList{QFileInfo(file).fileName()});
            QCOMPARE(valuesIn(file), valuesOf(gw));
            QVERIFY(valuesOf(gw).size() >= 3);
        }
        QVERIFY(gw->hasUnsavedData());
        gw->setAskBeforeClose(false);
    }

    // The answer of the last poll lands after the Stop, before or after the Stop's autosave is
    // on disk: the autosave ends up holding it, and a window whose first reading it is holds
    // unsaved data.
    void stopAutosaveHoldsTheLastAnswer_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("whileWritten");
        QTest::newRow("after the autosave is written") << 3 << false;
        QTest::newRow("while the autosave is written") << 3 << true;
        QTest::newRow("the first reading, after the Stop") << 0 << false;
    }
    void stopAutosaveHoldsTheLastAnswer()
    {
        QFETCH(int, before);
        QFETCH(bool, whileWritten);
        std::unique_ptr<fakeDevice> gauge(makeGauge("Gauge A"));
        auto w = startedMainWindow();
        ui_graph_window* gw = measuring(*w, gauge.get(), before);
        QVERIFY(gw);
        // A poll is out when the measurement stops; its answer is held.
        QTRY_VERIFY_WITH_TIMEOUT(gauge->pendingCount() > 0, kPatienceMs);
        const QString file = gw->document()->autoSaveFileName();
        int held = 0;
        int late = 0;
        {
            std::unique_ptr<heldPool> pool(whileWritten ? new heldPool : nullptr);
            gw->startStopMeasurement(false);
            QVERIFY(!gw->isMeasureing());
            // Counted once the poll thread has ended: no tick asks any more.
            const measureData* md = gw->document()->channels().value(0)->data();
            QTRY_VERIFY_WITH_TIMEOUT(!md->isRunning(), kPatienceMs);
            held = readings(gw);
            late = gauge->pendingCount();
            if (!whileWritten) {
                QTRY_COMPARE_WITH_TIMEOUT(w->documentWriter()->savesInFlight(), 0, kPatienceMs);
                QCOMPARE(QFile::exists(file), held > 0);
            }
            answerAll({gauge.get()}, 0.25);
        }
        QVERIFY(late > 0);
        QCOMPARE(readings(gw), held + late);
        QVERIFY(gw->hasUnsavedData());
        QTRY_COMPARE_WITH_TIMEOUT(w->documentWriter()->savesInFlight(), 0, kPatienceMs);
        QCOMPARE(valuesIn(file), valuesOf(gw));
        QCOMPARE(autoSaveFiles(), QStringList{QFileInfo(file).fileName()});
        gw->setAskBeforeClose(false);
    }

    // The recovery offer at start-up may come late (the first-start wizard holds it up): a window
    // of this run that autosaved at its Stop is not offered, nor is its file removed by a No.
    void ownAutosaveIsNoRecovery()
    {
        std::unique_ptr<fakeDevice> gauge(makeGauge("Gauge A"));
        auto w = startedMainWindow();
        ui_graph_window* gw = measuring(*w, gauge.get(), 3);
        QVERIFY(gw);
        gw->startStopMeasurement(false);
        QTRY_COMPARE_WITH_TIMEOUT(w->documentWriter()->savesInFlight(), 0, kPatienceMs);
        const QString own = gw->document()->autoSaveFileName();
        QVERIFY(QFile::exists(own));
        std::unique_ptr<lmwData> last(new lmwData);
        last->plots.append(storedPlot(5));
        const QString lastSession = DocumentLoader::autoSaveFolder() + "/0a1b2c3d.lmw";
        QCOMPARE(lmwFileFormat::write(lastSession, last.get()), QString());

        fx->prompt.clear();
        fx->prompt.answers.enqueue(QMessageBox::No);
        w->recoverAutoSavedFiles();
        QCOMPARE(fx->prompt.calls.size(), 1);
        QVERIFY2(fx->prompt.calls.at(0).text.contains("found 1 measurement"), qPrintable(fx->prompt.calls.at(0).text));
        QVERIFY(!QFile::exists(lastSession));
        QVERIFY(QFile::exists(own));
        QCOMPARE(valuesIn(own), valuesOf(gw));
        gw->setAskBeforeClose(false);
    }

    // An autosave still being written when the measurement stops holds the readings up to its
    // start only: the one Stop asks for is written after it, not dropped.
    void stopWhileAnAutosaveIsWrittenWritesAgain()
    {
        std::unique_ptr<fakeDevice> gauge(makeGauge("Gauge A"));
        auto w = startedMainWindow();
        ui_graph_window* gw = measuring(*w, gauge.get(), 2);
        QVERIFY(gw);
        const QString file = gw->document()->autoSaveFileName();
        QVector<double> early;
        {
            heldPool pool;
            early = valuesOf(gw);
            gw->autoSave();  // the periodic one, held on the pool
            QCOMPARE(w->documentWriter()->savesInFlight(), 1);
            takeReadings(gw, gauge.get(), 2);
            gw->startStopMeasurement(false);
        }
        const QVector<double> all = valuesOf(gw);
        QVERIFY(all.size() > early.size());
        QTRY_COMPARE_WITH_TIMEOUT(w->documentWriter()->savesInFlight(), 0, kPatienceMs);
        QCOMPARE(valuesIn(file), all);
        QCOMPARE(autoSaveFiles(), QStringList{QFileInfo(file).fileName()});
        gw->setAskBeforeClose(false);
    }

    // The session ends with a measurement running, an edited file, a saved file with an old
    // autosave and a window recovered after a crash: nothing is asked, the measurement stops,
    // and once the windows are gone the folder holds the autosaves of the three unsaved ones.
    void sessionEndLeavesEveryUnsavedWindowForRecovery()
    {
        std::unique_ptr<fakeDevice> gauge(makeGauge("Gauge A"));
        auto w = startedMainWindow();
        ui_graph_window* live = measuring(*w, gauge.get(), 3);
        QVERIFY(live);
        live->renamePlot("Chamber A");

        ui_graph_window* edited = w->openLmw(storedPlot(50), "edited");
        QVERIFY(!edited->hasUnsavedData());
        edited->document()->channels().at(0)->setShown(false);
        QVERIFY(edited->hasUnsavedData());

        ui_graph_window* saved = w->openLmw(storedPlot(20), "saved");
        w->documentWriter()->autoSave(saved->document());
        QTRY_COMPARE_WITH_TIMEOUT(w->documentWriter()->savesInFlight(), 0, kPatienceMs);
        QVERIFY(QFile::exists(saved->document()->autoSaveFileName()));
        QVERIFY(!saved->hasUnsavedData());

        const QString held = DocumentLoader::autoSaveFolder() + "0a1b2c3d.lmw";
        {
            lmwData d;
            d.plots.append(storedPlot(7));
            QCOMPARE(lmwFileFormat::write(held, &d), QString());
        }
        ui_graph_window* recovered = w->openLmw(storedPlot(7), "recovered");
        recovered->document()->setRecovered(held);

        const QString liveFile = live->document()->autoSaveFileName();
        const QString editedFile = edited->document()->autoSaveFileName();
        const QString recoveredFile = recovered->document()->autoSaveFileName();
        const QString savedFile = saved->document()->autoSaveFileName();
        fx->prompt.clear();

        const WriteCount writes(w->documentWriter());
        w->endSession();
        // Each once: the live window's Stop does not write it before the end writes it again.
        QCOMPARE(writes.byFile.value(live->document()->autoSaveTmpFileName()), 1);
        QCOMPARE(writes.byFile.value(edited->document()->autoSaveTmpFileName()), 1);
        QCOMPARE(writes.byFile.value(recovered->document()->autoSaveTmpFileName()), 1);
        QCOMPARE(writes.byFile.size(), 3);
        QVERIFY(!w->isVisible());
        QVERIFY(!live->isMeasureing());
        QVERIFY(!awake->held());
        QCOMPARE(fx->prompt.calls.size(), 0);
        const QVector<double> liveValues = valuesOf(live);
        QVERIFY(liveValues.size() >= 3);
        w.reset();

        QStringList expected{QFileInfo(liveFile).fileName(), QFileInfo(editedFile).fileName(),
                             QFileInfo(recoveredFile).fileName()};
        expected.sort();
        QCOMPARE(autoSaveFiles(), expected);
        QVERIFY(!QFile::exists(savedFile));
        QVERIFY(!QFile::exists(held));  // its data are in the new autosave
        QCOMPARE(valuesIn(liveFile), liveValues);
        QCOMPARE(MeasurementDocument::readTabName(liveFile), QString("Chamber A"));
        std::unique_ptr<lmwData> e = readFile(editedFile);
        QCOMPARE(e->plots.at(0)->curves.at(0)->values.size(), 50);
        QVERIFY(!e->plots.at(0)->curves.at(0)->curveFlag);  // the edit is in it
        QCOMPARE(valuesIn(recoveredFile).size(), 7);

        // The next start offers all three.
        fx->prompt.clear();
        fx->prompt.answers.enqueue(QMessageBox::No);
        DocumentLoader docs(nullptr);
        docs.recoverAutoSavedFiles();
        QCOMPARE(fx->prompt.calls.size(), 1);
        QVERIFY2(fx->prompt.calls.at(0).text.contains("found 3 measurement"), qPrintable(fx->prompt.calls.at(0).text));
    }

    // A Save still being written when the session ends is waited for: once written, its window
    // counts as saved and leaves nothing behind.
    void sessionEndWaitsForASaveInFlight()
    {
        auto w = startedMainWindow();
        ui_graph_window* gw = w->openLmw(storedPlot(1000), "edited");
        gw->document()->channels().at(0)->setShown(false);
        QVERIFY(gw->hasUnsavedData());
        const QString target = fx->dir->filePath("copy.lmw");
        heldPool pool;
        fx->files.answers.enqueue({target});
        w->fileSave();
        QCOMPARE(w->documentWriter()->savesInFlight(), 1);
        fx->prompt.clear();
        // Let go once the end is under way: what it decides must follow the save's outcome.
        QTimer::singleShot(0, [&pool] { pool.release(); });
        w->endSession();
        QCOMPARE(fx->prompt.calls.size(), 0);
        QVERIFY(!gw->hasUnsavedData());
        w.reset();
        QCOMPARE(valuesIn(target).size(), 1000);
        QCOMPARE(autoSaveFiles(), QStringList());
    }

    // The session ends while the Save of a closed recovered window is written: the recovery
    // file is there as long as the Save runs, for the next start should the end go no further.
    // Once the Save has landed it goes; when the Save fails, the window keeping its data is
    // written and offered in its place.
    void sessionEndDuringASaveOfAClosedWindow_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("save lands") << false;
        QTest::newRow("save fails") << true;
    }
    void sessionEndDuringASaveOfAClosedWindow()
    {
        QFETCH(bool, fails);
        constexpr int samples = 500;
        constexpr int curves = 3;
        auto w = startedMainWindow();
        const QString folder = QDir(DocumentLoader::autoSaveFolder()).absolutePath();
        const QString file = recover(*w, storedPlot(samples, curves));
        QTRY_COMPARE_WITH_TIMEOUT(w->graphWindows().size(), 1, kPatienceMs);
        QPointer<ui_graph_window> gw = w->graphWindows().first();
        QCOMPARE(gw->document()->recoveryFile(), file);
        // A Save that fails at its end: the folder it commits into is gone.
        const QString away = fx->dir->filePath("away");
        QVERIFY(QDir().mkpath(away));
        const QString target = away + "/copy.lmw";
        auto pool = std::make_unique<heldPool>();
        fx->files.answers.enqueue({target});
        w->fileSave();
        QCOMPARE(w->documentWriter()->savesInFlight(), 1);
        if (fails)
            QVERIFY(QDir(away).removeRecursively());
        gw->setAskBeforeClose(false);
        QVERIFY(qobject_cast<QMdiSubWindow*>(gw->parentWidget())->close());
        QTRY_VERIFY_WITH_TIMEOUT(!gw, kPatienceMs);
        bool heldAtEnd = false;
        // Runs while the end waits for the Save.
        QTimer::singleShot(0, [&] {
            heldAtEnd = QFile::exists(file);
            pool->release();
        });
        w->endSession();
        QVERIFY2(heldAtEnd, "the recovery file went while the Save was still being written");
        QTRY_COMPARE_WITH_TIMEOUT(w->documentWriter()->savesInFlight(), 0, kPatienceMs);
        w.reset();

        QVERIFY(!QFile::exists(file));
        const QList<DocumentLoader::Recovery> offered = DocumentLoader::recoveryCandidates(folder);
        if (!fails) {
            QCOMPARE(offered.size(), 0);
            QCOMPARE(valuesIn(target).size(), samples);
            return;
        }
        QCOMPARE(offered.size(), 1);
        std::unique_ptr<lmwData> d = readFile(offered.first().file);
        QCOMPARE(d->plots.size(), 1);
        QCOMPARE(d->plots.at(0)->curves.size(), curves);
        for (const QPointer<lmwCurve>& c : d->plots.at(0)->curves)
            QCOMPARE(c->values.size(), samples);
    }

    // A measuring window that is closed stops, and writes no autosave: its files go with it.
    void closingAMeasuringWindowWritesNoAutosave()
    {
        std::unique_ptr<fakeDevice> gauge(makeGauge("Gauge A"));
        auto w = startedMainWindow();
        QPointer<ui_graph_window> gw = measuring(*w, gauge.get(), 3);
        QVERIFY(gw);
        const WriteCount writes(w->documentWriter());
        gw->setAskBeforeClose(false);
        auto* sub = qobject_cast<QMdiSubWindow*>(gw->parentWidget());
        QVERIFY(sub);
        QVERIFY(sub->close());
        QCOMPARE(w->documentWriter()->savesInFlight(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!gw, kPatienceMs);
        QCOMPARE(writes.byFile.size(), 0);
        QCOMPARE(autoSaveFiles(QStringList{"*"}), QStringList());
    }

    // The end of the session comes through the event loop, so it can run inside the fill of a
    // window (filling lets events run), before the window is in the area. The data being placed
    // are unsaved: their file is there after the end, and the next start offers it.
    void sessionEndDuringAFillKeepsItsData_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("kept window") << "kept";
        QTest::newRow("recovered window") << "recovered";
        QTest::newRow("restart segment") << "segment";
    }
    void sessionEndDuringAFillKeepsItsData()
    {
        QFETCH(QString, kind);
        constexpr int samples = 500;
        constexpr int curves = 3;
        auto w = startedMainWindow();
        SessionEndSignals ending;
        QVERIFY(ending.isInstalled());
        bool ended = false;
        connect(&ending, &SessionEndSignals::sessionEnding, w.get(), [&] {
            w->endSession();
            ended = true;
        });
        // Raised from the fill, which is held there until the end has run.
        FillTrap trigger(*w, [&] {
            ::raise(SIGTERM);
            const QDeadlineTimer deadline(kPatienceMs);
            QTimer wake;  // the wait below looks at the deadline at least this often
            wake.start(50);
            while (!ended && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QVERIFY2(ended, "the session end did not come");
        });

        const QString folder = QDir(DocumentLoader::autoSaveFolder()).absolutePath();
        if (kind == "recovered") {
            trigger.start();
            QCOMPARE(recover(*w, storedPlot(samples, curves)), folder + "/0a1b2c3d.lmw");
        } else {
            // A write that fails at its end: the folder it commits into is gone.
            ui_graph_window* gw = w->openLmw(storedPlot(samples, curves), "measured");
            const QString away = fx->dir->filePath("away");
            QVERIFY(QDir().mkpath(away));
            heldPool pool;
            if (kind == "kept") {
                fx->files.answers.enqueue({away + "/copy.lmw"});
                w->fileSave();
            } else {
                QVERIFY(w->documentWriter()->saveSegment(gw->document(), away + "/segment_1.lmw"));
            }
            QCOMPARE(w->documentWriter()->savesInFlight(), 1);
            QVERIFY(QDir(away).removeRecursively());
            if (kind == "kept") {
                gw->setAskBeforeClose(false);
                QVERIFY(qobject_cast<QMdiSubWindow*>(gw->parentWidget())->close());
            }
            trigger.start();
        }
        QTRY_VERIFY_WITH_TIMEOUT(ended, kPatienceMs);
        QVERIFY(trigger.fired);
        QTRY_COMPARE_WITH_TIMEOUT(w->documentWriter()->savesInFlight(), 0, kPatienceMs);
        w.reset();

        const QList<DocumentLoader::Recovery> offered = DocumentLoader::recoveryCandidates(folder);
        QCOMPARE(offered.size(), 1);
        if (kind == "recovered")
            QCOMPARE(offered.first().file, folder + "/0a1b2c3d.lmw");
        std::unique_ptr<lmwData> d = readFile(offered.first().file);
        QCOMPARE(d->plots.size(), 1);
        QCOMPARE(d->plots.at(0)->curves.size(), curves);
        for (const QPointer<lmwCurve>& c : d->plots.at(0)->curves)
            QCOMPARE(c->values.size(), samples);
        fx->prompt.clear();
        fx->prompt.answers.enqueue(QMessageBox::No);
        DocumentLoader docs(nullptr);
        docs.recoverAutoSavedFiles();
        QCOMPARE(fx->prompt.calls.size(), 1);
        QVERIFY2(fx->prompt.calls.at(0).text.contains("found 1 measurement"), qPrintable(fx->prompt.calls.at(0).text));
    }

    // The program is closed while a recovered window is being filled: the close waits until the
    // window is there, then asks, since it holds unsaved data; its file stays meanwhile.
    void programCloseWaitsForARecoveredWindow()
    {
        auto w = startedMainWindow();
        FillTrap trap(*w, [&w] { w->close(); });
        trap.start();
        const QString file = recover(*w, storedPlot(500, 3));
        QVERIFY(!file.isEmpty());
        const int asked = fx->prompt.calls.size();
        fx->prompt.answers.enqueue(QMessageBox::No);  // keep the program
        QTRY_COMPARE_WITH_TIMEOUT(fx->prompt.calls.size(), asked + 1, kPatienceMs);
        QVERIFY(trap.fired);
        QVERIFY2(fx->prompt.calls.at(asked).text.startsWith("There are unsaved measurement data!"),
                 qPrintable(fx->prompt.calls.at(asked).text));
        QVERIFY(w->isVisible());
        QCOMPARE(w->graphWindows().size(), 1);
        QVERIFY(w->graphWindows().first()->hasUnsavedData());
        QVERIFY(QFile::exists(file));
        w->graphWindows().first()->setAskBeforeClose(false);
    }
};

QTEST_MAIN(SessionEndTest)
#include "test_sessionend.moc"
