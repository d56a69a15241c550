#include "orvfileformat.h"

#include "linecolors.h"
#include "lmconf.h"
#include "device.h"
#include "lmwdata.h"
#include "lmwfileformat.h"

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
    return read(fileName, data, lineColors(g_lmConf));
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
    QByteArray candidate = file.readLine();
    if (candidate.trimmed().contains(".orv")) {
        candidate = file.readLine();
        ++lineNo;
    }

    // A first line that is no header is a data line and is read as one.
    QByteArray pending;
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
    } else {
        plot->curves.append(newCurve(tr("Curve") + QStringLiteral(" 1"), QColor(Qt::black)));
        pending = candidate;
    }

    const int nCurves = plot->curves.size();
    bool haveStart = false;
    int farLines = 0;  // lines too far in time from the first one for a measurement file
    int firstFarLine = 0;
    if (pending.isEmpty())
        ++lineNo;  // the header; the next line read is the one after it
    for (;; ++lineNo) {
        QByteArray line;
        if (!pending.isEmpty()) {
            line = pending;
            pending.clear();
        } else if (!file.atEnd()) {
            line = file.readLine();
        } else {
            break;
        }
        const QList<QByteArray> fields = splitFields(line);
        if (fields.size() < nCurves + 2)
            continue;
        const QDate date = QDate::fromString(QString::fromLatin1(fields.at(0).trimmed()), QStringLiteral("dd.MM.yyyy"));
        const QTime time = QTime::fromString(QString::fromLatin1(fields.at(1).trimmed()), Qt::TextDate);
        const QDateTime when(date, time, Qt::LocalTime);
        if (!date.isValid() || !time.isValid() || !when.isValid())
            continue; // a line without a usable time cannot be placed on the time axis
        const qint64 ms = when.toMSecsSinceEpoch();
        if (!haveStart) {
            plot->startTime = ms;
            haveStart = true;
        }
        // A mistyped year would load but could never be saved: leave such a line out and say so.
        if (qAbs(ms - plot->startTime) > lmwFileFormat::maxTimeMs) {
            if (farLines++ == 0)
                firstFarLine = lineNo;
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
    if (farLines > 0) {
        data->dataComplete = false;
        data->warnings << tr("%n line(s) lie more than %1 years from the first measurement (the first of them is "
                             "line %2); a measurement file cannot hold such times, so they were left out.",
                             nullptr, farLines)
                              .arg(int(lmwFileFormat::maxTimeMs / (1000.0 * 3600 * 24 * 365.25)))
                              .arg(firstFarLine);
    }
    return QString();
}
