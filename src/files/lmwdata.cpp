#include "lmwdata.h"

#include "seriesscan.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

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

void lmwData::scanCurves() noexcept
{
    QVector<lmwCurve*> curves;
    try {
        for (const QPointer<lmwPlot>& p : qAsConst(plots)) {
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
        // No memory for the scans: the window scans the samples itself, as for any other curve.
        for (lmwCurve* c : qAsConst(curves))
            c->scan.reset();
    }
}
