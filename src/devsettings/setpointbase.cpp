/*
 * Computes where a relay switches during an example pressure cycle and turns that into step
 * samples, with pressure kept as log10 against time. SetpointSwitchpointBase then draws these
 * through Qwt items that it creates and attaches to a pressure plot and a relay plot. Callers must
 * first call setPlotPointer, then addMarker, addZone and addRelaisCurve. Each setter checks its
 * items, logs through qDebug and does nothing when they are missing. The setpointMath functions
 * hold no widget state, and SetpointMarker calls placeLineLabels while it draws, so the labels of
 * all set-point lines on one axis stay apart.
 */
#include "setpointbase.h"

#include <QDebug>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <numeric>
#include <cmath>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_zoneitem.h>
#include <qwt_scale_div.h>
#include <qwt_text.h>

// Time runs from 0 to 500 on the falling leg and from 500 to 1000 on the rising leg, with heights
// in log10 so that equal ratios give equal heights. For example, between(1e-3, 1e3) gives a
// falling leg from (0, 3) to (500, -3) and a rising leg from (500, -3) to (1000, 3).
setpointCycle setpointCycle::between(double min, double max)
{
    setpointCycle c;
    c.falling = QLineF(0, std::log10(max), 500, std::log10(min));
    c.rising = QLineF(500, std::log10(min), 1000, std::log10(max));
    return c;
}

namespace setpointMath {
namespace {
bool usable(double p)
{
    // Rejects zero, negative, infinite and NaN pressures before std::log10 sees them.
    return std::isfinite(p) && p > 0;
}
QLineF across(double pressure)
{
    const double y = std::log10(pressure);
    return QLineF(0, y, 1000, y);
}
// Checks only the falling leg, because between() builds the rising leg from the same two heights.
// A minimum of 0 or less gives a non-finite height and is rejected here.
bool cycleUsable(const setpointCycle& c)
{
    // A cycle without height (min == max) crosses nothing.
    return std::isfinite(c.falling.y1()) && std::isfinite(c.falling.y2()) && c.falling.y1() != c.falling.y2();
}
}  // namespace

// If both pressures cut their legs inside the cycle, the result has four samples with corners at
// the crossing times, and a and b keep the crossings for the guide lines. If exactly one pressure
// lies inside the cycle and the other outside, the result is a flat line at level + 2 with null
// crossings. Otherwise it is empty. Example on a 1e-3..1e3 cycle: on = 1 crosses the falling leg
// at x = 250, off = 10 crosses the rising leg at x = 500 + 4/6 x 500 = 833.3.
relayTrace switchpoint(const setpointCycle& c, double on, double off, int level)
{
    relayTrace t;
    if (!usable(on) || !usable(off) || !cycleUsable(c))
        return t;
    QPointF a, b;
    const auto ra = c.falling.intersects(across(on), &a);
    const auto rb = c.rising.intersects(across(off), &b);
    if (ra == QLineF::BoundedIntersection && rb == QLineF::BoundedIntersection) {
        t.samples = {QPointF(0, level), QPointF(a.x(), level), QPointF(b.x(), level + 2), QPointF(1000, level)};
        t.a = a;
        t.b = b;
    } else if ((ra == QLineF::BoundedIntersection && rb == QLineF::UnboundedIntersection) ||
               (ra == QLineF::UnboundedIntersection && rb == QLineF::BoundedIntersection)) {
        t.samples = {QPointF(0, level + 2), QPointF(1000, level + 2)};
    }
    return t;
}

// Unlike switchpoint, this returns an empty trace as soon as either pressure lies outside the
// cycle. startHigh only swaps which of level and level + 2 is the first and which is the second
// sample height.
relayTrace setpoint(const setpointCycle& c, double low, double high, int level, bool startHigh)
{
    relayTrace t;
    if (!usable(low) || !usable(high) || !cycleUsable(c))
        return t;
    QPointF a, b;
    const auto ra = c.falling.intersects(across(low), &a);
    const auto rb = c.rising.intersects(across(high), &b);
    if (ra != QLineF::BoundedIntersection || rb != QLineF::BoundedIntersection)
        return t;
    const double first = startHigh ? level + 2 : level;
    const double second = startHigh ? level : level + 2;
    t.samples = {QPointF(0, first), QPointF(a.x(), first), QPointF(b.x(), second), QPointF(1000, first)};
    t.a = a;
    t.b = b;
    return t;
}

// Example: h = 5 with sp = 10 gives 1.5, while h = 20 gives 3, which is cut to 1.9. A negative h
// gives a value below 1, which is kept.
double limitedFactor(double hysteresis, double setpoint)
{
    if (!usable(setpoint) || !std::isfinite(hysteresis))
        return 1.0;
    return std::min(hysteresis / setpoint + 1.0, 1.9);
}

// Not capped: h = 20 with sp = 10 gives 3.
double factor(double hysteresis, double setpoint)
{
    if (!usable(setpoint) || !std::isfinite(hysteresis))
        return 1.0;
    return hysteresis / setpoint + 1.0;
}

// The exact comparison lets an untouched editor return its stored value, whereas f x sp - sp could
// differ from it by rounding. Example: sp = 10 with f = 1.5 gives 5.
double hysteresisAt(double setpoint, double f, double initialSp, double initialH)
{
    if (setpoint == initialSp && f == factor(initialH, initialSp))
        return initialH;
    return f * setpoint - setpoint;
}

// With factor = 1 + h / sp, sp - h = sp x (2 - down) and sp + h = sp x up, which gives these
// bounds. Capping at 1.9 keeps 2 - down at 0.1 or more, so the division never reaches zero.
// Example: min 1e-3, max 1e3 and both factors 1.5 give lo = 2e-3 and hi of about 666.7.
QPair<double, double> setpointRange(double min, double max, double factorUp, double factorDown, double setpoint)
{
    const double up = std::min(factorUp, 1.9);
    const double down = std::min(factorDown, 1.9);
    double lo = min / (2.0 - down);
    double hi = max / up;
    if (usable(setpoint)) {
        lo = std::min(lo, setpoint);
        hi = std::max(hi, setpoint);
    }
    return {lo, hi};
}

// Example: h = 12 with sp = 10 is drawn as 9, so the lower edge stays at 1.
double drawnHysteresisBelow(double hysteresis, double setpoint)
{
    return std::min(hysteresis, 0.9 * setpoint);
}
}  // namespace setpointMath

