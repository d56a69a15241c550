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
// How far a logger's steps may differ and still count as one pace (times are written to the second,
// and a logger's clock wobbles by one).
constexpr qint64 kPaceMs = 2000;
// The lines after a step back that must show the logger's pace.
constexpr size_t kAfter = 4;

// A change within a pace's tolerance (a leap second) cannot show what a clock did.
bool telling(qint64 before, qint64 after)
{
    return qAbs(before - after) * 1000 > kPaceMs;
}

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
    m_waiting.clear();
    m_ready.clear();
    m_readyHead = 0;
    m_previous = Previous();
    m_decided = 0;
    m_turned = Turned();
    m_kept = Kept();
    m_shown.clear();
}

bool OrvLocalTime::viaQDateTime(const QDate& date, const QTime& time, qint64* ms)
{
    const QDateTime when(date, time, Qt::LocalTime);
    if (!date.isValid() || !time.isValid() || !when.isValid())
        return false;
    *ms = when.toMSecsSinceEpoch();
    return true;
}

bool OrvLocalTime::put(const QDate& date, const QTime& time)
{
    if (!date.isValid() || !time.isValid())
        return false;
    const int msOfDay = time.msecsSinceStartOfDay();
    const qint64 day = date.toJulianDay() - kUnixEpochJulianDay;
    Line line;
    line.wallMs = day * kDay * 1000 + msOfDay;
    line.key = day * 24 + msOfDay / (1000 * kHour);
    const Hour h = hour(line.key);
    if (h.kind == OneOffset && m_waiting.empty() && !m_kept.active && !m_previous.inRepeat) {
        // the common line: one offset, and nothing before it that a change left open
        const qint64 ms = line.wallMs - h.offset * 1000;
        remember(line.wallMs, ms, nullptr, 0);
        m_ready.push_back({ms, false});
        return true;
    }
    static const qint64 first = firstFastDay();
    static const qint64 last = lastFastDay();
    // where Qt has rules of its own, a time that occurs once keeps its way there
    if (h.kind == QtsWay || (h.kind == Changes && (day < first || day > last))) {
        line.viaQt = viaQDateTime(date, time, &line.qtMs);
        if (!line.viaQt && (h.kind == QtsWay || place(line).occurs == 1))
            return false;
    }
    m_waiting.push_back(line);
    while (!m_waiting.empty() && decideFirst(false)) {
    }
    return true;
}

void OrvLocalTime::finish()
{
    while (!m_waiting.empty())
        decideFirst(true);
}

bool OrvLocalTime::take(qint64* ms, bool* unsure)
{
    if (m_readyHead == m_ready.size())
        return false;
    *ms = m_ready[m_readyHead].ms;
    *unsure = m_ready[m_readyHead].unsure;
    if (++m_readyHead == m_ready.size()) {
        m_ready.clear();
        m_readyHead = 0;
    }
    return true;
}

// The occurrences of a line's local time: the pieces whose local times [start + offset, next
// start + offset) hold it, in UTC order.
OrvLocalTime::Place OrvLocalTime::place(const Line& line)
{
    Place at;
    const Hour h = hour(line.key);
    if (h.kind != Changes) {
        at.onceMs = h.kind == OneOffset ? line.wallMs - h.offset * 1000 : line.qtMs;
        return at;
    }
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    const std::vector<Piece>& pieces = m_changes[line.key];
    const size_t n = pieces.size();
    auto from = [&](size_t i) { return i == 0 ? kMin : (pieces[i].start + pieces[i].offset) * 1000; };
    auto to = [&](size_t i) { return i + 1 < n ? (pieces[i + 1].start + pieces[i].offset) * 1000 : kMax; };
    const qint64 wallMs = line.wallMs;
    size_t found[2] = {0, 0};
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        if (from(i) <= wallMs && wallMs < to(i) && count < 2)
            found[count++] = i;
    }
    at.occurs = count;
    if (count == 1) {
        at.onceMs = line.viaQt ? line.qtMs : wallMs - pieces[found[0]].offset * 1000;
    } else if (count == 0) {
        size_t i = 0;
        while (i + 1 < n && !(to(i) <= wallMs && wallMs < from(i + 1)))
            ++i;
        at.before = pieces[i].offset;
        at.after = pieces[std::min(i + 1, n - 1)].offset;
        at.change = pieces[std::min(i + 1, n - 1)].start;
    } else {
        at.before = pieces[found[0]].offset;
        at.after = pieces[found[1]].offset;
        at.change = pieces[found[1]].start;
        at.repeatEndMs = to(found[0]);
    }
    return at;
}

