#pragma once
// The gauge driver: one real gauge at one bus address on one open interface. Every
// gauge operation of device becomes one V1 or V2 request; the reply handler runs in the
// GUI thread and turns the answer into the operation's callback values.

#include "device.h"
#include "orv_rs485.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>

class lmConf;

class deviceOrvanta : public device
{
    Q_OBJECT

public:
    // Guard number the gauge requires with the boot-loader switch and the flash erase.
    static const QByteArray bootloaderGuard;

    deviceOrvanta(orv_rs485* interface, qint32 address, QString type, QObject* parent = nullptr);
    ~deviceOrvanta() override;

    orv_rs485* getInterface() const;
    void readType(std::function<void(QByteArray)> callback);
    void searchSettings();
    void checkDeviceElements();

    qint32 getRequestDelay() const { return requestDelay; }
    qint32 getResponseDelay() const { return responseDelay; }

    // Number codecs of the command vocabulary.
    QByteArray encodeValue(float value) const;
    static double decodeValue(const QByteArray& text);
    QByteArray formatV2Number(double value) const;
    static int splitV2Fields(const QByteArray& reply, const QByteArray& separators, QList<float>& values);

    // ---- gauge operations ----
    void readRelaySetPoint(qint32 relay, std::function<void(float)> callback) override;
    void writeRelaySetPoint(qint32 relay, float value, std::function<void(bool)> callback) override;
    void readRelayHysteresis(qint32 relay, std::function<void(float)> callback) override;
    void writeRelayHysteresis(qint32 relay, float value, std::function<void(int)> callback) override;
    void readGasCorrectionFactor(qint32 index, std::function<void(float)> callback) override;
    void writeGasCorrectionFactor(qint32 index, float value, std::function<void(int)> callback) override;
    void readSensorTransistion(std::function<void(int)> callback) override;
    void writeSensorTransistion(qint32 mode, std::function<void(int)> callback) override;
    void readCustomSensorTransistion(std::function<void(int, QPair<double, double>)> callback) override;
    void writeCustomSensorTransistion(qint32 mode, double low, double high, std::function<void(int)> callback) override;
    void writeFilamentControl(qint32 value, std::function<void(int)> callback) override;
    void readFilamentControl(std::function<void(int)> callback) override;
    void readCathodeControl(std::function<void(int)> callback) override;
    void writeCathodeControl(qint32 value, std::function<void(unsigned int)> callback) override;
    void readDegas(std::function<void(int)> callback) override;
    void writeDegas(qint32 value, std::function<void(int)> callback) override;
    void writeAdjust(float value, std::function<void(int)> callback) override;
    void writeAdjustHi(float value, std::function<void(int)> callback) override;
    void writeAdjustLo(float value, std::function<void(int)> callback) override;
    void readUnit(std::function<void(int)> callback) override;
    void writeUnit(qint32 unit, std::function<void(int)> callback) override;
    void readLoggingMode(std::function<void(int)> callback) override;
    void writeLoggingMode(qint32 mode, std::function<void(int)> callback) override;
    void readAutoOff(std::function<void(int)> callback) override;
    void writeAutoOff(qint32 value, std::function<void(int)> callback) override;
    void readAOC(std::function<void(int, device::dataSource_t, QList<float>)> callback, qint32 output) override;
    void writeAOC(qint32 kind, device::dataSource_t source, QList<float> parameters,
                  std::function<void(int)> callback, qint32 output) override;
    void resetAOC(std::function<void(int)> callback, qint32 output) override;
    void readAOCTabEntry(qint32 entry, std::function<void(int, QPair<float, float>)> callback,
                         qint32 output) override;
    void writeAOCTabEntry(qint32 entry, QPair<float, float> values, std::function<void(int)> callback,
                          qint32 output) override;
    void readRelayV2(qint8 relay, std::function<void(int, double, double, signed char)> callback) override;
    void writeRelayV2(qint8 relay, qint8 source, qint32 mode, double on, double off,
                      std::function<void(int)> callback) override;
    void resetRelayV2(qint8 relay, std::function<void(int)> callback) override;
    void readControllerStatus(std::function<void(int)> callback) override;
    void writeControllerStatus(qint32 value, std::function<void(int)> callback) override;
    void readPanelLock(std::function<void(int)> callback) override;
    void writePanelLock(qint32 value, std::function<void(int)> callback) override;
    void readDataLogger(std::function<void(double, double, device::errorFlg_t)> callback) override;
    void writeUnitV2(QByteArray unit, std::function<void(int)> callback) override;
    void readUnitV2(std::function<void(QByteArray)> callback) override;
    void readDisplayOrientation(std::function<void(int)> callback) override;
    void writeDisplayOrientation(qint32 value, std::function<void(int)> callback) override;
    void readDisplayDataSource(std::function<void(device::dataSource_t)> callback) override;
    void writeDisplayDataSource(device::dataSource_t source, std::function<void(int)> callback) override;
    void measure(std::function<void(double, long long int, device::errorFlg_t)> callback,
                 device::dataSource_t source) override;
    qint32 getEstimantedEnquiryDuration() override;
    void reCheckDeviceIdentitiy(std::function<void(bool)> callback) override;
    void restartDevice(std::function<void(int)> callback) override;
    void writeBootloaderMode(std::function<void(int)> callback) override;
    void readBootloaderMode(std::function<void(int)> callback) override;
    void flashErase(std::function<void(int)> callback) override;
    void writeFlashPage(QByteArray page, std::function<void(int)> callback) override;
    void readFirmwareVersion(std::function<void(QString)> callback) override;
    // Milliseconds that `bytes` take on a line of `baud` (8N1).
    static qint32 wireTimeMs(int bytes, qint32 baud);
    // Address, access digit, command, length, checksum and carriage return around a V2 payload.
    static constexpr int v2FrameOverhead = 10;
    void switchBaudrate(qint32 baud, std::function<void(int)> callback) override;
    void writeDigitalLogic(qint32 value, std::function<void(int)> callback) override;
    void readDigitalLogic(std::function<void(int)> callback) override;
    void writeCathodeMode(qint32 mode, std::function<void(int)> callback) override;
    void readCathodeMode(std::function<void(int)> callback) override;
    void triggerUpdateConfiguration() override;
    void writeOperatingHoursExposureThreshold(quint8 index, double value, std::function<void(int)> callback) override;
    void readOperatingHours(qint32 index,
                            std::function<void(unsigned int, unsigned int, signed char, double)> callback) override;
    void resetOperatingHours(std::function<void(int)> callback) override;
    void readPreventiveMaintenance(device::dataSource_t source,
                                   std::function<void(QList<QPair<QString, int>>)> callback) override;
    void resetPreventiveMaintenance(device::dataSource_t source, std::function<void(int)> callback) override;

Q_SIGNALS:
    void cathodeModeChanged(uint mode);

private:
    using Handler = std::function<void(deviceOrvanta*, const orv_rs485_resp&)>;

