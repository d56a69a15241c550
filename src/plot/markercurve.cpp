/*
 * Draws a measurement curve's status markers (arrows, a thunderbolt, a circle with a stroke) as a
 * QwtPlotCurve that has no line, no legend entry and no part in autoscaling. Points live in a
 * MarkerPoints store that the curve owns as its series data. appendPoint and clearPoints grow or
 * empty that store in place, and make a fresh one when setSamples has replaced it. updateSymbol
 * rebuilds the symbol after the type, colour or parent curve changes. At draw time, drawSymbols
 * takes the indices from shownIndices, maps those samples to pixels and draws only the ones near
 * the canvas.
 */
#include "markercurve.h"

#include "plotcurve.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <qwt_painter.h>
#include <qwt_plot.h>
#include <qwt_point_data.h>
#include <qwt_scale_map.h>
#include <qwt_series_data.h>
#include <qwt_transform.h>

#include <cmath>

ArrowSymbol::~ArrowSymbol() = default;
ThunderboltSymbol::~ThunderboltSymbol() = default;
SEDISSymbol::~SEDISSymbol() = default;

namespace
{
// Point store a marker curve grows in place.
class MarkerPoints : public QwtPointSeriesData
{
public:
    void append(const QPointF& p)
    {
        d_samples.append(p);
        // A width below 0 marks the bounding rect as stale, so QwtPointSeriesData computes it
        // again on the next boundingRect() call instead of returning the old extent.
        d_boundingRect = QRectF(0.0, 0.0, -1.0, -1.0);
    }
    void clear()
    {
        d_samples.clear();
        d_boundingRect = QRectF(0.0, 0.0, -1.0, -1.0);
    }
    void shiftX(double dx)
    {
        for (QPointF& p : d_samples)
            p.rx() += dx;
        d_boundingRect = QRectF(0.0, 0.0, -1.0, -1.0);
    }
};

bool isLogMap(const QwtScaleMap& map)
{
    // Tells a logarithmic pressure axis by the type of the map's transformation; a linear map has
    // none or another type.
    return dynamic_cast<const QwtLogTransform*>(map.transformation()) != nullptr;
}
}

class MarkerCurve::PrivateData
{
public:
    int markerType = 0;
    int symbolThinning = 0;
    PlotCurve* parentCurve = nullptr;
    QColor color = Qt::black;
    // Compared with data() to tell whether setSamples has since replaced the store with series
    // data of another kind.
    MarkerPoints* points = nullptr;  // owned by the curve (its series data)
};

MarkerCurve::MarkerCurve(const QString& title)
    : QObject(nullptr), QwtPlotCurve(title), d_data(new PrivateData)
{
    setStyle(QwtPlotCurve::NoCurve);
    // No shape until updateSymbol runs; setMarkerType(0) on a fresh curve returns early, so the
    // arrow appears only after setColor, setParentCurve or an explicit updateSymbol.
    setSymbol(new QwtSymbol(QwtSymbol::NoSymbol));
    setItemAttribute(QwtPlotItem::Legend, false);
    // Its points are samples of the parent curve, which already counts for autoscaling; a
    // status sample without a known value (NaN) must not spoil the axis range.
    setItemAttribute(QwtPlotItem::AutoScale, false);
    setRenderHint(QwtPlotItem::RenderAntialiased, false);
    setRenderThreadCount(0);
    d_data->points = new MarkerPoints;
    // setData hands ownership to the curve, which deletes the previous series data; d_data->points
    // stays a non-owning handle.
    setData(d_data->points);
}

MarkerCurve::~MarkerCurve() = default;

int MarkerCurve::rtti() const
{
    return QwtPlotItem::Rtti_PlotUserItem;
}

void MarkerCurve::setMarkerType(int type)
{
    if (type == d_data->markerType)
        return;
    d_data->markerType = type;
    updateSymbol();
}

int MarkerCurve::getMarkerType() const { return d_data->markerType; }

