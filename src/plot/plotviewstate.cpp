/*
 * Builds a fingerprint of what a plot's canvas would show. PlotViewState::of appends 64-bit words
 * to the state's vector through Values: first the canvas rectangle and background, then each
 * axis's scale division and pixel map, then every plot item. Two states are equal only when every
 * word matches, so a changed colour, tick or sample shows as a difference. Doubles are stored by
 * their bit pattern, texts by qHash and objects by address, so states compare only within one
 * process run. For PlotCurve items the word is whatever prepareDrawing returns for the current
 * maps, and that call is made here.
 */
#include "plotviewstate.h"

#include "plotcurve.h"

#include <QFont>
#include <cstring>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_legenditem.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_shapeitem.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

namespace {
// Appends to the referenced vector; the order of calls fixes the layout, so two states compare
// word by word only when built by the same sequence.
class Values
{
public:
    explicit Values(QVector<quint64>& v) : m_v(v) {}
    void add(quint64 u) { m_v.append(u); }
    void real(double d)
    {
        quint64 u;
        // Stored by bit pattern: unlike a double compare, identical NaNs count as unchanged, while
        // 0.0 and -0.0 count as different.
        std::memcpy(&u, &d, sizeof u);
        m_v.append(u);
    }
    void text(const QString& t) { add(qHash(t)); }
    void rect(const QRectF& r)
    {
        real(r.x());
        real(r.y());
        real(r.width());
        real(r.height());
    }
    void pen(const QPen& p)
    {
        add(p.color().rgba64());
        real(p.widthF());
        // Style in bits 0 to 7, cap in 8 to 15, join in 16 to 23 and the cosmetic flag in bit 24;
        // a solid, square-capped, bevel-joined pen packs as 1 | 0x10 << 8 | 0x40 << 16 = 0x401001.
        add(quint64(p.style()) | quint64(p.capStyle()) << 8 | quint64(p.joinStyle()) << 16
            | quint64(p.isCosmetic()) << 24);
        for (qreal d : p.dashPattern())
            real(d);
    }
    void brush(const QBrush& b)
    {
        add(quint64(b.style()));
        add(b.color().rgba64());
    }
    void symbol(const QwtSymbol* s)
    {
        // The address goes first, so swapping in a different symbol object, or removing it,
        // changes the state even when its looks match.
        add(quintptr(s));
        if (!s)
            return;
        add(quint64(s->style()));
        // Width in the upper 32 bits, height in the lower.
        add(quint64(s->size().width()) << 32 | quint64(s->size().height()));
        pen(s->pen());
        brush(s->brush());
    }

private:
    QVector<quint64>& m_v;
};

// Identity, type, visibility and z are always recorded; everything else only for visible items, so
// changes to a hidden item leave the state unchanged.
void addItem(Values& v, QwtPlotItem* item, const QwtScaleMap* maps)
{
    v.add(quintptr(item));
    v.add(quint64(item->rtti()));
    v.add(item->isVisible());
    v.real(item->z());
    if (!item->isVisible())
        return;
    v.text(item->title().text());
    v.add(quint64(item->xAxis()) << 8 | quint64(item->yAxis()));
    v.add(item->testRenderHint(QwtPlotItem::RenderAntialiased));
    if (auto* curve = dynamic_cast<QwtPlotCurve*>(item)) {
        v.pen(curve->pen());
        v.brush(curve->brush());
        v.add(quint64(curve->style()));
        v.real(curve->baseline());
        v.symbol(curve->symbol());
        if (auto* own = dynamic_cast<PlotCurve*>(item)) {
            // The maps array is indexed by axis id, so the curve prepares its kept lines against
            // its own x and y maps.
            v.add(own->prepareDrawing(maps[item->xAxis()], maps[item->yAxis()]));
        } else {
            // Other curves contribute the data object's address, the sample count and the last
            // sample, so appending samples or replacing the data object changes the state.
            const size_t n = curve->dataSize();
            v.add(quintptr(curve->data()));
            v.add(n);
            if (n > 0) {
                const QPointF last = curve->sample(int(n) - 1);
                v.real(last.x());
                v.real(last.y());
            }
        }
    } else if (auto* shape = dynamic_cast<QwtPlotShapeItem*>(item)) {
        v.rect(shape->boundingRect());
        v.pen(shape->pen());
        v.brush(shape->brush());
    } else if (auto* marker = dynamic_cast<QwtPlotMarker*>(item)) {
        v.real(marker->xValue());
        v.real(marker->yValue());
        v.add(quint64(marker->lineStyle()));
        v.pen(marker->linePen());
        v.text(marker->label().text());
        v.symbol(marker->symbol());
    } else if (auto* grid = dynamic_cast<QwtPlotGrid*>(item)) {
        v.pen(grid->majorPen());
        v.pen(grid->minorPen());
        v.add(quint64(grid->xEnabled()) | quint64(grid->yEnabled()) << 1 | quint64(grid->xMinEnabled()) << 2
              | quint64(grid->yMinEnabled()) << 3);
    } else if (auto* legend = dynamic_cast<QwtPlotLegendItem*>(item)) {
        v.text(legend->font().toString());
        v.pen(legend->textPen());
        v.pen(legend->borderPen());
        v.brush(legend->backgroundBrush());
        // Alignment flags in the low bits, maximum columns from bit 32.
        v.add(quint64(legend->alignment()) | quint64(legend->maxColumns()) << 32);
        v.real(legend->margin());
        v.real(legend->spacing());
        v.real(legend->itemMargin());
        v.real(legend->itemSpacing());
        v.real(legend->borderRadius());
        v.real(legend->borderDistance());
        v.add(quint64(legend->backgroundMode()));
    } else {
        // Item types not handled above contribute only their bounding rectangle.
        v.rect(item->boundingRect());
    }
}
}

PlotViewState PlotViewState::of(QwtPlot* plot)
{
    PlotViewState state;
    // Without a plot or canvas the vector stays empty, which isNull reports.
    if (!plot || !plot->canvas())
        return state;
    Values v(state.m_values);
    v.rect(plot->canvas()->contentsRect());
    v.brush(plot->canvasBackground());
    // Kept for every axis so that addItem can hand each item the maps of its own axes.
    QwtScaleMap maps[QwtPlot::axisCnt];
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        maps[axis] = plot->canvasMap(axis);
        v.add(plot->axisEnabled(axis));
        const QwtScaleDiv& div = plot->axisScaleDiv(axis);
        v.real(div.lowerBound());
        v.real(div.upperBound());
        for (int type = 0; type < QwtScaleDiv::NTickTypes; ++type) {
            const QList<double> ticks = div.ticks(type);
            v.add(quint64(ticks.size()));
            for (double t : ticks)
                v.real(t);
        }
        // The pixel ends of the axis map change when the canvas is resized, even with the same
        // scale.
        v.real(maps[axis].p1());
        v.real(maps[axis].p2());
    }
    for (QwtPlotItem* item : plot->itemList())
        addItem(v, item, maps);
    return state;
}
