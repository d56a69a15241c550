// Analog-output characteristic ("OC"). Writes and reset answer 1 for success, 0 for failure.

#include "deviceorvanta.h"

#include "orvcodec.h"

#include <QDebug>

#include <limits>

void deviceOrvanta::readAOC(std::function<void(int, device::dataSource_t, QList<float>)> callback, qint32 output)
{
    // The data is only the output's channel field. The callback is called on every reply, with
    // type, source and values as parseAoc returns them.
    sendV2(orv_rs485::v2Read, "OC", orvCodec::aocChannelField(output),
           "deviceOrvanta::readAOC(std::function<void(int, device::dataSource_t, QList<float>)>, qint32)::"
           "<lambda(orv_rs485_resp)>",
           [callback](deviceOrvanta* self, const orv_rs485_resp& r) {
               if (r.error != 0)
                   self->errorCollector(QStringLiteral("OC"), r.errorText);
               // a failed reply is parsed as well; without payload it cannot be read
               const orvCodec::AocReading a = orvCodec::parseAoc(r.data);
               if (callback)
                   callback(a.type, static_cast<device::dataSource_t>(a.dataSource), a.values);
           },
           standardArgs());
}

void deviceOrvanta::writeAOC(qint32 kind, device::dataSource_t source, QList<float> parameters,
                             std::function<void(int)> callback, qint32 output)
{
    // An empty result from aocData means the parameters do not fill the characteristic. Nothing is
    // sent then.
    const QByteArray data = orvCodec::aocData(kind, int(source), parameters, output);
    if (data.isEmpty()) {
        // half a characteristic would leave the output in an undefined state
        qWarning() << "writeAOC: too few values for the characteristic" << kind << parameters.size();
        if (callback)
            answerLater([callback]() { callback(0); });
        return;
    }
    // aocStatus maps success to 1 and failure to 0, the reverse of plainStatus.
    statusCommand(orv_rs485::v2Write, "OC", data,
                  "deviceOrvanta::writeAOC(qint32, device::dataSource_t, QList<float>, std::function<void(int)>, "
                  "qint32)::<lambda(orv_rs485_resp)>",
                  callback, standardArgs(), aocStatus);
}

void deviceOrvanta::resetAOC(std::function<void(int)> callback, qint32 output)
{
    // The reset sends only the channel field, so it addresses the whole characteristic of that
    // output.
    statusCommand(orv_rs485::v2Reset, "OC", orvCodec::aocChannelField(output),
                  "deviceOrvanta::resetAOC(std::function<void(int)>, qint32)::<lambda(orv_rs485_resp)>", callback,
                  standardArgs(), aocStatus);
}

void deviceOrvanta::readAOCTabEntry(qint32 entry, std::function<void(int, QPair<float, float>)> callback,
                                    qint32 output)
{
    SendArgs a = standardArgs();
    // Table reads wait only responseDelay, not the tenfold timeout of standardArgs.
    a.timeoutMs = responseDelay;
    sendV2(orv_rs485::v2Read, "OC", orvCodec::aocTabEntryReadData(entry, output),
           "deviceOrvanta::readAOCTabEntry(qint32, std::function<void(int, QPair<float, float>)>, qint32)::"
           "<lambda(orv_rs485_resp)>",
           [entry, callback](deviceOrvanta* self, const orv_rs485_resp& r) {
               // On failure the entry number is still passed back with two quiet NaNs, so the
               // caller can tell which entry has no values.
               if (r.error != 0) {
                   self->errorCollector(QStringLiteral("OC"), r.errorText);
                   const float nan = std::numeric_limits<float>::quiet_NaN();
                   if (callback)
                       callback(entry, qMakePair(nan, nan));
                   return;
               }
               if (callback)
                   callback(entry, orvCodec::parseAocTabEntry(r.data));
           },
           a);
}

void deviceOrvanta::writeAOCTabEntry(qint32 entry, QPair<float, float> values, std::function<void(int)> callback,
                                     qint32 output)
{
    // Success is reported as 1 and failure as 0, through aocStatus.
    statusCommand(orv_rs485::v2Write, "OC", orvCodec::aocTabEntryWriteData(entry, values, output),
                  "deviceOrvanta::writeAOCTabEntry(qint32, QPair<float, float>, std::function<void(int)>, qint32)::"
                  "<lambda(orv_rs485_resp)>",
                  callback, standardArgs(), aocStatus);
}
