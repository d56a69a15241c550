// Operating hours, preventive maintenance, boot loader and baud-rate switch.

#include "deviceorvanta.h"

#include "lmconf.h"

#include "orvcodec.h"

#include <QDebug>

#include <limits>

// Shared reply handling for commands that answer only success or failure. A transfer error is
// reported under the command text and maps to values.fail. Any other answer maps to values.ok,
// unless values.emptyPayloadOnly is set and the gauge sent back a body. Callers that pass no
// values get the parameter's default.
void deviceOrvanta::statusCommand(orv_rs485::orv_v2_type access, const QByteArray& cmd, const QByteArray& data,
                                  const char* info, std::function<void(int)> callback, const SendArgs& args,
                                  StatusValues values)
{
    sendV2(access, cmd, data, info,
           [cmd, callback, values](deviceOrvanta* self, const orv_rs485_resp& r) {
               if (r.error != 0) {
                   self->errorCollector(QString::fromLatin1(cmd), r.errorText);
                   if (callback)
                       callback(values.fail);
                   return;
               }
               if (callback)
                   callback(values.emptyPayloadOnly && !r.data.isEmpty() ? values.fail : values.ok);
           },
           args);
}

// ---------------------------------------------------------------- operating hours

void deviceOrvanta::readOperatingHours(qint32 index,
                                       std::function<void(unsigned int, unsigned int, signed char, double)> callback)
{
    // The index is both the payload, in decimal, and part of the error label; index 2 sends "2"
    // and reports under "OH2".
    sendV2(orv_rs485::v2Read, "OH", QByteArray::number(index),
           "deviceOrvanta::readOperatingHours(qint32, std::function<void(unsigned int, unsigned int, signed char, "
           "double)>)::<lambda(orv_rs485_resp)>",
           [index, callback](deviceOrvanta* self, const orv_rs485_resp& r) {
               // oh is default-constructed before either branch. On a transfer error it reaches
               // the callback untouched, with the same values an unparsed index leaves.
               orvCodec::OperatingHours oh;
               if (r.error != 0)
                   self->errorCollector(QStringLiteral("OH") + QString::number(index), r.errorText);
               else if (!orvCodec::parseOperatingHours(index, r.data, oh))
                   qWarning() << "readOperatingHours: no reading form for index" << index;
               // an unknown index answers the failure values rather than leaving the caller waiting
               if (callback)
                   callback(oh.first, oh.second, oh.state, oh.threshold);
           },
           standardArgs());
}

void deviceOrvanta::writeOperatingHoursExposureThreshold(quint8 index, double value, std::function<void(int)> callback)
{
    // Index and threshold are encoded together by orvCodec into a single OH write. The reply only
    // yields a status.
    statusCommand(orv_rs485::v2Write, "OH", orvCodec::exposureThresholdData(index, value),
                  "deviceOrvanta::writeOperatingHoursExposureThreshold(quint8, double, std::function<void(int)>)::"
                  "<lambda(orv_rs485_resp)>",
                  callback, standardArgs());
}

void deviceOrvanta::resetOperatingHours(std::function<void(int)> callback)
{
    // The reset carries no payload, so no index is named.
    statusCommand(orv_rs485::v2Reset, "OH", QByteArray(),
                  "deviceOrvanta::resetOperatingHours(std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback,
                  standardArgs());
}

// ---------------------------------------------------------------- preventive maintenance

void deviceOrvanta::readPreventiveMaintenance(device::dataSource_t source,
                                              std::function<void(QList<QPair<QString, int>>)> callback)
{
    // The data source goes out as one digit, and the same number selects how
    // parsePreventiveMaintenance reads the reply.
    sendV2(orv_rs485::v2Read, "PM", orvCodec::oneDigit(int(source)),
           "deviceOrvanta::readPreventiveMaintenance(device::dataSource_t, std::function<void(QList<QPair<QString, "
           "int> >)>)::<lambda(orv_rs485_resp)>",
           [source, callback](deviceOrvanta* self, const orv_rs485_resp& r) {
               if (r.error != 0) {
                   self->errorCollector(QStringLiteral("PM"), r.errorText);
                   // On a transfer error the callback gets an empty list after the error is
                   // reported.
                   if (callback)
                       callback({});
                   return;
               }
               if (callback)
                   callback(orvCodec::parsePreventiveMaintenance(int(source), r.data));
           },
           standardArgs());
}

void deviceOrvanta::resetPreventiveMaintenance(device::dataSource_t source, std::function<void(int)> callback)
{
    statusCommand(orv_rs485::v2Reset, "PM", orvCodec::oneDigit(int(source)),
                  "deviceOrvanta::resetPreventiveMaintenance(device::dataSource_t, std::function<void(int)>)::"
                  "<lambda(orv_rs485_resp)>",
                  callback, standardArgs());
}

// ---------------------------------------------------------------- boot loader

