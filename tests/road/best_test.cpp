// The best road against every road: small instances searched exhaustively,
// on the sample tables and on random small tables, some of them at the cap.
#include "road/best.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>

#include "model/initial_statpoints.h"
#include "model/level_change.h"
#include "model/stat_formula.h"

namespace varnoth {
namespace {

// With the cost of levels gained, moves down are free and roads many more.
int32_t MostBudget(RoadCost cost) { return cost == RoadCost::LevelsGained ? 4 : 8; }
constexpr int32_t MOST_END_LEVEL = 6;

struct Instance {
  std::string name;
  ClassTable classes;
  CValueTable cValues;
  Gender gender = Male;
  int32_t startRow = 0;
  StatRow start{};
};

// Every statpoint row reachable at (cost, level), from every road of at most
// MOST_BUDGET: single-level moves as any class the road may pick. Equal rows
// at the same (cost, level) have the same futures, so each is kept once.
using Reached = std::map<std::pair<int32_t, int32_t>, std::set<StatRow>>;
Reached EveryRoad(const Instance& in, RoadCost cost, const std::vector<int32_t>& rows) {
  const int32_t MOST_BUDGET = MostBudget(cost);
  Reached reached;
  reached[{0, 1}].insert(in.start);
  // Costs only grow along a road, and moves down at no cost only go down.
  for (int32_t c = 0; c <= MOST_BUDGET; ++c) {
    for (int32_t l = MAX_LEVEL; l >= 1; --l) {
      const auto here = reached.find({c, l});
      if (here == reached.end()) continue;
      // Moves go to other (cost, level) pairs only, so the set stays as it is.
      for (const StatRow& statpoints : here->second) {
        for (const int32_t row : rows) {
          const StatRow cv = RoadClassValues(in.classes, in.cValues, in.startRow, row).cValues;
          StatRow upRow = statpoints;
          if (l < MAX_LEVEL && c < MOST_BUDGET && LevelUpStatpoints(upRow, cv, l, l + 1)) {
            reached[{c + 1, l + 1}].insert(upRow);
          }
          const int32_t downCost = cost == RoadCost::LevelsGained ? c : c + 1;
          StatRow downRow = statpoints;
          if (l > 1 && downCost <= MOST_BUDGET && LevelDownStatpoints(downRow, cv, l, l - 1)) {
            reached[{downCost, l - 1}].insert(downRow);
          }
        }
      }
    }
  }
  return reached;
}

uint64_t Worth(const StatRow& weights, const StatRow& stats) {
  uint64_t worth = 0;
  for (int i = 0; i < 5; ++i) worth += uint64_t{weights[i]} * stats[i];
  return worth;
}

bool Meets(const std::array<std::optional<uint32_t>, 5>& atLeast, const StatRow& stats) {
  for (int i = 0; i < 5; ++i) {
    if (atLeast[i] && stats[i] < *atLeast[i]) return false;
  }
  return true;
}

// The road walked by the dialog's rules from the instance's start.
PlanResult WalkRoad(const Instance& in, const BestRoad& road) {
  PlanRequest plan;
  plan.gender = in.gender;
  plan.startRow = in.startRow;
  plan.startStatpoints = in.start;
  plan.steps = road.steps;
  return PlanRoad(in.classes, in.cValues, plan);
}

// The road walked again as the dialog walks it: it must end where reported.
void CheckReplay(const Instance& in, const BestRequest& request, const BestRoad& road,
                 const std::string& where) {
  const PlanResult walked = WalkRoad(in, road);
  ASSERT_FALSE(walked.error) << where;
  int32_t cost = 0;
  for (std::size_t i = 1; i < walked.points.size(); ++i) {
    const int32_t moved = walked.points[i].level - walked.points[i - 1].level;
    cost += request.cost == RoadCost::LevelsGained ? std::max(0, moved) : std::abs(moved);
  }
  EXPECT_EQ(cost, road.cost) << where;
  EXPECT_LE(cost, request.budget) << where;
  EXPECT_EQ(walked.points.back().level, request.endLevel) << where;
  EXPECT_EQ(walked.points.back().classRow, road.endRow) << where;
  EXPECT_EQ(walked.points.back().statpoints, road.statpoints) << where;
  EXPECT_EQ(walked.points.back().stats, road.stats) << where;
}

void CheckInstance(const Instance& in) {
  const std::vector<int32_t> rows = RoadClassRows(in.classes, in.gender, in.startRow);
  for (const RoadCost cost : {RoadCost::LevelsGained, RoadCost::LevelsMoved}) {
    const Reached reached = EveryRoad(in, cost, rows);
    for (int32_t endLevel = 1; endLevel <= MOST_END_LEVEL; ++endLevel) {
      // Per cost, every end stat row: any class may be picked at the end.
      std::vector<std::vector<StatRow>> ends(MostBudget(cost) + 1);
      for (const auto& [state, rowsThere] : reached) {
        if (state.second != endLevel) continue;
        for (const StatRow& statpoints : rowsThere) {
          for (const int32_t row : rows) {
            ends[state.first].push_back(ComputeStats(
                statpoints, RoadClassValues(in.classes, in.cValues, in.startRow, row).multipliers,
                in.gender));
          }
        }
      }
      for (int32_t budget = 0; budget <= MostBudget(cost); ++budget) {
        BestRequest request;
        request.gender = in.gender;
        request.startRow = in.startRow;
        request.startStatpoints = in.start;
        request.cost = cost;
        request.endLevel = endLevel;
        request.budget = budget;
        const std::string where = in.name + (cost == RoadCost::LevelsGained ? " up" : " all") +
                                  " end " + std::to_string(endLevel) + " budget " +
                                  std::to_string(budget);
        const std::vector<StatRow> weightings = {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0},
                                                 {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}, {0, 0, 2, 0, 1},
                                                 {1, 1, 0, 0, 0}};
        std::optional<StatRow> someEnd;
        for (const StatRow& weights : weightings) {
          std::optional<uint64_t> truth;
          for (int32_t c = 0; c <= budget; ++c) {
            for (const StatRow& stats : ends[c]) {
              truth = std::max(truth.value_or(0), Worth(weights, stats));
              someEnd = stats;
            }
          }
          request.question = BestQuestion::Maximize;
          request.weights = weights;
          const BestResult result = FindBestRoad(in.classes, in.cValues, request);
          const std::string what = where + " weights " + std::to_string(weights[0]) +
                                   std::to_string(weights[1]) + std::to_string(weights[2]) +
                                   std::to_string(weights[3]) + std::to_string(weights[4]);
          ASSERT_FALSE(result.problem) << what;
          ASSERT_EQ(result.road.has_value(), truth.has_value()) << what;
          if (!truth) continue;
          EXPECT_LE(result.road->value, *truth) << what;
          EXPECT_GE(result.bound, *truth) << what;
          const bool oneStat = std::count(weights.begin(), weights.end(), 0u) == 4;
          if (oneStat || result.proven) {
            EXPECT_EQ(result.road->value, *truth) << what;
          }
          if (oneStat) {
            EXPECT_TRUE(result.proven) << what;
          }
          CheckReplay(in, request, *result.road, what);
        }
        if (!someEnd) continue;
        // The largest PA among the roads that keep HP where one road ends it.
        {
          request.question = BestQuestion::Maximize;
          request.weights = {0, 0, 1, 0, 0};
          request.atLeast = {};
          request.atLeast[HP] = (*someEnd)[HP];
          std::optional<uint64_t> truth;
          for (int32_t c = 0; c <= budget; ++c) {
            for (const StatRow& stats : ends[c]) {
              if (Meets(request.atLeast, stats))
                truth = std::max(truth.value_or(0), uint64_t{stats[PA]});
            }
          }
          const BestResult result = FindBestRoad(in.classes, in.cValues, request);
          const std::string what = where + " maximize pa keeping hp";
          ASSERT_FALSE(result.problem) << what;
          ASSERT_TRUE(truth) << what;
          EXPECT_GE(result.bound, *truth) << what;
          if (result.road && result.met) {
            EXPECT_GE(result.road->stats[HP], *request.atLeast[HP]) << what;
            EXPECT_LE(result.road->value, *truth) << what;
            if (result.proven) {
              EXPECT_EQ(result.road->value, *truth) << what;
            }
            CheckReplay(in, request, *result.road, what);
          } else {
            EXPECT_FALSE(result.proven) << what;
          }
          request.atLeast = {};
        }
        // Conditions some road meets (one end's stats), and ones a little above them.
        for (const uint32_t more : {0u, 1u, 50u}) {
          request.question = BestQuestion::Reach;
          request.atLeast = {};
          request.atLeast[PA] = (*someEnd)[PA] + more;
          request.atLeast[SP] = (*someEnd)[SP];
          std::optional<int32_t> cheapest;
          for (int32_t c = 0; c <= budget && !cheapest; ++c) {
            for (const StatRow& stats : ends[c]) {
              if (Meets(request.atLeast, stats)) cheapest = c;
            }
          }
          const BestResult result = FindBestRoad(in.classes, in.cValues, request);
          const std::string what = where + " reach +" + std::to_string(more);
          ASSERT_FALSE(result.problem) << what;
          EXPECT_EQ(result.met, cheapest.has_value()) << what;
          const uint64_t least = cheapest ? uint64_t(*cheapest) : uint64_t(budget) + 1;
          EXPECT_LE(result.bound, least) << what;
          if (result.met) {
            EXPECT_GE(result.road->cost, *cheapest) << what;
            if (result.proven) {
              EXPECT_EQ(result.road->cost, *cheapest) << what;
            }
          } else if (result.proven) {
            EXPECT_FALSE(cheapest) << what;
          }
          if (result.road) CheckReplay(in, request, *result.road, what);
        }
      }
    }
  }
}

ClassTable SampleClasses() {
  ClassTable table;
  LoadClassTableFrom(VARNOTH_TABLES_DIR, table);
  return table;
}
CValueTable SampleCValues() {
  CValueTable table;
  LoadCValueTableFrom(VARNOTH_TABLES_DIR, table);
  return table;
}

// What Base Class and Start give Male class 00 from seed 1.
constexpr StatRow SEED_ONE = {491650, 240358, 81920, 81920, 98304};

// The whole sample tables, from SEED_ONE.
Instance SampleInstance() {
  Instance in;
  in.classes = SampleClasses();
  in.cValues = SampleCValues();
  in.start = SEED_ONE;
  return in;
}

// The cheapest road from SEED_ONE to PA, MA and SP at wanted.
BestRequest SampleReach(uint32_t wanted) {
  BestRequest request;
  request.startStatpoints = SEED_ONE;
  request.question = BestQuestion::Reach;
  request.budget = 10000;
  request.atLeast = {std::nullopt, std::nullopt, wanted, wanted, wanted};
  return request;
}

// The road's phases, not counting a class picked alone at the end.
std::size_t CountedPhases(const BestRoad& road) {
  const bool pickAtEnd = !road.phases.back().cycle.front().level;
  return road.phases.size() - (pickAtEnd ? 1 : 0);
}

// The road replayed as its steps and as its phases flattened.
void CheckReplayBothWays(const Instance& in, const BestRequest& request, const BestRoad& road,
                         const std::string& where) {
  CheckReplay(in, request, road, where);
  BestRoad flat = road;
  flat.steps = FlatSteps(road.phases);
  CheckReplay(in, request, flat, where + ", as phases");
}

// The sample rows of the starting class 00 and of two classes that the
// best roads on the whole tables use most, in table order: 4B opens the job window.
template <typename Table>
Table SampleRows(const Table& whole) {
  Table some;
  for (const auto& row : whole.rows) {
    if (row.code == "00" || row.code == "4B" || row.code == "5C") {
      some.rows.push_back(row);
    }
  }
  return some;
}

TEST(FindBestRoad, FindsTheBestOfEveryRoadOnTheSampleTables) {
  struct Case {
    std::string code;
    Gender gender;
    StatRow start;
  };
  const std::vector<Case> cases = {
      {"00", Male, {500000, 300000, 80000, 60000, 70000}},
      {"00", Female, {450000, 320000, 70000, 65000, 72000}},
      {"3C", ZodiacBeast, {600000, 200000, 90000, 50000, 60000}},
      {"60", Monster, {700000, 250000, 100000, 40000, 50000}},
      // At the cap, where a larger statpoint can end smaller.
      {"00", Male, {16777214, 16777215, 16000000, 16777215, 16777000}},
  };
  for (const Case& c : cases) {
    Instance in;
    // Male and Female level as any class of the job window: a few of them
    // keep every road countable.
    const bool window = c.gender == Male || c.gender == Female;
    in.classes = window ? SampleRows(SampleClasses()) : SampleClasses();
    in.cValues = window ? SampleRows(SampleCValues()) : SampleCValues();
    ASSERT_FALSE(in.classes.rows.empty());
    in.gender = c.gender;
    in.startRow = *FindClassCode(in.classes, c.code);
    in.start = c.start;
    in.name = c.code + " gender " + std::to_string(c.gender);
    CheckInstance(in);
  }
}

TEST(FindBestRoad, FindsTheBestOfEveryRoadOnRandomSmallTables) {
  std::mt19937 random(20261222);
  auto draw = [&](uint32_t lo, uint32_t hi) {
    return std::uniform_int_distribution<uint32_t>(lo, hi)(random);
  };
  for (int n = 0; n < 10; ++n) {
    Instance in;
    in.name = "random table " + std::to_string(n);
    const std::vector<std::string> codes = {"00", "4B", "4C"};
    const std::size_t count = 2 + n % 2;
    for (std::size_t k = 0; k < count; ++k) {
      ClassRecord row{codes[k], "Name", "Second", {}};
      CValueRecord cv{codes[k], {}};
      for (int i = 0; i < 5; ++i) {
        row.multipliers[i] = draw(1, 250);
        cv.cValues[i] = draw(0, 12);
      }
      in.classes.rows.push_back(row);
      in.cValues.rows.push_back(cv);
    }
    // A C value that wraps the divisor to 0 at level 3: that class cannot
    // move between levels 3 and 4, and neither may the search.
    if (n % 5 == 1) in.cValues.rows.back().cValues[n % 5] = 0u - 3u;
    in.gender = n % 4 == 3 ? ZodiacBeast : Male;
    const bool atCap = n % 3 == 0;
    for (uint32_t& x : in.start) {
      x = atCap ? draw(STATPOINT_CAP - 40000, STATPOINT_CAP) : draw(1, 3000000);
    }
    CheckInstance(in);
  }
}

// Of two roads to the same value the cheaper is kept: with the budget cut to
// just below the cost found, no road reaches that value any more.
TEST(FindBestRoad, KeepsTheCheaperOfRoadsOfOneValue) {
  BestRequest request;
  request.gender = Male;
  const ClassTable classes = SampleClasses();
  const CValueTable cValues = SampleCValues();
  request.startRow = *FindClassCode(classes, "03");
  RandomSource source;
  SeedRandom(source, 7);
  request.startStatpoints = BaseClassAndStart(Male, classes.rows[request.startRow], source);
  request.weights[PA] = 2;
  request.weights[SP] = 1;
  request.endLevel = 10;
  request.budget = 20;
  const BestResult found = FindBestRoad(classes, cValues, request);
  ASSERT_TRUE(found.road);
  // A road of this value that spends the whole budget exists too.
  EXPECT_LT(found.road->cost, request.budget);
  request.budget = found.road->cost - 1;
  const BestResult cheaper = FindBestRoad(classes, cValues, request);
  if (cheaper.road) {
    EXPECT_LT(cheaper.road->value, found.road->value) << "budget " << request.budget;
  }
}

TEST(PhasesOf, WritesRepeatedCyclesOnceAndFlattensBackToTheSameSteps) {
  auto step = [](std::string code, std::optional<int32_t> level) { return RoadStep{code, level}; };
  struct Case {
    std::string name;
    std::vector<RoadStep> steps;
    std::vector<std::pair<std::size_t, int32_t>> shape;  // cycle length and count per phase
  };
  const std::vector<Case> cases = {
      {"empty", {}, {}},
      {"plain steps", {step("5C", 40), step("56", 1), step("5C", 99)}, {{1, 1}, {1, 1}, {1, 1}}},
      {"a cycle then a climb",
       {step("56", 2), step("52", 1), step("56", 2), step("52", 1), step("56", 2), step("52", 1),
        step("5C", 99), step("00", std::nullopt)},
       {{2, 3}, {1, 1}, {1, 1}}},
      {"one step repeated", {step("5C", 2), step("5C", 2)}, {{1, 2}}},
      {"two cycles",
       {step("56", 2), step("52", 1), step("56", 2), step("52", 1), step("5C", 2), step("4B", 1),
        step("5C", 2), step("4B", 1)},
       {{2, 2}, {2, 2}}},
  };
  for (const Case& c : cases) {
    const std::vector<RoadPhase> phases = PhasesOf(c.steps);
    ASSERT_EQ(phases.size(), c.shape.size()) << c.name;
    for (std::size_t i = 0; i < phases.size(); ++i) {
      EXPECT_EQ(phases[i].cycle.size(), c.shape[i].first) << c.name << " phase " << i;
      EXPECT_EQ(phases[i].count, c.shape[i].second) << c.name << " phase " << i;
    }
    const std::vector<RoadStep> flat = FlatSteps(phases);
    ASSERT_EQ(flat.size(), c.steps.size()) << c.name;
    for (std::size_t i = 0; i < flat.size(); ++i) {
      EXPECT_EQ(flat[i].code, c.steps[i].code) << c.name << " step " << i;
      EXPECT_EQ(flat[i].level, c.steps[i].level) << c.name << " step " << i;
    }
  }
}

// On the whole sample tables, to level 40: each most of phases gives a road within it,
// no worse than with fewer, whose phases replay as its steps do.
TEST(FindPhaseTradeOff, GrowsWithThePhasesAndKeepsToThem) {
  const Instance in = SampleInstance();
  struct Case {
    std::string name;
    StatRow weights;
    std::array<std::optional<uint32_t>, 5> atLeast;
    int32_t budget;
  };
  const std::vector<Case> cases = {
      {"pa+ma+sp", {0, 0, 1, 1, 1}, {}, 90},
      {"pa keeping hp",
       {0, 0, 1, 0, 0},
       {300, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
       200},
  };
  for (const Case& c : cases) {
    BestRequest request;
    request.startStatpoints = in.start;
    request.weights = c.weights;
    request.atLeast = c.atLeast;
    request.budget = c.budget;
    request.endLevel = 40;
    request.maxPhases = 2;
    std::vector<std::pair<uint64_t, uint64_t>> searches;
    BestProgress progress;
    progress.searches = [&searches](uint64_t done, uint64_t total) {
      searches.emplace_back(done, total);
    };
    const std::vector<PhaseTradeOff> table =
        FindPhaseTradeOff(in.classes, in.cValues, request, progress);
    ASSERT_EQ(table.size(), 3u) << c.name;
    const std::vector<std::pair<uint64_t, uint64_t>> counted{{0, 3}, {1, 3}, {2, 3}};
    EXPECT_EQ(searches, counted) << c.name << ": each search counted as it begins";
    const bool conditioned = std::any_of(c.atLeast.begin(), c.atLeast.end(),
                                         [](const auto& wanted) { return wanted.has_value(); });
    EXPECT_EQ(table.back().result.met, conditioned) << c.name;
    EXPECT_EQ(table.back().maxPhases, 0) << c.name;
    // Meeting the conditions first, then the value: more phases never do worse.
    std::pair<bool, uint64_t> before{false, 0};
    for (const PhaseTradeOff& entry : table) {
      const std::string what = c.name + " at most " + std::to_string(entry.maxPhases);
      ASSERT_TRUE(entry.result.road) << what;
      const BestRoad& road = *entry.result.road;
      const std::pair<bool, uint64_t> now{entry.result.met, road.value};
      EXPECT_GE(now, before) << what;
      before = now;
      EXPECT_EQ(entry.result.bound, table.back().result.bound) << what;
      EXPECT_LE(road.value, entry.result.bound) << what;
      if (entry.maxPhases > 0) {
        EXPECT_LE(CountedPhases(road), std::size_t(entry.maxPhases)) << what;
      }
      for (int i = 0; i < 5; ++i) {
        if (c.atLeast[i] && entry.result.met) {
          EXPECT_GE(road.stats[i], *c.atLeast[i]) << what;
        }
      }
      BestRoad flat = road;
      flat.steps = FlatSteps(road.phases);
      CheckReplay(in, request, flat, what);
    }
  }
}

// For one stat the answer is the fewest steps among the roads worth as much:
// PA reaches 99 in a few long climbs and descents where cycles of one level
// would take hundreds of steps.
TEST(FindBestRoad, TakesTheFewestStepsForOneStat) {
  const ClassTable classes = SampleClasses();
  const CValueTable cValues = SampleCValues();
  BestRequest request;
  request.startStatpoints = SEED_ONE;
  request.weights = {0, 0, 1, 0, 0};
  request.budget = 1000;
  const BestResult result = FindBestRoad(classes, cValues, request);
  ASSERT_TRUE(result.road);
  EXPECT_EQ(result.road->value, 99u);
  EXPECT_TRUE(result.proven);
  EXPECT_LE(result.road->steps.size(), 15u);
  Instance in;
  in.classes = classes;
  in.cValues = cValues;
  in.start = request.startStatpoints;
  CheckReplay(in, request, *result.road, "pa, budget 1000");
}

// A front end hears each part of the search once, in the order they run.
TEST(FindBestRoad, SaysEachPartOfTheSearchAsItBegins) {
  const ClassTable classes = SampleClasses();
  const CValueTable cValues = SampleCValues();
  struct Case {
    std::string name;
    StatRow weights;
    int32_t budget;
    std::vector<BestStage> expectedAmong;  // besides Bound first and Verify last
    bool fewestSteps;
  };
  const std::vector<Case> cases{
      {"pa", {0, 0, 1, 0, 0}, 25, {BestStage::Phases}, true},
      {"pa+ma+sp", {0, 0, 1, 1, 1}, 25, {BestStage::Phases}, false},
  };
  for (const Case& c : cases) {
    BestRequest request;
    request.startStatpoints = SEED_ONE;
    request.weights = c.weights;
    request.budget = c.budget;
    request.endLevel = 20;
    std::vector<BestStage> heard;
    BestProgress progress;
    progress.begin = [&heard](BestStage stage) { heard.push_back(stage); };
    EXPECT_TRUE(FindBestRoad(classes, cValues, request, progress).road) << c.name;
    ASSERT_GE(heard.size(), 2u) << c.name;
    EXPECT_EQ(heard.front(), BestStage::Bound) << c.name;
    EXPECT_EQ(heard.back(), BestStage::Verify) << c.name;
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()) &&
                std::adjacent_find(heard.begin(), heard.end()) == heard.end())
        << c.name << ": each part once, in order";
    for (const BestStage stage : c.expectedAmong) {
      EXPECT_NE(std::find(heard.begin(), heard.end(), stage), heard.end()) << c.name;
    }
    EXPECT_EQ(std::find(heard.begin(), heard.end(), BestStage::FewestSteps) != heard.end(),
              c.fewestSteps)
        << c.name;
  }
  // A question refused, or one no road can answer, has no search to hear of.
  BestRequest refused;
  refused.budget = 10;
  std::vector<BestStage> heard;
  BestProgress progress;
  progress.begin = [&heard](BestStage stage) { heard.push_back(stage); };
  EXPECT_EQ(FindBestRoad(classes, cValues, refused, progress).problem, BestProblem::NoStat);
  refused.weights[PA] = 1;
  EXPECT_FALSE(FindBestRoad(classes, cValues, refused, progress).road);
  EXPECT_TRUE(heard.empty());
}