    // Send arguments of one request.
    struct SendArgs {
        qint32 prefixValue;
        qint32 crcRetry;
        qint32 retries;
        qint32 timeoutMs;
        qint32 requestDelayMs;
        qint32 baudrate;
        qint32 reopenDelayMs;
    };
    SendArgs standardArgs() const;
    SendArgs bootArgs(qint32 reopenDelayMs) const;
    SendArgs flashPageArgs(int dataBytes) const;

    // Wraps a reply handler in the liveness guard: a reply for a driver that is gone only logs.
    std::function<void(orv_rs485_resp)> guarded(const char* info, Handler handler);
    // False when the interface is gone (nothing sent, the handler is dropped uncalled).
    bool sendV1(char cmd, const QByteArray& data, const char* info, Handler handler, const SendArgs& args);
    bool sendV2(orv_rs485::orv_v2_type access, const QByteArray& cmd, const QByteArray& data, const char* info,
                Handler handler, const SendArgs& args);

    // Common shapes of the settings commands.
    using IntParser = int (*)(const QByteArray&);
    using FloatParser = float (*)(const QByteArray&);
    void v1ReadInt(char letter, const char* info, std::function<void(int)> callback, const SendArgs& args);
    // A reading of one relay or sensor; failValue on a failed exchange.
    void v1ReadFloat(char letter, qint32 channel, FloatParser parse, float failValue, const char* info,
                     std::function<void(float)> callback);
    void v1WriteEcho(char letter, const QByteArray& data, qint32 written, int failValue, const char* info,
                     std::function<void(int)> callback);
    // A number in a prefix frame (relay, sensor, adjustment kind), then the value; one outcome
    // for the pair. An empty value (no wire form) fails without sending anything.
    enum PairOutcome { PairConfirmed = 0, PairMismatch = 1, PairFailed = 2 };
    void v1WriteTwoFrames(char letter, qint32 prefix, const QByteArray& data, const char* info,
                          std::function<void(PairOutcome)> done);
    // V2 read of one whole number: -1 on a failed exchange.
    void v2ReadInt(const QByteArray& cmd, const QByteArray& data, IntParser parse, const char* info,
                   std::function<void(int)> callback);
    // One exchange whose outcome is a status value. With emptyPayloadOnly a reply that carries
    // a payload counts as refused (failValue) without a report.
    struct StatusValues {
        int ok;
        int fail;
        bool emptyPayloadOnly;
    };
    static constexpr StatusValues plainStatus{0, 1, false};
    // Writes whose reply must carry no payload to confirm.
    static constexpr StatusValues emptyEcho{0, 1, true};
    // The analog-output writes answer the other way round.
    static constexpr StatusValues aocStatus{1, 0, false};
    void statusCommand(orv_rs485::orv_v2_type access, const QByteArray& cmd, const QByteArray& data,
                       const char* info, std::function<void(int)> callback, const SendArgs& args,
                       StatusValues values = plainStatus);

    // One read of the element chain (serial numbers, part number, hours); its reply sends the next.
    void readElement(int step);

    static const lmConf* conf();

    QPointer<orv_rs485> iface;
    std::atomic<qint32> requestDelay{10};
    std::atomic<qint32> responseDelay{50};
    // The baud rate as the measurement thread reads it (the base field is the GUI thread's).
    std::atomic<qint32> lineBaud{9600};
    qint32 crcRetry = 3;
    qint32 retries = 3;
};
