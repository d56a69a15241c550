#ifndef ORVREFERENCE_H
#define ORVREFERENCE_H
// The ".orv" import as it was before it read its lines by hand: every line through QFile's text
// mode and QByteArray::split, its date and time through QDate/QTime::fromString and QDateTime in
// local time, every cell through classifyOrvCell. The import must give what this gives, line by
// line: the tests and the fuzz target compare the two. Only the times around a clock change
// follow the rule for them instead (clockTimes): the old import left a time that occurs twice to
// the C library's state, and read every line at the zone's offset of the moment.

#include "device.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "orvfileformat.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

namespace orvReference {

// The zone's offset at a UTC second, from the C library's zone data: its wall clock minus the
// time (timegm would count the leap seconds of a "right/" zone).
inline bool zoneOffset(qint64 utc, qint64* offset)
{
    const time_t t = time_t(utc);
    tm local;
    if (!localtime_r(&t, &local))
        return false;
    const qint64 days = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).toJulianDay() - 2440588;
    *offset = days * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec - utc;
    return true;
}

// The UTC second of the change of offset from `from` within (lo, hi].
inline qint64 changeAt(qint64 lo, qint64 hi, qint64 from)
{
    while (hi - lo > 1) {
        const qint64 mid = lo + (hi - lo) / 2;
        qint64 o = 0;
        zoneOffset(mid, &o);
        (o == from ? lo : hi) = mid;
    }
    return hi;
}

// Where the zone puts a local time (seconds as if UTC): `count` -1 when it occurs once and no
// change touches it; else 0 (skipped) or 2 (repeated) with the offsets before and after the
// change, its UTC second and, for a repeat, the local second where the repeated times end.
struct ZonePlace
{
    int count = -1;
    qint64 before = 0;
    qint64 after = 0;
    qint64 change = 0;
    qint64 repeatEnd = 0;
};

inline ZonePlace zonePlace(qint64 wall)
{
    ZonePlace place;
    constexpr qint64 reach = 27 * 3600;
    qint64 previous = 0;
    bool havePrevious = false;
    std::vector<qint64> seen;
    for (qint64 u = wall - reach; u <= wall + reach; u += 3600) {
        qint64 o = 0;
        if (!zoneOffset(u, &o))
            return place;
        if (std::find(seen.begin(), seen.end(), o) == seen.end())
            seen.push_back(o);
        // skipped: the clock jumps over the time at a change from `previous` to `o`
        if (havePrevious && o != previous) {
            const qint64 t = changeAt(u - 3600, u, previous);
            if (t + previous <= wall && wall < t + o) {
                place.count = 0;
                place.before = previous;
                place.after = o;
                place.change = t;
                return place;
            }
        }
        previous = o;
        havePrevious = true;
    }
    std::vector<qint64> offsets;
    for (qint64 o : seen) {
        qint64 at = 0;
        if (zoneOffset(wall - o, &at) && at == o)
            offsets.push_back(o);
    }
    if (offsets.size() < 2)
        return place;
    std::sort(offsets.begin(), offsets.end(), [](qint64 a, qint64 b) { return a > b; });
    place.count = 2;
    place.before = offsets[0];
    place.after = offsets[1];
    place.change = changeAt(wall - offsets[0], wall - offsets[1], offsets[0]);
    place.repeatEnd = place.change + place.before;
    return place;
}

// A data line with a date and time: its local time (ms as if UTC), its time as QDateTime gives
// it, and the time the clock rule gives it.
struct TimedLine
{
    qint64 wallMs = 0;
    qint64 qtMs = 0;
    bool qtValid = false;
    ZonePlace place;
    qint64 ms = 0;
    bool unsure = false;  // a repeated time the file's order cannot place
};

