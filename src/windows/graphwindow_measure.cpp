// The window's side of its measurement: how the channels and their rows follow the session's
// measure, the measurement buttons and the active-row count.

#include "graphwindow.h"
#include "ui_ui_graph_window.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "measurementmanager.h"
#include "services.h"
#include "settingsmanager.h"
#include "plotcurve.h"
#include "leakageratepicker.h"
#include "plotmanager.h"
#include "plotpressure.h"
#include "deviceitem.h"
#include "tableview.h"
#include "timebasesettings.h"
#include "userprompt.h"

void ui_graph_window::setMeasurementManager(measurementManager* m)
{
    m_session->setMeasurementManager(m);
    timebaseSettings->setMeasurementManager(m);
}

void ui_graph_window::bindSession()
{
    MeasurementSession* s = m_session;
    s->setIntervalChooser(timebaseSettings.get());
    s->setSegmentSaver(
        [this](const QString& name, std::function<void(bool)> done) { return saveSegment(name, std::move(done)); });
    connect(s, &MeasurementSession::measuringChanged, this, [this](bool on) {
        Q_EMIT isMeasureingChanged(on);
        ui->startButton->setIcon(QIcon(on ? QStringLiteral(":/images/Measurement/Measurement-Stop.svg")
                                          : QStringLiteral(":/images/Measurement/Measurement-Start.svg")));
        // A measuring window can always be stopped, and its stop time changed.
        if (on) {
            ui->startButton->setEnabled(true);
            ui->timerButton->setEnabled(true);
            ui->delayedStartButton->setEnabled(true);
        } else {
            deviceItemStatusChanged();
        }
    });
    connect(s, &MeasurementSession::nothingToStart, this, &ui_graph_window::tellNotStarted);
    // Told once the last segment's write is over: "saved" only of a written file. A failed one
    // has been told already, with the window that keeps its data.
    connect(s, &MeasurementSession::runEnded, this, [this](const QString& lastSegment, bool saved) {
        const QString text = saved ? tr("The delayed measurement of %1 ended at its restart: none of its devices "
                                        "is there any more. Its last segment was saved to %2.")
                                   : tr("The delayed measurement of %1 ended at its restart: none of its devices "
                                        "is there any more. Its last segment could not be saved to %2.");
        UserPrompt::instance()->tell(this, QMessageBox::Warning, windowTitle(), text.arg(getPlotTitle(), lastSegment));
    });
    connect(s, &MeasurementSession::startRefused, this, &ui_graph_window::refuseStart);
    connect(s, &MeasurementSession::measureCreated, this, &ui_graph_window::bindMeasure);
    connect(s, &MeasurementSession::stopping, this, &ui_graph_window::leaveMeasure);
    connect(s, &MeasurementSession::started, this, &ui_graph_window::measurementStarted);
    connect(s, &MeasurementSession::startStopDone, this, &ui_graph_window::startStopDone);
    connect(s, &MeasurementSession::countdownChanged, this, &ui_graph_window::showCountdown);
    connect(s, &MeasurementSession::countdownFinished, this, [this] {
        if (countdown) {
            countdown->hide();
            countdown->deleteLater();
        }
        countdown.clear();
    });
    connect(s, &MeasurementSession::refreshDue, this, &ui_graph_window::update_timer_timeout);
    connect(s, &MeasurementSession::autoSaveDue, this, &ui_graph_window::autoSave);
    connect(s, &MeasurementSession::segmentNotSaved, this, [this](const QString& name) {
        UserPrompt::instance()->tell(this, QMessageBox::Warning, windowTitle(),
                                     tr("The measurement could not be saved to %1. It goes on without a restart, "
                                        "so no data are lost; please save it yourself.")
                                         .arg(name));
    });
}

// What did not start and why; of the old data only what holds now: a delayed start's arming
// already replaced them, a plain start left them as they were.
QString ui_graph_window::notStartedText(bool delayed) const
{
    QString text = delayed ? tr("The delayed measurement of %1 was not started: no selected device is connected "
                                "and free of a sensor error.")
                           : tr("The measurement of %1 was not started: no selected device is connected and "
                                "free of a sensor error.");
    text = text.arg(getPlotTitle());
    const QList<MeasurementChannel*>& channels = m_document->channels();
    if (std::any_of(channels.begin(), channels.end(), [](const MeasurementChannel* c) { return c->hasSamples(); }))
        text += QLatin1Char(' ') + tr("The data shown are kept.");
    return text;
}

void ui_graph_window::tellNotStarted(bool delayed)
{
    UserPrompt::instance()->tell(this, QMessageBox::Warning, windowTitle(), notStartedText(delayed));
}

void ui_graph_window::refuseStart(qint32 intervalMs)
{
    timebaseSettings->setMinimumInterval(m_document->plannedChannels());
    UserPrompt::instance()->tell(
        this, QMessageBox::Warning, windowTitle(),
        tr("The measurement was not started: the interfaces cannot poll the selected devices every %1 s. "
           "Choose an interval of at least %2 s.")
            .arg(QLocale().toString(intervalMs / 1000.0, 'f', 3))
            .arg(QLocale().toString(timebaseSettings->minimumSeconds(), 'f', 3)));
    timebaseSettings->show();
}

