// Construction, configuration lookup, identification and the request plumbing.

#include "deviceorvanta.h"

#include "lmconf.h"
#include "orvcodec.h"
#include "services.h"

#include <QDebug>

#include <cmath>

// Fixed ASCII text sent unchanged as the data of the boot-loader switch and the flash erase.
const QByteArray deviceOrvanta::bootloaderGuard = QByteArrayLiteral("5823");

// Returns the program-wide configuration held by the services object. searchSettings also works
// when this is null and then finds no feature set.
const lmConf* deviceOrvanta::conf()
{
    return lmServices().configuration();
}

deviceOrvanta::deviceOrvanta(orv_rs485* interface, qint32 addr, QString gaugeType, QObject* parent)
    : device(parent)
{
    // "*" is the wildcard for unknown. searchSettings fills in hardwareVersion only while it is
    // still "*". A firmwareVersion of "*" parses as 0, so only entries whose FWV is "*" or 0 match
    // it.
    partNumber = hardwareVersion = firmwareVersion = serialNumber = serialNumberHead = QStringLiteral("*");
    classType = liveMeasure;
    address = addr;
    type = gaugeType;
    // Without an interface, iface stays null, so every later sendV1/sendV2 returns false and no
    // reply handler ever runs.
    if (!interface) {
        qWarning() << "deviceOrvanta created without an interface for" << gaugeType << addr;
        name = type;
        return;
    }
    // Paired with unregisterDevice in the destructor. interfaceClosed is routed to
    // device::interfaceDeleted.
    interface->registerDevice();
    connect(interface, &orv_rs485::interfaceClosed, this, &device::interfaceDeleted);

    iface = interface;
    interfaceIdentifier = interface->getIdentifier();
    portName = interface->getPortName();
    // -1 means the interface knows no rate for this address, so 9600 is used. lineBaud keeps a
    // copy that the measurement thread can read.
    const qint32 baud = interface->getDeviceBaudrate(addr);
    baudrate = baud == -1 ? 9600 : baud;
    lineBaud = baudrate;
    interfaceType = interface->getInterfaceType();
    unitV2Available = false;
    operatingHoursAvailable = false;

    // This first lookup runs with "*" versions, so the display name and delays come from a
    // type-only match. The identification replies run it again with the versions read from the
    // gauge.
    searchSettings();

    const QString shown = (devAttributes && !devAttributes->Name.isEmpty()) ? devAttributes->Name : type;
    // For example, a configured name "Gauge", port "COM3" and address 2 give "Gauge COM3@2". The
    // type is used when no name is configured.
    name = shown + QLatin1Char(' ') + portName + QLatin1Char('@') + QString::number(address);

    qDebug() << "Generate Device";
    // Starts the asynchronous VD then VF identification. The constructor returns before any reply
    // arrives.
    triggerUpdateConfiguration();
}

deviceOrvanta::~deviceOrvanta()
{
    // Unregisters from the interface only if it still exists. Clearing iface afterwards makes any
    // late sendV1/sendV2 return false.
    prepareDeletion();
    if (iface)
        iface->unregisterDevice();
    iface.clear();
}

orv_rs485* deviceOrvanta::getInterface() const
{
    return iface.data();
}

// ---------------------------------------------------------------- codecs

QByteArray deviceOrvanta::encodeValue(float value) const
{
    return orvCodec::encodeValue(value);
}

double deviceOrvanta::decodeValue(const QByteArray& text)
{
    return orvCodec::decodeValue(text);
}

QByteArray deviceOrvanta::formatV2Number(double value) const
{
    return orvCodec::formatV2Number(value);
}

int deviceOrvanta::splitV2Fields(const QByteArray& reply, const QByteArray& separators, QList<float>& values)
{
    return orvCodec::splitV2Fields(reply, separators, values);
}

// ---------------------------------------------------------------- requests

