#pragma once
// The abstract data source: one object per gauge on an interface (gauge driver) or per loaded
// file curve (replay device). Windows, dialogs and managers reach a gauge only through this
// interface and through QPointer<device>.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QReadWriteLock>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

struct devAttributes_t;
struct ioDescription_t;
class device;

// Lets a measurement thread call a device without racing its deletion in the GUI thread.
// The device detaches its link before any part of it is destroyed; a thread that holds the
// link's read lock keeps the device whole until it lets go.
class deviceLink
{
public:
    explicit deviceLink(device* dev) : m_dev(dev) {}

    // Runs fn with the device under the read lock; false (fn not run) once the device is going.
    template <class F>
    bool withDevice(F&& fn)
    {
        QReadLocker locker(&m_lock);
        if (!m_dev)
            return false;
        fn(m_dev);
        return true;
    }
    bool isAttached()
    {
        QReadLocker locker(&m_lock);
        return m_dev != nullptr;
    }

private:
    friend class device;
    void detach()
    {
        QWriteLocker locker(&m_lock);
        m_dev = nullptr;
    }

    QReadWriteLock m_lock;
    device* m_dev;
};

class device : public QObject
{
    Q_OBJECT

public:
    enum dataSource_t {
        dserror = -1,
        combi = 0,
        pirani = 1,
        piezo = 2,
        hotCathode = 3,
        coldCathode = 4,
        capacitiv = 5,
        piezoATM = 6,
        piezoRel = 7
    };
    Q_ENUM(dataSource_t)

    // Bit flags of one reading.
    enum errorFlg_t : qint32 {
        NoError = 0,
        Error1 = 1,
        UR = 2,
        OR = 4,
        EndOfData = 8,
        SEDIS = 16,
        NoData = 64,
        CRC = 128
    };
    Q_ENUM(errorFlg_t)

    enum classType_t { liveMeasure = 0, storedData = 1 };
    Q_ENUM(classType_t)

    static constexpr int numSources = 10;
    static constexpr qint32 pollIntervalMs = 2000;
    static constexpr quint32 maxErrorsBeforeDisconnect = 3;

    explicit device(QObject* parent = nullptr);
    ~device() override;

    // Stops every measurement thread from reaching this object. Called automatically before a
    // deferred deletion and by the base destructor; a subclass deleted directly should call it
    // first thing in its own destructor, while its overrides are still whole.
    void prepareDeletion();
    // The cross-thread handle used by measurement channels.
    std::shared_ptr<deviceLink> link() const { return m_link; }

    // ---- read-only accessors ----
    classType_t getClassType() const { return classType; }
    QString getName() const { return name; }
    QString getType() const { return type; }
    QString getInterfaceIdentifier() const { return interfaceIdentifier; }
    QString getPortName() const { return portName; }
    qint32 getAddress() const { return address; }
    QString getSearchEntry() const { return searchEntry; }
    void setSearchEntry(QString entry) { searchEntry = entry; }
    QString getInterfaceType() const { return interfaceType; }
    QString getPartNumber() const { return partNumber; }
    QString getFirmwareVersion() const { return firmwareVersion; }
    QString getHardwareVersion() const { return hardwareVersion; }
    QString getSerialNumber() const { return serialNumber; }
    QString getSerialNumberHead() const { return serialNumberHead; }
    bool isUnitV2Available() const { return unitV2Available; }
    bool isOperatingHoursAvailable() const { return operatingHoursAvailable; }
    qint32 getBaudrate() const { return baudrate; }
    // Safe from any thread.
    bool isConnected() const { return connected.load(std::memory_order_acquire); }
    const ioDescription_t* getIoDescription() const { return ioDescription; }
    const devAttributes_t* getDevAttributes() const { return devAttributes; }
    bool isCapturing() const { return capturing; }
    bool isIdentificationComplete() const { return identComplete; }
    // False while reads that decide the settings pages (serial number, unit, operating hours)
    // still run after the identification.
    bool areDetailsRead() const { return detailsPending == 0; }
    device::errorFlg_t getCurrentErrorFlag(int dataSource) const;
    bool isItemEnabled(int dataSource) const;
    qint32 getReferenceCount() const { return referenceCount; }
    quint32 getErrorCount() const { return errorCount; }
    bool isPaused() const { return paused; }
    qint32 getReadingUsers(int dataSource) const;
    qint32 getMeasureUsers(int dataSource) const;
    qint32 getPollInterval() const { return mtimer.interval(); }

