/*
 * Set-up methods fill the identity, port and attribute fields of the base device, and each
 * overridden operation goes through later. later logs the call, counts it as owed and schedules
 * the answer on a timer. Reads answer from the in-memory maps, and writes change those maps only
 * when they succeed. A failed answer hands fixed values to the callback. Tests steer the fake
 * through modes and delays, then check calls, answered, owed and the last values written.
 */
#pragma once
// A gauge for settings-page and dialog tests. Every operation answers later from the event loop
// (never inside the call), as the real driver does. Per operation a test can make it fail or stay
// silent, and it records the calls in order. The stored values behave like a gauge's memory: a
// write changes what the next read returns.
//
// Operations not listed here fall back to the base device (which answers a failure later).

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cmath>
#include <functional>
#include <limits>

#include "device.h"
#include "lmconf.h"

class fakeSettingsDevice : public device
{
    Q_OBJECT
public:
    enum Mode { Answer, Fail, Silent };

    struct relayV2_t
    {
        int function = 1;
        double on = 1e-3;
        double off = 2e-3;
        signed char channel = 0;
    };

    explicit fakeSettingsDevice(QObject* parent = nullptr) : device(parent)
    {
        classType = liveMeasure;
        name = QStringLiteral("FAKE /dev/ttyFAKE@1");
        type = QStringLiteral("FAKE");
        portName = QStringLiteral("/dev/ttyFAKE");
        interfaceType = QStringLiteral("Serial");
        address = 1;
        baudrate = 9600;
        partNumber = QStringLiteral("*");
        hardwareVersion = QStringLiteral("*");
        firmwareVersion = QStringLiteral("*");
        serialNumber = QStringLiteral("*");
        serialNumberHead = QStringLiteral("*");
        attributes.Name = QStringLiteral("FakeGauge");
        // Pointing the base at the owned members lets a test edit attributes or io after
        // construction, until setAttributesPtr or setIoDescriptionPtr points elsewhere.
        devAttributes = &attributes;
        io.type = QStringLiteral("RS485");
        ioDescription = &io;
        // The fake counts as connected from the start, with no port opened.
        connected.store(true);
    }
    ~fakeSettingsDevice() override { prepareDeletion(); }

    // ---- set-up ----
    void setIdentity(const QString& t, const QString& part, const QString& hw, const QString& fw,
                     const QString& serial, const QString& serialHead = QStringLiteral("*"))
    {
        type = t;
        partNumber = part;
        hardwareVersion = hw;
        firmwareVersion = fw;
        serialNumber = serial;
        serialNumberHead = serialHead;
    }
    void setPort(const QString& port, qint32 addr, qint32 baud)
    {
        portName = port;
        address = addr;
        baudrate = baud;
    }
    void setDisplayName(const QString& n) { name = n; }
    void setAttributesPtr(const devAttributes_t* attr) { devAttributes = attr; }
    void setIoDescriptionPtr(const ioDescription_t* d) { ioDescription = d; }
    void setOperatingHoursAvailable(bool on) { operatingHoursAvailable = on; }
    void setUnitV2Available(bool on) { unitV2Available = on; }
    // Only the slot at index combi is set, and its error flag is cleared at the same time.
    void setReading(double value) { currentReading[combi] = value; currentErrorFlag[combi] = NoError; }
    // Drops the connection as the driver does after lost answers.
    void unplug() { set_connected(false); }

    void setMode(const QString& op, Mode m) { modes[op] = m; }
    int callCount(const QString& op) const { return calls.count(op); }
    // Answers handed to the caller (its callback has returned), for waiting on them.
    int answerCount(const QString& op) const { return answered.count(op); }
    // Calls whose answer is still to come (silent operations never answer).
    int unanswered() const { return owed; }
    // Failed and silent calls are counted too, because later logs every call before it looks at
    // the mode.
    int writeCallCount() const
    {
        int n = 0;
        for (const QString& c : calls)
            n += c.startsWith(QLatin1String("write")) || c.startsWith(QLatin1String("reset"));
        return n;
    }

    // ---- relays ----
    void readRelaySetPoint(qint32 relay, std::function<void(float)> cb) override
    {
        later(QStringLiteral("readRelaySetPoint"), [=](bool fail) {
            // A failed read answers NaN; a relay that was never written reads 1e-3.
            cb(fail ? std::numeric_limits<float>::quiet_NaN() : setPoints.value(relay, 1e-3f));
        });
    }
    void writeRelaySetPoint(qint32 relay, float value, std::function<void(bool)> cb) override
    {
        // Recorded at call time, so it holds the value even when the write later fails or never
        // answers.
        lastFloatWritten = value;
        later(QStringLiteral("writeRelaySetPoint"), [=](bool fail) {
            if (!fail)
                setPoints[relay] = value;
            cb(fail);
        });
    }
    void readRelayHysteresis(qint32 relay, std::function<void(float)> cb) override
    {
        later(QStringLiteral("readRelayHysteresis"), [=](bool fail) {
            // A relay without a stored hysteresis reads 2e-3.
            cb(fail ? std::numeric_limits<float>::quiet_NaN() : hysteresis.value(relay, 2e-3f));
        });
    }
    void writeRelayHysteresis(qint32 relay, float value, std::function<void(int)> cb) override
    {
        lastFloatWritten = value;
        later(QStringLiteral("writeRelayHysteresis"), [=](bool fail) {
            if (!fail)
                hysteresis[relay] = value;
            // This callback takes an int: 1 on failure, 0 on success. writeRelaySetPoint passes
            // the bool directly.
            cb(fail ? 1 : 0);
        });
    }
    void readRelayV2(qint8 relay, std::function<void(int, double, double, signed char)> cb) override
    {
        later(QStringLiteral("readRelayV2"), [=](bool fail) {
            if (fail) {
                // A failed read gives function -1, NaN limits and channel -1.
                cb(-1, std::nan(""), std::nan(""), -1);
                return;
            }
            // A relay that was never stored reads a default relayV2_t: function 1, 1e-3, 2e-3,
            // channel 0.
            const relayV2_t r = relaysV2.value(relay);
            cb(r.function, r.on, r.off, r.channel);
        });
    }
    void writeRelayV2(qint8 relay, qint8 channel, qint32 function, double on, double off,
                      std::function<void(int)> cb) override
    {
        // Set at call time, whatever the answer turns out to be.
        lastV2Written = {function, on, off, channel};
        later(QStringLiteral("writeRelayV2"), [=](bool fail) {
            if (!fail)
                relaysV2[relay] = relayV2_t{function, on, off, channel};
            cb(fail ? 1 : 0);
        });
    }

