#include "curvedecimator.h"

#include <qwt_scale_map.h>

#include <algorithm>
#include <cmath>

void ValueSummary::clear()
{
    m_minIdx.clear();
    m_maxIdx.clear();
    m_flags.clear();
    m_covered = 0;
}

void ValueSummary::extend(const double* y, int n)
{
    if (n < m_covered) {
        clear();
    }
    if (n == m_covered)
        return;
    int start = m_covered;
    int block = start >> BlockShift;
    // Re-open a partly filled last block.
    if (block < m_minIdx.size()) {
        start = block << BlockShift;
        m_minIdx.resize(block);
        m_maxIdx.resize(block);
        m_flags.resize(block);
    }
    for (int b0 = start; b0 < n; b0 += BlockSize) {
        const int b1 = std::min(n, b0 + BlockSize);
        int mi = -1, ma = -1;
        quint8 flags = 3;
        for (int i = b0; i < b1; ++i) {
            const double v = y[i];
            if (!std::isfinite(v)) {
                flags &= ~quint8(3);
                continue;
            }
            if (!(v > 0))
                flags &= ~quint8(2);
            if (mi < 0 || v < y[mi])
                mi = i;
            if (ma < 0 || v > y[ma])
                ma = i;
        }
        m_minIdx.append(mi < 0 ? b0 : mi);
        m_maxIdx.append(ma < 0 ? b0 : ma);
        m_flags.append(flags);
    }
    m_covered = n;
}

bool CurveDecimator::isDrawable(double y, bool logY)
{
    return std::isfinite(y) && (!logY || y > 0.0);
}

QVector<QPair<int, int>> CurveDecimator::drawableRuns(const double* y, int from, int to, bool logY)
{
    return runsWhere(from, to, [y, logY](int i) { return isDrawable(y[i], logY); });
}

namespace {

// Collects the points of one pixel column and writes at most four of them.
class ColumnAggregator
{
public:
    explicit ColumnAggregator(QVector<QPolygonF>& out) : m_out(out) {}

    void add(double col, const QPointF& p, int idx)
    {
        if (!m_open || col != m_col) {
            flushColumn();
            m_open = true;
            m_col = col;
            m_first = m_last = m_min = m_max = p;
            m_firstI = m_lastI = m_minI = m_maxI = idx;
            return;
        }
        m_last = p;
        m_lastI = idx;
        if (p.y() < m_min.y()) {
            m_min = p;
            m_minI = idx;
        }
        if (p.y() > m_max.y()) {
            m_max = p;
            m_maxI = idx;
        }
    }

    void breakLine()
    {
        flushColumn();
        if (m_line.size() > 0)
            m_out.append(m_line);
        m_line.clear();
    }

    void finish() { breakLine(); }

private:
    void flushColumn()
    {
        if (!m_open)
            return;
        m_open = false;
        m_line.append(m_first);
        int a = m_minI, b = m_maxI;
        QPointF pa = m_min, pb = m_max;
        if (a > b) {
            std::swap(a, b);
            std::swap(pa, pb);
        }
        if (a != m_firstI && a != m_lastI)
            m_line.append(pa);
        if (b != m_firstI && b != m_lastI && b != a)
            m_line.append(pb);
        if (m_lastI != m_firstI)
            m_line.append(m_last);
    }