// What a front end hears of a search: each part as it begins, with its counts.
struct HeardPart {
  BestStage stage;
  std::vector<std::pair<uint64_t, uint64_t>> counts;  // done, total
};
struct Listener {
  std::vector<HeardPart> parts;
  std::vector<std::pair<uint64_t, uint64_t>> searches;
  bool countedOutsideAPart = false;
  BestProgress Progress() {
    BestProgress progress;
    progress.begin = [this](BestStage stage) { parts.push_back({stage, {}}); };
    progress.report = [this](uint64_t done, uint64_t total) {
      if (parts.empty()) {
        countedOutsideAPart = true;
        return;
      }
      parts.back().counts.emplace_back(done, total);
    };
    progress.searches = [this](uint64_t done, uint64_t total) {
      searches.emplace_back(done, total);
    };
    return progress;
  }
};

// The parts with a count say so from 0, then count up, one total all
// through the part; the parts that always run to their end count to it, so
// that no count stands finished while work goes on or unfinished once it is
// over. The search by cost and the fewest steps may stop at the first road
// that settles the question.
TEST(FindBestRoad, CountsThePartsThatHaveACount) {
  const ClassTable classes = SampleClasses();
  const CValueTable cValues = SampleCValues();
  const std::set<BestStage> counted{
      BestStage::Phases,  BestStage::PhasePlans, BestStage::PlanWalks,  BestStage::PhasePolish,
      BestStage::Tighten, BestStage::Search,     BestStage::FewestSteps};
  const std::set<BestStage> mayStopShort{BestStage::Search, BestStage::FewestSteps};
  const std::optional<uint32_t> none;
  struct Case {
    std::string name;
    StatRow weights;
    std::array<std::optional<uint32_t>, 5> atLeast;  // a Reach question where weights are 0
    int32_t budget;
    int32_t endLevel;
    int32_t maxPhases;             // above 0: the trade-off of phases
    std::set<BestStage> expected;  // counted parts that must be heard
  };
  const std::vector<Case> cases{
      {"pa", {0, 0, 1, 0, 0}, {}, 25, 20, 0, {BestStage::Phases, BestStage::FewestSteps}},
      {"pa+ma+sp",
       {0, 0, 1, 1, 1},
       {},
       25,
       20,
       0,
       {BestStage::Phases, BestStage::PhasePlans, BestStage::PlanWalks, BestStage::PhasePolish,
        BestStage::Tighten}},
      {"hp+mp at level 1", {1, 1, 0, 0, 0}, {}, 30, 1, 0, {BestStage::Phases}},
      {"reach pa and sp",
       {},
       {none, none, 25, none, 25},
       300,
       20,
       0,
       {BestStage::Phases, BestStage::PhasePlans, BestStage::Tighten}},
      {"pa+sp by phases", {0, 0, 1, 0, 1}, {}, 40, 20, 2, {BestStage::Phases}},
  };
  for (const Case& c : cases) {
    BestRequest request;
    request.startStatpoints = SEED_ONE;
    request.weights = c.weights;
    request.atLeast = c.atLeast;
    if (c.weights == StatRow{}) request.question = BestQuestion::Reach;
    request.budget = c.budget;
    request.endLevel = c.endLevel;
    request.maxPhases = c.maxPhases;
    Listener heard;
    std::vector<BestResult> counting;
    std::vector<BestResult> quiet;
    if (c.maxPhases > 0) {
      for (const PhaseTradeOff& entry :
           FindPhaseTradeOff(classes, cValues, request, heard.Progress()))
        counting.push_back(entry.result);
      for (const PhaseTradeOff& entry : FindPhaseTradeOff(classes, cValues, request))
        quiet.push_back(entry.result);
      // One search for each number of phases and one for any: counted from 0, one at a time.
      ASSERT_EQ(heard.searches.size(), uint64_t(c.maxPhases) + 1) << c.name;
      for (std::size_t k = 0; k < heard.searches.size(); ++k) {
        EXPECT_EQ(heard.searches[k], std::make_pair(uint64_t(k), uint64_t(c.maxPhases) + 1))
            << c.name;
      }
    } else {
      counting.push_back(FindBestRoad(classes, cValues, request, heard.Progress()));
      quiet.push_back(FindBestRoad(classes, cValues, request));
      EXPECT_TRUE(heard.searches.empty()) << c.name;
    }
    EXPECT_FALSE(heard.countedOutsideAPart) << c.name << ": a count before any part began";
    std::set<BestStage> countedHeard;
    for (const HeardPart& part : heard.parts) {
      const std::string where = c.name + ", part " + std::to_string(static_cast<int>(part.stage));
      if (!counted.count(part.stage)) {
        EXPECT_TRUE(part.counts.empty()) << where << ": a part without a count counts";
        continue;
      }
      countedHeard.insert(part.stage);
      ASSERT_FALSE(part.counts.empty()) << where;
      const uint64_t total = part.counts.front().second;
      EXPECT_EQ(part.counts.front().first, 0u) << where;
      for (std::size_t k = 1; k < part.counts.size(); ++k) {
        EXPECT_EQ(part.counts[k].second, total) << where << ": one total in a part";
        EXPECT_GT(part.counts[k].first, part.counts[k - 1].first) << where << ": rising";
        EXPECT_LE(part.counts[k].first, total) << where;
      }
      if (!mayStopShort.count(part.stage)) {
        EXPECT_EQ(part.counts.back().first, total) << where << ": counted to its end";
      }
      // Beyond a single phase, the phases grow a state at a time.
      if (part.stage == BestStage::Phases && c.maxPhases == 0) {
        EXPECT_GT(part.counts.size(), 2u) << where << ": counted step by step";
      }
    }
    for (const BestStage stage : c.expected) {
      EXPECT_TRUE(countedHeard.count(stage)) << c.name << ": part " << static_cast<int>(stage);
    }
    // Hearing the count changes nothing of the answer.
    ASSERT_EQ(counting.size(), quiet.size()) << c.name;
    for (std::size_t k = 0; k < quiet.size(); ++k) {
      ASSERT_EQ(counting[k].road.has_value(), quiet[k].road.has_value()) << c.name;
      if (quiet[k].road) {
        EXPECT_EQ(counting[k].road->steps.size(), quiet[k].road->steps.size()) << c.name;
        EXPECT_EQ(counting[k].road->value, quiet[k].road->value) << c.name;
        EXPECT_EQ(counting[k].road->cost, quiet[k].road->cost) << c.name;
      }
      EXPECT_EQ(counting[k].bound, quiet[k].bound) << c.name;
      EXPECT_EQ(counting[k].proven, quiet[k].proven) << c.name;
    }
  }
}

