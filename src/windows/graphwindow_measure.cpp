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

// ---- delayed measurement ----

QString ui_graph_window::countdownText(qint64 ms) const
{
    return tr("Time until start of measurement") + QStringLiteral(":\n\n") + durationText(qMax<qint64>(0, ms));
}

void ui_graph_window::placeCountdown()
{
    if (!countdown)
        return;
    countdown->adjustSize();
    PlotPressure* plot = getPressurePlot();
    const int plotW = plot ? plot->width() : ui->framePlots->width();
    const int plotH = plot ? plot->height() : ui->framePlots->height();
    const QPoint centre(width() - ui->framePlots->width() + plotW / 2, height() - ui->framePlots->height() + plotH / 2);
    countdown->move(centre - QPoint(countdown->width() / 2, countdown->height() / 2));
}

void ui_graph_window::startCountdown()
{
    if (countdown)
        countdown->deleteLater();
    countdown = new QLabel(this);
    countdown->setObjectName(QStringLiteral("countdownLabel"));
    countdown->setAlignment(Qt::AlignCenter);
    QFont f = font();
    f.setPointSize(14);
    f.setWeight(75);
    countdown->setFont(f);
    countdown->setText(countdownText(now().msecsTo(delayedStartTime)));
    placeCountdown();
    countdown->show();
    countdown->raise();

    if (countdownTimer)
        countdownTimer->deleteLater();
    countdownTimer = new QTimer(this);
    countdownTimer->setInterval(100);
    QPointer<ui_graph_window> self(this);
    connect(countdownTimer, &QTimer::timeout, this, [self] {
        if (self)
            self->countdownTick();
    });
    countdownTimer->start();
}

void ui_graph_window::countdownTick()
{
    const qint64 remaining = now().msecsTo(delayedStartTime);
    if (countdown) {
        countdown->setText(countdownText(remaining));
        placeCountdown();
    }
    auto finish = [this] {
        if (countdownTimer) {
            countdownTimer->stop();
            countdownTimer->deleteLater();
        }
        countdownTimer.clear();
        if (countdown)
            countdown->deleteLater();
    };
    if (remaining > 0) {
        if (!measuring)
            finish();
        return;
    }
    finish();
    if (measuring) {
        setMeasuring(false);
        startStopMeasurement(false);
        if (!measuring)
            keepAwake::instance()->setMeasuring(this, false);
    }
}

void ui_graph_window::supervisionTick()
{
    if (restartAndSaveHours != 0 && nextRestartTime.isValid() && nextRestartTime < now())
        restartAndSave();

    const qint64 remaining = now().msecsTo(delayedStopTime);
    if (remaining > 0 && measuring)
        return;
    if (supervisionTimer) {
        supervisionTimer->stop();
        supervisionTimer->deleteLater();
    }
    supervisionTimer.clear();
    if (measuring)
        startStopMeasurement(false);
}

void ui_graph_window::restartAndSave()
{
    nextRestartTime = now().addSecs(qint64(restartAndSaveHours) * 3600);
    const QString name = restartFileNameFor(restartFileName, restartCount + 1);
    QPointer<ui_graph_window> self(this);
    const bool started = saveToFile(name, [self, name](bool ok) {
        if (!ok && self)
            UserPrompt::instance()->tell(self, QMessageBox::Warning, self->windowTitle(),
                                         tr("The measurement segment could not be written to %1.").arg(name));
    });
    if (!started) {
        // Nothing was saved: the segment stays in the window and goes on, so no reading is lost.
        UserPrompt::instance()->tell(this, QMessageBox::Warning, windowTitle(),
                                     tr("The measurement could not be saved to %1. It goes on without a restart, "
                                        "so no data are lost; please save it yourself.")
                                         .arg(name));
        return;
    }
    ++restartCount;
    restartPending = true;
    startStopMeasurement(false);
}

void ui_graph_window::on_delayedStartButton_clicked()
{
    ui_measurement_timer dialog(this, measuring);
    connect(&dialog, &ui_measurement_timer::timersUpdated, this, &ui_graph_window::updateMeasurementTimers,
            Qt::UniqueConnection);
    const QDateTime t = now();
    if (delayedStartTime.isNull() && delayedStopTime.isNull()) {
        dialog.setStartTimeMinimum(t);
        dialog.setStopTimeMinimum(t);
        dialog.setStartTime(t);
        dialog.setStopTime(t.addSecs(300));
    } else {
        if (!measuring) {
            dialog.setStartTimeMinimum(t);
            if (delayedStartTime < t)
                delayedStartTime = t;
        }
        dialog.setStopTimeMinimum(t);
        if (delayedStopTime < t)
            delayedStopTime = t;
        dialog.setStartTime(delayedStartTime);
        dialog.setStopTime(delayedStopTime);
        dialog.setRestartAndSave(restartAndSaveHours);
        dialog.setFileName(restartFileName);
    }
    dialog.setStartTimeDisabled(measuring);
    dialog.setRestartAndSaveDisabled(measuring);
    dialog.exec();
}

void ui_graph_window::updateMeasurementTimers(QPair<QDateTime, QDateTime> updatedTimers, int restartAndSave,
                                              QString filename)
{
    if (!delayedMeasurementArmed) {
        restartCount = 0;
        if (restartAndSave != 0)
            nextRestartTime = now().addSecs(qint64(restartAndSave) * 3600);
    }
    restartAndSaveHours = restartAndSave;
    restartFileName = filename;
    restartPending = false;
    if (!measuring)
        delayedStartTime = updatedTimers.first;
    delayedStopTime = updatedTimers.second;
    if (measuring || delayedMeasurementArmed)
        return;
    if (unsaved) {
        if (UserPrompt::instance()->ask(this, windowTitle(),
                                        tr("Are you sure you want to overwrite this unsaved measurement?"),
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    delayedMeasurementArmed = true;
    startStopMeasurement(true);
    // A start refused for load leaves nothing armed.
    if (!measuring)
        delayedMeasurementArmed = false;
}

// ---- buttons and counts ----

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
