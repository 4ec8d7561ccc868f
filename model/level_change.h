// Level change simulation: the statpoints a character would have at another
// level, stepping one level at a time with the class's C values.
#pragma once

#include <optional>

#include "stat_row.h"

namespace varnoth {

struct LevelPreview {
  int32_t level = 0;    // the target level, 1 to MAX_LEVEL
  StatRow statpoints{};  // the current statpoints carried through every step
};

// True exactly when PreviewLevelChange runs a level loop for these levels:
// 1 <= target <= MAX_LEVEL and target != current. The caller reads the C
// values only then.
bool HasLevelLoop(int32_t currentLevel, int32_t targetLevel);

// The preview of moving from currentLevel to targetLevel, or nothing when the
// levels give no loop (see HasLevelLoop) or a step's divisor is 0. Changes
// nothing it is given.
std::optional<LevelPreview> PreviewLevelChange(int32_t currentLevel, int32_t targetLevel,
                                               const StatRow& statpoints, const StatRow& cValues);

// One level-up step per level d = lower .. higher-1: each statpoint below
// STATPOINT_CAP grows by statpoint / (C + d); one at or above the cap is set to
// the cap. Returns false, changing nothing, when some step's divisor is 0.
// Defined for every int32 pair; nothing happens when higher <= lower. Stops
// early once no step can change anything, so long runs stay quick.
bool LevelUpStatpoints(StatRow& statpoints, const StatRow& cValues, int32_t lower, int32_t higher);

// One level-down step per level arrived at, higher-1 down to lower: each
// statpoint loses statpoint / (C + arrived level). Returns false, changing
// nothing, when some step's divisor is 0. Defined for every int32 pair; nothing
// happens when lower >= higher. Skips steps that take nothing from anyone.
bool LevelDownStatpoints(StatRow& statpoints, const StatRow& cValues, int32_t higher, int32_t lower);

// Whether a statpoint may grow: below STATPOINT_CAP it is left as it is and the
// answer is yes; at or above it, it is set to exactly STATPOINT_CAP and the
// answer is no.
bool CapStatpoint(uint32_t& statpoint);

}  // namespace varnoth
