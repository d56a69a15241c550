/*
 * Steps a value through decades by its mantissa. computeStep reads the mantissa and exponent from
 * the value's scientific text with three decimals, then works out the neighbours one step below
 * and one step above. stepBy stores these in the members and sets the neighbour in the chosen
 * direction; steppedValue returns the same number without touching any box.
 */
#include "qlogsciencespinbox.h"

#include <QStringList>
#include <cmath>

namespace {
struct decadeStep
{
    double m, lowerM, higherM;
    int e, lowerE, higherE;
};

decadeStep computeStep(double v, double step)
{
    decadeStep r{};
    const QStringList parts = QString::number(v, 'E', 3).split(QLatin1Char('E'));
    r.m = parts.value(0).toDouble();
    r.e = parts.value(1).toInt();
    // A mantissa that would drop below 1 wraps to the top of the previous decade. Example: 1.0E-05
    // down by 0.1 gives 9 + 1.0 - 0.1 = 9.9 with exponent -6.
    if (r.m - step < 1.0) {
        r.lowerM = (9.0 + r.m) - step;
        r.lowerE = r.e - 1;
    } else {
        r.lowerM = r.m - step;
        r.lowerE = r.e;
    }
    // A mantissa that would pass 10 wraps into the next decade. Example: 9.950E-06 up gives 9.95 -
    // 9 + 0.1 = 1.05 with exponent -5.
    if (r.m + step > 10.0) {
        r.higherM = (r.m - 9.0) + step;
        r.higherE = r.e + 1;
    } else {
        r.higherM = r.m + step;
        r.higherE = r.e;
    }
    return r;
}
}  // namespace

QLogScienceSpinBox::QLogScienceSpinBox(QWidget* parent) : QScienceSpinBox(parent)
{
    setSingleStep(0.1);
}

QLogScienceSpinBox::~QLogScienceSpinBox() = default;

double QLogScienceSpinBox::steppedValue(double v, int steps, double step)
{
    const decadeStep r = computeStep(v, step);
    // Only the sign of steps is used, so any count moves exactly one step.
    return steps < 0 ? r.lowerM * std::pow(10.0, r.lowerE) : r.higherM * std::pow(10.0, r.higherE);
}

void QLogScienceSpinBox::stepBy(int steps)
{
    const decadeStep r = computeStep(value(), singleStep());
    mantissa = r.m;
    exponent = r.e;
    lowerMantissa = r.lowerM;
    lowerExponent = r.lowerE;
    higherMantissa = r.higherM;
    higherExponent = r.higherE;
    // The result is not clamped here; the spin box's setValue limits it to the range.
    setValue(steps < 0 ? lowerMantissa * std::pow(10.0, lowerExponent)
                       : higherMantissa * std::pow(10.0, higherExponent));
}
