/*
 * Scale engines and scale draws for the plot's axes. LogScaleEngine divides a logarithmic pressure
 * axis and switches to a linear division below one decade. DateScaleEngine picks calendar-aligned
 * steps for a time axis whose values are seconds after a start instant given in milliseconds.
 * DateScaleDraw labels such an axis as local wall-clock time and ISODateScaleDraw as elapsed
 * [d:]hh:mm:ss. Both time classes turn an axis value into a time as seconds times 1000 plus their
 * start instant. labelStride decides which labels SpacedLabels draws.
 */
#include "scaleengines.h"

#include <QDateTime>
#include <QtMath>
#include <qwt_date.h>
#include <qwt_scale_div.h>

#include <algorithm>
#include <cmath>

namespace {
// The interval is clamped to these bounds, so the logarithms below never see zero or a negative
// value.
const double kLogMin = 1.0e-100;
const double kLogMax = 1.0e100;
}

// ---------------------------------------------------------------- LogScaleEngine

LogScaleEngine::LogScaleEngine() : QwtLogScaleEngine(10) {}
LogScaleEngine::~LogScaleEngine() = default;

QwtScaleDiv LogScaleEngine::divideScale(double x1, double x2, int maxMajorSteps, int maxMinorSteps,
                                        double stepSize) const
{
    QwtInterval interval = QwtInterval(x1, x2).normalized().limited(kLogMin, kLogMax);
    // An invalid or zero-width range yields an empty division.
    if (!interval.isValid() || interval.width() <= 0.0)
        return QwtScaleDiv();

    const double logBase = base();
    // For example 2e-5 to 9e-5 spans a ratio of 4.5, less than the base of 10, so it is divided
    // linearly.
    if (interval.maxValue() / interval.minValue() < logBase) {
        // Less than a decade: a linear division reads better.
        QwtLinearScaleEngine linear(10);
        linear.setAttributes(attributes());
        linear.setReference(reference());
        linear.setMargins(lowerMargin(), upperMargin());
        double step = 0.0;
        if (stepSize > 0.0)
            step = std::pow(logBase, stepSize);
        return linear.divideScale(x1, x2, maxMajorSteps, maxMinorSteps, step);
    }

    stepSize = std::fabs(stepSize);
    if (stepSize == 0.0) {
        if (maxMajorSteps < 1)
            maxMajorSteps = 1;
        // Width in decades, for example 1e-6 to 1e-1 gives 5.
        const double width = std::log(interval.maxValue()) / std::log(logBase)
                             - std::log(interval.minValue()) / std::log(logBase);
        stepSize = divideInterval(width, maxMajorSteps);
        // At least a whole decade per major step, so major ticks stay on powers of ten.
        if (stepSize < 1.0)
            stepSize = 1.0;
    }

    QList<double> ticks[QwtScaleDiv::NTickTypes];
    buildTicks(interval, stepSize, maxMinorSteps, ticks);
    QwtScaleDiv div(interval, ticks);
    // The division was built ascending; a descending request gets it inverted.
    if (x1 > x2)
        div.invert();
    return div;
}

// ---------------------------------------------------------------- LogScaleDraw

LogScaleDraw::LogScaleDraw() = default;
LogScaleDraw::~LogScaleDraw() = default;

QwtText LogScaleDraw::label(double value) const
{
    // Always four decimals in scientific form, for example 1e-5 as 1.0000E-05.
    return QwtText(QString::number(value, 'E', 4));
}

// ---------------------------------------------------------------- DateScaleDraw

DateScaleDraw::DateScaleDraw(Qt::TimeSpec spec, qint64 startMsecs)
    : SpacedLabels<QwtDateScaleDraw>(spec), m_startTime(startMsecs)
{
}
DateScaleDraw::~DateScaleDraw() = default;

double DateScaleDraw::wallClockMsecs(double value) const
{
    // The instant in milliseconds since the epoch; value 3600 with start 0 gives 3,600,000.
    const double instant = value * 1000.0 + double(m_startTime);
    // The offset of the labelled instant itself, so labels stay right across a
    // daylight-saving change inside the shown range.
    const qint64 ms = qint64(std::floor(instant));
    const int offset = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).offsetFromUtc();
    // The UTC offset, in seconds, is added to the axis value: with an offset of 3600 a value of 0
    // becomes start plus 3,600,000 ms.
    return (value + offset) * 1000.0 + double(m_startTime);
}

QwtText DateScaleDraw::label(double value) const
{
    return QwtDateScaleDraw::label(wallClockMsecs(value));
}

// ---------------------------------------------------------------- ISODateScaleDraw

ISODateScaleDraw::ISODateScaleDraw() = default;
ISODateScaleDraw::~ISODateScaleDraw() = default;

