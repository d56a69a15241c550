/*
 * Builds the measurement window around one MeasurementDocument and one MeasurementSession, both
 * parented to the window. A plot manager, a table view and a text view share one frame, and only
 * one of them is visible at a time. The document asks the window for its plot contents through a
 * callback, and changes to the plot's data mark the document edited. Export, print and plot
 * settings go through runners in windowDialogs and do nothing while a runner is empty. Saving goes
 * through an optional DocumentWriter and reports failure without one.
 */
#include "graphwindow.h"
#include "ui_ui_graph_window.h"

#include <QCloseEvent>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "plotmanager.h"
#include "plotpressure.h"
#include "deviceitem.h"
#include "textview.h"
#include "tableview.h"
#include "timebasesettings.h"
#include "userprompt.h"
#include "windowdialogs.h"

DocumentWriter::~DocumentWriter() = default;

ui_graph_window::ui_graph_window(QWidget* parent)
    : QWidget(parent), ui(new Ui::ui_graph_window), timebaseSettings(std::make_unique<ui_timebase_settings>())
{
    ui->setupUi(this);
    // The document comes before the session, which is handed it at once; after these connects,
    // each channel the document announces gets its row and loses it on removal.
    m_document = new MeasurementDocument(MeasurementDocument::defaultAutoSaveFolder(), this);
    connect(m_document, &MeasurementDocument::channelAdded, this, &ui_graph_window::addRow);
    connect(m_document, &MeasurementDocument::channelRemoved, this, &ui_graph_window::removeRow);
    // The document pulls title, footer, start time, markers and interval from the window through
    // this callback instead of holding the plot itself.
    m_document->setPlotEditor([this] { return plotContents(); });
    m_session = new MeasurementSession(this);
    m_session->setDocument(m_document);
    Q_EMIT isMeasureingChanged(false);

    // Enlarges each side-toolbar button and its icon by 1.4 with rounding, so a 24×24 icon becomes
    // 34×34 (24 × 1.4 = 33.6).
    for (QPushButton* b : ui->sidetoolbar->findChildren<QPushButton*>()) {
        const QSize s = b->iconSize();
        const QSize bigger(int(std::lround(s.width() * 1.4)), int(std::lround(s.height() * 1.4)));
        b->resize(bigger);
        b->setIconSize(bigger);
    }

    // All three views go into the same frame layout; the table and text views start hidden, so the
    // plot is what shows first.
    plotManager = new PlotManager(this);
    ui->framePlots->layout()->addWidget(plotManager);
    tableView = new ui_tableview(this);
    tableView->hide();
    ui->framePlots->layout()->addWidget(tableView);
    textView = new ui_measurement_textview(this);
    textView->hide();
    textViewShown = false;
    ui->framePlots->layout()->addWidget(textView);

    connect(ui->graphViewButton, &QPushButton::clicked, this, &ui_graph_window::changeCurrentView);
    connect(ui->tableViewButton, &QPushButton::clicked, this, &ui_graph_window::changeCurrentView);
    connect(ui->textViewButton, &QPushButton::clicked, this, &ui_graph_window::changeCurrentView);
    ui->splitter->setHandleWidth(6);
    // Must stay after the plot manager is created, because getPressurePlot returns null while
    // plotManager is unset.
    connect(getPressurePlot(), &Plot::dataChanged, m_document, &MeasurementDocument::markEdited);
    connect(ui->pushButtonPlotSettings, &QPushButton::clicked, this, &ui_graph_window::showCurrentPlotSettings);
    // The per-plot settings dialog lives in another library; until it is wired the button waits.
    ui->pushButtonPlotSettings->setEnabled(bool(windowDialogs::plotSettings()));

    // The session's handlers touch the buttons, rows, plot and table view, so the binding comes
    // after all of them exist.
    bindSession();
    connect(this, &ui_graph_window::numOfActiveRelPressureSensorsChanged, getPressurePlot(),
            &Plot::numOfActiveRelPressureSensorsChanged);
    // Caps the left panel at twice the side toolbar's preferred width.
    ui->widgetLeft->setMaximumWidth(2 * ui->sidetoolbar->sizeHint().width());
}

ui_graph_window::~ui_graph_window()
{
    qDebug() << "delete" << Q_FUNC_INFO;
    // Halts the session before anything is deleted, so measurement activity stops before its views
    // go away.
    m_session->halt();
    // Rows first: they leave the table and the plot while both exist.
    for (const QPointer<ui_device_item>& row : rows)
        delete row.data();
    rows.clear();
    delete m_session;  // and its measure
    delete textView;
    delete tableView;
    delete plotManager;
    // Its channels release their gauges; it removes the autosave file and a held recovery file.
    delete m_document;
    Q_EMIT numOfActiveDevItemsChanged();
}

