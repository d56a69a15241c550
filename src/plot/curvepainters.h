#pragma once
// The drawing styles of a measurement curve, one type each. They paint from the block-stored
// times and values, so a long series draws without a copy or a per-point virtual call.

#include <QPen>
#include <QPolygon>
#include <QRectF>
#include <QVector>

#include "sampleseries.h"

class QPainter;
class QwtScaleMap;
class ValueSummary;
class CurveLineCache;

// The points of one curve as drawn: y in the store's unit, times factor = display unit.
struct CurvePoints
{
    const sampleSeries<double>* xs = nullptr;
    const sampleSeries<double>* ys = nullptr;
    double factor = 1.0;
    const ValueSummary* summary = nullptr;  // block summary of ys, when it covers them

    bool isDrawable(int i, bool logX, bool logY) const;
};

struct CurvePaintSetup
{
    QPainter* painter = nullptr;
    const QwtScaleMap* xMap = nullptr;
    const QwtScaleMap* yMap = nullptr;
    QRectF canvasRect;
    QPen pen;
    double baseline = 0.0;
    bool vertical = true;        // sticks rise from the baseline on the pressure axis
    bool stepsInverted = false;  // steps go vertical first
    // Keeps decimated lines between redraws; piece numbers the pieces of one drawing.
    CurveLineCache* lineCache = nullptr;
    int piece = 0;
};

class CurveStylePainter
{
public:
    virtual ~CurveStylePainter();
    // Paints points [a, b] of one piece; never hands a reading the axes cannot show on.
    virtual void paint(const CurvePaintSetup& setup, const CurvePoints& points, int a, int b) const = 0;
    // Lines and steps are broken at the error-1 gaps; sticks and dots stand alone anyway.
    virtual bool breaksAtGaps() const { return true; }

    // The painter of a QwtPlotCurve::CurveStyle; nullptr for a style that draws nothing.
    static const CurveStylePainter* forStyle(int style);
};

// A pen wider than one pixel on a raster painter is stroked outline by outline, which costs
// milliseconds per long line. These give the same pixels from filled pieces: one rectangle per
// vertical or horizontal run, one quadrilateral per other segment and a bevel triangle per
// corner, each of which the raster engine fills on its fast path.
namespace WidePolyline
{
// Whether painter draws with pen in pieces: an aliased raster painter without rotation or
// scaling or the old rounding (which the stroke and the fills apply differently), and an
// opaque, solid, bevel-joined pen wider than one pixel. Vector and other
// paint engines keep the ordinary stroke.
bool drawsInPieces(const QPainter* painter, const QPen& pen);
// Draws line as the current pen would stroke it; the pen must pass drawsInPieces.
void draw(QPainter* painter, const QPolygon& line);
}