// The times of the lines in file order, read at the offset the logger's clock kept, with the
// whole file at hand:
// - a time that occurs once: QDateTime's;
// - a skipped time: the offset before the change;
// - a repeated time: the first occurrence, unless the clock turned back at the line (see
//   turnedBack); from there every line in the same repeated times is the second, except the next
//   line when the turn found it to be the first pass's last line, until one is not in them. A
//   first occurrence in a repeat the file has shown is unsure;
// - a logger steady at its pace through skipped times, or out of repeated times it entered from a
//   line before them and passed once without stepping back (nor right after), every step from the
//   line before them to the one after them that of its step into them (see onePace), kept the
//   offset before the change: from there its lines take that offset until its local time jumps by
//   its pace plus the change (then the offset after it), or a line occurs at it.
// The pace is the last step between two lines' times that is not zero, steady when the one
// before it is the same (to two seconds). A change of two seconds or less shows nothing.
inline void clockTimes(std::vector<TimedLine>* all)
{
    std::vector<TimedLine>& lines = *all;
    const qint64 tolerance = 2000;
    const size_t after = 4;   // the lines after a step back that show the pace
    const size_t recent = 4;  // the lines before it that hold the first pass's latest
    const qint64 none = std::numeric_limits<qint64>::min();
    std::vector<int> passes(lines.size(), 0);
    std::vector<bool> lastOfFirst(lines.size(), false);
    std::vector<qint64> steps;  // the last two steps that were not zero
    bool kept = false;
    qint64 keptOffset = 0;
    qint64 keptAfter = 0;
    bool turned = false;
    qint64 turnedChange = 0;
    bool entered = false;      // the first pass through the latest repeat came from a line before it
    bool steppedBack = false;  // and stepped back since
    std::vector<qint64> shownChanges;
    auto shown = [&](qint64 change) {
        return std::find(shownChanges.begin(), shownChanges.end(), change) != shownChanges.end();
    };
    auto telling = [](const ZonePlace& z) { return std::abs(z.before - z.after) > 2; };
    auto firstPass = [&](size_t k, qint64 change) {
        return lines[k].place.count == 2 && passes[k] == 0 && lines[k].place.change == change;
    };
    const size_t n = lines.size();
    for (size_t i = 0; i < n; ++i) {
        TimedLine& l = lines[i];
        const qint64 w = l.wallMs;
        const ZonePlace& z = l.place;
        const TimedLine* previous = i > 0 ? &lines[i - 1] : nullptr;
        const int previousPass = i > 0 ? passes[i - 1] : 0;
        const qint64 pace = steps.empty() ? 0 : steps.back();
        const bool steady = steps.size() == 2 && pace > 0 && std::abs(steps[1] - steps[0]) <= tolerance;
        const size_t from = i > recent ? i - recent : 0;

        // Line i's second occurrence, the `after` lines after it, the first pass's latest time
        // and the later times of the `recent` lines before: 1 when they make one steady run, 2
        // when line i ends the first pass in it, 0 otherwise; `readFirst`: line i + 1 read as the
        // first pass's last line.
        auto run = [&](qint64 front, bool readFirst) {
            const qint64 first = w - z.before * 1000;
            const qint64 second = w - z.after * 1000;
            if (front == none && !readFirst)
                return 0;
            std::vector<qint64> ahead{second};
            for (size_t j = i + 1; j < n && j <= i + after; ++j) {
                const ZonePlace& p = lines[j].place;
                const bool same = p.count == 2 && p.change == z.change;
                qint64 ms = p.count == -1 ? lines[j].qtMs : lines[j].wallMs - p.before * 1000;
                if (same && !(j == i + 1 && readFirst))
                    ms = lines[j].wallMs - p.after * 1000;
                if (j == i + 1 && readFirst) {
                    if (!same || ms >= second || (front != none && ms <= front))
                        return 0;
                    if (front == none)
                        front = ms;
                }
                if (j >= i + 2 && ms < second)
                    return 0;
                for (size_t k = 0; k + 1 < ahead.size(); ++k) {
                    if (ahead[k] == ms && ahead.back() != ms)
                        return 0;
                }
                ahead.push_back(ms);
            }
            std::vector<qint64> times{front};
            qint64 below = none;
            for (size_t k = from; k < i; ++k) {
                if (lines[k].ms > front)
                    times.push_back(lines[k].ms);
                else if (lines[k].ms < front)
                    below = std::max(below, lines[k].ms);
            }
            times.insert(times.end(), ahead.begin(), ahead.end());
            std::sort(times.begin(), times.end());
            times.erase(std::unique(times.begin(), times.end()), times.end());
            if (times.size() < 4)
                return 0;
            std::vector<qint64> gaps;
            for (size_t k = 1; k < times.size(); ++k)
                gaps.push_back(times[k] - times[k - 1]);
            const qint64 shortest = *std::min_element(gaps.begin(), gaps.end());
            if (*std::max_element(gaps.begin(), gaps.end()) - shortest > tolerance)
                return 0;
            const bool justBefore = std::abs(front - first - shortest) <= tolerance;
            if (below != none && std::abs(front - below - 2 * shortest) <= tolerance && justBefore)
                return 2;
            if ((first == front || justBefore) && i + 1 < n && lines[i + 1].wallMs == w)
                return 2;
            if (readFirst)
                lastOfFirst[i + 1] = true;
            return 1;
        };

        // Whether the clock turned back at line i: back to or again at a time of the first pass,
        // the latest of the recent lines (or, for the repeat's first line, the next line).
        auto turnedBack = [&]() {
            const qint64 second = w - z.after * 1000;
            const bool fromPrevious = previous && previous->place.count == 2 && previousPass == 0
                && previous->place.change == z.change && w <= previous->wallMs;
            const bool known = fromPrevious && pace > 0;
            const bool atPace = known && std::abs(second - previous->ms - pace) <= tolerance;
            const bool stepBack = previous && w < previous->wallMs;
            const bool previousNeedsAfter = known && !(steady && atPace) && (stepBack ? steady || atPace : atPace);
            qint64 frontWall = none;
            for (size_t k = from; k < i; ++k) {
                if (firstPass(k, z.change))
                    frontWall = std::max(frontWall, lines[k].wallMs);
            }
            const bool afterFront = frontWall != none && w <= frontWall;
            const bool beforeFront = frontWall == none && i + 1 < n && lines[i + 1].place.count == 2
                && lines[i + 1].place.change == z.change && (lines[i + 1].wallMs - w) * 2 >= (z.before - z.after) * 1000
                && lines[i + 1].wallMs - lines[i + 1].place.before * 1000 < second;
            if (afterFront || beforeFront) {
                const qint64 front = afterFront ? frontWall - z.before * 1000 : none;
                int r = run(front, false);
                if (r == 0)
                    r = run(front, true);
                if (r != 0)
                    return r == 1;
            }
            if (steady && atPace)
                return true;
            if (previousNeedsAfter && i + 2 < n) {
                const bool steadyAfter = std::abs(lines[i + 1].wallMs - w - pace) <= tolerance
                    && std::abs(lines[i + 2].wallMs - lines[i + 1].wallMs - pace) <= tolerance;
                return steadyAfter && (stepBack ? steady || atPace : atPace);
            }
            return false;
        };

        // Whether line i, the first after a first pass through repeated times, ends one pace: the
        // lines of that pass and the line before it, looked up backwards, step by the step into
        // the pass (a time written twice is no step), and so does line i's local time.
        auto onePace = [&](qint64 change) {
            size_t k = i - 1;
            while (k > 0 && firstPass(k - 1, change))
                --k;
            if (k == 0)
                return false;
            const qint64 into = lines[k].ms - lines[k - 1].ms;
            for (size_t j = k + 1; j < i; ++j) {
                const qint64 step = lines[j].ms - lines[j - 1].ms;
                if (step != 0 && std::abs(step - into) > tolerance)
                    return false;
            }
            return std::abs(w - previous->wallMs - into) <= tolerance;
        };

        int pass = 0;
        if (kept) {
            qint64 offset = keptOffset;
            const bool occursThere = z.count == -1 ? l.qtMs == w - offset * 1000
                                                   : z.count == 2 && (z.before == offset || z.after == offset);
            if (!steps.empty() && std::abs(w - previous->wallMs - pace - (keptAfter - keptOffset) * 1000) <= tolerance) {
                offset = keptAfter;
                kept = false;
            } else if (occursThere) {
                kept = false;
            }
            l.ms = w - offset * 1000;
            if (z.count == 2 && offset == z.after)
                pass = 1;
        } else if (z.count == -1) {
            l.ms = l.qtMs;
            const ZonePlace* p = previous ? &previous->place : nullptr;
            if (p && p->count == 2 && previousPass == 0 && entered && !steppedBack && !shown(p->change)
                && w >= p->repeatEnd * 1000 && steady && std::abs(w - previous->wallMs - pace) <= tolerance
                && telling(*p) && onePace(p->change)
                && !(i + 1 < n && lines[i + 1].place.count == 2 && lines[i + 1].place.change == p->change)) {
                kept = true;
                keptOffset = p->before;
                keptAfter = p->after;
                l.ms = w - keptOffset * 1000;
            }
        } else if (z.count == 0) {
            l.ms = w - z.before * 1000;
            if (previous && steady && std::abs(l.ms - previous->ms - pace) <= tolerance && telling(z)) {
                kept = true;
                keptOffset = z.before;
                keptAfter = z.after;
            }
        } else {
            if (turned && turnedChange == z.change)
                pass = lastOfFirst[i] ? 0 : 1;
            else if (telling(z))
                pass = turnedBack() ? 1 : 0;
            l.ms = w - (pass ? z.after : z.before) * 1000;
            l.unsure = pass == 0 && !lastOfFirst[i] && shown(z.change);
        }
        if (pass == 1) {
            turned = true;
            turnedChange = z.change;
            if (!shown(z.change))
                shownChanges.push_back(z.change);
        } else if (turned && !(z.count == 2 && z.change == turnedChange)) {
            turned = false;
        }
        passes[i] = pass;
        if (z.count == 2 && pass == 0) {
            if (previous && previous->place.count == 2 && previousPass == 0 && previous->place.change == z.change) {
                steppedBack = steppedBack || w < previous->wallMs;
            } else {
                const qint64 repeatStart = (z.repeatEnd - (z.before - z.after)) * 1000;
                entered = previous && previous->place.count != 2 && previous->wallMs < repeatStart && previous->wallMs < w;
                steppedBack = false;
            }
        }
        if (previous && l.ms != previous->ms) {
            steps.push_back(l.ms - previous->ms);
            if (steps.size() > 2)
                steps.erase(steps.begin());
        }
    }
}

