#pragma once
// What the analog-output wizard draws, as pure functions of the record and the display unit
// factor f (display unit per mbar): the pressure axis, the samples of the characteristic and
// the value dots. Dots are placed by computing the characteristic at their pressure, never by
// searching the samples, so a change costs one pass over the samples.

#include "analogoutputparameter.h"

#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>
#include <QVector>

namespace aoPlot {

// Decade exponents of the range ends in the display unit, truncated toward zero (5e-4 -> -3).
// A range end that is not positive counts as 1e-12 mbar, so a log range is always finite.
int decadeLow(const AnalogOutputParameter& p, double f);
int decadeHigh(const AnalogOutputParameter& p, double f);

struct AxisRange
{
    double min;
    double max;
};
AxisRange pressureAxis(const AnalogOutputParameter& p, double f);

// Linear sample counts beyond this are refused (no samples): such a range cannot be drawn.
constexpr qint64 MaxLinearSamples = 20000000;
// Number of samples pressureSamples would produce (cheap, no allocation).
qint64 sampleCount(const AnalogOutputParameter& p, double f);
QVector<double> pressureSamples(const AnalogOutputParameter& p, double f);

// The characteristic at a pressure x in the display unit.
double outputAt(const AnalogOutputParameter& p, double x, double f);
QVector<double> outputSamples(const AnalogOutputParameter& p, const QVector<double>& x, double f);

struct Dot
{
    double x = 0.0;      // the dot's place on the pressure axis, found or not
    double y = 0.0;
    bool found = false;  // false: no sample stands at the dot, it keeps its old place
};
QVector<Dot> valueDots(const AnalogOutputParameter& p, double f);

// Which dots (pixel positions in axis order) are drawn and labelled: a dot is kept when it stands
// at least `minApart` pixels from the one kept before it. The last is always kept (its label
// goes to the other side) and takes the place of a kept dot too close before it.
QVector<bool> dotsShownApart(const QVector<double>& px, double minApart);

// Tick labels of the linear pressure axis, one format for the whole axis (a range shown in a small
// unit reaches millions): fixed-point without group separators while the largest tick lies
// between 1e-3 and 1e5, else scientific; with the fewest decimals that give every tick exactly.
struct TickFormat
{
    char format;  // 'f' or 'E'
    int decimals;
};
TickFormat linearTickFormat(const QList<double>& ticks);
QString tickLabel(double v, TickFormat f, const QLocale& locale);

// Natural order of the predefined list: the digit runs starting at the first difference are
// compared as numbers (a run that does not fit an int counts as 0).
bool naturalLessThan(const QString& a, const QString& b);

// Analog-output label text: range ends through the characteristic, limited (upper first).
QPair<double, double> analogOutRange(const AnalogOutputParameter& p);

// For the line-drawing curve: at most about 2 * buckets points that keep each bucket's first,
// lowest, highest and last output, so steps and limits look the same as the full series.
void reduceForDrawing(const QVector<double>& x, const QVector<double>& y, int buckets, QVector<double>* rx,
                      QVector<double>* ry);

// The index from which the samples x never fall (linear samples may start with x0 above the
// first whole number).
int risingFrom(const QVector<double>& x);

// The points reduceForDrawing(x, outputSamples(p, x, f), buckets, ...) gives, computing the
// output only where a bucket's first, lowest, highest and last sample can be: between the range
// ends the linear characteristic follows the rising pressures, so each bucket's extremes are
// found by bisection. A change of the record then costs in proportion to the buckets drawn,
// not to the samples (millions for a range shown in a small unit). `rising` is risingFrom(x).
void reduceCharacteristic(const AnalogOutputParameter& p, const QVector<double>& x, int rising, double f,
                          int buckets, QVector<double>* rx, QVector<double>* ry);

}  // namespace aoPlot