// The index is clamped to 0..7, so -1 gives red and 9 gives coral. The names are colour names that
// QColor parses.
QColor relayColor(int index)
{
    static const char* names[] = {"red", "blue", "green", "orange", "purple", "skyblue", "olive", "coral"};
    return QColor(QLatin1String(names[qBound(0, index, 7)]));
}

SetpointSwitchpointBase::SetpointSwitchpointBase(QWidget* parent) : QWidget(parent) {}

SetpointSwitchpointBase::~SetpointSwitchpointBase() = default;

// Both plots must be given; if either is null, neither is stored and the earlier pointers remain.
void SetpointSwitchpointBase::setPlotPointer(QwtPlot* pressure, QwtPlot* relaisP)
{
    if (!pressure)
        qDebug() << Q_FUNC_INFO << "*pressure == nullptr";
    if (!relaisP)
        qDebug() << Q_FUNC_INFO << "*relais == nullptr";
    if (!pressure || !relaisP)
        return;
    pressurePlot = pressure;
    relaisPlot = relaisP;
}

// Logs each missing plot separately and returns true only when both are set.
bool SetpointSwitchpointBase::checkPlotPointer() const
{
    if (!pressurePlot)
        qDebug() << Q_FUNC_INFO << "*pressurePlot==nullptr, use setPlotPointer first";
    if (!relaisPlot)
        qDebug() << Q_FUNC_INFO << "*relaisPlot==nullptr, use setPlotPointer first";
    return pressurePlot && relaisPlot;
}

