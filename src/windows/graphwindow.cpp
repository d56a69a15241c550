#include "graphwindow.h"
#include "ui_ui_graph_window.h"

#include <QCloseEvent>
#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QUuid>
#include <cmath>

#include "keepawake.h"
#include "lmconf.h"
#include "plotmanager.h"
#include "plotpressure.h"
#include "deviceitem.h"
#include "textview.h"
#include "tableview.h"
#include "timebasesettings.h"
#include "userprompt.h"
#include "windowdialogs.h"

graphWindowDocument::~graphWindowDocument() = default;

namespace {
graphWindowDocument* s_document = nullptr;
}

ui_graph_window::ui_graph_window(QWidget* parent)
    : QWidget(parent), ui(new Ui::ui_graph_window), timebaseSettings(std::make_unique<ui_timebase_settings>())
{
    ui->setupUi(this);
    askBeforeClose = true;
    unsaved = false;
    tableViewShown = false;

    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                         QStringLiteral("/autoSave/") +
                         QUuid::createUuid().toString().remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    autoSaveFileName = base + QStringLiteral(".lmw");
    autoSaveTmpFileName = base + QStringLiteral("_tmp.lmw");

    measuring = false;
    Q_EMIT isMeasureingChanged(false);
    currentMeasure.clear();

    for (QPushButton* b : ui->sidetoolbar->findChildren<QPushButton*>()) {
        const QSize s = b->iconSize();
        const QSize bigger(int(std::lround(s.width() * 1.4)), int(std::lround(s.height() * 1.4)));
        b->resize(bigger);
        b->setIconSize(bigger);
    }

    updateTimer.setInterval(100);
    connect(&updateTimer, &QTimer::timeout, this, &ui_graph_window::update_timer_timeout, Qt::UniqueConnection);
    connect(&autoSaveTimer, &QTimer::timeout, this, &ui_graph_window::autoSave, Qt::UniqueConnection);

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
    connect(ui->pushButtonPlotSettings, &QPushButton::clicked, this, &ui_graph_window::showCurrentPlotSettings);
    // The per-plot settings dialog lives in another library; until it is wired the button waits.
    ui->pushButtonPlotSettings->setEnabled(bool(windowDialogs::plotSettings()));

    loadedGraph = false;
    delayedStartTime = QDateTime();
    delayedStopTime = QDateTime();
    delayedMeasurementArmed = false;
    numOfActiveDevItems = 0;

    connect(this, &ui_graph_window::numOfActiveRelPressureSensorsChanged, getPressurePlot(),
            &Plot::numOfActiveRelPressureSensorsChanged);
    ui->widgetLeft->setMaximumWidth(2 * ui->sidetoolbar->sizeHint().width());
}

ui_graph_window::~ui_graph_window()
{
    qDebug() << "delete" << Q_FUNC_INFO;
    keepAwake::instance()->setMeasuring(this, false);
    updateTimer.stop();
    autoSaveTimer.stop();
    // Rows first: they release their devices and leave the table while plot and table exist.
    for (const QPointer<ui_device_item>& row : deviceItems)
        delete row.data();
    deviceItems.clear();
    // Stored-data devices are children of this window and die after it: they must not call back.
    for (auto it = deviceItemMap.keyBegin(); it != deviceItemMap.keyEnd(); ++it)
        disconnect(*it, &QObject::destroyed, this, &ui_graph_window::forgetDevice);
    deviceItemMap.clear();
    if (currentMeasure)
        delete currentMeasure.data();
    delete textView;
    delete tableView;
    delete plotManager;
    delete ui;
    QFile::remove(autoSaveFileName);
    releaseRecoveryFile();
    Q_EMIT numOfActiveDevItemsChanged();
}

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

bool ui_graph_window::canExport() const { return getPressurePlot() && bool(windowDialogs::exportPlot()); }
bool ui_graph_window::canPrint() const { return plotManager && bool(windowDialogs::print()); }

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

void ui_graph_window::showCurrentPlotSettings()
{
    const auto& run = windowDialogs::plotSettings();
    if (!run || !getPressurePlot())
        return;
    if (run(getPressurePlot(), this))
        unsavedData();
}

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

