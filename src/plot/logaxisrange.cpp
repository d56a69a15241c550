/*
 * Collects the lowest positive reading and the highest reading over all curves and turns them into
 * a logarithmic axis range. fit pads the readings to half the low and 1.5 times the high and uses
 * the defaults when that range cannot be shown. rescaleFor keeps a showable fixed range and
 * returns nullopt for it.
 */
#include "logaxisrange.h"

#include <algorithm>
#include <cmath>

namespace logaxis {

void Readings::add(double curveLowestPositive, double curveHighest)
{
    // Non-positive lows and NaN highs are skipped, so zero or negative readings never reach the
    // log scale.
    if (curveLowestPositive > 0.0)
        lowestPositive = std::min(lowestPositive, curveLowestPositive);
    if (!std::isnan(curveHighest))
        highest = std::max(highest, curveHighest);
}

bool shows(const Range& range)
{
    return std::isfinite(range.lower) && std::isfinite(range.upper) && range.lower > 0.0
           && range.upper > range.lower;
}

Range fit(const Readings& readings, const Range& defaults)
{
    // Example: lowest 0.002 and highest 100 give 0.001 to 150.
    const Range r{0.5 * readings.lowestPositive, 1.5 * readings.highest};
    return shows(r) ? r : defaults;
}

std::optional<Range> rescaleFor(const Range& fixed, const Readings& readings, const Range& defaults)
{
    if (shows(fixed))
        return std::nullopt;
    return fit(readings, defaults);
}

} // namespace logaxis
