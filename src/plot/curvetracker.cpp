/*
 * A tracker that is always on and follows the mouse with a red vertical line. It shows a rich-text
 * table with the time under the cursor, both as whole seconds and as days, hours, minutes, seconds
 * and milliseconds. Below that, each PlotCurve of the plot adds one row: a status text when an
 * error or range flag holds at that time, or else the curve's value there. The value is taken from
 * the segment of samples around the time, found by binary search.
 */
#include "curvetracker.h"

#include "plotcurve.h"

#include <QDebug>
#include <QLocale>
#include <QPen>
#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_text.h>

#include <cmath>

namespace {
// Relative equality: the difference times 1e12 must not exceed the smaller magnitude, so 1 and
// 1+1e-13 are equal (0.1 ≤ 1), but 0 and any nonzero value are not.
bool fuzzyEqual(double a, double b)
{
    return std::fabs(a - b) * 1000000000000.0 <= std::min(std::fabs(a), std::fabs(b));
}
}

CurveTracker::CurveTracker(QWidget* canvas) : QwtPlotPicker(canvas)
{
    if (!canvas) {
        qDebug() << "CurveTracker::CurveTracker(QWidget*)" << "*canvas==nullptr";
        return;
    }
    setTrackerMode(QwtPicker::AlwaysOn);
    setRubberBand(QwtPicker::VLineRubberBand);
    setRubberBandPen(QPen(QColor("red")));
    setStateMachine(new QwtPickerTrackerMachine);
}

CurveTracker::~CurveTracker() = default;

QRect CurveTracker::trackerRect(const QFont& font) const
{
    return QwtPlotPicker::trackerRect(font);
}

QString CurveTracker::secondsString(double t)
{
    // A seconds count, not an amount: no group separator ("7.430" reads as seven seconds in German).
    QLocale locale;
    // The magnitude is cut toward zero, so 7430.9 shows as "7430" and -0.5 as the sign followed by
    // "0".
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const QString magnitude = locale.toString(qint64(std::fabs(t)));
    // -0.5 s is not 0 s
    return t < 0 ? locale.negativeSign() + magnitude : magnitude;
}

QString CurveTracker::timeString(double t)
{
    const double magnitude = std::fabs(t);
    // Example: 90061.25 s gives 1 day, 1 hour, 1 minute, 1 second and 250 ms, shown as
    // 01:01:01:01:250.
    const qint64 S = qint64(magnitude);
    const qint64 days = S / 86400;
    const qint64 hours = (S - days * 86400) / 3600;
    const qint64 minutes = (S % 3600) / 60;
    const qint64 seconds = S % 60;
    // The fraction is floored, so 0.9999 s gives 999 ms and never rounds up to 1000.
    const qint64 ms = qint64(std::floor((magnitude - std::floor(magnitude)) * 1000.0));
    const QChar zero('0');
    const QString text = QStringLiteral("%L1:%L2:%L3:%L4:%L5")
                             .arg(days, 2, 10, zero)
                             .arg(hours, 2, 10, zero)
                             .arg(minutes, 2, 10, zero)
                             .arg(seconds, 2, 10, zero)
                             .arg(ms, 3, 10, zero);
    return t < 0 ? QLocale().negativeSign() + text : text;
}

