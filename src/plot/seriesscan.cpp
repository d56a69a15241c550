/*
 * Builds a SeriesScan in one pass over the value blocks. It then hands times, flags and error
 * times to the status index, and the values to the summary, both limited to the drawn count n.
 * describes later compares the stored lengths to tell whether the scan still fits the series.
 */
#include "seriesscan.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

SeriesScan SeriesScan::of(const sampleSeries<double>& T, const sampleSeries<double>& V,
                          const sampleSeries<int>& F, const sampleSeries<double>& E)
{
    SeriesScan s;
    const int n = std::min({T.size(), V.size(), F.size()});
    s.count = n;
    s.valueCount = V.size();
    // Extremes over every value, as a stored curve's series keeps them; the lowest above 0 only
    // over the samples a curve draws.
    double lo = DBL_MAX;
    double hi = -DBL_MAX;
    double minPositive = s.minPositive;
    for (int b = 0; b < V.blockCount(); ++b) {
        const double* p = V.blockData(b);
        const int len = V.blockLength(b);
        // Counts how many values of block b lie below n: all of them before the block holding n, n
        // - b*blockSize inside it, and 0 after it. Those later values still shape lo and hi, but
        // never minPositive.
        const int drawn = std::max(0, std::min(len, n - b * sampleSeries<double>::blockSize));
        for (int k = 0; k < len; ++k) {
            const double v = p[k];
            if (std::isnan(v))
                continue;
            lo = qMin(lo, v);
            hi = qMax(hi, v);
            if (k < drawn && v > 0.0 && v < minPositive)
                minPositive = v;
        }
    }
    // lo <= hi only after at least one non-NaN value, so an empty or all-NaN series leaves
    // hasRange false and both bounds at 0.
    if (lo <= hi) {
        s.hasRange = true;
        s.minimum = lo;
        s.maximum = hi;
    }
    s.minPositive = minPositive;
    s.marks = s.status.feed(T, F, E, n);
    s.summary.extend(V, n);
    return s;
}

bool SeriesScan::describes(const sampleSeries<double>& T, const sampleSeries<double>& V,
                           const sampleSeries<int>& F) const
{
    // Only lengths are compared, so values rewritten in place without a change of length still
    // count as described.
    return valueCount == V.size() && count == std::min({T.size(), V.size(), F.size()});
}
