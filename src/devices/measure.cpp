#include "measure.h"

#include <QDebug>

#include "measurementmanager.h"

measure::measure(qint32 intervalMs, QObject* parent) : QObject(parent), interval(intervalMs)
{
}

measure::~measure()
{
    // Deleted while still counted as running: stop it so that devices and the load table do
    // not keep its channels for ever.
    if (manager)
        manager->forgetMeasure(this);
    for (const QPointer<measureData>& md : qAsConst(data)) {
        if (md)
            delete md.data();
    }
}
