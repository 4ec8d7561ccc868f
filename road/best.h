// The best road: the road through classes and levels that a player would
// choose for a question about the stats at its end, with a proven bound on
// how good any road can be. Plain records in and out; nothing here formats
// output or throws.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "data/class_tables.h"
#include "model/stat_row.h"
#include "road/road.h"

namespace varnoth {

// What a road costs: the levels gained over all level-ups, or every level
// moved, up or down.
enum class RoadCost { LevelsGained, LevelsMoved };

// The largest budget a search takes; its tables grow with the budget.
inline constexpr int32_t MAX_BEST_BUDGET = 50000;

enum class BestQuestion {
  Maximize,  // the largest weighted sum of the end stats within the budget
  Reach,     // the cheapest road whose end stats meet every condition
};

// A road as a player follows it: phases, each a cycle of steps taken count
// times in a row, such as "up to level 2 as one class, down to 1 as another"
// repeated 900 times. A phase of one step taken once is a plain step.
struct RoadPhase {
  std::vector<RoadStep> cycle;
  int32_t count = 1;
};
// The steps the phases stand for, in order.
std::vector<RoadStep> FlatSteps(const std::vector<RoadPhase>& phases);
// The steps written as phases: each run of a repeated cycle (of at most a
// few steps) as one phase, every other step as a phase of its own.
// FlatSteps gives the same steps back.
std::vector<RoadPhase> PhasesOf(const std::vector<RoadStep>& steps);

struct BestRequest {
  Gender gender = Male;
  int32_t startRow = 0;
  StatRow startStatpoints{};  // at level 1, as Start left them
  RoadCost cost = RoadCost::LevelsGained;
  int32_t endLevel = MAX_LEVEL;
  int32_t budget = 0;  // the road costs at most this
  BestQuestion question = BestQuestion::Maximize;
  // Maximize: the weight of each end stat in the sum; 0 leaves it out.
  StatRow weights{};
  // The least value wanted of each end stat; none sets no condition. Reach
  // looks for the cheapest road meeting them; Maximize keeps to the roads
  // that meet them.
  std::array<std::optional<uint32_t>, 5> atLeast{};
  // The most phases the road may have (see RoadPhase); 0 for any number. A
  // class picked alone at the end is not counted.
  int32_t maxPhases = 0;
};

enum class BestProblem {
  NoStat,          // no weight above 0, or no condition
  BudgetTooLarge,  // above MAX_BEST_BUDGET
  EndLevel,        // outside 1 .. MAX_LEVEL
  MaxPhases,       // below 0
};

struct BestRoad {
  // Steps for PlanRoad from the request's start: levels as one class at a
  // time, ending with a class change alone when another class shows the end
  // statpoints better.
  std::vector<RoadStep> steps;
  // The same road as phases: FlatSteps(phases) == steps.
  std::vector<RoadPhase> phases;
  int32_t cost = 0;
  int32_t endRow = 0;  // the class the road ends as
  StatRow statpoints{};
  StatRow stats{};  // as the dialog shows them for endRow at the end
  // Maximize: the weighted sum. Reach: the sum of each conditioned stat up to
  // its wanted value, which is how near the road comes.
  uint64_t value = 0;
};

struct BestResult {
  std::optional<BestProblem> problem;
  // None when no road within the budget ends at the end level.
  std::optional<BestRoad> road;
  // Whether the road meets every condition; false where there are none.
  bool met = false;
  // Maximize: no road within the budget that meets the conditions has a
  // larger value than bound (whatever its number of phases). Reach: every
  // road meeting the conditions costs at least bound; a bound above the
  // budget proves that none within the budget does.
  uint64_t bound = 0;
  // Maximize: the road's value equals bound, or no road meets the
  // conditions and none can. Reach: the road meets the conditions at cost
  // bound, or none within the budget can.
  bool proven = false;
  // Conditions no road can meet however large the budget: for each stat
  // whose wanted value is above what it can show under every class the
  // road may end as, the largest value it can show; else none.
  std::array<std::optional<uint32_t>, 5> beyondReach{};
};

// The parts of a search, in the order they run; a question may skip some.
enum class BestStage {
  Bound,        // the proven bound on any road
  Phases,       // roads of repeated phases, grown a phase at a time
  PhasePlans,   // roads of phases planned from the growth of each cycle
  PlanWalks,    // the most promising plans walked, floors and all
  PhasePolish,  // the most promising of those plans bettered step by step
  Tighten,      // the bound tightened by an exact search of a relaxed question
  Search,       // every road by (cost, level)
  FewestSteps,  // for one stat: the fewest steps to the same worth
  Verify,       // the road found walked again by the dialog's rules
};

// What a front end hears while a search runs; empty: nothing.
struct BestProgress {
  // Called as each part begins (again for each search of a trade-off).
  std::function<void(BestStage stage)> begin;
  // The parts with a count of their own (the phases, their plans, walks
  // and polish, the tightening where its tables fit, the search by cost,
  // the fewest steps) call this after begin with 0 done, and then as the
  // work goes on with done rising to total, the same total all through the
  // part; done reaches total only once the part's work is over. A part may
  // end before done reaches total (the search by cost and the fewest steps
  // stop at the first road that settles the question). Empty: nothing is
  // counted.
  std::function<void(uint64_t done, uint64_t total)> report;
  // FindPhaseTradeOff runs a search for each number of phases and one for
  // any number, the parts of each heard as above: called before each search
  // with the searches done, of total. Empty: nothing is counted.
  std::function<void(uint64_t done, uint64_t total)> searches;
};

BestResult FindBestRoad(const ClassTable& classes, const CValueTable& cValues,
                        const BestRequest& request, const BestProgress& progress = {});

// The best road with at most 1, 2, 3 ... phases, up to request.maxPhases
// (at least 1), and last the best road with any number of phases: how much
// each phase more is worth. Each entry is what FindBestRoad answers for that
// number, with the bound the unlimited question proves: the same in all.
struct PhaseTradeOff {
  int32_t maxPhases = 0;  // 0 for any number
  BestResult result;
};
std::vector<PhaseTradeOff> FindPhaseTradeOff(const ClassTable& classes, const CValueTable& cValues,
                                             const BestRequest& request,
                                             const BestProgress& progress = {});

}  // namespace varnoth
