#include "plotmarker.h"

#include "plotunits.h"

#include <qwt_plot.h>
#include <qwt_plot_legenditem.h>
#include <qwt_text.h>

#include <QApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>

#include <cmath>

namespace
{
const QString emptyTable = QStringLiteral("<table></table>");

// The label's frame is drawn a pixel beyond its text box on the right and at the bottom.
QRectF labelRoom(const QRectF& canvasRect)
{
    return canvasRect.adjusted(0, 0, -1, -1);
}
}

QRectF markerLabelRect(const QRectF& canvasRect, const QPointF& pos, const QSizeF& size, bool left)
{
    const qreal top = pos.y() - 5 - size.height();
    const QRectF onLeft(QPointF(pos.x() - 5 - size.width(), top), size);
    const QRectF onRight(QPointF(pos.x() + 5, top), size);
    QRectF label = left ? onLeft : onRight;
    if (left && onLeft.left() < canvasRect.left() && onRight.right() <= canvasRect.right())
        label = onRight;
    else if (!left && onRight.right() > canvasRect.right() && onLeft.left() >= canvasRect.left())
        label = onLeft;
    if (label.right() > canvasRect.right())
        label.moveRight(canvasRect.right());
    if (label.left() < canvasRect.left())
        label.moveLeft(canvasRect.left());
    if (label.bottom() > canvasRect.bottom())
        label.moveBottom(canvasRect.bottom());
    if (label.top() < canvasRect.top())
        label.moveTop(canvasRect.top());
    return label;
}

QRectF markerLabelBox(const QRectF& canvasRect, const QPointF& pos, const QSizeF& natural,
                      const std::function<QSizeF(qreal)>& narrowed, bool left, const QRectF& legend)
{
    QSizeF size = natural;
    if (size.width() > canvasRect.width() && narrowed)
        size = narrowed(canvasRect.width());
    if (size.isEmpty() || size.width() > canvasRect.width() || size.height() > canvasRect.height())
        return QRectF();
    const QRectF box = markerLabelRect(canvasRect, pos, size, left);
    // the legend's frame and the label's own reach a little beyond their boxes
    const QRectF keepOut = legend.adjusted(-2, -2, 2, 2);
    if (legend.isEmpty() || !box.intersects(keepOut))
        return box;
    const QRectF other = markerLabelRect(canvasRect, pos, size, !left);
    if (!other.intersects(keepOut))
        return other;
    QRectF above = box;
    above.moveBottom(keepOut.top());
    if (above.top() >= canvasRect.top())
        return above;
    QRectF below = box;
    below.moveTop(keepOut.bottom());
    if (below.bottom() <= canvasRect.bottom())
        return below;
    return box;
}

namespace
{
// The size of the rich-text label laid out as the text engine draws it, broken into lines at
// most `width` wide; wider than that when some word or cell cannot break.
QSizeF wrappedLabelSize(const QwtText& text, const QFont& font, qreal width)
{
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    if (Qt::mightBeRichText(text.text()))
        doc.setHtml(text.text());
    else
        doc.setPlainText(text.text());
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(option);
    doc.setTextWidth(width);
    return QSizeF(std::ceil(doc.idealWidth()), std::ceil(doc.size().height()));
}
}

Marker::Marker()
    : QwtPlotMarker(QString())
{
}

QRectF Marker::labelBox(const QRectF& canvasRect, const QPointF& pos, const QFont& font) const
{
    const QwtText text = label();
    if (text.isEmpty())
        return QRectF();

    Qt::Alignment align = labelAlignment();
    double y = pos.y();
    if (lineStyle() == QwtPlotMarker::VLine) {
        if (align & Qt::AlignTop) {
            y = canvasRect.top();
            align &= ~Qt::AlignTop;
            align |= Qt::AlignBottom;
        } else if (align & Qt::AlignBottom) {
            y = canvasRect.top() + canvasRect.height() - 1;
            align &= ~Qt::AlignBottom;
            align |= Qt::AlignTop;
        }
    }

    const QSizeF natural = text.textSize(font);
    if (labelOrientation() == Qt::Vertical) {
        const QPointF corner = align == Qt::AlignLeft
                                   ? QPointF(pos.x() - 5 - natural.width(), y - 5 - natural.height())
                                   : QPointF(pos.x() + 5, y - 5 - natural.height());
        return QRectF(corner, natural);
    }
    // The legend is drawn over the markers: a label keeps out of its way where it can.
    QRectF legend;
    if (const QwtPlot* p = plot()) {
        for (const QwtPlotItem* item : p->itemList(QwtPlotItem::Rtti_PlotLegend)) {
            if (item->isVisible() && item->z() >= z())
                legend |= static_cast<const QwtPlotLegendItem*>(item)->geometry(canvasRect);
        }
    }
    auto narrowed = [&](qreal width) { return wrappedLabelSize(text, font, width); };
    return markerLabelBox(labelRoom(canvasRect), QPointF(pos.x(), y), natural, narrowed,
                          align == Qt::AlignLeft, legend);
}

