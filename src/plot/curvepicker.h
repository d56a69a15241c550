#pragma once
// Selects the measurement curve nearest to a left click and widens its pen by one pixel.

#include <qwt_plot_picker.h>

#include <QPen>
#include <memory>

class QwtPlotCurve;

class CurvePicker : public QwtPlotPicker
{
    Q_OBJECT
public:
    explicit CurvePicker(QWidget* canvas);
    ~CurvePicker() override;

    void setCurvePickerEnabled(bool on);
    // The selected curve, or null once it was deleted or left the plot.
    QwtPlotCurve* getSelectedCurve() const;

    // Set-up shared by the click pickers of a canvas (curve picker, curve mover); false,
    // after a debug line, when there is no canvas.
    static bool setUpClickPicker(QwtPlotPicker* picker, QWidget* canvas,
                                 QwtPicker::DisplayMode trackerMode);

    QPen highlightPen(QPen pen);
    QPen restorePen(QPen pen);

public Q_SLOTS:
    void selectedPoint(QPointF posF);

Q_SIGNALS:
    void curveSelected(bool on);
    void selectedCurve(QwtPlotCurve* curve);
    void selectedCurve(QwtPlotCurve* curve, int index);

private:
    void setCurve(QwtPlotCurve* curve);

    class PrivateData;
    std::unique_ptr<PrivateData> d_data;
};
