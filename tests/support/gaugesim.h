#pragma once
// Gauge simulator for tests and benchmarks.
//
// A GaugeSimulator opens a pseudo-terminal and plays one serial line (an RS232 port or an RS485
// bus) with any number of gauges on it. The program under test opens portName() like any serial
// port. The simulator runs on its own thread, so a test may spin the event loop of the GUI thread
// while the gauges answer.
//
// Each gauge is a SimGauge: type text, bus address and the baud rate it listens at (read back
// from the line settings the program has set, so automatic baud detection can be tested; 0 means
// any rate). A frame with a bad checksum, for another address or at the wrong baud rate is not
// answered, as on a real line.
//
// Extension point: derive from SimGauge and override handleV1()/handleV2(). They run on the
// simulator thread with the parsed request (V1 command character and data, or V2 access type,
// two-character command and data) and return a SimAnswer: the payload of a good answer, an error
// answer, silence or raw bytes. The simulator builds the frame (address, command or access digit,
// length field, checksum, carriage return) and applies the misbehaviour the test asked for.
// Guard state that a test also touches with stateLock(). The base class answers only the type
// request "T", which is what the device search needs.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

struct SimV1Request
{
    int address = 0;
    char cmd = 0;
    QByteArray data;
    QByteArray frame;   // the whole frame as received
    int lineBaud = 0;   // the line speed when it arrived
};

struct SimV2Request
{
    int address = 0;
    int access = 0;     // 0 read, 2 write, 4 reset, 8 binary
    QByteArray cmd;     // two characters
    QByteArray data;
    QByteArray frame;
    int lineBaud = 0;
};

struct SimAnswer
{
    enum Kind { Reply, V1Error, V1OtherCommand, V2Error, Silent, Raw, Damaged };
    Kind kind = Reply;
    QByteArray payload;  // Reply: the data; V1Error: the error word; V2Error: the error data
    char otherCmd = 0;   // V1OtherCommand: the command character answered instead
    QByteArray raw;      // Raw: written unchanged

    static SimAnswer reply(const QByteArray& payload);
    // V1: the request's command character followed by "NO_DEF", "_RANGE", "_LOGIC"...
    static SimAnswer v1Error(const QByteArray& word);
    // V1: another command character than the request's (the gauge's plain error answer).
    static SimAnswer v1OtherCommand(char cmd, const QByteArray& payload);
    // V2: access digit "7" with the error data.
    static SimAnswer v2Error(const QByteArray& data);
    static SimAnswer silent();
    // A reply carrying the payload whose checksum is off.
    static SimAnswer damaged(const QByteArray& payload);
    static SimAnswer rawBytes(const QByteArray& bytes);
};

class SimGauge
{
public:
    SimGauge(const QByteArray& type, int address, int baud);
    virtual ~SimGauge();

    virtual SimAnswer handleV1(const SimV1Request& request);
    virtual SimAnswer handleV2(const SimV2Request& request);
    // Called after an answer went out (e.g. to switch the baud rate after acknowledging it).
    virtual void afterAnswer() {}

    QByteArray type() const;
    void setType(const QByteArray& type);
    int address() const { return address_; }
    void setAddress(int a) { address_ = a; }
    int baud() const { return baud_; }
    void setBaud(int b) { baud_ = b; }
    QMutex& stateLock() { return state_; }

private:
    mutable QMutex state_;
    QByteArray type_;
    std::atomic<int> address_;
    std::atomic<int> baud_;
};

// One answer the simulator wrote.
struct SimSent
{
    qint64 atMs = 0;     // ms since the epoch when its first byte went out
    QByteArray request;  // the frame it answers
    QByteArray answer;   // the bytes written, faults applied
};

enum class SimFault {
    Silent,            // no answer at all
    BadChecksum,       // checksum character off by one
    WrongAddress,      // answer from address + 1
    ErrorWord,         // V1: the payload replaced by the error word (setErrorWord)
    V2ErrorAccess,     // V2: access digit "7"
    WrongLength,       // V2: length field one too high
    Junk,              // bytes before and after the frame (setJunk)
    NoCarriageReturn,  // the final carriage return left out
    Late,              // the answer waits setDelayMs() first
    Trickle,           // one byte at a time, setTrickleMs() apart
    UntilNextFrame     // the answer waits until the next frame has come in (any address)
};

class GaugeSimulator
{
public:
    GaugeSimulator();
    ~GaugeSimulator();