void Marker::drawLabel(QPainter* painter, const QRectF& canvasRect, const QPointF& pos) const
{
    const QRectF box = labelBox(canvasRect, pos, painter->font());
    if (box.isEmpty())
        return;
    QwtText text = label();
    // narrower than the text on one line: broken into lines as the box was measured
    if (box.width() < text.textSize(painter->font()).width())
        text.setRenderFlags(text.renderFlags() | Qt::TextWordWrap);
    painter->save();
    painter->translate(box.topLeft());
    if (labelOrientation() == Qt::Vertical)
        painter->rotate(-90.0);
    text.draw(painter, QRectF(QPointF(0, 0), box.size()));
    painter->restore();
}

PlotMarker::PlotMarker(QWidget* canvas)
    : CurveTracker(canvas)
{
    if (!canvas)
        qDebug() << "PlotMarker::PlotMarker(QWidget*)" << "*canvas==nullptr";
}

PlotMarker::~PlotMarker()
{
    // the markers themselves belong to the plot
    qDeleteAll(markers);
}

bool PlotMarker::isEmptyLabel(const QwtText& label)
{
    return label.text() == emptyTable;
}

Marker* PlotMarker::markerAt(int index) const
{
    return index >= 0 && index < markers.size() ? markers.at(index)->marker : nullptr;
}

QwtText PlotMarker::markerLabel(const QPointF& position) const
{
    QwtText label = trackerTextF(position);
    label.setBorderPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    return label;
}

void PlotMarker::measureLabel(const QwtText& label)
{
    const QSizeF size = label.textSize(QApplication::font());
    labelWidth = int(size.width());
    labelHeight = int(size.height());
}

QPoint PlotMarker::markerPixel(const MarkerEntry& entry) const
{
    const QwtPlot* p = plot();
    const double value = entry.record.pointY * PlotUnits::pressureFactor();
    return QPoint(qRound(p->transform(QwtPlot::xBottom, entry.record.pointX)),
                  qRound(p->transform(QwtPlot::yLeft, value)));
}

void PlotMarker::placeMarker(int pixelX, int pixelY, QPointF position, bool restoring)
{
    QwtPlot* p = plot();
    if (!p)
        return;
    const QwtText label = markerLabel(position);
    if (labelWidth == 0 && labelHeight == 0)
        measureLabel(label);

    QPointF value = position;
    bool left = false;
    if (!restoring) {
        int anchorY = pixelY;
        if (labelHeight > anchorY)
            anchorY = labelHeight + 10;
        left = pixelX > canvas()->width() - labelWidth;
        value = QPointF(p->invTransform(QwtPlot::xBottom, pixelX),
                        p->invTransform(QwtPlot::yLeft, anchorY));
    }

    const bool empty = isEmptyLabel(label);
    // a click where no curve has a value places nothing; a restored marker is kept, hidden,
    // so that saving again loses nothing
    if (empty && !restoring)
        return;

    auto* marker = new Marker;
    marker->setLineStyle(QwtPlotMarker::VLine);
    marker->setLinePen(QPen(QBrush(Qt::black), 2.0, Qt::SolidLine));
    marker->setXAxis(QwtPlot::xBottom);
    marker->setValue(value);
    marker->setLabelAlignment(left ? Qt::AlignLeft : Qt::AlignCenter);
    marker->setLabel(label);
    marker->setVisible(!empty);
    marker->attach(p);
    if (!empty)
        p->replot();

    auto* entry = new MarkerEntry;
    entry->marker = marker;
    entry->record.labelX = pixelX;
    entry->record.labelY = pixelY;
    entry->record.pointX = position.x();
    const double factor = PlotUnits::pressureFactor();
    entry->record.pointY = factor != 0.0 ? position.y() / factor : position.y();
    entry->emptyHidden = empty;
    markers.append(entry);

    if (!restoring)
        emit markerDataChanged();
}

