#include "curvepainters.h"

#include "curvedecimator.h"
#include "curvelinecache.h"

#include <QPainter>
#include <qwt_clipper.h>
#include <qwt_painter.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>
#include <qwt_transform.h>

#include <algorithm>

namespace
{
bool isLogMap(const QwtScaleMap& map)
{
    return dynamic_cast<const QwtLogTransform*>(map.transformation()) != nullptr;
}

QVector<QPair<int, int>> drawableRuns(const CurvePaintSetup& s, const CurvePoints& pts, int a, int b)
{
    const bool logX = isLogMap(*s.xMap);
    const bool logY = isLogMap(*s.yMap);
    return CurveDecimator::runsWhere(a, b, [&](int i) { return pts.isDrawable(i, logX, logY); });
}

QRectF clipRectFor(const CurvePaintSetup& s)
{
    const double w = s.pen.widthF() + 1;
    return s.canvasRect.adjusted(-w, -w, w, w);
}

bool inside(const QRectF& clipRect, const QPolygonF& line)
{
    for (const QPointF& p : line) {
        if (!(p.x() >= clipRect.left() && p.x() <= clipRect.right() && p.y() >= clipRect.top()
              && p.y() <= clipRect.bottom()))
            return false;
    }
    return true;
}

// A line that stays on the canvas is drawn as it is: clipping would only copy it.
void drawPolyline(QPainter* painter, const QRectF& clipRect, const QPolygonF& line, bool round)
{
    if (line.size() < 2)
        return;
    if (inside(clipRect, line)) {
        if (round)
            QwtPainter::drawPolyline(painter, line.toPolygon());
        else
            QwtPainter::drawPolyline(painter, line);
        return;
    }
    const QPolygonF clipped = QwtClipper::clipPolygonF(clipRect, line, false);
    if (clipped.size() < 2)
        return;
    if (round)
        QwtPainter::drawPolyline(painter, clipped.toPolygon());
    else
        QwtPainter::drawPolyline(painter, clipped);
}

// Per pixel column only the first, lowest, highest and last point: looks like the raw line.
class LinePainter : public CurveStylePainter
{
public:
    void paint(const CurvePaintSetup& s, const CurvePoints& pts, int a, int b) const override
    {
        const bool round = QwtPainter::roundingAlignment(s.painter);
        QVector<QPolygonF> own;
        if (!s.lineCache)
            CurveDecimator::decimate(*pts.xs, *pts.ys, pts.factor, a, b, *s.xMap, *s.yMap, isLogMap(*s.yMap),
                                     pts.summary, own, round);
        const QVector<QPolygonF>& lines = s.lineCache ? s.lineCache->lines(s.piece, s, pts, a, b, round) : own;
        s.painter->setPen(s.pen);
        s.painter->setBrush(Qt::NoBrush);
        const QRectF clip = clipRectFor(s);
        for (const QPolygonF& line : lines)
            drawPolyline(s.painter, clip, line, round);
    }
};

class StepPainter : public CurveStylePainter
{
public:
    void paint(const CurvePaintSetup& s, const CurvePoints& pts, int a, int b) const override
    {
        const bool round = QwtPainter::roundingAlignment(s.painter);
        s.painter->setPen(s.pen);
        s.painter->setBrush(Qt::NoBrush);
        const QRectF clip = clipRectFor(s);
        for (const auto& run : drawableRuns(s, pts, a, b)) {
            QPolygonF line;
            line.reserve(2 * (run.second - run.first) + 1);
            QPointF last;
            for (int i = run.first; i <= run.second; ++i) {
                const QPointF p(s.xMap->transform((*pts.xs)[i]), s.yMap->transform((*pts.ys)[i] * pts.factor));
                if (i > run.first)
                    line.append(s.stepsInverted ? QPointF(last.x(), p.y()) : QPointF(p.x(), last.y()));
                line.append(p);
                last = p;
            }
            drawPolyline(s.painter, clip, line, round);
        }
    }
};

class StickPainter : public CurveStylePainter
{
public:
    bool breaksAtGaps() const override { return false; }
    void paint(const CurvePaintSetup& s, const CurvePoints& pts, int a, int b) const override
    {
        const QwtScaleMap& baseMap = s.vertical ? *s.yMap : *s.xMap;
        // A baseline the axis cannot show (at or below 0 on a logarithmic axis) lies below
        // every value: the sticks rise from the low end of the scale instead.
        const double baseValue = CurveDecimator::isDrawable(s.baseline, isLogMap(baseMap))
                                     ? s.baseline
                                     : std::min(baseMap.s1(), baseMap.s2());
        const bool align = QwtPainter::roundingAlignment(s.painter);
        double base = baseMap.transform(baseValue);
        if (align)
            base = qRound(base);
        s.painter->save();
        s.painter->setPen(s.pen);
        s.painter->setRenderHint(QPainter::Antialiasing, false);
        for (const auto& run : drawableRuns(s, pts, a, b)) {
            for (int i = run.first; i <= run.second; ++i) {
                double xi = s.xMap->transform((*pts.xs)[i]);
                double yi = s.yMap->transform((*pts.ys)[i] * pts.factor);
                if (align) {
                    xi = qRound(xi);
                    yi = qRound(yi);
                }
                if (s.vertical)
                    QwtPainter::drawLine(s.painter, xi, base, xi, yi);
                else
                    QwtPainter::drawLine(s.painter, base, yi, xi, yi);
            }
        }
        s.painter->restore();
    }
};

class DotPainter : public CurveStylePainter
{
public:
    bool breaksAtGaps() const override { return false; }
    void paint(const CurvePaintSetup& s, const CurvePoints& pts, int a, int b) const override
    {
        const bool align = QwtPainter::roundingAlignment(s.painter);
        QPolygonF dots;
        for (const auto& run : drawableRuns(s, pts, a, b)) {
            for (int i = run.first; i <= run.second; ++i) {
                QPointF p(s.xMap->transform((*pts.xs)[i]), s.yMap->transform((*pts.ys)[i] * pts.factor));
                if (align)
                    p = QPointF(qRound(p.x()), qRound(p.y()));
                if (s.canvasRect.contains(p))
                    dots.append(p);
            }
        }
        s.painter->setPen(s.pen);
        QwtPainter::drawPoints(s.painter, dots);
    }
};
}

bool CurvePoints::isDrawable(int i, bool logX, bool logY) const
{
    return CurveDecimator::isDrawable((*xs)[i], logX) && CurveDecimator::isDrawable((*ys)[i] * factor, logY);
}

CurveStylePainter::~CurveStylePainter() = default;

const CurveStylePainter* CurveStylePainter::forStyle(int style)
{
    static const LinePainter lines;
    static const StepPainter steps;
    static const StickPainter sticks;
    static const DotPainter dots;
    switch (style) {
    case QwtPlotCurve::Lines: return &lines;
    case QwtPlotCurve::Steps: return &steps;
    case QwtPlotCurve::Sticks: return &sticks;
    case QwtPlotCurve::Dots: return &dots;
    }
    return nullptr;
}
