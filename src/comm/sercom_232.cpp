#include "sercom_232.h"

#include "portenumerator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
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

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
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
    const auto ports = portEnumerator()->availablePorts();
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

void sercom_232::run()
{
    setPriority(QThread::TimeCriticalPriority);
    QSerialPort port;
    sc_task current;
    QString openedName, description, manufacturer;
    qint64 lastEnd = 0;
    qint64 start = 0;
    int currentBaud = 0;
    bool reopenPending = false;
    bool firstOpen = true;
    bool firstPass = true;
    QList<sc_task> dropped;

    for (;;) {
        if (stop)
            break;

        portLock.lock();
        // A fresh worker sets the port up at once, even before the first task. The idle wait is
        // bounded so that no lost wake-up can keep the thread from seeing a stop request.
        if (!firstPass) {
            while (queue.isEmpty() && !closed && !stop && !wakeRequested)
                wake.wait(&portLock, 500);
        }
        wakeRequested = false;
        firstPass = false;
        if (stop) {
            portLock.unlock();
            break;
        }
        bool hasTask = false;
        if (!queue.isEmpty()) {
            current = queue.takeFirst();
            hasTask = true;
            start = nowMs();
            baudrate = current.baudrate;
        }

        if (reopenPending && isPortPresent(openedName, description, manufacturer)) {
            qDebug() << "Try to reopen port";
            port.close();
            reopenPending = !port.open(QIODevice::ReadWrite);
        }

        if (closed) {
            port.close();
            if (hasTask)
                dropped.append(current);
            portLock.unlock();
            break;
        }

        if (!(openedName == portName && port.isOpen())) {
            openedName = portName;
            currentBaud = baudrate;
            port.close();
            port.setPortName(portName);
            port.setBaudRate(baudrate, QSerialPort::AllDirections);
            bool ok = false;
            for (int attempt = 1; attempt <= 4; ++attempt) {
                if (port.open(QIODevice::ReadWrite)) {
                    ok = true;
                    break;
                }
                if (attempt < 4) {
                    qDebug() << QString("Can't open %1, error code %2, baudrate %3 retry to open ...")
                                    .arg(portName)
                                    .arg(int(port.error()))
                                    .arg(baudrate);
                    QThread::msleep(15);
                }
            }
            if (!ok) {
                const QString text = QString("Can't open %1, error code %2, baudrate %3")
                                         .arg(portName)
                                         .arg(int(port.error()))
                                         .arg(baudrate);
                qDebug() << text;
                if (firstOpen) {
                    if (hasTask)
                        dropped.append(current);
                    portLock.unlock();
                    Q_EMIT fatalError(text);
                    break;
                }
            }
            description.clear();
            manufacturer.clear();
            const auto ports = portEnumerator()->availablePorts();
            for (const portInfo_t& p : ports) {
                if (p.portName == openedName) {
                    description = p.description;
                    manufacturer = p.manufacturer;
                    break;
                }
            }
            // Fails on pseudo-terminals and some adapters; not fatal.
            if (port.isOpen())
                port.setDataTerminalReady(true);
            firstOpen = false;
        }

        if (baudrate != currentBaud) {
            port.setBaudRate(baudrate, QSerialPort::AllDirections);
            qDebug() << "Switch Baudrate: " << currentBaud << " > " << baudrate;
            port.write("\r", 1);
            currentBaud = baudrate;
        }

        portLock.unlock();
        if (port.error() != QSerialPort::NoError)
            port.clearError();
        if (!hasTask)
            continue;

        sc_resp resp;
        resp.timeout = false;
        const qint64 d = start - lastEnd;
        if (d < current.requestDelayMs)
            sleepMs(int(current.requestDelayMs - d));

        bool lineError = false;
        if (!port.isOpen()) {
            resp.timeout = true;
            resp.data = QByteArray("Device not opened with message") + " " + asText(current.request);
            qDebug() << resp.data;
            port.clearError();
        } else {
            // Purge what arrived since the last exchange.
            port.readAll();
            processEvents();
            processEvents();
            const QByteArray stale = port.readAll();
            processEvents();
            processEvents();
            if (!stale.isEmpty())
                qDebug() << "Serialbuffer contains data before write: " << stale;

            port.write(current.request);
            processEvents();
            port.flush();
            for (int n = 0; n < 20 && port.bytesToWrite() > 0; ++n) {
                poll();
                port.flush();
            }

            QByteArray buffer = port.readAll();
            int budget = current.timeoutMs;
            while (buffer.isEmpty() && budget > 0) {
                QThread::usleep(1000);
                --budget;
                processEvents();
                buffer += port.readAll();
            }
            if (budget <= 0) {
                resp.timeout = true;
                const QByteArray rest = port.readAll();
                resp.data = QByteArray("Wait read response timeout with message") + " " +
                            asText(current.request) + asText(rest);
                qDebug() << resp.data;
                lineError = port.error() == QSerialPort::ReadError ||
                            port.error() == QSerialPort::ResourceError;
                port.clearError();
            } else {
                buffer += port.readAll();
                int empties = 0;
                while (!buffer.contains('\r') && empties < 100) {
                    const QByteArray more = port.readAll();
                    if (!more.isEmpty()) {
                        buffer += more;
                        continue;
                    }
                    ++empties;
                    poll();
                }
                int lead = 0;
                while (lead < buffer.size() && !isDigit(buffer.at(lead)))
                    ++lead;
                if (lead > 0) {
                    qDebug() << "Removed leading data from frame: " << buffer.left(lead);
                    buffer.remove(0, lead);
                }
                const int cr = buffer.indexOf('\r');
                const int n = cr < 0 ? 0 : cr + 1;
                resp.data = buffer.left(n);
                if (!resp.data.isEmpty() && resp.data.left(3) != current.request.left(3))
                    qDebug() << "address failure: " << current.request << " " << resp.data;
                const QByteArray tail = buffer.mid(n);
                if (!tail.isEmpty())
                    qDebug() << "Removed appending data from frame: " << tail;
                lineError = port.error() == QSerialPort::ReadError ||
                            port.error() == QSerialPort::ResourceError;
            }
        }

        const qint64 end = nowMs();
        lastEnd = end;
        resp.timestamp = end;
        resp.durationMs = int(end - start);
        Q_EMIT response(resp, current.callback);
        const int reopenDelay = current.reopenDelayMs;
        current = sc_task();

        if (reopenDelay > 0) {
            qDebug() << "ReOpen Device and sleep for " << reopenDelay;
            port.close();
            processEvents();
            sleepMs(reopenDelay);
        }
        // A vanished pty or adapter shows as a read error, not only as a time-out.
        if (!reopenPending && (resp.timeout || lineError)) {
            if (!isPortPresent(openedName, description, manufacturer)) {
                qDebug() << "Hot Unplug detected";
                port.close();
                processEvents();
                reopenPending = true;
            }
        }
        if (stop)
            break;
    }

    port.close();
    QList<sc_task> left;
    {
        QMutexLocker l(&portLock);
        left = takeAllLocked();
        workerActive = false;
    }
    dropped += left;
    answerDropped(dropped);
}
