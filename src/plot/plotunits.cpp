#include "plotunits.h"

#include "settingsmanager.h"

namespace
{
std::function<double()>& pressureSource()
{
    static std::function<double()> source;
    return source;
}

std::function<RateUnits()>& rateSource()
{
    static std::function<RateUnits()> source;
    return source;
}
}

namespace PlotUnits
{
double pressureFactor()
{
    if (pressureSource())
        return pressureSource()();
    if (g_settingsManager)
        return g_settingsManager->getPressureUnitFactor();
    return 1.0;
}

RateUnits rateUnits()
{
    if (rateSource())
        return rateSource()();
    RateUnits units;
    if (g_settingsManager) {
        units.leakageRateName = g_settingsManager->getLeakageRateUnitName();
        units.leakageRateFactor = g_settingsManager->getLeakageRateUnitFactor();
        units.pumpingSpeedName = g_settingsManager->getPumpingSpeedUnitName();
        units.pumpingSpeedFactor = g_settingsManager->getPumpingSpeedUnitFactor();
    }
    return units;
}

void setPressureFactorSource(std::function<double()> source)
{
    pressureSource() = std::move(source);
}

void setRateUnitsSource(std::function<RateUnits()> source)
{
    rateSource() = std::move(source);
}
}