// Three stats at 60 on the sample tables: MA must first be parked where the
// floors of a cycle leave it, so that PA and SP grow at no cost to it, and
// then grown back through the floors. Planned by the logarithms alone, the
// road costs 1700 or more; whatever the search finds must replay as reported.
TEST(FindBestRoad, ParksAStatAtItsFloorAndGrowsItBack) {
  const Instance in = SampleInstance();
  const BestRequest request = SampleReach(60);
  const BestResult result = FindBestRoad(in.classes, in.cValues, request);
  ASSERT_TRUE(result.road);
  ASSERT_TRUE(result.met);
  EXPECT_LE(result.road->cost, 1650);
  for (const StatIndex stat : {PA, MA, SP}) EXPECT_GE(result.road->stats[stat], 60u);
  CheckReplayBothWays(in, request, *result.road, "pa, ma, sp at 60");
  // On the way MA sinks to a few statpoints, below the divisors of its moves.
  const PlanResult walked = WalkRoad(in, *result.road);
  uint32_t lowest = 0xffffffffu;
  for (const RoadPoint& point : walked.points) lowest = std::min(lowest, point.statpoints[MA]);
  EXPECT_LT(lowest, 200u);
}

// Three stats at 99: the cycle that grows PA most for the least SP holds MA
// at level 1 below every divisor up there, where no move ever grows it
// again. A level up the same cycle holds MA a statpoint higher, within reach
// of the way back, and the road is cheaper than any parked at level 1.
TEST(FindBestRoad, ParksAStatHigherUpWhereLevelOneWouldLoseIt) {
  const Instance in = SampleInstance();
  const BestRequest request = SampleReach(99);
  const BestResult result = FindBestRoad(in.classes, in.cValues, request);
  ASSERT_TRUE(result.road);
  ASSERT_TRUE(result.met);
  EXPECT_LE(result.road->cost, 1814);
  CheckReplay(in, request, *result.road, "pa, ma, sp at 99");
  const PlanResult walked = WalkRoad(in, *result.road);
  // The least MA divisor up at level 1 among the classes a road may take.
  uint32_t leastUp = 0xffffffffu;
  for (const int32_t row : RoadClassRows(in.classes, Male, 0)) {
    leastUp = std::min(leastUp, RoadClassValues(in.classes, in.cValues, 0, row).cValues[MA] + 1);
  }
  bool parkedHigher = false;
  for (const RoadPoint& point : walked.points) {
    EXPECT_GE(point.statpoints[MA], leastUp) << "step " << point.step;
    parkedHigher |=
        point.level > 1 && point.level < MAX_LEVEL && point.statpoints[MA] < 2 * leastUp;
  }
  EXPECT_TRUE(parkedHigher);
}

