/*
 * Implements the table-testable conversions declared for the settings pages. These are the
 * six-digit mantissa/exponent number code and the logging codes built on it, the display-unit
 * answer check, the transition and degas texts, gas-factor list building and matching, and the
 * degas state transitions. Each function works only on its arguments and the header's constants,
 * so none depends on call order.
 */
#include "pagecodecs.h"

#include <QSet>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pageCodec {

namespace {
double pow10i(int e)
{
    return std::pow(10.0, e);
}
}  // namespace

// Example: 0.5 gives e = -1 and m = round(5 * 1000) = 5000, so the code is 5000 * 100 + 19 =
// 500019. For 9.9996, m rounds to 10000, so it becomes 1000 with e = 1, and the code is 100021,
// which decodes to 10.
qint32 encodeSixDigit(double value)
{
    if (!std::isfinite(value) || value <= 0.0)
        return 0;
    int e = int(std::floor(std::log10(value)));
    // log10 can land one off near powers of ten; settle the decade by comparison.
    while (value >= pow10i(e + 1))
        ++e;
    while (value < pow10i(e))
        --e;
    qint64 m = qRound64(value / pow10i(e) * 1000.0);
    if (m >= 10000) {
        m = 1000;
        ++e;
    }
    if (m < 1000)
        m = 1000;
    // Only exponents from -20 to 79 fit the two exponent digits.
    if (e + 20 < 0 || e + 20 > 99)
        return 0;
    return qint32(m * 100 + e + 20);
}

double decodeSixDigit(qint32 code)
{
    if (code < 0)
        return std::numeric_limits<double>::quiet_NaN();
    // The 23 is the exponent offset 20 plus the three decimals of the mantissa. Example: 500019
    // gives 5000 * 10^(19 - 23) = 0.5.
    return double(code / 100) * pow10i(code % 100 - 23);
}

// Any code that is not one of the five fixed ones is a time interval. Example: 100020 gives 1000 *
// 10^-3 = 1 s. A negative code decodes to NaN and is stored as 0 seconds.
LoggingState decodeLogging(qint32 code)
{
    LoggingState s;
    switch (code) {
    case LogCodeOff: s.index = LogOff; break;
    case LogCodeMinMax: s.index = LogMinMax; break;
    case LogCodeTrigger: s.index = LogTrigger; break;
    case LogCode100ms: s.index = Log100ms; break;
    case LogCode50ms: s.index = Log50ms; break;
    default:
        s.index = LogTime;
        s.seconds = decodeSixDigit(code);
        if (!std::isfinite(s.seconds))
            s.seconds = 0.0;
    }
    return s;
}

qint32 encodeLogging(int index, double seconds)
{
    switch (index) {
    case LogOff: return LogCodeOff;
    case LogMinMax: return LogCodeMinMax;
    case LogTrigger: return LogCodeTrigger;
    case Log100ms: return LogCode100ms;
    case Log50ms: return LogCode50ms;
    case LogTime: return encodeSixDigit(seconds);
    default: return 0;
    }
}

// Multiplies by ten until the value is an integer within a relative 1e-9, which absorbs binary
// rounding. Example: 0.25 fails at d = 0 (0.25) and d = 1 (2.5), then passes at d = 2 (25), giving
// 2.
int loggingDecimals(double seconds)
{
    if (!(seconds > 0.0) || !std::isfinite(seconds))
        return 0;
    double scaled = seconds;
    for (int d = 0; d < 6; ++d, scaled *= 10.0) {
        if (std::fabs(scaled - std::round(scaled)) <= 1e-9 * scaled)
            return d;
    }
    return 6;
}

bool sameInterval(double a, double b)
{
    // The tolerance scales with the smaller magnitude, so 0 equals only 0.
    return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}

bool isHandheldType(const QString& type)
{
    return type.left(3) == QLatin1String("K8T");
}

// Example with 5 entries: code 7 from a handheld selects row 2, keeps lastIndex 7 and sets
// remapped. From any other gauge, code 7 leaves ok false. With 2 or fewer entries even the remap
// fails, although remapped is set.
UnitAnswer evaluateUnitCode(qint64 code, int entries, bool handheld)
{
    UnitAnswer a;
    // The driver's failure value, whichever way the int was taken.
    if (code == -1 || code == 4294967295LL)
        return a;
    qint64 v = code;
    qint64 own = code;
    if ((v < 0 || v >= entries) && handheld) {
        v = 2;
        a.remapped = true;
    }
    if (v >= 0 && v < entries) {
        a.ok = true;
        a.select = int(v);
        a.lastIndex = int(own);
    }
    return a;
}

