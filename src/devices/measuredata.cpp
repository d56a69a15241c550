/*
 * Polls one measured channel and stores its samples. startMeasure moves a precise timer into a
 * worker thread, and each tick asks the device for one reading through the shared channelState and
 * its deviceLink. Answers are brought to the GUI thread, where storeSample turns flags into stored
 * values and keeps minimum and maximum. prepareMeasure must run before startMeasure; stopMeasure
 * ends the thread and gives back the measure-user count. Data-logger read-out is a separate chain:
 * each record that arrives asks for the next, until an end flag stops it.
 */
#include "measuredata.h"

#include <QCoreApplication>
#include <QDebug>
#include <cmath>
#include <limits>

#include "lmconf.h"
#include "measurerange.h"
#include "seriesbin.h"

namespace {

// One reading asked for. Its count comes back exactly once: when the answer arrives, or when the
// device drops the request (the callback is destroyed without having been called).
class requestTicket
{
public:
    explicit requestTicket(std::shared_ptr<measureData::channelState> st) : m_state(std::move(st)) {}
    // A request the device drops without ever calling back still gives back its count here; the
    // exchange makes this and answer() agree on exactly one decrement.
    ~requestTicket()
    {
        if (!m_answered.exchange(true))
            m_state->pendingRequests.fetch_sub(1);
    }
    // True for the first answer only.
    bool answer()
    {
        if (m_answered.exchange(true))
            return false;
        m_state->pendingRequests.fetch_sub(1);
        return true;
    }
    const std::shared_ptr<measureData::channelState>& state() const { return m_state; }

private:
    std::shared_ptr<measureData::channelState> m_state;
    std::atomic<bool> m_answered{false};
};

// Runs in the GUI thread. A second answer to one ticket is dropped, and the owner is checked
// because the channel may have been deleted while the request was in flight.
void deliverAnswer(const std::shared_ptr<requestTicket>& ticket, double value, qint64 timestamp,
                   device::errorFlg_t flag)
{
    if (!ticket->answer())
        return;
    const QPointer<measureData>& owner = ticket->state()->owner;
    if (!owner) {
        qDebug() << Q_FUNC_INFO << "this pointer is zero";
        return;
    }
    owner->storeSample(value, timestamp, flag);
}

}  // namespace

// owner is a QPointer, so callbacks that outlive this object find it null instead of dangling.
measureData::measureData(QObject* parent) : QObject(parent), state(std::make_shared<channelState>())
{
    state->owner = this;
    // the first answers come an interval from now: blocks for them are made ready meanwhile
    sampleSeries<double>::prepareBlocks();
    sampleSeries<int>::prepareBlocks();
}

measureData::~measureData()
{
    // The wait is bounded at 100 waits of 100 ms, about 10 s; the timer is deleted only once its
    // thread has ended.
    if (workerThread) {
        QThread* th = workerThread;
        th->quit();
        // Bounded: a tick holds at most a short lock on its device.
        bool finished = false;
        for (int i = 0; i < 100 && !finished; ++i)
            finished = th->wait(100);
        if (finished) {
            delete timer;
        } else {
            qWarning() << Q_FUNC_INFO << "poll thread did not end; left to finish on its own";
            // The thread is taken out of this object's children so that destroying this object
            // does not delete a thread that is still running; it deletes itself when it finishes,
            // and the timer is left to it.
            th->setParent(nullptr);
            QObject::connect(th, &QThread::finished, th, &QObject::deleteLater);
        }
    } else {
        delete timer;
    }
    timer = nullptr;
    seriesBin bin;
    bin.take(values);
    bin.take(times);
    bin.take(errorTimes);
    bin.take(flags);
    bin.empty();
    qDebug() << Q_FUNC_INFO << "measureData deleted";
}

// A null device leaves the channel unchanged. The link and source are copied into state because
// the poll thread reads only state, never this object.
void measureData::prepareMeasure(measureCfg c, qint32 intervalMs)
{
    if (!c.device) {
        qDebug() << Q_FUNC_INFO << "Is called with device is nullptr";
        return;
    }
    cfg = c;
    device = c.device;
    interval = intervalMs;
    state->link = device->link();
    state->source = cfg.dataSource;
    getCathodeState();
    // The signal is looked up by name because only some device kinds declare it; UniqueConnection
    // keeps a repeated prepare from connecting it twice.
    const int idx = device->metaObject()->indexOfSignal("cathodeModeChanged(uint)");
    if (idx >= 0)
        connect(device, SIGNAL(cathodeModeChanged(uint)), this, SLOT(setCathodeMode(uint)), Qt::UniqueConnection);
}

// Asked only of devices whose attributes give CathodeMode 1 or more; until the answer arrives
// cathodeMode stays -1.
void measureData::getCathodeState()
{
    if (!device)
        return;
    const devAttributes_t* attr = device->getDevAttributes();
    if (!attr || attr->CathodeMode < 1)
        return;
    QPointer<measureData> self(this);
    device->readCathodeControl([self](int st) {
        if (!self) {
            qDebug() << Q_FUNC_INFO << "this pointer is zero";
            return;
        }
        self->cathodeMode = st;
    });
}