    // ---- texts ----
    QString getCurrentReadingString(int dataSource);
    QString readingToString(double value, device::errorFlg_t flag);
    static QString translateSensorName(QString sensorName);

    // Reading signals by data source. Sources without signals of their own (capacitiv, 8, 9,
    // dserror) log "Wrong dataSource" and yield the combi signals; check hasReadingSignal first
    // to avoid showing the combined reading for them.
    static void (device::*getNewCurrentReadingDoubleSignal(device::dataSource_t source))(double, device::errorFlg_t);
    static void (device::*getNewCurrentReadingStringSignal(device::dataSource_t source))(QString, device::errorFlg_t);
    static bool hasReadingSignal(int source);

    // ---- the stored reading ----
    virtual double getCurrentReading(int dataSource);

    // ---- gauge operations ----
    // All asynchronous: the callback runs later in the GUI thread. The base versions (kinds that do
    // not implement an operation) log "This function should not called" and answer the failure
    // value of the operation, so no caller waits for ever.
    virtual void readRelaySetPoint(qint32 relay, std::function<void(float)> callback);
    virtual void writeRelaySetPoint(qint32 relay, float value, std::function<void(bool)> callback);
    virtual void readRelayHysteresis(qint32 relay, std::function<void(float)> callback);
    virtual void writeRelayHysteresis(qint32 relay, float value, std::function<void(int)> callback);
    virtual void readGasCorrectionFactor(qint32 index, std::function<void(float)> callback);
    virtual void writeGasCorrectionFactor(qint32 index, float value, std::function<void(int)> callback);
    virtual void readSensorTransistion(std::function<void(int)> callback);
    virtual void writeSensorTransistion(qint32 mode, std::function<void(int)> callback);
    virtual void readCustomSensorTransistion(std::function<void(int, QPair<double, double>)> callback);
    virtual void writeCustomSensorTransistion(qint32 mode, double low, double high, std::function<void(int)> callback);
    virtual void writeFilamentControl(qint32 value, std::function<void(int)> callback);
    virtual void readFilamentControl(std::function<void(int)> callback);
    virtual void readCathodeControl(std::function<void(int)> callback);
    virtual void writeCathodeControl(qint32 value, std::function<void(unsigned int)> callback);
    virtual void readDegas(std::function<void(int)> callback);
    virtual void writeDegas(qint32 value, std::function<void(int)> callback);
    virtual void writeAdjust(float value, std::function<void(int)> callback);
    virtual void writeAdjustHi(float value, std::function<void(int)> callback);
    virtual void writeAdjustLo(float value, std::function<void(int)> callback);
    virtual void readUnit(std::function<void(int)> callback);
    virtual void writeUnit(qint32 unit, std::function<void(int)> callback);
    virtual void readLoggingMode(std::function<void(int)> callback);
    virtual void writeLoggingMode(qint32 mode, std::function<void(int)> callback);
    virtual void readAutoOff(std::function<void(int)> callback);
    virtual void writeAutoOff(qint32 value, std::function<void(int)> callback);
    virtual void readAOC(std::function<void(int, device::dataSource_t, QList<float>)> callback, qint32 output);
    virtual void writeAOC(qint32 kind, device::dataSource_t source, QList<float> parameters,
                          std::function<void(int)> callback, qint32 output);
    virtual void resetAOC(std::function<void(int)> callback, qint32 output);
    virtual void readAOCTabEntry(qint32 entry, std::function<void(int, QPair<float, float>)> callback, qint32 output);
    virtual void writeAOCTabEntry(qint32 entry, QPair<float, float> values, std::function<void(int)> callback,
                                  qint32 output);
    virtual void readRelayV2(qint8 relay, std::function<void(int, double, double, signed char)> callback);
    virtual void writeRelayV2(qint8 relay, qint8 source, qint32 mode, double on, double off,
                              std::function<void(int)> callback);
    virtual void resetRelayV2(qint8 relay, std::function<void(int)> callback);
    virtual void readControllerStatus(std::function<void(int)> callback);
    virtual void writeControllerStatus(qint32 value, std::function<void(int)> callback);
    virtual void readPanelLock(std::function<void(int)> callback);
    virtual void writePanelLock(qint32 value, std::function<void(int)> callback);
    virtual void readDataLogger(std::function<void(double, double, device::errorFlg_t)> callback);
    virtual void writeUnitV2(QByteArray unit, std::function<void(int)> callback);
    virtual void readUnitV2(std::function<void(QByteArray)> callback);
    virtual void readDisplayOrientation(std::function<void(int)> callback);
    virtual void writeDisplayOrientation(qint32 value, std::function<void(int)> callback);
    virtual void readDisplayDataSource(std::function<void(device::dataSource_t)> callback);
    virtual void writeDisplayDataSource(device::dataSource_t source, std::function<void(int)> callback);
    // May be called from a measurement thread (only queue the request there). Every request
    // should end in exactly one callback; a failure answers -1.0 with Error1. An empty callback
    // is allowed.
    virtual void measure(std::function<void(double, long long int, device::errorFlg_t)> callback,
                         device::dataSource_t source);
    virtual qint32 getEstimantedEnquiryDuration();
    virtual void reCheckDeviceIdentitiy(std::function<void(bool)> callback);
    virtual void restartDevice(std::function<void(int)> callback);
    virtual void writeBootloaderMode(std::function<void(int)> callback);
    virtual void readBootloaderMode(std::function<void(int)> callback);
    virtual void flashErase(std::function<void(int)> callback);
    virtual void writeFlashPage(QByteArray page, std::function<void(int)> callback);
    // The firmware version the gauge reports now; empty when it could not be read.
    virtual void readFirmwareVersion(std::function<void(QString)> callback);
    virtual void switchBaudrate(qint32 baud, std::function<void(int)> callback);
    virtual void writeDigitalLogic(qint32 value, std::function<void(int)> callback);
    virtual void readDigitalLogic(std::function<void(int)> callback);
    virtual void writeCathodeMode(qint32 mode, std::function<void(int)> callback);
    virtual void readCathodeMode(std::function<void(int)> callback);
    virtual void triggerUpdateConfiguration();
    virtual void writeOperatingHoursExposureThreshold(quint8 index, double value, std::function<void(int)> callback);
    virtual void readOperatingHours(qint32 index,
                                    std::function<void(unsigned int, unsigned int, signed char, double)> callback);
    virtual void resetOperatingHours(std::function<void(int)> callback);
    // Letter and counter pairs; counters may exceed 16 bits.
    virtual void readPreventiveMaintenance(device::dataSource_t source,
                                           std::function<void(QList<QPair<QString, int>>)> callback);
    virtual void resetPreventiveMaintenance(device::dataSource_t source, std::function<void(int)> callback);

