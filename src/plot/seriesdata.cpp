/*
 * Serves a curve's samples, either from its own stored copies or as a view onto vectors held
 * elsewhere, multiplying each y by factor as it is read. setSamples copies the samples, thinning
 * them when reduction applies, and drops any view. setSeriesView points at external vectors
 * guarded by an owner QPointer, so once the owner is deleted the view reads as empty. Reduction
 * keeps every step-th sample plus each gap border from the error1 start and stop indices, and
 * records in stored indices where the plotted segments start and stop. The error1 indices must be
 * set before setSamples, which uses and then clears them.
 */
#include "seriesdata.h"

#include <QDebug>
#include <qwt_series_data.h>

#include <algorithm>
#include <cmath>

namespace {

// Sorted, limited to [lowest, n) and without duplicates: [5, 2, 5, 9] with lowest 1 and n 8 gives
// [2, 5].
QList<int> sortedIndicesWithin(QList<int> list, int lowest, int n)
{
    QList<int> out;
    std::sort(list.begin(), list.end());
    for (int i : list) {
        if (i >= lowest && i < n && (out.isEmpty() || out.last() != i))
            out.append(i);
    }
    return out;
}

} // namespace

SeriesData::SeriesData() = default;

SeriesData::~SeriesData() = default;

bool SeriesData::viewAlive() const
{
    return viewX != nullptr && !viewOwner.isNull();
}

size_t SeriesData::size() const
{
    if (isView()) {
        if (!viewAlive())
            return 0;
        // The smallest of the requested count and both vectors' lengths, so a view never reads
        // past either vector.
        return size_t(std::min({viewCount, int(viewX->size()), int(viewY->size())}));
    }
    return size_t(xData.size());
}

QPointF SeriesData::sample(size_t i) const
{
    if (isView()) {
        if (!viewAlive())
            return QPointF(0.0, 0.0);
        // An index past the end reads as 0 instead of failing.
        const double x = i < size_t(viewX->size()) ? viewX->at(int(i)) : 0.0;
        const double y = i < size_t(viewY->size()) ? viewY->at(int(i)) : 0.0;
        return QPointF(x, y * factor);
    }
    const double x = i < size_t(xData.size()) ? xData.at(int(i)) : 0.0;
    const double y = i < size_t(yData.size()) ? yData.at(int(i)) : 0.0;
    return QPointF(x, y * factor);
}

QRectF SeriesData::boundingRect() const
{
    if (isView()) {
        const int n = int(size());
        // An empty series reports a rectangle of negative size, which QRectF::isValid treats as
        // invalid.
        if (n <= 0)
            return QRectF(1.0, 1.0, -2.0, -2.0);
        // The x extent comes from the first and last samples only, and the y extent from minValue
        // and maxValue, without scanning the data.
        const double x0 = viewX->at(0);
        const double x1 = viewX->at(n - 1);
        const double lo = std::min(x0, x1);
        const double hi = std::max(x0, x1);
        return QRectF(lo, minValue, hi - lo, maxValue - minValue);
    }
    return boundingRectangle;
}

void SeriesData::setFactor(const double& f) { factor = f; }
// Scaled by the factor at the time of the call, so setFactor has to come first for these bounds to
// match the scaled samples.
void SeriesData::setMaxValue(const double& value) { maxValue = value * factor; }
void SeriesData::setMinValue(const double& value) { minValue = value * factor; }
void SeriesData::setDataReduction(bool on) { dataReduction = on; }
void SeriesData::setDataReductionFactor(int f) { dataReductionFactor = f; }

void SeriesData::setError1StartIndices(const QList<int>& indices)
{
    error1StartIndices = indices;
    hasError1Runs = !indices.isEmpty();
}

void SeriesData::setError1StopIndices(const QList<int>& indices) { error1StopIndices = indices; }

QList<int> SeriesData::getSegmentStartIndices() const { return segmentStartIndices; }
QList<int> SeriesData::getSegmentStopIndices() const { return segmentStopIndices; }

bool SeriesData::reductionApplies(bool on, int reductionFactor, int n)
{
    // A factor of 1 or less means no reduction.
    if (!on || reductionFactor == 1 || reductionFactor < 1)
        return false;
    const int stride = std::max(1, n / 5000);
    // 64-bit product to avoid overflow. For n = 20000 and factor 3 the stride is 4, and 24 <
    // 20000, so reduction applies; for n = 10 and factor 5 it does not.
    return qint64(2) * reductionFactor * stride < n;
}

const sampleSeries<double>* SeriesData::xValues() const
{
    if (isView())
        return viewAlive() ? viewX : nullptr;
    return &xData;
}