deviceOrvanta::SendArgs deviceOrvanta::standardArgs() const
{
    // The default arguments have no prefix frame (-1) and no reopen delay. The timeout is ten
    // times responseDelay, so a responseDelay of 50 gives 500 ms. The atomics are loaded once per
    // request.
    return SendArgs{-1, crcRetry, retries, 10 * responseDelay.load(), requestDelay.load(), lineBaud.load(), 0};
}

// The QPointer is captured by value, so a reply arriving after the driver is destroyed only logs
// info. The handler is called with the live pointer and the raw response.
std::function<void(orv_rs485_resp)> deviceOrvanta::guarded(const char* info, Handler handler)
{
    QPointer<deviceOrvanta> self(this);
    return [self, info, handler](orv_rs485_resp r) {
        if (!self) {
            qDebug() << info << "this pointer is zero";
            return;
        }
        handler(self.data(), r);
    };
}

bool deviceOrvanta::sendV1(char cmd, const QByteArray& data, const char* info, Handler handler,
                           const SendArgs& a)
{
    // The check uses a local guarded copy of iface. On false the handler is discarded, so the
    // caller's callback is never invoked.
    QPointer<orv_rs485> i = iface;
    if (!i)
        return false;
    i->send_orv_v1(address, cmd, data, guarded(info, std::move(handler)), a.prefixValue, a.crcRetry, a.retries,
                   a.timeoutMs, a.requestDelayMs, a.baudrate, a.reopenDelayMs);
    return true;
}

bool deviceOrvanta::sendV2(orv_rs485::orv_v2_type access, const QByteArray& cmd, const QByteArray& data,
                           const char* info, Handler handler, const SendArgs& a)
{
    QPointer<orv_rs485> i = iface;
    if (!i)
        return false;
    i->send_orv_v2(address, access, cmd, data, guarded(info, std::move(handler)), a.crcRetry, a.retries, a.timeoutMs,
                   a.requestDelayMs, a.baudrate, a.reopenDelayMs);
    return true;
}

// ---------------------------------------------------------------- configuration lookup

void deviceOrvanta::searchSettings()
{
    qDebug() << "Search Settings for: " << type << hardwareVersion << firmwareVersion;
    const lmConf* cfg = conf();
    const devAttributes_t* chosen = nullptr;
    // Selection rules: each device entry's attribute sets are scanned in order and the last
    // surviving candidate wins. A candidate must match the type. A numeric FWV must not exceed the
    // gauge's firmware: with firmware "0120" (120), FWV "0100" passes and "0200" is skipped.
    const uint gaugeFw = firmwareVersion.toUInt(nullptr, 10);
    if (cfg) {
        for (int e = 0; e < cfg->devices.size(); ++e) {
            const devEntry_t* entry = cfg->devices.at(e);
            if (!entry)
                continue;
            for (int s = 0; s < entry->size(); ++s) {
                const devAttributes_t* a = entry->at(s);
                if (!a || a->intType != type)
                    continue;
                // The first type match is accepted whatever its hardware version. Only a later
                // candidate must match hardwareVersion exactly to replace it.
                if (chosen && a->HWV != hardwareVersion)
                    continue;
                if (a->FWV != QLatin1String("*") && gaugeFw < a->FWV.toUInt(nullptr, 10))
                    continue;
                qDebug() << "found dev " << e << " attr " << s;
                chosen = a;
            }
        }
    }
    // With no match both pointers are cleared, but responseDelay and requestDelay keep their
    // previous values.
    if (!chosen) {
        // Without a feature set the gauge keeps what it has been told; nothing of a set is read.
        qWarning() << "No configured feature set for" << type << "hardware" << hardwareVersion << "firmware"
                   << firmwareVersion;
        devAttributes = nullptr;
        ioDescription = nullptr;
        return;
    }

    const ioDescription_t* io = nullptr;
    const QList<qint32>& ids = chosen->ioTypeID;
    if (ids.size() == 1) {
        // cfg cannot be null here, because chosen is only set inside the cfg branch.
        io = cfg->ioDescription(ids.first());
    } else {
        // Several I/O types are ranked. First: listed by the interface and carrying an identifier.
        // Second: the interface lists none and the description has no identifier. Third: only the
        // first remaining id is kept.
        QList<const ioDescription_t*> first, second, third;
        for (qint32 id : ids) {
            const ioDescription_t* d = cfg->ioDescription(id);
            QPointer<orv_rs485> i = iface;
            if (!i)
                continue;
            const interface_t it = i->getInterface();
            const bool listed = d && it.ioDescriptions.contains(const_cast<ioDescription_t*>(d));
            const bool hasIdent = d && !d->containsIdentificator.isEmpty();
            if (listed && hasIdent)
                first.append(d);
            else if (it.ioDescriptions.isEmpty() && !hasIdent)
                second.append(d);
            else if (third.isEmpty())
                third.append(d);
        }
        // The last entry of the first non-empty rank is used. When the interface is gone, every id
        // is skipped and io stays null.
        if (!first.isEmpty())
            io = first.last();
        else if (!second.isEmpty())
            io = second.last();
        else if (third.size() == 1)
            io = third.first();
    }

    // A hardware version already read from the gauge is kept; only the wildcard is replaced by the
    // entry's value.
    if (hardwareVersion == QLatin1String("*"))
        hardwareVersion = chosen->HWV;
    qDebug() << "Set Settings:" << chosen->HWV << chosen->FWV;
    devAttributes = chosen;
    ioDescription = io;
    // Delays are taken from the I/O description only when one was found. Otherwise the defaults
    // (50 and 10) or earlier values stay.
    if (io) {
        responseDelay = io->responseDelay;
        requestDelay = io->requestDelay;
    }
}