    // ---- state changes (GUI thread; set_connected may be called from any thread) ----
    void set_connected(bool connected);
    void changeInterval(qint32 ms);
    void errorCollector(QString command, QString message);
    void mtimer_respons(double value, qint64 timestamp, device::errorFlg_t flag, device::dataSource_t source);
    void addReference();
    void releaseReference();
    void addReadingUser(int source);
    void removeReadingUser(int source);
    void addMeasureUser(device::dataSource_t source);
    void removeMeasureUser(device::dataSource_t source);
    void setDataloggingReadingFlag(bool reading);
    bool isDataLoggerReadable() const;
    void pauseReading();
    void unpauseReading();
    void setIdentificationComplete();
    // A driver counts its detail reads in and out; the last one out emits detailsRead().
    void beginDetailRead() { ++detailsPending; }
    void endDetailRead();

Q_SIGNALS:
    void deviceDeleted(QPointer<device> dev);
    void connection_status_changed(bool connected, QPointer<device> dev);
    void capturingStatusChanged(bool capturing);
    void dNewReadingCombi(double p, device::errorFlg_t errorflg);
    void dNewReadingPirani(double p, device::errorFlg_t errorflg);
    void dNewReadingPiezo(double p, device::errorFlg_t errorflg);
    void dNewReadingHotCathode(double p, device::errorFlg_t errorflg);
    void dNewReadingColdCathode(double p, device::errorFlg_t errorflg);
    void dNewReadingPiezoATM(double p, device::errorFlg_t errorflg);
    void dNewReadingPiezoRel(double p, device::errorFlg_t errorflg);
    void sNewReadingCombi(QString p, device::errorFlg_t errorflg);
    void sNewReadingPirani(QString p, device::errorFlg_t errorflg);
    void sNewReadingPiezo(QString p, device::errorFlg_t errorflg);
    void sNewReadingHotCathode(QString p, device::errorFlg_t errorflg);
    void sNewReadingColdCathode(QString p, device::errorFlg_t errorflg);
    void sNewReadingPiezoATM(QString p, device::errorFlg_t errorflg);
    void sNewReadingPiezoRel(QString p, device::errorFlg_t errorflg);
    void dataLoggerReadableChanged(bool stat);
    void identificationComplete();
    void detailsRead();
    void devItemEnabled(bool enabled, int dataSource);

public Q_SLOTS:
    void interfaceDeleted();
    void itemEnabled(bool enabled, int dataSource);
    void mtWorker();

protected:
    bool event(QEvent* e) override;
    // Answers a base operation's callback later in the GUI thread, unless this object is gone.
    void answerLater(std::function<void()> answer);
    void notImplemented(const char* signature);
    void recomputeCapturing();
    static bool validSource(int source) { return source >= 0 && source < numSources; }

