/*
 * Lets the user mark an interval of one curve and shows the leakage rate or pumping speed for it.
 * An inner CurvePicker reports the selection to curveSelected. curveSelected then asks for a
 * volume, places two cross markers and a shaded rectangle on visible samples, attaches them and
 * sets the legend title. The canvas event filter turns a press, the moves and the release into a
 * drag. During the drag mouseMoved snaps the grabbed marker to the nearest sample. The interval
 * (divided by the curve's unit factor), the volume and the shape item pointer are written back
 * into the PlotCurve. That is how a later selection of the same curve restores the marking.
 * itemsAttached and the curve's shape item pointer decide what the destructor deletes.
 */
#include "leakageratepicker.h"

#include "curvepicker.h"
#include "leakageratecalc.h"
#include "plotcurve.h"
#include "plotunits.h"
#include "userprompt.h"

#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_shapeitem.h>

#include <QDebug>
#include <QInputDialog>
#include <QMouseEvent>

namespace
{
// cursorHorizontal belongs to the vertical bands (the marker moves along x), and cursorVertical to
// the horizontal bands.
enum CursorState { cursorDefault, cursorHorizontal, cursorVertical };
// Indexes grabWidth and onBand. A vertical band runs the full canvas height around a marker's x; a
// horizontal band runs the full width around its y.
enum Band { m1Vertical = 0, m1Horizontal = 1, m2Vertical = 2, m2Horizontal = 3 };

// The default VolumeInput. It accepts 0 to 2147483647 litres with 6 decimals and leaves *volume
// untouched when the dialog is cancelled.
bool askVolume(QWidget* parent, double current, double* volume)
{
    bool ok = false;
    const double value = QInputDialog::getDouble(
        parent, LeakageRatePicker::tr("Recipient Volume"),
        LeakageRatePicker::tr("Enter the recipient volume (unit liter)"), current, 0.0,
        2147483647.0, 6, &ok);
    if (ok)
        *volume = value;
    return ok;
}

// The marker starts hidden and unattached. Its value is replaced before it is shown.
QwtPlotMarker* makeMarker(const QPointF& value)
{
    auto* marker = new QwtPlotMarker;
    marker->setLineStyle(QwtPlotMarker::Cross);
    marker->setXAxis(QwtPlot::xBottom);
    marker->setYAxis(QwtPlot::yLeft);
    marker->setValue(value);
    marker->hide();
    return marker;
}
}

class LeakageRatePicker::PrivateData
{
public:
    // The canvas cursor at construction. It is restored whenever the pointer leaves every band.
    QCursor savedCursor;
    CursorState cursorState = cursorDefault;
    QPointer<QWidget> canvas;
    // A QPointer, so a deleted curve reads as null, which the checks after the modal dialogs rely
    // on.
    QPointer<PlotCurve> curve;
    // Set once a selection starts. mouseMoved runs only while it is true.
    bool active = false;
    bool dragging = false;
    // Pixels each band reaches beyond the margin on either side of the marker line. It is 3 at
    // rest; on a press the grabbed band is widened to the canvas width, so a fast drag cannot
    // leave it.
    int grabWidth[4] = {3, 3, 3, 3};
    bool onBand[4] = {false, false, false, false};
    double volume = 1.0;
    // True while the markers and the shape item are on the plot. While it is true the destructor
    // leaves them to the plot.
    bool itemsAttached = false;
    // Set before a modal prompt: the next canvas press goes to the base picker once instead of
    // starting a drag.
    bool selectionPress = false;
    VolumeInput volumeInput = askVolume;
};

