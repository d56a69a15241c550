/*
 * Draws one measurement series on a Plot and keeps four marker curves (underrange, overrange,
 * error1, SEDIS) that show the sample status beside it. Each new_data_available runs newCurveData.
 * It first scans the new samples, or adopts a prepared scan, into the status index, the smallest
 * positive reading and the marker points. It then binds the series to a SeriesData store and
 * reports the grown range to Plot::curveRangeGrew. newMeasurementStarted and a unit change go
 * through clearPrivateData, which starts the per-series state afresh but keeps the data pointer
 * and the leakage-rate marking. The drawing overrides shift the time map by the drag offset, split
 * lines into pieces at segment gaps, fill the line cache ahead in prepareDrawing, and thin symbols
 * to one per pixel.
 */
#include "plotcurve.h"

#include "markercurve.h"
#include "plot.h"
#include "plotunits.h"
#include "seriesdata.h"
#include "seriesscan.h"

#include "measuredata.h"
#include "statusrunindex.h"

#include <QDebug>
#include <QPainter>
#include <QThread>
#include <qwt_clipper.h>
#include <qwt_graphic.h>
#include <qwt_legend_data.h>
#include <qwt_painter.h>
#include <qwt_plot.h>
#include <qwt_plot_shapeitem.h>
#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_map.h>
#include <qwt_symbol.h>
#include <qwt_text.h>
#include <qwt_transform.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <cmath>

#include "leakageratepicker.h"

// Per-series state. clearPrivateData replaces the whole block, so only the data pointer, shape
// item, leakage rectangle and volume outlive a new measurement or a unit change.
class PlotCurve::PrivateData
{
public:
    bool attached = false;
    QColor markerColor = Qt::black;
    QPointer<measureData> m_data;
    // Converts the stored base-unit pressures to the display unit; it is read once per block, and
    // updateUnitFactor rebuilds the block to pick up a new unit.
    double unitFactor = PlotUnits::pressureFactor();
    // Status runs, error-1 gaps and line segments of the series scanned so far.
    statusRunIndex status;
    // Sum of every setTimeOffset shift. The isXAt queries subtract it, because the status ranges
    // keep the times as they were when scanned.
    double timeOffset = 0;
    bool dataReduction = false;
    // Kept within 1..10 by setDataReductionFactor.
    int reductionFactor = 1;
    // Copied from the store only while reduction is on; linePieces uses them in place of the
    // status segments when the factor is not 1.
    QList<int> reducedSegmentStarts;
    QList<int> reducedSegmentStops;
    QwtPlotShapeItem* pLeackageRateShapeItem = nullptr;
    // Held in the base unit for pressure; every shape rectangle is derived from it by multiplying
    // its y edges by unitFactor.
    QRectF leakageRateRect = QRectF(0, 0, 0, 0);
    // Kept at 0 or above by every setter.
    double recipientVolume = 0;
    // What the plot fitted its axes to for this series so far.
    Plot::CurveFit fit;
    // Smallest reading above 0 scanned so far (base unit), for autoscaling a log axis.
    double minPositive = std::numeric_limits<double>::infinity();
};

// The marker curves are built once here and live as long as this curve; clearPrivateData only
// empties their points.
PlotCurve::PlotCurve(const QString& title)
    : QObject(nullptr), QwtPlotCurve(title), d_data(new PrivateData)
{
    setSymbol(new QwtSymbol(QwtSymbol::NoSymbol));
    setLegendAttribute(QwtPlotCurve::LegendShowLine, true);
    setLegendAttribute(QwtPlotCurve::LegendShowSymbol, true);
    setLegendAttribute(QwtPlotCurve::LegendShowBrush, true);
    setRenderHint(QwtPlotItem::RenderAntialiased, false);
    setRenderThreadCount(0);

    // The type numbers here are the ones markerCurve(int) maps back to its curves.
    const struct {
        std::unique_ptr<MarkerCurve>* field;
        const char* title;
        int type;
    } markers[] = {{&markerUnderrange, "underrange", 0},
                   {&markerOverrange, "overrange", 1},
                   {&markerError1, "error1", 2},
                   {&markerSEDIS, "_SEDIS", 3}};
    for (const auto& m : markers) {
        auto* mc = new MarkerCurve(QString::fromLatin1(m.title));
        mc->setParentCurve(this);
        mc->setMarkerType(m.type);
        mc->setSymbolThinning(1);
        mc->setVisible(true);
        m.field->reset(mc);
    }
    // setMarkerType skips an unchanged type, so build the underrange symbol here.
    markerUnderrange->updateSymbol();
}

PlotCurve::~PlotCurve()
{
    // The private data goes before the marker curves, as it always did.
    d_data.reset();
}

// ---------------------------------------------------------------- series

