// Measurement and data-logger read-out.

#include "deviceorvanta.h"

#include "lmconf.h"
#include "orvcodec.h"

#include <QDebug>

#include <cmath>

void deviceOrvanta::measure(std::function<void(double, long long int, device::errorFlg_t)> callback,
                            device::dataSource_t source)
{
    // May run on a measurement thread: only the fields and the interface's open flag are read here.
    QPointer<orv_rs485> i = iface;
    if (!i || !i->isOpen()) {
        // The device hands the change to the GUI thread itself.
        set_connected(false);
        return;
    }

    // Classification order matters. A bare "1" payload is treated as error 7. Error codes other
    // than 0, 1 and 7 (unless the payload is "_SEDIS") are only reported, and neither the callback
    // nor mtimer_respons runs.
    auto handler = [callback, source](deviceOrvanta* self, const orv_rs485_resp& r) {
        qint32 e = r.error;
        const QByteArray& p = r.data;
        const bool sedis = p == "_SEDIS";
        if (p == "1")
            e = 7;
        double value = 0.0;
        device::errorFlg_t flag = device::NoError;
        if (e != 0 && e != 1 && e != 7 && !sedis) {
            self->errorCollector(QStringLiteral("M"), r.errorText);
            return;
        }
        // An empty payload is always reported. Only error 1 still delivers a reading (-1, Error1);
        // errors 0 and 7 return silently.
        if (p.isEmpty()) {
            self->errorCollector(QStringLiteral("M"), r.errorText);
            if (e != 1)
                return;
            value = -1.0;
            flag = device::Error1;
        } else if (e == 7 && !sedis) {
            value = -1.0;
            flag = device::Error1;
        } else if (e == 1) {
            value = -1.0;
            flag = device::Error1;
        } else if (p == "000000" || p == "UR") {
            value = -2.0;
            flag = device::UR;
        } else if (p == "999999" || p == "OR") {
            value = -3.0;
            flag = device::OR;
        } else if (sedis) {
            value = -4.0;
            flag = device::SEDIS;
        } else if (source == device::combi) {
            const double v = decodeValue(p);
            if (std::isnan(v)) {
                // not a six-digit number: no reading, not a NaN sample
                value = -1.0;
                flag = device::Error1;
            } else {
                // The value is rounded through float, so combi readings have the same precision as
                // the V2 path.
                value = double(float(v));
            }
        } else {
            bool ok = false;
            const float v = p.toFloat(&ok);
            if (ok && std::isfinite(v)) {
                value = double(v);
            } else {
                value = -1.0;
                flag = device::Error1;
            }
        }
        if (callback)
            callback(value, r.timestamp, flag);
        // The recorder receives the same value, timestamp and flag as the callback, after it.
        self->mtimer_respons(value, r.timestamp, flag, source);
    };

    // Measurements use one CRC retry, one retry and an unscaled responseDelay timeout. The values
    // come from the atomics because this may run off the GUI thread.
    SendArgs a{-1, 1, 1, responseDelay.load(), requestDelay.load(), lineBaud.load(), 0};
    static const char* const info = "deviceOrvanta::measure(std::function<void(double, long long int, "
                                    "device::errorFlg_t)>, device::dataSource_t)::<lambda(orv_rs485_resp)>";
    // The combined source uses V1 "M". Any other source uses V2 "M" plus its number, for example
    // source 2 sends "M2".
    if (source == device::combi)
        sendV1('M', QByteArray(), info, handler, a);
    else
        sendV2(orv_rs485::v2Read, "M" + QByteArray::number(int(source)), QByteArray(), info, handler, a);
}

void deviceOrvanta::readDataLogger(std::function<void(double, double, device::errorFlg_t)> callback)
{
    // "Y" is used when the feature set's logging range starts below 0.1, otherwise "V". Without a
    // feature set it is "V".
    const char letter = (devAttributes && devAttributes->LoggingRange.first < 0.1) ? 'Y' : 'V';
    static const char* const info = "deviceOrvanta::readDataLogger(std::function<void(double, double, "
                                    "device::errorFlg_t)>)::<lambda(orv_rs485_resp)>";
    SendArgs a = standardArgs();
    // Logger read-out waits twice the usual request delay before sending.
    a.requestDelayMs = 2 * requestDelay;
    sendV1(letter, QByteArray(), info,
           [callback, letter](deviceOrvanta* self, const orv_rs485_resp& r) {
               if (r.error != 0) {
                   qDebug() << info << r.errorText;
                   self->errorCollector(QString(QLatin1Char(letter)), r.errorText);
                   if (callback)
                       callback(-5.0, 0.0, r.data.contains("2147483648") ? device::NoData : device::CRC);
                   return;
               }
               const QByteArray head = r.data.left(6);
               double value = decodeValue(head);
               bool ok = false;
               const qint64 steps = r.data.mid(6).toLongLong(&ok);
               // The first six characters are the value and the rest is a step count: "Y" counts
               // twentieths, "V" counts tenths. For example, "V" with tail "00000050" gives 5.0.
               // An unparsable tail gives 0.
               const double time = double(ok ? steps : 0) / (letter == 'Y' ? 20.0 : 10.0);
               device::errorFlg_t flag = device::NoError;
               if (head == "000000") {
                   value = -2.0;
                   flag = device::UR;
               } else if (head == "999999") {
                   value = -3.0;
                   flag = device::OR;
               }
               // Checked last, so an all-nines record becomes EndOfData and overrides the OR set
               // by its "999999" head.
               if (r.data == "99999999999999") {
                   value = -4.0;
                   flag = device::EndOfData;
               }
               if (callback)
                   callback(value, time, flag);
           },
           a);
}