int ISODateScaleDraw::secondDecimals(double step)
{
    step = std::fabs(step);
    int decimals = 0;
    // 1e-9: a step of 0.1 s held as 0.09999... still needs one decimal, not two.
    while (decimals < 3 && step > 0.0 && step * std::pow(10.0, decimals) < 1.0 - 1e-9)
        ++decimals;
    return decimals;
}

QString ISODateScaleDraw::format(double seconds, int decimals)
{
    // Decimals outside 0 to 3 are clamped.
    decimals = qBound(0, decimals, 3);
    QString text;
    double v = seconds;
    if (v < 0) {
        text = QStringLiteral("-");
        v = -v;
    }
    // Whole seconds are cut (59.9 s is still 00:59); a fraction is rounded to what is shown.
    const double scale = std::pow(10.0, decimals);
    // With one decimal, 59.96 s rounds to 600 tenths, which becomes 60 whole seconds with fraction
    // 0 and reads 01:00.0.
    const qint64 units = decimals == 0 ? qint64(v) : qint64(std::llround(v * scale));
    const qint64 whole = decimals == 0 ? units : units / qint64(scale);
    const qint64 fraction = decimals == 0 ? 0 : units % qint64(scale);
    // For example 90061 s gives 1 day, 1 hour, 1 minute and 1 second, shown as 1:01:01:01.
    const qint64 days = whole / 86400;
    const int hours = int(whole / 3600 % 24);
    const int minutes = int(whole / 60 % 60);
    const int secs = int(whole % 60);
    const QChar zero('0');
    if (days != 0)
        text += QString::number(days) + QLatin1Char(':');
    // With a day count the hours always show, so the fields keep reading dd:hh:mm:ss.
    if (hours != 0 || days != 0)
        text += QStringLiteral("%1:").arg(hours, 2, 10, zero);
    text += QStringLiteral("%1:%2").arg(minutes, 2, 10, zero).arg(secs, 2, 10, zero);
    if (decimals > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(fraction, decimals, 10, zero);
    return text;
}

QwtText ISODateScaleDraw::label(double value) const
{
    // Ticks closer than a second get the fraction that tells them apart.
    QList<double> ticks = scaleDiv().ticks(QwtScaleDiv::MajorTick);
    std::sort(ticks.begin(), ticks.end());
    // The smallest positive gap between neighbouring major ticks; with fewer than two ticks it
    // stays 0 and labels get no decimals.
    double step = 0.0;
    for (int i = 1; i < ticks.size(); ++i) {
        const double d = ticks[i] - ticks[i - 1];
        if (d > 0.0 && (step == 0.0 || d < step))
            step = d;
    }
    return QwtText(format(value, secondDecimals(step)));
}

// ---------------------------------------------------------------- DateScaleEngine

namespace {

// Rounds w / n up to the first list entry at least that large, e.g. 100 minutes over 8 steps needs
// 13 and gets 15.
int fromLimitList(double w, int n, std::initializer_list<int> list)
{
    const int v = int(std::ceil(w / n));
    for (int entry : list) {
        if (entry >= v)
            return entry;
    }
    // Spans too wide for every entry fall back to the largest one.
    return *(list.end() - 1);
}

double msecsPerUnit(QwtDate::IntervalType type)
{
    switch (type) {
    case QwtDate::Millisecond: return 1.0;
    case QwtDate::Second: return 1000.0;
    case QwtDate::Minute: return 60000.0;
    case QwtDate::Hour: return 3600000.0;
    case QwtDate::Day: return 86400000.0;
    case QwtDate::Week: return 604800000.0;
    // Months are taken as 30 days and years as 365; these only convert the chosen step into
    // seconds.
    case QwtDate::Month: return 2592000000.0;
    case QwtDate::Year: return 31536000000.0;
    }
    return 1.0;
}

} // namespace

DateScaleEngine::DateScaleEngine(Qt::TimeSpec spec, qint64 startMsecs)
    : QwtDateScaleEngine(spec), m_startTime(startMsecs)
{
}
DateScaleEngine::~DateScaleEngine() = default;

void DateScaleEngine::autoScale(int maxNumSteps, double& x1, double& x2, double& stepSize) const
{
    stepSize = 0.0;
    QwtInterval interval(x1, x2);
    interval = interval.normalized();
    // Margins are applied in axis units (seconds) before any calendar alignment.
    interval.setMinValue(interval.minValue() - lowerMargin());
    interval.setMaxValue(interval.maxValue() + upperMargin());

    if (testAttribute(QwtScaleEngine::Symmetric))
        interval = interval.symmetrize(reference());
    if (testAttribute(QwtScaleEngine::IncludeReference))
        interval = interval.extend(reference());

    // An invalid or zero-width range is widened around its lower end by the base engine.
    if (!interval.isValid() || interval.width() == 0.0)
        interval = buildInterval(interval.minValue());

    const double start = double(m_startTime);
    // Axis seconds become milliseconds since the epoch for the calendar calculations.
    const QDateTime from = toDateTime(interval.minValue() * 1000.0 + start);
    const QDateTime to = toDateTime(interval.maxValue() * 1000.0 + start);

    if (from.isValid() && to.isValid()) {
        // At least one step, so w / n below never divides by zero.
        const int n = std::max(maxNumSteps, 1);
        const QwtDate::IntervalType type = intervalType(from, to, n);

        double w = 0.0;
        switch (type) {
        case QwtDate::Millisecond:
            w = double(from.secsTo(to)) * 1000.0 + (to.time().msec() - from.time().msec());
            break;
        case QwtDate::Second: w = double(from.secsTo(to)); break;
        case QwtDate::Minute: w = std::floor(double(from.secsTo(to)) / 60.0); break;
        case QwtDate::Hour: w = std::floor(double(from.secsTo(to)) / 3600.0); break;
        case QwtDate::Day: w = double(from.daysTo(to)); break;
        case QwtDate::Week: w = std::floor(double(from.daysTo(to)) / 7.0); break;
        case QwtDate::Month: {
            int months = 12 * (to.date().year() - from.date().year())
                         + (to.date().month() - from.date().month());
            // A partial month does not count: 31 January to 15 March gives 2 and then 1.
            if (to.date().day() < from.date().day())
                --months;
            w = months;
            break;
        }
        case QwtDate::Year: {
            int years = to.date().year() - from.date().year();
            if (to.date().month() < from.date().month())
                --years;
            w = years;
            break;
        }
        }

        double stepWidth = 0.0;
        // Between n and 2n units a step of 2 always fits, e.g. 14 hours over 8 steps; days are
        // left to their own rule.
        if (type != QwtDate::Day && w > n && w <= 2 * n) {
            stepWidth = 2.0;
        } else {
            switch (type) {
            case QwtDate::Millisecond:
            case QwtDate::Year:
                stepWidth = QwtScaleArithmetic::divideInterval(w, n, 10);
                break;
            case QwtDate::Second:
            case QwtDate::Minute:
                stepWidth = fromLimitList(w, n, {1, 2, 5, 10, 15, 20, 30, 60});
                break;
            case QwtDate::Hour:
                stepWidth = fromLimitList(w, n, {1, 2, 3, 4, 6, 12, 24});
                break;
            case QwtDate::Day: {
                const double r = w / n;
                // Up to 5 days per step the step is whole days; beyond that whole weeks, e.g. 60
                // days over 6 steps gives r = 10 and a step of 14.
                stepWidth = r <= 5.0 ? std::ceil(r) : std::ceil(r / 7.0) * 7.0;
                break;
            }
            case QwtDate::Week:
                stepWidth = fromLimitList(w, n, {1, 2, 4, 8, 12, 26, 52});
                break;
            case QwtDate::Month:
                stepWidth = fromLimitList(w, n, {1, 2, 3, 4, 6, 12});
                break;
            }
        }

        // Unless Floating is set, the bounds are moved outward to step boundaries in that unit.
        if (stepWidth != 0.0 && !testAttribute(QwtScaleEngine::Floating)) {
            const QDateTime d1 = alignDate(from, stepWidth, type, false);
            const QDateTime d2 = alignDate(to, stepWidth, type, true);
            interval.setMinValue((QwtDate::toDouble(d1) - start) / 1000.0);
            interval.setMaxValue((QwtDate::toDouble(d2) - start) / 1000.0);
        }
        // Returned in axis seconds: a 15 minute step gives 15 * 60000 / 1000 = 900.
        stepSize = stepWidth * msecsPerUnit(type) / 1000.0;
    }

    x1 = interval.minValue();
    x2 = interval.maxValue();
    // For an inverted axis the bounds are swapped and the step turned negative.
    if (testAttribute(QwtScaleEngine::Inverted)) {
        std::swap(x1, x2);
        stepSize = -stepSize;
    }
}

// Tries strides 1, 2, ... and returns the first for which every pair of drawn neighbours is at
// least gap apart; extents (0,20), (25,45), (50,70) with gap 10 fail at stride 1 (gap 5) and pass
// at stride 2 (gap 30).
int labelStride(const QVector<QPair<int, int>>& extents, int gap)
{
    const int n = extents.size();
    for (int stride = 1; stride < n; ++stride) {
        bool apart = true;
        for (int i = 0; i + stride < n && apart; i += stride) {
            const QPair<int, int>& a = extents.at(i);
            const QPair<int, int>& b = extents.at(i + stride);
            // Tested both ways, so labels running right to left or upward work just as well.
            apart = b.first - a.second >= gap || a.first - b.second >= gap;
        }
        if (apart)
            return stride;
    }
    // When no smaller stride fits, stride n leaves only the first label; with no labels it returns
    // 1.
    return qMax(1, n);
}
