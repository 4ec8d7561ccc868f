// Roads through classes and levels, walked exactly as the dialog walks them
// (pick a class, pick a level, Update), and the ranking of classes for one
// statpoint. The questions asked of roads build on this; nothing here formats
// output or throws.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/class_tables.h"
#include "model/initial_statpoints.h"
#include "model/stat_row.h"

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

// The first row whose code is exactly code.
std::optional<int32_t> FindClassCode(const ClassTable& classes, std::string_view code);

// The statpoints of Base Class followed by Start for the class of row, from
// the all-zero statpoints the dialog holds before its first Base Class.
StatRow BaseClassAndStart(Gender gender, const ClassRecord& row, RandomSource& source);
// Base Class, then Start pressed count times in a row: each press draws on
// from the source and keeps what Start does not set. visit gets the
// statpoints after each press.
void BaseClassAndStarts(Gender gender, const ClassRecord& row, RandomSource& source, uint32_t count,
                        const std::function<void(const StatRow&)>& visit);
// The lowest and highest of them.
StatpointRange BaseClassAndStartRange(Gender gender, const ClassRecord& row);

// The rows the Class/Character list offers after Base Class on startRow: the
// starting class first, then for Male and Female the job window rows in order
// (each row once: a job entry of the starting class shows the same values).
std::vector<int32_t> RoadClassRows(const ClassTable& classes, Gender gender, int32_t startRow);
// The values the dialog shows once row is picked after Base Class on startRow
// (the start's own entry, or the row's job entry).
ClassValues RoadClassValues(const ClassTable& classes, const CValueTable& cValues, int32_t startRow,
                            int32_t row);

// One thing the player does: pick the class with this code, then, when a level
// is given, pick that level and Update. Without a level only the class changes,
// and with it the multipliers the stats are shown under.
struct RoadStep {
  std::string code;
  std::optional<int32_t> level;
};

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
  StatRow startStatpoints{};  // at startLevel: at level 1, as Start left them
  std::vector<RoadStep> steps;
  bool everyLevel = false;
  int32_t startLevel = 1;  // 1 to MAX_LEVEL
};

// Why the dialog could not take a step.
enum class RoadProblem {
  UnknownClass,       // no row has the code
  OnlyStartingClass,  // Zodiac Beast and Monster level only as their starting class
  NotInJobWindow,     // neither the starting class nor in the job window
  SameLevel,          // a level step to the level the road is already at
  NoResult,           // the model gives no result (a C value plus a level wraps to 0)
};
struct RoadError {
  int32_t step = 0;  // index into the request's steps
  RoadProblem problem = RoadProblem::UnknownClass;
  int32_t fromLevel = 0;  // for SameLevel and NoResult
  int32_t toLevel = 0;
};

// Calls visit with the start point and one point after each step (or after
// each level of each step when everyLevel), in order, without holding the
// road. Stops at the first step the dialog could not take and returns why;
// the points visited before it stand.
std::optional<RoadError> WalkRoad(const ClassTable& classes, const CValueTable& cValues,
                                  const PlanRequest& request,
                                  const std::function<void(const RoadPoint&)>& visit);

struct PlanResult {
  std::vector<RoadPoint> points;
  std::optional<RoadError> error;
};
// WalkRoad's points collected.
PlanResult PlanRoad(const ClassTable& classes, const CValueTable& cValues,
                    const PlanRequest& request);

// The road as a chart draws it: every level (whatever request.everyLevel
// says), and where a step changes both class and level, first the class
// pick itself: the level and statpoints kept, the stats under the new class.
// A class change so shows at the one level where it happens.
PlanResult ChartRoad(const ClassTable& classes, const CValueTable& cValues,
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
  // Whether the class's entry finds its rows: without them the dialog shows
  // zeros, and the numbers below follow from those zeros.
  bool hasMultipliers = false;
  bool hasCValues = false;
  uint32_t cValue = 0;            // of the ranked stat
  std::optional<uint32_t> start;  // the statpoint at `from`
  std::optional<uint32_t> end;    // the statpoint at `to`; none when the model gives no result
  std::optional<uint32_t> stat;   // the stat at `to` under the class's multipliers
  int64_t Change() const { return int64_t{*end} - int64_t{*start}; }
  bool HasResult() const { return start && end; }
  bool HasData() const { return hasMultipliers && hasCValues; }
};

// Every class row: first those with their data and a result, the highest
// stat at `to` first, then the largest change of the statpoint (most growth
// up, least loss down); then the classes without a result; last those whose
// entry finds no multipliers or no C values. Ties keep table order.
std::vector<RankEntry> RankClasses(const ClassTable& classes, const CValueTable& cValues,
                                   const RankRequest& request);

}  // namespace varnoth
