/*
 * Zooms the plot's axes about a chosen centre on wheel turns and pinch gestures, keeping the time
 * axis and the pressure axes within limits. eventFilter records the centre in plot coordinates
 * from the cursor or pinch position. Both the wheel path, through the base class, and
 * pinchTriggered end in rescale. rescale scales each enabled axis, linearly or in decades on a
 * logarithmic axis, and drops any step the limit checks refuse. The first horizontal step fixes a
 * reference span that bounds later zoom-out; setFirstScrolling, resetFirstScrolling and
 * saveOriginalScrollState set or clear it, and firstScrolling reports it.
 */
#include "plotmagnifier.h"

#include "plotunits.h"

#include <qwt_plot.h>
#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>

#include <QDebug>
#include <QGestureEvent>
#include <QPinchGesture>
#include <QWheelEvent>
#include <cmath>
#include <typeinfo>

namespace
{
// Pressure limits are in millibar; bounds are converted to millibar before they are compared with
// these.
const double minPressureMbar = 1e-10;
const double maxPressureMbar = 2000.0;
const double minRelativePressureMbar = -2000.0;
const double minTimeSpan = 1.5;
const double maxTimeSpanRatio = 1.4;

// New bounds about c with the span scaled by (2 - f).
void scaleAbout(double lo, double hi, double c, double f, double& newLo, double& newHi)
{
    // Example: lo 0, hi 10, c 5 and f 1.25 give 1.25 and 8.75, a span of 7.5; f 0.8 gives -1 and
    // 11, a span of 12. Each bound moves in proportion to its distance from c, so c keeps its
    // place on screen.
    newLo = lo - (c - lo) * (1.0 - f);
    newHi = hi + (hi - c) * (1.0 - f);
}
}

PlotMagnifier::PlotMagnifier(QWidget* canvas)
    : QwtPlotMagnifier(canvas)
{
    if (!canvas) {
        qDebug() << "PlotMagnifier::PlotMagnifier(QWidget*)" << "*canvas==nullptr";
        return;
    }
    // No mouse button drags a zoom, so only the wheel and pinches zoom. Grabbing the pinch gesture
    // makes the canvas receive the Gesture events handled in eventFilter.
    setMouseButton(Qt::NoButton, Qt::NoModifier);
    canvas->grabGesture(Qt::PinchGesture);
}

bool PlotMagnifier::isLogarithmicEngine(const QwtScaleEngine* engine)
{
    if (!engine)
        return false;
    // Goes by the name of the engine's dynamic type, so a subclass counts when its type name
    // contains that text in any case.
    return QString::fromLatin1(typeid(*engine).name()).contains(QLatin1String("LogScaleEngine"),
                                                                 Qt::CaseInsensitive);
}

bool PlotMagnifier::limitTimeRange(double newLo, double newHi, double referenceSpan)
{
    const double span = newHi - newLo;
    // A reference span of 0 refuses every step. Example: a reference of 100 accepts spans from 1.5
    // to 140.
    return span >= minTimeSpan && span <= maxTimeSpanRatio * referenceSpan;
}

bool PlotMagnifier::limitPressureRange(double& lo, double& hi, double unitFactor, bool logarithmic,
                                       bool relativeMeasurement)
{
    // A zero factor would divide by zero below, so it is refused along with non-finite bounds.
    if (unitFactor == 0.0 || !std::isfinite(lo) || !std::isfinite(hi))
        return false;
    // Bounds are divided into millibar, clamped, then multiplied back, so a clamped bound is what
    // the caller receives through lo and hi.
    double L = lo / unitFactor;
    double U = hi / unitFactor;
    if (logarithmic) {
        if (L < minPressureMbar)
            L = minPressureMbar;
        if (U > maxPressureMbar)
            U = maxPressureMbar;
        const double span = U - L;
        // A range of 0.1 mbar or less is refused at or above 0.1 mbar. Lower down it is kept if
        // its span exceeds PlotUnits::decadeOf of the lower bound.
        if (!(span > 0.1)) {
            if (L >= 0.1)
                return false;
            if (!(span > PlotUnits::decadeOf(L)))
                return false;
        }
    } else {
        // A relative measurement may reach -2000 mbar; otherwise the lower bound stays above zero.
        if (relativeMeasurement) {
            if (L < minRelativePressureMbar)
                L = minRelativePressureMbar;
        } else if (L < minPressureMbar) {
            L = minPressureMbar;
        }
        if (U > maxPressureMbar)
            U = maxPressureMbar;
        if (U - L <= 0.01)
            return false;
    }
    lo = L * unitFactor;
    hi = U * unitFactor;
    return true;
}

bool PlotMagnifier::eventFilter(QObject* object, QEvent* event)
{
    if (object == nullptr || object != parentWidget())
        return QObject::eventFilter(object, event);

    switch (event->type()) {
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (QwtPlot* p = plot()) {
            const QPoint pos = wheel->position().toPoint();
            zoomCenterX = p->invTransform(QwtPlot::xBottom, pos.x());
            zoomCenterY = p->invTransform(QwtPlot::yLeft, pos.y());
        }
        widgetWheelEvent(wheel);
        // Returning false lets the wheel event go on to the canvas.
        return false;
    }
    case QEvent::Gesture:
        gestureEvent(static_cast<QGestureEvent*>(event));
        return false;
    default:
        break;
    }
    // The base filter's result is dropped, so this filter never consumes an event.
    QwtMagnifier::eventFilter(object, event);
    return false;
}

