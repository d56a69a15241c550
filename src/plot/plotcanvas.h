#pragma once

#include <QPixmap>
#include <qwt_plot_canvas.h>

// Canvas that keeps its picture of the plot items from one replot to the next. A replot
// draws the items into the same picture again; every other paint (a tool's rubber band,
// an uncovered area, a grab) only copies from it. The picture is reallocated only when
// the canvas changes size. A canvas with a style sheet background or rounded border is
// painted the library's way.
class PlotCanvas : public QwtPlotCanvas
{
    Q_OBJECT
public:
    explicit PlotCanvas(QwtPlot* plot = nullptr);

    // How often the items were drawn into the picture (for tests and benchmarks).
    int pictureDrawCount() const { return m_drawCount; }

public Q_SLOTS:
    // Found by name by QwtPlot::replot: the items are drawn again at the next paint.
    void replot();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool keepsPicture() const;
    void drawPicture();

    QPixmap m_picture;
    bool m_dirty = true;
    int m_drawCount = 0;
};
