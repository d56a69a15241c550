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

// copy() takes the fields in one assignment each: a field declared in lmwCurve or lmwPlot itself,
// beside their fields structs, would be left out of every copy.
static_assert(sizeof(lmwCurve) == sizeof(QObject) + sizeof(lmwCurveFields),
              "declare a curve's fields in lmwCurveFields, or copy() misses them");
static_assert(sizeof(lmwPlot) == sizeof(QObject) + sizeof(lmwPlotFields) + sizeof(QVector<QPointer<lmwCurve>>),
              "declare a plot's fields in lmwPlotFields, or copy() misses them");

lmwPlot* lmwPlot::copy() const
{
    auto* p = new lmwPlot;
    static_cast<lmwPlotFields&>(*p) = *this;
    for (const QPointer<lmwCurve>& from : curves) {
        if (!from)
            continue;
        auto* c = new lmwCurve;
        static_cast<lmwCurveFields&>(*c) = *from;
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
