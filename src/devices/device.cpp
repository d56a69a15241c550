/*
 * Implements the gauge base class, which polls each of its data sources on a timer, keeps the
 * latest reading, error flag and response time per source, and emits a number signal and a text
 * signal per source when a reading arrives. Per-source reading-user counters decide which sources
 * the timer polls, and measure-user counters decide the capturing flag that blocks data-logger
 * reads. Connection changes are always applied in the object's own thread. A device with no
 * references left that is not connected deletes itself later. The base gauge operations log and
 * answer their callback later, through the event loop, with a fixed value.
 */
#include "device.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QLocale>
#include <QThread>
#include <cmath>
#include <limits>

#include "lmconf.h"
#include "services.h"
#include "settingsmanager.h"

namespace {

// NaN marks a source with no reading yet and the answer for an invalid source; readingToString
// turns it into empty text.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The pair is the unit name and the factor readingToString multiplies every reading by before
// printing it.
QPair<QString, double> currentPressureUnit()
{
    return lmServices().pressureUnit();
}

void registerDeviceMetaTypes()
{
    // A function-local static is initialised once per process, so building many devices registers
    // the types only once; the registered names let them travel through queued connections.
    static const bool done = [] {
        qRegisterMetaType<device::errorFlg_t>("device::errorFlg_t");
        qRegisterMetaType<device::dataSource_t>("device::dataSource_t");
        qRegisterMetaType<QPointer<device>>("QPointer<device>");
        return true;
    }();
    Q_UNUSED(done);
}

}  // namespace

// Every source starts with a NaN reading, NoError, no users and response time 0, so on the first
// tick any polled source counts as stale and is measured at once.
device::device(QObject* parent) : QObject(parent), m_link(std::make_shared<deviceLink>(this))
{
    registerDeviceMetaTypes();
    for (int i = 0; i < numSources; ++i) {
        currentReading[i] = kNaN;
        currentErrorFlag[i] = NoError;
        readingUsers[i] = 0;
        lastResponseTime[i] = 0;
        measureUsers[i] = 0;
    }
    // The combined reading of every device is polled until somebody removes that user.
    readingUsers[combi] = 1;
    mtimer.setInterval(pollIntervalMs);
    connect(&mtimer, &QTimer::timeout, this, &device::mtWorker);
    mtimer.start();
    for (int i = 0; i < numSources; ++i)
        itemEnabledList.append(false);
}

device::~device()
{
    // Polling must stop and the link must detach before deviceDeleted goes out, so that no tick or
    // measurement runs on a half-destroyed object.
    prepareDeletion();
    qDebug() << "virtual device::~device()" << "deleted";
    Q_EMIT deviceDeleted(QPointer<device>(this));
}

void device::prepareDeletion()
{
    // Both the DeferredDelete event and the destructor call this, so the flag makes the second
    // call return at once.
    if (m_deletionPrepared)
        return;
    m_deletionPrepared = true;
    // Waits for a measurement tick that is inside measure() right now.
    m_link->detach();
    mtimer.stop();
}

bool device::event(QEvent* e)
{
    // Stops polling as soon as the deleteLater event is delivered, before the destructor runs.
    if (e->type() == QEvent::DeferredDelete)
        prepareDeletion();
    return QObject::event(e);
}

// ---- accessors ----

device::errorFlg_t device::getCurrentErrorFlag(int dataSource) const
{
    // Each accessor checks validSource first and returns a neutral value (NoError, false, 0 or
    // NaN) for an out-of-range index instead of reading past the arrays.
    return validSource(dataSource) ? currentErrorFlag[dataSource] : NoError;
}

bool device::isItemEnabled(int dataSource) const
{
    return validSource(dataSource) ? itemEnabledList.value(dataSource, false) : false;
}

qint32 device::getReadingUsers(int dataSource) const
{
    return validSource(dataSource) ? readingUsers[dataSource] : 0;
}

qint32 device::getMeasureUsers(int dataSource) const
{
    return validSource(dataSource) ? measureUsers[dataSource] : 0;
}