QwtText CurveTracker::trackerTextF(const QPointF& pos) const
{
    QwtText text(QString(), QwtText::AutoText);
    text.setColor(Qt::black);
    text.setBorderPen(QPen(QBrush(Qt::black), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    text.setBackgroundBrush(QBrush(Qt::white, Qt::SolidPattern));

    const double t = pos.x();
    // The header is filled before the rows are added, so no title can take a placeholder.
    const QString header =
        QStringLiteral("<table><tr><td><b>%1</b></td><td></td></tr><tr><td>%2</td><td>[s]</td></tr>"
                       "<tr><td>%3</td><td>[dd:hh:mm:ss:ms]</td></tr><tr><td><b>%4</b></td>"
                       "<td><b>%5</b></td></tr>")
            .arg(tr("Time"))
            .arg(secondsString(t))
            .arg(timeString(t))
            .arg(tr("Pressure"))
            .arg(tr("Curve"));
    QString rows;
    if (const QwtPlot* p = plot()) {
        for (QwtPlotItem* item : p->itemList(QwtPlotItem::Rtti_PlotCurve)) {
            const auto* curve = dynamic_cast<const PlotCurve*>(item);
            if (curve)
                rows += curveRowAt(curve, pos);
        }
    }
    // When no curve added a row, even the time header is dropped and an empty table is shown.
    const QString html = rows.isEmpty() ? QStringLiteral("<table></table>")
                                        : header + rows + QStringLiteral("</table>");
    text.setText(html, QwtText::AutoText);
    return text;
}

QString CurveTracker::curveRowAt(const PlotCurve* curve, const QPointF& pos) const
{
    const double t = pos.x();
    // The title comes from the user or a file: escape it before it becomes rich text.
    const QString row = QStringLiteral("<tr><td><font color=%1>%2</font></td><td>%3</td></tr>");
    const QString color = curve->pen().color().name();
    const QString title = curve->title().text().toHtmlEscaped();

    QString status;
    // Checked in a fixed order: error 1, underrange, overrange, then sensor disabled. The first
    // flag that holds gives the text, and the visibility test below is never reached.
    if (curve->hasError1() && curve->isError1At(t))
        status = tr("Error 1 - Sensor defect/unplugged");
    else if (curve->hasUnderrange() && curve->isUnderrangeAt(t))
        status = tr("Underrange");
    else if (curve->hasOverrange() && curve->isOverrangeAt(t))
        status = tr("Overrange");
    else if (curve->hasSEDIS() && curve->isSEDISAt(t))
        status = tr("Sensor disabled");
    if (!status.isEmpty())
        return row.arg(color, status, title);

    const QLineF seg = sampleSegmentAt(curve, t);
    // The null line that sampleSegmentAt returns has equal ends, so a time outside the samples
    // gives no row.
    if (fuzzyEqual(seg.x1(), seg.x2()) && fuzzyEqual(seg.y1(), seg.y2()))
        return QString();
    if (!curve->isVisible())
        return QString();

    double value;
    // Steps take the right end of the segment; other styles interpolate, so segment (10,2)-(20,6)
    // at t=15 gives 2 + 0.5*4 = 4.
    if (curve->style() == QwtPlotCurve::Steps)
        value = seg.y2();
    else
        value = seg.y1() + (t - seg.x1()) / (seg.x2() - seg.x1()) * (seg.y2() - seg.y1());
    // Scientific notation with three decimals, padded to width four with spaces, e.g. 1500 as
    // 1.500E+03 in the locale's digits.
    return row.arg(color, QStringLiteral("%L1").arg(value, 4, 'E', 3, QLatin1Char(' ')), title);
}

QLineF CurveTracker::sampleSegmentAt(const PlotCurve* curve, double t) const
{
    const int count = int(curve->dataSize());
    if (count < 2)
        return QLineF();
    const QRectF br = curve->boundingRect();
    // A time left or right of the samples, or a curve whose samples share one time, gives a null
    // line.
    if (!(br.width() > 0) || t < br.left() || t > br.right())
        return QLineF();

    int index = -1;
    // A binary search for the first sample after t, which needs times in ascending order. Example:
    // times 0, 10, 20 and t=15 give index 2, so the segment is from 10 to 20.
    if (curve->sample(count - 1).x() > t) {
        int low = 0;
        int n = count - 1;
        while (n > 0) {
            const int half = n / 2;
            const int mid = low + half;
            if (t < curve->sample(mid).x()) {
                n = half;
            } else {
                low = mid + 1;
                n -= half + 1;
            }
        }
        index = low;
    } else if (t == curve->sample(count - 1).x()) {
        index = count - 1;
    }
    // Index 0 or -1 means no earlier sample to pair with, so the result is a null line.
    if (index > 0)
        return QLineF(curve->sample(index - 1), curve->sample(index));
    return QLineF();
}
