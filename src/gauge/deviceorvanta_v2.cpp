// Second-protocol settings: one two-letter code per setting, single exchanges.

#include "deviceorvanta.h"

#include "orvcodec.h"

#include <QDebug>

#include <limits>

namespace {
// NaN fills both transition limits when the read fails.
const double qNaNd = std::numeric_limits<double>::quiet_NaN();
}

// ---------------------------------------------------------------- shared shapes

void deviceOrvanta::v2ReadInt(const QByteArray& cmd, const QByteArray& data, IntParser parse, const char* info,
                              std::function<void(int)> callback)
{
    // Shared by the integer reads. The parser comes from the caller (payloadInt or readOneDigit),
    // a transfer error gives -1, and the error is labeled with the command text.
    sendV2(orv_rs485::v2Read, cmd, data, info,
           [cmd, parse, callback](deviceOrvanta* self, const orv_rs485_resp& r) {
               if (r.error != 0) {
                   self->errorCollector(QString::fromLatin1(cmd), r.errorText);
                   if (callback)
                       callback(-1);
                   return;
               }
               if (callback)
                   callback(parse(r.data));
           },
           standardArgs());
}

// ---------------------------------------------------------------- display unit

void deviceOrvanta::readUnitV2(std::function<void(QByteArray)> callback)
{
    // The unit comes back as the raw payload, unparsed. A failure gives an empty QByteArray, the
    // same as an empty answer would.
    sendV2(orv_rs485::v2Read, "DU", QByteArray(),
           "deviceOrvanta::readUnitV2(std::function<void(QByteArray)>)::<lambda(orv_rs485_resp)>",
           [callback](deviceOrvanta* self, const orv_rs485_resp& r) {
               if (r.error != 0) {
                   self->errorCollector(QStringLiteral("DU"), r.errorText);
                   if (callback)
                       callback(QByteArray());
                   return;
               }
               if (callback)
                   callback(r.data);
           },
           standardArgs());
}

void deviceOrvanta::writeUnitV2(QByteArray unit, std::function<void(int)> callback)
{
    // emptyEcho is passed as the StatusValues in place of the default, as are the DL and CM
    // writes.
    statusCommand(orv_rs485::v2Write, "DU", unit, "deviceOrvanta::writeUnitV2(QByteArray, std::function<void(int)>)::<lambda(orv_rs485_resp)>",
            callback, standardArgs(), emptyEcho);
}

// ---------------------------------------------------------------- sensor transition

void deviceOrvanta::readCustomSensorTransistion(std::function<void(int, QPair<double, double>)> callback)
{
    sendV2(orv_rs485::v2Read, "ST", QByteArray(),
           "deviceOrvanta::readCustomSensorTransistion(std::function<void(int, QPair<double, double>)>)::"
           "<lambda(orv_rs485_resp)>",
           [callback](deviceOrvanta* self, const orv_rs485_resp& r) {
               if (r.error != 0) {
                   self->errorCollector(QStringLiteral("ST"), r.errorText);
                   if (callback)
                       callback(-1, qMakePair(qNaNd, qNaNd));
                   return;
               }
               // Mode and both limits are taken from the parsed reply and handed on unchanged.
               const orvCodec::CustomTransition t = orvCodec::parseCustomTransition(r.data);
               if (callback)
                   callback(t.mode, t.limits);
           },
           standardArgs());
}

void deviceOrvanta::writeCustomSensorTransistion(qint32 mode, double low, double high,
                                                 std::function<void(int)> callback)
{
    // Mode, low and high are encoded by orvCodec into one write payload. The reply only decides 0
    // or 1.
    sendV2(orv_rs485::v2Write, "ST", orvCodec::customTransitionData(mode, low, high),
           "deviceOrvanta::writeCustomSensorTransistion(qint32, double, double, std::function<void(int)>)::"
           "<lambda(orv_rs485_resp)>",
           [callback](deviceOrvanta* self, const orv_rs485_resp& r) {
               if (r.error != 0) {
                   // the page learns of the failure before the report
                   QPointer<deviceOrvanta> guard(self);
                   if (callback)
                       callback(1);
                   if (guard)
                       guard->errorCollector(QStringLiteral("ST"), r.errorText);
                   return;
               }
               if (callback)
                   callback(0);
           },
           standardArgs());
}

// ---------------------------------------------------------------- one-digit settings

void deviceOrvanta::writeFilamentControl(qint32 value, std::function<void(int)> callback)
{
    // The value is sent as a single digit by oneDigit.
    statusCommand(orv_rs485::v2Write, "FC", orvCodec::oneDigit(value),
            "deviceOrvanta::writeFilamentControl(qint32, std::function<void(int)>)::<lambda(orv_rs485_resp)>",
            callback, standardArgs());
}

