#ifndef ORVREFERENCE_H
#define ORVREFERENCE_H
// The ".orv" import as it was before it read its lines by hand: every line through QFile's text
// mode and QByteArray::split, its date and time through QDate/QTime::fromString and QDateTime in
// local time, every cell through classifyOrvCell. The import must give what this gives, line by
// line: the tests and the fuzz target compare the two.

#include "device.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "orvfileformat.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace orvReference {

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

inline Line lineTime(const QList<QByteArray>& fields, int nCurves, qint64* ms)
{
    if (fields.size() < nCurves + 2)
        return Line::Short;
    const QDate date = QDate::fromString(QString::fromLatin1(fields.at(0).trimmed()), QStringLiteral("dd.MM.yyyy"));
    const QTime time = QTime::fromString(QString::fromLatin1(fields.at(1).trimmed()), Qt::TextDate);
    const QDateTime when(date, time, Qt::LocalTime);
    if (!date.isValid() || !time.isValid() || !when.isValid())
        return Line::NoTime;
    *ms = when.toMSecsSinceEpoch();
    return Line::Timed;
}

inline qint64 measurementStart(QFile& file, int nCurves)
{
    bool havePrevious = false;
    qint64 previous = 0;
    qint64 first = 0;
    while (!file.atEnd()) {
        qint64 ms = 0;
        if (lineTime(splitFields(file.readLine()), nCurves, &ms) != Line::Timed)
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
    const int nCurves = plot->curves.size();
    for (int lineNo = firstLineNo; !file.atEnd(); ++lineNo) {
        const QList<QByteArray> fields = splitFields(file.readLine());
        qint64 ms = 0;
        const Line kind = lineTime(fields, nCurves, &ms);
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
