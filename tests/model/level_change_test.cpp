// Level changes: worked examples, the cap, divisors that wrap or reach 0, and
// levels anywhere in the int32 range.
#include "model/level_change.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace varnoth {
namespace {

constexpr uint32_t U32_MAX = 4294967295u;
constexpr uint32_t CAP = STATPOINT_CAP;

const StatRow C_VALUES = {12, 16, 100, 50, 50};
const StatRow LEVEL1 = {500000, 240000, 81920, 65536, 98304};

// The rule taken literally, one step at a time and no shortcuts, to hold the
// model's quicker runs against.
std::optional<StatRow> ReferenceUp(StatRow sp, const StatRow& c, int64_t lower, int64_t higher) {
  for (int64_t d = lower; d < higher; ++d) {
    for (int i = 0; i < 5; ++i) {
      const uint32_t divisor = c[i] + static_cast<uint32_t>(d);
      if (divisor == 0) return std::nullopt;
      const uint32_t bonus = sp[i] / divisor;
      sp[i] = sp[i] < CAP ? sp[i] + bonus : CAP;
    }
  }
  return sp;
}

std::optional<StatRow> ReferenceDown(StatRow sp, const StatRow& c, int64_t higher, int64_t lower) {
  for (int64_t i = 1; i < higher - lower + 1; ++i) {
    for (int s = 0; s < 5; ++s) {
      const uint32_t divisor = static_cast<uint32_t>(higher - i) + c[s];
      if (divisor == 0) return std::nullopt;
      sp[s] -= sp[s] / divisor;
    }
  }
  return sp;
}

struct PreviewCase {
  std::string name;
  int32_t current;
  int32_t target;
  StatRow statpoints;
  StatRow cValues;
  std::optional<StatRow> preview;
};

void ExpectPreviews(const std::vector<PreviewCase>& cases) {
  for (const PreviewCase& c : cases) {
    const std::optional<LevelPreview> got =
        PreviewLevelChange(c.current, c.target, c.statpoints, c.cValues);
    ASSERT_EQ(got.has_value(), c.preview.has_value()) << c.name;
    EXPECT_EQ(HasLevelLoop(c.current, c.target) && c.preview.has_value(), got.has_value())
        << c.name;
    if (!got) continue;
    EXPECT_EQ(got->level, c.target) << c.name;
    EXPECT_EQ(got->statpoints, *c.preview) << c.name;
  }
}

TEST(PreviewLevelChange, WorkedExamples) {
  const StatRow level2 = {538461, 254117, 82731, 66821, 100231};
  ExpectPreviews({
      {"1 to 2", 1, 2, LEVEL1, C_VALUES, level2},
      {"1 to 3", 1, 3, LEVEL1, C_VALUES, StatRow{576922, 268234, 83542, 68106, 102158}},
      {"1 to 5", 1, 5, LEVEL1, C_VALUES, StatRow{653844, 296468, 85164, 70676, 106012}},
      {"5 to 4", 5, 4, LEVEL1, C_VALUES, StatRow{468750, 228000, 81133, 64323, 96484}},
      {"98 to 99", 98, 99, LEVEL1, C_VALUES, StatRow{504545, 242105, 82333, 65978, 98968}},
      // Down does not undo up: it divides the larger level 2 statpoint.
      {"2 back to 1", 2, 1, level2, C_VALUES, StatRow{497041, 239169, 81912, 65511, 98266}},
      {"1 to 1", 1, 1, LEVEL1, C_VALUES, std::nullopt},
      {"1 to 0", 1, 0, LEVEL1, C_VALUES, std::nullopt},
      {"1 to -1", 1, -1, LEVEL1, C_VALUES, std::nullopt},
      {"1 to 100", 1, 100, LEVEL1, C_VALUES, std::nullopt},
  });
}

TEST(PreviewLevelChange, CapIsTestedBeforeTheBonus) {
  const StatRow ones = {1, 1, 1, 1, 1};
  const StatRow start = {16777214, 16777215, 16777216, 20000000, 1};
  ExpectPreviews({
      // 16777214 still gets its whole bonus and ends above the cap...
      {"one step", 1, 2, start, ones, StatRow{25165821, CAP, CAP, CAP, 1}},
      // ...and the next step's test sets it back; 1 never grows (1/2, 1/3).
      {"two steps", 1, 3, start, ones, StatRow{CAP, CAP, CAP, CAP, 1}},
  });
}

TEST(PreviewLevelChange, EdgeCases) {
  const StatRow zeros{};
  const StatRow sp = {1000000, 1000000, 1000000, 1000000, 1000000};
  ExpectPreviews({
      {"same level 50", 50, 50, LEVEL1, C_VALUES, std::nullopt},
      {"0 to 0", 0, 0, LEVEL1, C_VALUES, std::nullopt},
      {"0 to -1", 0, -1, LEVEL1, C_VALUES, std::nullopt},
      {"99 to 100", 99, 100, LEVEL1, C_VALUES, std::nullopt},
      // One step up divides by C + current level, one step down by C + target.
      {"one up from 10",
       10,
       11,
       sp,
       {0, 10, 90, 0, 0},
       StatRow{1100000, 1050000, 1010000, 1100000, 1100000}},
      {"one down to 10",
       11,
       10,
       sp,
       {0, 10, 90, 0, 0},
       StatRow{900000, 950000, 990000, 900000, 900000}},
      {"zeros stay zeros up", 1, 99, zeros, C_VALUES, zeros},
      {"zeros stay zeros down", 99, 1, zeros, C_VALUES, zeros},
      // Divisors 2 then 1: every statpoint ends at 0.
      {"3 to 1 with C 0", 3, 1, LEVEL1, zeros, zeros},
      // C 4294967295 from level 5 wraps to the divisor 4.
      {"wrapping C",
       5,
       6,
       {400, 400, 400, 400, 400},
       {U32_MAX, U32_MAX, U32_MAX, U32_MAX, U32_MAX},
       StatRow{500, 500, 500, 500, 500}},
      // Statpoints above the cap shrink from their full value on the way down.
      {"above cap down",
       2,
       1,
       {33554428, U32_MAX, CAP, 0, 1},
       {1, 1, 1, 1, 1},
       StatRow{16777214, 2147483648, 8388608, 0, 1}},
  });
}

TEST(PreviewLevelChange, ZeroDivisorGivesNoPreview) {
  const StatRow wrapToZeroAtLevel1 = {0, 0, 0, 0, U32_MAX};
  ExpectPreviews({
      {"first step up", 1, 2, LEVEL1, wrapToZeroAtLevel1, std::nullopt},
      {"last step down", 5, 1, LEVEL1, wrapToZeroAtLevel1, std::nullopt},
      // C + 3 is 0: reached going 1 to 99, never going 4 up or 3 down.
      {"middle step", 1, 99, LEVEL1, {U32_MAX - 2, 0, 0, 0, 0}, std::nullopt},
      {"above the zero",
       4,
       99,
       LEVEL1,
       {U32_MAX - 2, 1, 1, 1, 1},
       ReferenceUp(LEVEL1, {U32_MAX - 2, 1, 1, 1, 1}, 4, 99)},
      {"below the zero",
       3,
       1,
       LEVEL1,
       {U32_MAX - 2, 1, 1, 1, 1},
       ReferenceDown(LEVEL1, {U32_MAX - 2, 1, 1, 1, 1}, 3, 1)},
  });
}

TEST(LevelSteps, RefusedRunChangesNothing) {
  StatRow sp = LEVEL1;
  EXPECT_FALSE(LevelUpStatpoints(sp, {1, 1, 1, 1, U32_MAX - 49}, 1, 99));
  EXPECT_EQ(sp, LEVEL1);
  EXPECT_FALSE(LevelDownStatpoints(sp, {1, 1, 1, 1, U32_MAX - 49}, 99, 1));
  EXPECT_EQ(sp, LEVEL1);
}

TEST(CapStatpoint, TestsAndSets) {
  struct Case {
    uint32_t before;
    bool mayGrow;
    uint32_t after;
  };
  for (const Case& c : std::vector<Case>{{0, true, 0},
                                         {CAP - 1, true, CAP - 1},
                                         {CAP, false, CAP},
                                         {CAP + 1, false, CAP},
                                         {U32_MAX, false, CAP}}) {
    uint32_t sp = c.before;
    EXPECT_EQ(CapStatpoint(sp), c.mayGrow) << c.before;
    EXPECT_EQ(sp, c.after) << c.before;
  }
}

TEST(HasLevelLoop, ExactlyWhenAPreviewCanResult) {
  struct Case {
    int32_t current;
    int32_t target;
    bool loop;
  };
  for (const Case& c : std::vector<Case>{{1, 2, true},
                                         {99, 1, true},
                                         {0, 99, true},
                                         {1, 1, false},
                                         {1, 0, false},
                                         {0, -1, false},
                                         {1, 100, false},
                                         {-10, -5, false},
                                         {INT_MIN, 1, true},
                                         {INT_MAX, 99, true},
                                         {INT_MIN, INT_MAX, false},
                                         {INT_MAX, INT_MIN, false}}) {
    EXPECT_EQ(HasLevelLoop(c.current, c.target), c.loop) << c.current << " to " << c.target;
  }
}

// The model skips steps that cannot change anything and refuses a run with a
// zero divisor up front; on every run it must agree with the literal rule.
TEST(LevelSteps, AgreeWithTheStepByStepRule) {
  struct Case {
    std::string name;
    int32_t lower;
    int32_t higher;
    StatRow firstDivisors;  // each stat's divisor at level `lower`
    StatRow statpoints;
  };
  const StatRow big = {U32_MAX, U32_MAX - 1, 3000000000, 123456789, 65536};
  const std::vector<Case> cases = {
      {"dialog levels", 1, 99, {13, 17, 101, 51, 51}, LEVEL1},
      {"divisor 1 first", 1, 99, {1, 1, 1, 1, 1}, LEVEL1},
      {"around the cap", 1, 50, {2, 2, 2, 2, 2}, {CAP - 1, CAP, CAP + 1, U32_MAX, 1}},
      {"big statpoints", 1, 3000, {1, 1000, 50000, 1u << 20, 1u << 30}, big},
      {"near INT_MIN", INT_MIN, INT_MIN + 3000, {1, 5, 100, 2000, 40000}, LEVEL1},
      {"near INT_MAX", INT_MAX - 3000, INT_MAX, {1, 5, 100, 2000, 40000}, LEVEL1},
      {"across level 0", -1500, 1500, {1, 7, 3000, 100000, 2}, LEVEL1},
      {"idle stretches", 1, 700000, {5000, 10, 1, 300000, 600000}, LEVEL1},
      {"statpoints of 0 and 1", 1, 5000, {1, 2, 3, 4, 5}, {0, 1, 0, 1, 0}},
      {"zero divisor inside", 1, 99, {1, 1, 1, 1, U32_MAX - 9}, LEVEL1},
      {"zero divisor at the last level", 1, 99, {1, 1, 1, 1, U32_MAX - 96}, LEVEL1},
      {"zero divisor one past the run", 1, 99, {1, 1, 1, 1, U32_MAX - 97}, LEVEL1},
      {"zero divisor at the first level", 20, 40, {0, 1, 1, 1, 1}, LEVEL1},
  };
  for (const Case& c : cases) {
    StatRow cValues;
    for (int i = 0; i < 5; ++i) cValues[i] = c.firstDivisors[i] - static_cast<uint32_t>(c.lower);

    const std::optional<StatRow> up = ReferenceUp(c.statpoints, cValues, c.lower, c.higher);
    StatRow gotUp = c.statpoints;
    ASSERT_EQ(LevelUpStatpoints(gotUp, cValues, c.lower, c.higher), up.has_value()) << c.name;
    EXPECT_EQ(gotUp, up.value_or(c.statpoints)) << c.name << " up";

    const std::optional<StatRow> down = ReferenceDown(c.statpoints, cValues, c.higher, c.lower);
    StatRow gotDown = c.statpoints;
    ASSERT_EQ(LevelDownStatpoints(gotDown, cValues, c.higher, c.lower), down.has_value()) << c.name;
    EXPECT_EQ(gotDown, down.value_or(c.statpoints)) << c.name << " down";
  }
}

TEST(LevelSteps, EmptyRunsChangeNothing) {
  for (auto [a, b] : std::vector<std::pair<int32_t, int32_t>>{
           {5, 5}, {6, 5}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MIN}}) {
    StatRow sp = LEVEL1;
    EXPECT_TRUE(LevelUpStatpoints(sp, C_VALUES, a, b));
    EXPECT_TRUE(LevelDownStatpoints(sp, C_VALUES, b, a));
    EXPECT_EQ(sp, LEVEL1) << a << " " << b;
  }
}

