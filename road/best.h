// The best road: the road through classes and levels that a player would
// choose for a question about the stats at its end, with a proven bound on
// how good any road can be. Plain records in and out; nothing here formats
// output or throws.
#pragma once

#include <array>
#include <cstdint>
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
  // Reach: the least value wanted of each end stat; none sets no condition.
  std::array<std::optional<uint32_t>, 5> atLeast{};
};

enum class BestProblem {
  NoStat,          // no weight above 0, or no condition
  BudgetTooLarge,  // above MAX_BEST_BUDGET
  EndLevel,        // outside 1 .. MAX_LEVEL
};

struct BestRoad {
  // Steps for PlanRoad from the request's start: levels as one class at a
  // time, ending with a class change alone when another class shows the end
  // statpoints better.
  std::vector<RoadStep> steps;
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
  // Reach: whether the road meets every condition.
  bool met = false;
  // Maximize: no road within the budget has a larger value than bound.
  // Reach: every road meeting the conditions costs at least bound; a bound
  // above the budget proves that none within the budget does.
  uint64_t bound = 0;
  // Maximize: the road's value equals bound. Reach: the road meets the
  // conditions at cost bound, or none within the budget can.
  bool proven = false;
};

BestResult FindBestRoad(const ClassTable& classes, const CValueTable& cValues,
                        const BestRequest& request);

}  // namespace varnoth
