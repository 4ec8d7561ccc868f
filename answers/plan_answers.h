// The plan and rank questions as every front end asks them: the words typed
// read into road requests, and the answers as tables and charts, so that the
// tool and the web page print the same thing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/class_tables.h"
#include "road/road.h"
#include "tools/varnoth-cli/answer_table.h"
#include "tools/varnoth-cli/cli_input.h"

namespace varnoth {

// The two tables, as a front end reads them.
struct LoadedTables {
  ClassTable classes;
  CValueTable cValues;
};
// Reads the tables or throws BadInput saying why it could not.
using TablesLoader = std::function<LoadedTables()>;

// plan --------------------------------------------------------------------

// The start and the road as typed.
struct PlanWords {
  std::string gender;
  std::string classCode;
  std::string seed;  // one of seed and statpoints is given
  std::string statpoints;
  std::vector<std::string> steps;  // CODE:LEVEL each
};

// How a front end names the plan's inputs in its refusals; the tool's by
// default.
struct PlanFieldNames {
  std::string gender = "--gender";
  std::string classCode = "--class";
  std::string seed = "--seed";
  std::string statpoints = "--statpoints";
  std::string seedOrStatpoints = "--seed/--statpoints";
  std::string exactlyOne = "give exactly one of --seed N and --statpoints LIST";
};

struct PlanInput {
  ClassTable classes;
  CValueTable cValues;
  PlanRequest request;
  std::vector<PlanStep> steps;  // as typed, for messages
  std::string start;            // the start in words: gender, class, roll or statpoints
  std::string caption;          // "plan: " and the start
};

// A seed rolls Base Class and Start, or the level 1 statpoints are given.
// The words are checked before the tables are loaded, the class code after;
// the road itself is not walked. Throws BadInput.
PlanInput ReadPlan(const PlanWords& words, const PlanFieldNames& names, const TablesLoader& load);

// The road's points as a table: points (from RequireRoad) a row each, or with
// everyLevel a row for every level, made again each time the rows are read;
// the table then refers to input, which must outlive it.
Table PlanTable(const PlanInput& input, const std::vector<RoadPoint>& points, bool everyLevel);

// The SVG chart of the road, every level, captioned as the plan. Throws
// BadInput for a step the dialog refuses.
std::string PlanChartSvg(const PlanInput& input);

// rank --------------------------------------------------------------------

struct RankWords {
  std::string stat;
  std::string gender;
  std::string from;
  std::string to;
  std::string statpoints;  // empty: each class's lowest start
};

struct RankFieldNames {
  std::string stat = "--stat";
  std::string gender = "--gender";
  std::string from = "--from";
  std::string to = "--to";
  std::string statpoints = "--statpoints";
};

// Throws BadInput.
RankRequest ReadRank(const RankWords& words, const RankFieldNames& names);

// The ranking RankClasses gave for request, with a note for each class whose
// entry lacks data or has no result.
Table RankTable(const ClassTable& classes, const RankRequest& request,
                const std::vector<RankEntry>& entries);

// What a class's entry lacks, or "" when it has its data.
std::string DataNote(bool hasMultipliers, bool hasCValues);

}  // namespace varnoth