double device::getCurrentReading(int dataSource)
{
    return validSource(dataSource) ? currentReading[dataSource] : kNaN;
}

// ---- texts ----

QString device::getCurrentReadingString(int dataSource)
{
    return readingToString(getCurrentReading(dataSource), getCurrentErrorFlag(dataSource));
}

QString device::readingToString(double value, device::errorFlg_t flag)
{
    // Compared for equality: combined bits are formatted as a number.
    switch (flag) {
    case Error1:
        // Error1 counts as a gauge error only while connected; otherwise the text is rich text in
        // red.
        if (isConnected())
            return tr("Error 1");
        return QStringLiteral("<font color='red'>") + tr("Disconnected") + QStringLiteral("</font>");
    case UR:
        return tr("Underrange");
    case OR:
        return tr("Overrange");
    case SEDIS:
        return tr("Sensor disabled");
    default:
        break;
    }
    // Reached only when the flag is none of the four handled above, for example a source that has
    // never been measured.
    if (std::isnan(value))
        return QString();

    const double a = std::fabs(value);
    int digits;
    // Default digits by magnitude: below 1e-5 two, below 0.01 one, below 2 two, otherwise one; for
    // example 0.005 gives 1, 1.5 gives 2 and 750 gives 1.
    if (a < 1e-5)
        digits = 2;
    else if (a < 0.01)
        digits = 1;
    else if (a < 2.0)
        digits = 2;
    else
        digits = 1;
    // The first devPrecision range that holds the magnitude, with both bounds inclusive, replaces
    // the default.
    if (devAttributes) {
        for (const devPrecision_t& p : devAttributes->devPrecision) {
            if (p.lower <= a && a <= p.upper) {
                digits = p.precision;
                break;
            }
        }
    }
    // Keeps the count between 0 and 15 whatever a precision entry holds.
    digits = qBound(0, digits, 15);

    const QPair<QString, double> unit = currentPressureUnit();
    const double f = unit.second;
    // The magnitude picks the format, while the signed value f * value is printed, so a negative
    // reading keeps its sign.
    const double v = f * a;
    QLocale locale;
    // With group separators off, 1500 prints as "1500" rather than with a thousands separator.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    QString number;
    // A scaled value of at least 1 prints in fixed point with decimals = digits − floor(log10 v):
    // digits 2 and v = 750 give 2 − 2 = 0 decimals, "750"; v = 1.5 gives 2 decimals, "1.50".
    // Smaller or infinite values use E notation with digits decimals, so 0.005 with digits 1 shows
    // as 5.0 times ten to the minus third.
    if (v >= 1.0 && std::isfinite(v)) {
        const int decimals = qMax(0, digits - int(std::floor(std::log10(v))));
        number = locale.toString(f * value, 'f', decimals);
    } else {
        number = locale.toString(f * value, 'E', digits);
    }
    return number + QLatin1Char(' ') + unit.first;
}

QString device::translateSensorName(QString sensorName)
{
    static const char* const names[] = {"Pirani",   "Cold Cathode",     "Hot Cathode",      "Piezo",
                                        "Capacitive", "Ambient Pressure", "Relative Pressure"};
    // Only the seven listed names are translated; any other name yields an empty string, not the
    // input.
    for (const char* n : names) {
        if (sensorName == QLatin1String(n))
            return tr(n);
    }
    return QString();
}

bool device::hasReadingSignal(int source)
{
    // Exactly these seven sources have signal pairs; for any other index mtimer_respons stores the
    // reading and emits nothing.
    switch (source) {
    case combi:
    case pirani:
    case piezo:
    case hotCathode:
    case coldCathode:
    case piezoATM:
    case piezoRel:
        return true;
    default:
        return false;
    }
}