void measureData::setCathodeMode(uint mode)
{
    cathodeMode = int(mode);
}

void measureData::startMeasure(qint64 timeOriginMs)
{
    if (!device) {
        qDebug() << Q_FUNC_INFO << "Is called with device is nullptr";
        return;
    }
    // A second start while the thread exists is ignored, so the measure-user count is never taken
    // twice.
    if (workerThread) {
        qDebug() << Q_FUNC_INFO << "already started";
        return;
    }
    state->pendingRequests.store(0);
    device->addMeasureUser(cfg.dataSource);
    measureUserHeld = true;

    // The timer has no parent because it is moved to another thread below. Its interval is at
    // least 1 ms, so an unset interval of -1 polls every 1 ms.
    timer = new QTimer;
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(qMax(1, interval));
    std::shared_ptr<channelState> st = state;
    // The timer itself is the context and the connection is direct, so tick runs in the worker
    // thread. It captures only the shared state, never this.
    connect(timer, &QTimer::timeout, timer, [st] { tick(st); }, Qt::DirectConnection);

    QThread* th = new QThread(this);
    th->setObjectName(QStringLiteral("measureData"));
    workerThread = th;
    timer->moveToThread(th);
    connect(th, &QThread::started, timer, QOverload<>::of(&QTimer::start));
    connect(th, &QThread::finished, timer, &QTimer::stop);
    th->start(QThread::TimeCriticalPriority);

    // The first answer comes one interval after the start: it must not be time 0, or every
    // sample would show one interval early against the start.
    firstTimestamp = timeOriginMs;
    // An origin of 0 leaves the origin unset, so the first stored answer becomes time 0.
    timeOriginSet = timeOriginMs != 0;
    Q_EMIT newMeasurementStarted();
}

bool measureData::isRunning() const
{
    return workerThread && workerThread->isRunning();
}

void measureData::stopMeasure()
{
    // The poll thread ends even when the device is gone, so nothing keeps ticking.
    if (workerThread)
        workerThread->quit();
    if (!device) {
        qDebug() << Q_FUNC_INFO << "Is called with device is nullptr";
        return;
    }
    // A second stop must not take away another channel's use of the same source.
    if (measureUserHeld) {
        measureUserHeld = false;
        device->removeMeasureUser(cfg.dataSource);
    }
}

void measureData::mTimerTimeout()
{
    tick(state);
}

// Runs in the worker thread. With maxPendingRequests 4, a tick skips while 4 requests are
// unanswered; before prepareMeasure there is no link, so it does nothing.
void measureData::tick(const std::shared_ptr<channelState>& st)
{
    if (st->pendingRequests.load() > maxPendingRequests - 1)
        return;
    if (!st->link)
        return;
    // The read lock keeps the device whole until measure() has queued its request.
    st->link->withDevice([&st](::device* dev) {
        // A disconnected device is not asked, and nothing is counted for it.
        if (!dev->isConnected())
            return;
        // The count goes up before the ticket exists, so whichever of answer or destruction comes
        // first brings it back down.
        st->pendingRequests.fetch_add(1);
        auto ticket = std::make_shared<requestTicket>(st);
        dev->measure(
            [ticket](double value, long long int timestamp, ::device::errorFlg_t flag) {
                // The device may answer from any thread; such answers are queued to the
                // application object so that storeSample only ever runs in the GUI thread.
                if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [ticket, value, timestamp, flag] { deliverAnswer(ticket, value, timestamp, flag); },
                        Qt::QueuedConnection);
                    return;
                }
                deliverAnswer(ticket, value, timestamp, flag);
            },
            st->source);
    });
}

double measureData::underrangeValue(::device::dataSource_t source) const
{
    if (source == ::device::combi && device) {
        const devAttributes_t* attr = device->getDevAttributes();
        if (attr && attr->CathodeMode != 0) {
            // Cathode mode 1 selects entry 1; any other mode, including the unknown -1, selects
            // entry 0.
            const int idx = cathodeMode == 1 ? 1 : 0;
            // A configuration with too few entries falls back to the range.
            if (idx < attr->UnderrangeVals.size())
                return attr->UnderrangeVals.at(idx);
        }
    }
    const measureRange r(device.data(), source);
    return r.isValid() ? r.min : std::numeric_limits<double>::quiet_NaN();
}

