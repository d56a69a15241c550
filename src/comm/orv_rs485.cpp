/*
 * Talks to RS485 gauges through a sercom transport: builds v1 and v2 frames with a sum checksum,
 * queues them as tasks, checks the answers and hands each caller an orv_rs485_resp through its
 * callback. Every queued request is also recorded in `pending` under pendingLock with an id. The
 * transport calls response() with that id, which takes the record and either resends it after a
 * time-out or a CRC error, or finishes it. A v1 request with a prefix value goes out as a prefix
 * frame and a data frame that are queued, and resent, together. open() must come before any send
 * or search. The device search probes each address at each baud rate through send_search_frame(),
 * search_response() and search_next(), and searchGeneration tells answers of a cancelled search
 * apart.
 */
#include "orv_rs485.h"

#include "answerframes.h"
#include "sercom_232.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QMutexLocker>
#include <algorithm>

namespace {

// Function signatures used only as prefixes of debug messages.
const char* kSendV1Sig =
    "void orv_rs485::send_orv_v1(qint32, char, QByteArray, std::function<void(orv_rs485_resp)>, qint32, "
    "qint32, qint32, qint32, qint32, qint32, qint32)";
const char* kSendV2Sig =
    "void orv_rs485::send_orv_v2(qint32, orv_rs485::orv_v2_type, QByteArray, QByteArray, "
    "std::function<void(orv_rs485_resp)>, qint32, qint32, qint32, qint32, qint32, qint32)";
const char* kSearchSig = "void orv_rs485::search(QMultiMap<int, int>)";

// Pads the address to three digits, e.g. 5 gives "005" and 42 gives "042"; rightJustified does not
// truncate, so a number above 999 keeps all its digits.
QByteArray address3(qint32 address)
{
    return QByteArray::number(address).rightJustified(3, '0');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Bytes from `from` up to `n - trailing` (guarded against short frames).
QByteArray cut(const QByteArray& a, int from, int trailing)
{
    // Example: "001Tab?\r" has 8 bytes; from 4 with trailing 2 gives length 2, so "ab". The two
    // trailing bytes are the checksum and the CR.
    const int len = a.size() - from - trailing;
    return len > 0 ? a.mid(from, len) : QByteArray();
}

// The checksum sits just before the final byte (the CR) and covers everything in front of it.
// Frames under two bytes fail.
bool checksumOk(const QByteArray& a)
{
    const int n = a.size();
    if (n < 2)
        return false;
    return a.at(n - 2) == orv_rs485::calcChecksum(a.left(n - 2));
}

// errorText() gets the v2 flag because the wording of errDevice differs between the protocols.
orv_rs485_resp result(qint32 code, bool v2, const QByteArray& data)
{
    orv_rs485_resp r;
    r.error = code;
    r.errorText = orv_rs485::errorText(code, v2);
    r.data = data;
    return r;
}

} // namespace

orv_rs485::orv_rs485() : QObject(nullptr)
{
    // Registered so that these types can travel through queued signal connections and queued
    // invokeMethod calls.
    qRegisterMetaType<orv_rs485_resp>("orv_rs485_resp");
    qRegisterMetaType<interface_t>("interface_t");
    qRegisterMetaType<QPointer<orv_rs485>>("QPointer<orv_rs485>");
}

orv_rs485::~orv_rs485()
{
    qDebug() << "Delete:"
             << "virtual orv_rs485::~orv_rs485()";
    // Set first: from here enqueue() refuses, response() no longer resends, and search_response()
    // ignores everything.
    destroying = true;
    Q_EMIT interfaceClosed();
    opened = false;
    searchQuit = true;
    ++searchGeneration;
    // The transport is cleared under pendingLock, so an enqueue() racing with the destructor finds
    // none and refuses. The tasks that the deleted transport answers as time-outs reach
    // response(), which cannot resend them now and finishes them with errNoResponse.
    sercom* old = nullptr;
    {
        QMutexLocker l(&pendingLock);
        old = transport;
        transport = nullptr;
    }
    if (old) {
        old->close();
        // Its destructor answers every task it still holds (as time-outs).
        delete old;
    }
    // Whatever is still recorded never reaches the wire again.
    QList<orv_rs485_request> left;
    {
        QMutexLocker l(&pendingLock);
        left.swap(pending);
    }
    for (const orv_rs485_request& rec : left) {
        if (rec.quiet || !rec.callback)
            continue;
        // Records that the transport never answered get errNoResponse; quiet ones are swallowed
        // copies and have no caller waiting.
        orv_rs485_resp r = result(errNoResponse, false, QByteArray());
        rec.callback(r);
    }
}

// ---------------------------------------------------------------------------------------------
// Frames and answer rules

char orv_rs485::calcChecksum(QByteArray frame)
{
    // Sum of the unsigned bytes modulo 64, plus 64, so the checksum is always a byte from 64 to
    // 127. Example: "001T" gives 48+48+49+84 = 229; 229 % 64 = 37; 37 + 64 = 101, which is 'e'.
    unsigned sum = 0;
    for (char c : frame)
        sum += static_cast<unsigned char>(c);
    return char(sum % 64 + 64);
}

QByteArray orv_rs485::buildV1Frame(qint32 address, char cmd, const QByteArray& data)
{
    QByteArray f = address3(address);
    f.append(cmd);
    f.append(data);
    f.append(calcChecksum(f));
    f.append('\r');
    return f;
}

QByteArray orv_rs485::buildV2Frame(qint32 address, orv_v2_type type, QByteArray cmd, QByteArray data)
{
    if (cmd.size() != 2) {
        qDebug() << kSendV2Sig << "is called with the wrong cmd length.";
        if (cmd.size() > 2)
            cmd = cmd.left(2);
        else
            cmd = cmd.leftJustified(2, ' ');
    }
    if (type == v2Binary) {
        // Binary frames carry a two-byte big-endian length, so data is capped at 65535 bytes. Text
        // frames carry a two-digit decimal length, so data is capped at 99 bytes; 5 bytes gives
        // "05".
        if (data.size() >= 65535) {
            qDebug() << "Warning send_orv_v2 was called with a datalength which exceed the allowed";
            data.truncate(65535);
        }
    } else if (data.size() > 99) {
        qDebug() << "Warning send_orv_v2 was called with a datalength which exceed the allowed";
        data.truncate(99);
    }
    QByteArray f = address3(address);
    f.append(char('0' + int(type)));
    f.append(cmd);
    if (type == v2Binary) {
        f.append(char((data.size() >> 8) & 0xff));
        f.append(char(data.size() & 0xff));
    } else {
        f.append(QByteArray::number(data.size()).rightJustified(2, '0'));
    }
    f.append(data);
    f.append(calcChecksum(f));
    f.append('\r');
    return f;
}

QString orv_rs485::errorText(qint32 code, bool v2)
{
    // Codes not listed, like errNone, give an empty text.
    switch (code) {
    case errNone:
        return QString();
    case errNoResponse:
        return QStringLiteral("Device does not respond.");
    case errCrc:
        return QStringLiteral("The response contains a CRC error.");
    case errAddress:
        return QStringLiteral("Device responds with the wrong address.");
    case errCommand:
        return QStringLiteral("Device responds with the wrong command string.");
    case errAccess:
        return QStringLiteral("Device responds with the wrong access code.");
    case errLength:
        return QStringLiteral("Received frame contains a wrong length.");
    case errDevice:
        return v2 ? QStringLiteral("Device responds with the error code.")
                  : QStringLiteral("Device responds with error 1.");
    case errLogic:
        return QStringLiteral("Device responds with a logic error code.");
    case errRange:
        return QStringLiteral("Device responds with a range error code.");
    }
    return QString();
}

orv_rs485_resp orv_rs485::checkV1Answer(const QByteArray& request, const QByteArray& answer, bool timeout)
{
    // The checks run in a fixed order and the first failure wins: no answer (time-out or at most
    // three bytes), checksum, echoed address, the device's textual error markers, then the echoed
    // command byte. The data is the part between the command byte and the checksum.
    if (timeout || answer.size() <= 3)
        return result(errNoResponse, false, QByteArray());
    const QByteArray data = cut(answer, 4, 2);
    if (!checksumOk(answer))
        return result(errCrc, false, data);
    if (answer.left(3) != request.left(3))
        return result(errAddress, false, data);
    const bool cmdDiffers = request.size() < 4 || answer.at(3) != request.at(3);
    // "Command not defined" is reported under errNoResponse, but with its own text.
    if (answer.contains("NO_DEF")) {
        orv_rs485_resp r = result(errNoResponse, false, data);
        r.errorText = QStringLiteral("Device responds with \"command not defined\" error code.");
        return r;
    }
    if (answer.contains("_RANGE"))
        return result(errRange, false, data);
    if (answer.contains("_LOGIC"))
        return result(errLogic, false, data);
    // A different command byte with no error marker is the device's error; here only the CR is cut
    // off, so the data still ends with the checksum byte.
    if (cmdDiffers)
        return result(errDevice, false, cut(answer, 4, 1));
    return result(errNone, false, data);
}

orv_rs485_resp orv_rs485::checkV2Answer(const QByteArray& request, const QByteArray& answer, bool timeout)
{
    // The order of the checks is: no answer, checksum, length, address, device error, access
    // digit, command. A CRC failure carries no data.
    if (timeout || answer.size() <= 3)
        return result(errNoResponse, true, QByteArray());
    if (!checksumOk(answer))
        return result(errCrc, true, QByteArray());
    const int n = answer.size();
    const QByteArray data = cut(answer, 8, 2);
    // The two length digits must equal the data bytes: 8 header bytes plus checksum and CR make
    // 10. A 14-byte answer must therefore carry "04".
    bool lenOk = n >= 8 && isDigit(answer.at(6)) && isDigit(answer.at(7));
    if (lenOk)
        lenOk = (answer.at(6) - '0') * 10 + (answer.at(7) - '0') == n - 10;
    if (!lenOk)
        return result(errLength, true, data);
    if (answer.left(3) != request.left(3))
        return result(errAddress, true, data);
    // An access digit of '7' marks an error answer from the device.
    if (answer.at(3) == '7')
        return result(errDevice, true, data);
    // The answer's access digit must be one above the request's; a request of type 2 is answered
    // with '3'. For a request too short to hold a type, -100 makes every answer fail this check.
    const int reqAccess = request.size() > 3 ? request.at(3) - '0' : -100;
    if (!isDigit(answer.at(3)) || answer.at(3) - '0' != reqAccess + 1)
        return result(errAccess, true, data);
    if (answer.mid(4, 2) != request.mid(4, 2))
        return result(errCommand, true, data);
    return result(errNone, true, data);
}

bool orv_rs485::checkProbeAnswer(const QByteArray& answer, qint32* address, QByteArray* type)
{
    // Reads the probe answer "ddd" + 'T' + type + checksum + CR, up to the last CR; bytes after
    // that CR are ignored. cr >= 4 ensures that position 3 exists.
    const int cr = answer.lastIndexOf('\r');
    if (cr < 4)
        return false;
    const QByteArray frame = answer.left(cr + 1);
    if (frame.at(3) != 'T' || !checksumOk(frame))
        return false;
    // The address comes from the first three digits; the type is whatever lies between 'T' and the
    // checksum.
    if (address)
        *address = frame.left(3).toInt();
    if (type)
        *type = cut(frame, 4, 2);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void orv_rs485::open(interface_t item)
{
    // Any search is ended first, because its probes would go to the transport that is about to be
    // deleted.
    cancelSearch();
    sercom* old = nullptr;
    {
        QMutexLocker l(&pendingLock);
        // Clearing transport before the delete makes resend() fail for the tasks that come back as
        // time-outs. They are then finished with errNoResponse rather than queued again.
        old = transport;
        transport = nullptr;
    }
    // Tasks the old transport still holds come back as time-outs and are not resent.
    delete old;

    ifItem = item;
    portName = item.portName;
    identifier = item.identifier;
    interfaceType = item.type;
    // Only serial interfaces are driven. The object stays closed, so every send is refused.
    if (item.type != QLatin1String("Serial")) {
        opened = false;
        const QString msg = QStringLiteral("Interface type \"%1\" of %2 is not supported.")
                                .arg(item.type, item.identifier);
        qDebug() << "void orv_rs485::open(interface_t)" << msg;
        // Reported from the event loop, like a port that cannot be opened: the owner connects
        // to fatalError after open() has returned.
        QMetaObject::invokeMethod(
            this, [this, msg] { Q_EMIT fatalError(msg); }, Qt::QueuedConnection);
        return;
    }
    auto* t = new sercom_232(this);
    t->setPortEnumerator(enumerator_);
    // opened and the baud rate are set before t->open() reads baudrate.
    opened = true;
    settingsChanged(item.settings);

    // The lambda runs with the transport as context but may outlive this object; the QPointer
    // makes it do nothing once this object is gone.
    QPointer<orv_rs485> self(this);
    connect(
        t, &sercom::fatalError, t,
        [self](QString msg) {
            if (!self)
                return;
            qDebug() << "orv_rs485::open(interface_t)::<lambda(QString)>"
                     << "fatalError";
            // The generation bump makes the answer of a probe in flight stale, so the search
            // stops.
            self->opened = false;
            self->searchQuit = true;
            ++self->searchGeneration;
            Q_EMIT self->fatalError(msg);
        },
        Qt::DirectConnection);
    {
        QMutexLocker l(&pendingLock);
        // Published under pendingLock, like in the destructor, so that enqueue() sees either no
        // transport or a connected one.
        transport = t;
    }
    t->open(portName, baudrate);
}

void orv_rs485::close()
{
    qDebug() << "close interface";
    // With opened false, new sends are refused and timed-out requests are not resent. The
    // transport itself stays until open() or the destructor replaces it.
    opened = false;
    cancelSearch();
    if (transport)
        transport->close();
}

void orv_rs485::deleteThis()
{
    // Guards against a second interfaceDeleted and a second deleteLater().
    if (deleting)
        return;
    deleting = true;
    qDebug() << "void orv_rs485::deleteThis()"
             << "Delete this";
    Q_EMIT interfaceDeleted(QPointer<orv_rs485>(this));
    deleteLater();
}

void orv_rs485::registerDevice()
{
    ++useCount;
}

void orv_rs485::unregisterDevice()
{
    // The object deletes itself once no device uses it and it is closed. A count that was never
    // raised also triggers this on the first call.
    --useCount;
    if (useCount < 1 && !opened)
        deleteThis();
}

void orv_rs485::settingsChanged(QString settings)
{
    // "0" or anything that is not a number selects automatic baud detection, starting at 115200;
    // "9600" fixes the rate at 9600.
    bool ok = false;
    int v = settings.toInt(&ok);
    if (!ok)
        v = 0;
    if (v != 0) {
        autobaud = false;
        baudrate = v;
    } else {
        autobaud = true;
        baudrate = 115200;
    }
}

void orv_rs485::interfaceStatusChanged(interface_t item)
{
    // Only changes to this interface's own list entry change its baud settings.
    if (item.identifier == identifier)
        settingsChanged(item.settings);
}

void orv_rs485::getProgressRange(int& min, int& max) const
{
    min = progressMin;
    max = progressMax;
}

QStringList orv_rs485::getFoundDevices() const
{
    QMutexLocker l(&baudLock);
    return foundDevices;
}

qint32 orv_rs485::getDeviceBaudrate(qint32 address)
{
    QMutexLocker l(&baudLock);
    // -1 when no rate is recorded for the address; 0 when a v2 baud answer could not be read as a
    // number.
    return deviceBaudrates.value(qint16(address), -1);
}

int orv_rs485::pendingCount()
{
    QMutexLocker l(&pendingLock);
    return pending.size();
}

// ---------------------------------------------------------------------------------------------
// Requests

sc_task orv_rs485::taskOf(const orv_rs485_request& rec) const
{
    // The task carries the record's handler, which is bound to the record id, never the caller's
    // callback. Each answer therefore goes through response() first.
    sc_task t;
    t.request = rec.frame;
    t.timeoutMs = rec.timeoutMs;
    t.baudrate = rec.baudrate;
    t.requestDelayMs = rec.requestDelayMs;
    t.reopenDelayMs = rec.reopenDelayMs;
    t.callback = rec.handler;
    return t;
}

orv_rs485_request orv_rs485::makeRequest(bool v2, QByteArray frame, qint32 address,
                                         std::function<void(orv_rs485_resp)> callback, qint32 crcRetry,
                                         qint32 retries, qint32 timeoutMs, qint32 requestDelayMs, qint32 baud,
                                         qint32 reopenDelayMs)
{
    // -1 picks the rate the device was found or reported at, and falls back to the interface's
    // rate.
    if (baud == -1) {
        QMutexLocker l(&baudLock);
        baud = deviceBaudrates.value(qint16(address), baudrate);
    }
    orv_rs485_request rec;
    rec.frame = std::move(frame);
    // Time-out, delay and retries are clamped at zero. crcRetry passes through as it is: only 0
    // allows one resend after a CRC error.
    rec.timeoutMs = qMax(0, timeoutMs);
    rec.baudrate = baud;
    rec.requestDelayMs = qMax(0, requestDelayMs);
    rec.reopenDelayMs = reopenDelayMs;
    rec.address = address;
    rec.crcRetry = crcRetry;
    rec.retries = qMax(0, retries);
    rec.callback = std::move(callback);
    rec.v2 = v2;
    return rec;
}

void orv_rs485::bindLocked(orv_rs485_request& rec)
{
    // The caller holds pendingLock. Ids rise by one per bound record, which is what enqueuePair()
    // relies on for partner ids.
    rec.id = nextId++;
    rec.handler = [this, id = rec.id, v2 = rec.v2](sc_resp r) { response(r, id, v2); };
    pending.append(rec);
}

void orv_rs485::send_orv_v1(qint32 address, char cmd, QByteArray data, std::function<void(orv_rs485_resp)> callback,
                            qint32 prefixValue, qint32 crcRetry, qint32 retries, qint32 timeoutMs,
                            qint32 requestDelayMs, qint32 baud, qint32 reopenDelayMs)
{
    // The recorder sees every call, even one that is refused afterwards.
    if (sendRecorder_)
        sendRecorder_(orv_send_record{false, address, QByteArray(1, cmd), -1, data, prefixValue, crcRetry, retries,
                                      timeoutMs, requestDelayMs, baud, reopenDelayMs});
    if (!opened) {
        refuse(kSendV1Sig, callback, prefixValue < 0 ? 1 : 2, false);
        return;
    }
    // callback is moved into the request below, so a copy is kept for refusing.
    const std::function<void(orv_rs485_resp)> keep = callback;
    const orv_rs485_request rec = makeRequest(false, buildV1Frame(address, cmd, data), address, std::move(callback),
                                              crcRetry, retries, timeoutMs, requestDelayMs, baud, reopenDelayMs);
    bool queued = false;
    // A negative prefix value sends one frame. Otherwise a frame carrying the value as decimal
    // text, with the same command, goes first. It keeps the callback, so the caller gets one
    // answer per frame, but it has no retries, no CRC retry and no reopen delay of its own.
    if (prefixValue < 0) {
        queued = enqueue(rec);
    } else {
        orv_rs485_request pre = rec;
        pre.frame = buildV1Frame(address, cmd, QByteArray::number(prefixValue));
        pre.reopenDelayMs = 0;
        pre.crcRetry = 0;
        pre.retries = 0;
        queued = enqueuePair(pre, rec);
    }
    // A refused pair is answered twice, like the two frames it would have sent.
    if (!queued)
        refuse(kSendV1Sig, keep, prefixValue < 0 ? 1 : 2, false);
}

void orv_rs485::send_orv_v2(qint32 address, orv_rs485::orv_v2_type type, QByteArray cmd, QByteArray data,
                            std::function<void(orv_rs485_resp)> callback, qint32 crcRetry, qint32 retries,
                            qint32 timeoutMs, qint32 requestDelayMs, qint32 baud, qint32 reopenDelayMs)
{
    if (sendRecorder_)
        sendRecorder_(orv_send_record{true, address, cmd, qint32(type), data, -1, crcRetry, retries, timeoutMs,
                                      requestDelayMs, baud, reopenDelayMs});
    if (!opened) {
        refuse(kSendV2Sig, callback, 1, true);
        return;
    }
    // callback is copied, not moved, so it is still valid for refuse().
    const orv_rs485_request rec = makeRequest(true, buildV2Frame(address, type, cmd, data), address, callback,
                                              crcRetry, retries, timeoutMs, requestDelayMs, baud, reopenDelayMs);
    if (!enqueue(rec))
        refuse(kSendV2Sig, callback, 1, true);
}

void orv_rs485::refuse(const char* signature, const std::function<void(orv_rs485_resp)>& callback, int frames,
                       bool v2)
{
    // The callback is answered `frames` times with errNoResponse and the current time.
    qDebug() << signature << "is called but transmitter is not yet ready.";
    if (!callback)
        return;
    orv_rs485_resp r = result(errNoResponse, v2, QByteArray());
    r.errorText = QStringLiteral("The interface is not open; nothing was sent.");
    r.timestamp = QDateTime::currentMSecsSinceEpoch();
    // Never from inside the caller (it may hold its own locks, or be a measurement thread), and
    // not tied to this object: the answer is due even when the interface object goes first.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        // Without an application object there is no event loop to post to, so the answers are
        // given at once.
        for (int i = 0; i < frames; ++i)
            callback(r);
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [callback, r, frames] {
            for (int i = 0; i < frames; ++i)
                callback(r);
        },
        Qt::QueuedConnection);
}

bool orv_rs485::takePending(quint64 id, orv_rs485_request* out)
{
    // Removing the record ensures it is answered once. False when it is already gone: taken by a
    // late answer or by the destructor.
    QMutexLocker l(&pendingLock);
    for (int i = 0; i < pending.size(); ++i) {
        if (pending.at(i).id == id) {
            *out = pending.takeAt(i);
            return true;
        }
    }
    return false;
}

bool orv_rs485::enqueue(orv_rs485_request rec)
{
    // Checked without the lock first for a quick refusal; the transport itself is checked under
    // the lock.
    if (destroying || !opened)
        return false;
    // The record and its task are queued under one hold of pendingLock, so the order of
    // `pending` is the order of the transport's queue.
    QMutexLocker pl(&pendingLock);
    if (!transport)
        return false;
    bindLocked(rec);
    transport->transaction(taskOf(rec));
    return true;
}

bool orv_rs485::enqueuePair(orv_rs485_request pre, orv_rs485_request rec)
{
    if (destroying || !opened)
        return false;
    QMutexLocker pl(&pendingLock);
    // Both frames are refused or both are queued.
    if (!transport)
        return false;
    // Both ids first: each record names its partner.
    pre.isPrefix = true;
    rec.isPrefix = false;
    rec.partnerFrame = pre.frame;
    pre.partner = nextId + 1;
    rec.partner = nextId;
    // Nothing of another producer may come between the two frames on the wire.
    QMutexLocker ql(&transport->queueLock);
    bindLocked(pre);
    transport->lockedtransaction(taskOf(pre));
    bindLocked(rec);
    transport->lockedtransaction(taskOf(rec));
    return true;
}

void orv_rs485::finish(const orv_rs485_request& rec, const orv_rs485_resp& r)
{
    if (rec.callback)
        rec.callback(r);
}

void orv_rs485::finishNoResponse(const sc_resp& resp, const orv_rs485_request& rec)
{
    orv_rs485_resp r = result(errNoResponse, rec.v2, QByteArray());
    r.timestamp = resp.timestamp;
    finish(rec, r);
}

void orv_rs485::response(sc_resp resp, quint64 id, bool v2)
{
    // They came before this task's answer.
    if (!resp.stale.isEmpty())
        takeLateAnswers(resp, id);
    orv_rs485_request rec;
    // Quiet records are repeats or swallowed copies; their answers are dropped.
    if (!takePending(id, &rec) || rec.quiet)
        return;
    // No answer.
    if (resp.timeout || resp.data.size() <= 3) {
        // A time-out uses up one retry. resentAfterTimeout lets takeLateAnswers() match a late
        // answer to the earlier send. No resend happens once the object is closed or being
        // destroyed.
        if (rec.retries > 0 && opened && !destroying) {
            if (!v2)
                qDebug() << "Retry Transmission @" << rec.address << "Count: " << rec.retries;
            --rec.retries;
            rec.resentAfterTimeout = true;
            if (resend(rec))
                return;
        }
        if (!v2)
            qDebug() << "Device do not respond.";
        finishNoResponse(resp, rec);
        return;
    }
    orv_rs485_resp r = v2 ? checkV2Answer(rec.frame, resp.data, false) : checkV1Answer(rec.frame, resp.data, false);
    r.timestamp = resp.timestamp;
    // Only crcRetry == 0 allows a resend, and setting it to -1 makes a second CRC error final.
    if (r.error == errCrc && rec.crcRetry == 0) {
        rec.crcRetry = -1;
        rec.resentAfterTimeout = false;
        if (!resend(rec))
            finishNoResponse(resp, rec);
        return;
    }
    // Any v2 answer except a CRC failure may report a baud rate.
    if (v2 && r.error != errCrc)
        noteBaudAnswer(resp.data, r);
    finish(rec, r);
}

void orv_rs485::noteBaudAnswer(const QByteArray& a, const orv_rs485_resp& r)
{
    // A type-3 answer to command BC or BR carries the device's rate as its data. "0053BR049600"
    // plus checksum and CR records 9600 for address 5; non-numeric data records 0.
    if (a.size() >= 6 && a.at(3) == '3' && (a.mid(4, 2) == "BC" || a.mid(4, 2) == "BR")) {
        bool ok = false;
        int rate = r.data.toInt(&ok);
        if (!ok)
            rate = 0;
        QMutexLocker l(&baudLock);
        deviceBaudrates[qint16(a.left(3).toInt())] = rate;
    }
}

void orv_rs485::takeLateAnswers(const sc_resp& resp, quint64 current)
{
    QByteArray bytes = resp.stale;
    QByteArray leading;
    // Splits the stale bytes into frames and gives each frame to the first pending request it
    // answers without error. That request's own later response then finds no record and is
    // dropped.
    for (QByteArray f = answerFrames::takeFrame(bytes, leading); !f.isEmpty();
         f = answerFrames::takeFrame(bytes, leading)) {
        orv_rs485_request rec;
        orv_rs485_resp r;
        bool found = false;
        {
            QMutexLocker l(&pendingLock);
            for (int i = 0; i < pending.size() && !found; ++i) {
                const orv_rs485_request& p = pending.at(i);
                // A prefixed pair is always repeated whole; its frames are not taken apart.
                if (p.id == current || !p.resentAfterTimeout || p.partner != 0 || p.quiet)
                    continue;
                r = p.v2 ? checkV2Answer(p.frame, f, false) : checkV1Answer(p.frame, f, false);
                if (r.error == errNone) {
                    rec = pending.takeAt(i);
                    found = true;
                }
            }
        }
        if (!found)
            continue;
        qDebug() << "Late answer taken for its resent request: " << f;
        r.timestamp = resp.timestamp;
        if (rec.v2)
            noteBaudAnswer(f, r);
        finish(rec, r);
    }
}

bool orv_rs485::resend(const orv_rs485_request& rec)
{
    // A request outside a pair is queued again alone.
    if (rec.partner == 0)
        return enqueue(rec);
    if (rec.isPrefix) {
        // The data frame behind this prefix would reach the gauge without its prefix:
        // swallow its answer and send both again, in order.
        orv_rs485_request data;
        bool found = false;
        {
            QMutexLocker l(&pendingLock);
            for (orv_rs485_request& p : pending) {
                if (p.id == rec.partner) {
                    data = p;
                    p.quiet = true;
                    found = true;
                }
            }
        }
        // When the data frame has already been answered and taken, the prefix is sent again alone.
        if (!found)
            return enqueue(rec);
        data.quiet = false;
        return enqueuePair(rec, data);
    }
    // The prefix has had its answer already; repeat it quietly ahead of the data frame.
    orv_rs485_request pre = rec;
    pre.frame = rec.partnerFrame;
    pre.quiet = true;
    pre.reopenDelayMs = 0;
    // The repeated prefix is quiet, has no retries of its own, and crcRetry -1 makes a CRC error
    // on it final.
    pre.crcRetry = -1;
    pre.retries = 0;
    return enqueuePair(pre, rec);
}

// ---------------------------------------------------------------------------------------------
// Search

void orv_rs485::search(QMultiMap<int, int> keys)
{
    // A closed interface or a search already running (searchQuit false) ignores the request.
    if (!opened) {
        qDebug() << kSearchSig << "is called but transmitter is not yet ready.";
        return;
    }
    if (!searchQuit) {
        qDebug() << kSearchSig << "Search triggered while searching";
        return;
    }
    searchKeys = keys;
    // The keys map a baud rate to the addresses to probe at it. With a fixed rate, only the
    // entries at that rate are kept.
    if (!autobaud) {
        const int own = baudrate;
        for (auto it = searchKeys.begin(); it != searchKeys.end();) {
            if (it.key() != own)
                it = searchKeys.erase(it);
            else
                ++it;
        }
    }
    // Rates are tried from highest to lowest. With keys {115200: 1, 2; 9600: 1}, addresses 1 and 2
    // are probed at 115200 first, then 1 at 9600, and progressMax is 3.
    searchBauds = searchKeys.uniqueKeys();
    std::sort(searchBauds.begin(), searchBauds.end(), std::greater<int>());
    if (searchBauds.isEmpty()) {
        qDebug() << kSearchSig << "Keylist ist emty.";
        // An empty search ends at once with full progress and emits no dev_search_cmpl.
        progressMin = progressMax = progressValue = 1;
        Q_EMIT update_progress_val(1);
        return;
    }
    searchAddresses = searchKeys.values(searchBauds.first());
    std::sort(searchAddresses.begin(), searchAddresses.end());
    {
        QMutexLocker l(&baudLock);
        // Each search starts from nothing found and no recorded rates, which also drops the rates
        // that v2 answers reported.
        foundDevices.clear();
        deviceBaudrates.clear();
    }
    progressMin = 0;
    progressValue = 0;
    progressMax = searchKeys.size();
    Q_EMIT changed_progress_range(0, progressMax);
    addressIndex = 0;
    baudIndex = 0;
    // repeatCount is the number of repeats still due for the current address; it is cleared once
    // an answer is accepted.
    repeatCount = 2;
    lateAnswerBaud = 0;
    // The new generation makes the answers of any earlier probe still in flight stale.
    ++searchGeneration;
    searchQuit = false;
    search_devices_msg();
}

void orv_rs485::quit_search()
{
    // Unlike cancelSearch(), the generation stays, so the answer of a probe in flight is still
    // handled by this search.
    searchQuit = true;
}

void orv_rs485::cancelSearch()
{
    searchQuit = true;
    ++searchGeneration;
}

void orv_rs485::search_devices_msg()
{
    send_search_frame();
}

void orv_rs485::send_search_frame()
{
    // Nothing is left to probe at this rate.
    if (addressIndex >= searchAddresses.size())
        return;
    if (!opened || !transport) {
        cancelSearch();
        return;
    }
    const int address = searchAddresses.at(addressIndex);
    sc_task t;
    // A probe is a v1 'T' frame with no data. Address 1 gets 65 ms to answer, every other address
    // 25 ms.
    t.request = buildV1Frame(address, 'T', QByteArray());
    t.timeoutMs = address == 1 ? 65 : 25;
    t.requestDelayMs = 10;
    t.reopenDelayMs = 0;
    t.baudrate = searchBauds.value(baudIndex);
    const quint64 gen = searchGeneration;
    // The generation captured here is compared in search_response() to spot answers of a cancelled
    // search.
    t.callback = [this, gen, address](sc_resp r) { search_response(r, gen, address); };
    transport->transaction(t);
}

void orv_rs485::search_response(sc_resp resp, quint64 generation, int probed)
{
    if (destroying)
        return;
    // An answer of a search that was cancelled or replaced since. Unanswered, its gauge may still
    // answer late, while the next search probes another address.
    if (generation != searchGeneration) {
        // A probe of a cancelled search that timed out may still get an answer. At most three such
        // answers are owed per address, for owedAnswerMs and owedAnswerProbes probes.
        if (resp.timeout) {
            OwedAnswer& owed = cancelledProbesOwed[probed];
            owed.count = qMin(owed.count + 1, 3);
            owed.until = resp.timestamp + owedAnswerMs;
            owed.probesLeft = owedAnswerProbes;
        }
        return;
    }
    // Each probe response of the running search ages the owed answers.
    settleOwedAnswers(resp.timestamp);
    const int baud = searchBauds.value(baudIndex);
    // A gauge that answered a probe too late for its budget: the answer was waiting in the line
    // when this probe went out, or came in front of its answer. It counts if it was heard at the
    // rate it was asked at.
    if (lateAnswerBaud == baud) {
        QByteArray late = resp.stale;
        QByteArray leading;
        for (QByteArray f = answerFrames::takeFrame(late, leading); !f.isEmpty();
             f = answerFrames::takeFrame(late, leading))
            acceptProbeAnswer(f, baud);
    }
    const bool accepted = !resp.timeout && acceptProbeAnswer(resp.data, baud);
    // An accepted answer ends the repeats, so search_next() moves to the next address.
    if (accepted)
        repeatCount = 0;
    lateAnswerBaud = resp.timeout ? baud : 0;
    search_next();
}

bool orv_rs485::probedAtThisRate(int address) const
{
    // True for the addresses at or before the current one in the sorted list for the current rate.
    const int at = searchAddresses.indexOf(address);
    return at >= 0 && at <= addressIndex;
}

void orv_rs485::settleOwedAnswers(qint64 heardAt)
{
    for (auto it = cancelledProbesOwed.begin(); it != cancelledProbesOwed.end();) {
        // An entry goes once it has no probes left and the answer was heard after its deadline.
        // With probesLeft 2, two responses bring it to 0, and the first one heard after `until`
        // removes it.
        if (it->probesLeft == 0 && heardAt > it->until) {
            it = cancelledProbesOwed.erase(it);
            continue;
        }
        if (it->probesLeft > 0)
            --it->probesLeft;
        ++it;
    }
}

bool orv_rs485::acceptProbeAnswer(const QByteArray& answer, int baud)
{
    // Whatever came before the address (a late answer can follow other bytes) is not part of it.
    int lead = 0;
    // Leading non-digits are skipped: the address digits start the frame.
    while (lead < answer.size() && !isDigit(answer.at(lead)))
        ++lead;
    const QByteArray trimmed = answer.mid(lead);
    qint32 address = -1;
    QByteArray type;
    if (!checkProbeAnswer(trimmed, &address, &type))
        return false;
    // A frame from an address that is owed an answer from a cancelled search is taken as that late
    // answer and ignored. The exception is an address this search has already probed at this rate,
    // where the gauge is there either way.
    const auto owed = cancelledProbesOwed.find(address);
    if (owed != cancelledProbesOwed.end()) {
        // This search has asked that address at this rate too: whichever probe the frame answers,
        // the gauge is there, and nothing is owed from it any more.
        if (probedAtThisRate(address)) {
            cancelledProbesOwed.erase(owed);
        } else {
            if (--owed->count <= 0)
                cancelledProbesOwed.erase(owed);
            qDebug() << "Late answer to a cancelled search ignored: " << portName << trimmed;
            return false;
        }
    }
    const QByteArray frame = trimmed.left(trimmed.lastIndexOf('\r') + 1);
    QMutexLocker l(&baudLock);
    // The first rate a gauge answers at is kept; later answers from the same address add nothing.
    if (deviceBaudrates.contains(qint16(address)))
        return false;
    const QByteArray digits = frame.left(3);
    // The entry is the three address digits, the type, "@" and the interface identifier; "012"
    // with type "AB" on identifier "SP#COM3" gives "012AB@SP#COM3".
    foundDevices.append(QString::fromLatin1(digits) + QString::fromUtf8(type) + "@" + identifier);
    deviceBaudrates[qint16(address)] = baud;
    qDebug() << "Device found: " << portName << digits + type << "@" << baud;
    return true;
}

void orv_rs485::search_next()
{
    // Repeats of the current address come before any progress.
    if (repeatCount > 0) {
        --repeatCount;
        search_devices_msg();
        return;
    }
    ++progressValue;
    Q_EMIT update_progress_val(progressValue);
    ++addressIndex;
    // At the end of one rate's address list, the repeats are reset and the next rate's addresses,
    // sorted, are taken.
    if (addressIndex >= searchAddresses.size()) {
        repeatCount = 2;
        ++baudIndex;
        // After the last rate, the search ends and reports the list of found devices.
        if (baudIndex >= searchBauds.size()) {
            Q_EMIT update_progress_val(progressValue);
            const QStringList found = getFoundDevices();
            searchQuit = true;
            // Late answers come within a few probes; a whole search later nothing is owed any more.
            cancelledProbesOwed.clear();
            Q_EMIT dev_search_cmpl(found);
            return;
        }
        searchAddresses = searchKeys.values(searchBauds.at(baudIndex));
        std::sort(searchAddresses.begin(), searchAddresses.end());
        addressIndex = 0;
    }
    // quit_search() takes effect here, when the search would move on to the next address.
    if (!searchQuit)
        search_devices_msg();
}