// The previous measure is gone: its curves and markers leave, and the channels take the new series.
void ui_graph_window::bindMeasure(measure* m)
{
    PlotPressure* plot = getPressurePlot();
    for (const QPointer<ui_device_item>& row : qAsConst(rows)) {
        if (!row)
            continue;
        if (QPointer<PlotCurve> curve = row->getPlotCurve()) {
            if (curve->hasLeakageRate() && curve->getLeakageRatePicker())
                curve->getLeakageRatePicker()->removeLeakageRate();
            curve->clearPrivateData();
        }
        if (plot)
            plot->clearMarkers();
        // Whatever the new measure does not measure leaves the plot and loses its tick.
        if (!row->channel() || !MeasurementDocument::measures(*m, *row->channel()))
            row->setMeasureEnabled(false);
    }
    // The old series are gone: a countdown must not be drawn over their last picture.
    if (plot)
        plot->replot();

    m_document->takeMeasure(*m);
    timebaseSettings->setIntervalLocked(true);
    tableView->rebuildTable();
    // Answers to the last polls still come in after a Stop.
    for (const QPointer<measureData>& md : qAsConst(m->data)) {
        if (md)
            connect(md, &measureData::new_data_available, this, &ui_graph_window::readingAfterStop);
    }
}

// A poll's answer that lands after the Stop: the Stop's autosave does not hold it, nor, when the
// measurement had no reading before, is the window unsaved yet.
void ui_graph_window::readingAfterStop()
{
    if (isMeasureing())
        return;
    m_document->markUnsaved();
    if (autoSaveOn())
        autoSave();
}

bool ui_graph_window::autoSaveOn()
{
    const settingsManager* settings = lmServices().settingsStore();
    return !settings || settings->getAutoSaveInterval() != 0;
}

void ui_graph_window::measurementStarted(qint64 startTime)
{
    if (PlotPressure* plot = getPressurePlot())
        plot->setStartTime(startTime);
    m_document->setUnsaved(true);
    autoSaveAtStop = true;
}

void ui_graph_window::leaveMeasure()
{
    m_document->leaveMeasure();
    timebaseSettings->setIntervalLocked(false);
}

void ui_graph_window::startStopDone(bool started)
{
    PlotPressure* plot = getPressurePlot();
    if (started && plot) {
        plot->setAxisAutoScale(QwtPlot::xBottom, false);
        plot->setAxisScale(QwtPlot::xBottom, 0, 10, 0);
    }
    // The periodic autosave leaves out the readings of the last interval: a Stop writes it once
    // more (not between the segments of a restart), so a crash after it loses nothing.
    if (!started && !isMeasureing() && autoSaveAtStop) {
        autoSaveAtStop = false;
        if (autoSaveOn() && hasUnsavedData())
            autoSave();
    }
    Q_EMIT measurementStartStop();
    if (plot)
        qDebug() << "void ui_graph_window::startStopMeasurement(bool)"
                 << "x-AutoScale =" << plot->axisAutoScale(QwtPlot::xBottom)
                 << ", y-AutoScale =" << plot->axisAutoScale(QwtPlot::yLeft);
}

void ui_graph_window::on_startButton_clicked()
{
    if (!isMeasureing() && !canStartMeasurement())
        return;
    if (hasUnsavedData() && !isMeasureing()) {
        if (UserPrompt::instance()->ask(this, windowTitle(),
                                        tr("Are you sure you want to overwrite this unsaved measurement?"),
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    startStopMeasurement(false);
}

void ui_graph_window::startStopMultipleMeasurements() { startStopMeasurement(false); }

void ui_graph_window::startStopMeasurement(bool calledByDelayTimer) { m_session->startStop(calledByDelayTimer); }

// The interval's minimum is worked out for what a start would measure.
void ui_graph_window::on_timerButton_clicked()
{
    if (!isMeasureing())
        timebaseSettings->setMinimumInterval(m_document->plannedChannels());
    timebaseSettings->show();
}

bool ui_graph_window::canStartMeasurement() const
{
    return !isMeasureing() && !m_document->plannedChannels().isEmpty();
}

// While the window measures the buttons keep what the start left: Stop stays usable.
void ui_graph_window::deviceItemStatusChanged()
{
    if (isMeasureing())
        return;
    const bool any = canStartMeasurement();
    ui->startButton->setEnabled(any);
    ui->timerButton->setEnabled(any);
    ui->delayedStartButton->setEnabled(any);
}

void ui_graph_window::updateNumOfActiveDevItems()
{
    int count = 0;
    int relative = 0;
    for (const MeasurementChannel* channel : m_document->channels()) {
        if (!channel->takesPart())
            continue;
        ++count;
        if (channel->source() == device::piezoRel)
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