// Few phases on the sample tables. The plans that park MA a level up grow
// PA and SP most for its cycles, but the moves up to that level and back
// down are phases too: with four allowed they do not fit, and a plan that
// parks MA at level 1 in three cycles must still be found, not crowded out.
TEST(FindBestRoad, FindsTheRoadOfFewPhasesWhereParkingHigherUpTakesMore) {
  const Instance in = SampleInstance();
  struct Case {
    std::string name;
    uint32_t wanted;
    int32_t maxPhases;
    int32_t mostCost;
  };
  const std::vector<Case> cases = {
      {"pa, ma, sp at 99 in 4 phases", 99, 4, 1921},
      {"pa, ma, sp at 60 in 4 phases", 60, 4, 1668},
  };
  for (const Case& c : cases) {
    BestRequest request = SampleReach(c.wanted);
    request.maxPhases = c.maxPhases;
    const BestResult result = FindBestRoad(in.classes, in.cValues, request);
    ASSERT_TRUE(result.road) << c.name;
    ASSERT_TRUE(result.met) << c.name;
    const BestRoad& road = *result.road;
    EXPECT_LE(road.cost, c.mostCost) << c.name;
    EXPECT_LE(CountedPhases(road), std::size_t(c.maxPhases)) << c.name;
    CheckReplayBothWays(in, request, road, c.name);
  }
}

