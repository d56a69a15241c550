/*
 * Creates deviceOrvanta gauge drivers on a bus interface, and tells them apart from other devices
 * with qobject_cast.
 */
#include "gaugedriverfactory.h"

#include "deviceorvanta.h"

device* gaugeDriverFactory::createGauge(orv_rs485* iface, qint32 address, QString type, QObject* parent)
{
    if (!iface)
        return nullptr;
    return new deviceOrvanta(iface, address, type, parent);
}

orv_rs485* gaugeDriverFactory::interfaceOf(device* dev)
{
    auto* gauge = qobject_cast<deviceOrvanta*>(dev);
    // A null device or any other kind of device gives no interface.
    return gauge ? gauge->getInterface() : nullptr;
}

bool gaugeDriverFactory::isGauge(device* dev)
{
    return qobject_cast<deviceOrvanta*>(dev) != nullptr;
}