void MarkerCurve::setColor(const QColor& color)
{
    if (color == d_data->color)
        return;
    d_data->color = color;
    updateSymbol();
}

QColor MarkerCurve::getColor() const { return d_data->color; }

void MarkerCurve::setParentCurve(PlotCurve* curve)
{
    if (curve == d_data->parentCurve)
        return;
    d_data->parentCurve = curve;
    if (curve)
        d_data->color = curve->pen().color();
    updateSymbol();
}

PlotCurve* MarkerCurve::getParentCurve() const { return d_data->parentCurve; }

void MarkerCurve::setSymbolThinning(int mode)
{
    if (mode == d_data->symbolThinning)
        return;
    d_data->symbolThinning = mode;
    // The spacing is read only in drawSymbols, so the change shows at the next draw; without a
    // parent on a plot nothing redraws now.
    if (d_data->parentCurve && d_data->parentCurve->plot())
        d_data->parentCurve->plot()->replot();
}

int MarkerCurve::getSymbolThinning() const { return d_data->symbolThinning; }

void MarkerCurve::setTimeOffset(double dx)
{
    // When setSamples has replaced the store, the shift does nothing.
    if (data() != d_data->points)
        return;
    d_data->points->shiftX(dx);
    itemChanged();
}

void MarkerCurve::appendPoint(const QPointF& point)
{
    // Points handed in by setSamples replaced the own store: start a fresh one.
    if (data() != d_data->points) {
        d_data->points = new MarkerPoints;
        setData(d_data->points);
    }
    // No itemChanged here, so the new point shows at the next replot.
    d_data->points->append(point);
}

void MarkerCurve::clearPoints()
{
    if (data() != d_data->points) {
        d_data->points = new MarkerPoints;
        setData(d_data->points);
    }
    d_data->points->clear();
    itemChanged();
}

void MarkerCurve::updateSymbol()
{
    const QColor& color = d_data->color;
    // Width 0 makes a cosmetic pen, one pixel wide whatever transform the symbol is drawn with.
    QPen pen(QBrush(color, Qt::SolidPattern), 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);

    QwtSymbol* symbol = nullptr;
    QPainterPath path;
    QTransform rotation;
    QBrush brush(color, Qt::SolidPattern);
    QSize size;

    switch (d_data->markerType) {
    case Underrange:
    case Overrange:
        symbol = new ArrowSymbol;
        path.moveTo(0, 0);
        path.lineTo(0, 5);
        path.lineTo(-3, 5);
        path.lineTo(0, 8);
        path.lineTo(3, 5);
        path.lineTo(0, 5);
        // The path runs from the pin at (0,0) to a head 8 pixels further on; Qt's y grows
        // downwards, so Underrange points down and the 180° turn makes Overrange point up.
        if (d_data->markerType == Overrange)
            rotation.rotate(180, Qt::ZAxis);
        size = QSize(13, 18);
        break;
    case Error1:
        symbol = new ThunderboltSymbol;
        path.moveTo(-1, 1);
        path.lineTo(-6, 8);
        path.lineTo(4, 1);
        path.lineTo(1, -1);
        path.lineTo(6, -8);
        path.lineTo(-4, -1);
        path.lineTo(-1, 1);
        path.lineTo(-6, 8);
        size = QSize(12, 24);
        break;
    case SEDIS:
        symbol = new SEDISSymbol;
        // White fill leaves the circle hollow against the coloured outline.
        brush = QBrush(Qt::white, Qt::SolidPattern);
        path.moveTo(0, 0);
        path.lineTo(0, 4);
        path.addEllipse(QRectF(-3.0555, 3.9445, 6.111, 6.111));
        path.moveTo(2.599935719213999, 5.394878663167427);
        path.lineTo(-2.599935719213999, 8.605121336832573);
        // Turned so that the stem rises from the sample and the circle sits above it.
        rotation.rotate(180, Qt::ZAxis);
        size = QSize(11, 18);
        break;
    default:
        // An unknown type leaves the current symbol as it is.
        return;
    }

    symbol->setPen(pen);
    symbol->setBrush(brush);
    symbol->setPath(rotation.map(path));
    // The path origin lands on the sample, so the arrow tail or the SEDIS stem starts at the
    // reading.
    symbol->setPinPoint(QPointF(0, 0), true);
    symbol->setSize(size);
    setSymbol(symbol);
}

