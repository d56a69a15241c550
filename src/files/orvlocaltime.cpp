#include "orvlocaltime.h"

#include <QDateTime>

#include <algorithm>
#include <ctime>
#include <limits>

namespace {

constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 24 * kHour;
constexpr qint64 kUnixEpochJulianDay = 2440588;
// Offsets of one zone never differ by more than this (a day skipped across the date line is 24 h).
constexpr qint64 kReach = 26 * kHour;
constexpr qint64 kNone = std::numeric_limits<qint64>::min();
constexpr qint64 kMaxSamples = 1 << 16;
// How far a logger's steps may differ and still count as one pace (times are written to the second).
constexpr qint64 kPaceMs = 1000;

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

// Qt converts local times near and beyond the ends of a 32-bit time_t (1970, 2038) by rules of
// its own: a time that occurs once keeps its way there.
qint64 firstFastDay()
{
    return QDate(1970, 1, 3).toJulianDay() - kUnixEpochJulianDay;
}
qint64 lastFastDay()
{
    return QDate(2037, 12, 29).toJulianDay() - kUnixEpochJulianDay;
}

} // namespace

OrvLocalTime::OrvLocalTime()
{
    // localtime_r reads the zone only when it was never read; the file's times are in the zone of now
    tzset();
}

void OrvLocalTime::restart()
{
    m_previous = Previous();
}

bool OrvLocalTime::viaQDateTime(const QDate& date, const QTime& time, qint64* ms)
{
    const QDateTime when(date, time, Qt::LocalTime);
    if (!date.isValid() || !time.isValid() || !when.isValid())
        return false;
    *ms = when.toMSecsSinceEpoch();
    return true;
}

bool OrvLocalTime::toMSecs(const QDate& date, const QTime& time, qint64* ms)
{
    if (!date.isValid() || !time.isValid())
        return false;
    const int msOfDay = time.msecsSinceStartOfDay();
    const qint64 day = date.toJulianDay() - kUnixEpochJulianDay;
    const qint64 wallMs = day * kDay * 1000 + msOfDay;
    const qint64 key = day * 24 + msOfDay / (1000 * kHour);
    const Hour h = hour(key);
    static const qint64 first = firstFastDay();
    static const qint64 last = lastFastDay();
    const bool fast = day >= first && day <= last;
    qint64 span = kNone;
    int pass = 0;
    if (h.kind == OneOffset) {
        *ms = wallMs - h.offset * 1000;
    } else if (h.kind == Changes) {
        int occurs = 0;
        *ms = atChange(m_changes[key], wallMs, &occurs, &span, &pass);
        // a time that occurs once, where Qt has rules of its own
        if (occurs == 1 && !fast && !viaQDateTime(date, time, ms))
            return false;
    } else if (!viaQDateTime(date, time, ms)) {
        return false;
    }
    remember(wallMs, *ms, span, pass);
    return true;
}

// A local time in an hour that a change of offset touches: its occurrences are the pieces whose
// local times [start + offset, next start + offset) hold it, in UTC order.
qint64 OrvLocalTime::atChange(const std::vector<Piece>& pieces, qint64 wallMs, int* occurs, qint64* span, int* pass)
{
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    const size_t n = pieces.size();
    auto from = [&](size_t i) { return i == 0 ? kMin : (pieces[i].start + pieces[i].offset) * 1000; };
    auto to = [&](size_t i) { return i + 1 < n ? (pieces[i + 1].start + pieces[i].offset) * 1000 : kMax; };
    size_t found[2] = {0, 0};
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        if (from(i) <= wallMs && wallMs < to(i) && count < 2)
            found[count++] = i;
    }
    *occurs = count;
    *span = kNone;
    *pass = 0;
    if (count == 1)
        return wallMs - pieces[found[0]].offset * 1000;
    if (count == 0) {
        // skipped by a clock put forward: the offset in force before the change
        for (size_t i = 0; i + 1 < n; ++i) {
            if (to(i) <= wallMs && wallMs < from(i + 1))
                return wallMs - pieces[i].offset * 1000;
        }
        return wallMs - pieces[0].offset * 1000;
    }
    // occurs twice: the second pass only where the file's order shows it
    const qint64 firstMs = wallMs - pieces[found[0]].offset * 1000;
    const qint64 secondMs = wallMs - pieces[found[1]].offset * 1000;
    const qint64 repeatMs = secondMs - firstMs;
    *span = pieces[found[1]].start;
    const Previous& p = m_previous;
    const bool sameSpan = p.lines > 0 && p.span == *span;
    const bool goesOn = sameSpan && p.pass == 1 && wallMs >= p.wallMs;
    // a logger's steady pace: two equal steps forward, and the second occurrence one more step on
    const bool stepsBack = sameSpan && p.pass == 0 && wallMs < p.wallMs && p.lines >= 3 && p.step > 0
        && p.step < repeatMs && qAbs(p.step - p.stepBefore) <= kPaceMs && qAbs(secondMs - p.utcMs - p.step) <= kPaceMs;
    *pass = goesOn || stepsBack ? 1 : 0;
    return *pass ? secondMs : firstMs;
}

