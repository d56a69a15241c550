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

    static QString timeString(double t);
};
