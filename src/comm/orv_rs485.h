#pragma once
// Protocol object of one serial interface: frames and checks the two gauge protocol versions,
// resends, pairs every answer with its own request, and searches the interface for gauges.
// Lives in the GUI thread; send_orv_v1/send_orv_v2 may be called from any thread.

#include "interface_t.h"
#include "sercom.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <atomic>
#include <functional>

struct orv_rs485_resp
{
    QByteArray data;
    qint64 timestamp = 0;
    qint32 error = 0;
    QString errorText;
};
Q_DECLARE_METATYPE(orv_rs485_resp)

struct orv_rs485_request
{
    QByteArray frame;
    qint32 timeoutMs = 100;
    qint32 baudrate = 9600;
    qint32 requestDelayMs = 10;
    qint32 reopenDelayMs = 0;
    std::function<void(sc_resp)> handler;
    qint32 address = 0;
    qint32 crcRetry = 3;
    qint32 retries = 0;
    std::function<void(orv_rs485_resp)> callback;

    // Pairing and the prefix frame of a V1 request.
    quint64 id = 0;          // the task's own number; its answer finds the record by it
    quint64 partner = 0;     // the other frame of a prefixed request (0: none)
    bool isPrefix = false;
    bool quiet = false;      // answer swallowed (a superseded frame or a repeated prefix)
    QByteArray partnerFrame; // the prefix frame, kept with the data frame for a resend
    bool v2 = false;         // protocol version of the frame
    bool resentAfterTimeout = false;  // a late answer to an earlier attempt answers it
};

// One call of send_orv_v1/send_orv_v2 with every argument, as the caller passed it.
struct orv_send_record
{
    bool v2 = false;
    qint32 address = 0;
    QByteArray cmd;       // V1: the command character; V2: the two characters
    qint32 access = -1;   // V2: the access type
    QByteArray data;
    qint32 prefixValue = -1;
    qint32 crcRetry = 0;
    qint32 retries = 0;
    qint32 timeoutMs = 0;
    qint32 requestDelayMs = 0;
    qint32 baudrate = 0;
    qint32 reopenDelayMs = 0;
};

class sercom;
class PortEnumerator;

class orv_rs485 : public QObject
{
    Q_OBJECT
public:
    enum orv_v2_type { v2Read = 0, v2Write = 2, v2Reset = 4, v2Binary = 8 };
    Q_ENUM(orv_v2_type)

    // Result codes.
    enum {
        errNone = 0,
        errNoResponse = 1,
        errCrc = 2,
        errAddress = 3,
        errCommand = 4,
        errAccess = 5,
        errLength = 6,
        errDevice = 7,
        errLogic = 8,
        errRange = 9
    };

    orv_rs485();
    ~orv_rs485() override;

    void open(interface_t ifItem);
    void close();
    void deleteThis();
    void registerDevice();
    void unregisterDevice();

    void send_orv_v1(qint32 address, char cmd, QByteArray data, std::function<void(orv_rs485_resp)> callback,
                     qint32 prefixValue = -1, qint32 crcRetry = 3, qint32 retries = 3, qint32 timeoutMs = 500,
                     qint32 requestDelayMs = 10, qint32 baudrate = -1, qint32 reopenDelayMs = 0);
    void send_orv_v2(qint32 address, orv_rs485::orv_v2_type type, QByteArray cmd, QByteArray data,
                     std::function<void(orv_rs485_resp)> callback, qint32 crcRetry = 3, qint32 retries = 3,
                     qint32 timeoutMs = 500, qint32 requestDelayMs = 10, qint32 baudrate = -1,
                     qint32 reopenDelayMs = 0);

    void search(QMultiMap<int, int> keys);

    bool isAutobaud() const { return autobaud; }
    bool isOpen() const { return opened; }
    QString getInterfaceType() const { return interfaceType; }
    QString getIdentifier() const { return identifier; }
    QString getPortName() const { return portName; }
    interface_t getInterface() const { return ifItem; }
    void getProgressRange(int& min, int& max) const;
    int getProgressValue() const { return progressValue; }
    QStringList getFoundDevices() const;
    qint32 getDeviceBaudrate(qint32 address);

    // Frames and answer rules, usable without an object.
    static char calcChecksum(QByteArray frame);
    static QByteArray buildV1Frame(qint32 address, char cmd, const QByteArray& data);
    // Applies the command-length and data-length limits (logged, never refused).
    static QByteArray buildV2Frame(qint32 address, orv_v2_type type, QByteArray cmd, QByteArray data);
    // Judge an answer against the request it belongs to. A transport time-out or an answer of
    // 3 bytes or fewer is "no answer": code 1 with empty data.
    static orv_rs485_resp checkV1Answer(const QByteArray& request, const QByteArray& answer, bool timeout = false);
    static orv_rs485_resp checkV2Answer(const QByteArray& request, const QByteArray& answer, bool timeout = false);
    // Search probe: accepted answer gives true with the answering address and the type text.
    static bool checkProbeAnswer(const QByteArray& answer, qint32* address, QByteArray* type);
    static QString errorText(qint32 code, bool v2);

    // How long after its time-out a probe of a cancelled search may still be answered, on the
    // transport's clock. Its debt also outlasts the next search's first few probes, which a
    // loaded machine can spread over a longer time.
    static constexpr int defaultOwedAnswerMs = 1000;
    static constexpr int owedAnswerProbes = 3;
    // Test seam: another time for the above.
    void setOwedAnswerMs(int ms) { owedAnswerMs = ms; }

