// The window's side of a delayed measurement: its dialog, the countdown label and the
// restart-and-save segments, which the session times.

#include "graphwindow.h"
#include "ui_ui_graph_window.h"

#include <QDebug>
#include <QLabel>

#include "plotpressure.h"
#include "measurementtimer.h"
#include "userprompt.h"

// Negative remaining times are shown as zero, so an overdue start reads 00:00:00:00 rather than
// showing a minus sign.
QString ui_graph_window::countdownText(qint64 ms) const
{
    return tr("Time until start of measurement") + QStringLiteral(":\n\n") + durationText(qMax<qint64>(0, ms));
}

// Centres the label on the plot, taking framePlots to sit flush with the window's bottom-right
// corner. With a 1000 px window, an 800 px frame and an 800 px plot, the centre x is 1000 − 800 +
// 400 = 600, and the label is then shifted left by half its width.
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

// The label is created on the first tick and only updated after that; countdown is a QPointer, so
// once the label is deleted the next countdown builds a new one.
void ui_graph_window::showCountdown(qint64 remainingMs)
{
    if (!countdown) {
        countdown = new QLabel(this);
        countdown->setObjectName(QStringLiteral("countdownLabel"));
        countdown->setTextFormat(Qt::PlainText);
        countdown->setAlignment(Qt::AlignCenter);
        QFont f = font();
        f.setPointSize(14);
        f.setWeight(75);
        countdown->setFont(f);
        countdown->show();
        countdown->raise();
    }
    countdown->setText(countdownText(remainingMs));
    placeCountdown();
}

// The edit and measure counts are taken before the asynchronous write. On success, the document is
// marked saved up to those edits only if it still exists and has taken no new measure since, so
// edits made during the write stay unsaved. done runs whatever the outcome.
bool ui_graph_window::saveSegment(const QString& name, std::function<void(bool written)> done)
{
    if (!m_writer) {
        qDebug() << "Can not save file to " << name << "(no document support)";
        return false;
    }
    QPointer<MeasurementDocument> document(m_document);
    const quint64 edits = m_document->editCount();
    const quint64 measures = m_document->measureCount();
    return m_writer->saveSegment(m_document, name, [document, edits, measures, done = std::move(done)](bool written) {
        // A run that ended at this restart still shows the segment, which the file now holds.
        if (written && document && document->measureCount() == measures)
            document->markSavedAsOf(edits);
        if (done)
            done(written);
    });
}

// With no schedule, the dialog proposes a start now and a stop 300 s later. With one, it shows the
// schedule after raiseScheduleTo moves any past times up to now. While measuring, the start time
// and restart-and-save are locked, and only the stop time can change.
void ui_graph_window::on_delayedStartButton_clicked()
{
    const bool measuring = isMeasureing();
    ui_measurement_timer dialog(this, measuring);
    connect(&dialog, &ui_measurement_timer::timersUpdated, this, &ui_graph_window::updateMeasurementTimers,
            Qt::UniqueConnection);
    const QDateTime t = m_session->now();
    if (m_session->delayedStartTime().isNull() && m_session->delayedStopTime().isNull()) {
        dialog.setStartTimeMinimum(t);
        dialog.setStopTimeMinimum(t);
        dialog.setStartTime(t);
        dialog.setStopTime(t.addSecs(300));
    } else {
        if (!measuring)
            dialog.setStartTimeMinimum(t);
        dialog.setStopTimeMinimum(t);
        m_session->raiseScheduleTo(t);
        dialog.setStartTime(m_session->delayedStartTime());
        dialog.setStopTime(m_session->delayedStopTime());
        dialog.setRestartAndSave(m_session->restartAndSaveHours());
        dialog.setFileName(m_session->restartFileName());
    }
    dialog.setStartTimeDisabled(measuring);
    dialog.setRestartAndSaveDisabled(measuring);
    dialog.exec();
}

void ui_graph_window::updateMeasurementTimers(QPair<QDateTime, QDateTime> updatedTimers, int restartAndSave,
                                              QString filename)
{
    // Arming waits until the user agrees to overwrite unsaved data; answering No leaves the
    // session unarmed.
    if (!m_session->schedule(updatedTimers.first, updatedTimers.second, restartAndSave, filename))
        return;  // a running measurement only takes the new stop time
    if (hasUnsavedData()) {
        if (UserPrompt::instance()->ask(this, windowTitle(),
                                        tr("Are you sure you want to overwrite this unsaved measurement?"),
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    m_session->arm();
}
