#include "markercurve.h"

#include "plotcurve.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <qwt_painter.h>
#include <qwt_plot.h>
#include <qwt_point_mapper.h>

ArrowSymbol::~ArrowSymbol() = default;
ThunderboltSymbol::~ThunderboltSymbol() = default;
SEDISSymbol::~SEDISSymbol() = default;

class MarkerCurve::PrivateData
{
public:
    int markerType = 0;
    int symbolThinning = 0;
    PlotCurve* parentCurve = nullptr;
    QColor color = Qt::black;
};

MarkerCurve::MarkerCurve(const QString& title)
    : QObject(nullptr), QwtPlotCurve(title), d_data(new PrivateData)
{
    setStyle(QwtPlotCurve::NoCurve);
    setSymbol(new QwtSymbol(QwtSymbol::NoSymbol));
    setItemAttribute(QwtPlotItem::Legend, false);
    // Its points are samples of the parent curve, which already counts for autoscaling; a
    // status sample without a known value (NaN) must not spoil the axis range.
    setItemAttribute(QwtPlotItem::AutoScale, false);
    setRenderHint(QwtPlotItem::RenderAntialiased, false);
    setRenderThreadCount(0);
}

MarkerCurve::~MarkerCurve()
{
    delete d_data;
}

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
    if (d_data->parentCurve && d_data->parentCurve->plot())
        d_data->parentCurve->plot()->replot();
}

int MarkerCurve::getSymbolThinning() const { return d_data->symbolThinning; }

void MarkerCurve::setTimeOffset(double dx)
{
    QVector<QPointF> points;
    const size_t n = dataSize();
    points.reserve(int(n));
    for (size_t i = 0; i < n; ++i) {
        QPointF p = sample(int(i));
        p.rx() += dx;
        points.append(p);
    }
    setSamples(points);
}

void MarkerCurve::updateSymbol()
{
    const QColor& color = d_data->color;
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
        brush = QBrush(Qt::white, Qt::SolidPattern);
        path.moveTo(0, 0);
        path.lineTo(0, 4);
        path.addEllipse(QRectF(-3.0555, 3.9445, 6.111, 6.111));
        path.moveTo(2.599935719213999, 5.394878663167427);
        path.lineTo(-2.599935719213999, 8.605121336832573);
        rotation.rotate(180, Qt::ZAxis);
        size = QSize(11, 18);
        break;
    default:
        return;
    }

    symbol->setPen(pen);
    symbol->setBrush(brush);
    symbol->setPath(rotation.map(path));
    symbol->setPinPoint(QPointF(0, 0), true);
    symbol->setSize(size);
    setSymbol(symbol);
}

QPolygonF MarkerCurve::thinned(const QPolygonF& points, bool thinning)
{
    if (!thinning || points.isEmpty())
        return points;
    QPolygonF kept;
    kept.reserve(points.size());
    kept.append(points.first());
    for (int i = 1; i < points.size(); ++i) {
        if (points[i].x() > kept.last().x() + 20.0)
            kept.append(points[i]);
    }
    return kept;
}

void MarkerCurve::drawSymbols(QPainter* painter, const QwtSymbol& symbol, const QwtScaleMap& xMap,
                              const QwtScaleMap& yMap, const QRectF& canvasRect, int from,
                              int to) const
{
    QwtPointMapper mapper;
    mapper.setFlag(QwtPointMapper::RoundPoints,
                   QwtPainter::roundingAlignment() && QwtPainter::isAligning(painter));
    mapper.setFlag(QwtPointMapper::WeedOutPoints, testPaintAttribute(QwtPlotCurve::FilterPoints));
    mapper.setBoundingRect(canvasRect);

    const int chunkSize = 200;
    for (int i = from; i <= to; i += chunkSize) {
        const int n = qMin(chunkSize, to - i + 1);
        const QPolygonF points = mapper.toPointsF(xMap, yMap, data(), i, i + n - 1);
        if (points.isEmpty())
            continue;
        const QPolygonF shown = thinned(points, d_data->symbolThinning == 1);
        symbol.drawSymbols(painter, shown);
    }
}
