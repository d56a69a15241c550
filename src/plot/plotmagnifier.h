#pragma once
// Wheel and pinch zoom about the cursor, kept inside sensible time and pressure limits.

#include <qwt_plot_magnifier.h>

#include <QPointF>

class QGestureEvent;
class QPinchGesture;

class PlotMagnifier : public QwtPlotMagnifier
{
    Q_OBJECT
public:
    explicit PlotMagnifier(QWidget* canvas);

    bool eventFilter(QObject* object, QEvent* event) override;

    void resetFirstScrolling();
    bool gestureEvent(QGestureEvent* event);
    void pinchTriggered(QPinchGesture* gesture);

    double getFirstScrollSpan() const { return firstScrollSpan; }
    bool isFirstScroll() const { return firstScroll; }
    QPointF zoomCenter() const { return QPointF(zoomCenterX, zoomCenterY); }

    // The lower decade of a value, read through its two-decimal E notation: 3.46E-05 -> 1E-05.
    static bool isLogarithmicEngine(const class QwtScaleEngine* engine);

    // Time-axis and pressure-axis limits of one zoom step; false leaves the axis as it is.
    static bool limitTimeRange(double newLo, double newHi, double referenceSpan);
    static bool limitPressureRange(double& lo, double& hi, double unitFactor, bool logarithmic,
                                   bool relativeMeasurement);

public Q_SLOTS:
    void wheelEventScaleCoords(QPointF pos);
    void setFirstScrolling(double val);
    void setIsRelativeMeasurement(int numOfRelPressureSensors);
    void saveOriginalScrollState();
    void rescale(double factor) override;

Q_SIGNALS:
    void replot();
    void firstScrolling(double span);

private:
    double zoomCenterX = 0.0;
    double zoomCenterY = 0.0;
    int pinchEvents = 0;
    bool firstScroll = true;
    double firstScrollSpan = 0.0;
    bool relativeMeasurement = false;
    bool scrollStateSaved = false;
};
