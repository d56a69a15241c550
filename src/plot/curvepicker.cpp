/*
 * A click picker that selects the curve lying nearest a left click and marks it by widening its
 * pen one pixel. Each click scans the plot's curves, restores the pen of the curve selected
 * before, widens the new one and emits the selection signals. PrivateData holds the chosen curve
 * and whether its pen is widened. A curve that is a Qt object is watched through a guard; any
 * other curve counts as selected only while the plot still lists it.
 */
#include "curvepicker.h"

#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <QDebug>
#include <QPointer>

class CurvePicker::PrivateData
{
public:
    bool selected = false;
    QwtPlotCurve* curve = nullptr;
    // Measurement curves are Qt objects: the guard notices their deletion. Plain curves are
    // trusted only while the plot still lists them.
    QPointer<QObject> guard;
    bool guarded = false;
    // Whether the selected curve's pen carries the extra pixel, so a width w goes only to w+1 and
    // back to w, however often highlightPen or restorePen is called.
    bool penWidened = false;
};

CurvePicker::CurvePicker(QWidget* canvas)
    : QwtPlotPicker(canvas)
    , d_data(new PrivateData)
{
    // Without a canvas the selected signal is never connected, so clicks select nothing.
    if (!setUpClickPicker(this, canvas, QwtPicker::ActiveOnly))
        return;
    connect(this, SIGNAL(selected(QPointF)), this, SLOT(selectedPoint(QPointF)));
}

bool CurvePicker::setUpClickPicker(QwtPlotPicker* picker, QWidget* canvas,
                                   QwtPicker::DisplayMode trackerMode)
{
    if (!canvas) {
        qDebug() << picker->metaObject()->className() << "*canvas==nullptr";
        return false;
    }
    picker->setStateMachine(new QwtPickerClickPointMachine);
    picker->setTrackerMode(trackerMode);
    picker->setRubberBand(QwtPicker::NoRubberBand);
    return true;
}

CurvePicker::~CurvePicker() = default;

void CurvePicker::setCurve(QwtPlotCurve* curve)
{
    d_data->curve = curve;
    QObject* object = dynamic_cast<QObject*>(curve);
    d_data->guard = object;
    d_data->guarded = object != nullptr;
    // A cleared selection forgets the widening, so the next curve chosen is widened afresh.
    if (!curve)
        d_data->penWidened = false;
}

QwtPlotCurve* CurvePicker::getSelectedCurve() const
{
    QwtPlotCurve* curve = d_data->curve;
    if (!curve)
        return nullptr;
    if (d_data->guarded)
        return d_data->guard ? curve : nullptr;
    const QwtPlot* p = plot();
    if (!p)
        return nullptr;
    return p->itemList().contains(curve) ? curve : nullptr;
}

QPen CurvePicker::highlightPen(QPen pen)
{
    if (!d_data->penWidened) {
        pen.setWidth(pen.width() + 1);
        d_data->penWidened = true;
    }
    return pen;
}

QPen CurvePicker::restorePen(QPen pen)
{
    if (d_data->penWidened) {
        pen.setWidth(pen.width() - 1);
        d_data->penWidened = false;
    }
    return pen;
}

void CurvePicker::setCurvePickerEnabled(bool on)
{
    QwtPicker::setEnabled(on);
    if (!on) {
        if (QwtPlotCurve* curve = getSelectedCurve())
            curve->setPen(restorePen(curve->pen()));
    }
}

void CurvePicker::selectedPoint(QPointF posF)
{
    QwtPlot* p = plot();
    if (!p)
        return;
    const QPoint pos = transform(posF);
    d_data->selected = false;

    // Only a curve whose closest point lies under 20 pixels from the click qualifies; the strict
    // comparison keeps the earlier curve in item order on a tie.
    double bestDistance = 20.0;
    int bestIndex = -1;
    QwtPlotCurve* best = nullptr;
    const QwtPlotItemList items = p->itemList();
    for (QwtPlotItem* item : items) {
        if (item->rtti() != QwtPlotItem::Rtti_PlotCurve)
            continue;
        auto* curve = static_cast<QwtPlotCurve*>(item);
        double distance = 0.0;
        const int index = curve->closestPoint(pos, &distance);
        if (index < 0)
            continue;
        if (distance < bestDistance) {
            bestDistance = distance;
            bestIndex = index;
            best = curve;
            d_data->selected = true;
        }
    }

    // a curve deleted since the last pick is forgotten, its pen state with it
    QwtPlotCurve* previous = getSelectedCurve();
    if (!previous && d_data->curve)
        setCurve(nullptr);

    if (best) {
        // Clicking the selected curve again skips the restore, and highlightPen leaves the pen as
        // it is because it is already widened.
        if (previous && previous != best) {
            previous->setPen(restorePen(previous->pen()));
            p->replot();
        }
        best->setPen(highlightPen(best->pen()));
        p->replot();
        setCurve(best);
    } else {
        if (previous) {
            previous->setPen(restorePen(previous->pen()));
            p->replot();
        }
        setCurve(nullptr);
    }

    // curveSelected fires on every click, even with no hit; the selectedCurve overloads fire only
    // on a hit, and the second also carries the index of the nearest point.
    emit curveSelected(d_data->selected);
    if (d_data->selected) {
        emit selectedCurve(d_data->curve);
        emit selectedCurve(d_data->curve, bestIndex);
    }
}