void PlotCurve::setDataPointer(measureData* data)
{
    // A null pointer leaves the previous series and its connections in place.
    if (!data) {
        qDebug() << "void PlotCurve::setDataPointer(measureData*)" << "*m_data==nullptr";
        return;
    }
    d_data->m_data = data;
    // Lines kept for the old series no longer match the new one.
    lineCache.invalidate();
    // Both slots read the series; the connection delivers them in this object's (GUI) thread.
    connect(data, &measureData::new_data_available, this, &PlotCurve::newCurveData,
            Qt::UniqueConnection);
    // UniqueConnection keeps a repeated call with the same series from delivering each signal
    // twice.
    connect(data, &measureData::newMeasurementStarted, this, &PlotCurve::clearPrivateData,
            Qt::UniqueConnection);
}

// Held until the next scanNewSamples. adoptPreparedScan moves it out, so a scan is offered at most
// once, used or not.
void PlotCurve::setPreparedScan(std::shared_ptr<const SeriesScan> scan)
{
    preparedScan = std::move(scan);
}

// Null once the measureData object has been destroyed, since the pointer is a QPointer.
measureData* PlotCurve::getDataPointer() const
{
    return d_data->m_data.data();
}

// Both the series and its device must still exist; every series reader checks this first.
bool PlotCurve::isPointerValid()
{
    if (d_data->m_data.isNull()) {
        qDebug() << "bool PlotCurve::isPointerValid()" << "*m_data==nullptr";
        return false;
    }
    if (d_data->m_data->device.isNull()) {
        qDebug() << "bool PlotCurve::isPointerValid()" << "*m_data.data()->dev==nullptr";
        return false;
    }
    return true;
}

// True only when the pointer checks pass and at least one time has arrived.
bool PlotCurve::hasData()
{
    return isPointerValid() && !d_data->m_data->times.isEmpty();
}

// Scales with the current global factor, not the curve's own unitFactor; gives (0,0) without a
// series.
QPointF PlotCurve::getValueRange()
{
    const double f = PlotUnits::pressureFactor();
    const measureData* m = d_data->m_data.data();
    if (!m)
        return QPointF(0, 0);
    return QPointF(m->minimum * f, m->maximum * f);
}

// Infinity until a positive reading has been scanned, because infinity times a positive factor
// stays infinite.
double PlotCurve::lowestPositive() const
{
    return d_data->minPositive * d_data->unitFactor;
}

double PlotCurve::getUnitFactor() const { return d_data->unitFactor; }

// The block is rebuilt first, so the status, the marker points and the summaries are all scanned
// again with the new factor. The leakage shape is then rescaled: a rect with y from 1 to 3 base
// units and f = 100 becomes a shape from 100 with height 200.
void PlotCurve::updateUnitFactor()
{
    clearPrivateData();
    d_data->unitFactor = PlotUnits::pressureFactor();
    newCurveData();
    if (d_data->pLeackageRateShapeItem) {
        const QRectF r = d_data->leakageRateRect.normalized();
        const double f = d_data->unitFactor;
        d_data->pLeackageRateShapeItem->setRect(
            QRectF(r.x(), r.y() * f, r.width(), (r.y() + r.height()) * f - r.y() * f));
        if (leakageRatePicker) {
            // Marker 1 sits at the end time and upper pressure, marker 2 at the start time and
            // lower pressure.
            leakageRatePicker->setMarker1Value(QPointF(r.x() + r.width(), (r.y() + r.height()) * f));
            leakageRatePicker->setMarker2Value(QPointF(r.x(), r.y() * f));
        }
    }
    updatePlot();
}

// ---------------------------------------------------------------- private block and update

void PlotCurve::clearPrivateData()
{
    // Saved before the old block is destroyed.
    QPointer<measureData> data = d_data->m_data;
    QwtPlotShapeItem* shape = d_data->pLeackageRateShapeItem;
    const QRectF rect = d_data->leakageRateRect;
    const double volume = d_data->recipientVolume;

    // Status, fit, minPositive, time offset, reduction switch and factor, and marker colour all
    // return to their defaults; unitFactor takes the current global factor.
    d_data = std::make_unique<PrivateData>();
    d_data->m_data = data;
    d_data->pLeackageRateShapeItem = shape;
    d_data->leakageRateRect = rect;
    // A negative volume is kept as 0.
    d_data->recipientVolume = qMax(volume, 0.0);

    for (MarkerCurve* marker : {markerUnderrange.get(), markerOverrange.get(), markerError1.get(), markerSEDIS.get()})
        marker->clearPoints();
    valueSummary.clear();
    lineCache.invalidate();
}

Plot* PlotCurve::ownPlot() const
{
    return dynamic_cast<Plot*>(plot());
}

