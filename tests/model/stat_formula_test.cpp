// Stats from statpoints: worked examples, the limits, and products beyond 32 bits.
#include "model/stat_formula.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace varnoth {
namespace {

// Checks ComputeStats by its results: each statpoint is multiplied by its class multiplier and
// divided, rounding down, and the quotient is then kept within limits. Tables of cases go through
// ExpectStats, which compares whole stat rows, while the loops compare results with a fixed row,
// with the previous result or with the Male result. The expected numbers imply a divisor of
// 1638400, except 163840 for a ZodiacBeast's HP and MP.
constexpr uint32_t U32_MAX = 4294967295u;

struct StatCase {
  std::string name;
  // The rows run HP, MP, PA, MA, SP, and an entry of one row belongs with the same entry of the
  // others.
  StatRow statpoints;
  StatRow multipliers;
  Gender gender;
  StatRow stats;
};

void ExpectStats(const std::vector<StatCase>& cases) {
  for (const StatCase& c : cases) {
    // EXPECT rather than ASSERT, so one failing case does not hide those after it; the name tells
    // which row failed.
    EXPECT_EQ(ComputeStats(c.statpoints, c.multipliers, c.gender), c.stats) << c.name;
  }
}

// HP with the multipliers below: 500000 x 120 = 60000000, over 1638400 is 36.6 and shows 36; over
// 163840 it shows 366.
const StatRow TYPICAL = {500000, 240000, 81920, 65536, 98304};
const StatRow TYPICAL_MULT = {120, 75, 120, 80, 100};
// Times 400 this is 2000000000, which still fits 32 bits, so these cases test the caps apart from
// overflow. Uncapped, the quotient is 1220, or 12207 with the smaller divisor.
const StatRow FIVE_MILLION = {5000000, 5000000, 5000000, 5000000, 5000000};
const StatRow FOUR_HUNDRED = {400, 400, 400, 400, 400};

TEST(ComputeStats, WorkedExamples) {
  ExpectStats({
      {"male", TYPICAL, TYPICAL_MULT, Male, {36, 10, 6, 3, 6}},
      {"zodiac", TYPICAL, TYPICAL_MULT, ZodiacBeast, {366, 109, 6, 3, 6}},
      {"zeros floor at 1",
       {0, 240000, 81920, 65536, 0},
       {120, 0, 120, 80, 100},
       Male,
       {1, 1, 6, 3, 1}},
      {"capped male", FIVE_MILLION, FOUR_HUNDRED, Male, {999, 999, 99, 99, 99}},
      {"capped female", FIVE_MILLION, FOUR_HUNDRED, Female, {999, 999, 99, 99, 99}},
      {"capped monster", FIVE_MILLION, FOUR_HUNDRED, Monster, {999, 999, 99, 99, 99}},
      {"zodiac uncapped",
       FIVE_MILLION,
       FOUR_HUNDRED,
       ZodiacBeast,
       {12207, 12207, 1220, 1220, 1220}},
      // The HP product 5033164500 does not fit 32 bits; the full product gives
      // 3071, capped to 999 (a wrapped product would have shown 450).
      {"product beyond 32 bits",
       {16777215, 240000, 81920, 65536, 98304},
       {300, 75, 120, 80, 100},
       Male,
       {999, 10, 6, 3, 6}},
  });
}

TEST(ComputeStats, FloorAndLimits) {
  const StatRow zero{};
  const StatRow one = {1, 1, 1, 1, 1};
  for (Gender g : {Male, Female, ZodiacBeast, Monster}) {
    EXPECT_EQ(ComputeStats(zero, TYPICAL_MULT, g), one) << g;
    EXPECT_EQ(ComputeStats(TYPICAL, zero, g), one) << g;
    // Nonzero factors can still give a quotient of 0: 1000 x 1 is below both divisors, so the
    // floor of 1 must apply after the division.
    EXPECT_EQ(ComputeStats({1000, 1000, 1000, 1000, 1000}, one, g), one) << g;
  }
  // Products right at the limits, as statpoint x multiplier 1.
  ExpectStats({
      {"hp 999", {1636761600, 1, 1, 1, 1}, one, Male, {999, 1, 1, 1, 1}},
      {"hp 1000 shown 999", {1638400000, 1, 1, 1, 1}, one, Female, {999, 1, 1, 1, 1}},
      {"pa 99", {1, 1, 162201600, 1, 1}, one, Monster, {1, 1, 99, 1, 1}},
      {"pa 100 shown 99", {1, 1, 163840000, 163840000, 163840000}, one, Male, {1, 1, 99, 99, 99}},
      {"zodiac hp mp tenfold",
       {1638400000, 1638400000, 1, 1, 1},
       one,
       ZodiacBeast,
       {10000, 10000, 1, 1, 1}},
      {"zodiac pa ma sp usual divisor",
       {1, 1, 163840000, 163840000, 163840000},
       one,
       ZodiacBeast,
       {1, 1, 100, 100, 100}},
  });
}

TEST(ComputeStats, FullProductAndZodiacSaturation) {
  // The square of 2^32-1 still fits an unsigned 64-bit product, so only the quotient has to be
  // limited.
  const StatRow most = {U32_MAX, U32_MAX, U32_MAX, U32_MAX, U32_MAX};
  ExpectStats({
      {"male at the top", most, most, Male, {999, 999, 99, 99, 99}},
      // (2^32-1)^2 / 163840 and / 1638400 both exceed 32 bits.
      {"zodiac saturates", most, most, ZodiacBeast, {U32_MAX, U32_MAX, U32_MAX, U32_MAX, U32_MAX}},
      {"zodiac beyond 32 bits but fits",
       {16777215, 1, 1, 1, 1},
       {300, 1, 1, 1, 1},
       ZodiacBeast,
       {30719, 1, 1, 1, 1}},
      // Just below and just above the top of 32 bits after the division.
      {"zodiac just fits",
       {163839, 1, 1, 1, 1},
       {U32_MAX, 1, 1, 1, 1},
       ZodiacBeast,
       {4294941080, 1, 1, 1, 1}},
      {"zodiac just saturates",
       {163841, 1, 1, 1, 1},
       {U32_MAX, 1, 1, 1, 1},
       ZodiacBeast,
       {U32_MAX, 1, 1, 1, 1}},
  });
}

// A stronger character never shows a weaker stat, also where the product
// crosses 2^32.
TEST(ComputeStats, StatNeverFallsAsStatpointsGrow) {
  // With 300 the product passes 2^32 between the steps 13580237 and 14814804.
  const StatRow mult = {300, 300, 300, 300, 300};
  for (Gender g : {Male, ZodiacBeast}) {
    StatRow previous = ComputeStats({}, mult, g);
    // The counter needs 64 bits: the step after the last is 4295058593, which would wrap to 91297
    // in 32 bits and the loop would never end.
    for (uint64_t sp = 0; sp <= U32_MAX; sp += 1234567) {
      const uint32_t p = static_cast<uint32_t>(sp);
      const StatRow stats = ComputeStats({p, p, p, p, p}, mult, g);
      // ASSERT stops at the first fall instead of repeating the failure over thousands of steps.
      for (int i = 0; i < 5; ++i) ASSERT_GE(stats[i], previous[i]) << g << " " << sp;
      previous = stats;
    }
  }
}

TEST(ComputeStats, GenderOutsideTheListCountsAsMale) {
  const StatRow male = ComputeStats(FIVE_MILLION, FOUR_HUNDRED, Male);
  for (int32_t g : {-1, 4, INT_MIN, INT_MAX}) {
    // Large statpoints show that the caps apply: 999 HP, where a ZodiacBeast has 12207. The
    // typical row below checks the divisor, 36 HP against 366.
    EXPECT_EQ(ComputeStats(FIVE_MILLION, FOUR_HUNDRED, static_cast<Gender>(g)), male) << g;
    EXPECT_EQ(ComputeStats(TYPICAL, TYPICAL_MULT, static_cast<Gender>(g)),
              ComputeStats(TYPICAL, TYPICAL_MULT, Male))
        << g;
  }
}

}  // namespace
}  // namespace varnoth
