#pragma once
// The device manager creates gauge-driver objects, which live in a library above this one. The
// gauge library provides one, which start-up puts in the services, so devices never includes its
// headers.

#include <QObject>
#include <QString>

class device;
class orv_rs485;

class gaugeFactory
{
public:
    virtual ~gaugeFactory();

    // The gauge object for the gauge of type `type` found at `address` on `iface`.
    virtual device* createGauge(orv_rs485* iface, qint32 address, QString type, QObject* parent) = 0;
    // The protocol object of a gauge-driver object; null for other kinds of device or when the
    // gauge's protocol object is gone.
    virtual orv_rs485* interfaceOf(device* dev) = 0;
    // True when dev is a gauge-driver object.
    virtual bool isGauge(device* dev) = 0;

    // The services' factory (null until start-up set one). Not owned.
    static gaugeFactory* instance();
};
