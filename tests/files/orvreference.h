#ifndef ORVREFERENCE_H
#define ORVREFERENCE_H
// The ".orv" import as it was before it read its lines by hand: every line through QFile's text
// mode and QByteArray::split, its date and time through QDate/QTime::fromString and QDateTime in
// local time, every cell through classifyOrvCell. The import must give what this gives, line by
// line: the tests and the fuzz target compare the two. Only a local time that a clock change
// makes occur twice or never follows the rule for those times instead (clockChangeTime), which
// the old import left to the C library's state.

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

// The lines before, in file order, which decide a local time that occurs twice.
struct Clock
{
    std::vector<qint64> utcs;  // of the last three lines
    qint64 wallMs = 0;
    bool twice = false;     // the last line's local time occurs twice
    qint64 changeAt = 0;    // then: the change that repeats it
    bool second = false;    //        and it was taken as the second occurrence
    void remember(qint64 wall, qint64 utc, bool isTwice, qint64 change, bool isSecond)
    {
        utcs.push_back(utc);
        if (utcs.size() > 3)
            utcs.erase(utcs.begin());
        wallMs = wall;
        twice = isTwice;
        changeAt = change;
        second = isSecond;
    }
};

// A local time (ms as if UTC) that a clock change makes occur twice or never: false when it
// occurs exactly once. Twice: the first occurrence, or the second where the lines before show
// the repeat (the line before was the first occurrence of a later time of the same repeat, the
// three lines up to it went forward at one pace, to the second, by less than the repeat, and the
// second occurrence follows at that pace), and the lines after that go on in the second while
// they do not step back. Never: the offset in force before the change.
inline bool clockChangeTime(qint64 wallMs, Clock* clock, qint64* utcMs)
{
    const qint64 wall = wallMs >= 0 ? wallMs / 1000 : -((-wallMs + 999) / 1000);
    constexpr qint64 reach = 27 * 3600;
    std::vector<qint64> offsets;
    qint64 previous = 0;
    bool havePrevious = false;
    std::vector<qint64> seen;
    for (qint64 u = wall - reach; u <= wall + reach; u += 3600) {
        qint64 o = 0;
        if (!zoneOffset(u, &o))
            return false;
        if (std::find(seen.begin(), seen.end(), o) == seen.end())
            seen.push_back(o);
        // skipped: the clock jumps over the time at a change from `previous` to `o`
        if (havePrevious && o != previous) {
            const qint64 t = changeAt(u - 3600, u, previous);
            if (t + previous <= wall && wall < t + o) {
                *utcMs = wallMs - previous * 1000;
                clock->remember(wallMs, *utcMs, false, 0, false);
                return true;
            }
        }
        previous = o;
        havePrevious = true;
    }
    for (qint64 o : seen) {
        qint64 at = 0;
        if (zoneOffset(wall - o, &at) && at == o)
            offsets.push_back(o);
    }
    if (offsets.size() < 2)
        return false;
    std::sort(offsets.begin(), offsets.end(), [](qint64 a, qint64 b) { return a > b; });
    const qint64 first = wallMs - offsets[0] * 1000;
    const qint64 second = wallMs - offsets[1] * 1000;
    const qint64 change = changeAt(wall - offsets[0], wall - offsets[1], offsets[0]);
    const std::vector<qint64>& u = clock->utcs;
    const bool sameRepeat = !u.empty() && clock->twice && clock->changeAt == change;
    bool takeSecond = false;
    if (sameRepeat && clock->second) {
        takeSecond = wallMs >= clock->wallMs;
    } else if (sameRepeat && u.size() == 3 && wallMs < clock->wallMs) {
        const qint64 step = u[2] - u[1];
        takeSecond = step > 0 && step < second - first && std::abs(step - (u[1] - u[0])) <= 1000
            && std::abs(second - u[2] - step) <= 1000;
    }
    *utcMs = takeSecond ? second : first;
    clock->remember(wallMs, *utcMs, true, change, takeSecond);
    return true;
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

inline Line lineTime(const QList<QByteArray>& fields, int nCurves, Clock* clock, qint64* ms)
{
    if (fields.size() < nCurves + 2)
        return Line::Short;
    const QDate date = QDate::fromString(QString::fromLatin1(fields.at(0).trimmed()), QStringLiteral("dd.MM.yyyy"));
    const QTime time = QTime::fromString(QString::fromLatin1(fields.at(1).trimmed()), Qt::TextDate);
    if (!date.isValid() || !time.isValid())
        return Line::NoTime;
    if (clockChangeTime(QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch(), clock, ms))
        return Line::Timed;
    const QDateTime when(date, time, Qt::LocalTime);
    if (!when.isValid())
        return Line::NoTime;
    *ms = when.toMSecsSinceEpoch();
    clock->remember(0, *ms, false, 0, false);
    return Line::Timed;
}

inline qint64 measurementStart(QFile& file, int nCurves)
{
    Clock clock;
    bool havePrevious = false;
    qint64 previous = 0;
    qint64 first = 0;
    while (!file.atEnd()) {
        qint64 ms = 0;
        if (lineTime(splitFields(file.readLine()), nCurves, &clock, &ms) != Line::Timed)
            continue;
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

inline LeftOut readDataLines(QFile& file, lmwPlot* plot, int firstLineNo)
{
    LeftOut left;
    Clock clock;
    const int nCurves = plot->curves.size();
    for (int lineNo = firstLineNo; !file.atEnd(); ++lineNo) {
        const QList<QByteArray> fields = splitFields(file.readLine());
        qint64 ms = 0;
        const Line kind = lineTime(fields, nCurves, &clock, &ms);
        if (kind == Line::Short)
            continue;
        if (kind == Line::NoTime) {
            left.untimed << lineNo;
            continue;
        }
        if (qAbs(ms - plot->startTime) > lmwFileFormat::maxTimeMs) {
            left.far << lineNo;
            continue;
        }
        const double t = double(ms - plot->startTime) / 1000.0;
        for (int j = 0; j < nCurves; ++j)
            appendCell(plot->curves.at(j), classifyOrvCell(fields.at(j + 2)), t);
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
    plot->startTime = measurementStart(file, plot->curves.size());
    if (!file.seek(pos))
        return false;
    *left = readDataLines(file, plot.get(), lineNo);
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