bool OrvLocalTime::occursAt(const Place& at, qint64 wallMs, qint64 offset) const
{
    if (at.occurs == 1)
        return at.onceMs == wallMs - offset * 1000;
    return at.occurs == 2 && (at.before == offset || at.after == offset);
}

bool OrvLocalTime::shown(qint64 change) const
{
    return std::find(m_shown.begin(), m_shown.end(), change) != m_shown.end();
}

// Decides the first waiting line; false when it needs lines that have not come yet.
bool OrvLocalTime::decideFirst(bool atEnd)
{
    const Line line = m_waiting.front();
    const Place at = place(line);
    const Previous& p = m_previous;
    const qint64 wallMs = line.wallMs;
    const bool steady = p.steps >= 2 && p.pace > 0 && qAbs(p.pace - p.paceBefore) <= kPaceMs;
    qint64 ms = 0;
    int pass = 0;
    bool unsure = false;
    if (m_kept.active) {
        // a clock that kept its offset: until it jumps by the change, or the zone agrees again
        const qint64 jump = p.pace + (m_kept.after - m_kept.offset) * 1000;
        qint64 offset = m_kept.offset;
        if (p.steps >= 1 && qAbs(wallMs - p.wallMs - jump) <= kPaceMs) {
            offset = m_kept.after;
            m_kept.active = false;
        } else if (occursAt(at, wallMs, offset)) {
            m_kept.active = false;
        }
        ms = wallMs - offset * 1000;
        if (at.occurs == 2 && offset == at.after)
            pass = 1;
    } else if (at.occurs == 1) {
        ms = at.onceMs;
        // entered the repeated times from before them, went through them at one pace and left
        // them at it: the logger did not turn its clock back (a pause or a new pace inside them
        // may hide a clock turned back)
        if (p.lines > 0 && p.inRepeat && p.pass == 0 && p.entered && !p.steppedBack && p.onePace
            && !shown(p.repeat.change) && wallMs >= p.repeat.repeatEndMs && steady
            && qAbs(wallMs - p.wallMs - p.pace) <= kPaceMs && qAbs(wallMs - p.wallMs - p.entryStep) <= kPaceMs
            && telling(p.repeat.before, p.repeat.after)) {
            // ... and does not step back into them right after
            if (m_waiting.size() < 2 && !atEnd)
                return false;
            const Place next = m_waiting.size() < 2 ? Place() : place(m_waiting[1]);
            if (!(next.occurs == 2 && next.change == p.repeat.change)) {
                m_kept = {true, p.repeat.before, p.repeat.after};
                ms = wallMs - p.repeat.before * 1000;
            }
        }
    } else if (at.occurs == 0) {
        // skipped by a clock put forward: the offset in force before the change
        ms = wallMs - at.before * 1000;
        if (p.lines > 0 && steady && qAbs(ms - p.utcMs - p.pace) <= kPaceMs && telling(at.before, at.after))
            m_kept = {true, at.before, at.after};
    } else {
        if (m_turned.active && m_turned.change == at.change) {
            pass = line.lastOfFirst ? 0 : 1;
        } else if (telling(at.before, at.after)) {
            const Turn turn = turnedBack(at, atEnd);
            if (turn == Turn::Wait)
                return false;
            pass = turn == Turn::Back ? 1 : 0;
        }
        ms = wallMs - (pass ? at.after : at.before) * 1000;
        unsure = pass == 0 && !line.lastOfFirst && shown(at.change);
    }
    if (pass == 1) {
        m_turned = {true, at.change};
        if (!shown(at.change))
            m_shown.push_back(at.change);
    } else if (m_turned.active && !(at.occurs == 2 && at.change == m_turned.change)) {
        m_turned.active = false;  // local time left the repeated times
    }
    m_waiting.erase(m_waiting.begin());
    remember(wallMs, ms, at.occurs == 2 ? &at : nullptr, pass);
    m_ready.push_back({ms, unsure});
    return true;
}

