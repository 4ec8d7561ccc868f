// The relaxed bounds against every road of small questions: never below the
// best road, equal to it where the cap is out of reach, at the cap, with
// floors, and out of room.
#include "road/relaxed_bound.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "model/level_change.h"
#include "model/stat_formula.h"

namespace varnoth {
namespace {

// Multipliers that show a stat of 99 from a statpoint of about 16384 x 99,
// and of 999 for HP and MP from about 1638 x 999.
constexpr StatRow MULTIPLIERS = {1000, 1000, 100, 100, 100};

struct Case {
  std::string name;
  std::vector<RelaxedClass> classes;
  StatRow start{};
  bool levelsGained = true;
  int32_t endLevel = 3;
  int32_t budget = 4;
  StatRow weights{};
  std::array<std::optional<uint32_t>, 5> atLeast{};
};

// Every statpoint row at (cost, level) of every road within the budget.
using Reached = std::map<std::pair<int32_t, int32_t>, std::set<StatRow>>;
Reached EveryRoad(const Case& c) {
  Reached reached;
  reached[{0, 1}].insert(c.start);
  for (int32_t cost = 0; cost <= c.budget; ++cost) {
    for (int32_t l = MAX_LEVEL; l >= 1; --l) {
      const auto here = reached.find({cost, l});
      if (here == reached.end()) continue;
      const std::set<StatRow> rows = here->second;
      for (const StatRow& row : rows) {
        for (const RelaxedClass& k : c.classes) {
          StatRow up = row;
          if (l < MAX_LEVEL && cost < c.budget && LevelUpStatpoints(up, k.cValues, l, l + 1)) {
            reached[{cost + 1, l + 1}].insert(up);
          }
          const int32_t downCost = c.levelsGained ? cost : cost + 1;
          StatRow down = row;
          if (l > 1 && downCost <= c.budget && LevelDownStatpoints(down, k.cValues, l, l - 1)) {
            reached[{downCost, l - 1}].insert(down);
          }
        }
      }
    }
  }
  return reached;
}

bool Meets(const Case& c, const StatRow& stats) {
  for (int i = 0; i < 5; ++i) {
    if (c.atLeast[i] && stats[i] < *c.atLeast[i]) return false;
  }
  return true;
}

// The best worth of a road meeting the conditions, and the least cost of one.
struct Truth {
  std::optional<uint64_t> worth;
  std::optional<int32_t> cost;
};
Truth BestOfEveryRoad(const Case& c, const Reached& reached) {
  Truth truth;
  for (const auto& [where, rows] : reached) {
    if (where.second != c.endLevel) continue;
    for (const StatRow& row : rows) {
      for (const RelaxedClass& k : c.classes) {
        const StatRow stats = ComputeStats(row, k.multipliers, Male);
        if (!Meets(c, stats)) continue;
        uint64_t worth = 0;
        for (int i = 0; i < 5; ++i) worth += uint64_t{c.weights[i]} * stats[i];
        truth.worth = std::max(truth.worth.value_or(0), worth);
        truth.cost = std::min(truth.cost.value_or(where.first), where.first);
      }
    }
  }
  return truth;
}

RelaxedQuestion QuestionOf(const Case& c, bool maximize) {
  RelaxedQuestion q;
  q.start = c.start;
  q.levelsGained = c.levelsGained;
  q.endLevel = c.endLevel;
  q.budget = c.budget;
  q.maximize = maximize;
  q.weights = c.weights;
  q.atLeast = c.atLeast;
  q.classes = c.classes;
  return q;
}

RelaxedClass Class(uint32_t hp, uint32_t mp, uint32_t pa, uint32_t ma, uint32_t sp) {
  return {{hp, mp, pa, ma, sp}, MULTIPLIERS};
}

// Classes that trade stats against each other, so that no one class is
// best for a sum.
const std::vector<RelaxedClass> TRADERS = {Class(3, 9, 2, 6, 4), Class(8, 2, 7, 1, 5),
                                           Class(5, 5, 1, 9, 2), Class(1, 12, 9, 3, 1)};

// The same moves, each class showing the stats it keeps through its own
// multipliers, so that the class a road ends as trades stats too.
std::vector<RelaxedClass> Showing() {
  std::vector<RelaxedClass> classes = TRADERS;
  const std::array<StatRow, 4> shown = {
      StatRow{1000, 800, 140, 60, 100}, StatRow{700, 1200, 60, 150, 90},
      StatRow{900, 900, 100, 100, 130}, StatRow{1300, 600, 80, 120, 70}};
  for (std::size_t k = 0; k < classes.size(); ++k) classes[k].multipliers = shown[k];
  return classes;
}

// The same moves, each class showing small statpoints at a quarter of their
// size and trading stats in what it shows, so that a move's floor shows in
// the stats and in a bound that credits too little of it.
std::vector<RelaxedClass> Fine() {
  std::vector<RelaxedClass> classes = TRADERS;
  const uint32_t quarter = STAT_DIVISOR / 4;
  const std::array<StatRow, 4> shown = {StatRow{quarter, quarter, quarter, quarter / 2, quarter},
                                        StatRow{quarter, quarter, quarter / 2, quarter, quarter},
                                        StatRow{quarter, quarter, quarter, quarter, quarter / 2},
                                        StatRow{quarter, quarter, quarter, quarter, quarter}};
  for (std::size_t k = 0; k < classes.size(); ++k) classes[k].multipliers = shown[k];
  return classes;
}

std::vector<Case> Cases() {
  const StatRow plain = {3000000, 2000000, 200000, 300000, 250000};
  // Near the cap the largest class overshoots it, and small statpoints lose
  // nothing to a move down whose divisor is larger.
  const StatRow nearCap = {16000000, 16700000, 15000000, 16777000, 9000000};
  const StatRow small = {6, 9, 4, 12, 7};
  const std::optional<uint32_t> none;
  std::vector<Case> cases;
  for (const bool gained : {true, false}) {
    const std::string cost = gained ? " gained" : " moved";
    const int32_t budget = gained ? 4 : 5;
    cases.push_back({"hp+mp" + cost, TRADERS, plain, gained, 3, budget, {1, 1, 0, 0, 0}, {}});
    cases.push_back({"pa+ma+sp" + cost, TRADERS, plain, gained, 4, budget, {0, 0, 1, 1, 1}, {}});
    cases.push_back({"2pa+sp" + cost, TRADERS, plain, gained, 2, budget, {0, 0, 2, 0, 1}, {}});
    cases.push_back(
        {"at the cap" + cost, TRADERS, nearCap, gained, 3, budget, {1, 1, 1, 1, 0}, {}});
    cases.push_back({"floors" + cost, TRADERS, small, gained, 2, budget, {1, 1, 1, 1, 1}, {}});
    cases.push_back({"kept" + cost,
                     TRADERS,
                     plain,
                     gained,
                     3,
                     budget,
                     {0, 0, 1, 0, 1},
                     {none, none, none, 21, none}});
    cases.push_back({"none meets" + cost,
                     TRADERS,
                     plain,
                     gained,
                     3,
                     budget,
                     {0, 0, 1, 0, 0},
                     {none, none, none, 99, none}});
    cases.push_back(
        {"end classes trade" + cost, Showing(), plain, gained, 3, budget, {0, 0, 2, 1, 1}, {}});
    // Rows beaten by rows at other levels or costs keep futures of their
    // own: an end level the budget only just reaches and a road that must
    // come back down show a search that drops them.
    cases.push_back(
        {"just reaches" + cost, TRADERS, plain, gained, 1 + budget, budget, {0, 0, 1, 1, 1}, {}});
    cases.push_back(
        {"comes back" + cost, Showing(), plain, gained, 1, budget, {0, 0, 1, 1, 0}, {}});
    // Statpoints of a few dozen, where every floor counts.
    const StatRow dozens = {30, 40, 25, 33, 28};
    cases.push_back(
        {"fine pa+ma+sp" + cost, Fine(), dozens, gained, 2, budget, {0, 0, 1, 1, 1}, {}});
    cases.push_back({"fine hp+mp" + cost, Fine(), dozens, gained, 3, budget, {1, 1, 0, 0, 0}, {}});
    cases.push_back({"fine 2pa+sp" + cost, Fine(), dozens, gained, 1, budget, {0, 0, 2, 0, 1}, {}});
    cases.push_back({"fine kept" + cost,
                     Fine(),
                     dozens,
                     gained,
                     2,
                     budget,
                     {0, 0, 1, 1, 0},
                     {none, none, 8, none, 9}});
    // A few statpoints, where a move down may take nothing: a bound that
    // leaves out what the floors give claims too much cost.
    cases.push_back(
        {"floors reach" + cost, Fine(), small, gained, 2, budget, {}, {none, 3, 2, 4, none}});
    cases.push_back(
        {"floors reach hp" + cost, Fine(), small, gained, 2, budget, {}, {2, 3, none, 3, none}});
    cases.push_back(
        {"fine reach" + cost, Fine(), dozens, gained, 3, budget, {}, {13, 14, none, 9, none}});
  }
  return cases;
}

// Whether some asked statpoint of some road comes near enough the cap for
// the envelope to differ from the true move.
bool CapInReach(const Reached& reached) {
  for (const auto& [where, rows] : reached) {
    for (const StatRow& row : rows) {
      for (const uint32_t x : row) {
        if (x >= STATPOINT_CAP / 2) return true;
      }
    }
  }
  return false;
}

TEST(RelaxedMaximum, BoundsEveryRoadAndEqualsTheBestWhereTheCapIsOutOfReach) {
  for (const Case& c : Cases()) {
    const Reached reached = EveryRoad(c);
    const Truth truth = BestOfEveryRoad(c, reached);
    const RelaxedQuestion q = QuestionOf(c, true);
    const std::optional<uint64_t> known = RelaxedMaximum(q, truth.worth);
    ASSERT_TRUE(known) << c.name;
    EXPECT_GE(*known, truth.worth.value_or(0)) << c.name;
    if (!CapInReach(reached)) {
      EXPECT_EQ(*known, truth.worth.value_or(0)) << c.name;
    }
    // Without a road to beat, and out of room, it still bounds every road.
    const std::optional<uint64_t> unknown = RelaxedMaximum(q, std::nullopt);
    ASSERT_TRUE(unknown) << c.name;
    EXPECT_EQ(*unknown, *known) << c.name;
    const std::optional<uint64_t> cramped = RelaxedMaximum(q, truth.worth, {1, 1, 3000000});
    ASSERT_TRUE(cramped) << c.name;
    EXPECT_GE(*cramped, *known) << c.name;
  }
}

TEST(RelaxedLeastCost, NeverExceedsTheCheapestRoad) {
  for (const Case& c : Cases()) {
    const bool conditioned = std::any_of(c.atLeast.begin(), c.atLeast.end(),
                                         [](const auto& a) { return a.has_value(); });
    if (!conditioned) continue;
    const Reached reached = EveryRoad(c);
    const Truth truth = BestOfEveryRoad(c, reached);
    const RelaxedQuestion q = QuestionOf(c, false);
    const uint64_t noRoad = uint64_t(c.budget) + 1;
    const uint64_t least = RelaxedLeastCost(q, truth.cost ? uint64_t(*truth.cost) : noRoad);
    EXPECT_LE(least, truth.cost ? uint64_t(*truth.cost) : noRoad) << c.name;
    if (!CapInReach(reached)) {
      // Exact without the cap: the cheapest road's cost, or none within the budget.
      EXPECT_EQ(least, truth.cost ? uint64_t(*truth.cost) : noRoad) << c.name;
    }
    // Out of room it still bounds every road from below, with stats parked
    // below a threshold or not.
    for (const double parkedAt : {4.0, 8.0, 16.0, 4096.0}) {
      EXPECT_LE(RelaxedLeastCost(q, noRoad, {1, 1, 3000000, parkedAt}),
                truth.cost.value_or(c.budget + 1))
          << c.name << " parked at " << parkedAt;
    }
  }
}

}  // namespace
}  // namespace varnoth
