/*
 * A minimal gauge driver that talks to the simulator through an orv_rs485 interface. Each device
 * registers with its interface when created, unregisters when destroyed, and links the interface's
 * close signal to its own interfaceDeleted. reCheckDeviceIdentitiy sends 'T' and reports a match
 * when the reply equals the device type. measure sends 'M' and parses the reply into a reading, or
 * gives -1 with Error1 on failure, and passes it to both the caller and mtimer_respons.
 * simGaugeFactory lets the device manager create and recognise these devices, and
 * measuringSimGauge gives the simulator the matching 'M' answer.
 */
#pragma once
// A small stand-in for the gauge driver: enough of the protocol (type request and a plain "M"
// reading) to drive the device manager and the measurement driver against the simulator.

#include <QPointer>

#include "dev_manager.h"
#include "device.h"
#include "gaugefactory.h"
#include "gaugesim.h"
#include "orv_rs485.h"

class simGaugeDevice : public device
{
    Q_OBJECT
public:
    simGaugeDevice(orv_rs485* iface, qint32 addr, QString t, QObject* parent) : device(parent), iface_(iface)
    {
        classType = liveMeasure;
        type = t;
        address = addr;
        interfaceIdentifier = iface->getIdentifier();
        portName = iface->getPortName();
        interfaceType = iface->getInterfaceType();
        baudrate = 9600;
        attributes.SensorTypeID = {14, 31};
        devAttributes = &attributes;
        name = t + QLatin1Char(' ') + portName + QLatin1Char('@') + QString::number(addr);
        iface->registerDevice();
        connect(iface, &orv_rs485::interfaceClosed, this, &device::interfaceDeleted);
    }
    ~simGaugeDevice() override
    {
        prepareDeletion();
        if (iface_)
            iface_->unregisterDevice();
    }
    orv_rs485* getInterface() const { return iface_; }

    void reCheckDeviceIdentitiy(std::function<void(bool)> callback) override
    {
        if (!iface_)
            return;
        // The callback holds a QPointer, so an answer arriving after the device is deleted is
        // dropped rather than reaching freed memory.
        QPointer<simGaugeDevice> self(this);
        iface_->send_orv_v1(address, 'T', QByteArray(),
                            [self, callback](orv_rs485_resp r) {
                                if (!self)
                                    return;
                                // A failed request is passed to errorCollector with its command
                                // letter, so it counts towards the error tally.
                                if (r.error != 0)
                                    self->errorCollector("T", r.errorText);
                                if (callback)
                                    callback(r.error == 0 && QString::fromLatin1(r.data) == self->type);
                            },
                            -1, 3, 0, 100, 10);
    }
    void measure(std::function<void(double, long long int, device::errorFlg_t)> callback,
                 device::dataSource_t source) override
    {
        // Without an open interface nothing is sent and the callback is never called; the device
        // only marks itself disconnected.
        if (!iface_ || !iface_->isOpen()) {
            set_connected(false);
            return;
        }
        QPointer<simGaugeDevice> self(this);
        iface_->send_orv_v1(address, 'M', QByteArray(),
                            [self, callback, source](orv_rs485_resp r) {
                                if (!self)
                                    return;
                                double v = -1.0;
                                device::errorFlg_t f = device::Error1;
                                if (r.error == 0) {
                                    // For example, the reply "1.25" from measuringSimGauge gives
                                    // 1.25 with NoError.
                                    v = r.data.toDouble();
                                    f = device::NoError;
                                } else {
                                    self->errorCollector("M", r.errorText);
                                }
                                if (callback)
                                    callback(v, r.timestamp, f);
                                self->mtimer_respons(v, r.timestamp, f, source);
                            },
                            -1, 3, 0, 100, 10);
    }
    qint32 getEstimantedEnquiryDuration() override { return 83; }

    devAttributes_t attributes;

private:
    // A deleted interface reads as null here, so the device stops sending and skips unregistering.
    QPointer<orv_rs485> iface_;
};

class simGaugeFactory : public gaugeFactory
{
public:
    device* createGauge(orv_rs485* iface, qint32 address, QString type, QObject* parent) override
    {
        // Counts every device made, so tests can check how many gauges a search produced.
        ++created;
        return new simGaugeDevice(iface, address, type, parent);
    }
    orv_rs485* interfaceOf(device* dev) override
    {
        auto* g = qobject_cast<simGaugeDevice*>(dev);
        return g ? g->getInterface() : nullptr;
    }
    bool isGauge(device* dev) override { return qobject_cast<simGaugeDevice*>(dev) != nullptr; }
    int created = 0;
};

// Answers the type request and "M" with a reading.
class measuringSimGauge : public SimGauge
{
public:
    using SimGauge::SimGauge;
    SimAnswer handleV1(const SimV1Request& request) override
    {
        // Every other command, such as the type request, is answered by the base simulator.
        if (request.cmd == 'M')
            return SimAnswer::reply("1.25");
        return SimGauge::handleV1(request);
    }
};
