// The plan and rank questions, read and answered as the tool prints them.
#include "tools/varnoth-cli/plan_answers.h"

#include <cstdint>

#include "chart/road_chart.h"
#include "model/initial_statpoints.h"
#include "tools/varnoth-cli/road_input.h"

namespace varnoth {

PlanInput ReadPlan(const PlanWords& words, const PlanFieldNames& names, const TablesLoader& load) {
  PlanInput input;
  input.request.gender = ParseGender(names.gender, words.gender);
  if (words.seed.empty() == words.statpoints.empty()) {
    throw BadInput(names.seedOrStatpoints, names.exactlyOne);
  }
  const bool seeded = !words.seed.empty();
  uint32_t seed = 0;
  if (seeded) {
    seed = ParseNumber(names.seed, words.seed, 0, UINT32_MAX);
  } else {
    // What a statpoint field of the dialog takes.
    input.request.startStatpoints =
        ParseStatpoints(names.statpoints, words.statpoints, 1, STATPOINT_CAP);
  }
  for (std::size_t i = 0; i < words.steps.size(); ++i) {
    input.steps.push_back(ParsePlanStep("step " + std::to_string(i + 1), words.steps[i]));
    input.request.steps.push_back(input.steps.back().step);
  }
  LoadedTables tables = load();
  input.classes = std::move(tables.classes);
  input.cValues = std::move(tables.cValues);
  input.request.startRow = RequireClassCode(input.classes, names.classCode, words.classCode);
  const ClassRecord& start = input.classes.rows[input.request.startRow];
  input.start =
      GenderWord(input.request.gender) + ", starting class " + ClassEntryText(start) + ", ";
  if (seeded) {
    RandomSource source;
    SeedRandom(source, seed);
    input.request.startStatpoints = BaseClassAndStart(input.request.gender, start, source);
    input.start += "Base Class and Start with seed " + std::to_string(seed);
  } else {
    input.start += "statpoints " + FormatRow(input.request.startStatpoints) + " at level 1";
  }
  input.caption = "plan: " + input.start;
  return input;
}

Table PlanTable(const PlanInput& input, const std::vector<RoadPoint>& points, bool everyLevel) {
  Table table;
  table.caption = input.caption;
  table.columns = {{"step", "step"}, {"level", "level"}, {"class", "class"}};
  AddStatRowColumns(table, STATPOINT_LABELS, STATPOINT_KEYS);
  AddStatRowColumns(table, STAT_LABELS, STAT_KEYS);
  const ClassTable& classes = input.classes;
  auto pointRow = [&classes](const RoadPoint& point) {
    Row cells{int64_t{point.step}, int64_t{point.level}, classes.rows[point.classRow].code};
    AppendStatRow(cells, point.statpoints);
    AppendStatRow(cells, point.stats);
    return cells;
  };
  if (!everyLevel) {
    for (const RoadPoint& point : points) table.rows.push_back(pointRow(point));
  } else {
    // Every level is made again as it is written: 98 rows a step add up.
    table.moreRows = [&input, pointRow](const RowVisitor& visit) {
      PlanRequest request = input.request;
      request.everyLevel = true;
      WalkRoad(input.classes, input.cValues, request,
               [&](const RoadPoint& point) { visit(pointRow(point)); });
    };
  }
  return table;
}

std::string PlanChartSvg(const PlanInput& input) {
  RequireRoad(input.classes, input.cValues, input.request, input.steps);
  const PlanResult road = ChartRoad(input.classes, input.cValues, input.request);
  return RoadChartSvg(input.classes, road.points, input.caption);
}

RankRequest ReadRank(const RankWords& words, const RankFieldNames& names) {
  RankRequest request;
  request.stat = ParseStat(names.stat, words.stat);
  request.gender = ParseGender(names.gender, words.gender);
  request.from = ParseLevel(names.from, words.from);
  request.to = ParseLevel(names.to, words.to);
  if (request.from == request.to) {
    throw BadInput(names.to, "equals " + names.from + " (" + std::to_string(request.from) +
                                 "); levelling needs two different levels");
  }
  if (!words.statpoints.empty()) {
    // Any statpoints a character can hold: a committed level-up may leave one
    // above the cap, a level-down one at 0.
    request.statpoints = ParseStatpoints(names.statpoints, words.statpoints, 0, UINT32_MAX);
  }
  return request;
}

Table RankTable(const ClassTable& classes, const RankRequest& request,
                const std::vector<RankEntry>& entries) {
  const std::string statpoint = STATPOINT_LABELS[request.stat];
  const std::string from = std::to_string(request.from);
  const std::string to = std::to_string(request.to);
  const bool up = request.to > request.from;
  Table table;
  table.caption = "rank: " + statpoint + " from level " + from + " to " + to + " as each class, " +
                  GenderWord(request.gender) + ", the highest " + STAT_LABELS[request.stat] +
                  " at " + to + " first, then " + (up ? "the most growth" : "the least loss") +
                  "; start: ";
  if (request.statpoints) {
    table.caption += "statpoints " + FormatRow(*request.statpoints) + " at level " + from;
  } else {
    table.caption += "each class's lowest Base Class and Start statpoints";
    if (request.from != 1) table.caption += ", levelled as the class from 1 to " + from;
  }
  table.columns = {{"rank", "rank"},
                   {"class", "class"},
                   {"name", "name"},
                   {std::string("C ") + STAT_LABELS[request.stat], "c_value"},
                   {statpoint + " at " + from, "start"},
                   {statpoint + " at " + to, "end"},
                   {"change", "change"},
                   {std::string(STAT_LABELS[request.stat]) + " at " + to, "stat"},
                   {"note", "note"}};
  auto optional = [](const std::optional<uint32_t>& value) -> Cell {
    return value ? Cell(int64_t{*value}) : Cell();
  };
  int64_t rank = 0;
  for (const RankEntry& entry : entries) {
    const ClassRecord& row = classes.rows[entry.classRow];
    // Only a class with its data and a result has a place in the ranking.
    const bool ranked = entry.HasData() && entry.HasResult();
    std::string note = DataNote(entry.hasMultipliers, entry.hasCValues);
    if (note.empty() && !entry.HasResult()) note = "no result";
    table.rows.push_back({ranked ? Cell(++rank) : Cell(), row.code, row.name, int64_t{entry.cValue},
                          optional(entry.start), optional(entry.end),
                          entry.HasResult() ? Cell(entry.Change()) : Cell(), optional(entry.stat),
                          note});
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
