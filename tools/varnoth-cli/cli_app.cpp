// The commands and their arguments. Each command builds its whole output
// before anything is printed, so a refusal leaves no partial output behind.
#include "tools/varnoth-cli/cli_app.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "chart/road_chart.h"
#include "data/class_tables.h"
#include "model/initial_statpoints.h"
#include "model/stat_formula.h"
#include "road/road.h"
#include "tools/varnoth-cli/best_command.h"
#include "tools/varnoth-cli/cli_input.h"
#include "tools/varnoth-cli/output_table.h"
#include "tools/varnoth-cli/road_input.h"

namespace varnoth {

namespace {

constexpr std::array<const char*, 5> STAT_LABELS = {"HP", "MP", "PA", "MA", "SP"};
constexpr std::array<const char*, 5> STAT_KEYS = {"hp", "mp", "pa", "ma", "sp"};
constexpr std::array<const char*, 5> STATPOINT_LABELS = {"HPP", "MPP", "PAP", "MAP", "SPP"};
constexpr std::array<const char*, 5> STATPOINT_KEYS = {"hpp", "mpp", "pap", "map", "spp"};
constexpr uint32_t U32_MAX = 4294967295u;

// The option values as typed; every one is checked by the cli_input parsers,
// so that each message says what was expected.
struct Arguments {
  std::string tables;
  std::string format = "text";
  std::string statpoints;
  std::string classCode;
  std::string multipliers;
  std::string gender;
  std::string seed;
  bool range = false;
  std::vector<std::string> steps;
  bool everyLevel = false;
  std::string stat;
  std::string from = "1";
  std::string to = std::to_string(MAX_LEVEL);
  std::string output;
};

std::string Where(const std::string& tables) {
  return tables.empty() ? "the current directory" : "\"" + tables + "\"";
}

std::string LoadText(const std::string& tables, const char* fileName) {
  const std::optional<std::string> text = ReadTableFile(std::filesystem::path(tables) / fileName);
  if (!text) {
    throw BadInput("--tables", std::string("cannot read ") + fileName + " in " + Where(tables));
  }
  return *text;
}

ClassTable LoadClasses(const std::string& tables) {
  ClassTable table = ParseClassTable(LoadText(tables, CLASS_FILE_NAME));
  if (table.rows.empty()) {
    throw BadInput("--tables",
                   std::string(CLASS_FILE_NAME) + " in " + Where(tables) + " holds no class rows");
  }
  return table;
}

CValueTable LoadCValues(const std::string& tables) {
  CValueTable table = ParseCValueTable(LoadText(tables, CVALUE_FILE_NAME));
  if (table.rows.empty()) {
    throw BadInput("--tables", std::string(CVALUE_FILE_NAME) + " in " + Where(tables) +
                                   " holds no C value rows");
  }
  return table;
}

std::string FormatRow(const StatRow& row) {
  std::string text;
  for (std::size_t i = 0; i < row.size(); ++i) text += (i ? "," : "") + std::to_string(row[i]);
  return text;
}

void AddStatRowColumns(Table& table, const std::array<const char*, 5>& labels,
                       const std::array<const char*, 5>& keys) {
  for (std::size_t i = 0; i < labels.size(); ++i) table.columns.push_back({labels[i], keys[i]});
}

void AppendStatRow(std::vector<Cell>& cells, const StatRow& row) {
  for (const uint32_t value : row) cells.emplace_back(int64_t{value});
}

// stats ------------------------------------------------------------------

std::string Stats(const Arguments& a, OutputFormat format) {
  const StatRow statpoints = ParseStatRow("--statpoints", a.statpoints, 0, U32_MAX);
  const Gender gender = ParseGender("--gender", a.gender);
  if (a.classCode.empty() == a.multipliers.empty()) {
    throw BadInput("--class/--multipliers", "give exactly one of --class CODE and --multipliers");
  }
  StatRow multipliers{};
  std::string source;
  if (!a.multipliers.empty()) {
    multipliers = ParseStatRow("--multipliers", a.multipliers, 0, U32_MAX);
    source = "multipliers " + FormatRow(multipliers);
  } else {
    const ClassTable classes = LoadClasses(a.tables);
    const ClassRecord& row = classes.rows[RequireClassCode(classes, "--class", a.classCode)];
    // The multipliers the dialog shows for the class's entry.
    multipliers = ClassValuesOf(classes, CValueTable{}, ClassEntryText(row)).multipliers;
    source = "class " + ClassEntryText(row);
  }
  const StatRow stats = ComputeStats(statpoints, multipliers, gender);

  Table table;
  table.caption = "stats: " + GenderWord(gender) + ", " + source;
  table.columns = {{"stat", "stat"},
                   {"statpoint", "statpoint"},
                   {"multiplier", "multiplier"},
                   {"value", "value"}};
  for (std::size_t i = 0; i < stats.size(); ++i) {
    table.rows.push_back({std::string(STAT_LABELS[i]), int64_t{statpoints[i]},
                          int64_t{multipliers[i]}, int64_t{stats[i]}});
  }
  return FormatTable(table, format);
}

// start ------------------------------------------------------------------

std::string Start(const Arguments& a, OutputFormat format) {
  const Gender gender = ParseGender("--gender", a.gender);
  const bool seeded = !a.seed.empty();
  const uint32_t seed = seeded ? ParseNumber("--seed", a.seed, 0, U32_MAX) : 0;
  const ClassTable classes = LoadClasses(a.tables);
  const ClassRecord& row = classes.rows[RequireClassCode(classes, "--class", a.classCode)];
  const StatRow multipliers =
      ClassValuesOf(classes, CValueTable{}, ClassEntryText(row)).multipliers;

  Table table;
  table.caption = "Base Class and Start: " + GenderWord(gender) + ", class " + ClassEntryText(row);
  if (a.range) {
    table.caption += ", the lowest and highest draws";
    table.columns = {{"bound", "bound"}};
  } else {
    table.columns = {{"seed", "seed"}};
  }
  AddStatRowColumns(table, STATPOINT_LABELS, STATPOINT_KEYS);
  AddStatRowColumns(table, STAT_LABELS, STAT_KEYS);

  auto addRow = [&](Cell first, const StatRow& statpoints) {
    std::vector<Cell> cells{std::move(first)};
    AppendStatRow(cells, statpoints);
    AppendStatRow(cells, ComputeStats(statpoints, multipliers, gender));
    table.rows.push_back(std::move(cells));
  };
  if (a.range) {
    const StatpointRange range = BaseClassAndStartRange(gender, row);
    addRow(std::string("lowest"), range.lowest);
    addRow(std::string("highest"), range.highest);
  } else {
    // Without a seed, the clock seeds the source as the program itself does;
    // the seed is printed so that the draw can be had again.
    const uint32_t used = seeded ? seed : static_cast<uint32_t>(std::time(nullptr));
    RandomSource source;
    SeedRandom(source, used);
    addRow(int64_t{used}, BaseClassAndStart(gender, row, source));
  }
  return FormatTable(table, format);
}

// plan and plot ------------------------------------------------------------

struct PlanInput {
  ClassTable classes;
  CValueTable cValues;
  PlanRequest request;
  std::vector<PlanStep> steps;  // as typed, for messages
  std::string caption;
};

PlanInput ReadPlan(const Arguments& a) {
  PlanInput input;
  input.request.gender = ParseGender("--gender", a.gender);
  if (a.seed.empty() == a.statpoints.empty()) {
    throw BadInput("--seed/--statpoints", "give exactly one of --seed N and --statpoints");
  }
  const bool seeded = !a.seed.empty();
  uint32_t seed = 0;
  if (seeded) {
    seed = ParseNumber("--seed", a.seed, 0, U32_MAX);
  } else {
    // What a statpoint field of the dialog takes.
    input.request.startStatpoints = ParseStatRow("--statpoints", a.statpoints, 1, STATPOINT_CAP);
  }
  for (std::size_t i = 0; i < a.steps.size(); ++i) {
    input.steps.push_back(ParsePlanStep("step " + std::to_string(i + 1), a.steps[i]));
    input.request.steps.push_back(input.steps.back().step);
  }
  input.classes = LoadClasses(a.tables);
  input.cValues = LoadCValues(a.tables);
  input.request.startRow = RequireClassCode(input.classes, "--class", a.classCode);
  const ClassRecord& start = input.classes.rows[input.request.startRow];
  input.caption = "plan: " + GenderWord(input.request.gender) + ", starting class " +
                  ClassEntryText(start) + ", ";
  if (seeded) {
    RandomSource source;
    SeedRandom(source, seed);
    input.request.startStatpoints = BaseClassAndStart(input.request.gender, start, source);
    input.caption += "Base Class and Start with seed " + std::to_string(seed);
  } else {
    input.caption += "statpoints " + FormatRow(input.request.startStatpoints) + " at level 1";
  }
  return input;
}

std::string Plan(const Arguments& a, OutputFormat format) {
  PlanInput input = ReadPlan(a);
  input.request.everyLevel = a.everyLevel;
  const std::vector<RoadPoint> road =
      RequireRoad(input.classes, input.cValues, input.request, input.steps);

  Table table;
  table.caption = input.caption;
  table.columns = {{"step", "step"}, {"level", "level"}, {"class", "class"}};
  AddStatRowColumns(table, STATPOINT_LABELS, STATPOINT_KEYS);
  AddStatRowColumns(table, STAT_LABELS, STAT_KEYS);
  for (const RoadPoint& point : road) {
    std::vector<Cell> cells{int64_t{point.step}, int64_t{point.level},
                            input.classes.rows[point.classRow].code};
    AppendStatRow(cells, point.statpoints);
    AppendStatRow(cells, point.stats);
    table.rows.push_back(std::move(cells));
  }
  return FormatTable(table, format);
}

std::string Plot(const Arguments& a) {
  PlanInput input = ReadPlan(a);
  input.request.everyLevel = true;
  const std::vector<RoadPoint> road =
      RequireRoad(input.classes, input.cValues, input.request, input.steps);
  return RoadChartSvg(input.classes, road, input.caption);
}

// rank -------------------------------------------------------------------

std::string Rank(const Arguments& a, OutputFormat format) {
  RankRequest request;
  request.stat = ParseStat("--stat", a.stat);
  request.gender = ParseGender("--gender", a.gender);
  request.from = ParseLevel("--from", a.from);
  request.to = ParseLevel("--to", a.to);
  if (request.from == request.to) {
    throw BadInput("--to", "equals --from (" + std::to_string(request.from) +
                               "); levelling needs two different levels");
  }
  if (!a.statpoints.empty()) {
    // Any statpoints a character can hold: a committed level-up may leave one
    // above the cap, a level-down one at 0.
    request.statpoints = ParseStatRow("--statpoints", a.statpoints, 0, U32_MAX);
  }
  const ClassTable classes = LoadClasses(a.tables);
  const CValueTable cValues = LoadCValues(a.tables);
  const std::vector<RankEntry> entries = RankClasses(classes, cValues, request);

  const std::string statpoint = STATPOINT_LABELS[request.stat];
  const std::string from = std::to_string(request.from);
  const std::string to = std::to_string(request.to);
  const bool up = request.to > request.from;
  Table table;
  table.caption = "rank: " + statpoint + " from level " + from + " to " + to + " as each class, " +
                  GenderWord(request.gender) + (up ? ", most growth first" : ", least loss first") +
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
                   {std::string(STAT_LABELS[request.stat]) + " at " + to, "stat"}};
  auto optional = [](const std::optional<uint32_t>& value) -> Cell {
    return value ? Cell(int64_t{*value}) : Cell();
  };
  int64_t rank = 0;
  for (const RankEntry& entry : entries) {
    const ClassRecord& row = classes.rows[entry.classRow];
    const bool ranked = entry.start && entry.end;
    table.rows.push_back({ranked ? Cell(++rank) : Cell(), row.code, row.name, int64_t{entry.cValue},
                          optional(entry.start), optional(entry.end),
                          ranked ? Cell(entry.Change()) : Cell(), optional(entry.stat)});
  }
  return FormatTable(table, format);
}

// Writes a chart the command was asked to put in a file; "-" or nothing is standard output.
void WriteChart(const std::string& argument, const std::string& path, const std::string& svg,
                CliResult& result) {
  if (path.empty() || path == "-") {
    result.out += svg;
    return;
  }
  std::ofstream file(path, std::ios::out | std::ios::binary | std::ios::trunc);
  file << svg;
  file.close();
  if (!file) throw BadInput(argument, "cannot write \"" + path + "\"");
}

// the command line -----------------------------------------------------------

void AddTables(CLI::App& command, Arguments& a) {
  command.add_option(
      "--tables", a.tables,
      "Directory holding classxp.txt and cvalue.txt (default: the current directory)");
}

void AddFormat(CLI::App& command, Arguments& a) {
  command.add_option("--format", a.format, "Output form: text (default), csv, json or markdown");
}

void AddPlanOptions(CLI::App& command, Arguments& a) {
  command.add_option("--class", a.classCode, "Code of the starting class, as in classxp.txt")
      ->required();
  command.add_option("--gender", a.gender, "male, female, zodiac-beast or monster")->required();
  command.add_option("--seed", a.seed,
                     "Seed of the random source (0 to 4294967295) for Base Class and Start");
  command.add_option(
      "--statpoints", a.statpoints,
      "Level 1 statpoints HPP,MPP,PAP,MAP,SPP instead of a roll (each 1 to 16777215)");
  command.add_option("STEP", a.steps,
                     "CODE:LEVEL: level from the current level to LEVEL as class CODE (the "
                     "starting class, or for male and female a class of the job window)");
  AddTables(command, a);
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args) {
  Arguments a;
  CLI::App app{
      "The calculations of the stat dialog, from the command line: stats, starting "
      "statpoints, level plans, class rankings and charts.",
      "varnoth-cli"};
  app.require_subcommand(1);
  app.footer("Bad input ends with a message on standard error and exit status 2.");

  CLI::App* stats = app.add_subcommand("stats", "The five stats of statpoints under multipliers");
  stats->add_option("--statpoints", a.statpoints, "HPP,MPP,PAP,MAP,SPP")->required();
  stats->add_option("--class", a.classCode, "Take the multipliers of this class code");
  stats->add_option("--multipliers", a.multipliers, "Class multipliers HP,MP,PA,MA,SP");
  stats->add_option("--gender", a.gender, "male (default), female, zodiac-beast or monster")
      ->default_str("male");
  AddFormat(*stats, a);
  AddTables(*stats, a);

  CLI::App* start = app.add_subcommand("start", "The statpoints Base Class then Start give");
  start->add_option("--class", a.classCode, "Class code")->required();
  start->add_option("--gender", a.gender, "male, female, zodiac-beast or monster")->required();
  CLI::Option* seed =
      start->add_option("--seed", a.seed, "Seed of the random source (default: the clock)");
  start->add_flag("--range", a.range, "The lowest and highest statpoints that can be drawn")
      ->excludes(seed);
  AddFormat(*start, a);
  AddTables(*start, a);

  CLI::App* plan = app.add_subcommand(
      "plan", "A road of level changes and class changes, a row per step or per level");
  AddPlanOptions(*plan, a);
  plan->add_flag("--every-level", a.everyLevel, "A row for every level, not only after each step");
  AddFormat(*plan, a);

  CLI::App* rank = app.add_subcommand(
      "rank", "Every class ranked by what levelling from one level to another does to a statpoint");
  rank->add_option("--stat", a.stat, "hp, mp, pa, ma or sp")->required();
  rank->add_option("--gender", a.gender, "male (default), female, zodiac-beast or monster");
  rank->add_option("--from", a.from, "Level to start from (default 1)");
  rank->add_option("--to", a.to, "Level to reach (default 99)");
  rank->add_option("--statpoints", a.statpoints,
                   "Statpoints HPP,MPP,PAP,MAP,SPP at --from for every class (default: each "
                   "class's lowest start)");
  AddFormat(*rank, a);
  AddTables(*rank, a);

  CLI::App* plot = app.add_subcommand(
      "plot", "An SVG chart of the five stats along a road (the arguments of plan)");
  AddPlanOptions(*plot, a);
  plot->add_option("--output", a.output, "File to write the SVG to (default: standard output)");

  BestOptions bestOptions;
  CLI::App* best = app.add_subcommand(
      "best", "The best road: the largest sum of end stats, or the cheapest road to wanted stats");
  AddPlanOptions(*best, a);
  best->remove_option(best->get_option("STEP"));
  AddBestOptions(*best, bestOptions);
  AddFormat(*best, a);

  CliResult result;
  // Left to CLI11, a misspelt command would only be told that one is required.
  const std::vector<std::string> commands = {"stats", "start", "plan", "rank", "plot", "best"};
  if (args.size() > 1 && !args[1].empty() && args[1][0] != '-' &&
      std::find(commands.begin(), commands.end(), args[1]) == commands.end()) {
    result.status = 2;
    result.err = "varnoth-cli: unknown command \"" + args[1] +
                 "\", expected stats, start, plan, rank, plot or best\n";
    return result;
  }
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = app.exit(e, out, err);
    result.out = out.str();
    // The tool promises one status for every kind of bad command line.
    result.status = code == 0 ? 0 : 2;
    result.err = code == 0 ? "" : "varnoth-cli: " + err.str();
    return result;
  }

  if (a.gender.empty()) a.gender = "male";
  try {
    if (*stats) {
      result.out = Stats(a, ParseOutputFormat("--format", a.format));
    } else if (*start) {
      result.out = Start(a, ParseOutputFormat("--format", a.format));
    } else if (*plan) {
      result.out = Plan(a, ParseOutputFormat("--format", a.format));
    } else if (*rank) {
      result.out = Rank(a, ParseOutputFormat("--format", a.format));
    } else if (*plot) {
      WriteChart("--output", a.output, Plot(a), result);
    } else if (*best) {
      const OutputFormat format = ParseOutputFormat("--format", a.format);
      const PlanInput input = ReadPlan(a);
      const std::string caption = input.caption.substr(input.caption.find(": ") + 2);
      const BestOutput output =
          RunBest(bestOptions, input.classes, input.cValues, input.request, caption, format);
      if (!bestOptions.plot.empty()) WriteChart("--plot", bestOptions.plot, output.svg, result);
      result.out += output.text;
    }
  } catch (const BadInput& e) {
    result = CliResult{2, "", std::string("varnoth-cli: ") + e.what() + "\n"};
  }
  return result;
}

}  // namespace varnoth
