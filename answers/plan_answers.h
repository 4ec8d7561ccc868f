// The plan and rank questions as every front end asks them: the words typed
// read into road requests, and the answers as tables and charts, so that the
// tool and the web page print the same thing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "answers/answer_table.h"
#include "answers/question_words.h"
#include "data/class_tables.h"
#include "road/best.h"
#include "road/infer.h"
#include "road/road.h"

namespace varnoth {

// Reads the tables, or records in reading why it could not, in the front
// end's words.
using TablesLoader = std::function<TablePair(Reading& reading)>;

// plan --------------------------------------------------------------------

// The start and the road as typed.
struct PlanWords {
  std::string gender;
  std::string classCode;
  std::string seed;  // one of seed and statpoints is given
  std::string statpoints;
  std::vector<std::string> steps;  // CODE:LEVEL each
  std::string level{};             // the statpoints' level; empty: 1, where Start leaves them
};

// How a front end names the plan's inputs in its refusals.
struct PlanFieldNames {
  std::string gender;
  std::string classCode;
  std::string seed;
  std::string statpoints;
  std::string seedOrStatpoints;
  std::string exactlyOne;  // the problem when both or neither are given
  std::string level = "level";
  std::string steps = "steps";
};

struct PlanInput {
  TablePair tables;
  PlanRequest request;
  std::vector<PlanStep> steps;  // as typed, for messages
  // The steps as phases, as the chart draws them: each (STEP ...)*N as
  // typed, the steps between them as PhasesOf finds their cycles.
  std::vector<RoadPhase> phases;
  std::string start;    // the start in words: gender, class, roll or statpoints
  std::string caption;  // "plan: " and the start
};

// A seed rolls Base Class and Start, or the statpoints are given: at level 1,
// or at the level given, as a character the dialog has levelled holds them.
// The words are checked before the tables are loaded, the class code after;
// the road itself is not walked. A refusal leaves the input partly read.
PlanInput ReadPlan(Reading& reading, const PlanWords& words, const PlanFieldNames& names,
                   const TablesLoader& load);

// The road's points as a table: points (from RequireRoad) a row each, or with
// everyLevel a row for every level, made again each time the rows are read
// (from the points kept, or from a copy of input's road).
Table PlanTable(const PlanInput& input, std::vector<RoadPoint> points, bool everyLevel);

// The SVG chart of the road, every level, captioned as the plan; "" and a
// refusal for a step the dialog refuses, or for a road that moves more than
// MAX_CHART_LEVELS levels.
std::string PlanChartSvg(Reading& reading, const PlanInput& input);

// A chart holds every level of its road, up to 98 a step; past this many
// steps its lines are a blur on 660 pixels, and its memory grows with them.
inline constexpr std::size_t MAX_CHART_STEPS = 1000;
// The chart is drawn from every level the road passes, each held while it
// is drawn; a recipe's repeats could ask for a hundred million of them.
// This many (some hundred megabytes) is far more than any road worth
// following moves.
inline constexpr uint64_t MAX_CHART_LEVELS = 1000000;

// The plan question answered: its table, and its chart when chart is asked.
struct PlanAnswer {
  std::optional<Refusal> refusal;  // when set, nothing else is
  Table table;
  std::string chartSvg;
};
// mostRows: the most rows the front end can show; a road with more is
// refused, counted from its steps before it is walked.
PlanAnswer AnswerPlan(const PlanWords& words, const PlanFieldNames& names, const TablesLoader& load,
                      bool everyLevel, bool chart, std::optional<uint64_t> mostRows = std::nullopt);

// The rows of a plan's table: one for the start and one a step, or with
// everyLevel one for each level a step moves.
uint64_t PlanRowCount(const PlanRequest& request, bool everyLevel);

// A road walked for every candidate at once holds each of its points' bounds
// until the walk ends: at most this many points (some hundred megabytes),
// far more than a road worth following has one a step.
inline constexpr uint64_t MOST_RANGE_POINTS = 1000000;
// Refuses, naming field, a road that makes more points than that, counted
// from its steps before anything is walked.
void RefuseLongRangeRoad(Reading& reading, const std::string& field, const PlanRequest& road,
                         bool everyLevel);

// A road from level 1 where the statpoints are known as ranges (LOW..HIGH,
// or one value, for each of HPP MPP PAP MAP SPP): each statpoint and stat as
// its exact lowest and highest over every candidate.
PlanAnswer AnswerPlanFromRanges(const PlanWords& words, const PlanFieldNames& names,
                                const TablesLoader& load, bool everyLevel);
// Such a road's points as a table, a value where lowest and highest agree.
Table RangePlanTable(const ClassTable& classes, const std::string& caption,
                     std::vector<RangePoint> points);

// rank --------------------------------------------------------------------

struct RankWords {
  std::string stat;
  std::string gender;
  std::string from;
  std::string to;
  std::string statpoints;  // empty: each class's lowest start; ranges LOW..HIGH rank the worst case
};

struct RankFieldNames {
  std::string stat;
  std::string gender;
  std::string from;
  std::string to;
  std::string statpoints;
};

RankRequest ReadRank(Reading& reading, const RankWords& words, const RankFieldNames& names);

// The ranking RankClasses gave for request, with a note for each class whose
// entry lacks data or has no result.
Table RankTable(const ClassTable& classes, const RankRequest& request,
                const std::vector<RankEntry>& entries);

// The rank question answered: the words read, the tables loaded after them.
struct RankAnswer {
  std::optional<Refusal> refusal;  // when set, nothing else is
  Table table;
};
RankAnswer AnswerRank(const RankWords& words, const RankFieldNames& names,
                      const TablesLoader& load);

// The ranking from a statpoint known only as a set at request.from, its
// text as the caption's start (ranges as typed, or where they come from).
Table RangeRankTable(const ClassTable& classes, const RankRequest& request,
                     const std::string& start, const StatpointSet& set,
                     const std::vector<RankRangeEntry>& entries);

// What a class's entry lacks, or "" when it has its data.
std::string DataNote(bool hasMultipliers, bool hasCValues);

}  // namespace varnoth