    // ---- identity counters ----
    void readOperatingHours(qint32, std::function<void(unsigned int, unsigned int, signed char, double)> cb) override
    {
        later(QStringLiteral("readOperatingHours"), [=](bool fail) {
            // A failed read hands over the same all-ones counters that hoursTotal and hoursCathode
            // hold by default, plus -1 and -1.0 for the last two values.
            if (fail)
                cb(0xFFFFFFFFu, 0xFFFFFFFFu, -1, -1.0);
            else
                cb(hoursTotal, hoursCathode, 0, 0.0);
        });
    }
    void readPreventiveMaintenance(device::dataSource_t,
                                   std::function<void(QList<QPair<QString, int>>)> cb) override
    {
        // A failure answers an empty list, the same as an empty maintenance list on success.
        later(QStringLiteral("readPreventiveMaintenance"),
              [=](bool fail) { cb(fail ? QList<QPair<QString, int>>() : maintenance); });
    }

    // ---- single-integer settings, kept in `ints` under the operation's stem ----
#define LM_FAKE_INT_PAIR(Stem)                                                                     \
    void read##Stem(std::function<void(int)> cb) override                                         \
    {                                                                                             \
        later(QStringLiteral("read" #Stem), [=](bool fail) { cb(fail ? -1 : ints.value(#Stem)); }); \
    }                                                                                             \
    void write##Stem(qint32 v, std::function<void(int)> cb) override                              \
    {                                                                                             \
        later(QStringLiteral("write" #Stem), [=](bool fail) {                                     \
            if (!fail)                                                                            \
                ints[#Stem] = v;                                                                  \
            cb(fail ? 1 : 0);                                                                     \
        });                                                                                       \
    }
    // Each expansion defines a read and a write keyed by the stem text, spelled as given. A
    // never-written stem reads 0 and a failed read gives -1; the write callback gets 0 on success
    // and 1 on failure.
    LM_FAKE_INT_PAIR(Unit)
    LM_FAKE_INT_PAIR(LoggingMode)
    LM_FAKE_INT_PAIR(AutoOff)
    LM_FAKE_INT_PAIR(SensorTransistion)
    LM_FAKE_INT_PAIR(FilamentControl)
    LM_FAKE_INT_PAIR(DigitalLogic)
    LM_FAKE_INT_PAIR(CathodeMode)
    LM_FAKE_INT_PAIR(DisplayOrientation)
    LM_FAKE_INT_PAIR(ControllerStatus)
    LM_FAKE_INT_PAIR(PanelLock)
    LM_FAKE_INT_PAIR(Degas)
#undef LM_FAKE_INT_PAIR

    // ---- state ----
    devAttributes_t attributes;
    ioDescription_t io;
    // An operation without an entry answers normally.
    QMap<QString, Mode> modes;
    QStringList calls;
    QStringList answered;
    // Raised when an answer is scheduled and lowered after it is delivered; silent calls never
    // raise it.
    int owed = 0;
    // Even 0 defers the answer to a later pass of the event loop, never inside the call.
    int answerDelayMs = 0;
    QMap<QString, int> delays;  // per operation, overrides answerDelayMs
    QMap<int, float> setPoints;
    QMap<int, float> hysteresis;
    QMap<int, relayV2_t> relaysV2;
    QMap<QString, int> ints;
    unsigned int hoursTotal = 0xFFFFFFFFu;
    unsigned int hoursCathode = 0xFFFFFFFFu;
    QList<QPair<QString, int>> maintenance;
    // NaN until the first float write.
    float lastFloatWritten = std::numeric_limits<float>::quiet_NaN();
    relayV2_t lastV2Written;

protected:
    // Records the call and answers later unless told to stay silent; fn gets whether to fail.
    void later(const QString& op, std::function<void(bool)> fn)
    {
        // Logged before the mode check, so callCount includes calls that stay silent.
        calls.append(op);
        const Mode m = modes.value(op, Answer);
        if (m == Silent)
            return;
        ++owed;
        // fn runs test code that may delete the device, so self is checked again before the
        // bookkeeping.
        QPointer<fakeSettingsDevice> self(this);
        QTimer::singleShot(delays.value(op, answerDelayMs), this, [self, fn, m, op] {
            if (!self)
                return;
            fn(m == Fail);
            if (self) {
                // Recorded only after fn has returned, so a wait on answerCount ends once the
                // caller's callback is complete.
                self->answered.append(op);
                --self->owed;
            }
        });
    }
};
