#include "curvedecimator.h"

#include <qwt_scale_map.h>

#include <algorithm>
#include <cmath>

void ValueSummary::Acc::add(double mn, double mx, int mnI, int mxI, quint8 f)
{
    flags = quint8((flags & f & AllFinite) | ((flags | f) & AnyFinite));
    if (!(f & AnyFinite))
        return;
    // Strict compares in index order keep the first index of the extreme.
    if (minI < 0 || mn < minV) {
        minV = mn;
        minI = mnI;
    }
    if (maxI < 0 || mx > maxV) {
        maxV = mx;
        maxI = mxI;
    }
}

void ValueSummary::clear()
{
    for (Level& l : m_levels)
        l = Level();
    for (Acc& a : m_open)
        a = Acc();
    m_levelCount = 0;
    m_covered = 0;
}

qint64 ValueSummary::memoryBytes() const
{
    qint64 bytes = 0;
    for (const Level& l : m_levels) {
        bytes += qint64(l.minV.capacity() + l.maxV.capacity()) * qint64(sizeof(double));
        bytes += qint64(l.minI.capacity() + l.maxI.capacity()) * qint64(sizeof(int));
        bytes += qint64(l.flags.capacity());
    }
    return bytes;
}

// Stores the open node of a level and folds it into the level above.
void ValueSummary::close(int level)
{
    Acc& a = m_open[level];
    Level& l = m_levels[level];
    l.minV.push_back(a.minV);
    l.maxV.push_back(a.maxV);
    l.minI.push_back(a.minI);
    l.maxI.push_back(a.maxI);
    l.flags.push_back(a.flags);
    m_levelCount = std::max(m_levelCount, level + 1);
    if (level + 1 < MaxLevels) {
        m_open[level + 1].add(a.minV, a.maxV, a.minI, a.maxI, a.flags);
        if ((l.flags.size() & ((size_t(1) << FanShift) - 1)) == 0)
            close(level + 1);
    }
    a = Acc();
}

void ValueSummary::extend(const sampleSeries<double>& y, int n)
{
    if (n < m_covered)
        clear();
    n = std::min(n, y.size());
    constexpr int leafMask = (1 << LeafShift) - 1;
    constexpr int S = sampleSeries<double>::blockShift;
    // Block by block: the inner loop reads one contiguous span.
    for (int k = m_covered; k < n;) {
        const int b = k >> S;
        const double* span = y.blockData(b);
        const int base = b << S;
        const int end = std::min(n, base + (1 << S));
        for (; k < end; ++k) {
            const double v = span[k - base];
            if (std::isfinite(v))
                m_open[0].add(v, v, k, k, AllFinite | AnyFinite);
            else
                m_open[0].flags &= quint8(~AllFinite);
            if ((k & leafMask) == leafMask)
                close(0);
        }
    }
    m_covered = std::max(m_covered, n);
}

bool CurveDecimator::isDrawable(double y, bool logY)
{
    return std::isfinite(y) && (!logY || y > 0.0);
}

QVector<QPair<int, int>> CurveDecimator::drawableRuns(const sampleSeries<double>& y, int from, int to, bool logY)
{
    return runsWhere(from, to, [&y, logY](int i) { return isDrawable(y[i], logY); });
}

namespace {

// Collects the points of one pixel column and writes at most four of them.
class ColumnAggregator
{
public:
    // line: the open line to go on with (a resumed walk).
    ColumnAggregator(QVector<QPolygonF>& out, QPolygonF line = QPolygonF()) : m_out(out), m_line(std::move(line)) {}

    bool inColumn(double col) const { return m_open && col == m_col; }
    int lineCount() const { return m_out.size(); }
    int linePoints() const { return m_line.size(); }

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
            m_out.append(std::move(m_line));
        m_line = QPolygonF();
    }

    void finish() { breakLine(); }

    // Writes the open column out; the next point starts a column of its own either way.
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

private:
    QVector<QPolygonF>& m_out;
    QPolygonF m_line;
    bool m_open = false;
    double m_col = 0;
    QPointF m_first, m_last, m_min, m_max;
    int m_firstI = 0, m_lastI = 0, m_minI = 0, m_maxI = 0;
};