inline QList<QByteArray> splitFields(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line.split('\t');
}

inline lmwCurve* newCurve(const QString& name, const QColor& color)
{
    auto* c = new lmwCurve;
    c->name = name;
    c->color = color;
    c->curveFlag = true;
    c->hasTimestamps = true;
    c->rangeMin = 1e-10;
    c->rangeMax = 1300.0;
    return c;
}

enum class Line { Short, NoTime, Timed };

// A data line of the file: its fields, and its time when it has one.
struct DataLine
{
    int lineNo = 0;
    QList<QByteArray> fields;
    Line kind = Line::Short;
    TimedLine time;
};

// The data lines from the file's position on, each line's time decided by the lines around it.
inline std::vector<DataLine> readLines(QFile& file, int firstLineNo, int nCurves)
{
    std::vector<DataLine> lines;
    std::vector<TimedLine> timed;
    for (int lineNo = firstLineNo; !file.atEnd(); ++lineNo) {
        DataLine l;
        l.lineNo = lineNo;
        l.fields = splitFields(file.readLine());
        if (l.fields.size() >= nCurves + 2) {
            l.kind = Line::NoTime;
            // a string ends at a zero byte: such a date or time is not what comes before it
            const QByteArray dateText = l.fields.at(0).trimmed();
            const QByteArray timeText = l.fields.at(1).trimmed();
            const QDate date = QDate::fromString(QString::fromLatin1(dateText), QStringLiteral("dd.MM.yyyy"));
            const QTime time = QTime::fromString(QString::fromLatin1(timeText), Qt::TextDate);
            if (!dateText.contains('\0') && !timeText.contains('\0') && date.isValid() && time.isValid()) {
                TimedLine& t = l.time;
                t.wallMs = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
                const qint64 wall = t.wallMs >= 0 ? t.wallMs / 1000 : -((-t.wallMs + 999) / 1000);
                t.place = zonePlace(wall);
                const QDateTime when(date, time, Qt::LocalTime);
                t.qtValid = when.isValid();
                t.qtMs = t.qtValid ? when.toMSecsSinceEpoch() : 0;
                if (t.place.count != -1 || t.qtValid) {
                    l.kind = Line::Timed;
                    timed.push_back(t);
                }
            }
        }
        lines.push_back(std::move(l));
    }
    clockTimes(&timed);
    size_t k = 0;
    for (DataLine& l : lines) {
        if (l.kind == Line::Timed)
            l.time = timed[k++];
    }
    return lines;
}

