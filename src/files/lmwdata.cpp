#include "lmwdata.h"

#include <QThread>

lmwCurve::lmwCurve() : QObject(nullptr) {}

lmwCurve::~lmwCurve() = default;

lmwPlot::lmwPlot() : QObject(nullptr) {}

lmwPlot::~lmwPlot()
{
    // Guarded pointers: a curve deleted elsewhere has become null and is skipped.
    for (const QPointer<lmwCurve>& c : qAsConst(curves))
        delete c.data();
}

lmwPlot* lmwPlot::copy() const
{
    auto* p = new lmwPlot;
    p->startTime = startTime;
    p->plotType = plotType;
    p->flagB = flagB;
    p->title = title;
    p->footer = footer;
    p->intervalMs = intervalMs;
    p->markers = markers;
    for (const QPointer<lmwCurve>& from : curves) {
        if (!from)
            continue;
        auto* c = new lmwCurve;
        c->curveFlag = from->curveFlag;
        c->hasTimestamps = from->hasTimestamps;
        c->type = from->type;
        c->serialNumber = from->serialNumber;
        c->interfaceType = from->interfaceType;
        c->portName = from->portName;
        c->baudrate = from->baudrate;
        c->address = from->address;
        c->hardwareVersion = from->hardwareVersion;
        c->firmwareVersion = from->firmwareVersion;
        c->name = from->name;
        c->intervalMs = from->intervalMs;
        c->color = from->color;
        c->leakageRateData = from->leakageRateData;
        c->auxByte = from->auxByte;
        c->rangeMin = from->rangeMin;
        c->rangeMax = from->rangeMax;
        c->auxValue = from->auxValue;
        c->values = from->values;
        c->timestamps = from->timestamps;
        c->flags = from->flags;
        c->errorTimes = from->errorTimes;
        c->scan = from->scan;
        p->curves.append(c);
    }
    return p;
}

lmwData::lmwData() : QObject(nullptr) {}

lmwData::~lmwData()
{
    for (const QPointer<lmwPlot>& p : qAsConst(plots))
        delete p.data();
}

void lmwData::adoptPlotsAndCurves()
{
    QThread* const home = thread();
    for (const QPointer<lmwPlot>& p : qAsConst(plots)) {
        if (!p)
            continue;
        if (p->thread() != home && p->thread() == QThread::currentThread())
            p->moveToThread(home);
        for (const QPointer<lmwCurve>& c : qAsConst(p->curves))
            if (c && c->thread() != home && c->thread() == QThread::currentThread())
                c->moveToThread(home);
    }
}
