// A character's road as the dialog would walk it: Base Class and Start, then
// class picks and level changes; and the ranking of classes for one statpoint.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/class_tables.h"
#include "model/initial_statpoints.h"
#include "model/stat_row.h"
#include "tools/varnoth-cli/cli_input.h"

namespace varnoth {

// The multipliers and C values the dialog shows for a class list entry: both
// rows are looked up by the entry's first two characters, and a lookup that
// finds no row shows zeros.
struct ClassValues {
  StatRow multipliers{};
  StatRow cValues{};
};
ClassValues ClassValuesOf(const ClassTable& classes, const CValueTable& cValues,
                          std::string_view entryText);

// The first row whose code is exactly code; BadInput naming argument if none.
int32_t RequireClassCode(const ClassTable& classes, std::string_view argument,
                         std::string_view code);

// The statpoints of Base Class followed by Start for the class of row, from
// the all-zero statpoints the dialog holds before its first Base Class.
StatRow BaseClassAndStart(Gender gender, const ClassRecord& row, RandomSource& source);
// The lowest and highest of them.
StatpointRange BaseClassAndStartRange(Gender gender, const ClassRecord& row);

struct RoadPoint {
  int32_t step = 0;  // 0 for where Start leaves the character, then 1, 2, ...
  int32_t level = 1;
  int32_t classRow = 0;
  StatRow statpoints{};
  StatRow stats{};
};

struct PlanRequest {
  Gender gender = Male;
  int32_t startRow = 0;
  StatRow startStatpoints{};  // at level 1, as Start left them
  std::vector<PlanStep> steps;
  bool everyLevel = false;
};

// The start point and one point after each step (or after each level of each
// step when everyLevel). Throws BadInput for a step the dialog could not take:
// a class that is neither the starting class nor, for Male and Female, in the
// job window; a step to the level the road is already at; a level change the
// model gives no result for.
std::vector<RoadPoint> PlanRoad(const ClassTable& classes, const CValueTable& cValues,
                                const PlanRequest& request);

struct RankRequest {
  Gender gender = Male;
  StatIndex stat = HP;
  int32_t from = 1;
  int32_t to = MAX_LEVEL;
  // The statpoints at level `from` for every class; without them each class
  // starts from its own lowest Base Class and Start statpoints, levelled as
  // that class from 1 to `from`.
  std::optional<StatRow> statpoints;
};

struct RankEntry {
  int32_t classRow = 0;
  uint32_t cValue = 0;            // of the ranked stat
  std::optional<uint32_t> start;  // the statpoint at `from`
  std::optional<uint32_t> end;    // the statpoint at `to`; none when the model gives no result
  std::optional<uint32_t> stat;   // the stat at `to` under the class's multipliers
  int64_t Change() const { return int64_t{*end} - int64_t{*start}; }
};

// Every class row, the largest change first (most growth up, least loss
// down); ties keep table order; classes without a result come last.
std::vector<RankEntry> RankClasses(const ClassTable& classes, const CValueTable& cValues,
                                   const RankRequest& request);

}  // namespace varnoth
