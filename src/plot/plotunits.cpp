#include "plotunits.h"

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
    return 1.0;
}

RateUnits rateUnits()
{
    if (rateSource())
        return rateSource()();
    return RateUnits();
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
