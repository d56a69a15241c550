#pragma once
// Rubber-band zoom with a from/to read-out; refuses rectangles too small in time or pressure.

#include <qwt_plot_zoomer.h>

#include <QPointF>

class PlotZoomer : public QwtPlotZoomer
{
    Q_OBJECT
public:
    explicit PlotZoomer(QWidget* canvas);
    ~PlotZoomer() override;

    QwtText trackerTextF(const QPointF& pos) const override;

    // The read-out table for a selection from start to pos.
    static QString trackerHtml(const QPointF& start, const QPointF& pos);
    // Whether a selection rectangle (plot coordinates, normalised) is large enough to zoom to.
    static bool isZoomable(const QRectF& rect, double unitFactor);

public Q_SLOTS:
    void setStartPos(QPointF pos);

Q_SIGNALS:
    void enableDecadeAutoscale(bool value);
    void beforeZooming();

protected:
    bool end(bool ok = true) override;
    void widgetMouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF startPos;
};