void (device::*device::getNewCurrentReadingDoubleSignal(device::dataSource_t source))(double, device::errorFlg_t)
{
    // mtimer_respons asks for a signal only after hasReadingSignal accepts the source, so this
    // default fallback to the combined signal is not reached from there.
    switch (source) {
    case combi: return &device::dNewReadingCombi;
    case pirani: return &device::dNewReadingPirani;
    case piezo: return &device::dNewReadingPiezo;
    case hotCathode: return &device::dNewReadingHotCathode;
    case coldCathode: return &device::dNewReadingColdCathode;
    case piezoATM: return &device::dNewReadingPiezoATM;
    case piezoRel: return &device::dNewReadingPiezoRel;
    default:
        qDebug() << Q_FUNC_INFO << "Wrong dataSource";
        return &device::dNewReadingCombi;
    }
}

// Mirrors getNewCurrentReadingDoubleSignal case for case, for the text signals.
void (device::*device::getNewCurrentReadingStringSignal(device::dataSource_t source))(QString, device::errorFlg_t)
{
    switch (source) {
    case combi: return &device::sNewReadingCombi;
    case pirani: return &device::sNewReadingPirani;
    case piezo: return &device::sNewReadingPiezo;
    case hotCathode: return &device::sNewReadingHotCathode;
    case coldCathode: return &device::sNewReadingColdCathode;
    case piezoATM: return &device::sNewReadingPiezoATM;
    case piezoRel: return &device::sNewReadingPiezoRel;
    default:
        qDebug() << Q_FUNC_INFO << "Wrong dataSource";
        return &device::sNewReadingCombi;
    }
}

// ---- connection, polling, readings ----

void device::set_connected(bool c)
{
    if (QThread::currentThread() != thread()) {
        // A measurement thread found the interface unusable: the change belongs to the GUI thread.
        QPointer<device> self(this);
        // The lambda holds a QPointer, so a device deleted before the queued call runs is skipped.
        QMetaObject::invokeMethod(
            this, [self, c] {
                if (self)
                    self->setConnectedInGuiThread(c);
            },
            Qt::QueuedConnection);
        return;
    }
    setConnectedInGuiThread(c);
}

void device::setConnectedInGuiThread(bool c)
{
    // An unchanged status returns here, so neither the log line nor the signal repeats.
    if (connected.load() == c)
        return;
    qDebug() << "Connection status Changed:" << (c ? "true" : "false");
    connected.store(c, std::memory_order_release);
    // Every change, either way, puts the timer back to pollIntervalMs.
    changeInterval(pollIntervalMs);
    // A disconnected device that nobody references any longer deletes itself; the deletion waits
    // for the event loop, so the signal below still goes out from a live object.
    if (referenceCount < 1 && !c) {
        qDebug() << Q_FUNC_INFO << "Device deleted";
        deleteLater();
    }
    Q_EMIT connection_status_changed(c, QPointer<device>(this));
}

void device::changeInterval(qint32 ms)
{
    qDebug() << Q_FUNC_INFO << "Change Interval from " << mtimer.interval() << " to " << ms;
    mtimer.setInterval(ms);
}

void device::mtWorker()
{
    // Without attributes the tick does nothing at all, neither polling nor recheck.
    if (!devAttributes) {
        qDebug() << Q_FUNC_INFO << "devAttributes is nullptr";
        return;
    }
    if (isConnected() && !devAttributes->SensorTypeID.isEmpty()) {
        // A paused device or one whose data logger is being read skips polling, but only on this
        // connected path.
        if (dataloggingReading || paused)
            return;
        // A source is measured again once its last answer is older than 90 % of the interval: at
        // 1000 ms, an answer 950 ms old (950 > 900) is refreshed, one 850 ms old is skipped.
        const double threshold = 0.9 * mtimer.interval();
        for (int i = 0; i < numSources; ++i) {
            if (readingUsers[i] != 0 && double(QDateTime::currentMSecsSinceEpoch() - lastResponseTime[i]) > threshold)
                measure(nullptr, dataSource_t(i));
        }
        return;
    }
    // A device that is disconnected or not yet identified is rechecked only when its class is
    // liveMeasure.
    if (classType != liveMeasure)
        return;
    QPointer<device> self(this);
    reCheckDeviceIdentitiy([self](bool ok) {
        // The recheck answers later, so the device may already be gone.
        if (!self) {
            qDebug() << "device::mtWorker()::<lambda(bool)>" << "this pointer is zero";
            return;
        }
        if (!ok)
            return;
        // A successful recheck is the only place in this code that clears the error count.
        self->errorCount = 0;
        self->set_connected(true);
        // Measures the combined source once right away, but only when the attributes carry a
        // sensor type.
        if (self && self->devAttributes && !self->devAttributes->SensorTypeID.isEmpty())
            self->measure(nullptr, combi);
    });
}

