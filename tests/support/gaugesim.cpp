/*
 * Plays one serial line over a pseudo-terminal. The constructor opens the terminal and starts a
 * thread whose loop cuts incoming bytes into frames. handleFrame checks each frame, picks the
 * gauge by address and line speed, asks it for an answer, then builds the reply and applies the
 * faults set for that address. Test-side setters, the gauge list, the fault state and both logs
 * share lock_, and gauge handlers run without it. Held answers wait in held_ until enough later
 * frames have arrived; unplug stops the thread before closing the master side.
 */
#include "gaugesim.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QDebug>
#include <QMutexLocker>
#include <chrono>
#include <utility>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <string.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

int simReadLineBaud(int fd);

namespace {

// Sums the bytes as unsigned, reduces modulo 64 and lifts the result into 64..127; "001T" gives
// 48+48+49+84 = 229, 229 % 64 = 37, so the checksum is char(101), 'e'.
char checksum(const QByteArray& f)
{
    unsigned sum = 0;
    for (char c : f)
        sum += static_cast<unsigned char>(c);
    return char(sum % 64 + 64);
}

QByteArray address3(int a)
{
    // Wraps any address, negative ones too, into 0..999 padded to three digits: 5 gives "005", -1
    // gives "999", 1001 gives "001".
    return QByteArray::number(((a % 1000) + 1000) % 1000).rightJustified(3, '0');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Read once by each constructor, so setAnswerInTime only affects simulators made afterwards.
std::atomic<bool> answerInTime{true};

// The thread only sleeps or answers, so being ahead of every ordinary thread costs nothing.
void takeRealtimeScheduling()
{
    struct sched_param sp = {};
    // The lowest SCHED_FIFO priority already ranks above every ordinary time-shared thread.
    sp.sched_priority = sched_get_priority_min(SCHED_FIFO);
    const int error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);
    // Shared by all simulators, so the warning is printed at most once per process.
    static std::atomic<bool> told{false};
    if (error != 0 && !told.exchange(true))
        qDebug() << "GaugeSimulator: no real-time scheduling (" << strerror(error)
                 << "); answers may come late on a loaded machine";
}

void sleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

// ---------------------------------------------------------------------------------------------

namespace {
SimAnswer makeAnswer(SimAnswer::Kind kind, const QByteArray& payload = QByteArray(), char otherCmd = 0,
                     const QByteArray& raw = QByteArray())
{
    SimAnswer a;
    a.kind = kind;
    a.payload = payload;
    a.otherCmd = otherCmd;
    a.raw = raw;
    return a;
}
} // namespace

SimAnswer SimAnswer::reply(const QByteArray& payload) { return makeAnswer(Reply, payload); }
SimAnswer SimAnswer::v1Error(const QByteArray& word) { return makeAnswer(V1Error, word); }
SimAnswer SimAnswer::v1OtherCommand(char cmd, const QByteArray& payload)
{
    return makeAnswer(V1OtherCommand, payload, cmd);
}
SimAnswer SimAnswer::v2Error(const QByteArray& data) { return makeAnswer(V2Error, data); }
SimAnswer SimAnswer::silent() { return makeAnswer(Silent); }
SimAnswer SimAnswer::damaged(const QByteArray& payload) { return makeAnswer(Damaged, payload); }
SimAnswer SimAnswer::rawBytes(const QByteArray& bytes) { return makeAnswer(Raw, QByteArray(), 0, bytes); }

// ---------------------------------------------------------------------------------------------

SimGauge::SimGauge(const QByteArray& type, int address, int baud) : type_(type), address_(address), baud_(baud) {}

SimGauge::~SimGauge() = default;

QByteArray SimGauge::type() const
{
    QMutexLocker l(&state_);
    return type_;
}

void SimGauge::setType(const QByteArray& type)
{
    QMutexLocker l(&state_);
    type_ = type;
}

SimAnswer SimGauge::handleV1(const SimV1Request& request)
{
    // The base gauge answers only 'T', with its type; every other V1 command gets the "NO_DEF"
    // error.
    if (request.cmd == 'T')
        return SimAnswer::reply(type());
    return SimAnswer::v1Error("NO_DEF");
}

SimAnswer SimGauge::handleV2(const SimV2Request&)
{
    // Every V2 request to a base gauge gets an error answer with data "1".
    return SimAnswer::v2Error("1");
}

// ---------------------------------------------------------------------------------------------

GaugeSimulator::GaugeSimulator()
{
    int m = -1, s = -1;
    char name[256] = {0};
    // On failure master_ stays -1 and no thread starts, so isValid() is false and the destructor
    // has nothing to join.
    if (openpty(&m, &s, name, nullptr, nullptr) != 0)
        return;
    struct termios t;
    if (tcgetattr(s, &t) == 0) {
        // Raw mode passes bytes unchanged (no echo, no line editing or CR translation); the line
        // starts at 9600.
        cfmakeraw(&t);
        cfsetspeed(&t, B9600);
        tcsetattr(s, TCSANOW, &t);
    }
    ::fcntl(m, F_SETFL, ::fcntl(m, F_GETFL) | O_NONBLOCK);
    master_ = m;
    slave_ = s;
    devicePath_ = QString::fromLocal8Bit(name);
    // The program gets a name of its own for the line. Terminal numbers are shared by every
    // process on the machine and handed out again as soon as a line closes, and the serial port
    // library locks a port by its name: a port another test process holds (or tries to re-open
    // after its own simulator went away) would otherwise collide with this one.
    static std::atomic<int> serial{0};
    const QString link = QDir::tempPath() + QStringLiteral("/lumeroc-sim-%1-%2")
                                                .arg(QCoreApplication::applicationPid())
                                                .arg(++serial);
    const QByteArray linkPath = QFile::encodeName(link);
    ::unlink(linkPath.constData()); // left behind by a killed process with the same id
    // If the link cannot be made the device path is used, and unplug then has no link to remove.
    portName_ = ::symlink(name, linkPath.constData()) == 0 ? link : devicePath_;
    clearExclusive();
    // Captured by value so the thread acts on the setting in force at construction.
    const bool inTime = answerInTime.load();
    thread_ = std::thread([this, inTime] {
        if (inTime)
            takeRealtimeScheduling();
        loop();
    });
}

void GaugeSimulator::setAnswerInTime(bool on)
{
    answerInTime = on;
}

GaugeSimulator::~GaugeSimulator()
{
    // unplug joins the thread and closes the master first; the slave closes last, so the
    // terminal's number stays taken until here.
    unplug();
    if (slave_ >= 0)
        ::close(slave_);
    slave_ = -1;
}

void GaugeSimulator::unplug()
{
    // loop sees this within one 5 ms poll, and writeAll stops mid-answer, so the join does not
    // wait on a stalled reader.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    // The slave side stays open until destruction: it keeps the terminal's number from being
    // handed to another simulator (another test process) while the program under test still
    // tries to re-open the vanished port by its name.
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
    if (portName_ != devicePath_)
        ::unlink(QFile::encodeName(portName_).constData());
}

void GaugeSimulator::clearExclusive()
{
    if (slave_ >= 0)
        ::ioctl(slave_, TIOCNXCL);
}

int GaugeSimulator::lineBaud() const
{
    if (slave_ < 0)
        return 0;
    // A positive result from simReadLineBaud wins; otherwise the slave's termios output speed is
    // mapped to a number. Unknown speeds and failures give 0, which only gauges with baud 0 match
    // in handleFrame.
    const int b = simReadLineBaud(slave_);
    if (b > 0)
        return b;
    struct termios t;
    if (tcgetattr(slave_, &t) != 0)
        return 0;
    switch (cfgetospeed(&t)) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

SimGauge* GaugeSimulator::addGauge(std::unique_ptr<SimGauge> gauge)
{
    QMutexLocker l(&lock_);
    SimGauge* g = gauge.get();
    // Kept as shared_ptr so an answer in progress keeps its gauge alive after removeGauge; the
    // returned raw pointer is not owned by the caller.
    gauges_.push_back(std::shared_ptr<SimGauge>(std::move(gauge)));
    return g;
}

SimGauge* GaugeSimulator::addGauge(const QByteArray& type, int address, int baud)
{
    return addGauge(std::make_unique<SimGauge>(type, address, baud));
}

void GaugeSimulator::removeGauge(int address)
{
    QMutexLocker l(&lock_);
    // Removes only the first gauge at that address; the address's fault state stays.
    for (auto it = gauges_.begin(); it != gauges_.end(); ++it)
        if ((*it)->address() == address) {
            gauges_.erase(it);
            return;
        }
}

SimGauge* GaugeSimulator::gauge(int address) const
{
    QMutexLocker l(&lock_);
    for (const auto& g : gauges_)
        if (g->address() == address)
            return g.get();
    return nullptr;
}

void GaugeSimulator::setFault(int address, SimFault fault, int count)
{
    QMutexLocker l(&lock_);
    faults_[address].counts[fault] = count;
}

void GaugeSimulator::clearFaults(int address)
{
    QMutexLocker l(&lock_);
    // Only the counters are cleared; error word, junk, delays and late/held settings remain.
    faults_[address].counts.clear();
}

void GaugeSimulator::setErrorWord(int address, const QByteArray& word)
{
    QMutexLocker l(&lock_);
    faults_[address].errorWord = word;
}

void GaugeSimulator::setJunk(int address, const QByteArray& before, const QByteArray& after)
{
    QMutexLocker l(&lock_);
    faults_[address].junkBefore = before;
    faults_[address].junkAfter = after;
}

void GaugeSimulator::setDelayMs(int address, int ms)
{
    QMutexLocker l(&lock_);
    faults_[address].delayMs = ms;
}

void GaugeSimulator::setLateAnswer(int address, const QByteArray& cmd, int occurrence, int ms)
{
    QMutexLocker l(&lock_);
    FaultState& f = faults_[address];
    f.lateCmd = cmd;
    f.lateCountdown = occurrence;
    f.lateMs = ms;
}

void GaugeSimulator::setHeldAnswer(int address, const QByteArray& cmd, int occurrence, int frames)
{
    QMutexLocker l(&lock_);
    FaultState& f = faults_[address];
    f.heldCmd = cmd;
    f.heldCountdown = occurrence;
    // At least one frame, so a held answer always waits for the next frame.
    f.heldFrames = qMax(1, frames);
}

void GaugeSimulator::setTrickleMs(int address, int ms)
{
    QMutexLocker l(&lock_);
    faults_[address].trickleMs = ms;
}

QList<QByteArray> GaugeSimulator::received() const
{
    QMutexLocker l(&lock_);
    return received_;
}

int GaugeSimulator::receivedCount() const
{
    QMutexLocker l(&lock_);
    return received_.size();
}

void GaugeSimulator::clearReceived()
{
    QMutexLocker l(&lock_);
    received_.clear();
}

QList<SimSent> GaugeSimulator::sent() const
{
    QMutexLocker l(&lock_);
    return sent_;
}

bool GaugeSimulator::takeFault(FaultState& f, SimFault which)
{
    // A missing or zero count means off. A positive count is used up one answer at a time (2 gives
    // true, true, then false), and a negative count never changes, so it applies to every answer.
    auto it = f.counts.find(which);
    if (it == f.counts.end() || it.value() == 0)
        return false;
    if (it.value() > 0)
        --it.value();
    return true;
}

void GaugeSimulator::writeAll(const QByteArray& bytes, int trickleMs)
{
    // Writes until done or stopped; EAGAIN, EINTR or a zero-byte write sleep 1 ms and retry, while
    // any other error drops the rest of the bytes.
    auto put = [this](const char* p, int n) {
        while (n > 0 && !stop_) {
            const ssize_t w = ::write(master_, p, size_t(n));
            if (w > 0) {
                p += w;
                n -= int(w);
            } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
                return;
            } else {
                sleepMs(1);
            }
        }
    };
    if (trickleMs <= 0) {
        put(bytes.constData(), bytes.size());
        return;
    }
    // Trickle writes each byte on its own with a pause after every byte, the last one included.
    for (int i = 0; i < bytes.size(); ++i) {
        put(bytes.constData() + i, 1);
        sleepMs(trickleMs);
    }
}

void GaugeSimulator::loop()
{
    QByteArray in;
    char buf[512];
    while (!stop_) {
        struct pollfd p = {master_, POLLIN, 0};
        // The 5 ms timeout bounds how long a stop_ request waits.
        const int r = ::poll(&p, 1, 5);
        if (r <= 0 || !(p.revents & POLLIN)) {
            // A hang-up or error with no data sleeps briefly instead of spinning.
            if (r > 0 && (p.revents & (POLLHUP | POLLERR)))
                sleepMs(2);
            continue;
        }
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) {
            sleepMs(2);
            continue;
        }
        // Bytes accumulate across reads; an incomplete frame stays in `in` until the rest arrives.
        in.append(buf, int(n));
        for (;;) {
            // A binary V2 frame (access type 8) carries its length in two raw bytes, and its
            // data may hold carriage returns: cut it by length, every other frame at the CR.
            int len = 0;
            // Four bytes are needed to recognise a binary frame and eight to read its length;
            // until then the loop waits for more input.
            if (in.size() >= 4 && isDigit(in[0]) && isDigit(in[1]) && isDigit(in[2]) && in[3] == '8') {
                if (in.size() < 8)
                    break;
                // Bytes 6 and 7 are the data length, high byte first, plus 10 framing bytes
                // (address, access, command, length, checksum, CR): 0x00 0x05 gives a 15-byte
                // frame.
                len = ((uchar(in[6]) << 8) | uchar(in[7])) + 10;
                if (in.size() < len)
                    break;
            } else {
                const int cr = in.indexOf('\r');
                if (cr < 0)
                    break;
                len = cr + 1;
            }
            const QByteArray frame = in.left(len);
            in.remove(0, len);
            handleFrame(frame);
        }
    }
}