int PlotMarker::labelIndexAt(QPoint pixel) const
{
    if (!plot())
        return -1;
    const QRectF canvasRect = canvas()->contentsRect();
    int result = -1;
    for (int i = markers.size() - 1; i >= 0; --i) {
        const MarkerEntry* entry = markers.at(i);
        // a hidden marker shows no label to click on
        if (!entry->marker->isVisible())
            continue;
        // the label where it is drawn, with the gap to its line and below it
        const QPoint p = markerPixel(*entry);
        const QRectF label = entry->marker->labelBox(canvasRect, p, QApplication::font());
        if (label.isEmpty())
            continue;
        const bool besideLeft = label.center().x() < p.x();
        const qreal x0 = besideLeft ? label.left() : label.left() - 5;
        const qreal x1 = besideLeft ? label.right() + 5 : label.right();
        const qreal y0 = label.top();
        const qreal y1 = label.bottom() + 5;
        if (pixel.x() >= x0 && pixel.x() <= x1 && pixel.y() >= y0 && pixel.y() <= y1)
            result = i;
    }
    return result;
}

QList<lmwMarker> PlotMarker::getMarkerData() const
{
    QList<lmwMarker> data;
    for (const MarkerEntry* entry : markers)
        data.append(entry->record);
    return data;
}

void PlotMarker::setMarkerData(const QList<lmwMarker>& data)
{
    const double factor = PlotUnits::pressureFactor();
    for (const lmwMarker& record : data)
        placeMarker(record.labelX, record.labelY, QPointF(record.pointX, record.pointY * factor),
                    true);
}

void PlotMarker::clearMarkers()
{
    for (MarkerEntry* entry : markers) {
        entry->marker->hide();
        entry->marker->detach();
        delete entry->marker;
        delete entry;
    }
    markers.clear();
}

bool PlotMarker::eventFilter(QObject* watched, QEvent* event)
{
    QwtPlot* p = plot();
    if (!p || watched != p->canvas())
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        savedAutoReplot = p->autoReplot();
        savedXAutoScale = p->axisAutoScale(QwtPlot::xBottom);
        savedYAutoScale = p->axisAutoScale(QwtPlot::yLeft);
        pressSaved = true;
        p->setAutoReplot(false);
        p->setAxisAutoScale(QwtPlot::yLeft, false);
        p->setAxisAutoScale(QwtPlot::xBottom, false);

        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pixel = mouse->localPos().toPoint();
        const int index = labelIndexAt(pixel);
        if (mouse->button() == Qt::LeftButton && index == -1) {
            placeMarker(pixel.x(), pixel.y(),
                        QPointF(p->invTransform(QwtPlot::xBottom, pixel.x()),
                                p->invTransform(QwtPlot::yLeft, pixel.y())),
                        false);
        } else if (mouse->button() == Qt::RightButton && index != -1) {
            MarkerEntry* entry = markers.takeAt(index);
            entry->marker->hide();
            entry->marker->detach();
            p->replot();
            delete entry->marker;
            delete entry;
            emit markerDataChanged();
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (pressSaved) {
            pressSaved = false;
            p->setAutoReplot(savedAutoReplot);
            p->setAxisAutoScale(QwtPlot::xBottom, savedXAutoScale);
            p->setAxisAutoScale(QwtPlot::yLeft, savedYAutoScale);
        }
        return true;
    default:
        break;
    }
    return CurveTracker::eventFilter(watched, event);
}

void PlotMarker::updateMarkerLabels()
{
    QwtPlot* p = plot();
    if (!labelsShown || !p)
        return;
    const int canvasWidth = canvas()->width();
    for (MarkerEntry* entry : markers) {
        const QPoint pixel = markerPixel(*entry);
        const double y = p->invTransform(QwtPlot::yLeft, pixel.y());
        entry->marker->setXValue(entry->record.pointX);
        entry->marker->setYValue(y);
        const QwtText label = markerLabel(QPointF(entry->record.pointX, y));
        entry->record.labelX = pixel.x();
        entry->record.labelY = pixel.y();
        measureLabel(label);
        entry->marker->setLabelAlignment(pixel.x() > canvasWidth - labelWidth ? Qt::AlignLeft
                                                                               : Qt::AlignCenter);
        entry->marker->setLabel(label);
        // a restored marker appears once a curve has a value at its time
        if (entry->emptyHidden && !isEmptyLabel(label)) {
            entry->emptyHidden = false;
            entry->marker->setVisible(true);
        }
    }
}

void PlotMarker::showMarkerLabels(bool show)
{
    const double factor = PlotUnits::pressureFactor();
    auto emptyAt = [&](const MarkerEntry* entry) {
        return isEmptyLabel(trackerTextF(QPointF(entry->record.pointX, entry->record.pointY * factor)));
    };
    if (show) {
        labelsShown = true;
    } else {
        for (const MarkerEntry* entry : markers)
            labelsShown = !emptyAt(entry);
    }
    updateMarkerLabels();
    for (MarkerEntry* entry : markers) {
        const bool empty = emptyAt(entry);
        entry->emptyHidden = empty;
        entry->marker->setVisible(!empty);
    }
}
