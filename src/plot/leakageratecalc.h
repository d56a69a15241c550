#pragma once
// Leakage rate and pumping speed between two points of a pressure curve, and the legend text
// that shows them. Pressures in mbar, times in seconds, volume in litres.

#include "plotunits.h"

#include <QString>

namespace LeakageRateCalc
{
enum class Kind { LeakageRate, PumpingSpeed };

enum class Status {
    Ok,
    NoVolume,             // volume 0: nothing is computed
    ZeroInterval,         // both points at the same time
    NonPositivePressure,  // pumping speed needs two pressures above 0
    InvalidInput          // NaN or infinite input
};

struct Result
{
    Kind kind = Kind::LeakageRate;
    Status status = Status::Ok;
    double value = 0.0;  // in the chosen unit, valid only with Status::Ok
};

// Falling pressure (earlier above later) is a pumping speed, otherwise a leakage rate.
Result compute(double p1, double p2, double t1, double t2, double volume, const RateUnits& units);

// Appends ", Recipient volume not set" or " @<volume> l, <name>: <value> <unit>" to text.
void appendText(double p1, double p2, double t1, double t2, double volume, QString& text,
                const RateUnits& units);
}