void device::errorCollector(QString command, QString message)
{
    qDebug() << "ErrorCol:" << command << message;
    // Only failures of "M" and "T" count, and the count stops at the quint32 maximum so it never
    // wraps to 0.
    if (command == QLatin1String("M") || command == QLatin1String("T")) {
        if (errorCount < std::numeric_limits<quint32>::max())
            ++errorCount;
    }
    // Checked on every error, so at the limit even an error from another command disconnects.
    if (errorCount >= maxErrorsBeforeDisconnect && isConnected())
        set_connected(false);
}

void device::mtimer_respons(double value, qint64 timestamp, device::errorFlg_t flag, device::dataSource_t source)
{
    // An out-of-range source is only logged; hasReadingSignal then rejects it as well, so nothing
    // is emitted.
    if (validSource(source)) {
        currentReading[source] = value;
        currentErrorFlag[source] = flag;
        lastResponseTime[source] = timestamp;
    } else {
        qDebug() << Q_FUNC_INFO << "Wrong datasource";
    }
    // A source without signals of its own must not show up as the combined reading.
    if (!hasReadingSignal(source))
        return;
    // Each source emits its number signal, then its text, both carrying the same flag.
    Q_EMIT(this->*getNewCurrentReadingDoubleSignal(source))(value, flag);
    Q_EMIT(this->*getNewCurrentReadingStringSignal(source))(readingToString(value, flag), flag);
}

void device::addReference()
{
    ++referenceCount;
}

void device::releaseReference()
{
    --referenceCount;
    // A device still connected stays alive here; setConnectedInGuiThread deletes it later, once it
    // disconnects without references.
    if (referenceCount < 1 && !isConnected()) {
        qDebug() << "Device deleted";
        deleteLater();
    }
}

void device::addReadingUser(int source)
{
    // Reading-user counts choose which sources mtWorker polls; invalid sources are ignored.
    if (validSource(source))
        ++readingUsers[source];
}

void device::removeReadingUser(int source)
{
    // Never goes below zero, so an extra remove is harmless.
    if (validSource(source) && readingUsers[source] > 0)
        --readingUsers[source];
}

void device::addMeasureUser(device::dataSource_t source)
{
    if (validSource(source))
        ++measureUsers[source];
    // Runs even for an invalid source, re-emitting the current state.
    recomputeCapturing();
}

void device::removeMeasureUser(device::dataSource_t source)
{
    if (validSource(source) && measureUsers[source] > 0)
        --measureUsers[source];
    recomputeCapturing();
}

// Capturing is true while any source has a measure user; both signals go out on every call,
// changed or not.
void device::recomputeCapturing()
{
    bool any = false;
    for (int i = 0; i < numSources; ++i)
        any = any || measureUsers[i] != 0;
    capturing = any;
    Q_EMIT capturingStatusChanged(capturing);
    Q_EMIT dataLoggerReadableChanged(!dataloggingReading && !capturing);
}

void device::setDataloggingReadingFlag(bool reading)
{
    // Sets capturing directly, overriding the measure-user count until the next recompute: false
    // here while a measure user exists leaves capturing false until the next add or remove.
    capturing = reading;
    qDebug() << "Set DataloggingReading Flag:" << (reading ? "true" : "false");
    dataloggingReading = reading;
    Q_EMIT capturingStatusChanged(reading);
    Q_EMIT dataLoggerReadableChanged(!reading);
}

bool device::isDataLoggerReadable() const
{
    return !dataloggingReading && !capturing;
}

void device::pauseReading()
{
    qDebug() << "Pause Reading";
    paused = true;
}

