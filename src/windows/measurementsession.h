#pragma once
// The measurement of one window, without its widgets: start and stop through the measurement
// manager, the delayed start with its countdown, the supervised stop time, restart-and-save, and
// the view-refresh and autosave timers. A start measures the channels of its document that take
// part, at the interval its interval chooser (the window's interval dialog) picks for them.
// The window gives it a way to save a segment, shows what it reports, and asks the user where a
// question is due.

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

#include "intervalchooser.h"
#include "measure.h"
#include "measurecfg.h"

class measurementManager;
class MeasurementDocument;

class MeasurementSession : public QObject
{
    Q_OBJECT
public:
    explicit MeasurementSession(QObject* parent = nullptr);
    ~MeasurementSession() override;

    // Seam: the manager defaults to the process-wide one. Time comes from the services' clock.
    void setMeasurementManager(measurementManager* manager) { m_manager = manager; }
    measurementManager* manager() const;
    QDateTime now() const;
    // What a start measures; without a document nothing (the start stops at once).
    void setDocument(MeasurementDocument* document) { m_document = document; }
    // Without a chooser a start measures every second.
    void setIntervalChooser(intervalChooser* chooser) { m_intervals = chooser; }
    // Starts writing one restart-and-save segment; false when the write could not be started.
    // Once started, done(written) runs when the file is written or its write failed.
    using SegmentSaver = std::function<bool(const QString& fileName, std::function<void(bool written)> done)>;
    void setSegmentSaver(SegmentSaver saver) { m_saveSegment = std::move(saver); }

    // Measuring, or counting down to a delayed start.
    bool isMeasuring() const { return m_measuring; }
    bool isCountingDown() const { return m_countdown.isActive(); }
    bool isDelayedArmed() const { return m_delayedArmed; }
    QPointer<measure> currentMeasure() const { return m_measure; }
    QDateTime delayedStartTime() const { return m_startAt; }
    QDateTime delayedStopTime() const { return m_stopAt; }
    int restartAndSaveHours() const { return m_restartHours; }
    QString restartFileName() const { return m_restartFile; }
    int restartCount() const { return m_restartCount; }
    QDateTime nextRestartTime() const { return m_nextRestart; }
    bool isRefreshing() const { return m_refresh.isActive(); }
    bool isAutoSaving() const { return m_autoSave.isActive(); }

    // Stops a running measurement, starts one otherwise; a start from the delayed-start path
    // counts down first when the start time lies ahead.
    void startStop(bool calledByDelayTimer);
    // New times for the delayed measurement. A running one only takes the stop time and the
    // restart settings. True when the session is idle and may be armed now.
    bool schedule(const QDateTime& start, const QDateTime& stop, int restartHours, const QString& fileName);
    // Arms the scheduled measurement: a countdown, or an immediate start.
    void arm();
    // Stored times that lie in the past move up to t (the start time only while idle).
    void raiseScheduleTo(const QDateTime& t);
    // The view refresh runs from now on for the session's life (a data-logger read-out).
    void refreshAlways() { m_refresh.start(); }
    // The owner goes: no further signals, timers stopped, the keep-awake request released. The
    // measure stays until the session is deleted.
    void halt();

    // The file of one restart-and-save segment: base without ".lmw" + "_" + n + ".lmw".
    static QString restartFileNameFor(const QString& base, int count);

Q_SIGNALS:
    void measuringChanged(bool on);
    // The interfaces cannot poll the planned channels at the planned interval: nothing changed.
    void startRefused(qint32 intervalMs);
    // A start found no channel ready to start: nothing changed, and the session is idle (a
    // delayed start that ends so is disarmed). delayed: a delayed measurement's start, at its
    // arming or at its start time.
    void nothingToStart(bool delayed);
    // A restart found none of the run's gauges left: the run ended, disarmed. Told once the
    // write of its last segment to lastSegment is over: saved, or it failed.
    void runEnded(QString lastSegment, bool saved);
    // A new measure replaced the previous one (deleted by now); it is not running yet.
    void measureCreated(measure* m);
    // A stop begins; the measure is still running.
    void stopping();
    // The measure runs; startTime in ms since the epoch.
    void started(qint64 startTime);
    void countdownChanged(qint64 remainingMs);
    void countdownFinished();
    // At the end of every start, arming and stop.
    void startStopDone(bool started);
    void refreshDue();
    void autoSaveDue();
    // The segment of a restart could not be saved: it goes on without a restart.
    void segmentNotSaved(QString fileName);

private:
    void start(bool calledByDelayTimer);
    void restart();
    void launch(const QList<measureCfg>& channels, qint32 intervalMs, bool countDown);
    void stop();
    void setMeasuring(bool on);
    void countdownTick();
    void finishCountdown();
    void supervisionTick();
    void restartAndSave();
    void segmentWritten(quint64 segment, const QString& fileName, bool written);
    void disarm();

    measurementManager* m_manager = nullptr;
    QPointer<MeasurementDocument> m_document;
    intervalChooser* m_intervals = nullptr;
    SegmentSaver m_saveSegment;

    QPointer<measure> m_measure;
    bool m_measuring = false;
    QTimer m_refresh;
    QTimer m_autoSave;
    QTimer m_countdown;
    QTimer m_supervision;

    QDateTime m_startAt;
    QDateTime m_stopAt;
    bool m_delayedArmed = false;
    bool m_restartPending = false;
    int m_restartHours = 0;
    int m_restartCount = 0;
    QDateTime m_nextRestart;
    QString m_restartFile;
    // Segment writes, counted over the session's life; the outcome of the last one once known,
    // and the one whose outcome an ended run waits for (0: none).
    quint64 m_segments = 0;
    QString m_lastSegmentFile;
    std::optional<bool> m_lastSegmentWritten;
    quint64 m_endAwaits = 0;
};
