/*
 * A Qwt rubber-band zoomer on a plot canvas. The appended signal stores the first point of a
 * selection, so the tracker table can show "from" and "to" in plot coordinates while dragging.
 * When a selection ends, end() turns its pixel corners into a plot rectangle, emits beforeZooming,
 * and zooms only if isZoomable accepts the rectangle. After zooming it asks listeners to switch
 * decade autoscaling off.
 */
#include "plotzoomer.h"

#include "plotunits.h"

#include <qwt_plot.h>
#include <qwt_text.h>

#include <QDebug>

PlotZoomer::PlotZoomer(QWidget* canvas)
    : QwtPlotZoomer(canvas, true)
{
    if (!canvas) {
        qDebug() << "PlotZoomer::PlotZoomer(QWidget*)" << "*canvas==nullptr";
        return;
    }
    setRubberBandPen(QPen(Qt::black));
    setTrackerPen(QPen(Qt::red));
    connect(this, SIGNAL(appended(QPointF)), this, SLOT(setStartPos(QPointF)));
}

PlotZoomer::~PlotZoomer() = default;

void PlotZoomer::setStartPos(QPointF pos)
{
    startPos = pos;
}

bool PlotZoomer::isZoomable(const QRectF& rect, double unitFactor)
{
    // Written as a negation so that a NaN width is refused too.
    if (!(rect.width() >= 1.5))
        return false;
    // Tall enough in display units or above the decade of its lower edge; with factor 1, a
    // rectangle at y = 2e-5 needs a height above 1e-5, so 5e-6 is refused and 3e-5 zooms.
    return rect.height() > 0.1 * unitFactor || rect.height() > PlotUnits::decadeOf(rect.y());
}

bool PlotZoomer::end(bool ok)
{
    if (!QwtPlotPicker::end(ok))
        return false;
    if (!plot())
        return false;
    const QPolygon points = selection();
    if (points.count() < 2)
        return false;

    // Normalised, so dragging in any direction gives the same rectangle.
    const QRect pixels = QRect(points.first(), points.last()).normalized();
    const QRectF rect = invTransform(pixels).normalized();

    // Emitted before the size check, so listeners hear it even when the zoom is then refused.
    emit beforeZooming();

    if (!isZoomable(rect, PlotUnits::pressureFactor()))
        return false;
    zoom(rect);
    emit enableDecadeAutoscale(false);
    return true;
}

void PlotZoomer::widgetMouseReleaseEvent(QMouseEvent* event)
{
    // no stepping through the zoom stack with mouse buttons
    QwtPicker::widgetMouseReleaseEvent(event);
}

namespace
{
QString formatX(double x)
{
    return QStringLiteral("%1").arg(x, 4, 'f', 1);
}

QString formatY(double y)
{
    // Values from 0.1 show two significant digits; smaller ones show scientific notation, for
    // example 0.05 as 5.00E-02.
    if (y >= 0.1)
        return QStringLiteral("%1").arg(y, 4, 'G', 2);
    return QStringLiteral("%1").arg(y, 4, 'E', 2);
}
}

QString PlotZoomer::trackerHtml(const QPointF& start, const QPointF& pos)
{
    QString text = QStringLiteral("<table><tr><td></td><td>x-Axis</td><td>  </td><td>y-Axis</td></tr>");
    text += QStringLiteral("<tr><td>from: </td><td>%1</td><td>  </td><td>%2</td></tr>")
                .arg(formatX(start.x()), formatY(start.y()));
    text += QStringLiteral("<tr><td>to:</td><td>%1</td><td>  </td><td>%2</td></tr>")
                .arg(formatX(pos.x()), formatY(pos.y()));
    text += QStringLiteral("</table>");
    return text;
}

QwtText PlotZoomer::trackerTextF(const QPointF& pos) const
{
    QwtText text(trackerHtml(startPos, pos), QwtText::AutoText);
    text.setColor(Qt::black);
    text.setBorderPen(QPen(QBrush(Qt::black, Qt::SolidPattern), 2, Qt::SolidLine, Qt::SquareCap,
                           Qt::BevelJoin));
    text.setBackgroundBrush(QBrush(Qt::white, Qt::SolidPattern));
    return text;
}
