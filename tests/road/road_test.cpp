// The road and the ranking beneath the commands: the values a class entry
// shows, level by level against whole steps, and ties in the ranking.
#include "road/road.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/level_change.h"
#include "model/stat_formula.h"
#include "tests/road/fixture_tables.h"

namespace varnoth {
namespace {

struct Tables {
  ClassTable classes = ParseClassTable(test_tables::FIXTURE_CLASSES);
  CValueTable cValues = ParseCValueTable(test_tables::FIXTURE_CVALUES);
};

TEST(ClassValuesOf, ShowsWhatTheDialogShowsForAnEntry) {
  const Tables t;
  struct Case {
    std::string entry;
    StatRow multipliers;
    StatRow cValues;
  };
  const std::vector<Case> cases = {
      {"4B Chandler Waxworker", {110, 95, 100, 105, 95}, {11, 15, 90, 60, 50}},
      {"4B Chandler", {110, 95, 100, 105, 95}, {11, 15, 90, 60, 50}},  // the job entry
      {"4C Cooper", {130, 60, 125, 60, 95}, {0, 0, 0, 0, 0}},          // no C value row
      {"9 Hermit Recluse", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},          // one character: never found
  };
  for (const Case& c : cases) {
    const ClassValues values = ClassValuesOf(t.classes, t.cValues, c.entry);
    EXPECT_EQ(values.multipliers, c.multipliers) << c.entry;
    EXPECT_EQ(values.cValues, c.cValues) << c.entry;
  }
}

RoadStep Step(const std::string& code, int32_t level) { return RoadStep{code, level}; }

// Every level of a road must land where the whole steps land, also across
// the cap, a class without C values and level-downs to level 1.
TEST(PlanRoad, EveryLevelEndsEachStepWhereTheWholeStepEnds) {
  const Tables t;
  struct Case {
    std::string name;
    Gender gender;
    int32_t startRow;
    StatRow start;
    std::vector<RoadStep> steps;
  };
  const std::vector<Case> cases = {
      {"up and down through the window",
       Male,
       0,
       {491650, 240358, 81920, 81920, 98304},
       {Step("4B", 40), Step("4C", 60), Step("00", 1), Step("4D", 99)}},
      {"from the cap", Female, 3, {16777214, 16777215, 1, 2, 3}, {Step("4C", 9), Step("4D", 2)}},
      {"a zodiac beast up and back",
       ZodiacBeast,
       1,
       {600000, 120000, 90000, 90000, 81920},
       {Step("41", 99), Step("41", 1)}},
  };
  for (const Case& c : cases) {
    PlanRequest request{c.gender, c.startRow, c.start, c.steps, false};
    const std::vector<RoadPoint> steps = PlanRoad(t.classes, t.cValues, request).points;
    request.everyLevel = true;
    const std::vector<RoadPoint> levels = PlanRoad(t.classes, t.cValues, request).points;
    ASSERT_EQ(steps.size(), c.steps.size() + 1) << c.name;
    int32_t expectedLevels = 1;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      expectedLevels += std::abs(*c.steps[i].level - steps[i].level);
    }
    ASSERT_EQ(static_cast<int32_t>(levels.size()), expectedLevels) << c.name;
    for (std::size_t i = 1; i < levels.size(); ++i) {
      EXPECT_EQ(std::abs(levels[i].level - levels[i - 1].level), 1) << c.name << " at " << i;
    }
    std::size_t next = 0;
    for (const RoadPoint& step : steps) {
      while (next < levels.size() && levels[next].step != step.step) ++next;
      while (next + 1 < levels.size() && levels[next + 1].step == step.step) ++next;
      ASSERT_LT(next, levels.size()) << c.name;
      EXPECT_EQ(levels[next].level, step.level) << c.name;
      EXPECT_EQ(levels[next].statpoints, step.statpoints) << c.name << " step " << step.step;
      EXPECT_EQ(levels[next].stats, step.stats) << c.name << " step " << step.step;
    }
  }
  // The cap lets 16777214 take its whole first bonus and end above it.
  const PlanRequest capped{Female, 3, {16777214, 1, 1, 1, 1}, {Step("4C", 2)}, false};
  EXPECT_EQ(PlanRoad(t.classes, t.cValues, capped).points.back().statpoints[HP], 16777214u * 2);
}

// A class picked alone keeps the statpoints and shows them under the new
// class's multipliers, as picking an entry after Base Class does.
TEST(PlanRoad, AClassChangeAloneKeepsTheLevelAndTheStatpoints) {
  const Tables t;
  const PlanRequest request{
      Male, 0, {491650, 240358, 81920, 81920, 98304}, {{"4B", 20}, {"4C", std::nullopt}}, false};
  const PlanResult road = PlanRoad(t.classes, t.cValues, request);
  ASSERT_FALSE(road.error);
  ASSERT_EQ(road.points.size(), 3u);
  EXPECT_EQ(road.points[2].level, 20);
  EXPECT_EQ(road.points[2].statpoints, road.points[1].statpoints);
  const ClassValues cooper = RoadClassValues(t.classes, t.cValues, 0, road.points[2].classRow);
  EXPECT_EQ(road.points[2].stats,
            ComputeStats(road.points[1].statpoints, cooper.multipliers, Male));
  EXPECT_NE(road.points[2].stats, road.points[1].stats);
}

// More classes than std::sort sorts by insertion, so that an unstable sort
// would show: equal classes keep table order, in every group.
TEST(RankClasses, TiesKeepTableOrderAndClassesWithoutDataComeLast) {
  std::string classText;
  std::string cValueText;
  for (int i = 0; i < 40; ++i) {
    const std::string code = std::to_string(10 + i);
    // Every fourth class has no C value row; every fifth grows its HP more
    // (a smaller C value) and so ranks first.
    const bool stronger = i % 5 == 0;
    classText += code + " c" + code + " x 100 100 100 100 100 0 0 x\n";
    if (i % 4 != 0) {
      cValueText += code + " c" + code + " x " + (stronger ? "5" : "12") + " 16 100 50 50\n";
    }
  }
  const ClassTable classes = ParseClassTable(classText);
  const CValueTable cValues = ParseCValueTable(cValueText);
  ASSERT_EQ(classes.rows.size(), 40u);
  RankRequest request;
  request.to = 30;
  const std::vector<RankEntry> entries = RankClasses(classes, cValues, request);
  ASSERT_EQ(entries.size(), 40u);
  std::vector<int32_t> expected;
  for (const int group : {0, 1, 2}) {
    for (int32_t i = 0; i < 40; ++i) {
      const int of = i % 4 == 0 ? 2 : i % 5 == 0 ? 0 : 1;
      if (of == group) expected.push_back(i);
    }
  }
  std::vector<int32_t> order;
  for (const RankEntry& entry : entries) order.push_back(entry.classRow);
  EXPECT_EQ(order, expected);
  for (const RankEntry& entry : entries) {
    EXPECT_EQ(entry.HasData(), entry.classRow % 4 != 0) << entry.classRow;
  }
  EXPECT_GT(*entries.front().stat, *entries[6].stat);
}

}  // namespace
}  // namespace varnoth