// With a null canvas d_data stays null, and every method that checks d_data does nothing.
LeakageRatePicker::LeakageRatePicker(QWidget* canvas)
    : QwtPlotPicker(canvas)
{
    if (!canvas) {
        qDebug() << "LeakageRatePicker::LeakageRatePicker(QWidget*)" << "*canvas==nullptr";
        return;
    }
    setStateMachine(new QwtPickerClickPointMachine);

    d_data = std::make_unique<PrivateData>();
    d_data->savedCursor = canvas->cursor();
    d_data->canvas = canvas;
    // Mouse tracking delivers moves without a pressed button, which the band cursors need.
    canvas->setMouseTracking(true);

    curvePicker = new CurvePicker(canvas);
    connect(curvePicker, &CurvePicker::curveSelected, this, &LeakageRatePicker::curveSelected);

    marker1 = makeMarker(QPointF(10.0, 0.001));
    marker2 = makeMarker(QPointF(50.0, 1.0));

    shapeItem = new QwtPlotShapeItem(QString());
    // Z 0 draws the rectangle beneath items with a higher z. AutoScale lets it take part in
    // autoscaling, and the Legend attribute gives it the legend entry that carries the rate text.
    shapeItem->setZ(0);
    shapeItem->setLegendMode(QwtPlotShapeItem::LegendColor);
    shapeItem->setAxes(QwtPlot::xBottom, QwtPlot::yLeft);
    shapeItem->setItemAttribute(QwtPlotItem::AutoScale, true);
    shapeItem->setItemAttribute(QwtPlotItem::Legend, true);
    shapeItem->setLegendIconSize(QSize(20, 10));
    shapeItem->hide();

    setTrackerMode(QwtPicker::AlwaysOff);
    // Qt runs the filter installed last first, so this filter sees canvas events ahead of filters
    // installed earlier. A press it returns true for reaches none of them.
    canvas->installEventFilter(this);
    canvas->setFocusPolicy(Qt::StrongFocus);
    canvas->setFocus(Qt::OtherFocusReason);
    canvas->setMouseTracking(true);

    connect(this, &LeakageRatePicker::newCanvasCursor, this, &LeakageRatePicker::setCanvasCursor);
    marker1PenWidth = 1;
    marker2PenWidth = 1;
    bandMargin = 0;
}

// Attached items are left to the plot. Unattached ones belong to the picker, except a shape item
// the current curve still names.
LeakageRatePicker::~LeakageRatePicker()
{
    if (d_data && !d_data->itemsAttached) {
        delete marker1;
        delete marker2;
        // a shape item still named by a curve is the curve's; it goes with the plot
        if (shapeItem && !(d_data->curve && d_data->curve->getLeackageRateShapeItemPointer() == shapeItem))
            delete shapeItem;
    }
}

void LeakageRatePicker::setVolumeInput(VolumeInput input)
{
    // A null input restores the dialog.
    if (d_data)
        d_data->volumeInput = input ? std::move(input) : VolumeInput(askVolume);
}

PlotCurve* LeakageRatePicker::getCurve() const
{
    return d_data ? d_data->curve.data() : nullptr;
}

double LeakageRatePicker::getVolume() const
{
    return d_data ? d_data->volume : 0.0;
}

bool LeakageRatePicker::isActive() const
{
    return d_data && d_data->active;
}

// Disabling also disables the inner curve picker and hides both markers. The shape item and its
// legend entry stay.
void LeakageRatePicker::setLeakageRatePickerEnabled(bool on)
{
    if (!d_data)
        return;
    QwtPicker::setEnabled(on);
    curvePicker->setCurvePickerEnabled(on);
    if (!on) {
        // a resize cursor left from a band would stay on the canvas for the next tool
        if (d_data->cursorState != cursorDefault) {
            d_data->cursorState = cursorDefault;
            emit newCanvasCursor(d_data->savedCursor);
        }
        marker1->hide();
        marker2->hide();
        if (QwtPlot* p = plot())
            p->replot();
    }
}

void LeakageRatePicker::setMarkerPens(const QColor& color)
{
    marker1->setLinePen(color, marker1PenWidth, Qt::SolidLine);
    marker2->setLinePen(color, marker2PenWidth, Qt::SolidLine);
}

