// Stats from statpoints: the one place where the visible stats are derived.
#pragma once

#include "stat_row.h"

namespace varnoth {

inline constexpr uint32_t STAT_DIVISOR = 1638400;        // 0x190000
inline constexpr uint32_t ZODIAC_HPMP_DIVISOR = 163840;  // 0x28000
inline constexpr uint32_t HP_MP_CAP = 999;
inline constexpr uint32_t PA_MA_SP_CAP = 99;

// Stats of the given statpoints under the given class multipliers.
// Each stat is statpoint x multiplier (full 64-bit product) / divisor, at
// least 1; for every gender but ZodiacBeast, HP and MP are at most 999 and
// PA, MA and SP at most 99. A ZodiacBeast stat is unlimited but saturates at
// 4294967295. Gender values outside 0..3 count as Male. Pure; never fails.
StatRow ComputeStats(const StatRow& statpoints, const StatRow& multipliers, Gender gender);

}  // namespace varnoth
