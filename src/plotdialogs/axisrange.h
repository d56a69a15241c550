#pragma once
// Pure computations of the axis range pages and the curve settings dialog.

namespace axisrange {

// A bound written with four significant digits: 2.5e-5 is {2.5, -5}.
struct Decimal
{
    double mantissa = 0.0;
    int exponent = 0;
};

// Split as the E notation with three decimals writes it (mantissa 1 <= |m| < 10, or 0).
Decimal split(double value);
// mantissa x 10^exponent, read back from its decimal text so no binary error creeps in.
double join(double mantissa, int exponent);
inline double join(const Decimal& d) { return join(d.mantissa, d.exponent); }
// The value rounded to four significant digits.
inline double rounded(double value) { return join(split(value)); }

// One step of 0.1 in the mantissa, carried into the next decade above 10 or below 1.
double stepUp(double value);
double stepDown(double value);

struct LogLayout
{
    int sliderMin = 0;
    int sliderMax = 0;
    double spinMin = 0.0;
    double spinMax = 0.0;
};
// Decades and spin-box limits of the logarithmic page: the axis bounds and the default
// range (already in the display unit), whichever reaches further.
LogLayout logLayout(double lower, double upper, double defaultMin, double defaultMax);

// Whole-number conversion of the linear page: toward zero.
int truncated(double value);

struct LinLayout
{
    int sliderMin = 0;
    int sliderMax = 0;
    int tickInterval = 0;
    double spinMin = 0.0;
    double spinMax = 0.0;
};
LinLayout linLayout(double lower, double upper, double defaultMin, double defaultMax);

// Data-reduction factors offered for a channel of numSamples samples: factors 1..result
// are selectable (always at least 1, at most 10).
int largestReductionFactor(int numSamples);

} // namespace axisrange