// on=false only matters during an active marking and asks whether to remove it. on=true runs the
// whole selection flow.
void LeakageRatePicker::curveSelected(bool on)
{
    if (!d_data)
        return;
    if (!on) {
        if (!d_data->active)
            return;
        d_data->selectionPress = true;
        UserPrompt::Question q;
        q.icon = QMessageBox::Warning;
        q.text = tr("No Curve Selected");
        q.informativeText = tr("Do you want to remove the leakage rate?");
        q.defaultButton = QMessageBox::No;
        if (UserPrompt::instance()->ask(nullptr, q) == QMessageBox::Yes)
            removeLeakageRate();
        return;
    }

    // active is set before the cast and the data check; a curve without data clears it again,
    // though d_data->curve keeps pointing at that curve.
    d_data->active = true;
    PlotCurve* curve = dynamic_cast<PlotCurve*>(curvePicker->getSelectedCurve());
    if (!curve)
        return;

    // the marking moves to the newly selected curve: the previous one no longer names it
    PlotCurve* previous = d_data->curve;
    if (previous && previous != curve && !curve->hasLeakageRate()
        && previous->getLeackageRateShapeItemPointer() == shapeItem) {
        previous->setLeackageRateShapeItemPointer(nullptr);
    }
    d_data->curve = curve;

    if (!curve->hasData()) {
        d_data->active = false;
        return;
    }
    // UniqueConnection keeps repeated selections of the same curve from connecting twice, so
    // colorChanged runs once per pen change.
    curve->setLeakageRatePicker(this);
    const bool marked = curve->hasLeakageRate();
    connect(curve, &PlotCurve::penChanged, this, &LeakageRatePicker::colorChanged,
            Qt::UniqueConnection);
    // A curve that already carries a marking gets it restored without a volume dialog.
    if (marked) {
        takeOverLeakageRate(curve);
        return;
    }

    d_data->selectionPress = true;
    double volume = d_data->volume;
    // The dialog starts from the last volume used. Cancelling removes the marking.
    if (!d_data->volumeInput(d_data->canvas, d_data->volume, &volume)) {
        removeLeakageRate();
        return;
    }
    d_data->volume = volume;

    // the dialog ran its own event loop: the curve may be gone by now
    if (!d_data->curve || !placeMarkers(d_data->curve)) {
        removeLeakageRate();
        // Nothing to choose: the box only ends the attempt.
        UserPrompt::Question q;
        q.icon = QMessageBox::Warning;
        q.title = tr("Leakage Rate");
        q.text = tr("The selected curve has not enough visible measurement points with the current "
                    "axes scales for pressure and time. You either zoomed to much into the curve or "
                    "the curve has not enough measurement points. It is not possible to draw a "
                    "leakage rate.");
        q.buttons = QMessageBox::Abort;
        q.defaultButton = QMessageBox::Abort;
        UserPrompt::instance()->ask(nullptr, q);
        return;
    }

    // The items are attached only once. Later selections only move them and update the label.
    if (!d_data->itemsAttached) {
        if (QwtPlot* p = plot()) {
            shapeItem->attach(p);
            marker1->attach(p);
            marker2->attach(p);
            d_data->itemsAttached = true;
            p->replot();
        }
    }
    updateLabel();
}

// Fails when 2 or fewer samples are visible. Marker1 goes to the sample at lowIndex and marker2 to
// the one at highIndex, and the rectangle spans them; its width or height is negative when marker2
// lies left of or below marker1.
bool LeakageRatePicker::placeMarkers(PlotCurve* curve)
{
    if (!curve)
        return false;
    const PlotCurve::VisibleExtremes extremes = PlotCurve::getVisibleExtremes(curve);
    if (extremes.pointCount <= 2)
        return false;

    const QColor c = curve->pen().color();
    QColor c80 = c;
    // The fill uses the curve colour with alpha 80 of 255; the outline and the markers keep the
    // full colour.
    c80.setAlpha(80);

    setMarker1Value(curve->sample(extremes.lowIndex));
    marker1->setLinePen(c, marker1PenWidth, Qt::SolidLine);
    marker1->show();
    setMarker2Value(curve->sample(extremes.highIndex));
    marker2->setLinePen(c, marker2PenWidth, Qt::SolidLine);
    marker2->show();

    shapeItem->setBrush(QBrush(c80, Qt::SolidPattern));
    QPen pen = shapeItem->pen();
    pen.setColor(c);
    shapeItem->setPen(pen);

    const QPointF m1 = marker1->value();
    const QPointF m2 = marker2->value();
    shapeItem->setRect(QRectF(m1.x(), m1.y(), m2.x() - m1.x(), m2.y() - m1.y()));
    shapeItem->show();

    const double f = curve->getUnitFactor();
    // The curve keeps pressures divided by its unit factor. With f=100, a marker at y=50 is stored
    // as 0.5.
    curve->setLeakageRateRect(QRectF(m1.x(), m1.y() / f, m2.x() - m1.x(), m2.y() / f - m1.y() / f));
    curve->setRecipientVolume(d_data->volume);
    return true;
}

// Reverses placeMarkers' storage. With the stored rect (10, 0.001, 40, 0.999) and f=1, the markers
// go to (10, 0.001) and (50, 1.0). A stored corner at exactly (0,0) leaves that marker where it
// was.
void LeakageRatePicker::takeOverLeakageRate(PlotCurve* curve)
{
    const QRectF r = curve->getLeakageRateRect();
    const double f = curve->getUnitFactor();
    setMarker1Value(QPointF(r.x(), r.y() * f));
    setMarker2Value(QPointF(r.x() + r.width(), (r.y() + r.height()) * f));
    setMarkerPens(curve->pen().color());
    marker1->show();
    marker2->show();
    d_data->volume = curve->getRecipientVolume();

    QwtPlotShapeItem* own = curve->getLeackageRateShapeItemPointer();
    if (own && own != shapeItem) {
        // an item of ours that never reached a plot would be lost otherwise
        if (shapeItem && !shapeItem->plot())
            delete shapeItem;
        // From here on the picker works on the curve's shape item.
        shapeItem = own;
    }
    if (QwtPlot* p = plot()) {
        marker1->attach(p);
        marker2->attach(p);
        d_data->itemsAttached = true;
    }
}