    // Whether simulators made from now on answer in time whatever the machine's load, as
    // hardware does: their thread takes the lowest real-time priority where the system allows
    // it (on by default). The program's budgets wait for the line, not for the simulator to get
    // the processor.
    static void setAnswerInTime(bool on);
    GaugeSimulator(const GaugeSimulator&) = delete;
    GaugeSimulator& operator=(const GaugeSimulator&) = delete;

    bool isValid() const { return master_ >= 0; }
    // The line's name for the program (a link to the terminal's slave side, unique to this
    // simulator); give it to QSerialPort or the interface list.
    QString portName() const { return portName_; }
    // The terminal's slave side itself, e.g. "/dev/pts/7".
    QString devicePath() const { return devicePath_; }

    // Takes ownership. Returns the gauge for further set-up.
    SimGauge* addGauge(std::unique_ptr<SimGauge> gauge);
    SimGauge* addGauge(const QByteArray& type, int address, int baud = 0);
    void removeGauge(int address);
    SimGauge* gauge(int address) const;

    // Misbehaviour of the gauge at `address` for its next `count` answers (-1: every answer,
    // 0: off). Several faults may be active at once.
    void setFault(int address, SimFault fault, int count = -1);
    void clearFaults(int address);
    void setErrorWord(int address, const QByteArray& word);
    void setJunk(int address, const QByteArray& before, const QByteArray& after);
    void setDelayMs(int address, int ms);
    void setTrickleMs(int address, int ms);
    // The answer to the `occurrence`-th request of `cmd` (V1 letter or V2 code; counted from this
    // call, 1 = the next one) at `address` waits `ms` first.
    void setLateAnswer(int address, const QByteArray& cmd, int occurrence, int ms);
    // The answer to the `occurrence`-th request of `cmd` at `address` (counted as above) waits
    // until `frames` more frames have come in (1: the next one, as with UntilNextFrame).
    void setHeldAnswer(int address, const QByteArray& cmd, int occurrence, int frames = 1);

    // Closes the line as a vanished adapter would: the port can no longer be opened by its name,
    // and the name is not reused by another simulator while this one exists.
    void unplug();
    bool isPlugged() const { return master_ >= 0; }
    // Clears exclusive mode left behind by a process that held the port.
    void clearExclusive();

    // The line speed the program has set, as the gauge sees it.
    int lineBaud() const;
    // Answers whose last byte is on the line (sent() logs them before their first byte).
    int answersWritten() const { return written_; }

    // Frames to this address are neither answered nor logged: a test sends them to see that
    // everything the program sent before has been dealt with.
    static constexpr char markerAddress[] = "098";

    // Every frame received (carriage return included), oldest first (without marker frames).
    QList<QByteArray> received() const;
    int receivedCount() const;
    void clearReceived();
    // Every answer written, oldest first. Both logs keep the latest logLimit entries.
    QList<SimSent> sent() const;
    static constexpr int logLimit = 100000;

private:
    struct FaultState
    {
        QMap<SimFault, int> counts;
        QByteArray errorWord = "_RANGE";
        QByteArray junkBefore = "\n\n";
        QByteArray junkAfter = "xyz";
        int delayMs = 0;
        int trickleMs = 2;
        QByteArray lateCmd;
        int lateCountdown = 0;
        int lateMs = 0;
        QByteArray heldCmd;
        int heldCountdown = 0;
        int heldFrames = 1;
    };

    void loop();
    void handleFrame(const QByteArray& frame);
    bool takeFault(FaultState& f, SimFault which);
    void writeAll(const QByteArray& bytes, int trickleMs);
    // Writes the answers that have waited for enough frames after their own (simulator thread).
    void releaseHeld();

    int master_ = -1;
    int slave_ = -1;
    QString portName_;
    QString devicePath_;
    std::atomic<bool> stop_{false};
    std::atomic<int> written_{0};
    std::thread thread_;
    mutable QMutex lock_;  // gauges, faults, received log
    std::vector<std::shared_ptr<SimGauge>> gauges_;
    QMap<int, FaultState> faults_;
    QList<QByteArray> received_;
    QList<SimSent> sent_;
    struct Held
    {
        QByteArray request;
        QByteArray answer;
        int trickleMs = 0;
        std::shared_ptr<SimGauge> gauge;
        int framesLeft = 1;  // frames still to come in before it goes out
    };
    QList<Held> held_;  // simulator thread only
};