const sampleSeries<double>* SeriesData::yValues() const
{
    if (isView())
        return viewAlive() ? viewY : nullptr;
    return &yData;
}

void SeriesData::fillUnreducedSegments(int n)
{
    // Reduction is on but the series is too short for it: the curve still takes
    // its segments from here, so report them in the (unreduced) store's indices.
    segmentStartIndices.clear();
    segmentStopIndices.clear();
    if (n <= 0)
        return;
    // Segments start at 0 and after each gap's stop, and end at each gap's start.
    segmentStartIndices.append(0);
    segmentStartIndices += sortedIndicesWithin(error1StopIndices, 1, n);
    segmentStopIndices = sortedIndicesWithin(error1StartIndices, 0, n);
}

void SeriesData::setSamples(const sampleSeries<double>& x, const sampleSeries<double>& y)
{
    // Leaving view mode first, so size() and sample() read the copies stored below.
    viewX = viewY = nullptr;
    viewOwner = nullptr;
    const int n = std::min(x.size(), y.size());
    if (reductionApplies(dataReduction, dataReductionFactor, n)) {
        reduce(x, y, n);
    } else {
        xData = x.left(n);
        yData = y.left(n);
        // Only when reduction is switched on but the series is too short for it.
        if (dataReduction && dataReductionFactor != 1)
            fillUnreducedSegments(n);
    }
    error1StartIndices.clear();
    error1StopIndices.clear();
    // Computed through sample(), so the rectangle holds the factor-scaled y values.
    boundingRectangle = qwtBoundingRect(*this);
}

void SeriesData::setSeriesView(const QObject* owner, const sampleSeries<double>* x,
                               const sampleSeries<double>* y, int count)
{
    viewOwner = owner;
    viewX = x;
    viewY = y;
    // A negative count counts as 0.
    viewCount = std::max(0, count);
    xData.clear();
    yData.clear();
    if (dataReduction && dataReductionFactor != 1)
        fillUnreducedSegments(int(size()));
    else {
        segmentStartIndices.clear();
        segmentStopIndices.clear();
    }
}

void SeriesData::reduce(const sampleSeries<double>& x, const sampleSeries<double>& y, int n)
{
    // The stride grows with the series: n = 12000 gives stride 2, and factor 3 makes every 6th
    // sample kept.
    const int stride = std::max(1, n / 5000);
    const int step = stride * dataReductionFactor;

    // Gap borders in ascending order; an index outside the series is never read.
    const QList<int> starts = sortedIndicesWithin(error1StartIndices, 0, n);
    const QList<int> stops = sortedIndicesWithin(error1StopIndices, 1, n);
    if (hasError1Runs)
        qDebug() << "indexError1Start" << error1StartIndices << "indexError1Stop" << error1StopIndices;

    xData.clear();
    yData.clear();
    segmentStartIndices.clear();
    segmentStopIndices.clear();

    int lastIndex = -1;
    // Stores a sample only once when a border falls on a regular step, and returns that sample's
    // stored index.
    auto keep = [&](int idx) {
        if (idx != lastIndex) {
            xData.append(x[idx]);
            yData.append(y[idx]);
            lastIndex = idx;
        }
        return xData.size() - 1;
    };

    // Merge regular steps and gap borders by index, so points stay in time order
    // and every border is kept wherever it falls.
    int a = 0;
    int b = 0;
    qint64 regular = 0;
    segmentStartIndices.append(0);
    for (;;) {
        // The next index to keep is the smallest of the next regular step, the next gap start and
        // the next gap stop.
        qint64 next = regular < n ? regular : qint64(n);
        if (a < starts.size())
            next = std::min<qint64>(next, starts[a]);
        if (b < stops.size())
            next = std::min<qint64>(next, stops[b]);
        if (next >= n)
            break;
        const int idx = int(next);
        const int storeIndex = keep(idx);
        // A gap start ends the current segment at the stored point; a gap stop below opens a new
        // one. With n = 10, step 4, starts [5] and stops [7], indices 0, 4, 5, 7, 8 and 9 are
        // kept, giving segment starts [0, 3] and stops [2].
        if (a < starts.size() && starts[a] == idx) {
            segmentStopIndices.append(storeIndex);
            ++a;
        }
        if (b < stops.size() && stops[b] == idx) {
            segmentStartIndices.append(storeIndex);
            ++b;
        }
        // The regular index advances only when it was the one just kept, so a border in between
        // does not shift the grid.
        if (regular == idx)
            regular += step;
    }
    // The last sample is always kept, so the curve reaches the end of the series.
    if (n > 0)
        keep(n - 1);
}
