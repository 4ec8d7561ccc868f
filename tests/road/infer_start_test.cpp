// A character read back from a Start: the states that fit, counted with the
// odds of a Start, must be the states whose own Start fits every sighting.
#include "road/infer_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/road/fixture_tables.h"

namespace varnoth {
namespace {

struct Tables {
  ClassTable classes = ParseClassTable(test_tables::FIXTURE_CLASSES);
  CValueTable cValues = ParseCValueTable(test_tables::FIXTURE_CVALUES);
};

struct Rolled {
  uint32_t stateBefore = 0;  // the source just before Start
  InferRequest request;
  StatRow truth{};
};

// A Start from seed, then the road with a sighting after each group of
// steps, as the player would see it.
Rolled RollAndSee(const Tables& t, Gender gender, int32_t startRow, uint32_t seed,
                  const std::vector<std::vector<RoadStep>>& stepsBefore) {
  Rolled rolled;
  RandomSource source;
  SeedRandom(source, seed);
  rolled.stateBefore = source.state;
  rolled.truth = BaseClassAndStart(gender, t.classes.rows[startRow], source);
  rolled.request.gender = gender;
  rolled.request.startRow = startRow;
  rolled.request.start = StartStatpointSets(gender, t.classes.rows[startRow]);
  PlanRequest plan{gender, startRow, rolled.truth, {}, false};
  for (const std::vector<RoadStep>& steps : stepsBefore) {
    plan.steps.insert(plan.steps.end(), steps.begin(), steps.end());
    const RoadPoint seen = PlanRoad(t.classes, t.cValues, plan).points.back();
    rolled.request.sightings.push_back({steps, seen.level, seen.stats});
  }
  return rolled;
}

// The states of a stretch of the source whose Start gives statpoints in
// every first set, by pressing Start from each.
uint64_t CountByRolling(const Tables& t, const Rolled& rolled, const InferAnswer& answer,
                        uint32_t states) {
  uint64_t count = 0;
  uint32_t state = rolled.stateBefore;
  for (uint32_t n = 0; n < states; ++n, state = NextRandomState(state)) {
    RandomSource source{state};
    const StatRow start =
        BaseClassAndStart(rolled.request.gender, t.classes.rows[rolled.request.startRow], source);
    bool fits = true;
    for (int i = 0; i < 5; ++i) fits = fits && answer.first[i].Contains(start[i]);
    count += fits ? 1 : 0;
  }
  return count;
}

TEST(FitStarts, CountsTheStatesWhoseStartFitsEverySighting) {
  const Tables t;
  struct Case {
    std::string name;
    Gender gender;
    int32_t startRow;
    std::vector<std::vector<RoadStep>> stepsBefore;
  };
  const std::vector<Case> cases = {
      {"male, seen at Start and twice on", Male, 0, {{}, {{"4B", 5}}, {{"4D", 9}}}},
      {"female, seen once after a road", Female, 2, {{{"4B", 20}, {"4C", std::nullopt}}}},
      // Four draws: HPP, MPP, PAP and MAP all drawn.
      {"special zodiac beast", ZodiacBeast, 1, {{}, {{"41", 7}}}},
  };
  for (const Case& c : cases) {
    for (const uint32_t seed : {1u, 20261222u}) {
      const std::string where = c.name + " seed " + std::to_string(seed);
      const Rolled rolled = RollAndSee(t, c.gender, c.startRow, seed, c.stepsBefore);
      const InferResult result = InferStatpoints(t.classes, t.cValues, rolled.request);
      ASSERT_FALSE(result.refusal) << where;
      ASSERT_FALSE(result.answer.contradiction) << where;
      for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(result.answer.first[i].Contains(rolled.truth[i])) << where << " " << i;
      }
      const StartQuestion question = StartFitQuestion(t.classes, rolled.request, result.answer);
      constexpr uint32_t STRETCH = 1 << 18;
      const uint64_t rolledCount = CountByRolling(t, rolled, result.answer, STRETCH);
      EXPECT_GE(rolledCount, 1u) << where;  // the true Start is the stretch's first
      EXPECT_EQ(CountStartsFrom(question, rolled.stateBefore, STRETCH, {}), rolledCount) << where;
      if (question.met.size() == 4) continue;  // a whole count walks every state
      const StartFit fit = FitStarts(t.classes, rolled.request, result.answer, {});
      EXPECT_GE(fit.states, rolledCount) << where;
      for (int i = 0; i < 5; ++i) {
        EXPECT_LE(fit.lowest[i], rolled.truth[i]) << where << " " << i;
        EXPECT_GE(fit.highest[i], rolled.truth[i]) << where << " " << i;
        EXPECT_TRUE(result.answer.first[i].Contains(fit.lowest[i])) << where << " " << i;
        EXPECT_TRUE(result.answer.first[i].Contains(fit.highest[i])) << where << " " << i;
      }
    }
  }
}

// A sighting Start cannot lead to leaves no state; HPP alone constrained
// leaves 2^17 states for each random value whose HPP fits.
TEST(FitStarts, CountsExactlyWhereTheAnswerIsKnown) {
  const Tables t;
  Rolled rolled = RollAndSee(t, Male, 0, 7, {{}});
  InferResult result = InferStatpoints(t.classes, t.cValues, rolled.request);
  ASSERT_FALSE(result.answer.contradiction);
  // At Start every MPP shows the same MP, so only the HPP draw is constrained.
  ASSERT_EQ(result.answer.first[MP].Count(), rolled.request.start[MP].Count());
  const StartDraws draws = StartDrawsFor(Male, ClassCodeOf(ClassEntryText(t.classes.rows[0])));
  uint64_t values = 0;
  for (uint32_t v = 0; v < RANDOM_VALUES; ++v) {
    values += result.answer.first[HP].Contains(DrawnStatpoint(draws.draws[0], v)) ? 1 : 0;
  }
  const StartFit fit = FitStarts(t.classes, rolled.request, result.answer, {});
  EXPECT_EQ(fit.states, values * STATES_PER_RANDOM_VALUE);
  EXPECT_EQ(fit.lowest[HP], result.answer.first[HP].spans.front().low);
  EXPECT_EQ(fit.highest[HP], result.answer.first[HP].spans.back().high);

  rolled.request.sightings[0].stats[HP] = 999;
  result = InferStatpoints(t.classes, t.cValues, rolled.request);
  ASSERT_TRUE(result.answer.contradiction);
  EXPECT_EQ(FitStarts(t.classes, rolled.request, result.answer, {}).states, 0u);
}

}  // namespace
}  // namespace varnoth
