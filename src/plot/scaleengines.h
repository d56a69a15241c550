#pragma once

#include <qwt_date_scale_draw.h>
#include <qwt_date_scale_engine.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <QPair>
#include <QVector>

// Which major labels an axis draws: every stride-th from the first, the least stride that keeps
// neighbouring drawn labels at least `gap` pixels apart. extents: the first and last pixel of
// each label along the axis (left and right, or top and bottom), in the order of the values,
// which runs either way across the screen (upward on a vertical axis).
int labelStride(const QVector<QPair<int, int>>& extents, int gap);

// An axis that draws only as many of its labels as fit side by side: a time axis (long
// measurements have long labels, and the plot does not ask for room for all of them), a pressure
// axis in a short window. Ticks and grid keep every step.
template <class Draw>
class SpacedLabels : public Draw
{
public:
    using Draw::Draw;

    void draw(QPainter* painter, const QPalette& palette) const override
    {
        shown.clear();
        const QwtScaleDiv& div = Draw::scaleDiv();
        QVector<double> values;
        QVector<QPair<int, int>> extents;
        for (double v : div.ticks(QwtScaleDiv::MajorTick)) {
            if (!div.contains(v))
                continue;
            values.append(v);
            const QRect r = Draw::boundingLabelRect(painter->font(), v);
            extents.append(Draw::orientation() == Qt::Horizontal ? qMakePair(r.left(), r.right())
                                                                  : qMakePair(r.top(), r.bottom()));
        }
        const QFontMetrics fm(painter->font());
        const int gap = Draw::orientation() == Qt::Horizontal
                            ? 2 * fm.horizontalAdvance(QLatin1Char(' '))
                            : fm.height() / 4;
        const int stride = labelStride(extents, gap);
        // On the axis widget a label past its ends would be cut: shown whole or not at all.
        const auto* widget = dynamic_cast<const QWidget*>(painter->device());
        for (int i = 0; i < values.size(); i += stride) {
            if (!widget || withinAlongAxis(extents.at(i), widget->rect()))
                shown.append(values.at(i));
        }
        Draw::draw(painter, palette);
    }
    // The labels the last draw showed.
    QVector<double> shownLabels() const { return shown; }

protected:
    bool withinAlongAxis(const QPair<int, int>& extent, const QRect& bounds) const
    {
        return Draw::orientation() == Qt::Horizontal
                   ? extent.first >= bounds.left() && extent.second <= bounds.right()
                   : extent.first >= bounds.top() && extent.second <= bounds.bottom();
    }

    void drawLabel(QPainter* painter, double value) const override
    {
        if (shown.contains(value))
            Draw::drawLabel(painter, value);
    }

private:
    mutable QVector<double> shown;
};

// Logarithmic pressure axis. Other code recognises a log axis by this class name.
class LogScaleEngine : public QwtLogScaleEngine
{
public:
    LogScaleEngine();
    ~LogScaleEngine() override;

    QwtScaleDiv divideScale(double x1, double x2, int maxMajorSteps, int maxMinorSteps,
                            double stepSize = 0.0) const override;
};

class LogScaleDraw : public SpacedLabels<QwtScaleDraw>
{
public:
    LogScaleDraw();
    ~LogScaleDraw() override;
    QwtText label(double value) const override;
};

// Absolute time axis: axis values are seconds after startMsecs.
class DateScaleDraw : public SpacedLabels<QwtDateScaleDraw>
{
public:
    DateScaleDraw(Qt::TimeSpec spec, qint64 startMsecs);
    ~DateScaleDraw() override;
    QwtText label(double value) const override;

    qint64 startTime() const { return m_startTime; }
    // Instant shown for an axis value: local wall-clock time of that very instant,
    // as milliseconds for the draw's offset-free conversion.
    double wallClockMsecs(double value) const;

private:
    qint64 m_startTime;
};

// Relative time axis: seconds printed as [d:]hh:mm:ss.
class ISODateScaleDraw : public SpacedLabels<QwtScaleDraw>
{
public:
    ISODateScaleDraw();
    ~ISODateScaleDraw() override;
    QwtText label(double value) const override;

    // decimals: digits of the second shown (0..3); whole seconds are cut, fractions rounded.
    static QString format(double seconds, int decimals = 0);
    // Digits of the second that tell ticks `step` seconds apart (0 for a second or more).
    static int secondDecimals(double step);
};

class DateScaleEngine : public QwtDateScaleEngine
{
public:
    DateScaleEngine(Qt::TimeSpec spec, qint64 startMsecs);
    ~DateScaleEngine() override;

    void autoScale(int maxNumSteps, double& x1, double& x2, double& stepSize) const override;

    qint64 startTime() const { return m_startTime; }

private:
    qint64 m_startTime;
};