// Walks index ranges of the values point by point, or, with a summary, by the largest
// summary nodes that fit. Both ways give the same answers: the summary only skips.
class RangeWalker
{
public:
    RangeWalker(const sampleSeries<double>& y, double factor, bool logY, const ValueSummary* summary)
        : m_y(y), m_factor(factor), m_logY(logY), m_s(summary)
    {
        // The summary orders raw values; a factor that is not a plain positive scale
        // would break that, so such a curve walks point by point.
        if (m_s && m_factor > 0 && std::isfinite(m_factor)) {
            m_levels = m_s->levelCount();
            m_covered = m_s->covered();
        }
    }

    bool pointDrawable(int k) const { return CurveDecimator::isDrawable(m_y[k] * m_factor, m_logY); }

    // Walks the drawable points from k (drawable) on, stopping at the first undrawable
    // one or at end; gives the first index of the lowest and of the highest raw value.
    int drawableRun(int k, int end, int& minI, int& maxI) const
    {
        minI = maxI = -1;
        double mn = 0, mx = 0;
        auto take = [&](double lowV, int lowI, double highV, int highI) {
            if (minI < 0 || lowV < mn) {
                mn = lowV;
                minI = lowI;
            }
            if (maxI < 0 || highV > mx) {
                mx = highV;
                maxI = highI;
            }
        };
        int cap = m_levels - 1;
        while (k < end) {
            const int l = levelAt(k, end, cap);
            if (l < 0) {
                if (!pointDrawable(k))
                    return k;
                take(m_y[k], k, m_y[k], k);
                ++k;
                cap = m_levels - 1;
                continue;
            }
            const int b = k >> ValueSummary::shift(l);
            if (allDrawable(l, b)) {
                take(m_s->minValue(l, b), m_s->minIndex(l, b), m_s->maxValue(l, b), m_s->maxIndex(l, b));
                k += 1 << ValueSummary::shift(l);
                cap = m_levels - 1;
            } else {
                cap = l - 1;
            }
        }
        return end;
    }

    // The first drawable index in [k, end), or end.
    int nextDrawable(int k, int end) const
    {
        int cap = m_levels - 1;
        while (k < end) {
            const int l = levelAt(k, end, cap);
            if (l < 0) {
                if (pointDrawable(k))
                    return k;
                ++k;
                cap = m_levels - 1;
                continue;
            }
            const int b = k >> ValueSummary::shift(l);
            if (noneDrawable(l, b)) {
                k += 1 << ValueSummary::shift(l);
                cap = m_levels - 1;
            } else {
                cap = l - 1;
            }
        }
        return end;
    }

private:
    // The highest level (up to cap) whose node starts at k and ends by end; -1 for none.
    int levelAt(int k, int end, int cap) const
    {
        const int limit = std::min(end, m_covered);
        for (int l = cap; l >= 0; --l) {
            const int sh = ValueSummary::shift(l);
            if ((k & ((1 << sh) - 1)) == 0 && qint64(k) + (qint64(1) << sh) <= limit
                && (k >> sh) < m_s->nodeCount(l))
                return l;
        }
        return -1;
    }

    // Exact for any positive factor: scaling keeps the order, so the extremes decide
    // whether every scaled value is finite and positive.
    bool allDrawable(int l, int b) const
    {
        if (!(m_s->flags(l, b) & ValueSummary::AllFinite))
            return false;
        const double lo = m_s->minValue(l, b) * m_factor;
        const double hi = m_s->maxValue(l, b) * m_factor;
        return std::isfinite(lo) && std::isfinite(hi) && (!m_logY || lo > 0.0);
    }

    bool noneDrawable(int l, int b) const
    {
        if (!(m_s->flags(l, b) & ValueSummary::AnyFinite))
            return true;
        return m_logY && !(m_s->maxValue(l, b) * m_factor > 0.0);
    }

    const sampleSeries<double>& m_y;
    double m_factor;
    bool m_logY;
    const ValueSummary* m_s;
    int m_levels = 0;
    int m_covered = 0;
};

