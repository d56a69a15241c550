// First-protocol settings: one letter per setting, upper case reads, lower case writes.

#include "deviceorvanta.h"

#include "orvcodec.h"

#include <QDebug>

#include <limits>
#include <memory>

namespace {
// NaN is the failure value for set point and hysteresis reads, so no decoded number can be
// confused with it.
const float qNaNf = std::numeric_limits<float>::quiet_NaN();
// The error label is the letter alone, e.g. 'S' gives "S".
QString letterText(char c) { return QString(QLatin1Char(c)); }
} // namespace

// ---------------------------------------------------------------- shared shapes

void deviceOrvanta::v1ReadInt(char letter, const char* info, std::function<void(int)> callback, const SendArgs& args)
{
    // Sends the letter with no data. The callback gets -1 on a transfer error, otherwise the
    // payload parsed as an integer. args is passed through so that readLoggingMode can change
    // retries and timeout.
    sendV1(letter, QByteArray(), info,
           [letter, callback](deviceOrvanta* self, const orv_rs485_resp& r) {
               if (r.error != 0) {
                   self->errorCollector(letterText(letter), r.errorText);
                   if (callback)
                       callback(-1);
                   return;
               }
               if (callback)
                   callback(orvCodec::payloadInt(r.data));
           },
           args);
}

void deviceOrvanta::v1ReadFloat(char letter, qint32 channel, FloatParser parse, float failValue, const char* info,
                                std::function<void(float)> callback)
{
    // The channel or relay number goes out as decimal data. The parser and the failure value come
    // from the caller, so set point and hysteresis use decodeV1Float with NaN, while the
    // correction factor uses its own decoder with -1.0f.
    sendV1(letter, QByteArray::number(channel), info,
           [letter, parse, failValue, callback](deviceOrvanta* self, const orv_rs485_resp& r) {
               if (r.error != 0) {
                   self->errorCollector(letterText(letter), r.errorText);
                   if (callback)
                       callback(failValue);
                   return;
               }
               if (callback)
                   callback(parse(r.data));
           },
           standardArgs());
}

void deviceOrvanta::v1WriteEcho(char letter, const QByteArray& data, qint32 written, int failValue, const char* info,
                                std::function<void(int)> callback)
{
    // Success means the echo parses to the written number. Writing 5 and getting "5" back gives 0,
    // any other number gives 1, and a transfer error gives failValue. Because the echo is compared
    // as an integer, data may be padded by sixDigits and still match.
    sendV1(letter, data, info,
           [letter, written, failValue, callback](deviceOrvanta* self, const orv_rs485_resp& r) {
               if (r.error != 0) {
                   self->errorCollector(letterText(letter), r.errorText);
                   if (callback)
                       callback(failValue);
                   return;
               }
               if (callback)
                   callback(orvCodec::payloadInt(r.data) == written ? 0 : 1);
           },
           standardArgs());
}

void deviceOrvanta::v1WriteTwoFrames(char letter, qint32 prefix, const QByteArray& data, const char* info,
                                     std::function<void(PairOutcome)> done)
{
    // Both frames answer the same handler, the number's echo first. The pair ends in one
    // outcome: a failed or wrong first echo fails the write as much as a bad value echo.
    struct PairState {
        int replies = 0;
        bool transferFailed = false;
        bool mismatch = false;
    };
    // An empty encoding means the encoder had no form for the value. The callback is still
    // answered, through answerLater rather than inline, and never directly from this call.
    if (data.isEmpty()) {
        qWarning() << info << "no wire form for the value; nothing sent";
        if (done)
            answerLater([done]() { done(PairFailed); });
        return;
    }
    // The handler is copied by value, so the reply count and both flags live in shared state that
    // both replies update.
    auto state = std::make_shared<PairState>();
    SendArgs a = standardArgs();
    // The number travels in the send arguments, not in data; its echo is the first of the two
    // replies.
    a.prefixValue = prefix;
    sendV1(letter, data, info,
           [letter, prefix, data, done, state](deviceOrvanta* self, const orv_rs485_resp& r) {
               // first is true only for the reply that raises the count to 1.
               const bool first = ++state->replies == 1;
               if (r.error != 0) {
                   self->errorCollector(letterText(letter), r.errorText);
                   state->transferFailed = true;
               } else {
                   qDebug() << "Resp: " << r.data;
                   // the number echoes as an integer, the value byte for byte
                   if (first ? orvCodec::payloadInt(r.data) != prefix : r.data != data)
                       state->mismatch = true;
               }
               // The outcome is given once, after the second reply. A transfer failure outranks a
               // mismatch: a wrong number echo followed by a timed-out value frame gives
               // PairFailed.
               if (state->replies == 2 && done)
                   done(state->transferFailed ? PairFailed : (state->mismatch ? PairMismatch : PairConfirmed));
           },
           a);
}