// Only events for the plot's canvas are handled. Move and release are always consumed, and so is a
// press unless selectionPress lets one through.
bool LeakageRatePicker::eventFilter(QObject* object, QEvent* event)
{
    QwtPlot* p = plot();
    if (!d_data || !p || object != p->canvas())
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (d_data->selectionPress) {
            d_data->selectionPress = false;
            return QwtPlotPicker::eventFilter(object, event);
        }
        // A press anywhere starts dragging. Only a press on a band widens a band, and only moves
        // on a band move a marker.
        d_data->dragging = true;
        setActiveGrabWidth(p->canvas()->width());
        emit lrDataChanged();
        return true;
    case QEvent::MouseMove:
        if (d_data->active)
            mouseMoved(static_cast<QMouseEvent*>(event)->localPos().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        d_data->dragging = false;
        // The release narrows every band back to 3 pixels, including the one widened on the press.
        setGrabWidth(3, false);
        return true;
    default:
        break;
    }
    return QwtPlotPicker::eventFilter(object, event);
}

// Widens one band only: the first band the pointer is on, in the order marker1 vertical, marker2
// vertical, marker1 horizontal, marker2 horizontal. Where marker1's vertical band crosses
// marker2's horizontal band, marker1's vertical band wins.
void LeakageRatePicker::setActiveGrabWidth(int width)
{
    const int order[] = {m1Vertical, m2Vertical, m1Horizontal, m2Horizontal};
    for (int band : order) {
        if (d_data->onBand[band]) {
            d_data->grabWidth[band] = width;
            return;
        }
    }
}

void LeakageRatePicker::setGrabWidth(int width, bool activeOnly)
{
    if (activeOnly) {
        setActiveGrabWidth(width);
        return;
    }
    // Resets every band to the same width.
    for (int& w : d_data->grabWidth)
        w = width;
}

void LeakageRatePicker::mouseMoved(QPoint pos)
{
    QWidget* canvas = d_data->canvas;
    if (!canvas)
        return;
    const QPoint p1 = transform(marker1->value());
    const QPoint p2 = transform(marker2->value());
    const int m = bandMargin;
    const int right = canvas->width() - 1;
    const int bottom = canvas->height() - 1;
    const int* w = d_data->grabWidth;

    // Example: with margin 0, width 3 and marker1 at pixel x=100, its vertical band covers x
    // 97..103. After a press it reaches a full canvas width on each side of the marker.
    const QRect bands[4] = {
        QRect(QPoint(p1.x() - m - w[m1Vertical], 0), QPoint(p1.x() + m + w[m1Vertical], bottom)),
        QRect(QPoint(0, p1.y() - m - w[m1Horizontal]), QPoint(right, p1.y() + m + w[m1Horizontal])),
        QRect(QPoint(p2.x() - m - w[m2Vertical], 0), QPoint(p2.x() + m + w[m2Vertical], bottom)),
        QRect(QPoint(0, p2.y() - m - w[m2Horizontal]), QPoint(right, p2.y() + m + w[m2Horizontal])),
    };
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        d_data->onBand[i] = bands[i].contains(pos);
        any = any || d_data->onBand[i];
    }

    CursorState wanted = cursorDefault;
    // A vertical band takes precedence over a horizontal one for the cursor.
    if (d_data->onBand[m1Vertical] || d_data->onBand[m2Vertical])
        wanted = cursorHorizontal;
    else if (d_data->onBand[m1Horizontal] || d_data->onBand[m2Horizontal])
        wanted = cursorVertical;
    if (wanted != d_data->cursorState) {
        d_data->cursorState = wanted;
        emit newCanvasCursor(wanted == cursorHorizontal ? QCursor(Qt::SizeHorCursor)
                             : wanted == cursorVertical ? QCursor(Qt::SizeVerCursor)
                                                        : d_data->savedCursor);
    }
    // a press on a band never changes the curve selection
    curvePicker->QwtPicker::setEnabled(d_data->cursorState == cursorDefault);

    PlotCurve* curve = d_data->curve;
    // Nothing moves without a press that is still held, a band under the pointer and a live curve.
    if (!any || !d_data->dragging || !curve)
        return;
    double distance = 0.0;
    // The marker snaps to the closest measured sample, so both markers always sit on curve points.
    const int index = curve->closestPoint(pos, &distance);
    if (index < 0)
        return;
    const QPointF sample = curve->sample(index);
    // Marker1 is moved when either of its bands is under the pointer, even when marker2's bands
    // are too.
    if (d_data->onBand[m1Vertical] || d_data->onBand[m1Horizontal])
        marker1->setValue(sample);
    else
        marker2->setValue(sample);

    const QPointF m1 = marker1->value();
    const QPointF m2 = marker2->value();
    shapeItem->setRect(QRectF(m1.x(), m1.y(), m2.x() - m1.x(), m2.y() - m1.y()));
    const double f = curve->getUnitFactor();
    // Written back in the same form as in placeMarkers, so a later takeOverLeakageRate finds the
    // dragged interval.
    curve->setLeakageRateRect(QRectF(m1.x(), m1.y() / f, m2.x() - m1.x(), m2.y() / f - m1.y() / f));
    curve->setRecipientVolume(d_data->volume);
    updateLabel();
    if (QwtPlot* p = plot())
        p->replot();
}

