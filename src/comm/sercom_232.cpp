#include "sercom_232.h"

#include "answerframes.h"
#include "portenumerator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QSerialPort>

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// A byte array as text: up to its first zero byte.
QByteArray asText(const QByteArray& b)
{
    const int z = b.indexOf('\0');
    return z < 0 ? b : b.left(z);
}

void processEvents()
{
    QCoreApplication::processEvents();
}

void poll()
{
    QThread::usleep(1000);
    processEvents();
}

} // namespace

sercom_232::sercom_232(QObject* parent) : sercom(parent) {}

sercom_232::~sercom_232()
{
    stopWorker();
}

bool sercom_232::isPortPresent(QString name, QString description, QString manufacturer)
{
    bool found = false;
    QList<portInfo_t> ports;
    // A stop request does not wait for a slow list, and nothing is decided without it.
    if (!PortEnumerator::listUnlessStopped(portEnumerator(), stop, ports))
        return true;
    for (const portInfo_t& p : ports) {
        if (p.portName == name && p.description == description && p.manufacturer == manufacturer) {
            found = true;
            break;
        }
    }
    qDebug() << "hotunplug detection: " << (found ? "true" : "false");
    return found;
}

void sercom_232::sleepMs(int ms)
{
    while (ms > 0 && !stop) {
        const int step = qMin(ms, 5);
        QThread::msleep(step);
        ms -= step;
    }
}

// State of one run of the worker loop; a restarted thread begins afresh.
struct sercom_232::runState
{
    QSerialPort port;
    sc_task current;
    bool hasTask = false;
    QString openedName, description, manufacturer;  // to recognise the port in the system's list
    qint64 lastEnd = 0;   // ms since the epoch when the previous exchange ended
    qint64 start = 0;     // ms since the epoch when the current task was taken
    int currentBaud = 0;
    bool reopenPending = false;  // unplugged; re-opened once the port is listed again
    bool firstOpen = true;
    bool firstPass = true;
    // Addresses (their three digits) whose answers timed out and may still come, late.
    QHash<QByteArray, int> lateAnswers;
    QList<sc_task> dropped;      // tasks given up unanswered, answered as time-outs at the end
};

void sercom_232::run()
{
    setPriority(QThread::TimeCriticalPriority);
    runState w;

    while (!stop) {
        portLock.lock();
        if (!takeNextTask(w)) {
            portLock.unlock();
            break;
        }
        if (w.reopenPending) {
            // The port list can take long: producers and a stop request need the lock meanwhile.
            portLock.unlock();
            const bool back = isPortPresent(w.openedName, w.description, w.manufacturer);
            portLock.lock();
            if (stop) {
                giveUpTask(w);
                portLock.unlock();
                break;
            }
            if (back) {
                qDebug() << "Try to reopen port";
                w.port.close();
                w.reopenPending = !w.port.open(QIODevice::ReadWrite);
            }
        }
        if (closed) {
            w.port.close();
            giveUpTask(w);
            portLock.unlock();
            break;
        }
        if (!(w.openedName == portName && w.port.isOpen()) && !openPort(w)) {
            giveUpTask(w);
            break; // openPort released portLock and reported the failure
        }
        switchBaudrate(w);
        portLock.unlock();

        if (w.port.error() != QSerialPort::NoError)
            w.port.clearError();
        if (!w.hasTask)
            continue;

        bool lineError = false;
        const sc_resp resp = exchange(w, lineError);
        Q_EMIT response(resp, w.current.callback);
        const int reopenDelay = w.current.reopenDelayMs;
        w.current = sc_task();
        w.hasTask = false;
        afterExchange(w, reopenDelay, resp.timeout || lineError);
    }

    w.port.close();
    QList<sc_task> left;
    {
        QMutexLocker l(&portLock);
        left = takeAllLocked();
        workerActive = false;
    }
    answerDropped(w.dropped + left);
}

bool sercom_232::takeNextTask(runState& w)
{
    // A fresh worker sets the port up at once, even before the first task. The idle wait is
    // bounded so that no lost wake-up can keep the thread from seeing a stop request.
    if (!w.firstPass) {
        while (queue.isEmpty() && !closed && !stop && !wakeRequested)
            wake.wait(&portLock, 500);
    }
    wakeRequested = false;
    w.firstPass = false;
    if (stop)
        return false;
    w.hasTask = !queue.isEmpty();
    if (w.hasTask) {
        w.current = queue.takeFirst();
        w.start = nowMs();
        baudrate = w.current.baudrate;
    }
    return true;
}