// Whether the first waiting line, whose time occurs twice at `at`, is where the logger turned its
// clock back; Wait when that needs lines that have not come yet.
OrvLocalTime::Turn OrvLocalTime::turnedBack(const Place& at, bool atEnd)
{
    const Line& line = m_waiting.front();
    const Previous& p = m_previous;
    const qint64 wallMs = line.wallMs;
    const qint64 secondMs = wallMs - at.after * 1000;
    // from the line before: back to, or again at, a time of the first pass
    const bool fromPrevious = p.lines > 0 && p.inRepeat && p.pass == 0 && p.repeat.change == at.change
        && wallMs <= p.wallMs;
    const bool steady = p.steps >= 2 && p.pace > 0 && qAbs(p.pace - p.paceBefore) <= kPaceMs;
    const bool known = fromPrevious && p.steps >= 1 && p.pace > 0;
    const bool atPace = known && qAbs(secondMs - p.utcMs - p.pace) <= kPaceMs;
    const bool stepBack = wallMs < p.wallMs;
    const bool previousNeedsAfter = known && !(steady && atPace) && (stepBack ? steady || atPace : atPace);
    // from the run: the latest line of the first pass among the last lines, or, for the first line
    // of the repeat, the next line when it lies at the end of the repeated times
    qint64 frontWall = kNone;
    for (int i = 0, n = recentCount(); i < n; ++i) {
        if (m_recent[i].firstPassOf == at.change)
            frontWall = std::max(frontWall, m_recent[i].wallMs);
    }
    const bool afterFront = frontWall != kNone && wallMs <= frontWall;
    bool beforeFront = false;
    if (frontWall == kNone) {
        if (m_waiting.size() < 2 && !atEnd)
            return Turn::Wait;
        if (m_waiting.size() >= 2) {
            const Line& next = m_waiting[1];
            const Place n = place(next);
            beforeFront = n.occurs == 2 && n.change == at.change
                && (next.wallMs - wallMs) * 2 >= (at.before - at.after) * 1000
                && next.wallMs - n.before * 1000 < secondMs;
        }
    }
    if (!afterFront && !beforeFront && !previousNeedsAfter)
        return Turn::Stays;
    if (m_waiting.size() < 1 + kAfter && !atEnd)
        return Turn::Wait;
    const qint64 frontMs = afterFront ? frontWall - at.before * 1000 : kNone;
    if (afterFront || beforeFront) {
        Run run = steadyRun(at, frontMs, false);
        if (run == Run::None)
            run = steadyRun(at, frontMs, true);
        if (run != Run::None)
            return run == Run::TurnsBack ? Turn::Back : Turn::Stays;
    }
    if (steady && atPace)
        return Turn::Back;
    if (previousNeedsAfter && m_waiting.size() >= 3) {
        const qint64 a1 = m_waiting[1].wallMs - wallMs;
        const qint64 a2 = m_waiting[2].wallMs - m_waiting[1].wallMs;
        const bool steadyAfter = qAbs(a1 - p.pace) <= kPaceMs && qAbs(a2 - p.pace) <= kPaceMs;
        if (steadyAfter && (stepBack ? steady || atPace : atPace))
            return Turn::Back;
    }
    return Turn::Stays;
}