// The label is the curve title followed by the rate text. The marker pressures are divided by the
// unit factor before the calculation.
void LeakageRatePicker::updateLabel()
{
    PlotCurve* curve = d_data ? d_data->curve.data() : nullptr;
    if (!curve || !shapeItem)
        return;
    const double f = curve->getUnitFactor();
    const QPointF m1 = marker1->value();
    const QPointF m2 = marker2->value();
    QString text = curve->title().text();
    leakageRateText(m1.y() / f, m2.y() / f, m1.x(), m2.x(), d_data->volume, text);
    // the curve title comes from a gauge or a file: shown as plain text, never as markup
    QwtText title = curve->title();
    title.setText(text, QwtText::PlainText);
    shapeItem->setTitle(title);
    // From here the curve names this shape item. The destructor then leaves the item alone, and
    // takeOverLeakageRate restores it later.
    curve->setLeackageRateShapeItemPointer(shapeItem);
}

void LeakageRatePicker::leakageRateText(double p1, double p2, double t1, double t2, double volume,
                                        QString& text)
{
    // Static, and takes its unit factors and names from PlotUnits::rateUnits() on each call.
    LeakageRateCalc::appendText(p1, p2, t1, t2, volume, text, PlotUnits::rateUnits());
}

void LeakageRatePicker::colorChanged(QPen pen)
{
    setColor(pen.color());
}

void LeakageRatePicker::setColor(QColor color)
{
    PlotCurve* curve = d_data ? d_data->curve.data() : nullptr;
    if (!curve)
        return;
    // The alpha also reaches the outline pen, while the markers take the curve's full pen colour.
    // updateLegend refreshes the legend icon.
    color.setAlpha(80);
    shapeItem->setBrush(QBrush(color, Qt::SolidPattern));
    QPen pen = shapeItem->pen();
    pen.setColor(color);
    shapeItem->setPen(pen);
    setMarkerPens(curve->pen().color());
    if (QwtPlot* p = plot())
        p->updateLegend();
}

void LeakageRatePicker::setCanvasCursor(QCursor cursor)
{
    if (d_data && d_data->canvas)
        d_data->canvas->setCursor(cursor);
}

// The curve stops naming the shape item first, so later calls find no marking on it. Items are
// detached only when attached; the signal and replot need a plot.
void LeakageRatePicker::removeLeakageRate()
{
    if (!d_data)
        return;
    if (PlotCurve* curve = d_data->curve) {
        curve->setLeackageRateShapeItemPointer(nullptr);
        d_data->curve = nullptr;
    }
    marker1->hide();
    marker2->hide();
    shapeItem->hide();
    if (d_data->itemsAttached) {
        shapeItem->detach();
        marker1->detach();
        marker2->detach();
    }
    d_data->active = false;
    d_data->itemsAttached = false;
    if (QwtPlot* p = plot()) {
        p->replot();
        emit lrDataChanged();
    }
}

void LeakageRatePicker::setMarker1Value(QPointF point)
{
    // A point at exactly (0,0) is ignored and the marker keeps its value.
    if (marker1 && !(point.x() == 0.0 && point.y() == 0.0))
        marker1->setValue(point);
}

void LeakageRatePicker::setMarker2Value(QPointF point)
{
    if (marker2 && !(point.x() == 0.0 && point.y() == 0.0))
        marker2->setValue(point);
}