void PlotCurve::newCurveData()
{
    // A queued call back into the curve's own thread; the cross-thread call itself returns without
    // reading anything.
    if (QThread::currentThread() != thread()) {
        // The series is only read in the curve's (GUI) thread.
        QMetaObject::invokeMethod(this, &PlotCurve::newCurveData, Qt::QueuedConnection);
        return;
    }
    if (!isPointerValid())
        return;
    Plot* p = ownPlot();
    if (!p) {
        qDebug() << "void PlotCurve::newCurveData()" << "*plot==nullptr";
        return;
    }
    measureData* m = d_data->m_data.data();

    // Scanned before the store is filled, so the error1 indices handed to it include the new
    // samples.
    scanNewSamples();

    const sampleSeries<double>& T = m->times;
    const sampleSeries<double>& V = m->values;
    // The shortest of the three series, so a sample whose time, value or flag has not yet arrived
    // is not read.
    const int n = std::min({T.size(), V.size(), m->flags.size()});

    // A view store is brought up to date in place: no allocation per sample.
    const bool reduce = SeriesData::reductionApplies(d_data->dataReduction, d_data->reductionFactor, n);
    // A store is reused only while the curve still draws from the store it set itself. A store
    // replaced through setData from outside is never touched.
    SeriesData* current = drawsFromOwnStore() ? const_cast<SeriesData*>(ownStore) : nullptr;
    const bool reuse = !reduce && current && current->isView();
    // A reduced series, or one with no reusable view, gets a new store. setData below hands it to
    // the Qwt series store in place of the old one.
    SeriesData* store = reuse ? current : new SeriesData;
    store->setFactor(d_data->unitFactor);
    store->setMinValue(m->minimum);
    store->setMaxValue(m->maximum);
    store->setDataReduction(d_data->dataReduction);
    store->setDataReductionFactor(d_data->reductionFactor);
    store->setError1StartIndices(d_data->status.error1Starts());
    store->setError1StopIndices(d_data->status.error1Stops());
    if (reduce) {
        // Reduction copies the samples into the store.
        store->setSamples(T, V);
    } else {
        // A view reads the measureData arrays directly, without a copy; only the first n samples
        // count.
        store->setSeriesView(m, &m->times, &m->values, n);
        // A summary covering more samples than exist means the series shrank, so it starts over
        // instead of extending.
        if (valueSummary.covered() > n)
            valueSummary.clear();
        valueSummary.extend(V, n);
    }

    if (d_data->dataReduction) {
        d_data->reducedSegmentStarts = store->getSegmentStartIndices();
        d_data->reducedSegmentStops = store->getSegmentStopIndices();
    } else {
        d_data->reducedSegmentStarts.clear();
        d_data->reducedSegmentStops.clear();
    }

    // Bumped on every update; prepareDrawing reports it when no lines are kept.
    ++dataRevision;
    if (reuse) {
        // The viewed series only grew: the kept lines go on from their last column.
        itemChanged();
    } else {
        setData(store);
        ownStore = store;
        lineCache.invalidate();
    }

    const double f = PlotUnits::pressureFactor();
    // For example, times 0 to 120 give a timeSpan of 120. The pressures use the global factor,
    // like getValueRange.
    p->curveRangeGrew(d_data->fit, {n, m->minimum * f, m->maximum * f, n > 1 ? T.at(n - 1) - T.at(0) : 0.0});
}

// Feeds only the samples not yet scanned into the status index and the marker curves.
void PlotCurve::scanNewSamples()
{
    const measureData* m = d_data->m_data.data();
    const sampleSeries<double>& T = m->times;
    const sampleSeries<double>& V = m->values;
    const int n = std::min({T.size(), V.size(), m->flags.size()});
    PrivateData* d = d_data.get();

    // Runs before the store is updated, so an automatic interval follows the size the curve had
    // before this update.
    updateSymbolInterval();
    // When a prepared scan is adopted, status.scanned() equals its count, and the loop below
    // starts at that count.
    adoptPreparedScan(n);

    for (int i = d->status.scanned(); i < n; ++i) {
        // Only readings above 0 count, in the base unit; boundingRect needs them for a logarithmic
        // axis.
        if (V[i] > 0.0 && V[i] < d->minPositive)
            d->minPositive = V[i];
    }
    // feed returns a mark for each new sample that needs a marker point.
    markSamples(d->status.feed(T, m->flags, m->errorTimes, n));
}

void PlotCurve::markSamples(const QVector<statusRunIndex::mark>& marks)
{
    const measureData* m = d_data->m_data.data();
    const double uf = d_data->unitFactor;
    // In the order of statusRunIndex::mark::Kind.
    MarkerCurve* const markers[] = {markerUnderrange.get(), markerOverrange.get(), markerSEDIS.get(), markerError1.get()};
    // This array puts SEDIS before error1, unlike the numbering of markerCurve(int); each mark's
    // point is its time and its value in the display unit.
    for (const statusRunIndex::mark& k : marks)
        markers[k.kind]->appendPoint(QPointF(m->times[k.index], m->values[k.index] * uf));
}

