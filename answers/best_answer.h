// The best question as every front end asks it: its words read into a search
// request, the search asked, and the answer said as the tool says it (the
// road in plan's step syntax, its cost, whether it is proven, the end).
#pragma once

#include <string>
#include <vector>

#include "answers/answer_table.h"
#include "answers/refusal.h"
#include "data/class_tables.h"
#include "road/best.h"
#include "road/road.h"

namespace varnoth {

// The question as typed; exactly one of maximize and reach is given.
struct BestWords {
  std::string maximize;  // pa, pa+ma, 2*pa+sp
  std::string reach;     // pa>=80,sp>=20
  std::string budget;    // needed with maximize; 10000 for reach when empty
  std::string cost = "up";
  std::string endLevel = std::to_string(MAX_LEVEL);
};

// How a front end names the question's inputs in its refusals.
struct BestFieldNames {
  std::string maximize;
  std::string reach;
  std::string budget;
  std::string cost;
  std::string endLevel;
};

struct BestAnswer {
  BestRequest request;
  BestResult result;
  std::string question;  // "maximize pa" or "reach pa>=80"
  std::string costWord;  // what a unit of cost is
};

// Reads the question for the start (as ReadPlan reads it, without steps) and
// finds the best road; or records in reading why not, and searches nothing.
BestAnswer AnswerBest(Reading& reading, const BestWords& words, const BestFieldNames& names,
                      const TablePair& tables, const PlanRequest& start);

// The question's sum or conditions as the tool writes them back: 2*pa+sp, pa>=80,sp>=20.
std::string BestExpression(const BestRequest& request);
// A step in plan's syntax: CODE:LEVEL, or CODE:= for a class change alone.
// Like every text below, in table bytes, for the front end to show as it
// shows table texts.
std::string BestStepText(const RoadStep& step);
// The steps in plan's syntax, separated by blanks.
std::string BestSteps(const std::vector<RoadStep>& steps);
// The value or cost found, and whether it is proven or how far it may be off.
std::string BestVerdict(const BestAnswer& answer);

// What the tool's text form says above the end table, a line each: the
// question and the start (caption), the road and its cost when one was found,
// the verdict.
std::vector<std::string> BestLines(const BestAnswer& answer, const std::string& caption);

// The road's end: level, class, statpoints and stats, one row.
Table BestEndTable(const ClassTable& classes, const BestRoad& road, int32_t endLevel);

// The chart of the road found (there must be one) from start.
std::string BestChartSvg(const TablePair& tables, const PlanRequest& start,
                         const BestAnswer& answer, const std::string& caption);

}  // namespace varnoth
