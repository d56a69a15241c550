/*
 * Keeps a plot's legend inside the canvas by wrapping long plain-text titles into lines.
 * updateLegend records each item's entries in the library's grid order and hands them to the base
 * legend through show, which measures them unwrapped and rewraps them whenever a width limit is
 * set. fitTo sets that limit from the canvas room before drawing, and geometry places a smaller
 * grid through legendlayout when the library's box would leave the room.
 */
#include "plotlegenditem.h"

#include "legendlayout.h"

#include <qwt_text.h>

#include <QtMath>

#include <algorithm>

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
    if (!item)
        return;
    // A hidden item counts as having no entries, so it leaves the legend.
    const QList<QwtLegendData> given = item->isVisible() ? data : QList<QwtLegendData>();
    // The library's grid keeps an item in its place while its number of entries stays, and
    // puts it last when that number changes.
    auto it = std::find_if(entries.begin(), entries.end(),
                           [item](const Entry& e) { return e.item == item; });
    if (it != entries.end() && it->data.size() != given.size()) {
        // Erasing and appending again moves the entry to the end, as the grid does.
        entries.erase(it);
        it = entries.end();
    }
    if (it == entries.end()) {
        // An item not kept here with no entries is only passed on, so the base legend drops it and
        // no empty entry is stored.
        if (given.isEmpty()) {
            QwtPlotLegendItem::updateLegend(item, given);
            return;
        }
        entries.append(Entry{item, given, {}});
        it = std::prev(entries.end());
    }
    it->data = given;
    show(*it);
}

void PlotLegendItem::show(Entry& entry)
{
    // natural is the widest entry before wrapping; fitTo compares it with the room.
    entry.natural = 0;
    for (const QwtLegendData& d : entry.data)
        entry.natural = std::max(entry.natural, minimumSize(d).width());
    entry.shown = fitted(entry.data);
    QwtPlotLegendItem::updateLegend(entry.item, entry.shown);
}

QList<QwtLegendData> PlotLegendItem::fitted(const QList<QwtLegendData>& data) const
{
    QList<QwtLegendData> out;
    for (const QwtLegendData& d : data)
        out.append(fitted(d));
    return out;
}

QwtLegendData PlotLegendItem::fitted(const QwtLegendData& data) const
{
    // A limit of 0 means everything fits, so titles stay whole.
    if (widthLimit <= 0)
        return data;
    const int natural = minimumSize(data).width();
    const QwtText title = data.title();
    if (natural <= widthLimit || title.isEmpty())
        return data;
    // Only plain text is broken into lines (the text does not tell its format, its size does).
    const QSizeF size = title.textSize(font());
    if (size != QwtText(title.text(), QwtText::PlainText).textSize(font()))
        return data;
    // Icon and margins keep their room; the text gets the rest.
    int textWidth = widthLimit - (natural - qCeil(size.width()));
    QwtLegendData out = data;
    for (int attempt = 0; attempt < 3 && textWidth > 0; ++attempt) {
        QwtText lines = title;
        lines.setText(legendlayout::wrapText(title.text(), font(), textWidth), QwtText::PlainText);
        out.setValue(QwtLegendData::TitleRole, QVariant::fromValue(lines));
        const int over = minimumSize(out).width() - widthLimit;
        if (over <= 0)
            break;
        textWidth -= over;
    }
    return out;
}

QVector<QSize> PlotLegendItem::entrySizes() const
{
    QVector<QSize> sizes;
    for (const Entry& e : entries) {
        for (const QwtLegendData& d : e.shown)
            sizes.append(minimumSize(d));
    }
    return sizes;
}

void PlotLegendItem::fitTo(const QRectF& canvasRect)
{
    // Measured again only for another font: this runs at every redraw of a live plot.
    if (font() != fittedFont) {
        fittedFont = font();
        for (Entry& e : entries)
            show(e);
    }
    const int room = legendlayout::room(canvasRect, int(borderDistance())).width();
    int widest = 0;
    for (const Entry& e : entries)
        widest = std::max(widest, e.natural);
    // No limit when the widest entry plus both margins fits; otherwise at least 1, so a tiny
    // canvas still sets one.
    const int limit = 2 * margin() + widest <= room ? 0 : std::max(1, room - 2 * margin());
    if (limit == widthLimit)
        return;
    widthLimit = limit;
    for (Entry& e : entries)
        show(e);
}

QRect PlotLegendItem::geometry(const QRectF& canvasRect) const
{
    const QRect box = QwtPlotLegendItem::geometry(canvasRect);
    const QRect inside = legendlayout::room(canvasRect, int(borderDistance()));
    // An empty box, or one already inside the room, stays where the library put it.
    if (box.isEmpty() || inside.contains(box))
        return box;
    const QVector<QSize> sizes = entrySizes();
    // Otherwise the column count comes from the shown entry sizes and the room's width, and the
    // resulting grid is placed by the legend's alignment.
    const int columns = legendlayout::fittedColumns(sizes, int(maxColumns()), spacing(), margin(),
                                                    inside.width());
    return legendlayout::place(legendlayout::gridSize(sizes, columns, spacing(), margin()),
                               alignment(), canvasRect, int(borderDistance()));
}
