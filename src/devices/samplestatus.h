#pragma once
// What the flags stored with a sample say. The bits are device::errorFlg_t, kept in series
// and files exactly as the gauge driver set them; read them through these names only.

#include "device.h"

namespace sampleStatus {

// The status a sample is shown with. A sample may carry several bits: under range wins
// over over range, which wins over a disabled sensor.
enum Kind { Ok, Underrange, Overrange, SensorDisabled };

constexpr bool has(int flags, device::errorFlg_t bit) { return (flags & bit) != 0; }

constexpr Kind kindOf(int flags)
{
    return has(flags, device::UR)      ? Underrange
           : has(flags, device::OR)    ? Overrange
           : has(flags, device::SEDIS) ? SensorDisabled
                                       : Ok;
}

}  // namespace sampleStatus
