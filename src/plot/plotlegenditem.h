#pragma once

#include <qwt_plot_legenditem.h>

// Legend drawn inside the canvas; hidden items leave it.
class PlotLegendItem : public QwtPlotLegendItem
{
public:
    PlotLegendItem();
    ~PlotLegendItem() override;

    void updateLegend(const QwtPlotItem* item, const QList<QwtLegendData>& data) override;
};