inline qint64 measurementStart(const std::vector<DataLine>& lines)
{
    bool havePrevious = false;
    qint64 previous = 0;
    qint64 first = 0;
    for (const DataLine& l : lines) {
        if (l.kind != Line::Timed)
            continue;
        const qint64 ms = l.time.ms;
        if (!havePrevious)
            first = ms;
        else if (qAbs(ms - previous) <= lmwFileFormat::maxTimeMs)
            return previous;
        previous = ms;
        havePrevious = true;
    }
    return first;
}

// The lines left out: far from the others, or without a time.
struct LeftOut
{
    QList<int> far;
    QList<int> untimed;
    QList<int> unsure;
};

inline void appendCell(lmwCurve* c, const OrvCell& cell, double t)
{
    int flag = 0;
    double value = cell.value;
    switch (cell.kind) {
    case OrvCell::Reading:
        break;
    case OrvCell::UnderRange:
        flag = device::UR;
        value = c->rangeMin;
        break;
    case OrvCell::OverRange:
        flag = device::OR;
        value = c->rangeMax;
        break;
    case OrvCell::NoReading:
        return;
    case OrvCell::TooLarge:
        c->errorTimes.append(t);
        return;
    }
    c->flags.append(flag);
    c->values.append(value);
    c->timestamps.append(t);
}