// Live mode keeps every measurement control. The other modes hide Start, delayed start and the
// text view. A loaded file with a stored interval keeps the interval button but locks the dialog
// on that value; a file without one, and a data-logger read-out, lose the button.
void ui_graph_window::setMode(WindowMode mode, qint32 storedIntervalMs)
{
    m_document->setMode(mode);
    if (mode == WindowMode::Live)
        return;
    // Stored curves cannot be measured; a file's interval can be looked at, not changed.
    if (mode == WindowMode::LoadedFile && storedIntervalMs != -1) {
        ui->timerButton->setEnabled(true);
        timebaseSettings->setIntervalLocked(true);
        timebaseSettings->setIntervalMs(storedIntervalMs);
    } else {
        ui->timerButton->hide();
    }
    ui->startButton->hide();
    ui->delayedStartButton->hide();
    ui->textViewButton->hide();
    // A read-out fills its curve for the window's whole life.
    if (mode == WindowMode::DataLogger)
        m_session->refreshAlways();
}

// Callers below check for null, since this returns null while plotManager is unset.
PlotPressure* ui_graph_window::getPressurePlot() const { return plotManager ? plotManager->getPressurePlot() : nullptr; }

void ui_graph_window::setMagnifierEnabled(bool on) { plotManager->setMagnifierEnabled(on); }
void ui_graph_window::setPannerEnabled(bool on) { plotManager->setPannerEnabled(on); }
void ui_graph_window::setZoomerEnabled(bool on) { plotManager->setZoomerEnabled(on); }
void ui_graph_window::setTrackerEnabled(bool on) { plotManager->setTrackerEnabled(on); }
void ui_graph_window::setCursorEnabled(bool on) { plotManager->setCursorEnabled(on); }
void ui_graph_window::setLeakageRatePickerEnabled(bool on) { plotManager->setLeakageRatePickerEnabled(on); }
void ui_graph_window::setCurveMoverEnabled(bool on) { plotManager->setCurveMoverEnabled(on); }
void ui_graph_window::setPlotMarkerEnabled(bool on) { plotManager->setPlotMarkerEnabled(on); }

void ui_graph_window::setSaveAsFileFormat(QString format) { qDebug() << Q_FUNC_INFO << format; }

// Both checks need a runner installed in windowDialogs, as exportwiring::fill does; export also
// needs the pressure plot.
bool ui_graph_window::canExport() const { return getPressurePlot() && bool(windowDialogs::exportPlot()); }
bool ui_graph_window::canPrint() const { return plotManager && bool(windowDialogs::print()); }

// The flag is ignored, and the check is repeated so that a call made while no runner is set does
// nothing.
void ui_graph_window::exportPlot(bool)
{
    if (!canExport())
        return;
    windowDialogs::exportPlot()(getPressurePlot(), this);
}

void ui_graph_window::printPlot()
{
    if (canPrint())
        windowDialogs::print()(plotManager->getPlots(), this, false);
}

void ui_graph_window::printPlotPreview()
{
    if (canPrint())
        windowDialogs::print()(plotManager->getPlots(), this, true);
}

// The runner reports whether the user changed the plot; only a true result marks the document
// unsaved.
void ui_graph_window::showCurrentPlotSettings()
{
    const auto& run = windowDialogs::plotSettings();
    if (!run || !getPressurePlot())
        return;
    if (run(getPressurePlot(), this))
        unsavedData();
}

// Works only as a slot of the view buttons, read through sender(); a direct call returns at once.
// It unchecks and hides everything, then checks and shows the chosen view, so the three buttons
// act as one exclusive group and the shown flags match what is visible. The table is rebuilt and
// the text redrawn each time they are switched to.
void ui_graph_window::changeCurrentView()
{
    QObject* from = sender();
    if (!from)
        return;
    ui->graphViewButton->setChecked(false);
    ui->tableViewButton->setChecked(false);
    ui->textViewButton->setChecked(false);
    plotManager->hide();
    tableView->hide();
    textView->hide();
    tableViewShown = false;
    textViewShown = false;
    textView->setShown(false);
    if (from == ui->graphViewButton) {
        ui->graphViewButton->setChecked(true);
        plotManager->show();
    } else if (from == ui->tableViewButton) {
        ui->tableViewButton->setChecked(true);
        tableViewShown = true;
        tableView->show();
        tableView->rebuildTable();
    } else if (from == ui->textViewButton) {
        ui->textViewButton->setChecked(true);
        textViewShown = true;
        textView->setShown(true);
        textView->show();
        textView->redraw();
    }
    Q_EMIT viewTablePlotChanged();
}

