// A measurement window as the view of its document: a window built from a loaded document shows
// its channels (rows, colours, titles, ticks, plot curves, table), edits in a row change the
// channel, a changed channel shows in its row, and what the plot edits in place reaches the
// document before a snapshot.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "deviceitem.h"
#include "documentwriter.h"
#include "fakeservices.h"
#include "graphwindow.h"
#include "lmwdata.h"
#include "measuredata.h"
#include "plotcurve.h"
#include "plotpressure.h"
#include "tableview.h"
#include "timebasesettings.h"
#include "ui_ui_device_item.h"
#include "windowtestkit.h"

namespace {
// Three stored curves; the first carries a leakage-rate marking, the last starts below zero.
lmwPlot* storedPlot()
{
    // Returns a new plot that the caller owns; each test wraps it in a unique_ptr. Curve k gets 5
    // + k samples (5, 6 and 7), which sets the table's row counts checked later.
    auto* p = new lmwPlot;
    p->title = QStringLiteral("Bake-out");
    p->footer = QStringLiteral("Oven 3");
    // The start is fixed in UTC, so the comparison with the plot's start time does not depend on
    // the machine's time zone.
    p->startTime = QDateTime(QDate(2025, 2, 3), QTime(7, 0), Qt::UTC).toMSecsSinceEpoch();
    // 1500 ms is checked again in the timebase settings and in a snapshot, so both loading and
    // saving must carry it.
    p->intervalMs = 1500;
    const QColor colours[3] = {QColor(200, 0, 0), QColor(0, 150, 0), QColor(0, 0, 220)};
    for (int k = 0; k < 3; ++k) {
        auto* c = new lmwCurve;
        c->name = QStringLiteral("Curve %1").arg(k + 1);
        c->color = colours[k];
        c->hasTimestamps = true;
        for (int i = 0; i < 5 + k; ++i) {
            // The third curve runs -0.5, 0.5, 1.5, … while the others run 1e-3 to 5e-3 or 6e-3.
            c->values.append(k == 2 ? -0.5 + i : 1.0e-3 * (i + 1));
            c->timestamps.append(double(i));
            c->flags.append(0);
        }
        if (k == 0)
            c->leakageRateData = {2.0, 1.0, 1.0e-3, 2.0, 2.0e-3};
        p->curves.append(c);
    }
    // The plot is loaded with one marker, so the marker test expects 1 before a click and 2 after
    // it.
    lmwMarker m;
    m.pointX = 2.0;
    m.pointY = 2.0e-3;
    p->markers.append(m);
    return p;
}
} // namespace