// Gauges of update kind 2 drop off the line while they restart: the interface is closed after the
// answer and opened again after the given pause, and requests queued meanwhile wait for it.
deviceOrvanta::SendArgs deviceOrvanta::bootArgs(qint32 reopenDelayMs) const
{
    SendArgs a = standardArgs();
    // The reopen pause is set only when attributes are present and FWU is 2. Otherwise the
    // standard arguments come back unchanged and the interface stays open.
    if (devAttributes && devAttributes->FWU == 2)
        a.reopenDelayMs = reopenDelayMs;
    return a;
}

void deviceOrvanta::restartDevice(std::function<void(int)> callback)
{
    // A restart waits 5000 ms before reopening; a switch to boot loader mode waits 2000 ms.
    statusCommand(orv_rs485::v2Write, "DR", QByteArray(),
                  "deviceOrvanta::restartDevice(std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback,
                  bootArgs(5000));
}

void deviceOrvanta::writeBootloaderMode(std::function<void(int)> callback)
{
    // The same bootloaderGuard payload accompanies the BM write and the flash erase.
    statusCommand(orv_rs485::v2Write, "BM", bootloaderGuard,
                  "deviceOrvanta::writeBootloaderMode(std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback,
                  bootArgs(2000));
}

void deviceOrvanta::readBootloaderMode(std::function<void(int)> callback)
{
    // Boot loader mode is read as a plain integer; a failed read gives -1 through v2ReadInt.
    v2ReadInt("BM", QByteArray(), orvCodec::payloadInt,
              "deviceOrvanta::readBootloaderMode(std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback);
}

void deviceOrvanta::flashErase(std::function<void(int)> callback)
{
    // The erase uses standard arguments, so it gets no reopen pause and no added wire time.
    statusCommand(orv_rs485::v2Write, "FE", bootloaderGuard,
                  "deviceOrvanta::flashErase(std::function<void(int)>)::<lambda(orv_rs485_resp)>", callback,
                  standardArgs());
}

// The boot loader appends every page it receives, so a page is never sent twice: no resend after a
// time-out or a damaged answer. The wait covers the frame's time on the wire (a 271-byte frame
// takes ~282 ms at 9600 baud) on top of the usual answer time.
deviceOrvanta::SendArgs deviceOrvanta::flashPageArgs(int dataBytes) const
{
    SendArgs a = standardArgs();
    a.retries = 0;
    a.crcRetry = -1;
    // The frame size is the page plus v2FrameOverhead, timed at the baud rate currently stored in
    // lineBaud. That value is updated by switchBaudrate only after a confirmed switch.
    a.timeoutMs += wireTimeMs(dataBytes + v2FrameOverhead, lineBaud.load());
    return a;
}

qint32 deviceOrvanta::wireTimeMs(int bytes, qint32 baud)
{
    // One start bit, eight data bits, one stop bit.
    const qint32 rate = baud > 0 ? baud : 9600;
    // This rounds up to whole milliseconds. For 10 bytes at 9600 baud: (100000 + 9599) / 9600 = 11
    // ms. The 64-bit product keeps bytes * 10000 from overflowing for large frames, and a baud of
    // zero or less falls back to 9600.
    return qint32((qint64(bytes) * 10 * 1000 + rate - 1) / rate);
}

void deviceOrvanta::writeFlashPage(QByteArray page, std::function<void(int)> callback)
{
    // The arguments are derived from the page size before the page is handed to statusCommand.
    const SendArgs args = flashPageArgs(page.size());
    statusCommand(orv_rs485::v2Binary, "FW", page,
                  "deviceOrvanta::writeFlashPage(QByteArray, std::function<void(int)>)::<lambda(orv_rs485_resp)>",
                  callback, args);
}

void deviceOrvanta::readFirmwareVersion(std::function<void(QString)> callback)
{
    sendV2(orv_rs485::v2Read, "VF", QByteArray(),
           "deviceOrvanta::readFirmwareVersion(std::function<void(QString)>)::<lambda(orv_rs485_resp)>",
           [callback](deviceOrvanta* self, const orv_rs485_resp& r) {
               if (r.error != 0)
                   self->errorCollector(QStringLiteral("VF"), r.errorText);
               if (callback)
                   callback(r.error == 0 ? orvCodec::payloadText(r.data) : QString());
           },
           standardArgs());
}

void deviceOrvanta::switchBaudrate(qint32 baud, std::function<void(int)> callback)
{
    SendArgs a = standardArgs();
    // The timeout here is 30 times responseDelay rather than the standard one, and the new rate is
    // carried in the send arguments.
    a.timeoutMs = 30 * responseDelay;
    a.baudrate = baud;
    sendV2(orv_rs485::v2Write, "BR", QByteArray::number(baud),
           "deviceOrvanta::switchBaudrate(qint32, std::function<void(int)>)::<lambda(orv_rs485_resp)>",
           [baud, callback](deviceOrvanta* self, const orv_rs485_resp& r) {
               if (r.error != 0) {
                   self->errorCollector(QStringLiteral("BR"), r.errorText);
                   if (callback)
                       callback(1);
                   return;
               }
               // Both stored rates change only after the gauge confirms. A failed switch leaves
               // baudrate, lineBaud and the wire times derived from lineBaud at the old rate.
               self->baudrate = baud;
               self->lineBaud = baud;
               if (callback)
                   callback(0);
           },
           a);
}
