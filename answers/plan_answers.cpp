// The plan and rank questions, read and answered as every front end shows them.
#include "answers/plan_answers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "answers/best_answer.h"
#include "answers/road_refusals.h"
#include "model/initial_statpoints.h"

namespace varnoth {

namespace {

// A cell for a value known only as lowest..highest: one number where they agree.
Cell RangeCell(uint32_t lowest, uint32_t highest) {
  if (lowest == highest) return int64_t{lowest};
  return std::to_string(lowest) + ".." + std::to_string(highest);
}

std::vector<RoadPhase> PhasesOfRecipe(const Recipe& recipe, const std::vector<RoadStep>& steps) {
  std::vector<RoadPhase> phases;
  std::size_t done = 0;
  std::size_t typed = 0;
  while (done < steps.size()) {
    if (typed < recipe.phases.size() && recipe.phases[typed].first == done) {
      const Recipe::Phase& as = recipe.phases[typed++];
      RoadPhase phase;
      phase.count = static_cast<int32_t>(as.count);
      for (std::size_t k = 0; k < as.cycle; ++k) phase.cycle.push_back(steps[done + k]);
      phases.push_back(std::move(phase));
      done += as.cycle * as.count;
      continue;
    }
    const std::size_t end =
        typed < recipe.phases.size() ? recipe.phases[typed].first : steps.size();
    std::vector<RoadStep> between;
    for (; done < end; ++done) between.push_back(steps[done]);
    for (RoadPhase& phase : PhasesOf(between)) phases.push_back(std::move(phase));
  }
  return phases;
}

// The levels each step with a level moves, counted from the steps alone,
// before anything is walked; a class pick alone moves none.
template <typename Visit>
void EachStepMoves(const PlanRequest& request, const Visit& visit) {
  int32_t level = request.startLevel;
  for (const RoadStep& step : request.steps) {
    visit(step.level ? static_cast<uint64_t>(std::abs(*step.level - level)) : uint64_t{0});
    if (step.level) level = *step.level;
  }
}

void RefuseLongChart(Reading& reading, const PlanRequest& request) {
  if (reading.Refused()) return;
  uint64_t moved = 0;
  EachStepMoves(request, [&](uint64_t levels) { moved += levels; });
  if (moved > MAX_CHART_LEVELS) {
    reading.Refuse("steps", "the road moves " + std::to_string(moved) +
                                " levels, a chart draws at most " +
                                std::to_string(MAX_CHART_LEVELS));
  }
}

// What both rankings' captions begin with: the change asked and for whom.
std::string RankCaptionStart(const RankRequest& request) {
  return std::string("rank: ") + STATPOINT_LABELS[request.stat] + " from level " +
         std::to_string(request.from) + " to " + std::to_string(request.to) + " as each class, " +
         GenderWord(request.gender) + ", ";
}

// A change of a set of statpoints is no one number, so the ranking from a set
// has no change column.
std::vector<Column> RankColumns(const RankRequest& request, bool withChange) {
  const std::string statpoint = STATPOINT_LABELS[request.stat];
  const std::string stat = STAT_LABELS[request.stat];
  const std::string to = std::to_string(request.to);
  std::vector<Column> columns = {{"rank", "rank"},
                                 {"class", "class"},
                                 {"name", "name"},
                                 {"C " + stat, "c_value"},
                                 {statpoint + " at " + std::to_string(request.from), "start"},
                                 {statpoint + " at " + to, "end"}};
  if (withChange) columns.push_back({"change", "change"});
  columns.push_back({stat + " at " + to, "stat"});
  columns.push_back({"note", "note"});
  return columns;
}

// A class's row, numbers standing between its C value and its note. Only a
// class with its data and a result has a place in the ranking.
template <typename Entry>
Row RankRow(const ClassTable& classes, const Entry& entry, int64_t& rank,
            const std::vector<Cell>& numbers) {
  const ClassRecord& row = classes.rows[entry.classRow];
  std::string note = DataNote(entry.hasMultipliers, entry.hasCValues);
  if (note.empty() && !entry.HasResult()) note = "no result";
  Row cells = {entry.HasData() && entry.HasResult() ? Cell(++rank) : Cell(), row.code, row.name,
               int64_t{entry.cValue}};
  cells.insert(cells.end(), numbers.begin(), numbers.end());
  cells.emplace_back(std::move(note));
  return cells;
}

}  // namespace

Table RangePlanTable(const ClassTable& classes, const std::string& caption,
                     std::vector<RangePoint> points) {
  Table table;
  table.caption = caption + "; each as its exact lowest..highest over every candidate";
  table.columns = {{"step", "step"}, {"level", "level"}, {"class", "class"}};
  AddStatRowColumns(table, STATPOINT_LABELS, STATPOINT_KEYS);
  AddStatRowColumns(table, STAT_LABELS, STAT_KEYS);
  // Made as they are written, as a plan's rows are.
  table.moreRows = [classes, kept = std::make_shared<const std::vector<RangePoint>>(
                                 std::move(points))](const RowVisitor& visit) {
    for (const RangePoint& point : *kept) {
      Row cells{int64_t{point.step}, int64_t{point.level}, classes.rows[point.classRow].code};
      for (int i = 0; i < 5; ++i) {
        cells.push_back(RangeCell(point.lowestStatpoints[i], point.highestStatpoints[i]));
      }
      for (int i = 0; i < 5; ++i) {
        cells.push_back(RangeCell(point.lowestStats[i], point.highestStats[i]));
      }
      visit(cells);
    }
  };
  return table;
}

PlanInput ReadPlan(Reading& reading, const PlanWords& words, const PlanFieldNames& names,
                   const TablesLoader& load) {
  PlanInput input;
  input.request.gender = ParseGender(reading, names.gender, words.gender);
  if (!words.level.empty()) {
    input.request.startLevel = ParseLevel(reading, names.level, words.level);
  }
  const bool levelled = input.request.startLevel != 1;
  if (words.seed.empty() == words.statpoints.empty()) {
    reading.Refuse(names.seedOrStatpoints, names.exactlyOne);
  }
  const bool seeded = !words.seed.empty();
  uint32_t seed = 0;
  if (seeded) {
    seed = ParseNumber(reading, names.seed, words.seed, 0, UINT32_MAX);
    if (levelled) {
      reading.Refuse(names.level,
                     "a seed rolls Base Class and Start, which leave level 1; give "
                     "the statpoints held at level " +
                         std::to_string(input.request.startLevel));
    }
  } else if (levelled) {
    // A committed level-up may leave a statpoint above the cap, a
    // level-down one at 0: any a character can hold.
    input.request.startStatpoints =
        ParseStatpoints(reading, names.statpoints, words.statpoints, 0, UINT32_MAX);
  } else {
    // What a statpoint field of the dialog takes.
    input.request.startStatpoints =
        ParseStatpoints(reading, names.statpoints, words.statpoints, 1, STATPOINT_CAP);
  }
  const Recipe recipe = ExpandRecipe(reading, words.steps);
  for (std::size_t i = 0; i < recipe.steps.size() && !reading.Refused(); ++i) {
    input.steps.push_back(ParsePlanStep(reading, "step " + std::to_string(i + 1), recipe.steps[i]));
    input.request.steps.push_back(input.steps.back().step);
  }
  if (reading.Refused()) return input;
  input.phases = PhasesOfRecipe(recipe, input.request.steps);
  input.tables = load(reading);
  input.request.startRow =
      RequireClassCode(reading, input.tables.classes, names.classCode, words.classCode);
  if (reading.Refused()) return input;
  const ClassRecord& start = input.tables.classes.rows[input.request.startRow];
  input.start =
      GenderWord(input.request.gender) + ", starting class " + ClassEntryText(start) + ", ";
  if (seeded) {
    RandomSource source;
    SeedRandom(source, seed);
    input.request.startStatpoints = BaseClassAndStart(input.request.gender, start, source);
    input.start += "Base Class and Start with seed " + std::to_string(seed);
  } else {
    input.start += "statpoints " + FormatRow(input.request.startStatpoints) + " at level " +
                   std::to_string(input.request.startLevel);
  }
  input.caption = "plan: " + input.start;
  return input;
}

Table PlanTable(const PlanInput& input, std::vector<RoadPoint> points, bool everyLevel) {
  Table table;
  table.caption = input.caption;
  table.columns = {{"step", "step"}, {"level", "level"}, {"class", "class"}};
  AddStatRowColumns(table, STATPOINT_LABELS, STATPOINT_KEYS);
  AddStatRowColumns(table, STAT_LABELS, STAT_KEYS);
  auto pointRow = [](const ClassTable& classes, const RoadPoint& point) {
    Row cells{int64_t{point.step}, int64_t{point.level}, classes.rows[point.classRow].code};
    AppendStatRow(cells, point.statpoints);
    AppendStatRow(cells, point.stats);
    return cells;
  };
  if (!everyLevel) {
    // A recipe's road may hold a million points: each row is made as it is
    // written, from the points, rather than held beside them (some hundred
    // bytes a row against a point's sixty).
    table.moreRows = [tables = input.tables,
                      kept = std::make_shared<const std::vector<RoadPoint>>(std::move(points)),
                      pointRow](const RowVisitor& visit) {
      for (const RoadPoint& point : *kept) visit(pointRow(tables.classes, point));
    };
  } else {
    // Every level is made again as it is written: 98 rows a step add up. The
    // tables are a few hundred rows, copied so that the table stands alone.
    PlanRequest request = input.request;
    request.everyLevel = true;
    table.moreRows = [tables = input.tables, request, pointRow](const RowVisitor& visit) {
      WalkRoad(tables.classes, tables.cValues, request,
               [&](const RoadPoint& point) { visit(pointRow(tables.classes, point)); });
    };
  }
  return table;
}

std::string PlanChartSvg(Reading& reading, const PlanInput& input) {
  RefuseLongChart(reading, input.request);
  if (reading.Refused()) return "";
  RequireRoad(reading, input.tables.classes, input.tables.cValues, input.request, input.steps);
  if (reading.Refused()) return "";
  const PlanResult road = ChartRoad(input.tables.classes, input.tables.cValues, input.request);
  return RoadChartSvg(input.tables.classes, road.points, ChartPhasesOf(input.phases),
                      input.caption);
}

uint64_t PlanRowCount(const PlanRequest& request, bool everyLevel) {
  uint64_t rows = 1;
  // A step to the level the road is at is refused when it is walked.
  EachStepMoves(request,
                [&](uint64_t levels) { rows += everyLevel ? std::max<uint64_t>(levels, 1) : 1; });
  return rows;
}

namespace {

// Refuses a road of more rows than most, counted from the steps before
// anything is walked; says(rows) tells how many there are against the limit.
template <typename Says>
void RefuseRowsAbove(Reading& reading, const std::string& field, const PlanRequest& road,
                     bool everyLevel, uint64_t most, const Says& says) {
  if (reading.Refused()) return;
  const uint64_t rows = PlanRowCount(road, everyLevel);
  if (rows <= most) return;
  reading.Refuse(
      field, says(rows) + (everyLevel ? "; without a row for every level it has one a step" : ""));
}

}  // namespace

void RefuseLongRangeRoad(Reading& reading, const std::string& field, const PlanRequest& road,
                         bool everyLevel) {
  RefuseRowsAbove(reading, field, road, everyLevel, MOST_RANGE_POINTS, [](uint64_t points) {
    return "the road makes " + std::to_string(points) +
           " points of every candidate's bounds, at most " + std::to_string(MOST_RANGE_POINTS) +
           " are held";
  });
}

PlanAnswer AnswerPlan(const PlanWords& words, const PlanFieldNames& names, const TablesLoader& load,
                      bool everyLevel, bool chart, std::optional<uint64_t> mostRows) {
  Reading reading;
  PlanAnswer answer;
  const PlanInput input = ReadPlan(reading, words, names, load);
  if (mostRows) {
    RefuseRowsAbove(reading, names.steps, input.request, everyLevel, *mostRows, [&](uint64_t rows) {
      return "the plan has " + std::to_string(rows) + " rows, more than the " +
             std::to_string(*mostRows) + " shown";
    });
  }
  if (chart) RefuseLongChart(reading, input.request);
  // The whole road is walked once before anything is shown, so that a step
  // the dialog refuses leaves no partial table.
  std::vector<RoadPoint> points =
      RequireRoad(reading, input.tables.classes, input.tables.cValues, input.request, input.steps);
  if (!reading.Refused()) answer.table = PlanTable(input, std::move(points), everyLevel);
  if (chart) answer.chartSvg = PlanChartSvg(reading, input);
  if (reading.Refused()) return PlanAnswer{reading.refusal, {}, ""};
  return answer;
}

PlanAnswer AnswerPlanFromRanges(const PlanWords& words, const PlanFieldNames& names,
                                const TablesLoader& load, bool everyLevel) {
  Reading reading;
  PlanWords lowest = words;
  // Held at a later level, a statpoint may be anything a level change leaves,
  // as ReadPlan takes it; a bad level is refused there.
  Reading levelReading;
  const bool levelled =
      !words.level.empty() && ParseLevel(levelReading, names.level, words.level) != 1;
  const StatpointSets sets =
      levelled
          ? ParseStatpointRanges(reading, names.statpoints, words.statpoints, 0, UINT32_MAX)
          : ParseStatpointRanges(reading, names.statpoints, words.statpoints, 1, STATPOINT_CAP);
  if (reading.Refused()) return PlanAnswer{reading.refusal, {}, ""};
  // The road is read, and refused, as plan reads it from the lowest candidate.
  lowest.statpoints = FormatRow(LowestCandidate(sets));
  PlanInput input = ReadPlan(reading, lowest, names, load);
  RefuseLongRangeRoad(reading, names.steps, input.request, everyLevel);
  RequireRoad(reading, input.tables.classes, input.tables.cValues, input.request, input.steps);
  if (reading.Refused()) return PlanAnswer{reading.refusal, {}, ""};
  input.request.everyLevel = everyLevel;
  RangePlanResult plan =
      PlanRoadFromSets(input.tables.classes, input.tables.cValues, input.request, sets);
  PlanAnswer answer;
  answer.table = RangePlanTable(
      input.tables.classes,
      "plan: " + GenderWord(input.request.gender) + ", starting class " +
          ClassEntryText(input.tables.classes.rows[input.request.startRow]) + ", statpoints " +
          words.statpoints + " at level " + std::to_string(input.request.startLevel),
      std::move(plan.points));
  return answer;
}

RankRequest ReadRank(Reading& reading, const RankWords& words, const RankFieldNames& names) {
  RankRequest request;
  request.stat = ParseStat(reading, names.stat, words.stat);
  request.gender = ParseGender(reading, names.gender, words.gender);
  request.from = ParseLevel(reading, names.from, words.from);
  request.to = ParseLevel(reading, names.to, words.to);
  if (!reading.Refused() && request.from == request.to) {
    reading.Refuse(names.to, "equals " + names.from + " (" + std::to_string(request.from) +
                                 "); levelling needs two different levels");
  }
  if (!words.statpoints.empty()) {
    // Any statpoints a character can hold: a committed level-up may leave one
    // above the cap, a level-down one at 0.
    request.statpoints =
        ParseStatpoints(reading, names.statpoints, words.statpoints, 0, UINT32_MAX);
  }
  return request;
}

RankAnswer AnswerRank(const RankWords& words, const RankFieldNames& names,
                      const TablesLoader& load) {
  Reading reading;
  const bool ranges = HoldsRanges(words.statpoints);
  RankWords single = words;
  if (ranges) single.statpoints.clear();
  const RankRequest request = ReadRank(reading, single, names);
  StatpointSets sets;
  if (ranges) {
    sets = ParseStatpointRanges(reading, names.statpoints, words.statpoints, 0, UINT32_MAX);
  }
  if (reading.Refused()) return RankAnswer{reading.refusal, {}};
  const TablePair tables = load(reading);
  if (reading.Refused()) return RankAnswer{reading.refusal, {}};
  if (ranges) {
    const StatpointSet& set = sets[request.stat];
    return RankAnswer{
        std::nullopt,
        RangeRankTable(
            tables.classes, request,
            "statpoints " + words.statpoints + " at level " + std::to_string(request.from), set,
            RankClassesFromSet(tables.classes, tables.cValues, request, set))};
  }
  return RankAnswer{std::nullopt, RankTable(tables.classes, request,
                                            RankClasses(tables.classes, tables.cValues, request))};
}

Table RangeRankTable(const ClassTable& classes, const RankRequest& request,
                     const std::string& start, const StatpointSet& set,
                     const std::vector<RankRangeEntry>& entries) {
  const std::string statpoint = STATPOINT_LABELS[request.stat];
  Table table;
  table.caption = RankCaptionStart(request) + "the highest lowest " + STAT_LABELS[request.stat] +
                  " at " + std::to_string(request.to) +
                  " over every candidate first, then the highest lowest " + statpoint +
                  "; start: " + start;
  table.columns = RankColumns(request, false);
  auto range = [](const std::optional<StatpointSpan>& span) -> Cell {
    return span ? RangeCell(span->low, span->high) : Cell();
  };
  const Cell startCell = RangeCell(set.spans.front().low, set.spans.back().high);
  int64_t rank = 0;
  for (const RankRangeEntry& entry : entries) {
    table.rows.push_back(
        RankRow(classes, entry, rank, {startCell, range(entry.end), range(entry.stat)}));
  }
  return table;
}

Table RankTable(const ClassTable& classes, const RankRequest& request,
                const std::vector<RankEntry>& entries) {
  const std::string from = std::to_string(request.from);
  const bool up = request.to > request.from;
  Table table;
  table.caption = RankCaptionStart(request) + "the highest " + STAT_LABELS[request.stat] + " at " +
                  std::to_string(request.to) + " first, then " +
                  (up ? "the most growth" : "the least loss") + "; start: ";
  if (request.statpoints) {
    table.caption += "statpoints " + FormatRow(*request.statpoints) + " at level " + from;
  } else {
    table.caption += "each class's lowest Base Class and Start statpoints";
    if (request.from != 1) table.caption += ", levelled as the class from 1 to " + from;
  }
  table.columns = RankColumns(request, true);
  auto optional = [](const std::optional<uint32_t>& value) -> Cell {
    return value ? Cell(int64_t{*value}) : Cell();
  };
  int64_t rank = 0;
  for (const RankEntry& entry : entries) {
    table.rows.push_back(
        RankRow(classes, entry, rank,
                {optional(entry.start), optional(entry.end),
                 entry.HasResult() ? Cell(entry.Change()) : Cell(), optional(entry.stat)}));
  }
  return table;
}

// Numbers of an entry that lacks data stand on the zeros the dialog shows,
// and mean nothing for play.
std::string DataNote(bool hasMultipliers, bool hasCValues) {
  if (!hasMultipliers && !hasCValues) return "no multipliers, no C values";
  if (!hasMultipliers) return "no multipliers";
  if (!hasCValues) return "no C values";
  return "";
}

}  // namespace varnoth