// A sum of three with every level moved counted: PA alone grows cheaply
// while MA is let go, but MA and SP at their most leave budget for some PA,
// which is worth more. Raised in turn, PA took the budget first and the
// plans stopped at 199.
TEST(FindBestRoad, RaisesTheStatWorthMostForTheCyclesItTakes) {
  const Instance in = SampleInstance();
  BestRequest request;
  request.startStatpoints = SEED_ONE;
  request.cost = RoadCost::LevelsMoved;
  request.budget = 2000;
  request.weights = {0, 0, 1, 1, 1};
  const BestResult result = FindBestRoad(in.classes, in.cValues, request);
  ASSERT_TRUE(result.road);
  EXPECT_GE(result.road->value, 211u);
  EXPECT_EQ(result.road->stats[MA], 99u);
  EXPECT_EQ(result.road->stats[SP], 99u);
  CheckReplay(in, request, *result.road, "pa+ma+sp, every level moved");
}

TEST(FindBestRoad, NamesTheStatThatNoClassCanShowAsWanted) {
  const ClassTable classes = SampleClasses();
  const CValueTable cValues = SampleCValues();
  BestRequest request;
  request.startStatpoints = SEED_ONE;
  request.question = BestQuestion::Reach;
  request.budget = 100;
  request.endLevel = 30;
  request.atLeast[PA] = 100;
  request.atLeast[SP] = 20;
  const BestResult result = FindBestRoad(classes, cValues, request);
  EXPECT_FALSE(result.met);
  EXPECT_TRUE(result.proven);
  EXPECT_GT(result.bound, 100u);
  EXPECT_EQ(result.beyondReach[PA], 99u);
  EXPECT_FALSE(result.beyondReach[SP]);
  // Maximize under the same condition: no road keeps it, and that is certain.
  request.question = BestQuestion::Maximize;
  request.weights = {0, 0, 0, 0, 1};
  const BestResult kept = FindBestRoad(classes, cValues, request);
  EXPECT_FALSE(kept.met);
  EXPECT_TRUE(kept.proven);
  EXPECT_EQ(kept.bound, 0u);
}