// Driven by the session's refresh timer; only a checked table or graph view is refreshed here,
// never the text view.
void ui_graph_window::update_timer_timeout()
{
    if (ui->tableViewButton->isChecked())
        tableView->update_data();
    else if (ui->graphViewButton->isChecked() && getPressurePlot())
        getPressurePlot()->updateView();
}

// While measuring, the user is asked only if askBeforeClose is set, with a sentence added for
// unsaved data; going on marks the document closing and then stops. When idle, the user is asked
// only about unsaved data with askBeforeClose set. No is the default, and any answer but Yes
// ignores the close.
void ui_graph_window::closeEvent(QCloseEvent* event)
{
    qDebug() << "Close Event" << Q_FUNC_INFO;
    UserPrompt* prompt = UserPrompt::instance();
    if (isMeasureing()) {
        if (askBeforeClose) {
            QString text = tr("Are you sure you want to close $TABNAME? A measurement is currently running!");
            if (hasUnsavedData())
                text += QLatin1Char(' ') + tr("Its data have not been saved and will be lost.");
            text.replace(QStringLiteral("$TABNAME"), getPlotTitle());
            if (prompt->ask(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
                QMessageBox::Yes) {
                event->ignore();
                return;
            }
        }
        // Closing first: the Stop's autosave would only be thrown away with the window.
        m_document->markClosing();
        startStopMeasurement(false);
        event->accept();
        return;
    }
    if (hasUnsavedData() && askBeforeClose) {
        QString text = tr("Are you sure you want to close $TABNAME? The tab contains unsaved data!");
        text.replace(QStringLiteral("$TABNAME"), getPlotTitle());
        if (prompt->ask(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
            QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    m_document->markClosing();
    event->accept();
}

// ---- documents ----

bool ui_graph_window::saveMeasurement() { return m_writer && m_writer->saveMeasurement(this); }

// Without a writer, done is never called and false is returned; otherwise done moves to the
// writer, which calls it when the asynchronous write ends.
bool ui_graph_window::saveToFile(const QString& fileName, std::function<void(bool)> done)
{
    if (!m_writer) {
        qDebug() << "Can not save file to " << fileName << "(no document support)";
        return false;
    }
    return m_writer->saveToFile(m_document, fileName, std::move(done));
}

void ui_graph_window::autoSave()
{
    if (m_writer)
        m_writer->autoSave(m_document);
    else
        qDebug() << "Trigger autosave to: " << m_document->autoSaveFileName() << "skipped: no document support";
}

// Prefers the current measure's positive interval; a measure that is gone, or one with an interval
// of 0, falls back to the dialog's value.
qint32 ui_graph_window::measurementIntervalMs()
{
    const QPointer<measure> current = m_session->currentMeasure();
    if (current && current->interval > 0)
        return current->interval;
    return timebaseSettings->getIntervalMs();
}

// Without a pressure plot only intervalMs is filled, and the other fields keep their defaults.
MeasurementDocument::PlotContents ui_graph_window::plotContents()
{
    MeasurementDocument::PlotContents c;
    if (PlotPressure* plot = getPressurePlot()) {
        c.title = plot->title().text();
        c.footer = plot->footer().text();
        c.startTime = plot->getStartTime();
        c.markers = plot->getMarkerData();
    }
    c.intervalMs = measurementIntervalMs();
    return c;
}

// Integer division drops the sub-second part, and days are not wrapped. For example, 90061000 ms
// gives 1 day, 25 % 24 = 1 hour, 1501 % 60 = 1 minute and 90061 % 60 = 1 second, shown as
// 01:01:01:01; %L formats numbers by the locale.
QString ui_graph_window::durationText(qint64 ms)
{
    const QChar zero(QLatin1Char('0'));
    return QStringLiteral("%L1:%L2:%L3:%L4")
        .arg(ms / 86400000, 2, 10, zero)
        .arg((ms / 3600000) % 24, 2, 10, zero)
        .arg((ms / 60000) % 60, 2, 10, zero)
        .arg((ms / 1000) % 60, 2, 10, zero);
}
