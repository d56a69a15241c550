#pragma once
// What the set-point wizard's editors share: the two plots and the items that picture one relay
// (set-point marker, hysteresis band, relay step curve, guide lines at the switching instants),
// the scale draws of the wizard's axes, and the pure geometry of the example pressure cycle.

#include <QLineF>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QVector>
#include <QWidget>
#include <qwt_plot_marker.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_map.h>

class QwtPlot;
class QwtPlotCurve;
class QwtPlotZoneItem;

// The example cycle in (time s, log10 pressure): falls from max to min in 500 s, rises back by 1000 s.
struct setpointCycle
{
    QLineF falling;
    QLineF rising;
    static setpointCycle between(double min, double max);
};

// One relay's step curve and its two switching instants (null points when not drawn).
struct relayTrace
{
    QVector<QPointF> samples;
    QPointF a;
    QPointF b;
};

namespace setpointMath {
// Switch point: off, on below `on` on the way down, off above `off` on the way up; on throughout
// when only one of them lies in the cycle; nothing when neither does or a pressure is not above 0.
relayTrace switchpoint(const setpointCycle& c, double on, double off, int level);
// Relay that starts in `startHigh` state and changes at `low` on the way down and at `high` on the
// way up; nothing unless both lie in the cycle (and above 0).
relayTrace setpoint(const setpointCycle& c, double low, double high, int level, bool startHigh);
// 1 + h / sp, kept below 2 (at most 1.9) so that sp x (2 - factor) stays a usable pressure.
double limitedFactor(double hysteresis, double setpoint);
// 1 + h / sp as the values give it (1 for an unusable set point): the ratio an editor keeps.
double factor(double hysteresis, double setpoint);
// Hysteresis that keeps `factor` at `setpoint`; exactly `initialH` while the set point and the
// factor are those passed in, so an editor left alone gives its values back unchanged.
double hysteresisAt(double setpoint, double factor, double initialSp, double initialH);
// Set points that keep sp - h >= min and sp + h <= max while the ratios stay (factors limited as
// above), widened to hold `setpoint`, so that a value passed in is never clamped.
QPair<double, double> setpointRange(double min, double max, double factorUp, double factorDown, double setpoint);
// A hysteresis below the set point as drawn: at most 0.9 x sp, so the pressure stays above 0.
double drawnHysteresisBelow(double hysteresis, double setpoint);

// One set-point line's label: the line's height on the canvas (pixels) and the label's size.
struct lineLabel
{
    double lineY;
    QSizeF size;
};
// Places the labels of horizontal lines inside `area` so that no two overlap: each beside its own
// line, `gap` away from it, below it at the right edge where it is free, else above it, else in
// the next column to the left. Labels are placed from the lowest line up, so the labels of close
// lines part to either side. Only when the area cannot hold them all apart do labels overlap.
QVector<QRectF> placeLineLabels(const QVector<lineLabel>& labels, const QRectF& area, double gap);
}  // namespace setpointMath

// A set-point line whose label is placed together with those of the plot's other set-point lines
// (setpointMath::placeLineLabels), so that lines close together keep labels apart.
class SetpointMarker : public QwtPlotMarker
{
public:
    explicit SetpointMarker(const QString& title = QString()) : QwtPlotMarker(title) {}
    void draw(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
              const QRectF& canvasRect) const override;
    // Where the label went at the last drawing (empty when none was drawn).
    QRectF drawnLabelRect() const { return labelRect; }

protected:
    void drawLabel(QPainter* painter, const QRectF& canvasRect, const QPointF& pos) const override;

private:
    mutable QwtScaleMap drawnYMap;
    mutable QRectF labelRect;
};

class SetpointSwitchpointBase : public QWidget
{
    Q_OBJECT

public:
    explicit SetpointSwitchpointBase(QWidget* parent = nullptr);
    ~SetpointSwitchpointBase() override;

    void setPlotPointer(QwtPlot* pressure, QwtPlot* relais);
    bool checkPlotPointer() const;
    void addMarker(const QString& label, const QColor& color);
    bool checkMarkerPointer() const;
    void setMarkerColor(const QColor& color);
    void setMarkerLabel(const QString& text);
    void setMarkerValue(double pressure);
    void setMarkerLeftSamples(const QVector<QPointF>& samples);
    void setMarkerRightSamples(const QVector<QPointF>& samples);
    void addZone(const QColor& color);
    bool checkZonePointer() const;
    void setZoneColor(const QColor& color);
    void setZoneInterval(double low, double high);
    void addRelaisCurve(const QColor& color);
    bool checkRelaisPointer() const;
    void setRelaisSamples(const QVector<QPointF>& samples);
    void setRelaisLeftSamples(const QVector<QPointF>& samples);
    void setRelaisRightSamples(const QVector<QPointF>& samples);
    void setSwitchLines(QPointF first, QPointF second, double level);
    // Draws one computed trace: step curve and guide lines.
    void showTrace(const relayTrace& trace, int level);
    void replot();

    QwtPlot* pressurePlot = nullptr;
    QwtPlot* relaisPlot = nullptr;
    QwtPlotMarker* marker = nullptr;
    QwtPlotCurve* markerLeft = nullptr;
    QwtPlotCurve* markerRight = nullptr;
    QwtPlotZoneItem* zone = nullptr;
    QwtPlotCurve* relais = nullptr;
    QwtPlotCurve* relaisLeft = nullptr;
    QwtPlotCurve* relaisRight = nullptr;
};

// Relay axis: "off", "SP%1", "on" in periods of three from the axis' lower bound.
class SPScaleDraw : public QwtScaleDraw
{
public:
    QwtText label(double value) const override;
};

// Pressure axis: "G" with 3 digits from 0.1 up, one-digit scientific below.
class SPLogScaleDraw : public QwtScaleDraw
{
public:
    QwtText label(double value) const override;
};

// The relay colour table shared by the editors.
QColor relayColor(int index);