// ---------------------------------------------------------------- identification

void deviceOrvanta::triggerUpdateConfiguration()
{
    // Feature sets with nonVD set skip identification entirely, so neither
    // setIdentificationComplete nor checkDeviceElements is called from here.
    if (devAttributes && devAttributes->nonVD != 0)
        return;
    sendV2(orv_rs485::v2Read, "VD", QByteArray(),
           "deviceOrvanta::triggerUpdateConfiguration()::<lambda(orv_rs485_resp)>",
           [](deviceOrvanta* self, const orv_rs485_resp& r) {
               // When VD fails, hardware falls back to "*", the lookup reruns and identification
               // is marked complete. VF is not read and the detail chain does not start.
               if (r.error != 0) {
                   self->hardwareVersion = QStringLiteral("*");
                   self->searchSettings();
                   self->setIdentificationComplete();
                   return;
               }
               self->hardwareVersion = orvCodec::payloadText(r.data);
               // VF is sent only from VD's reply, so both identification requests run strictly one
               // after the other.
               self->sendV2(orv_rs485::v2Read, "VF", QByteArray(),
                            "deviceOrvanta::triggerUpdateConfiguration()::<lambda(orv_rs485_resp)>::"
                            "<lambda(orv_rs485_resp)>",
                            [](deviceOrvanta* self, const orv_rs485_resp& r) {
                                qDebug() << "FWV Read: " << r.data;
                                // A failed VF leaves firmware as "*". The lookup, the completion
                                // and the detail chain then still run in that order.
                                self->firmwareVersion =
                                    r.error == 0 ? orvCodec::payloadText(r.data) : QStringLiteral("*");
                                self->searchSettings();
                                self->setIdentificationComplete();
                                self->checkDeviceElements();
                            },
                            self->standardArgs());
           },
           standardArgs());
}