// Every test builds its own window. The two members are shared by all tests: `files` answers file
// dialogs from a queue, and `env` provides the services, the clock and the message-box prompt.
class DocumentViewsTest : public QObject
{
    Q_OBJECT
    RecordingFilePrompt files;
    windowTestServices env;

private Q_SLOTS:
    // Runs once before any test, so every window's file dialogs go to the recording prompt.
    void initTestCase() { env.services.filePrompt = &files; }
    void windowShowsALoadedDocument()
    {
        ui_graph_window w;
        // A real size and a shown window give the plot canvas real geometry.
        w.resize(1000, 700);
        w.show();
        std::unique_ptr<lmwPlot> plot(storedPlot());
        w.loadLmwPlot(plot.get());
        // One channel per stored curve, in stored order: the loop below pairs channel k with curve
        // k.
        const QList<MeasurementChannel*> channels = w.document()->channels();
        QCOMPARE(channels.size(), 3);
        // Newest at the top.
        auto* list = w.findChild<QVBoxLayout*>(QStringLiteral("scollAreaLayout"));
        for (int k = 0; k < 3; ++k)
            QCOMPARE(list->itemAt(k)->widget(), static_cast<QWidget*>(w.rowOf(channels.at(2 - k))));
        for (int k = 0; k < 3; ++k) {
            const lmwCurve& stored = *plot->curves.at(k);
            ui_device_item* row = w.rowOf(channels.at(k));
            QVERIFY(row);
            QCOMPARE(row->getCurveTitle(), stored.name);
            QCOMPARE(row->getColor(), stored.color);
            // The frame's style sheet carries the colour's name; for the first curve, QColor(200,
            // 0, 0) gives "#c80000".
            QVERIFY(row->form()->devItemFrame->styleSheet().contains(stored.color.name()));
            // A loaded row is expected to hide its enable box, its current-pressure label and its
            // settings button, yet keep both boxes checked.
            QVERIFY(row->form()->checkBoxCurveEnabled->isHidden());
            QVERIFY(row->form()->checkBoxCurveEnabled->isChecked());
            QVERIFY(row->form()->checkBoxShowCurve->isChecked());
            QVERIFY(row->form()->labelCurrentPressure->isHidden());
            QVERIFY(row->form()->settingsButton->isHidden());
            PlotCurve* curve = row->getPlotCurve();
            QVERIFY(curve->plot() == static_cast<QwtPlot*>(w.getPressurePlot()));
            QCOMPARE(curve->title().text(), stored.name);
            QCOMPARE(curve->pen().color(), stored.color);
            QCOMPARE(curve->getDataPointer()->values.size(), stored.values.size());
            QCOMPARE(curve->hasLeakageRate(), k == 0);
        }
        QCOMPARE(w.getPressurePlot()->title().text(), QStringLiteral("Bake-out"));
        QCOMPARE(w.getPressurePlot()->getStartTime(), plot->startTime);
        QCOMPARE(w.getPressurePlot()->getMarkerData().size(), 1);
        QVERIFY(w.getPressurePlot()->isRelativePressureMode());
        // A loaded window is expected to hide the start button but keep the timer button.
        QVERIFY(w.findChild<QPushButton*>(QStringLiteral("startButton"))->isHidden());
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("timerButton"))->isHidden());
        QCOMPARE(w.getTimebaseSettings()->getIntervalMs(), 1500);
        // Loading alone must not mark the window unsaved; the closing test below depends on this.
        QVERIFY(!w.hasUnsavedData());

        // The table: a time and a pressure column per curve, headed in the curve's colour.
        w.findChild<QPushButton*>(QStringLiteral("tableViewButton"))->click();
        QTableWidget* table = w.getTableView()->table();
        // Two columns per curve over three curves gives 6. Curve k's pressure column is 2k + 1, so
        // it is column 1, 3 or 5.
        QCOMPARE(table->columnCount(), 6);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(table->horizontalHeaderItem(2 * k + 1)->foreground().color(), plot->curves.at(k)->color);
            QVERIFY(table->item(0, 2 * k + 1));
        }
        // Rows 0–4 hold the first curve's five samples, so row 5 of its column is empty. Row 6
        // exists only for the third curve's seventh sample, in column 5.
        QVERIFY(!table->item(5, 1));  // the first curve has five samples
        QVERIFY(table->item(6, 5));
    }

    // Edits in a row go to its channel.
    void rowEditsChangeTheChannel()
    {
        // The gauge is declared before the window, so the window is destroyed first; the window
        // holds the device only through a QPointer.
        std::unique_ptr<fakeDevice> g(makeGauge(QStringLiteral("Gauge A")));
        ui_graph_window w;
        w.setup_transmitterlist({QPointer<device>(g.get())});
        MeasurementChannel* channel = w.document()->channels().first();
        ui_device_item* row = w.rowOf(channel);
        QSignalSpy changed(w.document(), &MeasurementDocument::channelChanged);
        row->form()->lineEditTitle->setText(QStringLiteral("Chamber"));
        QCOMPARE(channel->title(), QStringLiteral("Chamber"));
        row->setColor(QColor(1, 2, 3));
        QCOMPARE(channel->colour(), QColor(1, 2, 3));
        // A channel made from a device starts inactive until its enable box is checked.
        QVERIFY(!channel->isActive());
        // Checking the enable box makes the channel both active and shown.
        row->form()->checkBoxCurveEnabled->setChecked(true);
        QVERIFY(channel->isActive() && channel->isShown());
        row->form()->checkBoxShowCurve->setChecked(false);
        QVERIFY(!channel->isShown());
        // Four edits emit at least four changes, but the exact count is not pinned down.
        QVERIFY(changed.size() >= 4);
        QCOMPARE(w.document()->plannedChannels().size(), 1);
        // An emptied title goes back to the one the channel was given.
        row->form()->lineEditTitle->clear();
        Q_EMIT row->form()->lineEditTitle->editingFinished();
        QCOMPARE(channel->title(), g->getName());
    }

    // A changed channel shows in its row, its curve and its table column.
    void channelChangesShowInTheRow()
    {
        std::unique_ptr<fakeDevice> g(makeGauge(QStringLiteral("Gauge A")));
        ui_graph_window w;
        w.setup_transmitterlist({QPointer<device>(g.get())});
        MeasurementChannel* channel = w.document()->channels().first();
        ui_device_item* row = w.rowOf(channel);
        // A setter on the channel has to reach both the row's line edit and the plot curve's
        // title.
        channel->setTitle(QStringLiteral("Renamed"));
        QCOMPARE(row->form()->lineEditTitle->text(), QStringLiteral("Renamed"));
        QCOMPARE(row->getPlotCurve()->title().text(), QStringLiteral("Renamed"));
        channel->setColour(QColor(10, 20, 30));
        QCOMPARE(row->getPlotCurve()->pen().color(), QColor(10, 20, 30));
        // QColor(10, 20, 30).name() is "#0a141e" (10 → 0a, 20 → 14, 30 → 1e).
        QVERIFY(row->form()->devItemFrame->styleSheet().contains(QStringLiteral("#0a141e")));
        // Activating the channel checks both boxes, attaches the curve to the plot and adds one
        // table entry.
        channel->setActive(true);
        QVERIFY(row->form()->checkBoxCurveEnabled->isChecked());
        QVERIFY(row->form()->checkBoxShowCurve->isChecked());
        QVERIFY(row->getPlotCurve()->plot());
        QCOMPARE(w.getTableView()->entryCount(), 1);
        QVERIFY(g->isItemEnabled(device::combi));  // other windows' rows see it taken
        // Hiding the channel unchecks the show box and removes its table entry, while the start
        // button stays enabled.
        channel->setShown(false);
        QVERIFY(!row->form()->checkBoxShowCurve->isChecked());
        QCOMPARE(w.getTableView()->entryCount(), 0);
        QVERIFY(w.findChild<QPushButton*>(QStringLiteral("startButton"))->isEnabled());
    }

    // A channel taken out of the document takes its row with it, and the parent row's menu
    // offers the sensor again.
    void removedChannelTakesItsRow()
    {
        std::unique_ptr<fakeDevice> g(makeGauge(QString()));
        // With MultiValueMeasure set and identification complete, the primary row's data-source
        // menu has an entry that adds a second channel.
        g->ownAttributes.MultiValueMeasure = 1;
        g->setIdentificationComplete();
        ui_graph_window w;
        w.setup_transmitterlist({QPointer<device>(g.get())});
        ui_device_item* primary = rowAt(w, 0);
        QAction* entry = primary->dataSourceMenu()->actions().first();
        entry->trigger();
        QCOMPARE(rowCount(w), 2);
        // A QPointer is used so the test can see the row object go away.
        QPointer<ui_device_item> extra = rowAt(w, 1);
        QSignalSpy deleted(extra.data(), &ui_device_item::itemDeleted);
        // Removing the channel must emit itemDeleted once and enable the menu entry again.
        // QTRY_VERIFY below spins the event loop, so the row need not be deleted at once.
        w.document()->removeChannel(w.document()->channels().at(1));
        QCOMPARE(deleted.size(), 1);
        QVERIFY(entry->isEnabled());
        QTRY_VERIFY(extra.isNull());
        // The remaining channel keeps its original row.
        QCOMPARE(w.rowOf(w.document()->channels().first()), primary);
    }

    // The plot edits its title, markers and markings in place: a snapshot has them.
    void snapshotHasWhatThePlotEdited()
    {
        ui_graph_window w;
        std::unique_ptr<lmwPlot> plot(storedPlot());
        w.loadLmwPlot(plot.get());
        // These edits go straight to the plot and the curve, not to the document; the snapshot
        // must still collect them.
        w.getPressurePlot()->setTitle(QStringLiteral("Edited"));
        w.getPressurePlot()->setMarkerData({lmwMarker{}, lmwMarker{}});
        PlotCurve* second = w.rowOf(w.document()->channels().at(1))->getPlotCurve();
        second->setLeakageRate(QRectF(1.0, 1.0e-3, 1.0, 1.0e-3), 4.0);
        std::unique_ptr<lmwPlot> snap(w.document()->snapshot());
        QCOMPARE(snap->title, QStringLiteral("Edited"));
        // The plot was loaded with one marker and then given two; the snapshot is expected to hold
        // three.
        QCOMPARE(snap->markers.size(), 3);
        QCOMPARE(snap->curves.at(1)->leakageRateData[0], 4.0);
        // Curve 1 takes its new leakage value, 4.0, and curve 0 keeps its stored 2.0.
        QCOMPARE(snap->curves.at(0)->leakageRateData[0], 2.0);
        QCOMPARE(snap->intervalMs, 1500);
    }

    // A window that never measured saves the time it was made, by the services' clock.
    void windowStartsWhenMade()
    {
        const QDateTime made(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);
        // The clock is fixed before the window is built, because the window reads its start time
        // then.
        env.services.fixClock(made);
        ui_graph_window w;
        // Removing the clock after construction shows that the snapshot uses the time stored at
        // creation and does not read the clock again.
        env.services.clock = nullptr;
        std::unique_ptr<lmwPlot> snap(w.document()->snapshot());
        QCOMPARE(snap->startTime, made.toMSecsSinceEpoch());
        QCOMPARE(w.getPressurePlot()->getStartTime(), made.toMSecsSinceEpoch());
    }

    // What the file keeps, edited in a loaded window, makes closing ask; what it does not keep
    // (or the same text typed again) does not. Made while a Save is written, an edit the file
    // keeps is not in that file: the window stays unsaved once the save is done.
    void storedEditsMakeClosingAsk_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("duringSave");
        // Nine edits, each run without and with a save in flight, give 18 rows.
        for (bool duringSave : {false, true}) {
            const char* when = duringSave ? " while a save is written" : "";
            QTest::addRow("row renamed%s", when) << "rename" << true << duringSave;
            QTest::addRow("row recoloured%s", when) << "colour" << true << duringSave;
            QTest::addRow("curve hidden%s", when) << "hide" << true << duringSave;
            QTest::addRow("title typed on the plot%s", when) << "title" << true << duringSave;
            QTest::addRow("footer typed on the plot%s", when) << "footer" << true << duringSave;
            QTest::addRow("marker added%s", when) << "marker" << true << duringSave;
            QTest::addRow("same title typed again%s", when) << "sameTitle" << false << duringSave;
            QTest::addRow("same colour chosen%s", when) << "sameColour" << false << duringSave;
            QTest::addRow("table shown%s", when) << "table" << false << duringSave;
        }
    }
    void storedEditsMakeClosingAsk()
    {
        QFETCH(QString, edit);
        QFETCH(bool, asks);
        QFETCH(bool, duringSave);
        ui_graph_window w;
        w.resize(1000, 700);
        w.show();
        std::unique_ptr<lmwPlot> plot(storedPlot());
        w.loadLmwPlot(plot.get());
        QVERIFY(!w.hasUnsavedData());
        QTemporaryDir dir;
        // The writer's callback fails the test if it is ever called.
        WindowDocumentWriter writer([](UnwrittenData&&) { QFAIL("nothing is to be kept"); });
        std::unique_ptr<heldPool> pool;
        if (duringSave) {
            // Unsaved before it: only the save clears the mark, and only when nothing the file
            // keeps changed after its snapshot.
            w.document()->setUnsaved(true);
            // The queued path answers the Save dialog with a file in the temporary directory.
            files.answers.enqueue({dir.filePath("saved.lmw")});
            // While the pool exists the save stays in flight (savesInFlight is 1); resetting it
            // further down lets the save finish after the edit.
            pool.reset(new heldPool);
            QVERIFY(writer.saveMeasurement(&w));
            QCOMPARE(writer.savesInFlight(), 1);
        }
        ui_device_item* row = w.rowOf(w.document()->channels().at(1));
        PlotPressure* pressure = w.getPressurePlot();
        // Opens the plot's inline title or footer editor, finds its QTextEdit child, sets the text
        // and commits it with Return.
        const auto typeOnPlot = [&](bool title, const QString& text) {
            if (title)
                pressure->showTitleEditor();
            else
                pressure->showFooterEditor();
            auto* editor = pressure->findChild<QTextEdit*>();
            QVERIFY(editor);
            editor->setPlainText(text);
            QTest::keyClick(editor, Qt::Key_Return);
        };
        if (edit == "rename")
            QTest::keyClicks(row->form()->lineEditTitle, QStringLiteral(" B"));
        else if (edit == "colour")
            row->setColor(QColor(1, 2, 3));
        else if (edit == "hide")
            row->form()->checkBoxShowCurve->setChecked(false);
        else if (edit == "title")
            typeOnPlot(true, QStringLiteral("Bake-out 2"));
        else if (edit == "footer")
            typeOnPlot(false, QStringLiteral("Oven 4"));
        else if (edit == "marker") {
            w.setPlotMarkerEnabled(true);
            // With marker mode on, a click at the canvas centre adds a second marker to the stored
            // one.
            QTest::mouseClick(pressure->canvas(), Qt::LeftButton, {}, pressure->canvas()->rect().center());
            QCOMPARE(pressure->getMarkerData().size(), 2);
        }
        else if (edit == "sameTitle")
            typeOnPlot(true, QStringLiteral("Bake-out"));
        else if (edit == "sameColour")
            row->setColor(plot->curves.at(1)->color);
        else if (edit == "table")
            w.findChild<QPushButton*>(QStringLiteral("tableViewButton"))->click();
        if (duringSave) {
            QSignalSpy finished(&writer, &WindowDocumentWriter::saveFinished);
            // Dropping the pool lets the held save complete. The second argument of saveFinished
            // is expected to be true.
            pool.reset();
            QTRY_COMPARE(finished.size(), 1);
            QVERIFY(finished.at(0).at(1).toBool());
        }
        // The unsaved mark has to match whether closing should ask.
        QCOMPARE(w.hasUnsavedData(), asks);

        // A No is queued for the unsaved-data question. With it, the test expects the close to be
        // refused when the window asked and accepted when it did not.
        env.prompt.answers.enqueue(QMessageBox::No);
        // A QCloseEvent starts out accepted, so the window must ignore it to refuse the close.
        // Sending it directly skips close().
        QCloseEvent close;
        QCoreApplication::sendEvent(&w, &close);
        QCOMPARE(close.isAccepted(), !asks);
        QCOMPARE(env.prompt.hasText(QStringLiteral("unsaved data")), asks);
        // `env` is shared by all rows and tests, so the prompt's calls and answers are cleared
        // here.
        env.prompt.calls.clear();
        env.prompt.answers.clear();
    }
};

// Creates the application object and runs each private slot. The .moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(DocumentViewsTest)
#include "test_documentviews.moc"