void GaugeSimulator::handleFrame(const QByteArray& frame)
{
    const int n = frame.size();
    // Such frames neither count towards held answers nor get logged.
    if (n <= 1)
        return; // a lone carriage return (baud switch)
    // Runs before any check, so markers and unanswerable frames also release held answers.
    releaseHeld();
    if (frame.startsWith(markerAddress))
        return;
    {
        QMutexLocker l(&lock_);
        received_.append(frame);
        // A simulator left running for days must not grow without bound.
        if (received_.size() > logLimit)
            received_.removeFirst();
    }
    // Short frames or frames without a three-digit address are logged but never answered.
    if (n < 6 || !isDigit(frame[0]) || !isDigit(frame[1]) || !isDigit(frame[2]))
        return;
    // The checksum is the second-to-last byte, computed over everything before it; the last byte
    // is the carriage return.
    if (frame.at(n - 2) != checksum(frame.left(n - 2)))
        return;
    const int address = frame.left(3).toInt();
    const int line = lineBaud();

    // Held for the whole answer: a test may remove the gauge meanwhile.
    std::shared_ptr<SimGauge> g;
    FaultState faults;
    {
        QMutexLocker l(&lock_);
        for (const auto& c : gauges_)
            if (c->address() == address && (c->baud() == 0 || c->baud() == line)) {
                g = c;
                break;
            }
        if (!g)
            return;
        // A copy of the settings (error word, junk, delay, trickle); the counters are consumed
        // later on the live state.
        faults = faults_.value(address);
    }

    // V2 needs a digit in position 3 and the 10 framing bytes; its data sits between the length
    // field and the checksum.
    const bool v2 = isDigit(frame.at(3)) && n >= 10;
    SimAnswer a;
    QByteArray cmd;
    int access = 0;
    if (v2) {
        SimV2Request r;
        r.address = address;
        r.access = frame.at(3) - '0';
        r.cmd = frame.mid(4, 2);
        r.data = frame.mid(8, n - 10);
        r.frame = frame;
        r.lineBaud = line;
        access = r.access;
        cmd = r.cmd;
        a = g->handleV2(r);
    } else {
        SimV1Request r;
        r.address = address;
        r.cmd = frame.at(3);
        // V1 framing is the address, one command character, data, checksum and CR, so the data is
        // n - 6 bytes.
        r.data = frame.mid(4, n - 6);
        r.frame = frame;
        r.lineBaud = line;
        cmd = QByteArray(1, r.cmd);
        a = g->handleV1(r);
    }

    // Consume the fault counters of this answer.
    QMap<SimFault, bool> on;
    int lateMs = 0;
    int heldFrames = 0;
    {
        QMutexLocker l(&lock_);
        FaultState& f = faults_[address];
        // The countdowns advance only on a matching command; reaching 0 fires once, after which
        // the > 0 test keeps them off.
        if (f.lateCountdown > 0 && cmd == f.lateCmd && --f.lateCountdown == 0)
            lateMs = f.lateMs;
        if (f.heldCountdown > 0 && cmd == f.heldCmd && --f.heldCountdown == 0)
            heldFrames = f.heldFrames;
        const SimFault all[] = {SimFault::Silent,        SimFault::BadChecksum,      SimFault::WrongAddress,
                                SimFault::ErrorWord,     SimFault::V2ErrorAccess,    SimFault::WrongLength,
                                SimFault::Junk,          SimFault::NoCarriageReturn, SimFault::Late,
                                SimFault::Trickle,       SimFault::UntilNextFrame};
        // Every counter is consumed on each answered request, even faults that do not apply to
        // this protocol or a silent answer.
        for (SimFault s : all)
            on[s] = takeFault(f, s);
    }
    if (a.kind == SimAnswer::Silent || on.value(SimFault::Silent))
        return;

    QByteArray out;
    if (a.kind == SimAnswer::Raw) {
        out = a.raw;
    } else {
        const int replyAddress = on.value(SimFault::WrongAddress) ? address + 1 : address;
        QByteArray body = address3(replyAddress);
        if (v2) {
            QByteArray data = a.payload;
            // The answer's access digit is the request's plus one: a read (0) answers '1', a write
            // (2) answers '3'.
            char digit = char('0' + access + 1);
            if (a.kind == SimAnswer::V2Error || on.value(SimFault::V2ErrorAccess))
                digit = '7';
            body.append(digit);
            body.append(cmd);
            int len = data.size();
            if (on.value(SimFault::WrongLength))
                ++len;
            // Two decimal digits modulo 100: 123 data bytes give "23"; WrongLength adds one before
            // the reduction.
            body.append(QByteArray::number(len % 100).rightJustified(2, '0'));
            body.append(data);
        } else {
            QByteArray data = a.payload;
            char c = cmd.at(0);
            if (a.kind == SimAnswer::V1OtherCommand)
                c = a.otherCmd;
            // Keeps the command character but replaces the payload, "_RANGE" unless setErrorWord
            // changed it.
            if (on.value(SimFault::ErrorWord))
                data = faults.errorWord;
            body.append(c);
            body.append(data);
        }
        char cs = checksum(body);
        if (on.value(SimFault::BadChecksum) || a.kind == SimAnswer::Damaged)
            cs = char((cs - 64 + 1) % 64 + 64);
        body.append(cs);
        if (!on.value(SimFault::NoCarriageReturn))
            body.append('\r');
        out = body;
    }
    if (on.value(SimFault::Junk))
        out = faults.junkBefore + out + faults.junkAfter;
    // Both delays add up, and while they run the thread reads no further frames.
    if (on.value(SimFault::Late))
        sleepMs(faults.delayMs);
    if (lateMs > 0)
        sleepMs(lateMs);
    const int trickle = on.value(SimFault::Trickle) ? faults.trickleMs : 0;
    // A held answer is logged, written, counted and followed by afterAnswer only when releaseHeld
    // lets it go, so a baud switch waits too.
    if (heldFrames > 0 || on.value(SimFault::UntilNextFrame)) {
        held_.append(Held{frame, out, trickle, g, qMax(1, heldFrames)});
        return;
    }
    {
        // Taken before the first byte goes out: the program cannot have read it any earlier.
        QMutexLocker l(&lock_);
        sent_.append(SimSent{QDateTime::currentMSecsSinceEpoch(), frame, out});
        if (sent_.size() > logLimit)
            sent_.removeFirst();
    }
    writeAll(out, trickle);
    // Counted after the last byte, so answersWritten() never includes an answer still being
    // written.
    ++written_;
    // Runs after the bytes are out, so a gauge can change its state (e.g. baud rate) only once its
    // acknowledgement has been sent.
    g->afterAnswer();
}

void GaugeSimulator::releaseHeld()
{
    QList<Held> due;
    for (auto it = held_.begin(); it != held_.end();) {
        // Each incoming frame takes one from every held answer; with 2 frames the answer goes out
        // on the second following frame, before that frame itself is handled.
        if (--it->framesLeft > 0) {
            ++it;
            continue;
        }
        // Due answers are gathered first and written afterwards, in the order they were held;
        // held_ is used only on this thread, so no lock is needed.
        due.append(*it);
        it = held_.erase(it);
    }
    for (const Held& h : due) {
        {
            QMutexLocker l(&lock_);
            sent_.append(SimSent{QDateTime::currentMSecsSinceEpoch(), h.request, h.answer});
            if (sent_.size() > logLimit)
                sent_.removeFirst();
        }
        writeAll(h.answer, h.trickleMs);
        ++written_;
        h.gauge->afterAnswer();
    }
}
