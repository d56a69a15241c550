/*
 * Declares a picker whose two markers, shaded rectangle and inner CurvePicker are raw pointer
 * members, while the selection and drag state live in PrivateData. Selection comes in through the
 * curveSelected slot, drags through eventFilter, and cursor and data changes go out through the
 * signals. setVolumeInput swaps the volume dialog for any callable of the same shape.
 */
#pragma once
// Marks an interval of a curve with two draggable cross markers and shows the leakage rate or
// pumping speed between them in the legend entry of a shaded rectangle.

#include <qwt_plot_picker.h>

#include <QCursor>
#include <QPen>
#include <QPointer>
#include <functional>
#include <memory>

class CurvePicker;
class PlotCurve;
class QwtPlotMarker;
class QwtPlotShapeItem;

class LeakageRatePicker : public QwtPlotPicker
{
    Q_OBJECT
public:
    // Asks for the recipient volume in litres; false when cancelled.
    using VolumeInput = std::function<bool(QWidget* parent, double current, double* volume)>;

    explicit LeakageRatePicker(QWidget* canvas);
    ~LeakageRatePicker() override;

    void setLeakageRatePickerEnabled(bool on);
    void removeLeakageRate();
    static void leakageRateText(double p1, double p2, double t1, double t2, double volume,
                                QString& text);
    void setMarker1Value(QPointF point);
    void setMarker2Value(QPointF point);

    bool eventFilter(QObject* object, QEvent* event) override;

    void setVolumeInput(VolumeInput input);
    CurvePicker* getCurvePicker() const { return curvePicker; }
    PlotCurve* getCurve() const;
    QwtPlotMarker* getMarker1() const { return marker1; }
    QwtPlotMarker* getMarker2() const { return marker2; }
    QwtPlotShapeItem* getShapeItem() const { return shapeItem; }
    double getVolume() const;
    bool isActive() const;

public Q_SLOTS:
    void curveSelected(bool on);
    void setCanvasCursor(QCursor cursor);
    void colorChanged(QPen pen);

Q_SIGNALS:
    // Connected in the constructor to setCanvasCursor. Emitted only when the wanted cursor
    // changes.
    void newCanvasCursor(QCursor cursor);
    // Emitted on a press that starts a drag and after a removal when a plot exists.
    void lrDataChanged();

private:
    bool placeMarkers(PlotCurve* curve);
    void takeOverLeakageRate(PlotCurve* curve);
    void mouseMoved(QPoint pos);
    void updateLabel();
    void setColor(QColor color);
    void setActiveGrabWidth(int width);
    void setGrabWidth(int width, bool activeOnly);
    void setMarkerPens(const QColor& color);

    CurvePicker* curvePicker = nullptr;
    // The picker deletes these while they are unattached. takeOverLeakageRate can replace
    // shapeItem with the curve's own item.
    QwtPlotMarker* marker1 = nullptr;
    QwtPlotMarker* marker2 = nullptr;
    QwtPlotShapeItem* shapeItem = nullptr;
    int marker1PenWidth = 1;
    int marker2PenWidth = 1;
    // Extra pixels added on each side of every band. It is set to 0 in the constructor.
    int bandMargin = 0;

    class PrivateData;
    // Stays null when the picker is constructed with a null canvas.
    std::unique_ptr<PrivateData> d_data;
};