// ---------------------------------------------------------------- set point, hysteresis

namespace {
// Adapts decodeValue, which returns a double, to the FloatParser shape by narrowing it to float.
float decodeV1Float(const QByteArray& payload)
{
    return float(deviceOrvanta::decodeValue(payload));
}
} // namespace

void deviceOrvanta::readRelaySetPoint(qint32 relay, std::function<void(float)> callback)
{
    v1ReadFloat('S', relay, decodeV1Float, qNaNf,
                "deviceOrvanta::readRelaySetPoint(qint32, std::function<void(float)>)::<lambda(orv_rs485_resp)>",
                callback);
}

void deviceOrvanta::writeRelaySetPoint(qint32 relay, float value, std::function<void(bool)> callback)
{
    v1WriteTwoFrames('s', relay, encodeValue(value),
                     "deviceOrvanta::writeRelaySetPoint(qint32, float, std::function<void(bool)>)::"
                     "<lambda(orv_rs485_resp)>",
                     [callback](PairOutcome o) {
                         if (callback)
                             callback(o != PairConfirmed);
                     });
}

void deviceOrvanta::readRelayHysteresis(qint32 relay, std::function<void(float)> callback)
{
    v1ReadFloat('H', relay, decodeV1Float, qNaNf,
                "deviceOrvanta::readRelayHysteresis(qint32, std::function<void(float)>)::<lambda(orv_rs485_resp)>",
                callback);
}

void deviceOrvanta::writeRelayHysteresis(qint32 relay, float value, std::function<void(int)> callback)
{
    v1WriteTwoFrames('h', relay, encodeValue(value),
                     "deviceOrvanta::writeRelayHysteresis(qint32, float, std::function<void(int)>)::"
                     "<lambda(orv_rs485_resp)>",
                     [callback](PairOutcome o) {
                         if (callback)
                             callback(o == PairConfirmed ? 0 : 1);
                     });
}

// ---------------------------------------------------------------- gas correction

void deviceOrvanta::readGasCorrectionFactor(qint32 index, std::function<void(float)> callback)
{
    // The correction factor has its own decoder, and -1.0f in place of NaN as its failure value.
    v1ReadFloat('C', index, orvCodec::decodeCorrectionFactor, -1.0f,
                "deviceOrvanta::readGasCorrectionFactor(qint32, std::function<void(float)>)::<lambda(orv_rs485_resp)>",
                callback);
}

void deviceOrvanta::writeGasCorrectionFactor(qint32 index, float value, std::function<void(int)> callback)
{
    // If encodeCorrectionFactor yields an empty array, nothing is sent and the callback still gets
    // 1 through the pair's failure path.
    v1WriteTwoFrames('c', index, orvCodec::encodeCorrectionFactor(value),
                     "deviceOrvanta::writeGasCorrectionFactor(qint32, float, std::function<void(int)>)::"
                     "<lambda(orv_rs485_resp)>",
                     [callback](PairOutcome o) {
                         if (callback)
                             callback(o == PairConfirmed ? 0 : 1);
                     });
}

// ---------------------------------------------------------------- single-value settings

void deviceOrvanta::readSensorTransistion(std::function<void(int)> callback)
{
    v1ReadInt('W', "deviceOrvanta::readSensorTransistion(std::function<void(int)>)::<lambda(orv_rs485_resp)>",
              callback, standardArgs());
}

void deviceOrvanta::writeSensorTransistion(qint32 mode, std::function<void(int)> callback)
{
    // Here a transfer error gives -1 while a mismatched echo gives 1; the other echo writers use 1
    // for both.
    v1WriteEcho('w', orvCodec::sixDigits(mode), mode, -1,
                "deviceOrvanta::writeSensorTransistion(qint32, std::function<void(int)>)::<lambda(orv_rs485_resp)>",
                callback);
}

void deviceOrvanta::readCathodeControl(std::function<void(int)> callback)
{
    sendV1('I', QByteArray(),
           "deviceOrvanta::readCathodeControl(std::function<void(int)>)::<lambda(orv_rs485_resp)>",
           [callback](deviceOrvanta* self, const orv_rs485_resp& r) {
               if (r.error != 0) {
                   self->errorCollector(QStringLiteral("I"), r.errorText);
                   if (callback)
                       callback(-1);
                   return;
               }
               const int v = orvCodec::payloadInt(r.data);
               // The callback may destroy the device, so the QPointer is checked before the signal
               // is emitted.
               QPointer<deviceOrvanta> guard(self);
               if (callback)
                   callback(v);
               if (guard)
                   Q_EMIT guard->cathodeModeChanged(uint(v));
           },
           standardArgs());
}