    // Test seam: where the transport learns whether its port is still present.
    void setPortEnumerator(PortEnumerator* enumerator) { enumerator_ = enumerator; }
    // Requests still waiting for their answer (for diagnostics and tests).
    int pendingCount();
    // Test seam: sees every send call with its arguments, in the calling thread, before the
    // request is queued or refused. Set it before requests are sent; null: none.
    void setSendRecorder(std::function<void(const orv_send_record&)> recorder) { sendRecorder_ = std::move(recorder); }

    QList<ioDescription_t*> ioDescriptions;

Q_SIGNALS:
    void dev_search_cmpl(QStringList devs);
    void changed_progress_range(int min, int max);
    void update_progress_val(int val);
    void fatalError(QString msg);
    void interfaceClosed();
    void interfaceDeleted(QPointer<orv_rs485> iface);

public Q_SLOTS:
    void quit_search();
    void settingsChanged(QString settings);
    void interfaceStatusChanged(interface_t ifitem);

private:
    // The answer handler of every V1/V2 task: pairs it with its own record by the task's id.
    void response(sc_resp resp, quint64 id, bool v2);
    // Removes and returns the record of a task; false when it is not pending.
    bool takePending(quint64 id, orv_rs485_request* out);
    orv_rs485_request makeRequest(bool v2, QByteArray frame, qint32 address,
                                  std::function<void(orv_rs485_resp)> callback, qint32 crcRetry, qint32 retries,
                                  qint32 timeoutMs, qint32 requestDelayMs, qint32 baud, qint32 reopenDelayMs);
    // Gives the record its id and handler and appends it to `pending` (caller holds pendingLock).
    void bindLocked(orv_rs485_request& rec);
    // Records and queues a request (a prefix frame and its request back to back). Returns false
    // when the transport is gone or the interface closed.
    bool enqueue(orv_rs485_request rec);
    bool enqueuePair(orv_rs485_request prefix, orv_rs485_request rec);
    // A resend (after a damaged answer or a time-out): a prefixed request repeats both frames,
    // back to back, so the data frame never reaches the gauge without its prefix.
    bool resend(const orv_rs485_request& rec);
    // A request that could not be queued (interface closed, reopening or gone) still gets its
    // answer: a failure for each of its frames, delivered later in the GUI thread.
    void refuse(const char* signature, const std::function<void(orv_rs485_resp)>& callback, int frames, bool v2);
    sc_task taskOf(const orv_rs485_request& rec) const;
    void finish(const orv_rs485_request& rec, const orv_rs485_resp& r);
    void finishNoResponse(const sc_resp& resp, const orv_rs485_request& rec);
    // Late frames that came with another task's answer (resp.stale): a clean answer to a
    // request that was resent after timing out, and whose resend still waits, answers it. The
    // resend's own answer then finds no record and is dropped. `current` is the task in hand.
    void takeLateAnswers(const sc_resp& resp, quint64 current);
    // A V2 baud-rate write's answer updates the address's rate before the callback runs.
    void noteBaudAnswer(const QByteArray& answer, const orv_rs485_resp& r);

    void search_devices_msg();
    void send_search_frame();
    void search_response(sc_resp resp, quint64 generation, int probed);
    void search_next();
    // Records a gauge that answered a probe of this search (at the rate it was probed at); false
    // when the answer is none, the address is known already, or it is the late answer to a
    // cancelled search's probe.
    bool acceptProbeAnswer(const QByteArray& answer, int baud);
    // Whether the running search has probed `address` at its current rate, the probe in hand
    // included.
    bool probedAtThisRate(int address) const;
    // Before a probe's answer heard at `heardAt` is judged: drops what cancelled searches' probes
    // owe once their answers can no longer come, and counts the probe.
    void settleOwedAnswers(qint64 heardAt);
    // Ends a running search without a completion signal; its late answers are ignored.
    void cancelSearch();

    sercom* transport = nullptr;
    QString identifier;
    QString portName;
    QString interfaceType;
    std::atomic<int> baudrate{115200};
    bool autobaud = true;
    std::atomic<bool> opened{false};
    int progressMin = 0;
    int progressMax = 0;
    int progressValue = 0;
    interface_t ifItem;
    QMap<qint16, int> deviceBaudrates;
    QStringList foundDevices;
    int repeatCount = 0;
    std::atomic<bool> searchQuit{true};
    QList<int> searchBauds;
    int baudIndex = 0;
    QList<int> searchAddresses;
    int addressIndex = 0;
    int lateAnswerBaud = 0;  // the rate of the last probe when it went unanswered
    QMultiMap<int, int> searchKeys;
    // Probes of cancelled searches that went unanswered: their gauge may still answer, once each,
    // in the middle of a later search, which must not take that for an answer of its own unless it
    // has asked that address itself.
    struct OwedAnswer
    {
        int count = 0;         // answers that may still come
        qint64 until = 0;      // transport clock (ms since the epoch): none comes after this
        int probesLeft = 0;    // probes of later searches it outlasts at least
    };
    QHash<int, OwedAnswer> cancelledProbesOwed;  // by address
    int owedAnswerMs = defaultOwedAnswerMs;
    QList<orv_rs485_request> pending;
    QMutex pendingLock;
    mutable QMutex baudLock;
    int useCount = 0;

    quint64 nextId = 1;              // guarded by pendingLock
    std::atomic<quint64> searchGeneration{0};
    // Read by measurement threads in the send functions.
    std::atomic<bool> destroying{false};
    bool deleting = false;
    PortEnumerator* enumerator_ = nullptr;
    std::function<void(const orv_send_record&)> sendRecorder_;
};
