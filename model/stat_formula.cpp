// The stat formula: visible stats from statpoints, class multipliers and gender.
#include "model/stat_formula.h"

#include <algorithm>
#include <limits>

namespace varnoth {

StatRow ComputeStats(const StatRow& statpoints, const StatRow& multipliers, Gender gender) {
  const bool zodiac = gender == ZodiacBeast;
  StatRow stats{};
  for (int i = 0; i < 5; ++i) {
    const bool hpOrMp = i == HP || i == MP;
    const uint64_t divisor = (zodiac && hpOrMp) ? ZODIAC_HPMP_DIVISOR : STAT_DIVISOR;
    // Widened so a large statpoint times a large multiplier cannot wrap into
    // a smaller stat.
    const uint64_t product = uint64_t{statpoints[i]} * multipliers[i];
    uint64_t stat = product / divisor;
    if (stat == 0) stat = 1;
    if (zodiac) {
      // Only a ZodiacBeast stat can outgrow 32 bits; it saturates rather than wraps.
      stat = std::min<uint64_t>(stat, std::numeric_limits<uint32_t>::max());
    } else {
      stat = std::min<uint64_t>(stat, hpOrMp ? HP_MP_CAP : PA_MA_SP_CAP);
    }
    stats[i] = static_cast<uint32_t>(stat);
  }
  return stats;
}

}  // namespace varnoth