void measureData::storeSample(double value, qint64 timeMs, device::errorFlg_t flag)
{
    double t;
    // A logger's first record may well be at time 0, so "set" is tracked on its own.
    if (!timeOriginSet) {
        timeOriginSet = true;
        firstTimestamp = timeMs;
        t = 0.0;
    } else {
        // Times are seconds from the origin: a firstTimestamp of 1000 and a timeMs of 3500 give
        // 2.5.
        t = double(timeMs - firstTimestamp) / 1000.0;
    }

    // An Error1 answer adds no value or flag and leaves minimum and maximum untouched.
    if (flag & ::device::Error1) {
        errorTimes.append(t);
        Q_EMIT new_data_available();
        return;
    }

    // flags is appended only when values is, so both stay index-aligned.
    flags.append(int(flag));
    const ::device::dataSource_t source = cfg.dataSource;
    // UR is tested first, so an answer flagged both UR and OR is stored as the range minimum.
    if (flag & ::device::UR) {
        value = underrangeValue(source);
    } else if (flag & (::device::OR | ::device::SEDIS)) {
        const measureRange r(device.data(), source);
        value = r.isValid() ? r.max : std::numeric_limits<double>::quiet_NaN();
    }
    // 0.0 is the gauge's "no valid value": repeat the last real reading. A gap (NaN) is never
    // repeated, or one flagged sample without a range would blank every later 0.0.
    if (value == 0.0 && source != ::device::piezoRel) {
        if (std::isfinite(lastReading)) {
            value = lastReading;
        } else {
            const measureRange r(device.data(), source);
            value = r.isValid() ? r.max : std::numeric_limits<double>::quiet_NaN();
        }
    }
    if (std::isfinite(value))
        lastReading = value;

    // A NaN first sample must not leave minimum and maximum NaN for the rest of the run.
    const bool first = values.isEmpty() || std::isnan(minimum);
    values.append(value);
    times.append(t);
    if (first) {
        minimum = value;
        maximum = value;
    } else {
        if (value < minimum)
            minimum = value;
        if (value > maximum)
            maximum = value;
    }
    Q_EMIT new_data_available();
}

// ---- data-logger read-out ----

void measureData::readKX8DataLogger(QPointer<::device> dev)
{
    device = dev;
    if (!dev)
        return;
    // The device is marked as being read out until one of the end paths below clears the mark.
    dev->setDataloggingReadingFlag(true);
    // Clearing the origin makes the first logger record time 0, whatever its own time is.
    firstTimestamp = 0;
    timeOriginSet = false;
    QPointer<measureData> self(this);
    dev->readLoggingMode([self](int mode) {
        if (!self) {
            qDebug() << Q_FUNC_INFO << "this pointer is zero";
            return;
        }
        qDebug() << "LoggingMode: " << mode;
    });
    // Only one record is requested now; each answer requests the next, so exactly one request is
    // in flight at a time.
    requestNextRecord(dev);
    qDebug() << "KX8 Read triggered";
}

void measureData::readKX8Dataset(double value, double time, device::errorFlg_t flag, QPointer<measureData> md,
                                 QPointer<::device> dev)
{
    // With the channel gone, the reading mark is still cleared so the device is not left marked as
    // being read out.
    if (!md) {
        qDebug() << Q_FUNC_INFO << "thisptr is zero";
        if (dev)
            dev->setDataloggingReadingFlag(false);
        return;
    }
    if (!dev) {
        qDebug() << Q_FUNC_INFO << "thisptr is zero";
        return;
    }
    // These checks compare the whole flag, so a record carrying NoData or CRC together with other
    // bits is stored as an ordinary sample.
    if (flag == ::device::NoData) {
        dev->setDataloggingReadingFlag(false);
        Q_EMIT loggerReadoutEnded(LoggerNoData, tr("Readout finished"), tr("No data to readout."));
        return;
    }
    if (flag == ::device::CRC) {
        dev->setDataloggingReadingFlag(false);
        Q_EMIT loggerReadoutEnded(LoggerAborted, tr("Readout aborted"),
                                  tr("Readout datalogging device stopped due to invalid data."));
        return;
    }
    if (flag == ::device::EndOfData) {
        const devAttributes_t* attr = dev->getDevAttributes();
        // Hardware "01" with a record time below 2048 s does not end the read-out: the record is
        // stored and the next one requested.
        const bool hwv01 = attr && attr->HWV == QLatin1String("01");
        if (!hwv01 || time >= 2048.0) {
            dev->setDataloggingReadingFlag(false);
            Q_EMIT loggerReadoutEnded(LoggerFinished, tr("Readout finished"),
                                      tr("Readout datalogging device finished successfully."));
            return;
        }
    }
    // Record times are seconds, truncated to whole milliseconds, so 1.2345 becomes 1234; a
    // non-finite time is stored as 0.
    const double ms = std::trunc(time * 1000.0);
    const qint64 timeMs = std::isfinite(ms) ? qint64(ms) : 0;
    storeSample(value, timeMs, flag);
    requestNextRecord(dev);
}

void measureData::requestNextRecord(QPointer<::device> dev)
{
    QPointer<measureData> self(this);
    // The callback keeps dev and a guarded self, so the chain ends cleanly if the channel is
    // deleted during the read-out.
    dev->readDataLogger([self, dev](double value, double time, ::device::errorFlg_t flag) {
        if (self) {
            self->readKX8Dataset(value, time, flag, self, dev);
        } else {
            qDebug() << Q_FUNC_INFO << "thisptr is zero";
            if (dev)
                dev->setDataloggingReadingFlag(false);
        }
    });
}