void device::unpauseReading()
{
    qDebug() << "Unpause Reading";
    paused = false;
}

void device::setIdentificationComplete()
{
    identComplete = true;
    Q_EMIT identificationComplete();
}

void device::endDetailRead()
{
    // Emits detailsRead once, when the last outstanding detail read ends; a call at zero does
    // nothing.
    if (detailsPending > 0 && --detailsPending == 0)
        Q_EMIT detailsRead();
}

void device::itemEnabled(bool enabled, int dataSource)
{
    if (!validSource(dataSource))
        return;
    // The constructor gives itemEnabledList one entry per source, so a valid index is always in
    // range.
    itemEnabledList[dataSource] = enabled;
    Q_EMIT devItemEnabled(enabled, dataSource);
}

void device::interfaceDeleted()
{
    // Disconnects, then deletes later whatever the reference count.
    set_connected(false);
    deleteLater();
}

// ---- base versions of the gauge operations ----

void device::answerLater(std::function<void()> answer)
{
    QPointer<device> self(this);
    // Always queued, so the answer never runs inside the call that asked for it, and it is dropped
    // if the device is deleted first.
    QMetaObject::invokeMethod(
        this, [self, answer] {
            if (self)
                answer();
        },
        Qt::QueuedConnection);
}

void device::notImplemented(const char* signature)
{
    qDebug() << signature << "This function should not called";
}

// Logs the call, then queues the callback with the fixed arguments captured by copy; an empty
// callback is only logged.
#define LM_BASE_ANSWER(cb, ...)                                \
    do {                                                       \
        notImplemented(Q_FUNC_INFO);                           \
        if (cb)                                                \
            answerLater([=] { cb(__VA_ARGS__); });             \
    } while (0)

