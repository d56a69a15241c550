#pragma once

#include <QColor>
#include <QObject>
#include <qwt_plot_curve.h>
#include <qwt_symbol.h>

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

    void setMarkerType(int type);
    int getMarkerType() const;
    void setColor(const QColor& color);
    QColor getColor() const;
    void setParentCurve(PlotCurve* curve);
    PlotCurve* getParentCurve() const;
    void setSymbolThinning(int mode);
    int getSymbolThinning() const;
    void setTimeOffset(double dx);
    void updateSymbol();

    // Canvas points the symbols are drawn at (after thinning); used by drawSymbols.
    static QPolygonF thinned(const QPolygonF& points, bool thinning);

protected:
    void drawSymbols(QPainter* painter, const QwtSymbol& symbol, const QwtScaleMap& xMap,
                     const QwtScaleMap& yMap, const QRectF& canvasRect, int from,
                     int to) const override;

private:
    class PrivateData;
    PrivateData* d_data;
};
