#include "measurementsession.h"

#include <QDebug>

#include "keepawake.h"
#include "measurementdocument.h"
#include "measurementmanager.h"
#include "services.h"
#include "settingsmanager.h"

namespace {
constexpr qint32 loadLimit = 949;  // thousandths of an interface's time
constexpr int refreshMs = 100;
constexpr int countdownMs = 100;
constexpr int supervisionMs = 1000;
}  // namespace

MeasurementSession::MeasurementSession(QObject* parent)
    : QObject(parent)
{
    m_refresh.setInterval(refreshMs);
    m_countdown.setInterval(countdownMs);
    m_supervision.setInterval(supervisionMs);
    connect(&m_refresh, &QTimer::timeout, this, &MeasurementSession::refreshDue);
    connect(&m_autoSave, &QTimer::timeout, this, &MeasurementSession::autoSaveDue);
    connect(&m_countdown, &QTimer::timeout, this, &MeasurementSession::countdownTick);
    connect(&m_supervision, &QTimer::timeout, this, &MeasurementSession::supervisionTick);
}

MeasurementSession::~MeasurementSession()
{
    halt();
    delete m_measure.data();
}

void MeasurementSession::halt()
{
    blockSignals(true);
    m_refresh.stop();
    m_autoSave.stop();
    m_countdown.stop();
    m_supervision.stop();
    keepAwake::instance()->setMeasuring(this, false);
}

measurementManager* MeasurementSession::manager() const { return m_manager ? m_manager : g_measurementManager; }

QDateTime MeasurementSession::now() const { return lmServices().now(); }

void MeasurementSession::setMeasuring(bool on)
{
    m_measuring = on;
    Q_EMIT measuringChanged(on);
}

void MeasurementSession::startStop(bool calledByDelayTimer)
{
    if (m_measuring)
        stop();
    else
        start(calledByDelayTimer);
}

void MeasurementSession::start(bool calledByDelayTimer)
{
    measurementManager* mm = manager();
    if (!mm) {
        qWarning() << Q_FUNC_INFO << "no measurement manager";
        return;
    }
    // The load is decided before anything of the previous measurement is touched: a refused
    // start leaves it as it was.
    const QList<measureCfg> channels = m_document ? m_document->plannedChannels() : QList<measureCfg>();
    // Nothing to measure: the previous measurement and its data stay, and the session stays idle.
    if (channels.isEmpty()) {
        qDebug() << Q_FUNC_INFO << "no channel is ready to start";
        Q_EMIT nothingToStart(m_delayedArmed);
        return;
    }
    const qint32 intervalMs = m_intervals ? m_intervals->intervalFor(channels) : 1000;
    const qint32 load = mm->getMaxInterfaceLoad(channels, intervalMs);
    qDebug() << "gw Load" << load;
    if (load > loadLimit) {
        Q_EMIT startRefused(intervalMs);
        return;
    }
    launch(channels, intervalMs, calledByDelayTimer && m_startAt.isValid() && now().msecsTo(m_startAt) > 0);
}

// A restart is no new start: the next segment measures what the ended one measured, at its
// interval, whatever the sensors report now (an error only marks the curve, as within a
// segment). Only gauges that are gone drop out; with none left the run ends.
void MeasurementSession::restart()
{
    const QList<measureCfg> channels =
        m_document && m_measure ? m_document->continuedChannels(*m_measure) : QList<measureCfg>();
    if (channels.isEmpty()) {
        qDebug() << Q_FUNC_INFO << "no channel of the run is left";
        // Where its last segment went is told only once the write is over.
        if (m_lastSegmentWritten)
            Q_EMIT runEnded(m_lastSegmentFile, *m_lastSegmentWritten);
        else
            m_endAwaits = m_segments;
        return;
    }
    launch(channels, m_measure->interval, false);
}

void MeasurementSession::launch(const QList<measureCfg>& channels, qint32 intervalMs, bool countDown)
{
    measurementManager* mm = manager();
    delete m_measure.data();
    m_measure = mm->createMeasure(channels, intervalMs);
    Q_EMIT measureCreated(m_measure);

    if (countDown) {
        m_countdown.start();
        Q_EMIT countdownChanged(now().msecsTo(m_startAt));
    } else {
        mm->startMeasure(m_measure);
        Q_EMIT started(m_measure->startTime);
        m_refresh.start();
        const settingsManager* settings = lmServices().settingsStore();
        const int autoSaveMs = settings ? settings->getAutoSaveInterval() : 60000;
        if (autoSaveMs != 0)
            m_autoSave.start(autoSaveMs);
        qDebug() << Q_FUNC_INFO << "interval" << intervalMs << "ms";
    }

    setMeasuring(true);
    keepAwake::instance()->setMeasuring(this, true);
    if (m_delayedArmed && !m_supervision.isActive())
        m_supervision.start();
    Q_EMIT startStopDone(true);
}

