// Measurement control of one window: start, stop, the delayed start with its countdown, the
// periodic restart-and-save, the measurement buttons and the active-row count.

#include "graphwindow.h"
#include "ui_ui_graph_window.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>

#include "keepawake.h"
#include "measurementmanager.h"
#include "plotcurve.h"
#include "leakageratepicker.h"
#include "plotmanager.h"
#include "plotpressure.h"
#include "settingsmanager.h"
#include "deviceitem.h"
#include "measurementtimer.h"
#include "tableview.h"
#include "timebasesettings.h"
#include "userprompt.h"

namespace {
std::function<QDateTime()>& clockSource()
{
    static std::function<QDateTime()> c;
    return c;
}
constexpr qint32 loadLimit = 949;  // thousandths of an interface's time
}  // namespace

void ui_graph_window::setClock(std::function<QDateTime()> clock) { clockSource() = std::move(clock); }
QDateTime ui_graph_window::now() { return clockSource() ? clockSource()() : QDateTime::currentDateTime(); }

void ui_graph_window::setMeasurementManager(measurementManager* m)
{
    m_manager = m;
    timebaseSettings->setMeasurementManager(m);
}

measurementManager* ui_graph_window::manager() const { return m_manager ? m_manager : g_measurementManager; }

void ui_graph_window::setMeasuring(bool on)
{
    measuring = on;
    Q_EMIT isMeasureingChanged(on);
}

QList<measureCfg> ui_graph_window::collectChannels() const
{
    QList<measureCfg> channels;
    for (const QPointer<ui_device_item>& row : deviceItems)
        if (row && row->isConnected() && row->isActive())
            channels.append(row->getMeasureCfg());
    return channels;
}