// A prepared scan replaces scanning only for a curve that has scanned nothing. It must cover
// exactly n samples and match the current series; otherwise it is dropped and the normal scan does
// the work.
void PlotCurve::adoptPreparedScan(int n)
{
    const std::shared_ptr<const SeriesScan> scan = std::move(preparedScan);
    const measureData* m = d_data->m_data.data();
    PrivateData* d = d_data.get();
    if (!scan || !m || scan->count != n || !scan->describes(m->times, m->values, m->flags)
        || d->status.scanned() != 0 || valueSummary.covered() != 0)
        return;
    d->status = scan->status;
    d->minPositive = scan->minPositive;
    valueSummary = scan->summary;
    markSamples(scan->marks);
}

// ---------------------------------------------------------------- status

namespace {
QwtInterval toInterval(const statusRunIndex::timeRange& r)
{
    // Closed ranges include their end times, open ones exclude them.
    return QwtInterval(r.from, r.to, r.closed ? QwtInterval::IncludeBorders : QwtInterval::ExcludeBorders);
}

bool inAny(const QList<statusRunIndex::timeRange>& list, double t)
{
    // Linear search over the ranges; returns at the first one that holds t.
    for (const statusRunIndex::timeRange& r : list) {
        if (toInterval(r).contains(t))
            return true;
    }
    return false;
}
}

bool PlotCurve::hasUnderrange() const { return !d_data->status.underrange().isEmpty(); }
bool PlotCurve::hasOverrange() const { return !d_data->status.overrange().isEmpty(); }
bool PlotCurve::hasSEDIS() const { return !d_data->status.sensorDisabled().isEmpty(); }
bool PlotCurve::hasError1() const { return d_data->status.hasError1(); }
// t is a shown time, so the accumulated offset is taken off before the lookup.
bool PlotCurve::isUnderrangeAt(double t) const { return inAny(d_data->status.underrange(), t - d_data->timeOffset); }
bool PlotCurve::isOverrangeAt(double t) const { return inAny(d_data->status.overrange(), t - d_data->timeOffset); }
bool PlotCurve::isSEDISAt(double t) const { return inAny(d_data->status.sensorDisabled(), t - d_data->timeOffset); }
bool PlotCurve::isError1At(double t) const { return inAny(d_data->status.error1(), t - d_data->timeOffset); }

QList<int> PlotCurve::segmentStarts() const { return d_data->status.segmentStarts(); }
QList<int> PlotCurve::segmentStops() const { return d_data->status.segmentStops(); }
QList<int> PlotCurve::error1Starts() const { return d_data->status.error1Starts(); }
QList<int> PlotCurve::error1Stops() const { return d_data->status.error1Stops(); }
QList<int> PlotCurve::reducedSegmentStarts() const { return d_data->reducedSegmentStarts; }
QList<int> PlotCurve::reducedSegmentStops() const { return d_data->reducedSegmentStops; }

