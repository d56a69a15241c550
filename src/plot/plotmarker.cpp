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

// Their frames reach a little beyond the boxes: kept this far apart.
QRectF keepOut(const QRectF& box)
{
    return box.adjusted(-2, -2, 2, 2);
}

bool clearOf(const QRectF& box, const QVector<QRectF>& obstacles)
{
    for (const QRectF& o : obstacles) {
        if (box.intersects(o))
            return false;
    }
    return true;
}

// The first of the two boxes that is clear of the obstacles, else the box nearest to either
// moved up or down beside its line until it is clear and still inside the canvas (the side
// asked for first, then above before below); null when there is none.
QRectF clearBox(const QRectF& canvasRect, const QRectF& asked, const QRectF& other,
                const QVector<QRectF>& obstacles)
{
    if (clearOf(asked, obstacles))
        return asked;
    if (clearOf(other, obstacles))
        return other;
    QRectF best;
    qreal bestShift = 0;
    for (const QRectF& side : {asked, other}) {
        // the nearest clear place lies against the edge of one of the obstacles
        for (const QRectF& o : obstacles) {
            QRectF above = side;
            above.moveBottom(o.top());
            QRectF below = side;
            below.moveTop(o.bottom());
            for (const QRectF& moved : {above, below}) {
                if (moved.top() < canvasRect.top() || moved.bottom() > canvasRect.bottom())
                    continue;
                const qreal shift = std::fabs(moved.top() - side.top());
                if ((best.isNull() || shift < bestShift) && clearOf(moved, obstacles)) {
                    best = moved;
                    bestShift = shift;
                }
            }
        }
    }
    return best;
}
}  // namespace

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

QVector<QRectF> markerLabelBoxes(const QRectF& canvasRect, const QVector<MarkerLabelSpec>& labels,
                                 const QRectF& legend)
{
    QVector<QRectF> boxes;
    boxes.reserve(labels.size());
    QVector<QRectF> placed;  // the labels drawn so far, with their room
    for (const MarkerLabelSpec& label : labels) {
        QSizeF size = label.natural;
        if (size.width() > canvasRect.width() && label.narrowed)
            size = label.narrowed(canvasRect.width());
        if (size.isEmpty() || size.width() > canvasRect.width()
            || size.height() > canvasRect.height()) {
            boxes.append(QRectF());
            continue;
        }
        const QRectF asked = markerLabelRect(canvasRect, label.pos, size, label.left);
        const QRectF other = markerLabelRect(canvasRect, label.pos, size, !label.left);
        QRectF box;
        if (!legend.isEmpty())
            box = clearBox(canvasRect, asked, other, placed + QVector<QRectF>{keepOut(legend)});
        // The legend is drawn over the markers: a label that cannot keep clear of it may lie
        // under it, never under another label.
        if (box.isNull())
            box = clearBox(canvasRect, asked, other, placed);
        boxes.append(box);
        if (!box.isNull())
            placed.append(keepOut(box));
    }
    return boxes;
}

QRectF markerLabelBox(const QRectF& canvasRect, const QPointF& pos, const QSizeF& natural,
                      const std::function<QSizeF(qreal)>& narrowed, bool left, const QRectF& legend)
{
    return markerLabelBoxes(canvasRect, {MarkerLabelSpec{pos, natural, narrowed, left}}, legend).first();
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

// The legend is drawn over the markers: their labels keep out of its way where they can.
QRectF legendBox(const QwtPlot* plot, double markerZ, const QRectF& canvasRect)
{
    QRectF legend;
    if (plot) {
        for (const QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotLegend)) {
            if (item->isVisible() && item->z() >= markerZ)
                legend |= static_cast<const QwtPlotLegendItem*>(item)->geometry(canvasRect);
        }
    }
    return legend;
}
}

Marker::Marker()
    : QwtPlotMarker(QString())
{
}

namespace
{
// Where the label of a marker at pos hangs from, and its alignment there: a vertical line's
// label aligned to the top or bottom hangs from that edge of the canvas.
QPointF labelAnchor(const QwtPlotMarker& marker, const QRectF& canvasRect, const QPointF& pos,
                    Qt::Alignment* align)
{
    *align = marker.labelAlignment();
    double y = pos.y();
    if (marker.lineStyle() == QwtPlotMarker::VLine) {
        if (*align & Qt::AlignTop) {
            y = canvasRect.top();
            *align &= ~Qt::AlignTop;
            *align |= Qt::AlignBottom;
        } else if (*align & Qt::AlignBottom) {
            y = canvasRect.top() + canvasRect.height() - 1;
            *align &= ~Qt::AlignBottom;
            *align |= Qt::AlignTop;
        }
    }
    return QPointF(pos.x(), y);
}
}  // namespace

