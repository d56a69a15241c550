// Relays of the second protocol: "R" followed by the relay number.

#include "deviceorvanta.h"

#include "orvcodec.h"

#include <limits>

namespace {
// Builds the relay code as 'R' followed by the decimal number, e.g. relay 3 gives "R3". The qint8
// is widened to int so that it prints as digits and not as a character.
QByteArray relayCmd(qint8 relay) { return 'R' + QByteArray::number(int(relay)); }
}

// Reads one relay setting in a single v2 exchange. On a transfer error the callback gets -1 for
// the function and the channel and NaN for both thresholds, so no parsed value can be mistaken for
// a failure.
void deviceOrvanta::readRelayV2(qint8 relay, std::function<void(int, double, double, signed char)> callback)
{
    const QByteArray cmd = relayCmd(relay);
    // cmd is captured by value, so the error report still names this relay when the reply comes in
    // after the call has returned.
    sendV2(orv_rs485::v2Read, cmd, QByteArray(),
           "deviceOrvanta::readRelayV2(qint8, std::function<void(int, double, double, signed char)>)::"
           "<lambda(orv_rs485_resp)>",
           [cmd, callback](deviceOrvanta* self, const orv_rs485_resp& r) {
               if (r.error != 0) {
                   self->errorCollector(QString::fromLatin1(cmd), r.errorText);
                   const double nan = std::numeric_limits<double>::quiet_NaN();
                   if (callback)
                       callback(-1, nan, nan, -1);
                   return;
               }
               const orvCodec::RelayV2Setting s = orvCodec::parseRelayV2(r.data);
               if (callback)
                   callback(s.function, s.on, s.off, s.channel);
           },
           standardArgs());
}

void deviceOrvanta::writeRelayV2(qint8 relay, qint8 source, qint32 mode, double on, double off,
                                 std::function<void(int)> callback)
{
    // Source, mode and both thresholds are encoded by orvCodec into one write payload.
    // statusCommand turns the reply into the callback's status number.
    statusCommand(orv_rs485::v2Write, relayCmd(relay), orvCodec::relayV2Data(source, mode, on, off),
                  "deviceOrvanta::writeRelayV2(qint8, qint8, qint32, double, double, std::function<void(int)>)::"
                  "<lambda(orv_rs485_resp)>",
                  callback, standardArgs());
}

void deviceOrvanta::resetRelayV2(qint8 relay, std::function<void(int)> callback)
{
    // A reset sends only the relay code, with no payload.
    statusCommand(orv_rs485::v2Reset, relayCmd(relay), QByteArray(),
                  "deviceOrvanta::resetRelayV2(qint8, std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback,
                  standardArgs());
}
