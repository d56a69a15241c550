#pragma once
// Which pressure range a logarithmic axis takes over from the range it was given before (on
// the linear axis, by a dialog or a tool). Pressures in the display unit.

#include <limits>
#include <optional>

namespace logaxis {

struct Range
{
    double lower = 0.0;
    double upper = 0.0;
};

// What the curves hold: the lowest reading above 0 and the highest reading. Both stay infinite
// while no reading has been added.
struct Readings
{
    double lowestPositive = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();

    void add(double curveLowestPositive, double curveHighest);
};

// Whether a logarithmic axis can show the range: both bounds above 0, the lower one below.
bool shows(const Range& range);

// The range a logarithmic axis fits to the readings: half the lowest reading above 0 up to 1.5
// times the highest, as the rescale of a live plot does; the default range when no reading is
// above 0.
Range fit(const Readings& readings, const Range& defaults);

// The range a fixed pressure axis turns to when it becomes logarithmic, or nothing when it can
// keep the range it has (a range the user set on it stays).
std::optional<Range> rescaleFor(const Range& fixed, const Readings& readings, const Range& defaults);

} // namespace logaxis
