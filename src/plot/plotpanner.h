#pragma once
// Drags the plot content with the mouse; only the bottom and left axes move.

#include <qwt_plot_panner.h>

class PlotPanner : public QwtPlotPanner
{
    Q_OBJECT
public:
    explicit PlotPanner(QWidget* canvas);
};
