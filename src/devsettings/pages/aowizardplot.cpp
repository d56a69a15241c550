/*
 * Computes what the analog-output wizard plot draws from the record and the unit factor f: axis
 * limits, pressure samples, the characteristic at each sample, value dots, which dots get labels,
 * and tick formats. pressureSamples and outputSamples give the full curve, and reduceForDrawing
 * thins it to a few points per bucket. reduceCharacteristic reaches the same points without
 * computing every output. It splits the samples into runs whose outputs never change direction and
 * bisects inside each run. sampleCount must agree with pressureSamples, so a caller can refuse a
 * huge linear range before anything is allocated.
 */
#include "aowizardplot.h"

#include <algorithm>
#include <cmath>

namespace aoPlot {

namespace {
int decade(double mbar, double f)
{
    double v = mbar * f;
    if (!(v > 0.0) || !std::isfinite(v))
        v = 1e-12 * (f > 0.0 && std::isfinite(f) ? f : 1.0);
    double t = std::trunc(std::log10(v));
    // Keep the axis sane for absurd ranges.
    if (t < -30)
        t = -30;
    if (t > 30)
        t = 30;
    return int(t);
}

double linStart(const AnalogOutputParameter& p, double f)
{
    // Linear samples begin 50 mbar below rangeMin, in the display unit; for example, rangeMin 0
    // with f 1 gives -50.
    return (p.rangeMin - 50.0) * f;
}
}  // namespace

int decadeLow(const AnalogOutputParameter& p, double f)
{
    return decade(p.rangeMin, f);
}

int decadeHigh(const AnalogOutputParameter& p, double f)
{
    return decade(p.rangeMax, f);
}

AxisRange pressureAxis(const AnalogOutputParameter& p, double f)
{
    if (p.isLog())
        return {std::pow(10.0, decadeLow(p, f) - 1), std::pow(10.0, decadeHigh(p, f) + 1)};
    // The axis starts at zero unless rangeMin is negative; in that case it starts at the first
    // linear sample.
    return {p.rangeMin < 0 ? (p.rangeMin - 50.0) * f : 0.0, p.rangeMax * f};
}

qint64 sampleCount(const AnalogOutputParameter& p, double f)
{
    if (p.isLog()) {
        const int lo = decadeLow(p, f), hi = decadeHigh(p, f);
        // Ninety samples per decade, from lo-1 to hi+1: decades -4 to 3 give 10 decades, which is
        // 900 samples.
        return lo - 1 <= hi + 1 ? qint64(hi - lo + 3) * 90 : 0;
    }
    const double x0 = linStart(p, f);
    const double end = p.rangeMax * f;
    if (!std::isfinite(x0) || !std::isfinite(end))
        return 0;
    const double first = std::trunc(x0);
    const double whole = end > first ? std::ceil(end - first) : 0.0;  // n = first .. < end
    // Counts what pressureSamples appends: x0, each whole number from trunc(x0) up to end, end
    // unless it equals x0, and the beyond point. For example, rangeMin 0, rangeMax 10 and f 1 give
    // x0 -50, 60 whole numbers (-50 to 9), and 1+60+1+1 = 63 samples.
    return 1 + qint64(whole) + (x0 == end ? 0 : 1) + 1;
}

QVector<double> pressureSamples(const AnalogOutputParameter& p, double f)
{
    QVector<double> x;
    const qint64 n = sampleCount(p, f);
    // Linear counts above MaxLinearSamples give an empty vector. Log counts are bounded by the
    // decade clamp and are not checked.
    if (n <= 0 || (!p.isLog() && n > MaxLinearSamples))
        return x;
    x.reserve(int(n));
    if (p.isLog()) {
        for (int e = decadeLow(p, f) - 1; e <= decadeHigh(p, f) + 1; ++e) {
            // Decade e contributes 10 to 99 times 10^(e-1), that is, 10^e up to 9.9 * 10^e in
            // steps of 10^(e-1).
            const double step = std::pow(10.0, e - 1);
            for (int k = 10; k <= 99; ++k)
                x.append(k * step);
        }
        return x;
    }
    const double x0 = linStart(p, f);
    const double end = p.rangeMax * f;
    x.append(x0);
    for (double v = std::trunc(x0); v < end; v += 1.0)
        x.append(v);
    if (x0 != end)
        x.append(end);
    // This final point lies 200 mbar above rangeMax, so with a positive f it falls in the
    // over-range branch of outputAt.
    x.append((p.rangeMax + 200.0) * f);
    return x;
}

double outputAt(const AnalogOutputParameter& p, double x, double f)
{
    // The range test and the characteristic work in mbar; only x is in the display unit.
    const double mbar = x / f;
    if (mbar < p.rangeMin)
        return p.underrange;
    if (mbar > p.rangeMax)
        return p.overrange;
    // For example, a log characteristic with gain 1 and offset 5.5 gives -3 + 5.5 = 2.5 at 1e-3
    // mbar, before the limits below.
    double v = p.isLog() ? p.gain * std::log10(mbar) + p.offset : p.gain * mbar + p.offset;
    if (v > p.upperBound)
        v = p.upperBound;
    if (v <= p.lowerBound)  // the lower limit wins when the limits cross
        v = p.lowerBound;
    return v;
}

QVector<double> outputSamples(const AnalogOutputParameter& p, const QVector<double>& x, double f)
{
    QVector<double> y(x.size());
    for (int i = 0; i < x.size(); ++i)
        y[i] = outputAt(p, x[i], f);
    return y;
}

QVector<Dot> valueDots(const AnalogOutputParameter& p, double f)
{
    QVector<Dot> dots;
    // Outputs below 0.001, negatives included, are shown as 0.
    auto clean = [](double y) { return y < 0.001 ? 0.0 : y; };
    if (p.isLog()) {
        const int lo = decadeLow(p, f), hi = decadeHigh(p, f);
        for (int e = lo; e <= hi; ++e) {
            Dot d;
            d.x = std::pow(10.0, e);
            d.y = clean(outputAt(p, d.x, f));
            d.found = true;  // every decade's first sample stands at 10^e
            dots.append(d);
        }
        return dots;
    }
    // Linear dots stand every 100 display units, from 0 (or the truncated first sample when
    // rangeMin is negative) to the truncated range end.
    const double start = p.rangeMin < 0 ? std::trunc((p.rangeMin - 50.0) * f) : 0.0;
    const double end = std::trunc(p.rangeMax * f);
    if (end >= start && end - start < 1e8)
        dots.reserve(int((end - start) / 100.0) + 1);
    const double x0 = linStart(p, f);
    const double last = p.rangeMax * f;
    const double beyond = (p.rangeMax + 200.0) * f;
    for (double x = start; x <= end; x += 100.0) {
        Dot d;
        d.x = x;
        // Samples: x0, the whole numbers from trunc(x0) below the range end, the end, and beyond.
        d.found = (x >= std::trunc(x0) && x < last) || x == x0 || x == last || x == beyond;
        if (d.found)
            d.y = clean(outputAt(p, x, f));
        dots.append(d);
    }
    return dots;
}

QVector<bool> dotsShownApart(const QVector<double>& px, double minApart)
{
    QVector<bool> shown(px.size(), false);
    int kept = -1;
    // A greedy pass keeps each dot far enough from the last one kept. NaN or infinite positions
    // are never shown and do not move the reference.
    for (int i = 0; i < px.size(); ++i) {
        if (!std::isfinite(px[i]))
            continue;
        if (kept < 0 || std::fabs(px[i] - px[kept]) >= minApart) {
            shown[i] = true;
            kept = i;
        }
    }
    const int last = px.size() - 1;
    // For example, px 0, 30, 45 with minApart 20: 0 and 30 are kept, and 45 lies within 15 of 30,
    // so 30 is dropped and 45 is shown.
    if (last >= 0 && !shown[last] && std::isfinite(px[last])) {
        if (kept >= 0 && kept != last && std::fabs(px[last] - px[kept]) < minApart)
            shown[kept] = false;
        shown[last] = true;
    }
    return shown;
}

bool naturalLessThan(const QString& a, const QString& b)
{
    // An empty string on either side falls back to plain QString ordering.
    if (a.isEmpty() || b.isEmpty())
        return a < b;
    const int n = std::min(a.size(), b.size());
    int i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    // When one string is a prefix of the other, plain ordering puts the shorter one first.
    if (i == n)
        return a < b;
    // Each string takes its own digit run from the first difference. "AO9" and "AO10" differ at
    // index 2, giving runs "9" and "10", so AO9 comes first.
    auto run = [i](const QString& s) {
        int j = i;
        while (j < s.size() && s[j] >= QLatin1Char('0') && s[j] <= QLatin1Char('9'))
            ++j;
        return s.mid(i, j - i);
    };
    const QString ra = run(a), rb = run(b);
    if (ra.isEmpty() && rb.isEmpty())
        return a < b;
    // A string with digits at the difference sorts before one without.
    if (ra.isEmpty())
        return false;
    if (rb.isEmpty())
        return true;
    return ra.toInt() < rb.toInt();  // 0 when it does not fit
}

QPair<double, double> analogOutRange(const AnalogOutputParameter& p)
{
    double hi, lo;
    if (!p.isLog()) {
        hi = p.gain * p.rangeMax + p.offset;
        lo = p.gain * p.rangeMin + p.offset;
    } else {
        hi = p.gain * std::log10(p.rangeMax) + p.offset;
        lo = p.gain * std::log10(p.rangeMin) + p.offset;
    }
    // The upper limit is applied before the lower, so crossed limits leave both ends at
    // lowerBound, as in outputAt. For example, linear gain 0.01, offset 0, range 0 to 1000 and
    // limits 0 to 10.5 give lo 0 and hi 10.
    if (hi > p.upperBound)
        hi = p.upperBound;
    if (lo > p.upperBound)
        lo = p.upperBound;
    if (hi < p.lowerBound)
        hi = p.lowerBound;
    if (lo < p.lowerBound)
        lo = p.lowerBound;
    return {lo, hi};
}

void reduceForDrawing(const QVector<double>& x, const QVector<double>& y, int buckets, QVector<double>* rx,
                      QVector<double>* ry)
{
    rx->clear();
    ry->clear();
    const int n = x.size();
    // Series of up to 4 * buckets points are passed through unchanged.
    if (n <= 4 * buckets) {
        *rx = x;
        *ry = y;
        return;
    }
    // Buckets hold ceil(n / buckets) samples, so n 1000 with 100 buckets gives 10 per bucket, and
    // each bucket yields up to four points.
    const int per = (n + buckets - 1) / buckets;
    rx->reserve(4 * buckets + 4);
    ry->reserve(4 * buckets + 4);
    for (int s = 0; s < n; s += per) {
        const int e = std::min(n, s + per);
        int lo = s, hi = s;
        for (int i = s + 1; i < e; ++i) {
            if (y[i] < y[lo])
                lo = i;
            if (y[i] > y[hi])
                hi = i;
        }
        // The four indices never decrease, so skipping a repeat of the previous one removes every
        // duplicate. Ties in the scan keep the first index.
        int idx[4] = {s, std::min(lo, hi), std::max(lo, hi), e - 1};
        int last = -1;
        for (int k : idx) {
            if (k == last)
                continue;
            rx->append(x[k]);
            ry->append(y[k]);
            last = k;
        }
    }
}

int risingFrom(const QVector<double>& x)
{
    // Walks back while the earlier value is not larger. Samples 50.5, 50, 51, ... give 1, and an
    // empty vector gives 0.
    int r = x.size() - 1;
    while (r > 0 && x[r - 1] <= x[r])
        --r;
    return std::max(r, 0);
}

namespace {
// Lowest and highest output of a bucket so far, each at its first index, as the scan over every
// sample in reduceForDrawing would find them.
struct Extremes
{
    int lo = -1, hi = -1;
    double ylo = 0.0, yhi = 0.0;

