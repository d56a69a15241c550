#include "orvfileformat.h"

#include "linecolors.h"
#include "lmconf.h"
#include "device.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "services.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

const QString kCannotOpen = QStringLiteral("Can not open file");

QList<QByteArray> splitFields(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line.split('\t');
}

bool isHeader(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    return t.contains(".set") && t.contains('\t');
}

bool isNumberText(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return re.match(s).hasMatch();
}

lmwCurve* newCurve(const QString& name, const QColor& color)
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

// Where the data lines begin: the file position and the number of the first line.
struct DataStart
{
    qint64 pos = 0;
    int lineNo = 1;
};

// Skips a first line naming the ".orv" file, then reads the header candidate and appends the
// curves it names. A candidate that is no header is the first data line: one black curve.
// Returns why the file is refused, or an empty text.
QString readHeader(QFile& file, lmwPlot* plot, const QList<QColor>& lineColors, DataStart* start)
{
    QByteArray candidate = file.readLine();
    if (candidate.trimmed().contains(".orv")) {
        start->pos = file.pos();
        candidate = file.readLine();
        ++start->lineNo;
    }
    if (!isHeader(candidate)) {
        plot->curves.append(newCurve(orvFileFormat::tr("Curve") + QStringLiteral(" 1"), QColor(Qt::black)));
        return QString();
    }
    const QList<QByteArray> fields = candidate.trimmed().split('\t');
    bool ok = false;
    const int n = fields.size() > 1 ? fields.at(1).trimmed().toInt(&ok) : 0;
    if (ok && n > orvFileFormat::maxColumns) {
        return orvFileFormat::tr("The file names %1 value columns; at most %2 can be imported.")
            .arg(n)
            .arg(orvFileFormat::maxColumns);
    }
    for (int i = 0; ok && i < n; ++i) {
        const QString name = fields.size() > i + 2
            ? QString::fromUtf8(fields.at(i + 2).trimmed())
            : orvFileFormat::tr("Curve") + QLatin1Char(' ') + QString::number(i + 1);
        const QColor color = lineColors.isEmpty() ? QColor(Qt::black) : lineColors.at(i % lineColors.size());
        plot->curves.append(newCurve(name, color));
    }
    start->pos = file.pos();
    ++start->lineNo;
    return QString();
}

// What a data line is: too short, without a usable date and time, or timed (its time in *ms).
enum class Line { Short, NoTime, Timed };

Line lineTime(const QList<QByteArray>& fields, int nCurves, qint64* ms)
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

// The measurement starts at the first line that the next timed line agrees with: a first line
// with a mistyped year must not push every other line out of the file's time range. When no
// two lines agree, the first timed line sets it; without timed lines it stays 0.
qint64 measurementStart(QFile& file, int nCurves)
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

// Lines left out, for the user: their count and the first few line numbers.
struct LeftOut
{
    int count = 0;
    QStringList lines;
    void add(int lineNo)
    {
        if (count++ < 10)
            lines << QString::number(lineNo);
    }
    QString list() const
    {
        return lines.join(QStringLiteral(", ")) + (count > lines.size() ? QStringLiteral(", …") : QString());
    }
};

struct LeftOutLines
{
    LeftOut far;
    LeftOut untimed;
};

void appendCell(lmwCurve* c, const OrvCell& cell, double t)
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

// Reads the data lines into the plot's curves, times relative to its start time.
LeftOutLines readDataLines(QFile& file, lmwPlot* plot, int firstLineNo)
{
    LeftOutLines left;
    const int nCurves = plot->curves.size();
    for (int lineNo = firstLineNo; !file.atEnd(); ++lineNo) {
        const QList<QByteArray> fields = splitFields(file.readLine());
        qint64 ms = 0;
        const Line kind = lineTime(fields, nCurves, &ms);
        if (kind == Line::Short)
            continue;
        if (kind == Line::NoTime) {
            // A line without a usable time cannot be placed on the time axis.
            left.untimed.add(lineNo);
            continue;
        }
        // A mistyped year would load but could never be saved: leave such a line out and say so.
        if (qAbs(ms - plot->startTime) > lmwFileFormat::maxTimeMs) {
            left.far.add(lineNo);
            continue;
        }
        const double t = double(ms - plot->startTime) / 1000.0;
        for (int j = 0; j < nCurves; ++j)
            appendCell(plot->curves.at(j), classifyOrvCell(fields.at(j + 2)), t);
    }
    return left;
}