inline LeftOut readDataLines(const std::vector<DataLine>& lines, lmwPlot* plot)
{
    LeftOut left;
    const int nCurves = plot->curves.size();
    for (const DataLine& l : lines) {
        if (l.kind == Line::Short)
            continue;
        if (l.kind == Line::NoTime) {
            left.untimed << l.lineNo;
            continue;
        }
        const qint64 ms = l.time.ms;
        if (qAbs(ms - plot->startTime) > lmwFileFormat::maxTimeMs) {
            left.far << l.lineNo;
            continue;
        }
        if (l.time.unsure)
            left.unsure << l.lineNo;
        const double t = double(ms - plot->startTime) / 1000.0;
        for (int j = 0; j < nCurves; ++j)
            appendCell(plot->curves.at(j), classifyOrvCell(l.fields.at(j + 2)), t);
    }
    return left;
}

inline void sortByTime(lmwCurve* c)
{
    const int n = c->timestamps.size();
    std::vector<int> order(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        order[size_t(k)] = k;
    std::stable_sort(order.begin(), order.end(),
                     [c](int a, int b) { return c->timestamps[a] < c->timestamps[b]; });
    sampleSeries<double> times, values;
    sampleSeries<int> flags;
    for (int k : order) {
        times.append(c->timestamps[k]);
        values.append(c->values[k]);
        flags.append(c->flags[k]);
    }
    c->timestamps.swap(times);
    c->values.swap(values);
    c->flags.swap(flags);
    QVector<double> errors = c->errorTimes.toVector();
    std::sort(errors.begin(), errors.end());
    c->errorTimes = sampleSeries<double>(errors);
}

// The plot the import made of the file, and the lines it left out; false when it refused the file.
inline bool read(const QString& fileName, const QList<QColor>& lineColors, std::unique_ptr<lmwPlot>* result,
                 LeftOut* left)
{
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    std::unique_ptr<lmwPlot> plot(new lmwPlot);
    plot->title = fileName;
    qint64 pos = 0;
    int lineNo = 1;
    QByteArray candidate = file.readLine();
    if (candidate.trimmed().contains(".orv")) {
        pos = file.pos();
        candidate = file.readLine();
        ++lineNo;
    }
    const QByteArray t = candidate.trimmed();
    if (!(t.contains(".set") && t.contains('\t'))) {
        plot->curves.append(newCurve(orvFileFormat::tr("Curve") + QStringLiteral(" 1"), QColor(Qt::black)));
    } else {
        const QList<QByteArray> fields = t.split('\t');
        bool ok = false;
        const int n = fields.size() > 1 ? fields.at(1).trimmed().toInt(&ok) : 0;
        if (ok && n > orvFileFormat::maxColumns)
            return false;
        for (int i = 0; ok && i < n; ++i) {
            const QString name = fields.size() > i + 2
                ? QString::fromUtf8(fields.at(i + 2).trimmed())
                : orvFileFormat::tr("Curve") + QLatin1Char(' ') + QString::number(i + 1);
            const QColor color = lineColors.isEmpty() ? QColor(Qt::black) : lineColors.at(i % lineColors.size());
            plot->curves.append(newCurve(name, color));
        }
        pos = file.pos();
        ++lineNo;
    }
    if (!file.seek(pos))
        return false;
    const std::vector<DataLine> lines = readLines(file, lineNo, plot->curves.size());
    plot->startTime = measurementStart(lines);
    *left = readDataLines(lines, plot.get());
    for (lmwCurve* c : plot->curves)
        sortByTime(c);
    *result = std::move(plot);
    return true;
}

// The notes the import gave on the lines it left out.
inline QStringList notes(const LeftOut& left)
{
    auto list = [](const QList<int>& lines) {
        QStringList s;
        for (int k = 0; k < lines.size() && k < 10; ++k)
            s << QString::number(lines[k]);
        return s.join(QStringLiteral(", ")) + (lines.size() > 10 ? QStringLiteral(", …") : QString());
    };
    QStringList n;
    if (!left.far.isEmpty()) {
        n << orvFileFormat::tr("%n line(s) lie more than %1 years from the other measurements (a "
                               "mistyped date?): line(s) %2. A measurement file cannot hold such "
                               "times, so they were left out.",
                               nullptr, left.far.size())
                 .arg(int(lmwFileFormat::maxTimeMs / (1000.0 * 3600 * 24 * 365.25)))
                 .arg(list(left.far));
    }
    if (!left.untimed.isEmpty()) {
        n << orvFileFormat::tr("%n line(s) have no readable date and time, so they were left out: "
                               "line(s) %1.",
                               nullptr, left.untimed.size())
                 .arg(list(left.untimed));
    }
    if (!left.unsure.isEmpty()) {
        n << orvFileFormat::tr("%n line(s) hold a time that occurs twice where the clock was turned "
                               "back, and their order does not tell which of the two is meant; they "
                               "were read as the earlier one: line(s) %1.",
                               nullptr, left.unsure.size())
                 .arg(list(left.unsure));
    }
    return n;
}

template <typename T>
QString firstDifference(const char* what, const sampleSeries<T>& expected, const sampleSeries<T>& got)
{
    const int n = std::min(expected.size(), got.size());
    for (int k = 0; k < n; ++k) {
        if (std::memcmp(&expected[k], &got[k], sizeof(T)) != 0)
            return QStringLiteral("%1[%2]: %3, expected %4").arg(QLatin1String(what)).arg(k).arg(double(got[k]), 0, 'g', 17)
                .arg(double(expected[k]), 0, 'g', 17);
    }
    if (expected.size() != got.size())
        return QStringLiteral("%1: %2 entries, expected %3").arg(QLatin1String(what)).arg(got.size()).arg(expected.size());
    return QString();
}

// What the old import made of a file: its plot and the lines it left out; no plot when it refused
// the file.
struct Result
{
    std::unique_ptr<lmwPlot> plot;
    LeftOut left;
};

inline Result import(const QString& fileName, const QList<QColor>& lineColors)
{
    Result r;
    if (!read(fileName, lineColors, &r.plot, &r.left))
        r.plot.reset();
    return r;
}

// The first difference between what the old import gave and what `data` (the import of the same
// file, `imported` when it took the file) holds, or an empty text.
inline QString difference(const Result& expected, const lmwData& data, bool imported)
{
    if (bool(expected.plot) != imported)
        return QStringLiteral("imported: %1, expected %2").arg(imported).arg(bool(expected.plot));
    if (!imported)
        return QString();
    const std::unique_ptr<lmwPlot>& plot = expected.plot;
    const LeftOut& left = expected.left;
    if (data.plots.size() != 1)
        return QStringLiteral("%1 plots").arg(data.plots.size());
    const lmwPlot* p = data.plots[0];
    if (p->startTime != plot->startTime)
        return QStringLiteral("start %1, expected %2").arg(p->startTime).arg(plot->startTime);
    if (p->curves.size() != plot->curves.size())
        return QStringLiteral("%1 curves, expected %2").arg(p->curves.size()).arg(plot->curves.size());
    for (int i = 0; i < p->curves.size(); ++i) {
        const lmwCurve* a = plot->curves[i];
        const lmwCurve* b = p->curves[i];
        if (a->name != b->name || a->color != b->color)
            return QStringLiteral("curve %1 named %2").arg(i).arg(b->name);
        for (const QString& d : {firstDifference("time", a->timestamps, b->timestamps),
                                 firstDifference("value", a->values, b->values),
                                 firstDifference("flag", a->flags, b->flags),
                                 firstDifference("error time", a->errorTimes, b->errorTimes)}) {
            if (!d.isEmpty())
                return QStringLiteral("curve %1, %2").arg(i).arg(d);
        }
    }
    if (data.notes != notes(left))
        return QStringLiteral("notes: %1, expected %2").arg(data.notes.join(QLatin1Char('|')), notes(left).join(QLatin1Char('|')));
    return QString();
}

} // namespace orvReference

#endif // ORVREFERENCE_H