bool PlotMagnifier::gestureEvent(QGestureEvent* event)
{
    if (QGesture* pinch = event->gesture(Qt::PinchGesture))
        pinchTriggered(static_cast<QPinchGesture*>(pinch));
    return true;
}

void PlotMagnifier::pinchTriggered(QPinchGesture* gesture)
{
    if (!gesture)
        return;
    if (QwtPlot* p = plot()) {
        const QPointF c = gesture->centerPoint() * 0.25;
        zoomCenterX = p->invTransform(QwtPlot::xBottom, int(c.x()));
        zoomCenterY = p->invTransform(QwtPlot::yLeft, int(c.y()));
    }
    // Only every third pinch update rescales, by that update's own scale factor; the two before it
    // only move the centre.
    ++pinchEvents;
    if (pinchEvents > 2) {
        rescale(gesture->scaleFactor());
        pinchEvents = 0;
    }
}

void PlotMagnifier::wheelEventScaleCoords(QPointF pos)
{
    zoomCenterX = pos.x();
    zoomCenterY = pos.y();
}

void PlotMagnifier::setFirstScrolling(double val)
{
    // Takes a reference span from elsewhere, so the next horizontal step neither records its own
    // span nor emits firstScrolling.
    firstScroll = false;
    firstScrollSpan = val;
}

void PlotMagnifier::resetFirstScrolling()
{
    firstScroll = true;
    firstScrollSpan = 0.0;
}

void PlotMagnifier::setIsRelativeMeasurement(int numOfRelPressureSensors)
{
    relativeMeasurement = numOfRelPressureSensors > 0;
}

void PlotMagnifier::saveOriginalScrollState()
{
    if (firstScrollSpan != 0.0)
        return;
    firstScroll = true;
    scrollStateSaved = true;
    // Factor 1 leaves the bounds unchanged but still runs once scrollStateSaved is set. The
    // horizontal pass records the current span as the reference and emits it. scrollStateSaved
    // stays set afterwards.
    rescale(1.0);
}

void PlotMagnifier::rescale(double factor)
{
    QwtPlot* p = plot();
    if (!p)
        return;
    const double f = std::fabs(factor);
    if (f == 0.0 || (f == 1.0 && !scrollStateSaved))
        return;

    const bool autoReplot = p->autoReplot();
    // Auto replot is held off so that setting several axes costs one replot, then restored.
    p->setAutoReplot(false);

    bool anyAxis = false;
    const int axes[] = {QwtPlot::yLeft, QwtPlot::yRight, QwtPlot::xBottom, QwtPlot::xTop};
    for (int axis : axes) {
        if (!isAxisEnabled(axis))
            continue;
        anyAxis = true;

        const QwtScaleDiv& div = p->axisScaleDiv(axis);
        const double lo = div.lowerBound();
        const double hi = div.upperBound();
        const bool isX = axis == QwtPlot::xBottom || axis == QwtPlot::xTop;
        const bool logarithmic = isLogarithmicEngine(p->axisScaleEngine(axis));
        double c = isX ? zoomCenterX : zoomCenterY;

        double newLo = lo;
        double newHi = hi;
        if (logarithmic) {
            if (lo <= 0.0 || hi <= 0.0)
                continue;
            // a centre off the log axis (none picked yet) zooms about the middle instead
            if (!(c > 0.0) || !std::isfinite(c))
                c = std::sqrt(lo * hi);
            // Example: 1e-6 to 1e-2 about 1e-4 with f 0.8 becomes 10^-6.4 to 10^-1.6.
            scaleAbout(std::log10(lo), std::log10(hi), std::log10(c), f, newLo, newHi);
            newLo = std::pow(10.0, newLo);
            newHi = std::pow(10.0, newHi);
        } else {
            scaleAbout(lo, hi, c, f, newLo, newHi);
        }

        if (isX) {
            // Logarithmic horizontal axes are never changed.
            if (logarithmic)
                continue;
            if (firstScroll) {
                firstScroll = false;
                // The reference is the span after this first step. From a span of 100 with f 0.8
                // it is 120, so later spans may reach 168.
                firstScrollSpan = newHi - newLo;
                emit firstScrolling(firstScrollSpan);
            }
            if (!limitTimeRange(newLo, newHi, firstScrollSpan))
                continue;
            p->setAxisScale(axis, newLo, newHi);
        } else {
            if (!limitPressureRange(newLo, newHi, PlotUnits::pressureFactor(), logarithmic,
                                    relativeMeasurement))
                continue;
            p->setAxisScale(axis, newLo, newHi);
        }
    }

    p->setAutoReplot(autoReplot);
    // A replot follows whenever any axis is enabled, even if every step was refused.
    if (anyAxis) {
        p->replot();
        emit replot();
    }
}
