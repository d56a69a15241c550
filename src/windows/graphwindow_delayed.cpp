// The delayed measurement of one window: its dialog, the countdown to the start, the
// supervision of the stop time and the periodic restart-and-save.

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
    countdown->setTextFormat(Qt::PlainText);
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

