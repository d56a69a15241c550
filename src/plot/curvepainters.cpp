#include "curvepainters.h"

#include "curvedecimator.h"
#include "curvelinecache.h"

#include <QPaintEngine>
#include <QPainter>
#include <qwt_clipper.h>
#include <qwt_painter.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>
#include <qwt_transform.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// Memory for the temporary lists of drawing a line, kept from line to line: a plot draws
// thousands of lines, and a list allocated and freed for each one makes the heap grow and give
// memory back to the system over and over (page faults, and a flush of every processor's page
// tables on each release). A list that grew past a megabyte is let go after use.
template <typename List>
class Scratch
{
public:
    explicit Scratch(List& list) : m_list(list) { m_list.clear(); }
    ~Scratch()
    {
        if (size_t(m_list.capacity()) * sizeof(typename List::value_type) > kKeptBytes)
            List().swap(m_list);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    List& operator*() const { return m_list; }
    List* operator->() const { return &m_list; }

private:
    static constexpr size_t kKeptBytes = size_t(1) << 20;
    List& m_list;
};

void drawRounded(QPainter* painter, const QPolygonF& line, bool pieces)
{
    static thread_local QPolygon rounded;
    Scratch<QPolygon> r(rounded);
    r->reserve(line.size());
    for (const QPointF& q : line)
        r->append(q.toPoint());
    if (pieces)
        WidePolyline::draw(painter, *r);
    else
        painter->drawPolyline(*r);
}

// A line that stays on the canvas is drawn as it is: clipping would only copy it.
// pieces: the painter and its pen pass WidePolyline::drawsInPieces (points are rounded then).
// Lines go to the painter whole: QwtPainter::drawPolyline cuts them into short polylines on
// raster devices, which puts a cap instead of a join at every cut of a wide pen.
void drawPolyline(QPainter* painter, const QRectF& clipRect, const QPolygonF& line, bool round, bool pieces)
{
    if (line.size() < 2)
        return;
    if (inside(clipRect, line)) {
        if (round)
            drawRounded(painter, line, pieces);
        else
            painter->drawPolyline(line);
        return;
    }
    const QPolygonF clipped = QwtClipper::clipPolygonF(clipRect, line, false);
    if (clipped.size() < 2)
        return;
    if (round)
        drawRounded(painter, clipped, pieces);
    else
        painter->drawPolyline(clipped);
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
        const bool pieces = round && WidePolyline::drawsInPieces(s.painter, s.pen);
        for (const QPolygonF& line : lines)
            drawPolyline(s.painter, clip, line, round, pieces);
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
        const bool pieces = round && WidePolyline::drawsInPieces(s.painter, s.pen);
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
            drawPolyline(s.painter, clip, line, round, pieces);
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

bool WidePolyline::drawsInPieces(const QPainter* painter, const QPen& pen)
{
    const QPaintEngine* engine = painter->paintEngine();
    return engine && engine->type() == QPaintEngine::Raster
           && !painter->testRenderHint(QPainter::Antialiasing)
           && !painter->testRenderHint(QPainter::Qt4CompatiblePainting)
           && painter->transform().type() <= QTransform::TxTranslate
           && painter->compositionMode() == QPainter::CompositionMode_SourceOver
           && pen.widthF() > 1.0 && pen.style() == Qt::SolidLine && pen.joinStyle() == Qt::BevelJoin
           && (pen.capStyle() == Qt::SquareCap || pen.capStyle() == Qt::FlatCap)
           && pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255;
}

// The stroke of a polyline is the union of one rectangle per segment (reaching past the two
// ends of the line by the cap), and at each corner the triangle that bevels its outer side.
// An aliased fill takes the pixels whose centres lie inside, so filling the pieces one by one
// gives the pixels of the whole stroke. Runs along one row or column are one rectangle, all
// filled in one call. (One winding path of all pieces fills many times slower.)
void WidePolyline::draw(QPainter* painter, const QPolygon& line)
{
    static thread_local std::vector<QPointF> pointsKept;
    static thread_local QVector<QRectF> rectsKept;
    Scratch<std::vector<QPointF>> pointsScratch(pointsKept);
    Scratch<QVector<QRectF>> rectsScratch(rectsKept);
    std::vector<QPointF>& points = *pointsScratch;
    QVector<QRectF>& rects = *rectsScratch;
    points.reserve(size_t(line.size()));
    for (const QPoint& q : line) {
        if (points.empty() || points.back() != QPointF(q))
            points.push_back(QPointF(q));
    }
    if (points.size() < 2) {
        // A line of one point: whatever the stroker makes of it.
        painter->drawPolyline(line);
        return;
    }
    const QPointF* p = points.data();
    const int n = int(points.size());
    const QPen pen = painter->pen();
    const double hw = pen.widthF() / 2;
    const double cap = pen.capStyle() == Qt::SquareCap ? hw : 0.0;
    const bool wholeEdges = hw == std::floor(hw);
    // The offset of segment i's edges from its centre line, computed as the stroker does, so
    // that edges through pixel centres round alike.
    auto sideOf = [&](int i) {
        const QPointF v = p[i + 1] - p[i];
        const double scale = hw / std::sqrt(v.x() * v.x() + v.y() * v.y());
        return QPointF(-v.y() * scale, v.x() * scale);
    };
    auto unit = [&](int i) {
        const QPointF v = p[i + 1] - p[i];
        return v / std::sqrt(v.x() * v.x() + v.y() * v.y());
    };
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(pen.color());
    for (int i = 0; i + 1 < n;) {
        // The run of segments along the same row or column from p[i], or the one segment.
        int j = i + 1;
        const bool vertical = p[i].x() == p[j].x();
        const bool horizontal = p[i].y() == p[j].y();
        if (vertical || horizontal) {
            while (j + 1 < n && (vertical ? p[j + 1].x() == p[i].x() : p[j + 1].y() == p[i].y()))
                ++j;
            auto along = [vertical](const QPointF& q) { return vertical ? q.y() : q.x(); };
            double lo = along(p[i]), hi = lo;
            for (int k = i + 1; k <= j; ++k) {
                lo = std::min(lo, along(p[k]));
                hi = std::max(hi, along(p[k]));
            }
            // The caps reach past the ends of the whole line only.
            if (i == 0) {
                const double end = along(p[0] - unit(0) * cap);
                lo = std::min(lo, end);
                hi = std::max(hi, end);
            }
            if (j == n - 1) {
                const double end = along(p[j] + unit(j - 1) * cap);
                lo = std::min(lo, end);
                hi = std::max(hi, end);
            }
            const QRectF r = vertical ? QRectF(p[i].x() - hw, lo, 2 * hw, hi - lo)
                                      : QRectF(lo, p[i].y() - hw, hi - lo, 2 * hw);
            // Filled together, rectangles whose edges run through pixel centres round
            // otherwise than the stroke: those are filled one by one.
            if (wholeEdges)
                rects.append(r);
            else
                painter->fillRect(r, pen.color());
        } else {
            const QPointF a = p[i], b = p[j];
            const QPointF side = sideOf(i);
            const QPointF quad[4] = {a + side, b + side, b - side, a - side};
            painter->drawConvexPolygon(quad, 4);
            // The caps are pieces of their own, as the stroker draws them after the edges.
            if (cap > 0 && i == 0) {
                const QPointF out = unit(i) * cap;
                const QPointF c[4] = {a + side, a - side, a - side - out, a + side - out};
                painter->drawConvexPolygon(c, 4);
            }
            if (cap > 0 && j == n - 1) {
                const QPointF out = unit(i) * cap;
                const QPointF c[4] = {b + side, b - side, b - side + out, b + side + out};
                painter->drawConvexPolygon(c, 4);
            }
        }
        if (j + 1 < n) {
            const QPointF in = p[j] - p[j - 1], out = p[j + 1] - p[j];
            const double turn = in.x() * out.y() - in.y() * out.x();
            if (turn != 0) {
                const double s = turn > 0 ? -1 : 1;
                const QPointF corner[3] = {p[j], p[j] + s * sideOf(j - 1), p[j] + s * sideOf(j)};
                painter->drawConvexPolygon(corner, 3);
            }
        }
        i = j;
    }
    painter->drawRects(rects);
    painter->restore();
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
