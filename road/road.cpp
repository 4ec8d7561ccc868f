// The road and the ranking, walked only through the model's own operations so
// that every number agrees with what the dialog shows for the same actions.
#include "road/road.h"

#include <algorithm>

#include "model/level_change.h"
#include "model/stat_formula.h"
#include "road/bug_check.h"
#include "road/rank_order.h"

namespace varnoth {

namespace {

// Turns the class codes of a road into table rows, replays its steps through PreviewLevelChange,
// and ranks classes by one stat. WalkRoad is the core: it checks a step, looks up the values of
// its class and hands finished points to a visitor, and PlanRoad and ChartRoad collect what it
// visits. A row's values depend on whether it is the starting row, so lookups on a road carry
// startRow along. RankClasses walks no steps and previews whole level changes directly.
bool OffersJobWindow(Gender gender) { return gender == Male || gender == Female; }

// The row a step names, as the dialog's class list offers it after Base Class.
std::optional<int32_t> StepClassRow(const ClassTable& classes, const PlanRequest& request,
                                    const RoadStep& step, RoadProblem& problem) {
  // Tested before gender and job window, so the starting class is accepted whatever they are.
  // Returning startRow, even if a window row has the same code, makes RoadClassValues use the
  // start's own entry text.
  if (classes.rows[request.startRow].code == step.code) return request.startRow;
  // An unknown code is reported as such, before the rules of the class list.
  if (!FindClassCode(classes, step.code)) {
    problem = RoadProblem::UnknownClass;
    return std::nullopt;
  }
  if (!OffersJobWindow(request.gender)) {
    problem = RoadProblem::OnlyStartingClass;
    return std::nullopt;
  }
  // The result is an index into classes.rows, not a position in the window; if several window rows
  // share the code, the first wins.
  for (const int32_t windowRow : JobWindowRows(classes)) {
    if (classes.rows[windowRow].code == step.code) return windowRow;
  }
  problem = RoadProblem::NotInJobWindow;
  return std::nullopt;
}

// The stats of statpoints under the multipliers that row's entry shows on
// this road.
StatRow StatsOnRoad(const ClassTable& classes, const CValueTable& cValues,
                    const PlanRequest& request, int32_t row, const StatRow& statpoints) {
  return ComputeStats(statpoints,
                      RoadClassValues(classes, cValues, request.startRow, row).multipliers,
                      request.gender);
}

}  // namespace

ClassValues ClassValuesOf(const ClassTable& classes, const CValueTable& cValues,
                          std::string_view entryText) {
  // The two lookups are independent: an entry found in only one table keeps that table's values
  // beside zeros for the other.
  ClassValues values;
  if (const std::optional<int32_t> row = FindCValueRow(cValues, entryText)) {
    values.cValues = cValues.rows[*row].cValues;
  }
  if (const std::optional<int32_t> row = FindClassRow(classes, entryText)) {
    values.multipliers = classes.rows[*row].multipliers;
  }
  return values;
}

std::optional<int32_t> FindClassCode(const ClassTable& classes, std::string_view code) {
  for (std::size_t i = 0; i < classes.rows.size(); ++i) {
    if (classes.rows[i].code == code) return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

StatRow BaseClassAndStart(Gender gender, const ClassRecord& row, RandomSource& source) {
  StatRow statpoints{};
  BaseClassAndStarts(gender, row, source, 1, [&](const StatRow& drawn) { statpoints = drawn; });
  return statpoints;
}

void BaseClassAndStarts(Gender gender, const ClassRecord& row, RandomSource& source, uint32_t count,
                        const std::function<void(const StatRow&)>& visit) {
  // Start reads the code from the entry text, so a one-character code is
  // followed by the entry's space, exactly as the dialog passes it.
  const ClassCode code = ClassCodeOf(ClassEntryText(row));
  // Base Class is applied once and the same row is rolled again on every pass. The visitor sees
  // this working row itself, so one that keeps a row must copy it. A count of 0 visits nothing.
  StatRow statpoints{};
  ApplyBaseClass(gender, code, statpoints);
  for (uint32_t i = 0; i < count; ++i) {
    RollStartStatpoints(gender, code, statpoints, source);
    visit(statpoints);
  }
}

StatpointRange BaseClassAndStartRange(Gender gender, const ClassRecord& row) {
  return StartStatpointRange(gender, ClassCodeOf(ClassEntryText(row)));
}

std::vector<int32_t> RoadClassRows(const ClassTable& classes, Gender gender, int32_t startRow) {
  std::vector<int32_t> rows{startRow};
  if (OffersJobWindow(gender)) {
    for (const int32_t row : JobWindowRows(classes)) {
      // The search covers the starting row too: with start row 3 and window rows 1, 3, 5 the
      // result is 3, 1, 5.
      if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
    }
  }
  return rows;
}

ClassValues RoadClassValues(const ClassTable& classes, const CValueTable& cValues, int32_t startRow,
                            int32_t row) {
  const ClassRecord& record = classes.rows[row];
  return ClassValuesOf(classes, cValues,
                       row == startRow ? ClassEntryText(record) : JobEntryText(record));
}

// point is the last finished point and next the one being built from it. Every RoadError is
// returned before next is visited, so a refused step leaves no points behind.
std::optional<RoadError> WalkRoad(const ClassTable& classes, const CValueTable& cValues,
                                  const PlanRequest& request,
                                  const std::function<void(const RoadPoint&)>& visit) {
  CheckBug(request.startRow >= 0 && request.startRow < static_cast<int32_t>(classes.rows.size()),
           "a starting row outside the class table");
  CheckBug(request.startLevel >= 1 && request.startLevel <= MAX_LEVEL,
           "a starting level outside 1 to MAX_LEVEL");
  RoadPoint point;
  point.level = request.startLevel;
  point.classRow = request.startRow;
  point.statpoints = request.startStatpoints;
  point.stats = StatsOnRoad(classes, cValues, request, request.startRow, point.statpoints);
  visit(point);

  for (std::size_t i = 0; i < request.steps.size(); ++i) {
    const RoadStep& step = request.steps[i];
    RoadError error;
    error.step = static_cast<int32_t>(i);
    // Filled in before any check so that each early return below only has to set the problem; for
    // a class pick alone both levels are the current one.
    error.fromLevel = point.level;
    error.toLevel = step.level.value_or(point.level);
    const std::optional<int32_t> row = StepClassRow(classes, request, step, error.problem);
    if (!row) return error;
    const ClassValues values = RoadClassValues(classes, cValues, request.startRow, *row);

    RoadPoint next = point;
    next.step = static_cast<int32_t>(i + 1);
    next.classRow = *row;
    if (!step.level) {
      // A class pick alone: the statpoints stay, the stats follow the
      // multipliers of the entry picked.
      next.stats = ComputeStats(next.statpoints, values.multipliers, request.gender);
      visit(next);
      point = next;
      continue;
    }
    // Past this check the loop below runs at least once, so next.stats is recomputed under the
    // picked class instead of staying as copied from point.
    if (*step.level == point.level) {
      error.problem = RoadProblem::SameLevel;
      return error;
    }
    // The whole change is tried before the first single level, so with everyLevel a step without a
    // result fails before any of its levels is visited.
    const std::optional<LevelPreview> whole =
        PreviewLevelChange(point.level, *step.level, point.statpoints, values.cValues);
    if (!whole) {
      error.problem = RoadProblem::NoResult;
      return error;
    }
    // From level 5 to 3 the direction is -1 and the loop yields 4, then 3; the level left behind
    // is not visited again.
    const int32_t direction = *step.level > point.level ? 1 : -1;
    while (next.level != *step.level) {
      const std::optional<LevelPreview> one =
          PreviewLevelChange(next.level, next.level + direction, next.statpoints, values.cValues);
      // The whole change had a result, so every single level of it has one.
      CheckBug(one.has_value(), "a single level without a result inside a change with one");
      next.level = one->level;
      next.statpoints = one->statpoints;
      next.stats = ComputeStats(next.statpoints, values.multipliers, request.gender);
      if (request.everyLevel) visit(next);
    }
    // The dialog commits the whole change at once; level by level must agree.
    CheckBug(next.statpoints == whole->statpoints, "level by level differs from the whole change");
    // With everyLevel the loop has already visited the end level, so visiting it here too would
    // give it twice.
    if (!request.everyLevel) visit(next);
    point = next;
  }
  return std::nullopt;
}

PlanResult PlanRoad(const ClassTable& classes, const CValueTable& cValues,
                    const PlanRequest& request) {
  PlanResult result;
  result.error = WalkRoad(classes, cValues, request,
                          [&](const RoadPoint& point) { result.points.push_back(point); });
  return result;
}

PlanResult ChartRoad(const ClassTable& classes, const CValueTable& cValues,
                     const PlanRequest& request) {
  PlanRequest everyLevel = request;
  everyLevel.everyLevel = true;
  PlanResult result;
  result.error = WalkRoad(classes, cValues, everyLevel, [&](const RoadPoint& point) {
    if (!result.points.empty()) {
      const RoadPoint before = result.points.back();
      // Say a step goes from level 10 as one class to level 12 as another. When the point for 11
      // arrives, the last one is at 10 under the old class, so a pick at 10 under the new class
      // goes in between. The point for 12 has the same class as 11 and adds none.
      if (point.classRow != before.classRow && point.level != before.level) {
        RoadPoint pick = before;
        pick.step = point.step;
        pick.classRow = point.classRow;
        pick.stats = StatsOnRoad(classes, cValues, request, point.classRow, pick.statpoints);
        result.points.push_back(pick);
      }
    }
    result.points.push_back(point);
  });
  return result;
}

std::vector<RankEntry> RankClasses(const ClassTable& classes, const CValueTable& cValues,
                                   const RankRequest& request) {
  std::vector<RankEntry> entries;
  for (std::size_t i = 0; i < classes.rows.size(); ++i) {
    RankEntry entry;
    const ClassValues values = FillRankClass(classes, cValues, i, request.stat, entry);

    // Given statpoints are taken as already at `from` and are not levelled; only a class's own
    // lowest start is, under its own C values.
    std::optional<StatRow> start = request.statpoints;
    if (!start) {
      start = BaseClassAndStartRange(request.gender, classes.rows[i]).lowest;
      if (request.from != 1) {
        const std::optional<LevelPreview> there =
            PreviewLevelChange(1, request.from, *start, values.cValues);
        start = there ? std::optional<StatRow>(there->statpoints) : std::nullopt;
      }
    }
    if (start) {
      // Set even when the change to `to` then gives no result; end and stat stay empty in that
      // case, and HasResult is false.
      entry.start = (*start)[request.stat];
      if (const std::optional<LevelPreview> end =
              PreviewLevelChange(request.from, request.to, *start, values.cValues)) {
        entry.end = end->statpoints[request.stat];
        entry.stat =
            ComputeStats(end->statpoints, values.multipliers, request.gender)[request.stat];
      }
    }
    entries.push_back(entry);
  }
  // The comparison reads stat, start and end unchecked, so it may only be given entries that have
  // a result. Change is signed: at equal stats a loss of 5 ranks before a loss of 9.
  SortRanked(entries, [](const RankEntry& a, const RankEntry& b) {
    if (*a.stat != *b.stat) return *a.stat > *b.stat;
    return a.Change() > b.Change();
  });
  return entries;
}

}  // namespace varnoth
