#pragma once
// Measuring range of one data source of a device, in mbar. min above max (2000.0 and 1e-10)
// means that no configured sensor matched.

#include "device.h"

class lmConf;

class measureRange
{
public:
    measureRange() = default;
    measureRange(device* dev, device::dataSource_t source);
    // Same, with an explicit configuration (null: none, every sensor undescribed).
    measureRange(device* dev, device::dataSource_t source, const lmConf* conf);

    bool isValid() const { return min <= max; }

    double min = 2000.0;
    double max = 1e-10;

private:
    void compute(device* dev, device::dataSource_t source, const lmConf* conf);
};
