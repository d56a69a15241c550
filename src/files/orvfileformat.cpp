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

#include <cmath>

namespace {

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

} // namespace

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
        return QStringLiteral("Can not open file");
    }

    auto* plot = new lmwPlot;
    plot->plotType = 0;
    plot->flagB = 1;
    plot->title = fileName;

    int lineNo = 1;
    qint64 dataStart = 0;
    QByteArray candidate = file.readLine();
    if (candidate.trimmed().contains(".orv")) {
        dataStart = file.pos();
        candidate = file.readLine();
        ++lineNo;
    }

    // A first line that is no header is a data line and is read as one.
    if (isHeader(candidate)) {
        const QList<QByteArray> fields = candidate.trimmed().split('\t');
        bool ok = false;
        const int n = fields.size() > 1 ? fields.at(1).trimmed().toInt(&ok) : 0;
        if (ok && n > maxColumns) {
            delete plot;
            return tr("The file names %1 value columns; at most %2 can be imported.").arg(n).arg(maxColumns);
        }
        for (int i = 0; ok && i < n; ++i) {
            const QString name = fields.size() > i + 2 ? QString::fromUtf8(fields.at(i + 2).trimmed())
                                                       : tr("Curve") + QLatin1Char(' ') + QString::number(i + 1);
            const QColor color = lineColors.isEmpty() ? QColor(Qt::black) : lineColors.at(i % lineColors.size());
            plot->curves.append(newCurve(name, color));
        }
        dataStart = file.pos();
        ++lineNo;
    } else {
        plot->curves.append(newCurve(tr("Curve") + QStringLiteral(" 1"), QColor(Qt::black)));
    }
    const int firstDataLine = lineNo;
    const int nCurves = plot->curves.size();

    // What a data line is: too short, without a usable date and time, or timed (its time in *ms).
    enum class Line { Short, NoTime, Timed };
    const auto lineTime = [nCurves](const QList<QByteArray>& fields, qint64* ms) {
        if (fields.size() < nCurves + 2)
            return Line::Short;
        const QDate date = QDate::fromString(QString::fromLatin1(fields.at(0).trimmed()), QStringLiteral("dd.MM.yyyy"));
        const QTime time = QTime::fromString(QString::fromLatin1(fields.at(1).trimmed()), Qt::TextDate);
        const QDateTime when(date, time, Qt::LocalTime);
        if (!date.isValid() || !time.isValid() || !when.isValid())
            return Line::NoTime;
        *ms = when.toMSecsSinceEpoch();
        return Line::Timed;
    };

    // The measurement starts at the first line that the next timed line agrees with: a first
    // line with a mistyped year must not push every other line out of the file's time range.
    if (!file.seek(dataStart)) {
        delete plot;
        return QStringLiteral("Can not open file");
    }
    {
        bool haveStart = false;
        bool havePrevious = false;
        qint64 previous = 0;
        qint64 first = 0;
        while (!file.atEnd()) {
            qint64 ms = 0;
            if (lineTime(splitFields(file.readLine()), &ms) != Line::Timed)
                continue;
            if (!haveStart) {
                first = ms;
                haveStart = true;
            }
            if (havePrevious && qAbs(ms - previous) <= lmwFileFormat::maxTimeMs) {
                plot->startTime = previous;
                break;
            }
            previous = ms;
            havePrevious = true;
            plot->startTime = first;  // no two lines agree: the first one sets the time
        }
        if (!file.seek(dataStart)) {
            delete plot;
            return QStringLiteral("Can not open file");
        }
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
    } farLines, untimedLines;

    for (lineNo = firstDataLine; !file.atEnd(); ++lineNo) {
        const QList<QByteArray> fields = splitFields(file.readLine());
        qint64 ms = 0;
        const Line kind = lineTime(fields, &ms);
        if (kind == Line::Short)
            continue;
        if (kind == Line::NoTime) {
            // A line without a usable time cannot be placed on the time axis.
            untimedLines.add(lineNo);
            continue;
        }
        // A mistyped year would load but could never be saved: leave such a line out and say so.
        if (qAbs(ms - plot->startTime) > lmwFileFormat::maxTimeMs) {
            farLines.add(lineNo);
            continue;
        }
        const double t = double(ms - plot->startTime) / 1000.0;

        for (int j = 0; j < nCurves; ++j) {
            lmwCurve* c = plot->curves.at(j);
            QString cell = QString::fromUtf8(fields.at(j + 2).trimmed());
            cell.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            const double v = cell.toDouble(&ok);
            int flag = -1;
            double value = 0.0;
            if (ok && std::isfinite(v) && v != 0.0) {
                flag = 0;
                value = v;
            } else if (cell == QLatin1String("Under Range") || cell == QLatin1String("ur") || cell == QLatin1String("UR")) {
                flag = device::UR;
                value = c->rangeMin;
            } else if (cell == QLatin1String("Over Range") || cell == QLatin1String("or") || cell == QLatin1String("OR")) {
                flag = device::OR;
                value = c->rangeMax;
            } else if (v == 0.0) {
                // the number zero is the gauges' "no valid value"; an empty cell or text is no reading
                if (!isNumberText(cell))
                    continue;
                flag = device::UR;
                value = c->rangeMin;
            } else if (std::isnan(v)) {
                continue;
            } else {
                c->errorTimes.append(t); // a number beyond the range of double
                continue;
            }
            c->flags.append(flag);
            c->values.append(value);
            c->timestamps.append(t);
        }
    }

    data->plots.append(plot);
    data->adoptPlotsAndCurves();
    // The file itself is sound: what was left out is said, but the load counts as complete.
    if (farLines.count > 0) {
        data->notes << tr("%n line(s) lie more than %1 years from the other measurements (a mistyped date?): "
                          "line(s) %2. A measurement file cannot hold such times, so they were left out.",
                          nullptr, farLines.count)
                           .arg(int(lmwFileFormat::maxTimeMs / (1000.0 * 3600 * 24 * 365.25)))
                           .arg(farLines.list());
    }
    if (untimedLines.count > 0) {
        data->notes << tr("%n line(s) have no readable date and time, so they were left out: line(s) %1.", nullptr,
                          untimedLines.count)
                           .arg(untimedLines.list());
    }
    return QString();
}
