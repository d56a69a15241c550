#pragma once

#include <qwt_legend_data.h>
#include <qwt_plot_legenditem.h>

#include <QFont>
#include <QList>

// Legend drawn inside the canvas; hidden items leave it. The legend box stays inside the
// canvas on every device it is drawn on: when its entries are wider than the canvas it uses
// fewer columns, and an entry wider than the canvas alone is broken into lines.
class PlotLegendItem : public QwtPlotLegendItem
{
public:
    PlotLegendItem();
    ~PlotLegendItem() override;

    void updateLegend(const QwtPlotItem* item, const QList<QwtLegendData>& data) override;
    QRect geometry(const QRectF& canvasRect) const override;

    // Breaks entries into lines for a canvas of that size, or joins them again. Each device has
    // a canvas of its own size (the window, a picture, a printed page): the plot calls this
    // before it draws its items on one.
    void fitTo(const QRectF& canvasRect);

    // The widest an entry may be before it is broken into lines; 0 while none is.
    int entryWidthLimit() const { return widthLimit; }

private:
    struct Entry
    {
        const QwtPlotItem* item;  // a key only, never dereferenced
        QList<QwtLegendData> data;   // as the item gave it
        QList<QwtLegendData> shown;  // as the library's grid holds it
        int natural = 0;             // width of its widest entry on one line
    };

    // The entries as the library's grid holds them, in its order.
    QVector<QSize> entrySizes() const;
    QList<QwtLegendData> fitted(const QList<QwtLegendData>& data) const;
    QwtLegendData fitted(const QwtLegendData& data) const;
    void show(Entry& entry);

    // The entries in the order of the library's grid.
    QList<Entry> entries;
    int widthLimit = 0;
    QFont fittedFont;  // the font the entries were measured and broken in
};
