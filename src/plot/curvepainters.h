#pragma once
// The drawing styles of a measurement curve, one type each. They paint from the block-stored
// times and values, so a long series draws without a copy or a per-point virtual call.

#include <QPen>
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
