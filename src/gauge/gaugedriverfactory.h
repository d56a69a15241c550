#pragma once
// The device manager's way to the gauge driver: it creates deviceOrvanta objects and tells
// them from other kinds of device without including this library.

#include "gaugefactory.h"

class gaugeDriverFactory : public gaugeFactory
{
public:
    device* createGauge(orv_rs485* iface, qint32 address, QString type, QObject* parent) override;
    orv_rs485* interfaceOf(device* dev) override;
    bool isGauge(device* dev) override;

};
