#pragma once
// Where the plot tools read the current display units: the services' settings manager when one
// exists (lmServices(), the one lookup for the pressure unit), otherwise mbar and its
// rate units. Tests replace the rate-unit source to run with fixed rate units.

#include <QString>
#include <functional>

struct RateUnits
{
    QString leakageRateName = QStringLiteral("mbar l/s");
    double leakageRateFactor = 1.0;  // mbar l/s -> chosen leakage-rate unit
    QString pumpingSpeedName = QStringLiteral("l/s");
    double pumpingSpeedFactor = 1.0;  // l/s -> chosen pumping-speed unit
};

namespace PlotUnits
{
// Value in the display unit = value in mbar times this factor (Services::pressureUnit).
double pressureFactor();
RateUnits rateUnits();

// Pass an empty function to return to the settings manager.
void setRateUnitsSource(std::function<RateUnits()> source);

// The decade a value is shown in with two decimals: the exponent of its 'E' text
// (3.2e-5 -> 1e-05, 9.996e-5 -> 1e-04 since it prints as 1.00E-04, 0 -> 1).
double decadeOf(double value);
}
