/*
 * Runs serial transactions for one port on a worker thread, which this object itself is. Callers
 * queue tasks under queueLock and then portLock, and each new task starts or wakes the worker. The
 * worker emits answers through the response signal. That signal is connected queued, so
 * responds_handler runs each task's callback in the owner thread. Destruction stops the worker,
 * delivers answers already posted, and gives each still-queued task a dropped answer.
 */
#include "sercom.h"

#include "portenumerator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QMutexLocker>

sercom::sercom(QObject* parent) : QThread(parent)
{
    // Both types cross threads through a queued signal, so they must be registered before the
    // first emit.
    qRegisterMetaType<sc_resp>("sc_resp");
    qRegisterMetaType<sc_callback_t>("std::function<void (sc_resp)>");
    connect(this, &sercom::response, this, &sercom::responds_handler, Qt::QueuedConnection);
}

sercom::~sercom()
{
    stopWorker();
    // Answers the worker emitted but the owner thread has not delivered yet.
    if (thread() == QThread::currentThread())
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    QList<sc_task> left;
    {
        QMutexLocker l(&portLock);
        left = takeAllLocked();
    }
    // Called after portLock is released, so a callback that takes the lock again does not block.
    for (const sc_task& t : left)
        if (t.callback)
            t.callback(droppedResponse(t));
    qDebug() << "virtual sercom::~sercom()"
             << "deleted";
}

void sercom::stopWorker()
{
    if (!isRunning())
        return;
    qDebug() << "virtual sercom::~sercom()"
             << "S1 deleted";
    {
        QMutexLocker l(&portLock);
        stop = true;
        wake.wakeAll();
    }
    // The worker's own waits are bounded and it does not wait for a slow port list once asked
    // to stop, so it ends; it is never terminated.
    if (!wait(3000)) {
        qDebug() << "virtual sercom::~sercom()"
                 << "Thread still busy, waiting";
        wait();
    }
    qDebug() << "virtual sercom::~sercom()"
             << "S2 deleted";
}

PortEnumerator* sercom::portEnumerator() const
{
    PortEnumerator* e = enumerator_.load();
    return e ? e : PortEnumerator::instance();
}

int sercom::queuedTasks()
{
    QMutexLocker l(&portLock);
    return queue.size();
}

void sercom::startOrWakeLocked()
{
    // The request is also kept in wakeRequested, not only signalled to a thread that is already
    // waiting.
    if (workerActive) {
        wakeRequested = true;
        wake.wakeAll();
        return;
    }
    // The previous run may still be unwinding after its last statement.
    if (isRunning())
        wait();
    workerActive = true;
    start(QThread::TimeCriticalPriority);
}

void sercom::open(QString name, qint32 baud)
{
    QMutexLocker l(&portLock);
    portName = name;
    baudrate = baud;
    closed = false;
    startOrWakeLocked();
}

void sercom::reopen()
{
    QMutexLocker l(&portLock);
    closed = false;
    startOrWakeLocked();
}

void sercom::close()
{
    QMutexLocker l(&portLock);
    closed = true;
    wake.wakeAll();
}

void sercom::transaction(sc_task task)
{
    // lockedtransaction is the same step for a caller that already holds queueLock.
    QMutexLocker l(&queueLock);
    lockedtransaction(std::move(task));
}

void sercom::lockedtransaction(sc_task task)
{
    QMutexLocker l(&portLock);
    // The unsigned cast folds negative rates into the same test: -1 becomes 4294967295, which is
    // above 115200. Such tasks are still queued and only logged.
    const bool badBaud = quint32(task.baudrate) > 115200u;
    const bool empty = task.request.isEmpty();
    queue.append(std::move(task));
    if (badBaud)
        qDebug() << "virtual void sercom::lockedtransaction(sc_task)"
                 << "is called with a not valid baudrate";
    if (empty)
        qDebug() << "virtual void sercom::lockedtransaction(sc_task)"
                 << "is called with zero request length";
    // A warning only; the queue has no limit.
    if (queue.size() > 70)
        qDebug() << "Bufferoverflow warning @" << portName << ": " << queue.size();
    startOrWakeLocked();
}

void sercom::responds_handler(sc_resp resp, std::function<void(sc_resp)> callback)
{
    if (callback)
        callback(resp);
}

QList<sc_task> sercom::takeAllLocked()
{
    QList<sc_task> all;
    all.swap(queue);
    return all;
}

sc_resp sercom::droppedResponse(const sc_task& task)
{
    sc_resp r;
    // Reported as a time-out. A request "ABC" gives data "Device not opened with message ABC".
    r.timeout = true;
    r.data = QByteArray("Device not opened with message ") + task.request;
    r.timestamp = QDateTime::currentMSecsSinceEpoch();
    r.durationMs = 0;
    return r;
}

void sercom::answerDropped(const QList<sc_task>& tasks)
{
    for (const sc_task& t : tasks)
        Q_EMIT response(droppedResponse(t), t.callback);
}