// lower_bound for v in x[first, last), searched outwards from hint: the next pixel
// column usually holds about as many points as the last one.
int lowerBoundNear(const sampleSeries<double>& x, int first, int last, double v, int hint)
{
    hint = std::clamp(hint, first, last);
    int lo = first, hi = last;
    if (hint < last && x[hint] < v) {
        lo = hint + 1;
        for (int step = 1;; step <<= 1) {
            const int p = lo - 1 + step;
            if (p >= last)
                break;
            if (!(x[p] < v)) {
                hi = p;
                break;
            }
            lo = p + 1;
        }
    } else {
        hi = hint;
        for (int step = 1;; step <<= 1) {
            const int p = hi - step;
            if (p < first)
                break;
            if (x[p] < v) {
                lo = p + 1;
                break;
            }
            hi = p;
        }
    }
    return int(std::lower_bound(x.begin() + lo, x.begin() + hi, v) - x.begin());
}

// The visible index range of [from, to] plus one point on each side, so lines run to the
// edges; lo > hi when nothing is left.
void visibleRange(const sampleSeries<double>& x, int from, int to, const QwtScaleMap& xMap, int& lo, int& hi)
{
    const double xl = std::min(xMap.s1(), xMap.s2());
    const double xh = std::max(xMap.s1(), xMap.s2());
    lo = int(std::lower_bound(x.begin() + from, x.begin() + to + 1, xl) - x.begin());
    hi = int(std::upper_bound(x.begin() + from, x.begin() + to + 1, xh) - x.begin());
    lo = std::max(from, lo - 1);
    hi = std::min(to, hi);
}

// The column walk over [i, hi]. Everything it does follows from i, hint, hi and the
// aggregator, so a walk stopped at the top of a column goes on as if never stopped.
// resume, when given, takes the loop state at the top of the last column.
void walkColumns(const sampleSeries<double>& x, const sampleSeries<double>& y, double factor, int i, int hi,
                 int hint, const QwtScaleMap& xMap, const QwtScaleMap& yMap, bool logY,
                 const ValueSummary* summary, ColumnAggregator& agg, bool roundPoints, DecimatedLines* resume,
                 void (*note)(DecimatedLines*, int, int, int, int))
{
    const bool ascendingPixels = xMap.p2() > xMap.p1() && xMap.s2() > xMap.s1();
    const RangeWalker walker(y, factor, logY, summary);

    // Rounded like the library rounds for raster painters, so the pixels match.
    auto point = [&](int k) {
        const QPointF p(xMap.transform(x[k]), yMap.transform(y[k] * factor));
        return roundPoints ? QPointF(qRound(p.x()), qRound(p.y())) : p;
    };

    int columnPoints = hint;
    while (i <= hi) {
        if (!walker.pointDrawable(i)) {
            agg.breakLine();
            i = walker.nextDrawable(i + 1, hi + 1);
            continue;
        }
        const QPointF p = point(i);
        const double col = roundPoints ? p.x() : std::floor(p.x());
        if (resume && !agg.inColumn(col)) {
            // The open column ends here anyway: written out now, the state is all in i.
            agg.flushColumn();
            note(resume, i, columnPoints, agg.lineCount(), agg.linePoints());
        }
        if (!ascendingPixels || !std::isfinite(p.x())) {
            agg.add(col, p, i);
            ++i;
            continue;
        }
        // Points that fall into this pixel column.
        const double xEnd = xMap.invTransform(roundPoints ? col + 0.5 : col + 1.0);
        int j = lowerBoundNear(x, i + 1, hi + 1, xEnd, i + columnPoints);
        // The inverse map is not exact: the column is what the points map to.
        auto columnOf = [&](int k) {
            const double px = xMap.transform(x[k]);
            return roundPoints ? double(qRound(px)) : std::floor(px);
        };
        while (j - 1 > i && columnOf(j - 1) != col)
            --j;
        while (j <= hi && columnOf(j) == col)
            ++j;
        columnPoints = std::max(1, j - i);
        if (j <= i + 4) {
            agg.add(col, p, i);
            ++i;
            continue;
        }
        // Per run of drawable points in the column: its first, lowest, highest and last.
        int k = i;
        while (k < j) {
            int minI, maxI;
            const int stop = walker.drawableRun(k, j, minI, maxI);
            int idx[4] = {k, minI, maxI, stop - 1};
            std::sort(idx + 1, idx + 3);
            for (int m : idx)
                agg.add(col, point(m), m);
            if (stop >= j)
                break;
            agg.breakLine();
            k = walker.nextDrawable(stop + 1, j);
        }
        i = j;
    }
    agg.finish();
}

} // namespace

