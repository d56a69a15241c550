#include "deviceloadeddata.h"

#include "lmconf.h"
#include "lmwdata.h"
#include "seriesscan.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentMap>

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
    // The load task scanned the samples already; a curve from elsewhere (a comparison) is scanned
    // here, once for the series and its plot curve together.
    if (curve->scan && curve->scan->describes(series.times, series.values, series.flags))
        scan = curve->scan;
    else
        scan = std::make_shared<const SeriesScan>(
            SeriesScan::of(series.times, series.values, series.flags, series.errorTimes));
    // only NaN values: there is no range, keep the series' defaults
    if (scan->hasRange) {
        series.minimum = scan->minimum;
        series.maximum = scan->maximum;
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

void deviceLoadedData::scanCurves(lmwData* data) noexcept
{
    QVector<lmwCurve*> curves;
    if (!data)
        return;
    try {
        for (const QPointer<lmwPlot>& p : qAsConst(data->plots)) {
            if (!p)
                continue;
            for (const QPointer<lmwCurve>& c : qAsConst(p->curves))
                if (c)
                    curves.append(c.data());
        }
        const auto scanOne = [](lmwCurve* c) {
            c->scan = std::make_shared<const SeriesScan>(
                SeriesScan::of(c->timestamps, c->values, c->flags, c->errorTimes));
        };
        // The calling thread takes part in the map, so this ends even when the pool is busy.
        if (curves.size() < 2) {
            for (lmwCurve* c : qAsConst(curves))
                scanOne(c);
        } else {
            QtConcurrent::blockingMap(curves, scanOne);
        }
    } catch (...) {
        // No memory for the scans: each device scans its own samples.
        for (lmwCurve* c : qAsConst(curves))
            c->scan.reset();
    }
}