void deviceOrvanta::readElement(int step)
{
    struct Element {
        const char* cmd;
        const char* data;
        const char* log;
        QString device::*field; // none: the reply only tells that the gauge has the feature
    };
    // Field pointers into device are written with the payload text. The hours entry has none and
    // only sets operatingHoursAvailable on success.
    static const Element chain[] = {
        {"SD", "", "SD Read: ", &deviceOrvanta::serialNumber},
        {"SH", "", "SH Read: ", &deviceOrvanta::serialNumberHead},
        {"PN", "", "PN Read: ", &deviceOrvanta::partNumber},
        {"OH", "0", "OH Read: ", nullptr},
    };
    // Every way out of the chain ends its detail read.
    if (step < 0 || step >= int(sizeof chain / sizeof chain[0]))
        return endDetailRead();
    // a gauge whose application is not running has nothing beyond its serial number
    if (step > 0 && firmwareVersion == QLatin1String("0000"))
        return endDetailRead();
    // The hours read happens only when the feature set exists and its OperatingHours is not -1.
    if (!chain[step].field && (!devAttributes || devAttributes->OperatingHours == -1))
        return endDetailRead();
    const Element& e = chain[step];
    sendV2(orv_rs485::v2Read, e.cmd, e.data, "deviceOrvanta::checkDeviceElements()::<lambda(orv_rs485_resp)>",
           [step, e](deviceOrvanta* self, const orv_rs485_resp& r) {
               qDebug() << e.log << r.data;
               if (r.error != 0)
                   return self->endDetailRead(); // a failed read ends the chain
               if (e.field)
                   self->*e.field = orvCodec::payloadText(r.data);
               else
                   self->operatingHoursAvailable = true;
               // The next read starts only from this reply. After step 3 the out-of-range check
               // ends the chain, so each reply path reaches endDetailRead once.
               self->readElement(step + 1);
           },
           standardArgs());
}

void deviceOrvanta::checkDeviceElements()
{
    // One beginDetailRead covers the element chain. A second one covers the text-unit read,
    // matching the two endDetailRead calls.
    beginDetailRead();
    const bool unitAsText = devAttributes && devAttributes->unitsAsText;
    if (unitAsText)
        beginDetailRead();
    readElement(0);

    if (unitAsText) {
        QPointer<deviceOrvanta> self(this);
        readUnitV2([self](QByteArray unit) {
            if (!self) {
                qDebug() << "deviceOrvanta::checkDeviceElements()::<lambda(QByteArray)>"
                         << "this pointer is zero";
                return;
            }
            // An empty unit reply still ends its detail read but leaves unitV2Available false.
            if (!unit.isEmpty())
                self->unitV2Available = true;
            self->endDetailRead();
        });
    }
}

void deviceOrvanta::readType(std::function<void(QByteArray)> callback)
{
    // The type probe has no CRC retries and no retries, and its timeout is responseDelay itself
    // rather than ten times it.
    SendArgs a = standardArgs();
    a.crcRetry = 0;
    a.retries = 0;
    a.timeoutMs = responseDelay;
    sendV1('T', QByteArray(), "deviceOrvanta::readType(std::function<void(QByteArray)>)::<lambda(orv_rs485_resp)>",
           [callback](deviceOrvanta* self, const orv_rs485_resp& r) {
               // The error is recorded, but the callback still gets the reply data, which may be
               // empty.
               if (r.error != 0)
                   self->errorCollector(QStringLiteral("T"), r.errorText);
               if (callback)
                   callback(r.data);
           },
           a);
}

void deviceOrvanta::reCheckDeviceIdentitiy(std::function<void(bool)> callback)
{
    QPointer<orv_rs485> i = iface;
    if (!i || !i->isOpen()) {
        // The interface answers a request it cannot send as well: one answer is enough.
        if (callback)
            callback(false);
        return;
    }
    QPointer<deviceOrvanta> self(this);
    // Identity holds when the gauge's reported type text equals the stored type exactly.
    readType([self, callback](QByteArray payload) {
        if (!self) {
            qDebug() << "deviceOrvanta::reCheckDeviceIdentitiy(std::function<void(bool)>)::<lambda(QByteArray)>"
                     << "this pointer is zero";
            return;
        }
        if (callback)
            callback(self->type == orvCodec::payloadText(payload));
    });
}

qint32 deviceOrvanta::getEstimantedEnquiryDuration()
{
    // The transfer time is rounded up, then both delays are added. At 9600 baud:
    // ceil(216000/9600)=23, plus 50 and 10 gives 83 ms. A non-positive rate counts as 9600.
    const qint32 baud = baudrate > 0 ? baudrate : 9600;
    return qint32(std::ceil(216000.0 / double(baud))) + responseDelay + requestDelay;
}
