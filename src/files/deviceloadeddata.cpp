#include "deviceloadeddata.h"

#include "lmconf.h"
#include "lmwdata.h"

#include <QDebug>

#include <cfloat>
#include <cmath>

deviceLoadedData::deviceLoadedData(lmwCurve* curve, QObject* parent) : device(parent), series(nullptr)
{
    classType = storedData;
    interfaceType = curve->interfaceType;
    address = curve->address.toInt(nullptr, 10);
    type = curve->type;
    interfaceIdentifier = QStringLiteral("SD#") + curve->portName;
    portName = curve->portName;
    baudrate = curve->baudrate.toInt(nullptr, 10);
    hardwareVersion = curve->hardwareVersion;
    firmwareVersion = curve->firmwareVersion;
    serialNumber = curve->serialNumber;
    name = interfaceType + QLatin1Char(' ') + portName + QLatin1Char('@') + QString::number(address);

    ownAttributes = std::make_unique<devAttributes_t>();
    ownAttributes->HWV = curve->hardwareVersion;
    ownAttributes->FWV = curve->firmwareVersion;
    ownAttributes->sensorRangeMin = curve->rangeMin;
    ownAttributes->sensorRangeMax = curve->rangeMax;
    devAttributes = ownAttributes.get();

    series.device = this;
    series.values = curve->values;
    series.times = curve->timestamps;
    series.flags = curve->flags;
    series.errorTimes = curve->errorTimes;
    series.interval = curve->intervalMs;
    double lo = DBL_MAX;
    double hi = -DBL_MAX;
    for (double v : qAsConst(series.values)) {
        if (std::isnan(v))
            continue;
        lo = qMin(lo, v);
        hi = qMax(hi, v);
    }
    // only NaN values: there is no range, keep the series' defaults
    if (lo <= hi) {
        series.minimum = lo;
        series.maximum = hi;
    }

    leakageRateData = curve->leakageRateData;
    qDebug() << Q_FUNC_INFO << "Generate virtual device from stored data";
}

deviceLoadedData::~deviceLoadedData()
{
    // stop the base class from reaching this object while it is being taken apart
    prepareDeletion();
    devAttributes = nullptr;
}