// Every view of a curve (plot, zoom, tracker, status marks) walks its samples in ascending time,
// but a file's lines need not be in time order (a clock set back, files joined). Sorts a curve's
// samples by time, each value and status staying with its time and equal times keeping their
// file order; its error times too. A curve already in order (nearly every file) is not copied.
void sortByTime(lmwCurve* c)
{
    const sampleSeries<double>& times = c->timestamps;
    if (!std::is_sorted(times.begin(), times.end())) {
        const int n = times.size();
        // (time, file position): sorting the pairs is a stable sort by time
        std::vector<std::pair<double, int>> order;
        order.reserve(size_t(n));
        for (int k = 0; k < n; ++k)
            order.emplace_back(times[k], k);
        std::sort(order.begin(), order.end());
        {
            sampleSeries<double> sorted;
            double* dst = sorted.grow(n);
            for (int k = 0; k < n; ++k)
                dst[k] = order[size_t(k)].first;
            c->timestamps.swap(sorted);
        }
        {
            sampleSeries<double> sorted;
            double* dst = sorted.grow(n);
            for (int k = 0; k < n; ++k)
                dst[k] = c->values[order[size_t(k)].second];
            c->values.swap(sorted);
        }
        {
            sampleSeries<int> sorted;
            int* dst = sorted.grow(n);
            for (int k = 0; k < n; ++k)
                dst[k] = c->flags[order[size_t(k)].second];
            c->flags.swap(sorted);
        }
    }
    const sampleSeries<double>& errors = c->errorTimes;
    if (!std::is_sorted(errors.begin(), errors.end())) {
        QVector<double> sorted = errors.toVector();
        std::sort(sorted.begin(), sorted.end());
        c->errorTimes = sampleSeries<double>(sorted);
    }
}

// The file itself is sound: what was left out is said, but the load counts as complete.
void noteLeftOut(lmwData* data, const LeftOutLines& left)
{
    if (left.far.count > 0) {
        data->notes << orvFileFormat::tr("%n line(s) lie more than %1 years from the other measurements (a "
                                         "mistyped date?): line(s) %2. A measurement file cannot hold such "
                                         "times, so they were left out.",
                                         nullptr, left.far.count)
                           .arg(int(lmwFileFormat::maxTimeMs / (1000.0 * 3600 * 24 * 365.25)))
                           .arg(left.far.list());
    }
    if (left.untimed.count > 0) {
        data->notes << orvFileFormat::tr("%n line(s) have no readable date and time, so they were left out: "
                                         "line(s) %1.",
                                         nullptr, left.untimed.count)
                           .arg(left.untimed.list());
    }
}

} // namespace

OrvCell classifyOrvCell(const QByteArray& bytes)
{
    QString cell = QString::fromUtf8(bytes.trimmed());
    cell.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = cell.toDouble(&ok);
    if (ok && std::isfinite(v) && v != 0.0)
        return {OrvCell::Reading, v};
    if (cell == QLatin1String("Under Range") || cell == QLatin1String("ur") || cell == QLatin1String("UR"))
        return {OrvCell::UnderRange, 0.0};
    if (cell == QLatin1String("Over Range") || cell == QLatin1String("or") || cell == QLatin1String("OR"))
        return {OrvCell::OverRange, 0.0};
    // the number zero is the gauges' "no valid value"; an empty cell or text is no reading
    if (v == 0.0)
        return {isNumberText(cell) ? OrvCell::UnderRange : OrvCell::NoReading, 0.0};
    if (std::isnan(v))
        return {OrvCell::NoReading, 0.0};
    return {OrvCell::TooLarge, 0.0};
}

orvFileFormat::orvFileFormat(QObject* parent) : QObject(parent) {}

QString orvFileFormat::read(QString fileName, lmwData* data)
{
    // the configuration is read-only after start-up, so any thread may read it
    return read(fileName, data, lineColors(lmServices().configuration()));
}

QString orvFileFormat::read(const QString& fileName, lmwData* data, const QList<QColor>& lineColors)
{
    QFile file(fileName);
    // only plain files: a pipe or a device (/dev/zero) would block the task or never end
    if (!data || !QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << Q_FUNC_INFO << "Can not open file";
        return kCannotOpen;
    }

    std::unique_ptr<lmwPlot> plot(new lmwPlot);
    plot->plotType = 0;
    plot->flagB = 1;
    plot->title = fileName;

    DataStart start;
    const QString refused = readHeader(file, plot.get(), lineColors, &start);
    if (!refused.isEmpty())
        return refused;
    // Two passes over the data lines: the first finds the start time the second measures from.
    if (!file.seek(start.pos))
        return kCannotOpen;
    plot->startTime = measurementStart(file, plot->curves.size());
    if (!file.seek(start.pos))
        return kCannotOpen;
    const LeftOutLines left = readDataLines(file, plot.get(), start.lineNo);
    for (lmwCurve* c : plot->curves)
        sortByTime(c);

    data->plots.append(plot.release());
    data->adoptPlotsAndCurves();
    noteLeftOut(data, left);
    return QString();
}