void device::readRelaySetPoint(qint32, std::function<void(float)> callback)
{
    // Float reads answer NaN, most other reads -1 or 0, and most writes 1.
    LM_BASE_ANSWER(callback, std::numeric_limits<float>::quiet_NaN());
}
void device::writeRelaySetPoint(qint32, float, std::function<void(bool)> callback)
{
    LM_BASE_ANSWER(callback, true);
}
void device::readRelayHysteresis(qint32, std::function<void(float)> callback)
{
    LM_BASE_ANSWER(callback, std::numeric_limits<float>::quiet_NaN());
}
void device::writeRelayHysteresis(qint32, float, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readGasCorrectionFactor(qint32, std::function<void(float)> callback)
{
    LM_BASE_ANSWER(callback, -1.0f);
}
void device::writeGasCorrectionFactor(qint32, float, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readSensorTransistion(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, -1);
}
void device::writeSensorTransistion(qint32, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, -1);
}
void device::readCustomSensorTransistion(std::function<void(int, QPair<double, double>)> callback)
{
    LM_BASE_ANSWER(callback, -1, qMakePair(kNaN, kNaN));
}
void device::writeCustomSensorTransistion(qint32, double, double, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::writeFilamentControl(qint32, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readFilamentControl(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, -1);
}
void device::readCathodeControl(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 0);
}
void device::writeCathodeControl(qint32, std::function<void(unsigned int)> callback)
{
    LM_BASE_ANSWER(callback, 1u);
}
void device::readDegas(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 0);
}
void device::writeDegas(qint32, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::writeAdjust(float, std::function<void(int)> callback)
{
    // The adjust writes answer 2, not the 1 most writes give.
    LM_BASE_ANSWER(callback, 2);
}
void device::writeAdjustHi(float, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 2);
}
void device::writeAdjustLo(float, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 2);
}
void device::readUnit(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, -1);
}
void device::writeUnit(qint32, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readLoggingMode(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 0);
}
void device::writeLoggingMode(qint32, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readAutoOff(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 0);
}
void device::writeAutoOff(qint32, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readAOC(std::function<void(int, device::dataSource_t, QList<float>)> callback, qint32)
{
    LM_BASE_ANSWER(callback, -1, combi, QList<float>());
}
void device::writeAOC(qint32, device::dataSource_t, QList<float>, std::function<void(int)> callback, qint32)
{
    LM_BASE_ANSWER(callback, 0);
}
void device::resetAOC(std::function<void(int)> callback, qint32)
{
    LM_BASE_ANSWER(callback, 0);
}
void device::readAOCTabEntry(qint32 entry, std::function<void(int, QPair<float, float>)> callback, qint32)
{
    // Echoes the requested entry with a pair of NaNs.
    LM_BASE_ANSWER(callback, entry,
                   qMakePair(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()));
}
void device::writeAOCTabEntry(qint32, QPair<float, float>, std::function<void(int)> callback, qint32)
{
    LM_BASE_ANSWER(callback, 0);
}
void device::readRelayV2(qint8, std::function<void(int, double, double, signed char)> callback)
{
    LM_BASE_ANSWER(callback, -1, kNaN, kNaN, static_cast<signed char>(-1));
}
void device::writeRelayV2(qint8, qint8, qint32, double, double, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::resetRelayV2(qint8, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readControllerStatus(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 0);
}
void device::writeControllerStatus(qint32, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readPanelLock(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 0);
}
void device::writePanelLock(qint32, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readDataLogger(std::function<void(double, double, device::errorFlg_t)> callback)
{
    // The data-logger read answers -5.0, 0.0 and NoData.
    LM_BASE_ANSWER(callback, -5.0, 0.0, NoData);
}
void device::writeUnitV2(QByteArray, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readUnitV2(std::function<void(QByteArray)> callback)
{
    LM_BASE_ANSWER(callback, QByteArray());
}
void device::readDisplayOrientation(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, -1);
}
void device::writeDisplayOrientation(qint32, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readDisplayDataSource(std::function<void(device::dataSource_t)> callback)
{
    // The display source answers dserror, not a readable source.
    LM_BASE_ANSWER(callback, dserror);
}
void device::writeDisplayDataSource(device::dataSource_t, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::measure(std::function<void(double, long long int, device::errorFlg_t)> callback, device::dataSource_t)
{
    // May run in a measurement thread: answerLater posts to the GUI thread.
    notImplemented(Q_FUNC_INFO);
    // Does not use the macro, because the timestamp is taken when measure is called rather than
    // when the answer runs.
    if (callback) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        answerLater([callback, now] { callback(-1.0, now, Error1); });
    }
}
qint32 device::getEstimantedEnquiryDuration()
{
    notImplemented(Q_FUNC_INFO);
    // Answers synchronously, with no callback.
    return 50;
}
void device::reCheckDeviceIdentitiy(std::function<void(bool)> callback)
{
    // Always false, so mtWorker never reconnects a device that relies on this base version.
    LM_BASE_ANSWER(callback, false);
}
void device::restartDevice(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::writeBootloaderMode(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readBootloaderMode(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, -1);
}
void device::flashErase(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::writeFlashPage(QByteArray, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readFirmwareVersion(std::function<void(QString)> callback)
{
    LM_BASE_ANSWER(callback, QString());
}
void device::switchBaudrate(qint32, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::writeDigitalLogic(qint32, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readDigitalLogic(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, -1);
}
void device::writeCathodeMode(qint32, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readCathodeMode(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, -1);
}
void device::triggerUpdateConfiguration()
{
    notImplemented(Q_FUNC_INFO);
}
void device::writeOperatingHoursExposureThreshold(quint8, double, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readOperatingHours(qint32, std::function<void(unsigned int, unsigned int, signed char, double)> callback)
{
    // Both counters answer the largest 32-bit unsigned value.
    LM_BASE_ANSWER(callback, 4294967295u, 4294967295u, static_cast<signed char>(-1), -1.0);
}
void device::resetOperatingHours(std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
void device::readPreventiveMaintenance(device::dataSource_t,
                                       std::function<void(QList<QPair<QString, int>>)> callback)
{
    LM_BASE_ANSWER(callback, QList<QPair<QString, int>>());
}
void device::resetPreventiveMaintenance(device::dataSource_t, std::function<void(int)> callback)
{
    LM_BASE_ANSWER(callback, 1);
}