// Whether the first waiting line at its second occurrence, the lines after it, the first pass's
// latest time (`frontMs`; kNone: the next line is that) and the later times of the last lines
// make one steady run (TurnsBack), or one in which this line ends the first pass (EndsFirstPass).
// `lastOfFirst`: the next line is read as the first pass's last line, and is marked so when the
// clock turned back here.
OrvLocalTime::Run OrvLocalTime::steadyRun(const Place& at, qint64 frontMs, bool lastOfFirst)
{
    const Line& line = m_waiting.front();
    const qint64 firstMs = line.wallMs - at.before * 1000;
    const qint64 secondMs = line.wallMs - at.after * 1000;
    const size_t lines = std::min(m_waiting.size(), 1 + kAfter);
    if (frontMs == kNone && !lastOfFirst)
        return Run::None;
    qint64 ahead[1 + kAfter];  // this line's time and those of the lines after it, in file order
    int n = 0;
    ahead[n++] = secondMs;
    for (size_t j = 1; j < lines; ++j) {
        const Line& l = m_waiting[j];
        const Place lp = place(l);
        qint64 ms = lp.occurs == 1 ? lp.onceMs : l.wallMs - lp.before * 1000;
        if (lp.occurs == 2 && lp.change == at.change && !(j == 1 && lastOfFirst))
            ms = l.wallMs - lp.after * 1000;
        if (j == 1 && lastOfFirst) {
            if (lp.occurs != 2 || lp.change != at.change || ms >= secondMs || (frontMs != kNone && ms <= frontMs))
                return Run::None;
            if (frontMs == kNone)
                frontMs = ms;
        }
        // only the next line may lie before this one (a swapped pair); a time comes again only
        // right after itself (a line written twice)
        if (j >= 2 && ms < secondMs)
            return Run::None;
        for (int i = 0; i + 1 < n; ++i) {
            if (ahead[i] == ms && ahead[n - 1] != ms)
                return Run::None;
        }
        ahead[n++] = ms;
    }
    qint64 run[1 + kRecent + 1 + kAfter];
    int m = 0;
    run[m++] = frontMs;
    qint64 below = kNone;  // the latest of the last lines before the front
    for (int i = 0, n = recentCount(); i < n; ++i) {
        if (m_recent[i].utcMs > frontMs)
            run[m++] = m_recent[i].utcMs;
        else if (m_recent[i].utcMs < frontMs)
            below = std::max(below, m_recent[i].utcMs);
    }
    std::copy(ahead, ahead + n, run + m);
    m += n;
    std::sort(run, run + m);
    m = int(std::unique(run, run + m) - run);
    if (m < 4)
        return Run::None;
    qint64 pace = std::numeric_limits<qint64>::max();
    qint64 longest = 0;
    for (int i = 1; i < m; ++i) {
        pace = std::min(pace, run[i] - run[i - 1]);
        longest = std::max(longest, run[i] - run[i - 1]);
    }
    if (longest - pace > kPaceMs)
        return Run::None;
    // This line's first occurrence ends the first pass: it is one line missing just before the
    // front, or the front itself or the line before it and the next line repeats its time. It is
    // of the first pass (written late or twice), and the clock turned back after it.
    const bool lineBefore = qAbs(frontMs - firstMs - pace) <= kPaceMs;
    if (below != kNone && qAbs(frontMs - below - 2 * pace) <= kPaceMs && lineBefore)
        return Run::EndsFirstPass;
    if ((firstMs == frontMs || lineBefore) && lines >= 2 && m_waiting[1].wallMs == line.wallMs)
        return Run::EndsFirstPass;
    if (lastOfFirst)
        m_waiting[1].lastOfFirst = true;
    return Run::TurnsBack;
}

void OrvLocalTime::remember(qint64 wallMs, qint64 utcMs, const Place* repeat, int pass)
{
    Previous& p = m_previous;
    const qint64 step = utcMs - p.utcMs;
    if (p.lines > 0 && step != 0) {
        p.paceBefore = p.pace;
        p.pace = step;
        p.steps = std::min(p.steps + 1, 2);
    }
    if (repeat && pass == 0) {
        if (p.lines > 0 && p.inRepeat && p.pass == 0 && p.repeat.change == repeat->change) {
            p.steppedBack = p.steppedBack || wallMs < p.wallMs;
            // a time written twice is no step
            p.onePace = p.onePace && (step == 0 || qAbs(step - p.entryStep) <= kPaceMs);
        } else {
            const qint64 repeatStartMs = repeat->repeatEndMs - (repeat->before - repeat->after) * 1000;
            p.entered = p.lines > 0 && !p.inRepeat && p.wallMs < repeatStartMs && p.wallMs < wallMs;
            p.steppedBack = false;
            p.entryStep = step;
            p.onePace = true;
        }
    }
    p.lines = 1;
    p.wallMs = wallMs;
    p.utcMs = utcMs;
    p.inRepeat = repeat != nullptr;
    if (repeat)
        p.repeat = *repeat;
    p.pass = pass;
    m_recent[m_decided++ % kRecent] = {wallMs, utcMs, repeat && pass == 0 ? repeat->change : kNoRepeat};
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