namespace {
QPen dashedPen(const QColor& color)
{
    QPen pen(QBrush(color, Qt::SolidPattern), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

// Step-style dashed curve attached to the plot. When renderThreads is true it passes 0 to Qwt,
// which then picks the thread count itself. Nothing here deletes the curve.
QwtPlotCurve* guideCurve(const QString& title, const QColor& color, QwtPlot* plot, bool renderThreads)
{
    auto* curve = new QwtPlotCurve(title);
    curve->setStyle(QwtPlotCurve::Steps);
    curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    curve->setPen(dashedPen(color));
    if (renderThreads)
        curve->setRenderThreadCount(0);
    curve->attach(plot);
    return curve;
}
}  // namespace

// The pointers are assigned before the colour and label are set, because both setters go through
// checkMarkerPointer. Calling this again attaches a further marker and guide pair, and the members
// then point only at the new ones. The marker is a SetpointMarker, so its label is placed together
// with the others on its axis.
void SetpointSwitchpointBase::addMarker(const QString& label, const QColor& color)
{
    if (!checkPlotPointer())
        return;
    marker = new SetpointMarker(QString());
    marker->setLineStyle(QwtPlotMarker::HLine);
    marker->setLabelAlignment(Qt::AlignRight | Qt::AlignBottom);
    marker->setRenderThreadCount(0);
    marker->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    marker->attach(pressurePlot);
    markerLeft = guideCurve(QStringLiteral("Marker Left"), color, pressurePlot, true);
    markerRight = guideCurve(QStringLiteral("Marker Right"), color, pressurePlot, true);
    setMarkerColor(color);
    setMarkerLabel(label);
}

bool SetpointSwitchpointBase::checkMarkerPointer() const
{
    if (!marker)
        qDebug() << Q_FUNC_INFO << "*marker==nullptr, use addMarker first";
    if (!markerLeft)
        qDebug() << Q_FUNC_INFO << "*markerLeft==nullptr, use addMarker first";
    if (!markerRight)
        qDebug() << Q_FUNC_INFO << "*markerRight==nullptr, use addMarker first";
    return marker && markerLeft && markerRight;
}

void SetpointSwitchpointBase::setMarkerColor(const QColor& color)
{
    if (!checkMarkerPointer())
        return;
    marker->setLinePen(color, 2.0, Qt::SolidLine);
}

// Starts from the marker's current label so its other settings are kept. AutoText lets QwtText
// decide between plain and rich text.
void SetpointSwitchpointBase::setMarkerLabel(const QString& text)
{
    if (!checkMarkerPointer())
        return;
    QwtText label = marker->label();
    QFont font(QStringLiteral("Helvetica"), 10);
    font.setBold(true);
    label.setFont(font);
    label.setText(text, QwtText::AutoText);
    marker->setLabel(label);
}

// The marker is a horizontal line, so only the y value, the pressure, matters.
void SetpointSwitchpointBase::setMarkerValue(double pressure)
{
    if (!checkMarkerPointer())
        return;
    marker->setValue(0, pressure);
}

void SetpointSwitchpointBase::setMarkerLeftSamples(const QVector<QPointF>& samples)
{
    if (checkMarkerPointer())
        markerLeft->setSamples(samples);
}

void SetpointSwitchpointBase::setMarkerRightSamples(const QVector<QPointF>& samples)
{
    if (checkMarkerPointer())
        markerRight->setSamples(samples);
}

// The zone is assigned before setZoneColor, which checks for it. Horizontal orientation makes the
// band span a pressure interval.
void SetpointSwitchpointBase::addZone(const QColor& color)
{
    if (!checkPlotPointer())
        return;
    zone = new QwtPlotZoneItem;
    setZoneColor(color);
    zone->setOrientation(Qt::Horizontal);
    zone->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    zone->setRenderThreadCount(0);
    zone->attach(pressurePlot);
}

bool SetpointSwitchpointBase::checkZonePointer() const
{
    if (!zone)
        qDebug() << Q_FUNC_INFO << "*zone==nullptr, use addZone first";
    return zone != nullptr;
}

void SetpointSwitchpointBase::setZoneColor(const QColor& color)
{
    if (!checkZonePointer())
        return;
    zone->setPen(color, 1.0, Qt::DashLine);
    QColor fill = color;
    // An alpha of 50 out of 255 keeps the band translucent over the curves.
    fill.setAlpha(50);
    zone->setBrush(QBrush(fill, Qt::SolidPattern));
}

void SetpointSwitchpointBase::setZoneInterval(double low, double high)
{
    if (checkZonePointer())
        zone->setInterval(low, high);
}

// Adds the 2 px solid step curve for the relay and two dashed guide curves to the relay plot. All
// three must exist before any relay setter does anything.
void SetpointSwitchpointBase::addRelaisCurve(const QColor& color)
{
    if (!checkPlotPointer())
        return;
    relais = new QwtPlotCurve(QStringLiteral("Relais"));
    relais->setStyle(QwtPlotCurve::Steps);
    relais->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    relais->setPen(QPen(QBrush(color, Qt::SolidPattern), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    relais->attach(relaisPlot);
    relaisLeft = guideCurve(QStringLiteral("Relais Left"), color, relaisPlot, false);
    relaisRight = guideCurve(QStringLiteral("Relais Right"), color, relaisPlot, false);
}

bool SetpointSwitchpointBase::checkRelaisPointer() const
{
    if (!relais)
        qDebug() << Q_FUNC_INFO << "*relais==nullptr, use addRelaisCurve first";
    if (!relaisLeft)
        qDebug() << Q_FUNC_INFO << "*relaisLeft==nullptr, use addRelaisCurve first";
    if (!relaisRight)
        qDebug() << Q_FUNC_INFO << "*relaisRight==nullptr, use addRelaisCurve first";
    return relais && relaisLeft && relaisRight;
}

void SetpointSwitchpointBase::setRelaisSamples(const QVector<QPointF>& samples)
{
    if (checkRelaisPointer())
        relais->setSamples(samples);
}

void SetpointSwitchpointBase::setRelaisLeftSamples(const QVector<QPointF>& samples)
{
    if (checkRelaisPointer())
        relaisLeft->setSamples(samples);
}

void SetpointSwitchpointBase::setRelaisRightSamples(const QVector<QPointF>& samples)
{
    if (checkRelaisPointer())
        relaisRight->setSamples(samples);
}

// A null point on either side clears all four guide curves with empty vectors, which removes lines
// left from an earlier trace. Relay guides run from the on level up to 100. Pressure guides run
// from 1e-30 up to the crossing pressure, converted back from log10 with pow(10, y).
void SetpointSwitchpointBase::setSwitchLines(QPointF first, QPointF second, double level)
{
    QVector<QPointF> rl, rr, ml, mr;
    if (!first.isNull() && !second.isNull()) {
        rl = {QPointF(first.x(), level + 2), QPointF(first.x(), 100)};
        rr = {QPointF(second.x(), level + 2), QPointF(second.x(), 100)};
        ml = {QPointF(first.x(), 1e-30), QPointF(first.x(), std::pow(10.0, first.y()))};
        mr = {QPointF(second.x(), 1e-30), QPointF(second.x(), std::pow(10.0, second.y()))};
    }
    setRelaisLeftSamples(rl);
    setRelaisRightSamples(rr);
    setMarkerLeftSamples(ml);
    setMarkerRightSamples(mr);
}

// An empty trace clears the step curve, and its null crossings clear the guide lines.
void SetpointSwitchpointBase::showTrace(const relayTrace& trace, int level)
{
    setRelaisSamples(trace.samples);
    setSwitchLines(trace.a, trace.b, level);
}

// Replots whichever plots are set, without logging the missing ones.
void SetpointSwitchpointBase::replot()
{
    if (pressurePlot)
        pressurePlot->replot();
    if (relaisPlot)
        relaisPlot->replot();
}

QwtText SPScaleDraw::label(double value) const
{
    // Relay k steps between the levels 3k - 2 ("off") and 3k ("on") above the axis start; its
    // group name sits between them. Ticks outside a complete group stay unlabelled.
    const int lower = int(scaleDiv().lowerBound());
    const int upper = int(scaleDiv().upperBound());
    // Example with bounds 0 and 6: value 1 gives "off", 2 gives "SP1", 3 gives "on" and 4 gives
    // "off". Value 7 falls in group 3, and 0 + 9 > 6, so it stays blank.
    const int offset = int(value) - lower;
    if (offset < 1)
        return QwtText();
    const int group = (offset + 2) / 3;
    if (lower + 3 * group > upper)
        return QwtText();
    switch (offset % 3) {
    case 1:
        return QwtText(QObject::tr("off"));
    case 2:
        return QwtText(QStringLiteral("SP%1").arg(group));
    default:
        return QwtText(QObject::tr("on"));
    }
}

// Example: 12.5 shows as "12.5", 1000 as "1E+03" and 0.01 as "1E-02".
QwtText SPLogScaleDraw::label(double value) const
{
    if (value >= 0.1)
        return QwtText(QString::number(value, 'G', 3));
    return QwtText(QString::number(value, 'E', 0));
}

namespace setpointMath {

QVector<QRectF> placeLineLabels(const QVector<lineLabel>& labels, const QRectF& area, double gap)
{
    const int n = labels.size();
    // One rectangle per input label in input order, so the result for no labels is empty.
    QVector<QRectF> placed(n);
    if (n == 0)
        return placed;
    double widest = 0;
    for (const lineLabel& l : labels)
        widest = std::max(widest, l.size.width());
    // Lowest line first; equal lines in the order given.
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Canvas y grows downward, so the largest lineY is the lowest line.
    std::stable_sort(order.begin(), order.end(), [&labels](int a, int b) { return labels[a].lineY > labels[b].lineY; });
    // Example: width 400, gap 5 and widest label 60 give (400 - 5) / 70 = 5 columns, and never
    // fewer than 1. Every column is as wide as the widest label.
    const int columns = std::max(1, int((area.width() - gap) / (widest + 2 * gap)));
    QVector<QRectF> taken;
    auto fits = [&taken](const QRectF& r) {
        return std::none_of(taken.begin(), taken.end(), [&r](const QRectF& t) { return t.intersects(r); });
    };
    auto at = [&area, gap, widest](const lineLabel& l, int column, double top) {
        const double right = area.right() - gap - column * (widest + 2 * gap);
        // Clamps the label vertically into the area, which can move it off its intended place
        // beside the line.
        top = std::max(area.top(), std::min(top, area.bottom() - l.size.height()));
        return QRectF(right - l.size.width(), top, l.size.width(), l.size.height());
    };
    for (int i : order) {
        const lineLabel& l = labels[i];
        const double below = l.lineY + gap;
        const double above = l.lineY - gap - l.size.height();
        QRectF chosen;
        bool found = false;
        // First where the label stands clear of its line, then moved inside the area at its edges.
        for (bool clear : {true, false}) {
            for (int c = 0; c < columns && !found; ++c) {
                for (double top : {below, above}) {
                    const QRectF r = at(l, c, top);
                    // In the clear pass, a clamped rectangle (top changed) is refused. Once a
                    // place is found, the column loops' !found condition ends the rest of both
                    // passes.
                    if ((!clear || r.top() == top) && fits(r)) {
                        chosen = r;
                        found = true;
                        break;
                    }
                }
            }
        }
        // Crowded: the nearest free place, moving away from the line in steps of half a label.
        const double step = std::max(1.0, l.size.height() / 2);
        for (double d = step; !found && d <= area.height(); d += step) {
            for (int c = 0; c < columns && !found; ++c) {
                for (double top : {below + d, above - d}) {
                    const QRectF r = at(l, c, top);
                    if (fits(r)) {
                        chosen = r;
                        found = true;
                        break;
                    }
                }
            }
        }
        if (!found)
            chosen = at(l, 0, below);
        placed[i] = chosen;
        taken.append(chosen);
    }
    return placed;
}

}  // namespace setpointMath

void SetpointMarker::draw(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                          const QRectF& canvasRect) const
{
    // drawLabel receives no scale maps, so the y map is kept for it. labelRect is reset so that
    // drawnLabelRect is empty when no label is drawn this time.
    drawnYMap = yMap;
    labelRect = QRectF();
    QwtPlotMarker::draw(painter, xMap, yMap, canvasRect);
}

void SetpointMarker::drawLabel(QPainter* painter, const QRectF& canvasRect, const QPointF& pos) const
{
    // pos.x is not used; pos.y only decides whether this marker's line is on the canvas, with half
    // a pixel of tolerance.
    if (label().isEmpty() || !plot())
        return;
    auto lineY = [this](const QwtPlotMarker* m) { return drawnYMap.transform(m->yValue()); };
    auto shown = [&canvasRect](double y) { return std::isfinite(y) && y >= canvasRect.top() - 0.5 && y <= canvasRect.bottom() + 0.5; };
    if (!shown(pos.y()))
        return;
    // Every set-point line of this axis that shows a label, this one among them.
    QVector<setpointMath::lineLabel> lines;
    int self = -1;
    // Plain QwtPlotMarkers fail the cast and are skipped. Each SetpointMarker builds the whole
    // layout from the same list and draws only its own rectangle, so markers on one axis arrive at
    // the same placement.
    for (QwtPlotItem* item : plot()->itemList(QwtPlotItem::Rtti_PlotMarker)) {
        const auto* m = dynamic_cast<const SetpointMarker*>(item);
        if (!m || !m->isVisible() || m->label().isEmpty() || m->yAxis() != yAxis() || m->lineStyle() != HLine)
            continue;
        const double y = lineY(m);
        if (!shown(y))
            continue;
        if (m == this)
            self = lines.size();
        lines.append({y, m->label().textSize(painter->font())});
    }
    // This marker was filtered out above, for example hidden or without a label, so it draws
    // nothing.
    if (self < 0)
        return;
    // The gap is the marker spacing plus half the pen width, at least 1: a 2 px pen adds 1 and a 5
    // px pen adds 2.
    const int penHalf = std::max(1, int(linePen().width() / 2));
    const QVector<QRectF> rects = setpointMath::placeLineLabels(lines, canvasRect, spacing() + penHalf);
    labelRect = rects[self];
    label().draw(painter, labelRect);
}
