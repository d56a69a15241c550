#include "orvlocaltime.h"

#include <QDateTime>

#include <ctime>
#include <limits>

namespace {

constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 24 * kHour;
constexpr qint64 kUnixEpochJulianDay = 2440588;
// Offsets of one zone never differ by more than this (a day skipped across the date line is 24 h).
constexpr qint64 kReach = 26 * kHour;
constexpr qint64 kNoOffset = std::numeric_limits<qint64>::min();
constexpr qint64 kMaxSamples = 1 << 16;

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
// its own: such dates keep its way.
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

bool OrvLocalTime::viaQDateTime(const QDate& date, const QTime& time, qint64* ms)
{
    const QDateTime when(date, time, Qt::LocalTime);
    if (!date.isValid() || !time.isValid() || !when.isValid())
        return false;
    *ms = when.toMSecsSinceEpoch();
    return true;
}

bool OrvLocalTime::toMSecs(const QDate& date, const QTime& time, QLatin1String dateText, qint64* ms)
{
    // Qt asks the C library nothing for an invalid date, and takes midnight for an invalid time.
    if (!date.isValid())
        return false;
    const int msOfDay = time.isValid() ? time.msecsSinceStartOfDay() : 0;
    const qint64 day = date.toJulianDay() - kUnixEpochJulianDay;
    qint64 offset = 0;
    if (!hourOffset(day * 24 + msOfDay / (1000 * kHour), &offset)) {
        // the calls the line made before its conversion, which decide a time that occurs twice
        if (m_pending) {
            qint64 ignored = 0;
            viaQDateTime(m_pendingDate, m_pendingTime, &ignored);
            m_pending = false;
        }
        QDate::fromString(dateText, QStringLiteral("dd.MM.yyyy"));
        return viaQDateTime(date, time, ms);
    }
    m_pendingDate = date;
    m_pendingTime = time;
    m_pending = true;
    if (!time.isValid())
        return false;
    *ms = (day * kDay - offset) * 1000 + msOfDay;
    return true;
}

bool OrvLocalTime::hourOffset(qint64 hourKey, qint64* offset)
{
    if (!m_lastKnown || hourKey != m_lastKey) {
        auto it = m_hours.constFind(hourKey);
        if (it == m_hours.constEnd()) {
            const qint64 day = hourKey >= 0 ? hourKey / 24 : -((-hourKey + 23) / 24);
            static const qint64 first = firstFastDay();
            static const qint64 last = lastFastDay();
            qint64 found = kNoOffset;
            if (day < first || day > last || !findHourOffset(hourKey * kHour, &found))
                found = kNoOffset;
            it = m_hours.insert(hourKey, found);
        }
        m_lastKey = hourKey;
        m_lastOffset = it.value();
        m_lastKnown = true;
    }
    *offset = m_lastOffset;
    return m_lastOffset != kNoOffset;
}

// The one offset that holds for every local time of the hour [hourStart, hourStart + 1 h), when
// each of them occurs exactly once. The zone's offsets are sampled hourly over every UTC time
// whose local time could fall into the hour, and each change is found to the second.
bool OrvLocalTime::findHourOffset(qint64 hourStart, qint64* offset)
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
    // The local times each piece covers: [start + offset, next start + offset).
    const qint64 hourEnd = hourStart + kHour;
    int covering = -1;
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const qint64 o = m_pieces[i].offset;
        if (o <= -kReach || o >= kReach)
            return false;
        const qint64 from = i == 0 ? std::numeric_limits<qint64>::min() : m_pieces[i].start + o;
        const qint64 to = i + 1 < m_pieces.size() ? m_pieces[i + 1].start + o : std::numeric_limits<qint64>::max();
        if (from <= hourStart && to >= hourEnd) {
            if (covering >= 0)
                return false;
            covering = int(i);
        } else if (from < hourEnd && to > hourStart) {
            return false;  // part of the hour occurs twice or never
        }
    }
    if (covering < 0)
        return false;
    *offset = m_pieces[size_t(covering)].offset;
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