void sercom_232::giveUpTask(runState& w)
{
    if (w.hasTask)
        w.dropped.append(w.current);
    w.hasTask = false;
}

bool sercom_232::openPort(runState& w)
{
    w.openedName = portName;
    w.currentBaud = baudrate;
    w.lateAnswers.clear();
    w.port.close();
    w.port.setPortName(portName);
    w.port.setBaudRate(baudrate, QSerialPort::AllDirections);
    bool ok = false;
    for (int attempt = 1; attempt <= 4 && !ok; ++attempt) {
        ok = w.port.open(QIODevice::ReadWrite);
        if (!ok && attempt < 4) {
            qDebug() << openFailureText(w.port.error()) + QStringLiteral(" retry to open ...");
            QThread::msleep(15);
        }
    }
    if (!ok) {
        const QString text = openFailureText(w.port.error());
        qDebug() << text;
        if (w.firstOpen) {
            portLock.unlock();
            Q_EMIT fatalError(text);
            return false;
        }
    }
    w.description.clear();
    w.manufacturer.clear();
    // Without the lock, as in the unplug check.
    QList<portInfo_t> ports;
    portLock.unlock();
    PortEnumerator::listUnlessStopped(portEnumerator(), stop, ports);
    portLock.lock();
    for (const portInfo_t& p : ports) {
        if (p.portName == w.openedName) {
            w.description = p.description;
            w.manufacturer = p.manufacturer;
            break;
        }
    }
    // Fails on pseudo-terminals and some adapters; not fatal.
    if (w.port.isOpen())
        w.port.setDataTerminalReady(true);
    w.firstOpen = false;
    return true;
}

QString sercom_232::openFailureText(int errorCode) const
{
    return QString("Can't open %1, error code %2, baudrate %3").arg(portName).arg(errorCode).arg(baudrate);
}

void sercom_232::switchBaudrate(runState& w)
{
    if (baudrate == w.currentBaud)
        return;
    w.port.setBaudRate(baudrate, QSerialPort::AllDirections);
    qDebug() << "Switch Baudrate: " << w.currentBaud << " > " << baudrate;
    // Ends whatever the gauges may have half-read at the old rate.
    w.port.write("\r", 1);
    w.currentBaud = baudrate;
    // Late answers at the old rate arrive garbled.
    w.lateAnswers.clear();
}

sc_resp sercom_232::exchange(runState& w, bool& lineError)
{
    sc_resp resp;
    resp.timeout = false;
    const qint64 quiet = w.start - w.lastEnd;
    if (quiet < w.current.requestDelayMs)
        sleepMs(int(w.current.requestDelayMs - quiet));

    if (!w.port.isOpen()) {
        resp.timeout = true;
        resp.data = QByteArray("Device not opened with message") + " " + asText(w.current.request);
        qDebug() << resp.data;
        w.port.clearError();
    } else {
        resp.stale = purgeInput(w.port);
        heardIn(w, resp.stale);
        writeRequest(w.port, w.current.request);
        QByteArray buffer;
        int budget = w.current.timeoutMs;
        if (!waitForBytes(w.port, budget, buffer)) {
            resp.timeout = true;
            const QByteArray rest = w.port.readAll();
            resp.data = QByteArray("Wait read response timeout with message") + " " + asText(w.current.request) +
                        asText(rest);
            qDebug() << resp.data;
            oweAnswer(w);
        } else {
            readUntilCarriageReturn(w.port, buffer);
            resp.data = takeAnswer(w, buffer, budget, resp.stale);
        }
        lineError = w.port.error() == QSerialPort::ReadError || w.port.error() == QSerialPort::ResourceError;
        if (resp.timeout)
            w.port.clearError();
    }

    const qint64 end = nowMs();
    w.lastEnd = end;
    resp.timestamp = end;
    resp.durationMs = int(end - w.start);
    return resp;
}

QByteArray sercom_232::purgeInput(QSerialPort& port)
{
    QByteArray discarded = port.readAll();
    processEvents();
    processEvents();
    // The line is read directly, without the event loop, right before the request goes out, so
    // that nothing received before it can pass for its answer.
    for (int n = 0; n < 64 && port.waitForReadyRead(0); ++n) {
    }
    if (port.error() == QSerialPort::TimeoutError)
        port.clearError();
    const QByteArray stale = port.readAll();
    if (!stale.isEmpty())
        qDebug() << "Serialbuffer contains data before write: " << stale;
    return discarded + stale;
}

