#include <QtTest>

#include "MainWindow.h"
#include "fakeservices.h"
#include "deviceitem.h"
#include "documentloader.h"
#include "graphwindow.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "mainwindowfixture.h"
#include "throwawayhome.h"
#include "plotpressure.h"
#include "measurementdocument.h"
#include "documentwriter.h"
#include "windowtestkit.h"

#include <QAction>
#include <qwt_plot_curve.h>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QTabBar>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

// The main window with real measurement windows: names and the Window menu, closing, saving and
// autosave of a window, multi-window start and stop, curve comparison.
class MainWindowWindowsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> fx;

    static QAction* act(MainWindow& w, const char* name) { return w.findChild<QAction*>(QString::fromLatin1(name)); }
    static QStringList titles(MainWindow& w)
    {
        QStringList t;
        for (ui_graph_window* gw : w.graphWindows())
            t << gw->getPlotTitle();
        return t;
    }
    // Presses OK of the next modal dialog once it is up.
    static void acceptNextDialog()
    {
        QTimer::singleShot(0, [] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            auto* box = QApplication::activeModalWidget()->findChild<QDialogButtonBox*>("buttonBox");
            QVERIFY(box);
            box->button(QDialogButtonBox::Ok)->click();
        });
    }

private Q_SLOTS:
    void init() { fx.reset(new MainWindowFixture); }
    void cleanup() { fx.reset(); }

    void namesAndWindowMenu()
    {
        MainWindow w;
        w.fileNew();
        QVERIFY(act(w, "closeAct")->isEnabled());
        QVERIFY(!act(w, "closeAllAct")->isEnabled());
        QVERIFY(!act(w, "nextAct")->isEnabled());
        QVERIFY(act(w, "saveAct")->isEnabled());
        w.fileNew();
        w.fileNew();
        w.openLmw(nullptr);
        w.fileNew();
        QCOMPARE(titles(w), QStringList({"Graph 1", "Graph 2", "Graph 3", "Loaded Graph 4", "Graph 5"}));
        QVERIFY(act(w, "closeAllAct")->isEnabled());
        auto* menu = w.findChild<QMenu*>("menuWindow");
        QStringList entries;
        for (QAction* a : menu->actions()) {
            if (a->isCheckable())
                entries << a->text() + (a->isChecked() ? "*" : "");
        }
        QCOMPARE(entries, QStringList({"Graph 1", "Graph 2", "Graph 3", "Loaded Graph 4", "Graph 5*"}));
        // Choosing an entry activates its window.
        QAction* second = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->text() == "Graph 2")
                second = a;
        }
        QVERIFY(second);
        second->trigger();  // rebuilds the menu, this entry included
        QCOMPARE(w.activeGraphWindow()->getPlotTitle(), QString("Graph 2"));
        // Sub-window view: the menu is "Windows" with Tile and Cascade.
        w.setViewMode("mdiView");
        QCOMPARE(menu->title(), QString("Windows"));
        QVERIFY(menu->actions().contains(act(w, "tileAct")));
    }

    // A new window never gets a name an open window carries (a recovered or renamed one): two tabs
    // of one name cannot be told apart, in the tab bar, the Window menu or a question.
    void newWindowsSkipNamesInUse()
    {
        MainWindow w;
        w.openLmw(new lmwPlot, "Graph 1");  // as a window recovered under the name of its tab
        ui_graph_window* renamed = w.fileNew();
        QCOMPARE(renamed->getPlotTitle(), QString("Graph 2"));
        w.renameGraphWindow(renamed, "Graph 3");
        w.fileNew();
        w.openLmw(nullptr);
        w.renameGraphWindow(w.activeGraphWindow(), "Graph 6");
        w.fileNew();
        QCOMPARE(titles(w), QStringList({"Graph 1", "Graph 3", "Graph 4", "Graph 6", "Graph 7"}));
    }

    // A double click on a tab asks once for the new name; the window's own questions carry it.
    void tabRenameAsksOnce()
    {
        MainWindow w;
        ui_graph_window* first = w.fileNew();
        w.fileNew();
        QCOMPARE(first->windowTitle(), QString("Graph 1"));
        auto* area = w.findChild<QMdiArea*>("mdiArea");
        QCOMPARE(area->viewMode(), QMdiArea::TabbedView);
        area->setActiveSubWindow(area->subWindowList().first());
        auto* bar = area->findChild<QTabBar*>();
        QVERIFY(bar);
        int dialogs = 0;
        QTimer answer;
        answer.setInterval(0);
        connect(&answer, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                ++dialogs;
                d->setTextValue("Renamed");
                d->accept();
            }
        });
        answer.start();
        Q_EMIT bar->tabBarDoubleClicked(0);
        answer.stop();
        QCOMPARE(dialogs, 1);
        QCOMPARE(bar->tabText(0), QString("Renamed"));
        QCOMPARE(first->windowTitle(), QString("Renamed"));
        QCOMPARE(first->getPlotTitle(), QString("Renamed"));
    }

    void closingWithUnsavedWindowsAsksOnce()
    {
        MainWindow w;
        w.show();
        w.fileNew()->document()->setUnsaved(true);
        w.fileNew()->document()->setUnsaved(true);
        fx->prompt.answers << QMessageBox::No;
        QVERIFY(!w.close());
        QCOMPARE(fx->prompt.calls.size(), 1);
        QVERIFY(fx->prompt.calls.at(0).text.startsWith("There are unsaved measurement data!"));
        QCOMPARE(w.graphWindows().size(), 2);
        fx->prompt.clear();
        fx->prompt.answers << QMessageBox::Yes;
        QVERIFY(w.close());
        QCOMPARE(fx->prompt.calls.size(), 1);  // the windows did not ask again
        QTRY_COMPARE(w.graphWindows().size(), 0);
    }

    // "File saved" and the cleared mark come only once the file is written; a failed write
    // tells the user and keeps the old file, the data and the mark.
    void saveCountsWhenWritten()
    {
        MainWindow w;
        w.openLmw(plotWithMarkers(2), "stored");
        ui_graph_window* gw = w.activeGraphWindow();
        gw->document()->setUnsaved(true);
        QSignalSpy status(w.statusBar(), &QStatusBar::messageChanged);
        const QString base = fx->dir->filePath("saved");
        fx->files.answers.enqueue({base});
        w.fileSave();
        QCOMPARE(fx->files.calls.last().caption, QString("Save Plot"));
        QVERIFY(gw->hasUnsavedData());  // still being written
        QTRY_VERIFY(status.count() > 0 && status.last().at(0).toString() == "File saved");
        QVERIFY(!gw->hasUnsavedData());
        lmwData back;
        QCOMPARE(lmwFileFormat::read(base + ".lmw", &back), QString());
        QCOMPARE(back.plots.at(0)->curves.size(), 1);
        QCOMPARE(back.plots.at(0)->curves.at(0)->values.toVector(), QVector<double>({1.0, 0.5, 0.25}));
        QCOMPARE(back.plots.at(0)->markers.size(), 2);
        QCOMPARE(lmServices().userSettings()->value("savePath").toString(), fx->dir->path());
    }

    // Without a documents folder (and nothing stored) the save and open dialogs start at home
    // with no file name: a missing folder would be proposed as the file to write.
    void dialogsStartInAFolderThatExists_data()
    {
        QTest::addColumn<QString>("stored");  // what "savePath" and "loadPath" hold
        QTest::newRow("nothing stored") << "";
        QTest::newRow("stored folder gone") << "gone";
    }
    void dialogsStartInAFolderThatExists()
    {
        QFETCH(QString, stored);
        ThrowAwayHome home(false);
        if (!stored.isEmpty()) {
            lmServices().userSettings()->setValue("savePath", home.path() + "/" + stored);
            lmServices().userSettings()->setValue("loadPath", home.path() + "/" + stored);
        }
        MainWindow w;
        w.openLmw(plotWithMarkers(0), "stored");
        w.fileSave();
        w.fileLoad();
        QCOMPARE(fx->files.calls.size(), 2);
        QCOMPARE(fx->files.calls.at(0).caption, QString("Save Plot"));
        QCOMPARE(fx->files.calls.at(0).dir, home.path());
        QCOMPARE(fx->files.calls.at(1).caption, QString("Load Data"));
        QCOMPARE(fx->files.calls.at(1).dir, home.path());
    }

    // A file with long curve names, or a measurement long enough for long time labels, must
    // not make the main window wider than it was (nor than the screen); switching to sub-window
    // view then keeps every sub-window inside the document area.
    void loadedFileKeepsTheWindowWidth_data()
    {
        QTest::addColumn<QString>("curveName");
        QTest::addColumn<double>("span");  // seconds
        QTest::newRow("long curve names") << QString(120, QLatin1Char('x')) << 600.0;
        QTest::newRow("two years of data") << QString("Chamber") << 2 * 365 * 86400.0;
    }
    void loadedFileKeepsTheWindowWidth()
    {
        QFETCH(QString, curveName);
        QFETCH(double, span);
        MainWindow w;
        w.resize(1024, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const auto plot = [&] {
            lmwPlot* p = plotWithMarkers(0);
            p->startTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
            p->curves[0]->name = curveName;
            p->curves[0]->timestamps = {0.0, span / 2, span};
            return p;
        };
        w.openLmw(plot(), "first");
        w.openLmw(plot(), "second");
        QCoreApplication::processEvents();
        // The plots' new axes reach the main window with the next layout pass, whatever starts it.
        for (ui_graph_window* gw : w.graphWindows()) {
            for (QWidget* x = gw->getPressurePlot(); x && x != &w; x = x->parentWidget()) {
                x->updateGeometry();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            }
        }
        QCoreApplication::processEvents();
        QCOMPARE(w.width(), 1024);
        QVERIFY2(w.minimumSizeHint().width() <= 1024, qPrintable(QString::number(w.minimumSizeHint().width())));

        lmServices().settingsStore()->setView("mdiView");
        QCoreApplication::processEvents();
        QCOMPARE(w.width(), 1024);
        auto* area = w.findChild<QMdiArea*>("mdiArea");
        for (QMdiSubWindow* sub : area->subWindowList()) {
            const QRect inside = area->viewport()->rect();
            QVERIFY2(inside.contains(sub->geometry()),
                     qPrintable(QString("%1: %2,%3 %4x%5 in %6x%7")
                                    .arg(sub->windowTitle())
                                    .arg(sub->x())
                                    .arg(sub->y())
                                    .arg(sub->width())
                                    .arg(sub->height())
                                    .arg(inside.width())
                                    .arg(inside.height())));
        }
    }

    void failedSaveKeepsEverything()
    {
        MainWindow w;
        // More markers than the format holds: the writer refuses the tree.
        w.openLmw(plotWithMarkers(lmwFileFormat::maxMarkersPerPlot + 1), "too many");
        ui_graph_window* gw = w.activeGraphWindow();
        gw->document()->setUnsaved(true);
        const QString target = fx->dir->filePath("kept.lmw");
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("previous content");
        }
        QSignalSpy status(w.statusBar(), &QStatusBar::messageChanged);
        fx->files.answers.enqueue({target});
        fx->prompt.clear();
        w.fileSave();
        QTRY_VERIFY(fx->prompt.hasText("could not be saved"));
        QVERIFY(gw->hasUnsavedData());
        QCOMPARE(status.count(), 0);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("previous content"));
    }

    // A failed save says why, not only that it failed.
    void failedSaveSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("file size limit hit while writing") << "limit" << "File too large";
        QTest::newRow("folder missing") << "folder" << "No such file or directory";
    }
    void failedSaveSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        MainWindow w;
        auto* p = plotWithMarkers(0);
        for (int i = 3; i < 20000; ++i) {
            p->curves.at(0)->values.append(1.0 / i);
            p->curves.at(0)->timestamps.append(i);
            p->curves.at(0)->flags.append(0);
        }
        w.openLmw(p, "large");
        ui_graph_window* gw = w.activeGraphWindow();
        gw->document()->setUnsaved(true);
        const QString target = kind == "folder" ? fx->dir->filePath("gone/run.lmw") : fx->dir->filePath("run.lmw");
        fx->files.answers.enqueue({target});
        fx->prompt.clear();
        // Writes past 64 KiB fail with EFBIG instead of a signal, as on a full quota.
        std::unique_ptr<fileSizeLimit> limit;
        if (kind == "limit")
            limit.reset(new fileSizeLimit(64 * 1024));
        w.fileSave();
        QTRY_COMPARE(fx->prompt.calls.size(), 1);
        const QString text = fx->prompt.calls.at(0).text;
        QVERIFY2(text.contains(QDir::toNativeSeparators(target)), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        QVERIFY(gw->hasUnsavedData());
        QVERIFY(!QFile::exists(target));
    }

    void autosaveNeverOverlapsAndKeepsTheLastGoodFile()
    {
        MainWindow w;
        w.openLmw(plotWithMarkers(1), "auto");
        ui_graph_window* gw = w.activeGraphWindow();
        WindowDocumentWriter* docs = w.documentWriter();
        QVERIFY(QDir().mkpath(QFileInfo(gw->document()->autoSaveFileName()).absolutePath()));
        docs->autoSave(gw->document());
        docs->autoSave(gw->document());  // the first is still being written
        QCOMPARE(docs->savesInFlight(), 1);
        QTRY_COMPARE(docs->savesInFlight(), 0);
        QVERIFY(QFile::exists(gw->document()->autoSaveFileName()));
        QVERIFY(!QFile::exists(gw->document()->autoSaveTmpFileName()));
        const QByteArray good = [&] { QFile f(gw->document()->autoSaveFileName()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        // A failing autosave leaves the previous one as it was.
        QList<lmwMarker> many;
        for (int i = 0; i <= lmwFileFormat::maxMarkersPerPlot; ++i)
            many.append(lmwMarker{});
        gw->getPressurePlot()->setMarkerData(many);
        docs->autoSave(gw->document());
        QTRY_COMPARE(docs->savesInFlight(), 0);
        QFile f(gw->document()->autoSaveFileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), good);
        QVERIFY(!QFile::exists(gw->document()->autoSaveTmpFileName()));
    }

    // A recovered window is named as the user named its tab, or else by when its measurement
    // started: the autosave's file name is a random identifier that tells the user nothing, and a
    // name the program chose ("Graph 1") would be given again to the next new window.
    void recoveredWindowIsNamedAfterItsMeasurement_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::addColumn<bool>("nameKept");
        QTest::newRow("renamed, name kept") << true << true;
        QTest::newRow("renamed, name file lost") << true << false;
        QTest::newRow("never renamed") << false << true;
    }
    void recoveredWindowIsNamedAfterItsMeasurement()
    {
        QFETCH(bool, renamed);
        QFETCH(bool, nameKept);
        const QString folder = DocumentLoader::autoSaveFolder();
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QDateTime started(QDate(2024, 5, 3), QTime(14, 22));
        QTemporaryDir crashed;  // what a crash would have left in the folder
        {
            // A leftover its start-up recovery offers and the user declines: once it is gone,
            // the recovery is over and cannot take this window's own autosave.
            const QString leftover = folder + "leftover.lmw";
            QVERIFY(QFile(leftover).open(QIODevice::WriteOnly));
            fx->prompt.answers << QMessageBox::No;
            MainWindow w;
            QTRY_VERIFY(!QFileInfo::exists(leftover));
            QCOMPARE(fx->prompt.calls.size(), 1);
            fx->prompt.clear();
            lmwPlot* plot = plotWithMarkers(0);
            plot->startTime = started.toMSecsSinceEpoch();
            w.openLmw(plot, "Graph 1");
            ui_graph_window* gw = w.activeGraphWindow();
            if (renamed)
                w.renameGraphWindow(gw, "Pump-down chamber A");
            w.documentWriter()->autoSave(gw->document());
            QTRY_COMPARE(w.documentWriter()->savesInFlight(), 0);
            // Only a name the user gave is kept beside the autosave.
            QCOMPARE(QDir(folder).entryList({"*.tabname"}, QDir::Files).size(), renamed ? 1 : 0);
            for (const QString& f : QDir(folder).entryList(QDir::Files)) {
                if (nameKept || !f.endsWith(".tabname"))
                    QVERIFY(QFile::copy(folder + f, crashed.filePath(f)));
            }
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());  // a window that ends cleans up
        for (const QString& f : QDir(crashed.path()).entryList(QDir::Files))
            QVERIFY(QFile::copy(crashed.filePath(f), folder + f));

        fx->prompt.answers << QMessageBox::Yes;
        MainWindow w;
        w.show();
        QTRY_COMPARE(w.graphWindows().size(), 1);
        ui_graph_window* gw = w.graphWindows().at(0);
        const QString title = renamed && nameKept
                                  ? QString("Pump-down chamber A")
                                  : "Measurement of " + QLocale().toString(started, QLocale::ShortFormat);
        QCOMPARE(gw->getPlotTitle(), title);
        QCOMPARE(gw->parentWidget()->windowTitle(), title);
        // The user's name stays the user's: the recovered window's own autosave keeps it again.
        w.documentWriter()->autoSave(gw->document());
        QTRY_COMPARE(w.documentWriter()->savesInFlight(), 0);
        QCOMPARE(MeasurementDocument::readTabName(gw->document()->autoSaveFileName()),
                 renamed && nameKept ? title : QString());
        // The close question names it too.
        fx->prompt.clear();
        fx->prompt.answers << QMessageBox::No;
        gw->parentWidget()->close();
        QCOMPARE(fx->prompt.calls.size(), 1);
        QVERIFY2(fx->prompt.calls.at(0).text.contains(title), qPrintable(fx->prompt.calls.at(0).text));
        QVERIFY(!fx->prompt.calls.at(0).text.contains(".lmw"));
    }

    // Recovered data count as unsaved, and their autosave file stays until they are saved or
    // the user lets them go, so neither a close without a question nor a second crash loses them.
    void recoveredWindowHoldsItsFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("program closed after asking") << "close";
        QTest::newRow("window closed after asking") << "closeWindow";
        QTest::newRow("saved") << "save";
    }
    void recoveredWindowHoldsItsFile()
    {
        QFETCH(QString, how);
        const QString folder = DocumentLoader::autoSaveFolder();
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + "3f2e.lmw";
        {
            lmwData d;
            d.plots.append(plotWithMarkers(0));
            QCOMPARE(lmwFileFormat::write(file, &d), QString());
        }
        fx->prompt.answers << QMessageBox::Yes;
        MainWindow w;  // offers the recovery once its event loop runs
        w.show();
        QTRY_COMPARE(w.graphWindows().size(), 1);
        ui_graph_window* gw = w.graphWindows().at(0);
        QCOMPARE(gw->getPlotTitle(), QString("Loaded File:  3f2e.lmw"));
        QVERIFY(gw->hasUnsavedData());
        QCOMPARE(gw->document()->recoveryFile(), QDir(folder).absoluteFilePath("3f2e.lmw"));
        QVERIFY(QFile::exists(file));
        fx->prompt.clear();

        if (how == "save") {
            const QString target = fx->dir->filePath("recovered");
            fx->files.answers.enqueue({target});
            w.fileSave();
            QTRY_VERIFY(!gw->hasUnsavedData());
            QVERIFY(!QFile::exists(file));
            QVERIFY(QFile::exists(target + ".lmw"));
            QVERIFY(w.close());
            QCOMPARE(fx->prompt.calls.size(), 0);  // saved: nothing to ask
            return;
        }
        // Declined: everything stays.
        auto closeIt = [&] {
            return how == "close" ? w.close() : qobject_cast<QMdiSubWindow*>(gw->parentWidget())->close();
        };
        fx->prompt.answers << QMessageBox::No;
        QVERIFY(!closeIt());
        QCOMPARE(fx->prompt.calls.size(), 1);
        QVERIFY2(fx->prompt.calls.at(0).text.contains("unsaved"), qPrintable(fx->prompt.calls.at(0).text));
        QCOMPARE(w.graphWindows().size(), 1);
        QVERIFY(QFile::exists(file));
        // Let go: the file goes with the window.
        fx->prompt.answers << QMessageBox::Yes;
        QVERIFY(closeIt());
        QCOMPARE(fx->prompt.calls.size(), 2);
        QTRY_VERIFY(!QFile::exists(file));
    }

    void loadedWindowShowsStoredCurves()
    {
        MainWindow w;
        auto* p = plotWithMarkers(0);
        auto* second = new lmwCurve;
        second->name = QStringLiteral("second");
        second->values = {2.0};
        second->timestamps = {0.0};
        second->flags = {0};
        second->hasTimestamps = true;
        p->curves.append(second);
        p->intervalMs = -1;
        w.openLmw(p, "Loaded File:  x.lmw");
        ui_graph_window* gw = w.activeGraphWindow();
        QCOMPARE(gw->windowTitle(), QString("Loaded File:  x.lmw"));
        QStringList rows;
        for (const MeasurementChannel* c : gw->document()->channels())
            rows << gw->rowOf(c)->getCurveTitle();
        QCOMPARE(rows, QStringList({"stored", "second"}));
        QVERIFY(gw->isLoadedGraph());
        // The curves carry the stored samples.
        QMap<QString, size_t> points;
        for (QwtPlotItem* item : gw->getPressurePlot()->itemList(QwtPlotItem::Rtti_PlotCurve))
            points[item->title().text()] = static_cast<QwtPlotCurve*>(item)->dataSize();
        QCOMPARE(points.value("stored"), size_t(3));
        QCOMPARE(points.value("second"), size_t(1));
        QVERIFY(!gw->hasUnsavedData());
        QVERIFY(gw->findChild<QPushButton*>("startButton")->isHidden());
        QVERIFY(gw->findChild<QPushButton*>("timerButton")->isHidden());  // no interval stored
    }

    void multiWindowStartAndStop()
    {
        recordingKeepAwake awake;
        keepAwake::instance()->setBackend(&awake);
        std::unique_ptr<fakeDevice> gauge(makeGauge("Gauge A"));
        MainWindow w;
        ui_graph_window* gw = w.fileNew();
        gw->setup_transmitterlist({QPointer<device>(gauge.get())});
        QAction* multi = act(w, "multipleMeasurementsAct");
        QVERIFY(!multi->isEnabled());
        auto boxes = gw->findChildren<QCheckBox*>("checkBoxCurveEnabled");
        QVERIFY(!boxes.isEmpty());
        QTRY_VERIFY(boxes.first()->isEnabled());
        boxes.first()->setChecked(true);
        QTRY_VERIFY(multi->isEnabled());
        // Cancelled selection leaves the command unchecked.
        QTimer::singleShot(0, [] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            QApplication::activeModalWidget()->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        });
        multi->setChecked(true);
        QVERIFY(!multi->isChecked());
        QVERIFY(!gw->isMeasureing());
        // Start all.
        acceptNextDialog();
        multi->setChecked(true);
        QTRY_VERIFY(gw->isMeasureing());
        QVERIFY(multi->isChecked());
        QVERIFY(!act(w, "searchDevicesAct")->isEnabled());
        // Stop all.
        acceptNextDialog();
        multi->setChecked(false);
        QTRY_VERIFY(!gw->isMeasureing());
        QVERIFY(!multi->isChecked());
        QVERIFY(act(w, "searchDevicesAct")->isEnabled());
        gw->document()->setUnsaved(false);
        keepAwake::instance()->setBackend(nullptr);
    }

    // A delayed start over unsaved data, answered Yes, clears the curves; when nothing is ready at
    // its start time the window stays empty. A window that holds no samples holds nothing
    // unsaved: Start, closing its tab and quitting ask nothing about unsaved data.
    void emptiedWindowHoldsNothingUnsaved_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("Start") << "start";
        QTest::newRow("closing the tab") << "close tab";
        QTest::newRow("quitting") << "quit";
    }
    void emptiedWindowHoldsNothingUnsaved()
    {
        QFETCH(QString, then);
        recordingKeepAwake awake;
        keepAwake::instance()->setBackend(&awake);
        testClock clock;
        clock.attach(fx->services);
        std::unique_ptr<fakeDevice> gauge(makeGauge("Gauge A"));
        MainWindow w;
        w.show();
        QPointer<ui_graph_window> gw = w.fileNew();
        gw->setup_transmitterlist({QPointer<device>(gauge.get())});
        auto* tick = gw->findChild<QCheckBox*>("checkBoxCurveEnabled");
        QTRY_VERIFY(tick->isEnabled());
        tick->setChecked(true);
        gw->startStopMeasurement(false);
        QTRY_VERIFY(gauge->pendingCount() > 0);
        answerAll({gauge.get()}, 5.0);
        QTRY_VERIFY(rowAt(*gw, 0)->getMeasureData() && !rowAt(*gw, 0)->getMeasureData()->values.isEmpty());
        gw->startStopMeasurement(false);
        QVERIFY(gw->hasUnsavedData());

        fx->prompt.answers << QMessageBox::Yes;
        gw->updateMeasurementTimers({clock.t.addSecs(5), clock.t.addDays(1)}, 0, QString());
        QVERIFY(fx->prompt.hasText("overwrite this unsaved measurement"));
        QVERIFY(gw->isMeasureing());
        gauge->mtimer_respons(-1.0, QDateTime::currentMSecsSinceEpoch(), device::Error1, device::combi);
        clock.t = clock.t.addSecs(6);
        QTRY_VERIFY(!gw->isMeasureing());
        QVERIFY(fx->prompt.hasText("was not started"));
        QVERIFY(!rowAt(*gw, 0)->getMeasureData() || rowAt(*gw, 0)->getMeasureData()->values.isEmpty());
        QVERIFY(!gw->hasUnsavedData());

        // The gauge is back; whatever is asked now is answered No.
        gauge->mtimer_respons(1.0e-3, QDateTime::currentMSecsSinceEpoch(), device::NoError, device::combi);
        QTRY_VERIFY(tick->isEnabled());
        tick->setChecked(true);
        fx->prompt.clear();
        fx->prompt.answers << QMessageBox::No << QMessageBox::No;
        if (then == QLatin1String("start")) {
            auto* start = gw->findChild<QPushButton*>("startButton");
            QTRY_VERIFY(start->isEnabled());
            start->click();
            QVERIFY(gw->isMeasureing());
            gw->startStopMeasurement(false);
        } else if (then == QLatin1String("close tab")) {
            QVERIFY(gw->parentWidget()->close());
            QTRY_VERIFY(!gw);
        } else {
            QVERIFY(w.close());
            QTRY_COMPARE(w.graphWindows().size(), 0);
        }
        QVERIFY2(fx->prompt.calls.isEmpty(), qPrintable(fx->prompt.calls.value(0).text));
        keepAwake::instance()->setBackend(nullptr);
    }

    // An entry whose gauge has gone says so and opens nothing.
    void dataLoggerEntryOfAGoneGauge()
    {
        MainWindow w;
        QAction entry("gone", nullptr);
        entry.setData(QVariant::fromValue(QPointer<device>()));
        w.menuDataLoggerDevices_triggered(&entry);
        QVERIFY(fx->prompt.hasText("no longer available"));
        QCOMPARE(w.graphWindows().size(), 0);
    }

    // A file opened through the real file dialog becomes the current window, although closing
    // the dialog hands the focus back to the window that had it.
    void openedFileBecomesCurrentAfterTheRealDialog()
    {
        lmwData d;
        d.plots.append(plotWithMarkers(0));
        const QString path = fx->dir->filePath("opened.lmw");
        QCOMPARE(lmwFileFormat::write(path, &d), QString());

        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ui_graph_window* first = w.fileNew();
        QVERIFY(first);
        auto* area = w.findChild<QMdiArea*>("mdiArea");
        QMdiSubWindow* firstSub = area->activeSubWindow();
        QCOMPARE(firstSub->widget(), static_cast<QWidget*>(first));
        firstSub->setFocus();
        auto focusIn = [](QWidget* sub) {
            QWidget* f = QApplication::focusWidget();
            return f && (f == sub || sub->isAncestorOf(f));
        };
        QTRY_VERIFY2(focusIn(firstSub), QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");

        FakeServices realDialogs;
        realDialogs.filePrompt = nullptr;  // the real QFileDialog
        bool answered = false;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
            auto* dialog = static_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(edit);
            edit->setText(path);
            QTest::keyClick(edit, Qt::Key_Return);
            answered = true;
        });
        act(w, "openAct")->trigger();
        QVERIFY(answered);
        QTRY_COMPARE(w.graphWindows().size(), 2);
        // Let the focus come back from the closed dialog.
        QTRY_VERIFY(w.isActiveWindow() && QApplication::focusWidget());
        QCoreApplication::processEvents();
        QCOMPARE(area->activeSubWindow()->windowTitle(), QString("Loaded File:  opened.lmw"));
        QCOMPARE(w.activeGraphWindow(), w.graphWindows().last());
        QVERIFY(focusIn(area->activeSubWindow()));
        QVERIFY(area->activeSubWindow()->isVisible());
    }

    void compareCurvesFreesItsPlots()
    {
        MainWindow w;
        w.openLmw(plotWithMarkers(0), "A");
        w.openLmw(plotWithMarkers(0), "B");
        QVERIFY(!act(w, "compareCurvesAct")->isEnabled());  // no comparison dialog yet
        QList<QPointer<lmwPlot>> handed;
        MainWindowDialogs d;
        d.compareCurves = [&](QWidget*, const QList<QPair<QString, lmwPlot*>>& plots,
                              const std::function<void(lmwPlot*, QString)>& open) {
            for (const auto& p : plots)
                handed << p.second;
            open(plotWithMarkers(0), QString());
        };
        w.setDialogs(d);
        QVERIFY(act(w, "compareCurvesAct")->isEnabled());
        act(w, "compareCurvesAct")->trigger();
        QCOMPARE(handed.size(), 2);
        for (const QPointer<lmwPlot>& p : handed)
            QVERIFY(p.isNull());
        QCOMPARE(titles(w).last(), QString("Loaded Graph 1"));
    }
};

QTEST_MAIN(MainWindowWindowsTest)
#include "test_mainwindow_windows.moc"