void deviceOrvanta::readFilamentControl(std::function<void(int)> callback)
{
    v2ReadInt("FC", QByteArray(), orvCodec::readOneDigit, "deviceOrvanta::readFilamentControl(std::function<void(int)>)::<lambda(orv_rs485_resp)>",
                   callback);
}

void deviceOrvanta::readDisplayOrientation(std::function<void(int)> callback)
{
    v2ReadInt("DO", QByteArray(), orvCodec::readOneDigit,
                   "deviceOrvanta::readDisplayOrientation(std::function<void(int)>)::<lambda(orv_rs485_resp)>",
                   callback);
}

void deviceOrvanta::writeDisplayOrientation(qint32 value, std::function<void(int)> callback)
{
    statusCommand(orv_rs485::v2Write, "DO", orvCodec::oneDigit(value),
            "deviceOrvanta::writeDisplayOrientation(qint32, std::function<void(int)>)::<lambda(orv_rs485_resp)>",
            callback, standardArgs());
}

void deviceOrvanta::readDisplayDataSource(std::function<void(device::dataSource_t)> callback)
{
    // The digit is cast to the enum as it stands, so a failed read reaches the callback as
    // static_cast of -1.
    v2ReadInt("DD", QByteArray(), orvCodec::readOneDigit,
                   "deviceOrvanta::readDisplayDataSource(std::function<void(device::dataSource_t)>)::"
                   "<lambda(orv_rs485_resp)>",
                   [callback](int v) {
                       if (callback)
                           callback(static_cast<device::dataSource_t>(v));
                   });
}

void deviceOrvanta::writeDisplayDataSource(device::dataSource_t source, std::function<void(int)> callback)
{
    statusCommand(orv_rs485::v2Write, "DD", orvCodec::oneDigit(int(source)),
            "deviceOrvanta::writeDisplayDataSource(device::dataSource_t, std::function<void(int)>)::"
            "<lambda(orv_rs485_resp)>",
            callback, standardArgs());
}

// ---------------------------------------------------------------- adjustment

namespace {
// Shared by AH and AL. The callback gets 2 on a transfer error and 0 for any answer, whose payload
// is only logged and never checked, so 1 is never produced.
void adjustReply(deviceOrvanta* self, const orv_rs485_resp& r, const char* cmd,
                 const std::function<void(int)>& callback)
{
    if (r.error != 0) {
        self->errorCollector(QString::fromLatin1(cmd), r.errorText);
        if (callback)
            callback(2);
        return;
    }
    qDebug() << "Resp: " << r.data;
    if (callback)
        callback(0);
}
} // namespace

void deviceOrvanta::writeAdjustHi(float value, std::function<void(int)> callback)
{
    // adjustHiData and adjustLoData each encode the float into that command's payload.
    sendV2(orv_rs485::v2Write, "AH", orvCodec::adjustHiData(value),
           "deviceOrvanta::writeAdjustHi(float, std::function<void(int)>)::<lambda(orv_rs485_resp)>",
           [callback](deviceOrvanta* self, const orv_rs485_resp& r) { adjustReply(self, r, "AH", callback); },
           standardArgs());
}

void deviceOrvanta::writeAdjustLo(float value, std::function<void(int)> callback)
{
    sendV2(orv_rs485::v2Write, "AL", orvCodec::adjustLoData(value),
           "deviceOrvanta::writeAdjustLo(float, std::function<void(int)>)::<lambda(orv_rs485_resp)>",
           [callback](deviceOrvanta* self, const orv_rs485_resp& r) { adjustReply(self, r, "AL", callback); },
           standardArgs());
}

// ---------------------------------------------------------------- digital logic, cathode mode

void deviceOrvanta::writeDigitalLogic(qint32 value, std::function<void(int)> callback)
{
    // Digital logic is written in plain decimal with emptyEcho and read back as a plain integer.
    statusCommand(orv_rs485::v2Write, "DL", QByteArray::number(value),
            "deviceOrvanta::writeDigitalLogic(qint32, std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback, standardArgs(), emptyEcho);
}

void deviceOrvanta::readDigitalLogic(std::function<void(int)> callback)
{
    v2ReadInt("DL", QByteArray(), orvCodec::payloadInt, "deviceOrvanta::readDigitalLogic(std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback);
}

void deviceOrvanta::writeCathodeMode(qint32 mode, std::function<void(int)> callback)
{
    // Cathode mode follows the same pattern as digital logic: a decimal write with emptyEcho and
    // an integer read.
    statusCommand(orv_rs485::v2Write, "CM", QByteArray::number(mode),
            "deviceOrvanta::writeCathodeMode(qint32, std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback, standardArgs(), emptyEcho);
}

void deviceOrvanta::readCathodeMode(std::function<void(int)> callback)
{
    v2ReadInt("CM", QByteArray(), orvCodec::payloadInt, "deviceOrvanta::readCathodeMode(std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback);
}