void sercom_232::writeRequest(QSerialPort& port, const QByteArray& request)
{
    // flush() writes at once; events are processed only after the request is on the line.
    port.write(request);
    port.flush();
    for (int n = 0; n < 20 && port.bytesToWrite() > 0; ++n) {
        poll();
        port.flush();
    }
    processEvents();
}

bool sercom_232::waitForBytes(QSerialPort& port, int& budget, QByteArray& buffer)
{
    // Counted in 1 ms polls, not on the clock; a stop request ends the wait early.
    buffer += port.readAll();
    while (buffer.isEmpty() && budget > 0 && !stop) {
        QThread::usleep(1000);
        --budget;
        processEvents();
        buffer += port.readAll();
    }
    return budget > 0 && !buffer.isEmpty();
}

void sercom_232::readUntilCarriageReturn(QSerialPort& port, QByteArray& buffer)
{
    buffer += port.readAll();
    int empties = 0;
    while (!buffer.contains('\r') && empties < 100 && !stop) {
        const QByteArray more = port.readAll();
        if (!more.isEmpty()) {
            buffer += more;
            continue;
        }
        ++empties;
        poll();
    }
}

QByteArray sercom_232::takeAnswer(runState& w, QByteArray& buffer, int& budget, QByteArray& late)
{
    const QByteArray& request = w.current.request;
    const QByteArray address = request.left(3);
    QList<QByteArray> frames;
    QByteArray leading;
    QByteArray frame = answerFrames::takeFrame(buffer, leading);
    for (;;) {
        if (!leading.isEmpty())
            qDebug() << "Removed leading data from frame: " << leading;
        if (frame.isEmpty())
            break;
        frames.append(frame);
        if (!answerFrames::wantsMore(frames, request, w.lateAnswers))
            break;
        // A late answer came first; the request's own may still follow within its budget.
        if (buffer.isEmpty() && !waitForBytes(w.port, budget, buffer))
            break;
        readUntilCarriageReturn(w.port, buffer);
        frame = answerFrames::takeFrame(buffer, leading);
    }

    QByteArray answer;
    QByteArray tail;
    if (!frames.isEmpty()) {
        const int chosen = answerFrames::answerIndex(frames, request);
        for (int i = 0; i <= chosen; ++i) {
            const QByteArray& f = frames.at(i);
            if (f.left(3) != address)
                qDebug() << "address failure: " << request << " " << f;
            else if (i < chosen)
                qDebug() << "Removed leading data from frame: " << f;
            if (i < chosen)
                late += f;
            heard(w, f);
        }
        answer = frames.at(chosen);
        for (int i = chosen + 1; i < frames.size(); ++i)
            tail += frames.at(i);
    }
    tail += buffer;
    if (!tail.isEmpty())
        qDebug() << "Removed appending data from frame: " << tail;
    // The gauge answers in order: once its answer came nothing older is due. Only other
    // addresses' frames came: its answer may still come, late. (Bytes without a carriage return
    // were its answer, cut short.)
    if (answer.left(3) == address)
        w.lateAnswers.remove(address);
    else if (!answer.isEmpty())
        oweAnswer(w);
    heardIn(w, tail);
    return answer;
}

void sercom_232::oweAnswer(runState& w)
{
    int& owed = w.lateAnswers[w.current.request.left(3)];
    owed = qMin(owed + 1, maxLateAnswers);
}

void sercom_232::heard(runState& w, const QByteArray& frame)
{
    const auto it = w.lateAnswers.find(frame.left(3));
    if (it != w.lateAnswers.end() && --it.value() <= 0)
        w.lateAnswers.erase(it);
}

void sercom_232::heardIn(runState& w, QByteArray bytes)
{
    QByteArray leading;
    for (QByteArray f = answerFrames::takeFrame(bytes, leading); !f.isEmpty();
         f = answerFrames::takeFrame(bytes, leading))
        heard(w, f);
}

void sercom_232::afterExchange(runState& w, int reopenDelayMs, bool failed)
{
    if (reopenDelayMs > 0) {
        qDebug() << "ReOpen Device and sleep for " << reopenDelayMs;
        w.port.close();
        processEvents();
        sleepMs(reopenDelayMs);
    }
    // A vanished pty or adapter shows as a read error, not only as a time-out.
    if (!w.reopenPending && failed && !isPortPresent(w.openedName, w.description, w.manufacturer)) {
        qDebug() << "Hot Unplug detected";
        w.port.close();
        processEvents();
        w.reopenPending = true;
    }
}