void ui_graph_window::update_timer_timeout()
{
    if (ui->tableViewButton->isChecked())
        tableView->update_data();
    else if (ui->graphViewButton->isChecked() && getPressurePlot())
        getPressurePlot()->updateView();
}

void ui_graph_window::closeEvent(QCloseEvent* event)
{
    qDebug() << "Close Event" << Q_FUNC_INFO;
    UserPrompt* prompt = UserPrompt::instance();
    if (measuring) {
        if (askBeforeClose) {
            QString text = tr("Are you sure you want to close $TABNAME? A measurement is currently running!");
            if (unsaved)
                text += QLatin1Char(' ') + tr("Its data have not been saved and will be lost.");
            text.replace(QStringLiteral("$TABNAME"), plotTitle);
            if (prompt->ask(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
                QMessageBox::Yes) {
                event->ignore();
                return;
            }
        }
        startStopMeasurement(false);
        event->accept();
        return;
    }
    if (unsaved && askBeforeClose) {
        QString text = tr("Are you sure you want to close $TABNAME? The tab contains unsaved data!");
        text.replace(QStringLiteral("$TABNAME"), plotTitle);
        if (prompt->ask(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
            QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

// ---- documents ----

void ui_graph_window::setRecovered(const QString& heldFile)
{
    recoveryFileName = heldFile;
    unsaved = true;
}

void ui_graph_window::releaseRecoveryFile()
{
    if (recoveryFileName.isEmpty())
        return;
    if (!QFile::remove(recoveryFileName) && QFile::exists(recoveryFileName))
        qWarning() << Q_FUNC_INFO << "could not remove" << recoveryFileName;
    recoveryFileName.clear();
}

void ui_graph_window::setDocument(graphWindowDocument* document) { s_document = document; }
graphWindowDocument* ui_graph_window::document() { return s_document; }

bool ui_graph_window::saveMeasurement() { return s_document && s_document->saveMeasurement(this); }

bool ui_graph_window::saveToFile(const QString& fileName, std::function<void(bool)> done)
{
    if (!s_document) {
        qDebug() << "Can not save file to " << fileName << "(no document support)";
        return false;
    }
    return s_document->saveToFile(this, fileName, std::move(done));
}

lmwPlot* ui_graph_window::createLmwPlot() { return s_document ? s_document->createLmwPlot(this) : nullptr; }

void ui_graph_window::loadLmwPlot(lmwPlot* plot)
{
    if (s_document)
        s_document->loadLmwPlot(this, plot);
}

void ui_graph_window::loadDataLogger(QPointer<device> dev)
{
    if (s_document)
        s_document->loadDataLogger(this, dev);
}

void ui_graph_window::autoSave()
{
    if (s_document)
        s_document->autoSave(this);
    else
        qDebug() << "Trigger autosave to: " << autoSaveFileName << "skipped: no document support";
}

qint32 ui_graph_window::measurementIntervalMs()
{
    if (currentMeasure && currentMeasure->interval > 0)
        return currentMeasure->interval;
    return timebaseSettings->getIntervalMs();
}

QString ui_graph_window::durationText(qint64 ms)
{
    const QChar zero(QLatin1Char('0'));
    return QStringLiteral("%L1:%L2:%L3:%L4")
        .arg(ms / 86400000, 2, 10, zero)
        .arg((ms / 3600000) % 24, 2, 10, zero)
        .arg((ms / 60000) % 60, 2, 10, zero)
        .arg((ms / 1000) % 60, 2, 10, zero);
}

QString ui_graph_window::restartFileNameFor(const QString& base, int count)
{
    QString stem = base;
    if (stem.endsWith(QStringLiteral(".lmw")))
        stem.chop(4);
    return stem + QLatin1Char('_') + QString::number(count) + QStringLiteral(".lmw");
}

QColor ui_graph_window::graphColor(int position)
{
    if (!g_lmConf || g_lmConf->application.lineColors.isEmpty())
        return QColor(Qt::black);
    const QList<QColor>& colors = g_lmConf->application.lineColors;
    return colors.at(((position % colors.size()) + colors.size()) % colors.size());
}
