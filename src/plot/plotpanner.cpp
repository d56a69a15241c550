/*
 * Configures the Qwt panner with a closed-hand cursor and only the left and bottom axes enabled; a
 * null canvas is logged and keeps Qwt's defaults.
 */
#include "plotpanner.h"

#include <qwt_plot.h>

#include <QDebug>

PlotPanner::PlotPanner(QWidget* canvas)
    : QwtPlotPanner(canvas)
{
    if (!canvas) {
        qDebug() << "PlotPanner::PlotPanner(QWidget*)" << "*canvas==nullptr";
        return;
    }
    setCursor(QCursor(Qt::ClosedHandCursor));
    setAxisEnabled(QwtPlot::yLeft, true);
    setAxisEnabled(QwtPlot::xBottom, true);
    setAxisEnabled(QwtPlot::yRight, false);
    setAxisEnabled(QwtPlot::xTop, false);
}