    // Identity, filled by the concrete kinds.
    classType_t classType = liveMeasure;
    QString name;
    QString type;
    QString interfaceIdentifier;
    QString portName;
    qint32 address = 0;
    QString searchEntry;
    QString interfaceType;
    QString partNumber;
    QString firmwareVersion;
    QString hardwareVersion;
    QString serialNumber;
    QString serialNumberHead;
    bool unitV2Available = false;
    bool operatingHoursAvailable = false;
    qint32 baudrate = -1;
    std::atomic<bool> connected{false};
    // Not owned: the configuration's records (a replay device owns the set it built).
    const ioDescription_t* ioDescription = nullptr;
    const devAttributes_t* devAttributes = nullptr;
    bool capturing = false;
    double currentReading[numSources];
    device::errorFlg_t currentErrorFlag[numSources];
    bool dataloggingReading = false;
    quint32 errorCount = 0;
    bool paused = false;
    bool identComplete = false;
    int detailsPending = 0;
    QTimer mtimer;
    qint32 referenceCount = 0;
    qint32 readingUsers[numSources];
    qint64 lastResponseTime[numSources];
    qint32 measureUsers[numSources];
    QList<bool> itemEnabledList;

private:
    void setConnectedInGuiThread(bool connected);

    std::shared_ptr<deviceLink> m_link;
    bool m_deletionPrepared = false;
};

Q_DECLARE_METATYPE(QPointer<device>)