bool Marker::labelSpec(const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QRectF& canvasRect,
                       const QFont& font, MarkerLabelSpec* spec) const
{
    if (!isVisible() || labelOrientation() == Qt::Vertical)
        return false;
    const QwtText text = label();
    if (text.isEmpty())
        return false;

    Qt::Alignment align;
    const QPointF anchor = labelAnchor(*this, canvasRect,
                                       QPointF(xMap.transform(xValue()), yMap.transform(yValue())),
                                       &align);
    // Every label is measured for every marker drawn after it: once per text and font.
    if (measuredSize.isEmpty() || measuredText != text.text() || measuredFont != font) {
        measuredText = text.text();
        measuredFont = font;
        measuredSize = text.textSize(font);
    }
    spec->pos = anchor;
    spec->natural = measuredSize;
    spec->narrowed = [text, font](qreal width) { return wrappedLabelSize(text, font, width); };
    spec->left = align == Qt::AlignLeft;
    return true;
}

QRectF Marker::labelBox(const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QRectF& canvasRect,
                        const QFont& font) const
{
    if (tool) {
        const int index = tool->indexOf(this);
        if (index >= 0)
            return tool->labelBoxes(xMap, yMap, canvasRect, font, index).value(index);
    }
    MarkerLabelSpec spec;
    if (!labelSpec(xMap, yMap, canvasRect, font, &spec))
        return QRectF();
    return markerLabelBoxes(labelRoom(canvasRect), {spec}, legendBox(plot(), z(), canvasRect)).first();
}

void Marker::draw(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                  const QRectF& canvasRect) const
{
    // the line; the label is drawn below, where the labels drawn before it leave room
    QwtPlotMarker::draw(painter, xMap, yMap, canvasRect);

    if (labelOrientation() == Qt::Vertical) {
        // upright labels keep their place beside the line, as the library draws them
        const QwtText text = label();
        if (text.isEmpty())
            return;
        Qt::Alignment align;
        const QPointF anchor = labelAnchor(
            *this, canvasRect, QPointF(xMap.transform(xValue()), yMap.transform(yValue())), &align);
        const QSizeF size = text.textSize(painter->font());
        const QPointF corner = align == Qt::AlignLeft
                                   ? QPointF(anchor.x() - 5 - size.width(), anchor.y() - 5 - size.height())
                                   : QPointF(anchor.x() + 5, anchor.y() - 5 - size.height());
        painter->save();
        painter->translate(corner);
        painter->rotate(-90.0);
        text.draw(painter, QRectF(QPointF(0, 0), size));
        painter->restore();
        return;
    }

    const QRectF box = labelBox(xMap, yMap, canvasRect, painter->font());
    if (box.isEmpty())
        return;
    QwtText text = label();
    // narrower than the text on one line: broken into lines as the box was measured
    if (box.width() < text.textSize(painter->font()).width())
        text.setRenderFlags(text.renderFlags() | Qt::TextWordWrap);
    painter->save();
    painter->translate(box.topLeft());
    text.draw(painter, QRectF(QPointF(0, 0), box.size()));
    painter->restore();
}

void Marker::drawLabel(QPainter*, const QRectF&, const QPointF&) const
{
    // drawn by draw(), which has the maps that place the other markers' labels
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
    marker->tool = this;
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

int PlotMarker::indexOf(const Marker* marker) const
{
    for (int i = 0; i < markers.size(); ++i) {
        if (markers.at(i)->marker == marker)
            return i;
    }
    return -1;
}

QVector<QRectF> PlotMarker::labelBoxes(const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                                       const QRectF& canvasRect, const QFont& font, int last) const
{
    const int count = last < 0 ? markers.size() : std::min(last + 1, int(markers.size()));
    QVector<MarkerLabelSpec> specs;
    QVector<int> drawn;  // the marker of each spec
    for (int i = 0; i < count; ++i) {
        MarkerLabelSpec spec;
        if (markers.at(i)->marker->labelSpec(xMap, yMap, canvasRect, font, &spec)) {
            specs.append(spec);
            drawn.append(i);
        }
    }
    QVector<QRectF> boxes(count);
    if (specs.isEmpty())
        return boxes;
    const QRectF legend = legendBox(plot(), markers.at(drawn.first())->marker->z(), canvasRect);
    const QVector<QRectF> placed = markerLabelBoxes(labelRoom(canvasRect), specs, legend);
    for (int k = 0; k < drawn.size(); ++k)
        boxes[drawn.at(k)] = placed.at(k);
    return boxes;
}

int PlotMarker::labelIndexAt(QPoint pixel) const
{
    const QwtPlot* p = plot();
    if (!p)
        return -1;
    // the labels where the canvas draws them
    const QVector<QRectF> boxes = labelBoxes(p->canvasMap(QwtPlot::xBottom), p->canvasMap(QwtPlot::yLeft),
                                             canvas()->contentsRect(), QApplication::font());
    // The labels never overlap: one drawn under the pixel, frame included, is the one.
    for (int i = 0; i < boxes.size(); ++i) {
        if (!boxes.at(i).isEmpty() && boxes.at(i).adjusted(0, 0, 1, 1).contains(pixel))
            return i;
    }
    // Else the gap to its line and the strip below it count too; the earliest placed wins.
    int result = -1;
    for (int i = boxes.size() - 1; i >= 0; --i) {
        const QRectF& label = boxes.at(i);
        if (label.isEmpty())
            continue;
        const qreal lineX = p->canvasMap(QwtPlot::xBottom).transform(markers.at(i)->marker->xValue());
        const bool besideLeft = label.center().x() < lineX;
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
