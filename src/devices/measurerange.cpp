/*
 * Works out a device data source's measuring range from the sensor descriptions in a
 * configuration; both constructors hand over to compute(), the two-argument one with the services'
 * configuration.
 */
#include "measurerange.h"

#include "lmconf.h"
#include "services.h"

measureRange::measureRange(device* dev, device::dataSource_t source)
{
    compute(dev, source, lmServices().configuration());
}

measureRange::measureRange(device* dev, device::dataSource_t source, const lmConf* conf)
{
    compute(dev, source, conf);
}

void measureRange::compute(device* dev, device::dataSource_t source, const lmConf* conf)
{
    // Starting inverted keeps the range invalid when no sensor matches.
    min = 2000.0;
    max = 1e-10;
    // A device not identified yet has no feature set: it lists no sensors.
    const devAttributes_t* attr = dev ? dev->getDevAttributes() : nullptr;
    const QList<qint32> sensors = attr ? attr->SensorTypeID : QList<qint32>();

    if (source == device::combi) {
        // A combi source with no sensors listed gets the widest range instead.
        if (sensors.isEmpty()) {
            min = 1e-10;
            max = 2000.0;
            return;
        }
        for (qint32 id : sensors) {
            const sensorDescription_t* s = conf ? conf->sensorDescriptions.value(id, nullptr) : nullptr;
            // The combi range spans every non-piezo sensor: sensors of 1e-9..1 and 1e-3..1000 give
            // 1e-9..1000.
            if (!s || s->measureChannel == device::piezoATM || s->measureChannel == device::piezoRel)
                continue;
            min = qMin(min, s->mRangeMin);
            max = qMax(max, s->mRangeMax);
        }
        return;
    }
    // A negative source stays invalid.
    if (source < 0)
        return;
    for (qint32 id : sensors) {
        const sensorDescription_t* s = conf ? conf->sensorDescriptions.value(id, nullptr) : nullptr;
        // When several sensors match, the last one listed wins.
        if (s && s->measureChannel == int(source)) {
            min = s->mRangeMin;
            max = s->mRangeMax;
        }
    }
}
