// Level change simulation: statpoints stepped one level at a time, up or down.
#include "model/level_change.h"

namespace varnoth {

namespace {

// Both directions divide the step between levels k and k+1 by C + k, so a run
// between lower and higher uses the levels lower .. higher-1. Levels enter the
// divisor as their two's complement bits: the sum wraps modulo 2^32 on purpose.
uint32_t LevelBits(int64_t level) { return static_cast<uint32_t>(level); }

// Whether some level in lower .. higher-1 makes a divisor wrap to exactly 0.
// Checked before any step so that a refused run changes nothing.
bool HasZeroDivisor(const StatRow& cValues, int32_t lower, int32_t higher) {
  const uint64_t levels = int64_t{higher} - lower;
  for (const uint32_t c : cValues) {
    // Distance from lower to the first level whose divisor is 0.
    const uint32_t distance = 0u - c - LevelBits(lower);
    if (distance < levels) return true;
  }
  return false;
}

// Level counts fit 32 bits (at most 2^32 - 1 for any int32 pair).
uint32_t LevelCount(int32_t lower, int32_t higher) {
  return static_cast<uint32_t>(int64_t{higher} - lower);
}

}  // namespace

bool HasLevelLoop(int32_t currentLevel, int32_t targetLevel) {
  return targetLevel >= 1 && targetLevel <= MAX_LEVEL && targetLevel != currentLevel;
}

std::optional<LevelPreview> PreviewLevelChange(int32_t currentLevel, int32_t targetLevel,
                                               const StatRow& statpoints, const StatRow& cValues) {
  if (!HasLevelLoop(currentLevel, targetLevel)) return std::nullopt;
  LevelPreview preview{targetLevel, statpoints};
  const bool stepped =
      targetLevel > currentLevel
          ? LevelUpStatpoints(preview.statpoints, cValues, currentLevel, targetLevel)
          : LevelDownStatpoints(preview.statpoints, cValues, currentLevel, targetLevel);
  if (!stepped) return std::nullopt;
  return preview;
}

bool LevelUpStatpoints(StatRow& statpoints, const StatRow& cValues, int32_t lower, int32_t higher) {
  if (higher <= lower) return true;
  if (HasZeroDivisor(cValues, lower, higher)) return false;
  uint32_t level = LevelBits(lower);
  for (uint32_t remaining = LevelCount(lower, higher); remaining != 0; --remaining, ++level) {
    bool grew = false;
    for (int i = 0; i < 5; ++i) {
      // The bonus comes from the statpoint as it was before the cap test.
      const uint32_t bonus = statpoints[i] / (cValues[i] + level);
      if (CapStatpoint(statpoints[i])) {
        statpoints[i] += bonus;
        grew |= bonus != 0;
      }
    }
    // With no divisor wrapping through 0 in the run, divisors only grow from
    // here: a statpoint below its divisor stays below it and a capped one stays
    // capped, so once a step lets nothing grow, no later step changes anything.
    if (!grew) break;
  }
  return true;
}

bool LevelDownStatpoints(StatRow& statpoints, const StatRow& cValues, int32_t higher,
                         int32_t lower) {
  if (lower >= higher) return true;
  if (HasZeroDivisor(cValues, lower, higher)) return false;
  uint32_t remaining = LevelCount(lower, higher);
  uint32_t level = LevelBits(higher) - 1u;  // the level this step arrives at
  while (remaining != 0) {
    bool shrank = false;
    for (int i = 0; i < 5; ++i) {
      const uint32_t decrement = statpoints[i] / (cValues[i] + level);
      statpoints[i] -= decrement;
      shrank |= decrement != 0;
    }
    --remaining;
    --level;
    if (!shrank) {
      // Every statpoint is 0 or below its divisor, and divisors fall by one a
      // step without reaching 0 in the run: skip the steps before the first
      // statpoint meets its divisor, since they take nothing from anyone.
      uint32_t idle = remaining;
      for (int i = 0; i < 5; ++i) {
        if (statpoints[i] == 0) continue;
        const uint32_t divisor = cValues[i] + level;
        if (divisor - statpoints[i] < idle) idle = divisor - statpoints[i];
      }
      remaining -= idle;
      level -= idle;
    }
  }
  return true;
}

bool CapStatpoint(uint32_t& statpoint) {
  if (statpoint < STATPOINT_CAP) return true;
  statpoint = STATPOINT_CAP;
  return false;
}

}  // namespace varnoth