// Runs across billions of levels finish at once where the answer is plain.
TEST(LevelSteps, ExtremeLevels) {
  // Going up from INT_MIN passes the level -12, where C 12 makes the divisor 0.
  EXPECT_FALSE(PreviewLevelChange(INT_MIN, 50, LEVEL1, C_VALUES).has_value());

  // From INT_MAX down, every divisor is far above every statpoint until the
  // levels near 1000000, so the run equals one that starts there.
  const std::optional<LevelPreview> fromTop = PreviewLevelChange(INT_MAX, 1, LEVEL1, C_VALUES);
  ASSERT_TRUE(fromTop.has_value());
  EXPECT_EQ(fromTop->statpoints, ReferenceDown(LEVEL1, C_VALUES, 1000000, 1));

  // Over the whole int32 range with divisors starting at 1 (no zero divisor in
  // the run): up, every growing statpoint reaches the cap and stays there.
  const StatRow fromOne = {0x80000001, 0x80000001, 0x80000001, 0x80000001, 0x80000001};
  StatRow up = {500000, 0, CAP, 20000000, 4000000};
  EXPECT_TRUE(LevelUpStatpoints(up, fromOne, INT_MIN, INT_MAX));
  EXPECT_EQ(up, (StatRow{CAP, 0, CAP, CAP, CAP}));

  // Down the same range, the last step arrives at INT_MIN, divisor 1: all 0.
  StatRow down = {500000, 240000, 0, 1, 98304};
  EXPECT_TRUE(LevelDownStatpoints(down, fromOne, INT_MAX, INT_MIN));
  EXPECT_EQ(down, StatRow{});

  // A C value that makes some level of a full-range run give 0 is refused.
  StatRow refused = LEVEL1;
  EXPECT_FALSE(LevelUpStatpoints(refused, C_VALUES, INT_MIN, INT_MAX));
  EXPECT_FALSE(LevelDownStatpoints(refused, C_VALUES, INT_MAX, INT_MIN));
  EXPECT_EQ(refused, LEVEL1);
}

}  // namespace
}  // namespace varnoth
