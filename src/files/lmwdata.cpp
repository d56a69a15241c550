#include "lmwdata.h"

lmwCurve::lmwCurve() : QObject(nullptr) {}

lmwCurve::~lmwCurve() = default;

lmwPlot::lmwPlot() : QObject(nullptr) {}

lmwPlot::~lmwPlot()
{
    // Guarded pointers: a curve deleted elsewhere has become null and is skipped.
    for (const QPointer<lmwCurve>& c : qAsConst(curves))
        delete c.data();
}

lmwData::lmwData() : QObject(nullptr) {}

lmwData::~lmwData()
{
    for (const QPointer<lmwPlot>& p : qAsConst(plots))
        delete p.data();
}
