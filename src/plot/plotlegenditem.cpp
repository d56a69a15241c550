#include "plotlegenditem.h"

PlotLegendItem::PlotLegendItem()
{
    setAlignment(Qt::AlignRight | Qt::AlignBottom);
    setMaxColumns(1);
    setBackgroundBrush(QBrush(Qt::white, Qt::SolidPattern));
    setBorderPen(QPen(QColor(Qt::transparent)));
    setBorderRadius(0.0);
    setMargin(4);
    setSpacing(2);
    setItemMargin(0);
}

PlotLegendItem::~PlotLegendItem() = default;

void PlotLegendItem::updateLegend(const QwtPlotItem* item, const QList<QwtLegendData>& data)
{
    if (item && item->isVisible())
        QwtPlotLegendItem::updateLegend(item, data);
    else
        QwtPlotLegendItem::updateLegend(item, QList<QwtLegendData>());
}
