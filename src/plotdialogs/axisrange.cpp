/*
 * Decimal arithmetic on axis bounds through QString's E notation. split and join convert between
 * doubles and four-digit mantissa/exponent pairs. stepUp and stepDown move the mantissa by 0.1
 * with a carry across decades. The layout functions derive slider and spin-box limits from the
 * axis bounds and the defaults.
 */
#include "axisrange.h"

#include <QString>
#include <QtGlobal>
#include <climits>
#include <cmath>

namespace axisrange {

Decimal split(double value)
{
    // Example: 2.5e-5 prints as 2.500E-05, so the mantissa reads 2.5 and the exponent -5.
    const QString text = QString::number(value, 'E', 3);
    const int e = text.indexOf(QLatin1Char('E'));
    Decimal d;
    if (e < 0)
        return d;  // inf or nan: no decimal form
    d.mantissa = text.left(e).toDouble();
    d.exponent = text.mid(e + 1).toInt();
    return d;
}

double join(double mantissa, int exponent)
{
    return (QString::number(mantissa, 'f', 3) + QLatin1Char('E') + QString::number(exponent)).toDouble();
}

double stepUp(double value)
{
    const Decimal s = split(value);
    double d = s.mantissa + 0.1;
    int e = s.exponent;
    // Example: mantissa 9.95 gives 10.05 > 10, so d = 0.95 + 0.1 = 1.05 and e grows by one: 9.95e2
    // becomes 1.05e3.
    if (d > 10.0) {
        d = (s.mantissa - 9.0) + 0.1;
        ++e;
    }
    return join(d, e);
}

double stepDown(double value)
{
    const Decimal s = split(value);
    double d = s.mantissa - 0.1;
    int e = s.exponent;
    // Example: mantissa 1.05 gives 0.95 < 1, so d = 10.05 - 0.1 = 9.95 and e drops by one: 1.05e3
    // becomes 9.95e2.
    if (d < 1.0) {
        d = (s.mantissa + 9.0) - 0.1;
        --e;
    }
    return join(d, e);
}

LogLayout logLayout(double lower, double upper, double defaultMin, double defaultMax)
{
    LogLayout l;
    l.sliderMin = qMin(split(defaultMin).exponent, split(lower).exponent);
    l.sliderMax = qMax(split(upper).exponent, split(defaultMax).exponent);
    l.spinMin = qMin(lower, defaultMin);
    l.spinMax = qMax(defaultMax, upper);
    return l;
}

int truncated(double value)
{
    if (std::isnan(value))
        return 0;
    // Clamps before the cast, because converting an out-of-range double to int is undefined.
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

LinLayout linLayout(double lower, double upper, double defaultMin, double defaultMax)
{
    LinLayout l;
    l.spinMin = qMin(lower, defaultMin);
    l.spinMax = qMax(upper, defaultMax);
    l.sliderMin = truncated(l.spinMin);
    l.sliderMax = truncated(l.spinMax);
    // Takes the difference in qint64 so a span near INT_MIN..INT_MAX cannot overflow. Example:
    // 0..1000 gives a tick every 50.
    l.tickInterval = int((qint64(l.sliderMax) - qint64(l.sliderMin)) / 20);
    return l;
}

int largestReductionFactor(int numSamples)
{
    // Examples: 8 samples gives k = 3; 30 gives 14, capped to 10; 5 gives 1.
    int k = numSamples / 2 - 1;
    if (k > 9)
        return 10;
    if (k < 2)
        k = 1;
    return k;
}

} // namespace axisrange