void CurveDecimator::decimate(const sampleSeries<double>& x, const sampleSeries<double>& y, double factor,
                              int from, int to, const QwtScaleMap& xMap, const QwtScaleMap& yMap, bool logY,
                              const ValueSummary* summary, QVector<QPolygonF>& out,
                              bool roundPoints)
{
    to = std::min(to, std::min(x.size(), y.size()) - 1);
    if (from < 0 || to < from)
        return;
    int lo, hi;
    visibleRange(x, from, to, xMap, lo, hi);
    if (lo > hi)
        return;
    ColumnAggregator agg(out);
    walkColumns(x, y, factor, lo, hi, 1, xMap, yMap, logY, summary, agg, roundPoints, nullptr, nullptr);
}

bool CurveDecimator::update(const sampleSeries<double>& x, const sampleSeries<double>& y, double factor,
                            int from, int to, const QwtScaleMap& xMap, const QwtScaleMap& yMap, bool logY,
                            const ValueSummary* summary, DecimatedLines& cache, bool roundPoints)
{
    to = std::min(to, std::min(x.size(), y.size()) - 1);
    int lo = 0, hi = -1;
    if (from >= 0 && to >= from)
        visibleRange(x, from, to, xMap, lo, hi);
    if (lo > hi)
        lo = 0, hi = -1;

    DecimatedLines& c = cache;
    if (c.m_valid && c.m_from == from && c.m_lo == lo && c.m_hi == hi)
        return false;
    auto note = [](DecimatedLines* d, int i, int hint, int lines, int points) {
        d->m_resume = i;
        d->m_resumeHint = hint;
        d->m_resumeLines = lines;
        d->m_resumePoints = points;
    };
    const bool resumable = c.m_valid && c.m_from == from && c.m_lo == lo && hi > c.m_hi && c.m_resume >= lo;
    if (!resumable) {
        const bool wasValid = c.m_valid;
        QVector<QPolygonF> before;
        before.swap(c.lines);
        c.m_valid = true;
        c.m_from = from;
        c.m_lo = lo;
        c.m_hi = hi;
        c.m_resume = -1;
        if (lo <= hi) {
            ColumnAggregator agg(c.lines);
            walkColumns(x, y, factor, lo, hi, 1, xMap, yMap, logY, summary, agg, roundPoints, &c, note);
        }
        return !wasValid || c.lines != before;
    }

    // Only the last column can take the new samples: cut its points off and walk on from it.
    QVector<QPolygonF> tail;
    for (int k = c.m_resumeLines; k < c.lines.size(); ++k)
        tail.append(k == c.m_resumeLines ? c.lines[k].mid(c.m_resumePoints) : c.lines[k]);
    QPolygonF open;
    if (c.m_resumePoints > 0) {
        open = std::move(c.lines[c.m_resumeLines]);
        open.resize(c.m_resumePoints);
    }
    c.lines.resize(c.m_resumeLines);
    c.m_hi = hi;
    const int lineCount = c.m_resumeLines;
    const int linePoints = c.m_resumePoints;
    ColumnAggregator agg(c.lines, std::move(open));
    walkColumns(x, y, factor, c.m_resume, hi, c.m_resumeHint, xMap, yMap, logY, summary, agg, roundPoints, &c,
                note);

    if (c.lines.size() - lineCount != tail.size())
        return true;
    for (int k = 0; k < tail.size(); ++k) {
        const QPolygonF& line = c.lines[lineCount + k];
        const int skip = k == 0 ? linePoints : 0;
        if (line.size() - skip != tail[k].size()
            || !std::equal(tail[k].cbegin(), tail[k].cend(), line.cbegin() + skip))
            return true;
    }
    return false;
}