    // An index of -1 means nothing has been taken yet. Strict comparisons keep the earlier index
    // on equal values when runs are folded in index order.
    void take(int iLo, double vLo, int iHi, double vHi)
    {
        if (lo < 0 || vLo < ylo) {
            lo = iLo;
            ylo = vLo;
        }
        if (hi < 0 || vHi > yhi) {
            hi = iHi;
            yhi = vHi;
        }
    }
};

// First index in [a, b] where pred holds; pred(b) holds and pred never turns false again.
template <typename Pred>
int firstWhere(int a, int b, Pred pred)
{
    // This is a lower-bound bisection; when a equals b it returns a without calling pred.
    while (a < b) {
        const int m = a + (b - a) / 2;
        if (pred(m))
            b = m;
        else
            a = m + 1;
    }
    return a;
}

// Folds samples [a, b], whose outputs never change direction, into e.
template <typename Y>
void foldMonotone(const Y& y, int a, int b, Extremes* e)
{
    const double ya = y(a);
    const double yb = a == b ? ya : y(b);
    // In a non-falling run the lowest output is at a, and the highest is first reached at the
    // first index whose output reaches y(b). In a falling run the two roles swap.
    if (ya <= yb)
        e->take(a, ya, firstWhere(a, b, [&](int i) { return y(i) >= yb; }), yb);
    else
        e->take(firstWhere(a, b, [&](int i) { return y(i) <= yb; }), yb, a, ya);
}

bool allFinite(std::initializer_list<double> v)
{
    return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}
}  // namespace

void reduceCharacteristic(const AnalogOutputParameter& p, const QVector<double>& x, int rising, double f,
                          int buckets, QVector<double>* rx, QVector<double>* ry)
{
    const int n = x.size();
    // The bisection needs outputs that never are NaN and that follow the pressures: the linear
    // characteristic with finite values. Anything else (and the few samples of a log range) is
    // computed in full.
    const bool monotone = !p.isLog() && f > 0.0 && std::isfinite(f) && n > 0 && std::isfinite(x.first())
                          && std::isfinite(x.last())
                          && allFinite({p.gain, p.offset, p.lowerBound, p.upperBound, p.underrange, p.overrange});
    // Short series and non-monotone cases take the full computation, whose result the fast path
    // below must reproduce.
    if (n <= 4 * buckets || !monotone) {
        reduceForDrawing(x, outputSamples(p, x, f), buckets, rx, ry);
        return;
    }
    rx->clear();
    ry->clear();
    // Each call computes the output anew; only a few indices per bucket reach it.
    auto y = [&](int i) { return outputAt(p, x[i], f); };
    // Which branch of outputAt a sample takes: under range, inside, over range. From `rising` on
    // this never falls, so the samples split into three runs, each constant or following the
    // pressure; the samples before `rising` are runs of one.
    auto branch = [&](int i) {
        const double mbar = x[i] / f;
        return mbar < p.rangeMin ? 0 : mbar > p.rangeMax ? 2 : 1;
    };
    // rising is clamped to 0..n-1, so any passed value indexes inside x.
    rising = std::max(0, std::min(rising, n - 1));
    QVector<QPair<int, int>> runs;
    // Samples before rising each form a run of one, since their order against the rest is not
    // known.
    for (int i = 0; i < rising; ++i)
        runs.append({i, i});
    const int last = n - 1;
    // Bisection finds where the inside and over-range branches begin; n means the last sample
    // never reaches that branch.
    const int inside = branch(last) >= 1 ? firstWhere(rising, last, [&](int i) { return branch(i) >= 1; }) : n;
    const int above = branch(last) >= 2 ? firstWhere(rising, last, [&](int i) { return branch(i) >= 2; }) : n;
    // Up to three runs follow (under range, inside, over range), and empty ones are skipped.
    // Together with the single runs they cover every sample, so the run search below always finds
    // one.
    if (inside > rising)
        runs.append({rising, inside - 1});
    if (above > inside)
        runs.append({inside, above - 1});
    if (above <= last)
        runs.append({above, last});

    const int per = (n + buckets - 1) / buckets;
    rx->reserve(4 * buckets + 4);
    ry->reserve(4 * buckets + 4);
    int r = 0;
    for (int s = 0; s < n; s += per) {
        const int e = std::min(n, s + per);
        // Runs are in index order, so r only moves forward from one bucket to the next.
        while (runs[r].second < s)
            ++r;
        Extremes ex;
        // Each run that overlaps the bucket is clipped to it and folded. Within a run the output
        // never changes direction, so the extremes need only bisection.
        for (int k = r; k < runs.size() && runs[k].first < e; ++k)
            foldMonotone(y, std::max(s, runs[k].first), std::min(e - 1, runs[k].second), &ex);
        const int idx[4] = {s, std::min(ex.lo, ex.hi), std::max(ex.lo, ex.hi), e - 1};
        int prev = -1;
        for (int k : idx) {
            if (k == prev)
                continue;
            rx->append(x[k]);
            // The extremes reuse values already computed; only the first and last indices may need
            // a fresh output.
            ry->append(k == ex.lo ? ex.ylo : k == ex.hi ? ex.yhi : y(k));
            prev = k;
        }
    }
}

TickFormat linearTickFormat(const QList<double>& ticks)
{
    double largest = 0;
    for (double t : ticks)
        largest = std::max(largest, std::fabs(t));
    // For example, ticks reaching 2e6 switch to 'E', while ticks 0, 0.5 and 1 stay 'f'.
    const bool scientific = largest >= 1e5 || (largest > 0 && largest < 1e-3);
    const char format = scientific ? 'E' : 'f';
    const double tolerance = 1e-9 * largest;
    // Tries 0 to 5 decimals and takes the first that reproduces every tick within 1e-9 of the
    // largest. Ticks 0, 0.25 and 0.5 need 2, and an empty list gives 'f' with 0.
    for (int decimals = 0; decimals < 6; ++decimals) {
        const bool exact = std::all_of(ticks.begin(), ticks.end(), [=](double t) {
            return std::fabs(QString::number(t, format, decimals).toDouble() - t) <= tolerance;
        });
        if (exact)
            return {format, decimals};
    }
    // Six decimals are used when none of the tried counts fits.
    return {format, 6};
}

QString tickLabel(double v, TickFormat f, const QLocale& locale)
{
    QLocale l(locale);
    // Group separators are turned off on a copy; the caller's locale is left unchanged.
    l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    if (v == 0)
        v = 0;  // no "-0"
    return l.toString(v, f.format, f.decimals);
}

}  // namespace aoPlot