void OrvLocalTime::remember(qint64 wallMs, qint64 utcMs, qint64 span, int pass)
{
    Previous& p = m_previous;
    p.stepBefore = p.step;
    p.step = utcMs - p.utcMs;
    p.lines = std::min(p.lines + 1, 3);
    p.wallMs = wallMs;
    p.utcMs = utcMs;
    p.span = span;
    p.pass = pass;
}

OrvLocalTime::Hour OrvLocalTime::hour(qint64 hourKey)
{
    if (!m_lastKnown || hourKey != m_lastKey) {
        auto it = m_hours.constFind(hourKey);
        if (it == m_hours.constEnd()) {
            Hour found;
            if (findPieces(hourKey * kHour))
                found = classify(hourKey);
            it = m_hours.insert(hourKey, found);
        }
        m_lastKey = hourKey;
        m_lastHour = it.value();
        m_lastKnown = true;
    }
    return m_lastHour;
}

// What holds in the local hour [hourKey h, + 1 h) by the pieces found around it: one offset, or
// the pieces themselves when part of the hour occurs twice or never.
OrvLocalTime::Hour OrvLocalTime::classify(qint64 hourKey)
{
    const qint64 hourStart = hourKey * kHour;
    const qint64 hourEnd = hourStart + kHour;
    Hour h;
    int covering = -1;
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const qint64 o = m_pieces[i].offset;
        if (o <= -kReach || o >= kReach)
            return h;
        const qint64 from = i == 0 ? std::numeric_limits<qint64>::min() : m_pieces[i].start + o;
        const qint64 to = i + 1 < m_pieces.size() ? m_pieces[i + 1].start + o : std::numeric_limits<qint64>::max();
        if (from <= hourStart && to >= hourEnd && covering < 0) {
            covering = int(i);
        } else if (from < hourEnd && to > hourStart) {
            h.kind = Changes;
            m_changes.insert(hourKey, m_pieces);
            return h;
        }
    }
    if (covering < 0) {
        // the whole hour skipped
        h.kind = Changes;
        m_changes.insert(hourKey, m_pieces);
        return h;
    }
    static const qint64 first = firstFastDay();
    static const qint64 last = lastFastDay();
    const qint64 day = hourKey >= 0 ? hourKey / 24 : -((-hourKey + 23) / 24);
    if (day < first || day > last)
        return h;  // Qt's own way
    h.kind = OneOffset;
    h.offset = m_pieces[size_t(covering)].offset;
    return h;
}

// The zone's offsets over every UTC time whose local time could fall into the local hour
// [hourStart, hourStart + 1 h): sampled hourly, each change found to the second. False when the
// zone cannot be read there or changes more than once within an hour.
bool OrvLocalTime::findPieces(qint64 hourStart)
{
    m_pieces.clear();
    qint64 t = hourStart - kReach;
    qint64 previous = 0;
    if (!sampledOffsetAt(t, &previous))
        return false;
    m_pieces.push_back({std::numeric_limits<qint64>::min(), previous});
    for (t += kHour; t <= hourStart + kHour + kReach; t += kHour) {
        qint64 o = 0;
        if (!sampledOffsetAt(t, &o))
            return false;
        if (o == previous)
            continue;
        qint64 lo = t - kHour;
        qint64 hi = t;
        while (hi - lo > 1) {
            const qint64 mid = lo + (hi - lo) / 2;
            qint64 m = 0;
            if (!offsetAt(mid, &m))
                return false;
            (m == previous ? lo : hi) = mid;
        }
        qint64 at = 0;
        if (!offsetAt(hi, &at) || at != o)
            return false;  // more than one change within an hour: leave it to QDateTime
        m_pieces.push_back({hi, o});
        previous = o;
    }
    return true;
}

// The zone's offset at a UTC time: its local wall time minus the time. A zone that counts leap
// seconds changes it by one at each, so an hour holding one is left to QDateTime.
bool OrvLocalTime::offsetAt(qint64 utc, qint64* offset)
{
    const time_t t = time_t(utc);
    tm local;
    if (qint64(t) != utc || !localtime_r(&t, &local))
        return false;
    const qint64 wall = daysFromCivil(qint64(local.tm_year) + 1900, unsigned(local.tm_mon + 1), unsigned(local.tm_mday)) * kDay
        + local.tm_hour * kHour + local.tm_min * 60 + local.tm_sec;
    *offset = wall - utc;
    return true;
}

bool OrvLocalTime::sampledOffsetAt(qint64 utc, qint64* offset)
{
    const auto it = m_samples.constFind(utc);
    if (it != m_samples.constEnd()) {
        *offset = it.value();
        return true;
    }
    if (!offsetAt(utc, offset))
        return false;
    if (m_samples.size() >= kMaxSamples)
        m_samples.clear();
    m_samples.insert(utc, *offset);
    return true;
}
