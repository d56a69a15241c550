#pragma once

#include <QColor>
#include <QObject>
#include <qwt_plot_curve.h>
#include <qwt_symbol.h>
#include <memory>

class PlotCurve;

// Marker shapes; they differ only in the path they are built with.
class ArrowSymbol : public QwtSymbol
{
public:
    ArrowSymbol() : QwtSymbol(QwtSymbol::Path) {}
    ~ArrowSymbol() override;
};

class ThunderboltSymbol : public QwtSymbol
{
public:
    ThunderboltSymbol() : QwtSymbol(QwtSymbol::Path) {}
    ~ThunderboltSymbol() override;
};

class SEDISSymbol : public QwtSymbol
{
public:
    SEDISSymbol() : QwtSymbol(QwtSymbol::Path) {}
    ~SEDISSymbol() override;
};

// Status symbols of a measurement curve (underrange, overrange, error 1, sensor
// disabled), drawn without a line and kept out of the legend.
class MarkerCurve : public QObject, public QwtPlotCurve
{
    Q_OBJECT
public:
    enum MarkerType { Underrange = 0, Overrange = 1, Error1 = 2, SEDIS = 3 };

    explicit MarkerCurve(const QString& title);
    ~MarkerCurve() override;

    int rtti() const override;

    // Symbols of a thinning marker curve stand at least this far apart (pixels).
    static constexpr double thinnedSpacing = 20.0;

    void setMarkerType(int type);
    int getMarkerType() const;
    void setColor(const QColor& color);
    QColor getColor() const;
    void setParentCurve(PlotCurve* curve);
    PlotCurve* getParentCurve() const;
    void setSymbolThinning(int mode);
    int getSymbolThinning() const;
    // Shifts every point along the time axis, in place.
    void setTimeOffset(double dx);
    void updateSymbol();

    // The curve keeps its points in one store of its own and grows it in place: adding a
    // point never copies the ones before it.
    void appendPoint(const QPointF& point);
    void clearPoints();

    // Indices of the points to draw: the visible points (times ascending) at least `spacing`
    // pixels apart along the time axis, only those the pressure axis can show. Jumps over the
    // points in between, so the cost follows the symbols drawn, not the points stored.
    static QVector<int> shownIndices(const QwtSeriesData<QPointF>& points, const QwtScaleMap& xMap,
                                     const QwtScaleMap& yMap, int from, int to, double spacing);

protected:
    void drawSymbols(QPainter* painter, const QwtSymbol& symbol, const QwtScaleMap& xMap,
                     const QwtScaleMap& yMap, const QRectF& canvasRect, int from,
                     int to) const override;

private:
    class PrivateData;
    std::unique_ptr<PrivateData> d_data;
};