void MeasurementSession::stop()
{
    setMeasuring(false);
    Q_EMIT stopping();
    if (manager() && m_measure)
        manager()->stopMeasure(m_measure);
    m_refresh.stop();
    m_autoSave.stop();

    if (m_restartPending) {
        m_restartPending = false;
        restart();
    }
    // Stopped, or a run with nothing left to go on with.
    if (!m_measuring)
        disarm();
    Q_EMIT startStopDone(false);
}

void MeasurementSession::disarm()
{
    m_delayedArmed = false;
    m_supervision.stop();
    keepAwake::instance()->setMeasuring(this, false);
}

void MeasurementSession::finishCountdown()
{
    m_countdown.stop();
    Q_EMIT countdownFinished();
}

void MeasurementSession::countdownTick()
{
    const qint64 remaining = now().msecsTo(m_startAt);
    Q_EMIT countdownChanged(remaining);
    if (remaining > 0) {
        // Stopped while counting down: the countdown goes at this tick.
        if (!m_measuring)
            finishCountdown();
        return;
    }
    finishCountdown();
    if (m_measuring) {
        // The armed measure only reserved the channels: the real start builds a fresh one.
        setMeasuring(false);
        startStop(false);
        if (!m_measuring) {
            // Refused: the channels let go of the armed measure and the session ends idle.
            Q_EMIT stopping();
            if (manager() && m_measure)
                manager()->stopMeasure(m_measure);
            disarm();
            Q_EMIT startStopDone(false);
        }
    }
}

void MeasurementSession::supervisionTick()
{
    if (m_restartHours != 0 && m_nextRestart.isValid() && m_nextRestart < now())
        restartAndSave();

    const qint64 remaining = now().msecsTo(m_stopAt);
    if (remaining > 0 && m_measuring)
        return;
    m_supervision.stop();
    if (m_measuring)
        startStop(false);
}

void MeasurementSession::restartAndSave()
{
    m_nextRestart = now().addSecs(qint64(m_restartHours) * 3600);
    const QString name = restartFileNameFor(m_restartFile, m_restartCount + 1);
    const quint64 segment = ++m_segments;
    m_lastSegmentFile = name;
    m_lastSegmentWritten.reset();
    QPointer<MeasurementSession> self(this);
    const auto done = [self, segment, name](bool written) {
        if (self)
            self->segmentWritten(segment, name, written);
    };
    if (!m_saveSegment || !m_saveSegment(name, done)) {
        // Nothing was saved: the segment stays and goes on, so no reading is lost.
        Q_EMIT segmentNotSaved(name);
        return;
    }
    ++m_restartCount;
    m_restartPending = true;
    startStop(false);
}

void MeasurementSession::segmentWritten(quint64 segment, const QString& fileName, bool written)
{
    if (segment == m_segments)
        m_lastSegmentWritten = written;
    if (segment == m_endAwaits) {
        m_endAwaits = 0;
        Q_EMIT runEnded(fileName, written);
    }
}

bool MeasurementSession::schedule(const QDateTime& start, const QDateTime& stop, int restartHours,
                                  const QString& fileName)
{
    if (!m_delayedArmed) {
        m_restartCount = 0;
        if (restartHours != 0)
            m_nextRestart = now().addSecs(qint64(restartHours) * 3600);
    }
    m_restartHours = restartHours;
    m_restartFile = fileName;
    m_restartPending = false;
    if (!m_measuring)
        m_startAt = start;
    m_stopAt = stop;
    return !(m_measuring || m_delayedArmed);
}

void MeasurementSession::arm()
{
    m_delayedArmed = true;
    startStop(true);
    // A start refused for load leaves nothing armed.
    if (!m_measuring)
        m_delayedArmed = false;
}

void MeasurementSession::raiseScheduleTo(const QDateTime& t)
{
    if (!m_measuring && m_startAt < t)
        m_startAt = t;
    if (m_stopAt < t)
        m_stopAt = t;
}

QString MeasurementSession::restartFileNameFor(const QString& base, int count)
{
    QString stem = base;
    if (stem.endsWith(QStringLiteral(".lmw")))
        stem.chop(4);
    return stem + QLatin1Char('_') + QString::number(count) + QStringLiteral(".lmw");
}
