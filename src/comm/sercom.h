#pragma once
// Transport thread of one open interface: a task queue filled from any thread, a worker that
// performs the exchanges, and answers handed back to the owner thread through a queued signal.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <functional>

struct sc_resp
{
    QByteArray data;     // the trimmed answer frame, or a failure text
    qint64 timestamp = 0; // ms since the epoch when the exchange ended
    int durationMs = 0;  // from taking the task to the end of the exchange
    bool timeout = false; // no answer (time-out, port not open, task dropped)
    QByteArray stale;     // bytes before the answer that are not it: waiting before the request was
                          // written, or late frames in front of the answer
};
Q_DECLARE_METATYPE(sc_resp)

struct sc_task
{
    QByteArray request;
    int timeoutMs = 100;      // first-byte budget, counted in 1 ms polls
    int baudrate = 9600;
    int requestDelayMs = 10;  // quiet time since the previous exchange
    int reopenDelayMs = 0;    // > 0: close the port after the answer and sleep this long
    std::function<void(sc_resp)> callback;
};

using sc_callback_t = std::function<void(sc_resp)>;
Q_DECLARE_METATYPE(sc_callback_t)

class PortEnumerator;

class sercom : public QThread
{
    Q_OBJECT
public:
    explicit sercom(QObject* parent = nullptr);
    // Stops the worker with a bounded wait; tasks left in the queue are answered with a time-out
    // here, so no producer waits for ever.
    ~sercom() override;

    virtual void open(QString portName, qint32 baudrate);
    virtual void reopen();
    virtual void close();
    virtual void transaction(sc_task task);
    // Caller holds queueLock (to queue several tasks back to back).
    virtual void lockedtransaction(sc_task task);

    QMutex queueLock;

    // Where the worker asks whether its port is still present (null: the process-wide one).
    void setPortEnumerator(PortEnumerator* enumerator) { enumerator_ = enumerator; }
    PortEnumerator* portEnumerator() const;

    int queuedTasks();

Q_SIGNALS:
    void response(sc_resp resp, std::function<void(sc_resp)> callback);
    void fatalError(QString msg);
    // For transports that can lose their link; the serial one handles an unplugged port itself.
    void connectionLost();

public Q_SLOTS:
    void responds_handler(sc_resp resp, std::function<void(sc_resp)> callback);

protected:
    void run() override = 0;

    // Stops a running worker with bounded waits. A subclass destructor calls it first: the thread
    // may only just be starting and must not see a half-destroyed object.
    void stopWorker();
    // Starts the worker or wakes it. Caller holds portLock.
    void startOrWakeLocked();
    // Takes every queued task out (caller holds portLock).
    QList<sc_task> takeAllLocked();
    // Answers tasks the worker gives up with a time-out (worker thread).
    void answerDropped(const QList<sc_task>& tasks);
    static sc_resp droppedResponse(const sc_task& task);

    QString portName;
    qint32 baudrate = 0;
    QList<sc_task> queue;
    QMutex portLock;
    QWaitCondition wake;
    std::atomic<bool> closed{false};
    std::atomic<bool> stop{false};
    // True from start() until the worker's last statement; guarded by portLock.
    bool workerActive = false;
    // Set by open/reopen/queueing while the worker runs (guarded by portLock).
    bool wakeRequested = false;
    std::atomic<PortEnumerator*> enumerator_{nullptr};
};