// Types 0 to 3 as numbered in the constructor; any other value gives null.
MarkerCurve* PlotCurve::markerCurve(int type) const
{
    switch (type) {
    case 0: return markerUnderrange.get();
    case 1: return markerOverrange.get();
    case 2: return markerError1.get();
    case 3: return markerSEDIS.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------- plot membership and look

void PlotCurve::attachToPlot(QwtPlot* p)
{
    // The marker curves go onto the same plot, so they scale and redraw with it; the attached flag
    // lets the symbol setters know a replot is worth doing.
    attach(p);
    markerUnderrange->attach(p);
    markerOverrange->attach(p);
    markerError1->attach(p);
    markerSEDIS->attach(p);
    d_data->attached = true;
}

void PlotCurve::detachFromPlot()
{
    detach();
    markerUnderrange->detach();
    markerOverrange->detach();
    markerError1->detach();
    markerSEDIS->detach();
    d_data->attached = false;
}

void PlotCurve::setColor(const QColor& color)
{
    // The rebuilt private block starts at black again while the pen keeps its colour:
    // only a colour both already have is a no-op.
    if (color == d_data->markerColor && color == pen().color())
        return;
    d_data->markerColor = color;
    QPen p = pen();
    p.setColor(color);
    setPen(p);
    Q_EMIT penChanged(p);
    markerUnderrange->setColor(color);
    markerOverrange->setColor(color);
    markerError1->setColor(color);
    markerSEDIS->setColor(color);
    // The marker curves changed too, so the whole plot is redrawn.
    if (plot())
        plot()->replot();
}

void PlotCurve::setCurveVisible(bool on)
{
    setVisible(on);
    markerUnderrange->setVisible(on);
    markerOverrange->setVisible(on);
    markerError1->setVisible(on);
    markerSEDIS->setVisible(on);
    if (d_data->pLeackageRateShapeItem) {
        // The leakage shape follows the curve's visibility and stacking order.
        d_data->pLeackageRateShapeItem->setVisible(on);
        d_data->pLeackageRateShapeItem->setZ(z());
    }
    if (plot()) {
        plot()->updateLegend();
        qDebug() << "void PlotCurve::setCurveVisible(bool)" << "x-AutoScale ="
                 << (plot()->axisAutoScale(QwtPlot::xBottom) ? "true" : "false") << ", y-AutoScale ="
                 << (plot()->axisAutoScale(QwtPlot::yLeft) ? "true" : "false");
    } else {
        qDebug() << "void PlotCurve::setCurveVisible(bool)" << "plot()==nullptr (second)";
    }
}

void PlotCurve::setMarkerCurvesVisible(bool on)
{
    markerOverrange->setVisible(on);
    markerUnderrange->setVisible(on);
    markerError1->setVisible(on);
    markerSEDIS->setVisible(on);
}

void PlotCurve::updatePlot()
{
    if (!plot()) {
        qDebug() << "void PlotCurve::updatePlot()" << "*plot()==nullptr";
        return;
    }
    plot()->replot();
}

void PlotCurve::setSymbolInterval(int n)
{
    // Zero or negative gives 1. The value takes effect at once only when the interval is not
    // automatic.
    symbolInterval = n > 0 ? n : 1;
    if (!symbolIntervalAutomatic)
        currentSymbolInterval = symbolInterval;
    if (d_data->attached)
        updatePlot();
}

int PlotCurve::getSymbolInterval() const { return symbolInterval; }
int PlotCurve::getCurrentSymbolInterval() const { return currentSymbolInterval; }

void PlotCurve::setSymbolIntervalAutomatic(bool on)
{
    symbolIntervalAutomatic = on;
    if (!d_data->attached)
        return;
    // Switching modes recomputes or restores the current interval before the replot.
    if (on)
        calcAutomaticSymbolInterval();
    else
        currentSymbolInterval = symbolInterval;
    updatePlot();
}

bool PlotCurve::isSymbolIntervalAutomatic() const { return symbolIntervalAutomatic; }

void PlotCurve::updateSymbolInterval()
{
    if (symbolIntervalAutomatic)
        calcAutomaticSymbolInterval();
    else
        currentSymbolInterval = symbolInterval;
}

void PlotCurve::calcAutomaticSymbolInterval()
{
    // One symbol per ten points: 2500 points give 250. Fewer than ten give 0, which drawSymbols
    // raises to 1.
    currentSymbolInterval = int(dataSize() / 10);
}

// Rebuilds the store at once. Unlike setDataReductionFactor, no replot is requested here.
void PlotCurve::setDataReductionEnabled(bool on)
{
    d_data->dataReduction = on;
    newCurveData();
}

bool PlotCurve::isDataReductionEnabled() const { return d_data->dataReduction; }

void PlotCurve::setDataReductionFactor(int factor)
{
    // For example 25 becomes 10 and 0 becomes 1; the store is rebuilt only when reduction is on.
    d_data->reductionFactor = qBound(1, factor, 10);
    if (d_data->dataReduction) {
        newCurveData();
        updatePlot();
    }
}

int PlotCurve::getDataReductionFactor() const { return d_data->reductionFactor; }

void PlotCurve::setTimeOffset(double dx)
{
    // The series' times were shifted in place.
    lineCache.invalidate();
    // Offsets accumulate, so two shifts of 5 leave an offset of 10.
    d_data->timeOffset += dx;
    for (MarkerCurve* marker : {markerUnderrange.get(), markerOverrange.get(), markerError1.get(), markerSEDIS.get()})
        marker->setTimeOffset(dx);
    // Only the stored rectangle moves; its left edge moves by dx.
    if (d_data->pLeackageRateShapeItem) {
        QRectF r = d_data->leakageRateRect.normalized();
        r.moveLeft(r.left() + dx);
        d_data->leakageRateRect = r;
    }
}

double PlotCurve::getTimeOffset() const { return d_data->timeOffset; }

void PlotCurve::setDragOffset(double dx)
{
    // A drawing shift only: the samples and the status ranges keep their times.
    dragOffset = dx;
}

double PlotCurve::getDragOffset() const { return dragOffset; }

bool PlotCurve::drawsFromOwnStore() const
{
    // False when the data was replaced from outside or no store was set yet.
    return ownStore && data() == ownStore;
}

// ---------------------------------------------------------------- leakage-rate marking

void PlotCurve::updateLeakageRateTitle()
{
    // The curve title comes from a gauge or a file: plain text, never read as markup.
    QwtText t = title();
    // The shape's legend text is the curve title followed by the leakage text for the stored
    // rectangle and volume.
    t.setText(leakageRateTitle(d_data->leakageRateRect, d_data->recipientVolume),
              QwtText::PlainText);
    d_data->pLeackageRateShapeItem->setTitle(t);
}

QString PlotCurve::leakageRateTitle(const QRectF& rect, double volume) const
{
    QString text = title().text();
    // Arguments are lower and upper pressure, then start and end time, all from the rectangle's
    // edges.
    LeakageRatePicker::leakageRateText(rect.y(), rect.y() + rect.height(), rect.x(),
                                       rect.x() + rect.width(), volume, text);
    return text;
}

void PlotCurve::setLeakageRate(const QRectF& rect, double volume)
{
    // A new shape item each call; the pointer is replaced, and the previous item is not detached
    // here.
    auto* item = new QwtPlotShapeItem(QString());
    d_data->pLeackageRateShapeItem = item;
    d_data->leakageRateRect = rect;
    d_data->recipientVolume = volume > 0 ? volume : 0;

    item->setZ(0);
    item->setLegendMode(QwtPlotShapeItem::LegendColor);
    item->setAxes(QwtPlot::xBottom, QwtPlot::yLeft);
    item->setItemAttribute(QwtPlotItem::AutoScale, true);
    item->setItemAttribute(QwtPlotItem::Legend, true);
    item->setLegendIconSize(QSize(20, 10));
    const double f = d_data->unitFactor;
    // Both y edges are scaled separately, so the height is the scaled top minus the scaled bottom.
    item->setRect(QRectF(rect.x(), rect.y() * f, rect.width(), (rect.y() + rect.height()) * f - rect.y() * f));
    // Needs the curve to be on a plot; otherwise the colour step logs and returns, and the item is
    // not attached to a plot.
    setLeakageRateShapeItemColor(pen().color());
    updateLeakageRateTitle();
    item->attach(plot());
}

bool PlotCurve::hasLeakageRate() const { return d_data->pLeackageRateShapeItem != nullptr; }
QwtPlotShapeItem* PlotCurve::getLeackageRateShapeItemPointer() const { return d_data->pLeackageRateShapeItem; }
void PlotCurve::setLeackageRateShapeItemPointer(QwtPlotShapeItem* item) { d_data->pLeackageRateShapeItem = item; }
QRectF PlotCurve::getLeakageRateRect() const { return d_data->leakageRateRect; }
void PlotCurve::setLeakageRateRect(const QRectF& rect) { d_data->leakageRateRect = rect; }
double PlotCurve::getRecipientVolume() const { return d_data->recipientVolume; }
void PlotCurve::setRecipientVolume(double volume) { d_data->recipientVolume = volume > 0 ? volume : 0; }

void PlotCurve::setLeakageRateShapeItemColor(QColor color)
{
    if (!plot()) {
        qDebug() << "void PlotCurve::setLeakageRateShapeItemColor(QColor)" << "*plot()==nullptr";
        return;
    }
    if (!d_data->pLeackageRateShapeItem) {
        qDebug() << "void PlotCurve::setLeakageRateShapeItemColor(QColor)"
                 << "d_data->pLeackageRateShapeItem==nullptr";
        return;
    }
    // Alpha 80 of 255 lets the curve show through the marked area.
    color.setAlpha(80);
    d_data->pLeackageRateShapeItem->setBrush(QBrush(color, Qt::SolidPattern));
    d_data->pLeackageRateShapeItem->setPen(QPen(color));
    plot()->updateLegend();
}

void PlotCurve::shapeItemUnitChanged()
{
    if (!d_data->pLeackageRateShapeItem)
        return;
    updateLeakageRateTitle();
    updatePlot();
}

LeakageRatePicker* PlotCurve::getLeakageRatePicker() const
{
    return leakageRatePicker.data();
}

void PlotCurve::setLeakageRatePicker(LeakageRatePicker* picker)
{
    leakageRatePicker = picker;
}

// Counts the samples inside both current axis divisions and records the indices of the lowest and
// highest of them; without a plot the defaults come back unchanged.
PlotCurve::VisibleExtremes PlotCurve::getVisibleExtremes(const PlotCurve* curve)
{
    VisibleExtremes result;
    if (!curve || !curve->plot())
        return result;
    const QwtScaleDiv xDiv = curve->plot()->axisScaleDiv(QwtPlot::xBottom);
    const QwtScaleDiv yDiv = curve->plot()->axisScaleDiv(QwtPlot::yLeft);
    double low = 2000.0;
    double high = -1.0;
    const int n = int(curve->dataSize());
    for (int i = 0; i + 1 < n; ++i) {
        const QPointF p = curve->sample(i);
        if (xDiv.contains(p.x()) && yDiv.contains(p.y())) {
            result.pointCount += 1;
            if (p.y() < low) {
                low = p.y();
                result.lowIndex = i;
            }
            if (p.y() > high) {
                high = p.y();
                result.highIndex = i;
            }
        }
    }
    return result;
}

QRectF PlotCurve::boundingRect() const
{
    QRectF r = QwtPlotCurve::boundingRect();
    const QwtPlot* p = plot();
    // An invalid rect, or one whose lowest reading is already above 0, needs no change.
    if (!p || r.height() < 0.0 || r.top() > 0.0)
        return r;
    if (!dynamic_cast<const QwtLogScaleEngine*>(p->axisScaleEngine(yAxis())))
        return r;
    // A logarithmic axis cannot reach 0 or below: autoscale it to the readings it can show.
    const double low = d_data->minPositive * d_data->unitFactor;
    // With no positive reading, or none at or below the highest, a rect with negative height is
    // returned, which Qwt's autoscaling treats as empty. For readings from -2 to 50 with a
    // smallest positive of 0.5, the rect starts at 0.5.
    if (!std::isfinite(low) || !(low > 0.0) || !(r.bottom() >= low))
        return QRectF(r.left(), 1.0, r.width(), -1.0);
    r.setTop(low);
    return r;
}

QwtGraphic PlotCurve::legendIcon(int index, const QSizeF& size) const
{
    // Fixed icon width of 20 so all legend entries line up whatever size the legend asks for.
    return QwtPlotCurve::legendIcon(index, QSizeF(20, size.height()));
}

QList<QwtLegendData> PlotCurve::legendData() const
{
    QList<QwtLegendData> list = QwtPlotCurve::legendData();
    for (QwtLegendData& entry : list) {
        QwtText t = entry.title();
        // Titles come from gauges or files, so markup in them is shown as text.
        t.setText(t.text(), QwtText::PlainText);
        entry.setValue(QwtLegendData::TitleRole, QVariant::fromValue(t));
    }
    return list;
}

void PlotCurve::legendChanged()
{
    QwtPlotCurve::legendChanged();
    // d_data is checked because the destructor releases it first.
    if (d_data && d_data->pLeackageRateShapeItem)
        updateLeakageRateTitle();
}

// ---------------------------------------------------------------- drawing

namespace {
bool isLogMap(const QwtScaleMap& map)
{
    return dynamic_cast<const QwtLogTransform*>(map.transformation()) != nullptr;
}
}

void PlotCurve::drawSeries(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                           const QRectF& canvasRect, int from, int to) const
{
    // Without a drag the library draws with the map as it is.
    if (dragOffset == 0.0) {
        QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, from, to);
        return;
    }
    // A time map moved the other way shows every point dragOffset later.
    QwtScaleMap shifted = xMap;
    // With a map of 0..100 and dragOffset 10, the interval becomes -10..90, so a sample at time 0
    // lands where time 10 would be.
    shifted.setScaleInterval(xMap.s1() - dragOffset, xMap.s2() - dragOffset);
    QwtPlotCurve::drawSeries(painter, shifted, yMap, canvasRect, from, to);
}

CurvePoints PlotCurve::pointsForDrawing(sampleSeries<double>& x, sampleSeries<double>& y) const
{
    CurvePoints points;
    // The own store is read in place without copying; the value summary only applies to a view,
    // whose values it was built from.
    if (drawsFromOwnStore()) {
        points.xs = ownStore->xValues();
        points.ys = ownStore->yValues();
        points.factor = ownStore->getFactor();
        points.summary = ownStore->isView() ? &valueSummary : nullptr;
        return points;
    }
    // Points set from outside: copied once per redraw, already in the display unit.
    const int n = int(dataSize());
    x.clear();
    y.clear();
    // Samples come through the series interface one by one into the caller's buffers, which must
    // outlive the returned pointers.
    for (int i = 0; i < n; ++i) {
        const QPointF p = sample(i);
        x.append(p.x());
        y.append(p.y());
    }
    points.xs = &x;
    points.ys = &y;
    return points;
}

void PlotCurve::drawCurve(QPainter* painter, int style, const QwtScaleMap& xMap,
                          const QwtScaleMap& yMap, const QRectF& canvasRect, int from, int to) const
{
    const CurveStylePainter* stylePainter = CurveStylePainter::forStyle(style);
    if (!stylePainter)
        return;
    sampleSeries<double> copyX, copyY;
    const CurvePoints points = pointsForDrawing(copyX, copyY);
    if (!points.xs || !points.ys)
        return;
    // The index range is clamped to the samples that exist; an empty range draws nothing.
    to = qMin(to, int(dataSize()) - 1);
    from = qMax(from, 0);
    if (from > to)
        return;

    CurvePaintSetup setup;
    setup.painter = painter;
    setup.xMap = &xMap;
    setup.yMap = &yMap;
    setup.canvasRect = canvasRect;
    setup.pen = pen();
    setup.baseline = baseline();
    setup.vertical = orientation() == Qt::Vertical;
    setup.stepsInverted = testCurveAttribute(QwtPlotCurve::Inverted);

    // Styles that do not break at gaps get the whole range in one call.
    if (!stylePainter->breaksAtGaps()) {
        stylePainter->paint(setup, points, from, to);
        return;
    }
    if (keepsLines(style))
        setup.lineCache = &lineCache;
    // Each piece is painted on its own, numbered so the line cache can keep its lines apart.
    const QVector<QPair<int, int>> pieces = linePieces(from, to);
    for (int k = 0; k < pieces.size(); ++k) {
        setup.piece = k;
        stylePainter->paint(setup, points, pieces[k].first, pieces[k].second);
    }
    if (setup.lineCache)
        lineCache.finish(pieces.size());
}

QVector<QPair<int, int>> PlotCurve::linePieces(int from, int to) const
{
    QVector<QPair<int, int>> pieces;
    const bool reduced = d_data->dataReduction && d_data->reductionFactor != 1;
    const QList<int>& starts = reduced ? d_data->reducedSegmentStarts : d_data->status.segmentStarts();
    const QList<int>& stops = reduced ? d_data->reducedSegmentStops : d_data->status.segmentStops();
    // Gives no pieces unless the last segment is still open or there is an error1 gap.
    if (!(starts.size() > stops.size() || d_data->status.hasError1()))
        return pieces;
    auto piece = [&](int a, int b) {
        if (a <= b)
            pieces.append({a, b});
    };
    // Closed segments are clipped to from..to. For starts {0, 50}, stops {40} and range 0..99,
    // this gives (0,40), then the open last segment (50,99).
    for (int k = 0; k + 1 < starts.size() && k < stops.size(); ++k)
        piece(qMax(from, starts[k]), qMin(to, stops[k]));
    const int lastStart = starts.isEmpty() ? 0 : starts.last();
    piece(qMax(from, lastStart), to);
    return pieces;
}

// Only lines from the own store are kept: points set from outside are copied per drawing.
bool PlotCurve::keepsLines(int style) const
{
    return style == QwtPlotCurve::Lines && drawsFromOwnStore();
}

// Brings the kept lines up to date before drawing, using the same shifted maps drawSeries will
// hand on. Plot::prepareCurves runs this for several curves side by side.
quint64 PlotCurve::prepareDrawing(const QwtScaleMap& xMap, const QwtScaleMap& yMap)
{
    const bool symbols = symbol() && symbol()->style() != QwtSymbol::NoSymbol;
    const int n = int(dataSize());
    // With symbols, another style or no points, the top bit marks the revision as one the line
    // cache does not hold.
    if (symbols || !keepsLines(style()) || n <= 0)
        return dataRevision | (quint64(1) << 63);
    sampleSeries<double> copyX, copyY;
    const CurvePoints points = pointsForDrawing(copyX, copyY);
    if (!points.xs || !points.ys)
        return dataRevision | (quint64(1) << 63);
    // The maps drawSeries hands on.
    QwtScaleMap shifted = xMap;
    if (dragOffset != 0.0)
        shifted.setScaleInterval(xMap.s1() - dragOffset, xMap.s2() - dragOffset);
    CurvePaintSetup setup;
    setup.xMap = &shifted;
    setup.yMap = &yMap;
    setup.lineCache = &lineCache;
    const bool round = QwtPainter::roundingAlignment();
    const QVector<QPair<int, int>> pieces = linePieces(0, n - 1);
    for (int k = 0; k < pieces.size(); ++k) {
        setup.piece = k;
        lineCache.lines(k, setup, points, pieces[k].first, pieces[k].second, round);
    }
    lineCache.finish(pieces.size());
    // The cache's own revision tells the caller whether the kept lines changed.
    return lineCache.revision();
}

void PlotCurve::drawSymbols(QPainter* painter, const QwtSymbol& symbol, const QwtScaleMap& xMap,
                            const QwtScaleMap& yMap, const QRectF& canvasRect, int from, int to) const
{
    Q_UNUSED(canvasRect)
    sampleSeries<double> copyX, copyY;
    const CurvePoints points = pointsForDrawing(copyX, copyY);
    if (!points.xs || !points.ys)
        return;
    const sampleSeries<double>& xs = *points.xs;
    const sampleSeries<double>& ys = *points.ys;
    to = qMin(to, int(dataSize()) - 1);
    // A range starting below 0 or left empty by clamping draws no symbols.
    if (from < 0 || to < from)
        return;

    // Only the visible index range, never a reading the axis cannot show, and one
    // symbol per pixel: a long series with symbols still draws quickly.
    const bool logY = isLogMap(yMap);
    const double factor = points.factor;
    const double xl = std::min(xMap.s1(), xMap.s2());
    const double xh = std::max(xMap.s1(), xMap.s2());
    // Binary searches rely on the times ascending, to find the first and last index inside the
    // visible time interval.
    int lo = int(std::lower_bound(xs.begin() + from, xs.begin() + to + 1, xl) - xs.begin());
    int hi = int(std::upper_bound(xs.begin() + from, xs.begin() + to + 1, xh) - xs.begin()) - 1;
    const int step = qMax(1, currentSymbolInterval);
    // Stay on the symbol grid that starts at from.
    lo = from + ((qMax(lo, from) - from) / step) * step;
    hi = qMin(hi, to);

    QPolygonF canvasPoints;
    QPoint last(INT_MIN, INT_MIN);
    for (int i = lo; i <= hi; i += step) {
        const double y = ys[i] * factor;
        // Skips readings the axis cannot show, such as zero or negatives on a logarithmic map.
        if (!CurveDecimator::isDrawable(y, logY))
            continue;
        const QPoint p(int(xMap.transform(xs[i])), int(yMap.transform(y)));
        // Consecutive symbols that fall on the same pixel are drawn once.
        if (p == last)
            continue;
        last = p;
        canvasPoints.append(p);
    }
    if (!canvasPoints.isEmpty())
        symbol.drawSymbols(painter, canvasPoints);
}