QString transitionNumberText(double mbar, double unitFactor)
{
    const double x = mbar * unitFactor;
    // Example: 0.05 mbar with factor 1 gives "5.0E-02", and 1013.25 gives "1013.25".
    if (x < 1.0)
        return QString::number(x, 'E', 1);
    return QString::number(x, 'g', 6);
}

QString transitionEntryText(const QPair<double, double>& mode, double unitFactor, const QString& unitName,
                            const QString& directTemplate, const QString& continuousTemplate)
{
    if (std::isnan(mode.first))
        return QString();
    QString t;
    if (std::isnan(mode.second)) {
        t = directTemplate;
        t.replace(QLatin1String("$VALUE"), transitionNumberText(mode.first, unitFactor));
    } else {
        t = continuousTemplate;
        t.replace(QLatin1String("$VALUEL"), transitionNumberText(mode.first, unitFactor));
        t.replace(QLatin1String("$VALUEH"), transitionNumberText(mode.second, unitFactor));
    }
    t.replace(QLatin1String("$UNIT"), unitName);
    return t;
}

// Ids are gathered across all items and sorted. Each id gets one factor per item, NaN where that
// item lacks it. An id joins the first earlier entry with an identical list, so names join in
// sorted order, as in "Ar, Kr".
QList<GasEntry> buildGasList(const QList<QMap<QString, double>>& itemFactors)
{
    QSet<QString> seen;
    QStringList ids;
    for (const auto& m : itemFactors)
        for (auto it = m.constBegin(); it != m.constEnd(); ++it)
            if (!seen.contains(it.key())) {
                seen.insert(it.key());
                ids.append(it.key());
            }
    std::sort(ids.begin(), ids.end());

    QList<GasEntry> out;
    for (const QString& id : ids) {
        QList<double> f;
        for (const auto& m : itemFactors)
            f.append(m.value(id, std::numeric_limits<double>::quiet_NaN()));
        bool merged = false;
        for (GasEntry& e : out) {
            if (e.factors.size() != f.size())
                continue;
            bool equal = true;
            for (int i = 0; i < f.size() && equal; ++i)
                equal = (e.factors[i] == f[i]);  // NaN never equals, so it never merges
            if (equal) {
                e.name += QStringLiteral(", ") + id;
                merged = true;
                break;
            }
        }
        if (!merged)
            out.append(GasEntry{id, f});
    }
    return out;
}

// Each value must equal its factor or lie strictly within 0.001 of it. A NaN on either side never
// matches, and the first fitting entry wins.
int matchGas(const QList<GasEntry>& gases, const QList<double>& values)
{
    for (int g = 0; g < gases.size(); ++g) {
        const QList<double>& f = gases[g].factors;
        if (f.size() != values.size())
            continue;
        bool all = true;
        for (int i = 0; i < f.size() && all; ++i) {
            const double v = values[i];
            all = (f[i] == v) || (v - 0.001 < f[i] && f[i] < v + 0.001);
        }
        if (all)
            return g;
    }
    return -1;
}

QString filamentThresholdText(const QString& templ, double unitFactor, const QString& unitName)
{
    QString t = templ;
    t.replace(QLatin1String("$VALUE"), QString::number(unitFactor, 'g', 6));
    t.replace(QLatin1String("$UNIT"), unitName);
    return t;
}

// Exactly 1.0 takes the 'E' form here, unlike transitionNumberText. Example: factor 100 gives
// 2e-4, shown as "2.0E-04".
QString degasLimitValueText(double unitFactor)
{
    const double v = DegasLimitMbar * unitFactor;
    return v > 1.0 ? QString::number(v, 'g', 6) : QString::number(v, 'E', 1);
}

bool degasPressurePermits(double p, unsigned flags)
{
    return flags == 0 && !std::isnan(p) && p <= DegasLimitMbar;
}

// Any error flag forbids degas even when the pressure is below the limit. Pressure is compared in
// mbar.
int degasAfterReading(int state, double p, unsigned flags)
{
    // Readings tell nothing about whether degas runs.
    if (state == DegasRunning || state == DegasUnknown)
        return state;
    if (flags != 0 || p > DegasLimitMbar)
        return DegasForbidden;
    if (p <= DegasLimitMbar)
        return DegasPermitted;
    return state;  // NaN without a flag: no reading yet
}

// Any non-negative answer other than 1 counts as off.
int degasAfterAnswer(qint32 answer, bool pressurePermits)
{
    if (answer < 0)
        return DegasUnknown;
    if (answer == 1)
        return DegasRunning;
    return pressurePermits ? DegasPermitted : DegasForbidden;
}

// Example with last 1000: values from 999.99 to 1000.01 count as unchanged. A NaN on either side
// never differs.
bool differsRelative(double value, double last)
{
    return value < 0.99999 * last || value > 1.00001 * last;
}

}  // namespace pageCodec