TEST(FindBestRoad, RefusesAQuestionWithoutAStatOrOutsideItsLimits) {
  const ClassTable classes = SampleClasses();
  const CValueTable cValues = SampleCValues();
  BestRequest request;
  request.budget = 10;
  EXPECT_EQ(FindBestRoad(classes, cValues, request).problem, BestProblem::NoStat);
  request.weights[PA] = 1;
  request.budget = MAX_BEST_BUDGET + 1;
  EXPECT_EQ(FindBestRoad(classes, cValues, request).problem, BestProblem::BudgetTooLarge);
  request.budget = 10;
  request.endLevel = 0;
  EXPECT_EQ(FindBestRoad(classes, cValues, request).problem, BestProblem::EndLevel);
  request.endLevel = MAX_LEVEL;
  request.maxPhases = -1;
  EXPECT_EQ(FindBestRoad(classes, cValues, request).problem, BestProblem::MaxPhases);
  request.maxPhases = 0;
  // Level 99 is 98 levels away: no road of 10 gets there, and that is certain.
  request.endLevel = MAX_LEVEL;
  const BestResult none = FindBestRoad(classes, cValues, request);
  EXPECT_FALSE(none.problem);
  EXPECT_FALSE(none.road);
  EXPECT_TRUE(none.proven);
}

}  // namespace
}  // namespace varnoth
