/*
 * Derives a leakage rate or a pumping speed from two curve points and a volume, and appends a
 * legend fragment naming the result. compute picks the kind from which pressure belongs to the
 * later time, then checks its inputs in a fixed order and stops at the first failing status.
 * appendText runs compute and turns each status into a translated text.
 */
#include "leakageratecalc.h"

#include <QCoreApplication>
#include <cmath>

namespace
{
// Translates in the "LeakageRatePicker" context, so these strings share one translation context
// with the picker's strings.
QString tr(const char* text)
{
    return QCoreApplication::translate("LeakageRatePicker", text);
}
}

namespace LeakageRateCalc
{
Result compute(double p1, double p2, double t1, double t2, double volume, const RateUnits& units)
{
    Result r;
    const double dp = std::fabs(p1 - p2);
    const double dt = std::fabs(t1 - t2);
    // The point with the larger time is the later one. Example: p1=0.001 at t1=10 and p2=1.0 at
    // t2=50 give pEarly 0.001 and pLate 1.0, so the result is a leakage rate.
    const double pEarly = t2 > t1 ? p1 : p2;
    const double pLate = t2 > t1 ? p2 : p1;
    // The kind is set before any check, so appendText can name the quantity even when the status
    // is a failure.
    r.kind = pEarly > pLate ? Kind::PumpingSpeed : Kind::LeakageRate;

    // Volume 0 is checked first, so it reports NoVolume even when the pressures are NaN. A NaN
    // volume is not equal to 0 and ends as InvalidInput.
    if (volume == 0.0) {
        r.status = Status::NoVolume;
        return r;
    }
    if (!std::isfinite(p1) || !std::isfinite(p2) || !std::isfinite(t1) || !std::isfinite(t2)
        || !std::isfinite(volume)) {
        r.status = Status::InvalidInput;
        return r;
    }
    if (dt == 0.0) {
        r.status = Status::ZeroInterval;
        return r;
    }
    if (r.kind == Kind::PumpingSpeed) {
        // ln of a ratio is only defined for two pressures above 0 (relative sensors go negative)
        if (pEarly <= 0.0 || pLate <= 0.0) {
            r.status = Status::NonPositivePressure;
            return r;
        }
        // Example: pEarly 1.0, pLate 0.1, volume 10 and dt 5 give ln(10)·10/5 ≈ 4.605, times the
        // unit factor.
        r.value = std::log(pEarly / pLate) * volume / dt * units.pumpingSpeedFactor;
    } else {
        // Example: dp 0.999, volume 1 and dt 40 give 0.024975, times the unit factor.
        r.value = dp * volume / dt * units.leakageRateFactor;
    }
    // An overflow to infinity, or a NaN from the factor, is reported as InvalidInput.
    if (!std::isfinite(r.value))
        r.status = Status::InvalidInput;
    return r;
}

void appendText(double p1, double p2, double t1, double t2, double volume, QString& text,
                const RateUnits& units)
{
    const Result r = compute(p1, p2, t1, t2, volume, units);
    if (r.status == Status::NoVolume) {
        text.append(QStringLiteral(", %1").arg(tr("Recipient volume not set")));
        return;
    }
    const bool pumping = r.kind == Kind::PumpingSpeed;
    const QString name = pumping ? tr("Pumping Speed") : tr("Leakage Rate");
    const QString unit = pumping ? units.pumpingSpeedName : units.leakageRateName;

    // With volume 1.0 this appends " @1.000000 l, Leakage Rate: ".
    text.append(QStringLiteral(" @%1 l, %2: ").arg(volume, 4, 'f', 6).arg(name));
    switch (r.status) {
    case Status::Ok:
        // With 'E' and two decimals, 0.024975 is shown as "2.50E-02".
        text.append(QStringLiteral("%1 %2").arg(r.value, 4, 'E', 2).arg(unit));
        break;
    case Status::ZeroInterval:
        text.append(tr("--- (both markers at the same time)"));
        break;
    case Status::NonPositivePressure:
        text.append(tr("--- (pressure not above 0)"));
        break;
    default:
        text.append(tr("--- (no valid value)"));
        break;
    }
}
}
