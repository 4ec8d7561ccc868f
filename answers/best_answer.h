// The best question as every front end asks it: its words read into a search
// request, the search asked, and the answer said as the tool says it (the
// road in plan's step syntax, its cost, whether it is proven, the end).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "answers/answer_table.h"
#include "answers/refusal.h"
#include "chart/road_chart.h"
#include "data/class_tables.h"
#include "road/best.h"
#include "road/road.h"

namespace varnoth {

// The question as typed; maximize, reach or both (the largest sum among
// the roads that meet the conditions) are given.
struct BestWords {
  std::string maximize;  // pa, pa+ma, 2*pa+sp
  std::string reach;     // pa>=80,sp>=20
  std::string budget;    // needed with maximize; 10000 for reach when empty
  std::string cost = "up";
  std::string endLevel = std::to_string(MAX_LEVEL);
  std::string maxPhases{};  // empty for any number of phases
};

// How a front end names the question's inputs in its refusals.
struct BestFieldNames {
  std::string maximize;
  std::string reach;
  std::string budget;
  std::string cost;
  std::string endLevel;
  std::string maxPhases{};
};

// The most phases a question may ask for: each number up to it is searched.
inline constexpr uint32_t MOST_MAX_PHASES = 12;

struct BestAnswer {
  BestRequest request;
  BestResult result;
  std::string question;  // "maximize pa" or "reach pa>=80"
  std::string costWord;  // what a unit of cost is
  // With a most of phases: the best with 1, 2 ... phases up to it, then with
  // any number (result is the entry of the most asked).
  std::vector<PhaseTradeOff> tradeOff;
};

// What a player is told the search is doing while a part of it runs
// ("bounding the best"), as the tool's bar and the page's planner say it.
std::string BestStageWords(BestStage stage);

// Reads the question for the start (as ReadPlan reads it, without steps) and
// finds the best road; or records in reading why not, and searches nothing.
// progress hears each part of the search as it begins.
BestAnswer AnswerBest(Reading& reading, const BestWords& words, const BestFieldNames& names,
                      const TablePair& tables, const PlanRequest& start,
                      const BestProgress& progress = {});

// The conditions as the question reads them (pa>=80,sp>=20), each the least
// value wanted of its stat; a bound from above, a pin or a stat named twice
// is refused in reading under argument.
std::array<std::optional<uint32_t>, 5> ReachConditions(Reading& reading,
                                                       const std::string& argument,
                                                       const std::string& text);

// The question's sum or conditions as the tool writes them back: 2*pa+sp, pa>=80,sp>=20.
std::string BestExpression(const BestRequest& request);
// The conditions alone: pa>=80,sp>=20.
std::string BestConditions(const BestRequest& request);
// A step in plan's syntax: CODE:LEVEL, or CODE:= for a class change alone.
// Like every text below, in table bytes, for the front end to show as it
// shows table texts.
std::string BestStepText(const RoadStep& step);
// The steps in plan's syntax, separated by blanks.
std::string BestSteps(const std::vector<RoadStep>& steps);
// The road as a recipe plan reads too: a phase repeated n times as
// (STEP STEP ...)*n, a phase of one step taken once as the step.
std::string BestRecipe(const std::vector<RoadPhase>& phases);
// The value or cost found, and whether it is proven or how far it may be off.
std::string BestVerdict(const BestAnswer& answer);

// Each condition no road can meet however large the budget, and why:
// "pa>=100 cannot be met: pa shows at most 99 under every class the road may
// end as". Every form says them: text as "why: " lines.
std::vector<std::string> BestWhy(const BestAnswer& answer);

// What the tool's text form says above the end table, a line each: the
// question and the start (caption), the road as a recipe and its cost when
// one was found, the verdict, each condition no road can meet and why, and
// the value with each number of phases when a most was asked.
std::vector<std::string> BestLines(const BestAnswer& answer, const std::string& caption);

// The road's end: level, class, statpoints and stats, one row.
Table BestEndTable(const ClassTable& classes, const BestRoad& road, int32_t endLevel);

// The phases as the chart draws them: a phase of one step taken once as a
// plain step, every other one as a band labelled with its recipe.
std::vector<ChartPhase> ChartPhasesOf(const std::vector<RoadPhase>& phases);

// The chart of the road found (there must be one) from start.
std::string BestChartSvg(const TablePair& tables, const PlanRequest& start,
                         const BestAnswer& answer, const std::string& caption);

}  // namespace varnoth