void deviceOrvanta::writeCathodeControl(qint32 value, std::function<void(unsigned int)> callback)
{
    // The echo result (0 or 1, and 1 on a transfer error) is passed on converted to unsigned.
    v1WriteEcho('i', QByteArray::number(value), value, 1,
                "deviceOrvanta::writeCathodeControl(qint32, std::function<void(unsigned int)>)::"
                "<lambda(orv_rs485_resp)>",
                [callback](int v) {
                    if (callback)
                        callback(unsigned(v));
                });
}

void deviceOrvanta::readDegas(std::function<void(int)> callback)
{
    v1ReadInt('D', "deviceOrvanta::readDegas(std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback,
              standardArgs());
}

void deviceOrvanta::writeDegas(qint32 value, std::function<void(int)> callback)
{
    v1WriteEcho('d', QByteArray::number(value), value, 1,
                "deviceOrvanta::writeDegas(qint32, std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback);
}

void deviceOrvanta::writeAdjust(float value, std::function<void(int)> callback)
{
    // Number frame (1: at a reference pressure, 0: zero), then the value: 2 when a frame
    // failed, 1 when an echo does not confirm, 0 otherwise.
    v1WriteTwoFrames('j', value > 0.0f ? 1 : 0, encodeValue(value),
                     "deviceOrvanta::writeAdjust(float, std::function<void(int)>)::<lambda(orv_rs485_resp)>",
                     [callback](PairOutcome o) {
                         if (callback)
                             callback(int(o));
                     });
}

void deviceOrvanta::readUnit(std::function<void(int)> callback)
{
    v1ReadInt('U', "deviceOrvanta::readUnit(std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback,
              standardArgs());
}

void deviceOrvanta::writeUnit(qint32 unit, std::function<void(int)> callback)
{
    v1WriteEcho('u', orvCodec::sixDigits(unit), unit, 1,
                "deviceOrvanta::writeUnit(qint32, std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback);
}

void deviceOrvanta::readLoggingMode(std::function<void(int)> callback)
{
    SendArgs a = standardArgs();
    // The logging mode read overrides the defaults with 3 CRC retries, 3 retries and a 400 ms
    // timeout.
    a.crcRetry = 3;
    a.retries = 3;
    a.timeoutMs = 400;
    v1ReadInt('R', "deviceOrvanta::readLoggingMode(std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback, a);
}

void deviceOrvanta::writeLoggingMode(qint32 mode, std::function<void(int)> callback)
{
    v1WriteEcho('r', orvCodec::sixDigits(mode), mode, 1,
                "deviceOrvanta::writeLoggingMode(qint32, std::function<void(int)>)::<lambda(orv_rs485_resp)>",
                callback);
}

void deviceOrvanta::readAutoOff(std::function<void(int)> callback)
{
    v1ReadInt('O', "deviceOrvanta::readAutoOff(std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback,
              standardArgs());
}

void deviceOrvanta::writeAutoOff(qint32 value, std::function<void(int)> callback)
{
    v1WriteEcho('o', orvCodec::sixDigits(value), value, 1,
                "deviceOrvanta::writeAutoOff(qint32, std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback);
}

void deviceOrvanta::readControllerStatus(std::function<void(int)> callback)
{
    v1ReadInt('A', "deviceOrvanta::readControllerStatus(std::function<void(int)>)::<lambda(orv_rs485_resp)>",
              callback, standardArgs());
}

void deviceOrvanta::writeControllerStatus(qint32 value, std::function<void(int)> callback)
{
    // The controller status goes out in plain decimal, not sixDigits, yet is compared the same way
    // as an integer echo.
    v1WriteEcho('a', QByteArray::number(value), value, 1,
                "deviceOrvanta::writeControllerStatus(qint32, std::function<void(int)>)::<lambda(orv_rs485_resp)>",
                callback);
}

void deviceOrvanta::readPanelLock(std::function<void(int)> callback)
{
    v1ReadInt('K', "deviceOrvanta::readPanelLock(std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback,
              standardArgs());
}

void deviceOrvanta::writePanelLock(qint32 value, std::function<void(int)> callback)
{
    v1WriteEcho('k', QByteArray::number(value), value, 1,
                "deviceOrvanta::writePanelLock(qint32, std::function<void(int)>)::<lambda(orv_rs485_resp)>",
                callback);
}
