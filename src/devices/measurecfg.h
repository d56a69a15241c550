#pragma once
// One channel to measure: a device and one of its data sources.

#include <QList>
#include <QMetaType>
#include <QPointer>

#include "device.h"

struct measureCfg
{
    QPointer<::device> device;
    ::device::dataSource_t dataSource = ::device::combi;
};

Q_DECLARE_METATYPE(measureCfg)