QVector<int> MarkerCurve::shownIndices(const QwtSeriesData<QPointF>& points, const QwtScaleMap& xMap,
                                       const QwtScaleMap& yMap, int from, int to, double spacing)
{
    QVector<int> shown;
    // The range is clamped to the stored indices; an empty series gives to = -1 and an empty
    // result.
    const int n = int(points.size());
    from = qMax(from, 0);
    to = qMin(to, n - 1);
    if (from > to)
        return shown;
    const bool logY = isLogMap(yMap);
    // s1 and s2 may come in either order; xl and xh are the visible time bounds.
    const double xl = std::min(xMap.s1(), xMap.s2());
    const double xh = std::max(xMap.s1(), xMap.s2());
    // Pixels may run against time, so the spacing step takes the sign of the map.
    const bool leftToRight = xMap.p2() >= xMap.p1();
    // First point at or after time t, searched in [lo, to].
    auto firstAtOrAfter = [&](int lo, double t) {
        int hi = to + 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (points.sample(size_t(mid)).x() < t)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    // Below 1 pixel, points in the same pixel column would still each be drawn.
    spacing = qMax(spacing, 1.0);
    int i = firstAtOrAfter(from, xl);
    while (i <= to) {
        const QPointF p = points.sample(size_t(i));
        if (p.x() > xh)
            break;
        // A NaN status sample, or one at or below 0 on a log axis, is skipped without using up a
        // spacing step.
        const bool drawable = std::isfinite(p.y()) && (!logY || p.y() > 0.0);
        if (!drawable) {
            ++i;
            continue;
        }
        shown.append(i);
        // Next candidate: the first point past the pixel `spacing` further on.
        const double px = xMap.transform(p.x()) + (leftToRight ? spacing : -spacing);
        const double t = xMap.invTransform(px);
        // qMax keeps invTransform rounding from searching behind the point just taken.
        const int next = firstAtOrAfter(i + 1, qMax(t, p.x()));
        // Keeps moving forward when several points share one time.
        i = qMax(next, i + 1);
    }
    return shown;
}

void MarkerCurve::drawSymbols(QPainter* painter, const QwtSymbol& symbol, const QwtScaleMap& xMap,
                              const QwtScaleMap& yMap, const QRectF& canvasRect, int from,
                              int to) const
{
    // Only mode 1 thins the symbols; any other mode still keeps one symbol per pixel column.
    const double spacing = d_data->symbolThinning == 1 ? thinnedSpacing : 1.0;
    const QVector<int> shown = shownIndices(*data(), xMap, yMap, from, to, spacing);
    // Rounds the positions as Qwt's own symbol drawing does, so markers line up with the curve's
    // pixels.
    const bool round = QwtPainter::roundingAlignment() && QwtPainter::isAligning(painter);
    QPolygonF canvasPoints;
    canvasPoints.reserve(shown.size());
    // A 20-pixel margin keeps symbols whose pin lies just outside the canvas, since their shape
    // can reach into it.
    const QRectF bounds = canvasRect.adjusted(-20, -20, 20, 20);
    for (int i : shown) {
        const QPointF s = sample(i);
        QPointF p(xMap.transform(s.x()), yMap.transform(s.y()));
        if (round)
            p = QPointF(qRound(p.x()), qRound(p.y()));
        if (bounds.contains(p))
            canvasPoints.append(p);
    }
    if (!canvasPoints.isEmpty())
        symbol.drawSymbols(painter, canvasPoints);
}
