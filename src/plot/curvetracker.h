#pragma once

#include <QLineF>
#include <qwt_plot_picker.h>

class PlotCurve;

// Hover read-out: a red vertical line at the cursor and a table of every curve's
// value (or status) at that time.
class CurveTracker : public QwtPlotPicker
{
    Q_OBJECT
public:
    explicit CurveTracker(QWidget* canvas);
    ~CurveTracker() override;

    QRect trackerRect(const QFont& font) const override;
    QwtText trackerTextF(const QPointF& pos) const override;

    QString curveRowAt(const PlotCurve* curve, const QPointF& pos) const;
    QLineF sampleSegmentAt(const PlotCurve* curve, double time) const;

    // The time in whole seconds and as dd:hh:mm:ss:ms. A negative time carries one sign in
    // front of its magnitude: -2.97 s is "-2" and "-00:00:00:02:970".
    static QString secondsString(double t);
    static QString timeString(double t);
};