    QVector<QPolygonF>& m_out;
    QPolygonF m_line;
    bool m_open = false;
    double m_col = 0;
    QPointF m_first, m_last, m_min, m_max;
    int m_firstI = 0, m_lastI = 0, m_minI = 0, m_maxI = 0;
};

// Index of the lowest and highest drawable value in [i, j); false when a value in
// the range cannot be drawn.
bool rangeExtremes(const double* y, int i, int j, bool logY, const ValueSummary* summary, int& minI,
                   int& maxI)
{
    minI = maxI = -1;
    auto takePoint = [&](int k) {
        const double v = y[k];
        if (!CurveDecimator::isDrawable(v, logY))
            return false;
        if (minI < 0 || v < y[minI])
            minI = k;
        if (maxI < 0 || v > y[maxI])
            maxI = k;
        return true;
    };
    int k = i;
    if (summary) {
        const int bs = ValueSummary::BlockSize;
        const int firstFull = ((i + bs - 1) / bs) * bs;
        const int lastFullEnd = std::min(j, summary->covered()) / bs * bs;
        if (firstFull < lastFullEnd) {
            for (; k < firstFull; ++k) {
                if (!takePoint(k))
                    return false;
            }
            for (int b = firstFull / bs; b < lastFullEnd / bs; ++b) {
                if (!summary->allFinite(b) || (logY && !summary->allPositive(b)))
                    return false;
                const int bmi = summary->minIndex(b);
                const int bma = summary->maxIndex(b);
                if (minI < 0 || y[bmi] < y[minI])
                    minI = bmi;
                if (maxI < 0 || y[bma] > y[maxI])
                    maxI = bma;
            }
            k = lastFullEnd;
        }
    }
    for (; k < j; ++k) {
        if (!takePoint(k))
            return false;
    }
    return true;
}

} // namespace

void CurveDecimator::decimate(const double* x, const double* y, double factor, int from, int to,
                              const QwtScaleMap& xMap, const QwtScaleMap& yMap, bool logY,
                              const ValueSummary* summary, QVector<QPolygonF>& out,
                              bool roundPoints)
{
    if (!x || !y || from < 0 || to < from)
        return;

    // Visible index range plus one point on each side, so lines run to the edges.
    const double xl = std::min(xMap.s1(), xMap.s2());
    const double xh = std::max(xMap.s1(), xMap.s2());
    int lo = int(std::lower_bound(x + from, x + to + 1, xl) - x);
    int hi = int(std::upper_bound(x + from, x + to + 1, xh) - x);
    lo = std::max(from, lo - 1);
    hi = std::min(to, hi);
    if (lo > hi)
        return;

    const bool ascendingPixels = xMap.p2() > xMap.p1() && xMap.s2() > xMap.s1();
    // The value test is made on raw values; factors are positive unit factors.
    const bool logRaw = logY && factor > 0;
    ColumnAggregator agg(out);

    // Rounded like the library rounds for raster painters, so the pixels match.
    auto point = [&](int k) {
        const QPointF p(xMap.transform(x[k]), yMap.transform(y[k] * factor));
        return roundPoints ? QPointF(qRound(p.x()), qRound(p.y())) : p;
    };

    int i = lo;
    while (i <= hi) {
        if (!isDrawable(y[i] * factor, logY)) {
            agg.breakLine();
            ++i;
            continue;
        }
        const QPointF p = point(i);
        const double col = roundPoints ? p.x() : std::floor(p.x());
        if (!ascendingPixels || !std::isfinite(p.x())) {
            agg.add(col, p, i);
            ++i;
            continue;
        }
        // Points that fall into this pixel column.
        const double xEnd = xMap.invTransform(roundPoints ? col + 0.5 : col + 1.0);
        int j = int(std::lower_bound(x + i + 1, x + hi + 1, xEnd) - x);
        if (j <= i + 4) {
            agg.add(col, p, i);
            ++i;
            continue;
        }
        int minI, maxI;
        if (rangeExtremes(y, i, j, logRaw, summary, minI, maxI)) {
            int idx[4] = {i, minI, maxI, j - 1};
            std::sort(idx + 1, idx + 3);
            for (int k : idx)
                agg.add(col, point(k), k);
            i = j;
        } else {
            for (int k = i; k < j; ++k) {
                if (isDrawable(y[k] * factor, logY))
                    agg.add(col, point(k), k);
                else
                    agg.breakLine();
            }
            i = j;
        }
    }
    agg.finish();
}
