#pragma once

#include <qwt_date_scale_draw.h>
#include <qwt_date_scale_engine.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>

// Logarithmic pressure axis. Other code recognises a log axis by this class name.
class LogScaleEngine : public QwtLogScaleEngine
{
public:
    LogScaleEngine();
    ~LogScaleEngine() override;

    QwtScaleDiv divideScale(double x1, double x2, int maxMajorSteps, int maxMinorSteps,
                            double stepSize = 0.0) const override;
};

class LogScaleDraw : public QwtScaleDraw
{
public:
    LogScaleDraw();
    ~LogScaleDraw() override;
    QwtText label(double value) const override;
};

// Absolute time axis: axis values are seconds after startMsecs.
class DateScaleDraw : public QwtDateScaleDraw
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
class ISODateScaleDraw : public QwtScaleDraw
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
