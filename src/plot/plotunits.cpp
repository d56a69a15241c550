/*
 * Supplies the plot's display-unit factors: pressure from the services' pressure unit, and rate
 * units from an installed function or else the settings manager, keeping the RateUnits defaults
 * when no manager exists. decadeOf finds a value's power of ten from its two-decimal scientific
 * text.
 */
#include "plotunits.h"

#include "plot.h"
#include "services.h"
#include "settingsmanager.h"

namespace
{
std::function<RateUnits()>& rateSource()
{
    // Function-local static: empty until setRateUnitsSource installs a function.
    static std::function<RateUnits()> source;
    return source;
}
}

namespace PlotUnits
{
double pressureFactor()
{
    return lmServices().pressureUnit().second;
}

RateUnits rateUnits()
{
    if (rateSource())
        return rateSource()();
    RateUnits units;
    if (settingsManager* manager = Plot::settings_manager()) {
        units.leakageRateName = manager->getLeakageRateUnitName();
        units.leakageRateFactor = manager->getLeakageRateUnitFactor();
        units.pumpingSpeedName = manager->getPumpingSpeedUnitName();
        units.pumpingSpeedFactor = manager->getPumpingSpeedUnitFactor();
    }
    return units;
}

double decadeOf(double value)
{
    const QString text = QString::number(value, 'E', 2);
    const int e = text.indexOf(QLatin1Char('E'));
    if (e < 0)
        return 1.0;
    bool ok = false;
    // The mantissa is replaced by 1, for example 1234 prints as 1.23E+03 and becomes 1E+03, which
    // is 1000.
    const double decade = (QStringLiteral("1") + text.mid(e)).toDouble(&ok);
    return ok ? decade : 1.0;
}

void setRateUnitsSource(std::function<RateUnits()> source)
{
    rateSource() = std::move(source);
}
}