void ui_graph_window::on_startButton_clicked()
{
    if (unsaved && !measuring) {
        if (UserPrompt::instance()->ask(this, windowTitle(),
                                        tr("Are you sure you want to overwrite this unsaved measurement?"),
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    startStopMeasurement(false);
}

void ui_graph_window::startStopMultipleMeasurements() { startStopMeasurement(false); }

void ui_graph_window::startStopMeasurement(bool calledByDelayTimer)
{
    if (measuring)
        stopMeasurement();
    else
        startMeasurement(calledByDelayTimer);
}

void ui_graph_window::startMeasurement(bool calledByDelayTimer)
{
    measurementManager* mm = manager();
    if (!mm) {
        qWarning() << Q_FUNC_INFO << "no measurement manager";
        return;
    }
    // The load is decided before anything of the previous measurement is touched: a refused
    // start leaves curves, markers and ticks as they were.
    const QList<measureCfg> channels = collectChannels();
    timebaseSettings->setMinimumInterval(channels);
    const qint32 intervalMs = timebaseSettings->getIntervalMs();
    const qint32 load = mm->getMaxInterfaceLoad(channels, intervalMs);
    qDebug() << "gw Load" << load;
    if (load > loadLimit) {
        timebaseSettings->setMinimumInterval(channels);
        UserPrompt::instance()->tell(
            this, QMessageBox::Warning, windowTitle(),
            tr("The measurement was not started: the interfaces cannot poll the selected devices every %1 s. "
               "Choose an interval of at least %2 s.")
                .arg(QLocale().toString(intervalMs / 1000.0, 'f', 3))
                .arg(QLocale().toString(timebaseSettings->minimumSeconds(), 'f', 3)));
        timebaseSettings->show();
        return;
    }

    if (currentMeasure)
        delete currentMeasure.data();
    currentMeasure.clear();

    PlotPressure* plot = getPressurePlot();
    for (const QPointer<ui_device_item>& row : deviceItems) {
        if (!row)
            continue;
        if (QPointer<PlotCurve> curve = row->getPlotCurve()) {
            if (curve->hasLeakageRate() && curve->getLeakageRatePicker())
                curve->getLeakageRatePicker()->removeLeakageRate();
            curve->clearPrivateData();
        }
        if (plot)
            plot->clearMarkers();
        if (!(row->isConnected() && row->isActive()))
            row->setMeasureEnabled(false);
    }
    // The old series are gone: a countdown must not be drawn over their last picture.
    if (plot)
        plot->replot();

    currentMeasure = mm->createMeasure(channels, intervalMs);
    for (const QPointer<ui_device_item>& row : deviceItems) {
        if (!row)
            continue;
        const measureCfg own = row->getMeasureCfg();
        for (const QPointer<measureData>& md : currentMeasure->data) {
            if (!md)
                continue;
            const measureCfg cfg = md->getMeasureCfg();
            if (cfg.device == own.device && cfg.dataSource == own.dataSource) {
                row->setMeasureData(md);
                row->setState(ui_device_item::activeMeasure);
            } else if (row->getState() == ui_device_item::inactive) {
                row->setState(ui_device_item::inactiveMeasure);
            }
        }
        row->setMeasureRunning(true);
    }
    timebaseSettings->setIntervalLocked(true);
    tableView->rebuildTable();

    const bool countdownFirst =
        calledByDelayTimer && delayedStartTime.isValid() && now().msecsTo(delayedStartTime) > 0;
    if (countdownFirst) {
        startCountdown();
    } else {
        if (channels.isEmpty()) {
            setMeasuring(true);
            startStopMeasurement(false);
            return;
        }
        mm->startMeasure(currentMeasure);
        if (plot)
            plot->setStartTime(currentMeasure->startTime);
        updateTimer.start();
        unsaved = true;
        const int autoSaveMs = g_settingsManager ? g_settingsManager->getAutoSaveInterval() : 60000;
        if (autoSaveMs != 0)
            autoSaveTimer.start(autoSaveMs);
        qDebug() << Q_FUNC_INFO << "interval" << intervalMs << "ms";
    }

    setMeasuring(true);
    keepAwake::instance()->setMeasuring(this, true);
    ui->startButton->setIcon(QIcon(QStringLiteral(":/images/Measurement/Measurement-Stop.svg")));

    if (delayedMeasurementArmed && !supervisionTimer) {
        supervisionTimer = new QTimer(this);
        supervisionTimer->setInterval(1000);
        QPointer<ui_graph_window> self(this);
        connect(supervisionTimer, &QTimer::timeout, this, [self] {
            if (self)
                self->supervisionTick();
        });
        supervisionTimer->start();
    }

    if (plot) {
        plot->setAxisAutoScale(QwtPlot::xBottom, false);
        plot->setAxisScale(QwtPlot::xBottom, 0, 10, 0);
    }
    Q_EMIT measurementStartStop();
    if (plot)
        qDebug() << "void ui_graph_window::startStopMeasurement(bool)"
                 << "x-AutoScale =" << plot->axisAutoScale(QwtPlot::xBottom)
                 << ", y-AutoScale =" << plot->axisAutoScale(QwtPlot::yLeft);
}

void ui_graph_window::stopMeasurement()
{
    setMeasuring(false);
    for (const QPointer<ui_device_item>& row : deviceItems) {
        if (!row)
            continue;
        if (row->getState() == ui_device_item::activeMeasure || row->getState() == ui_device_item::inactiveMeasure)
            row->setState(ui_device_item::inactive);
        row->setMeasureRunning(false);
    }
    if (manager() && currentMeasure)
        manager()->stopMeasure(currentMeasure);
    updateTimer.stop();
    autoSaveTimer.stop();
    ui->startButton->setIcon(QIcon(QStringLiteral(":/images/Measurement/Measurement-Start.svg")));
    timebaseSettings->setIntervalLocked(false);

    if (restartPending) {
        restartPending = false;
        startStopMeasurement(true);
    } else {
        delayedMeasurementArmed = false;
        if (supervisionTimer)
            supervisionTimer->deleteLater();
        supervisionTimer.clear();
    }
    if (!measuring)
        keepAwake::instance()->setMeasuring(this, false);
    Q_EMIT measurementStartStop();
    if (PlotPressure* plot = getPressurePlot())
        qDebug() << "void ui_graph_window::startStopMeasurement(bool)"
                 << "x-AutoScale =" << plot->axisAutoScale(QwtPlot::xBottom)
                 << ", y-AutoScale =" << plot->axisAutoScale(QwtPlot::yLeft);
}

void ui_graph_window::on_timerButton_clicked()
{
    QList<measureCfg> cfgs;
    for (const QPointer<ui_device_item>& row : deviceItems)
        if (row && row->isActive())
            cfgs.append(row->getMeasureCfg());
    if (!measuring)
        timebaseSettings->setMinimumInterval(cfgs);
    timebaseSettings->show();
}

void ui_graph_window::deviceItemStatusChanged()
{
    if (measuring)
        return;
    bool any = false;
    for (const QPointer<ui_device_item>& row : deviceItems) {
        if (!row || !row->isActive() || !row->isConnected() || row->isHidden())
            continue;
        QPointer<device> dev = row->getDevice();
        if (!dev || (dev->getCurrentErrorFlag(0) & device::Error1))
            continue;
        any = true;
        break;
    }
    ui->startButton->setEnabled(any);
    ui->timerButton->setEnabled(any);
    ui->delayedStartButton->setEnabled(any);
}

void ui_graph_window::updateNumOfActiveDevItems()
{
    int count = 0;
    int relative = 0;
    for (const QPointer<ui_device_item>& row : deviceItems) {
        if (!row || !row->isActive() || !row->isConnected())
            continue;
        ++count;
        if (row->getDataSource() == device::piezoRel)
            ++relative;
    }
    numOfActiveDevItems = count;
    if (PlotPressure* plot = getPressurePlot()) {
        if (relative > 0)
            plot->setRelativePressureMode(true);
        else if (plot->isRelativePressureMode())
            plot->setRelativePressureMode(false);
    }
    Q_EMIT numOfActiveDevItemsChanged();
    Q_EMIT numOfActiveRelPressureSensorsChanged(relative);
}

bool ui_graph_window::hasMeasuringDevItem() const
{
    for (const QPointer<ui_device_item>& row : deviceItems)
        if (row && row->isMeasuring())
            return true;
    return false;
}
