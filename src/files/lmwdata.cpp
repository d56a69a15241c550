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
