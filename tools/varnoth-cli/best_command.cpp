// varnoth-cli best: reads the question, asks the road library, writes the
// answer with its proof or its gap.
#include "tools/varnoth-cli/best_command.h"

#include <CLI/CLI.hpp>
#include <array>
#include <nlohmann/json.hpp>

#include "chart/road_chart.h"
#include "road/best.h"
#include "tools/varnoth-cli/cli_input.h"

namespace varnoth {

namespace {

constexpr std::array<const char*, 5> STAT_LABELS = {"HP", "MP", "PA", "MA", "SP"};
constexpr std::array<const char*, 5> STAT_KEYS = {"hp", "mp", "pa", "ma", "sp"};
constexpr std::array<const char*, 5> STATPOINT_LABELS = {"HPP", "MPP", "PAP", "MAP", "SPP"};
constexpr std::array<const char*, 5> STATPOINT_KEYS = {"hpp", "mpp", "pap", "map", "spp"};
constexpr uint32_t MOST_WEIGHT = 1000000;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ' && c != '\t') kept.push_back(c);
  }
  return kept;
}

// Parts of text between separators; an empty part is kept, so that it is refused.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = text.find(separator, begin);
    parts.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) return parts;
    begin = end + 1;
  }
}

// pa, pa+ma, 2*pa+sp: a weight per stat; a stat named twice adds up.
StatRow ParseWeights(std::string_view argument, std::string_view text) {
  const std::string expected = "expected a sum of stats such as pa, pa+ma or 2*pa+sp";
  const std::string all = WithoutBlanks(text);
  if (all.empty()) throw BadInput(std::string(argument), "empty, " + expected);
  StatRow weights{};
  for (const std::string& term : Split(all, '+')) {
    if (term.empty()) throw BadInput(std::string(argument), Quoted(text) + ": " + expected);
    const std::size_t star = term.find('*');
    uint32_t weight = 1;
    std::string stat = term;
    if (star != std::string::npos) {
      weight = ParseNumber(std::string(argument) + " weight of " + Quoted(term),
                           term.substr(0, star), 1, MOST_WEIGHT);
      stat = term.substr(star + 1);
    }
    const StatIndex index = ParseStat(std::string(argument) + " " + Quoted(term), stat);
    if (weights[index] + weight > MOST_WEIGHT) {
      throw BadInput(std::string(argument),
                     "the weight of " + stat + " is above " + std::to_string(MOST_WEIGHT));
    }
    weights[index] += weight;
  }
  return weights;
}

// pa>=80,sp>=20: the least value wanted of each stat named.
std::array<std::optional<uint32_t>, 5> ParseConditions(std::string_view argument,
                                                       std::string_view text) {
  const std::string expected = "expected conditions such as pa>=80,sp>=20";
  const std::string all = WithoutBlanks(text);
  if (all.empty()) throw BadInput(std::string(argument), "empty, " + expected);
  std::array<std::optional<uint32_t>, 5> atLeast{};
  for (const std::string& condition : Split(all, ',')) {
    const std::size_t at = condition.find(">=");
    if (at == std::string::npos) {
      throw BadInput(std::string(argument), Quoted(condition) + " is not a condition, " + expected);
    }
    const std::string where = std::string(argument) + " " + Quoted(condition);
    const StatIndex index = ParseStat(where, condition.substr(0, at));
    if (atLeast[index]) {
      throw BadInput(std::string(argument), STAT_KEYS[index] + std::string(" is named twice"));
    }
    atLeast[index] = ParseNumber(where, condition.substr(at + 2), 0, 4294967295u);
  }
  return atLeast;
}

std::string Expression(const BestRequest& request) {
  std::string text;
  for (int i = 0; i < 5; ++i) {
    if (request.question == BestQuestion::Maximize) {
      if (request.weights[i] == 0) continue;
      text += text.empty() ? "" : "+";
      if (request.weights[i] != 1) text += std::to_string(request.weights[i]) + "*";
      text += STAT_KEYS[i];
    } else if (request.atLeast[i]) {
      text += (text.empty() ? "" : ",") + std::string(STAT_KEYS[i]) +
              ">=" + std::to_string(*request.atLeast[i]);
    }
  }
  return text;
}

std::string StepText(const RoadStep& step) {
  return DisplayText(step.code) + ":" + (step.level ? std::to_string(*step.level) : "=");
}

std::string JoinedSteps(const std::vector<RoadStep>& steps) {
  std::string text;
  for (const RoadStep& step : steps) text += (text.empty() ? "" : " ") + StepText(step);
  return text;
}

struct Answer {
  BestRequest request;
  BestResult result;
  std::string question;  // "maximize pa" or "reach pa>=80"
  std::string costWord;  // what a unit of cost is
};

std::string Verdict(const Answer& answer) {
  const BestResult& r = answer.result;
  const bool maximize = answer.request.question == BestQuestion::Maximize;
  const uint64_t budget = static_cast<uint64_t>(answer.request.budget);
  if (maximize) {
    if (!r.road) return "no road within the budget ends at the end level";
    if (r.proven) return "value " + std::to_string(r.road->value) + ", proven optimal";
    return "value " + std::to_string(r.road->value) + ", best found; bound " +
           std::to_string(r.bound) + ", gap " + std::to_string(r.bound - r.road->value);
  }
  const std::string least = "every road meeting them costs at least ";
  if (r.met) {
    const uint64_t cost = static_cast<uint64_t>(r.road->cost);
    if (r.proven) return "cost " + std::to_string(cost) + ", proven cheapest";
    return "cost " + std::to_string(cost) + ", best found; " + least + std::to_string(r.bound) +
           ", gap " + std::to_string(cost - r.bound);
  }
  std::string text = "no road within the budget of " + std::to_string(budget) + " found meeting " +
                     Expression(answer.request);
  if (r.proven) return text + " (proven: none within the budget can)";
  return text + " (not proven: " + least + std::to_string(r.bound) + ")";
}

Table EndTable(const ClassTable& classes, const BestRoad& road, int32_t endLevel) {
  Table table;
  table.columns = {{"level", "level"}, {"class", "class"}};
  for (int i = 0; i < 5; ++i) table.columns.push_back({STATPOINT_LABELS[i], STATPOINT_KEYS[i]});
  for (int i = 0; i < 5; ++i) table.columns.push_back({STAT_LABELS[i], STAT_KEYS[i]});
  std::vector<Cell> cells{int64_t{endLevel}, classes.rows[road.endRow].code};
  for (const uint32_t v : road.statpoints) cells.emplace_back(int64_t{v});
  for (const uint32_t v : road.stats) cells.emplace_back(int64_t{v});
  table.rows.push_back(std::move(cells));
  return table;
}

std::string Text(const ClassTable& classes, const Answer& a, const std::string& caption) {
  std::string text = "best: " + a.question + "; " + caption + "; budget " +
                     std::to_string(a.request.budget) + " " + a.costWord + ", end level " +
                     std::to_string(a.request.endLevel) + "\n";
  const BestResult& r = a.result;
  if (r.road) {
    text += "road: " + (r.road->steps.empty() ? "(no steps)" : JoinedSteps(r.road->steps)) + "\n";
    text += "cost: " + std::to_string(r.road->cost) + " " + a.costWord + "\n";
  }
  text += "answer: " + Verdict(a) + "\n";
  if (r.road)
    text += FormatTable(EndTable(classes, *r.road, a.request.endLevel), OutputFormat::Text);
  return text;
}

std::string Json(const ClassTable& classes, const Answer& a) {
  const BestResult& r = a.result;
  const bool maximize = a.request.question == BestQuestion::Maximize;
  nlohmann::ordered_json json;
  json["question"] = maximize ? "maximize" : "reach";
  json["expression"] = Expression(a.request);
  json["budget"] = a.request.budget;
  json["cost_counts"] = a.request.cost == RoadCost::LevelsGained ? "up" : "all";
  json["end_level"] = a.request.endLevel;
  json["found"] = r.road.has_value();
  json["steps"] = nlohmann::json::array();
  json["cost"] = nullptr;
  json["value"] = nullptr;
  json["stats"] = nullptr;
  json["statpoints"] = nullptr;
  json["end_class"] = nullptr;
  if (r.road) {
    for (const RoadStep& step : r.road->steps) json["steps"].push_back(StepText(step));
    json["cost"] = r.road->cost;
    json["value"] = r.road->value;
    json["end_class"] = DisplayText(classes.rows[r.road->endRow].code);
    json["stats"] = nlohmann::ordered_json::object();
    json["statpoints"] = nlohmann::ordered_json::object();
    for (int i = 0; i < 5; ++i) {
      json["stats"][STAT_KEYS[i]] = r.road->stats[i];
      json["statpoints"][STATPOINT_KEYS[i]] = r.road->statpoints[i];
    }
  }
  if (!maximize) json["met"] = r.met;
  json["proven"] = r.proven;
  json["bound"] = r.bound;
  json["bound_is"] = maximize ? "largest value" : "least cost";
  if (r.road && maximize) json["gap"] = r.bound - r.road->value;
  if (r.road && r.met) json["gap"] = static_cast<uint64_t>(r.road->cost) - r.bound;
  return json.dump(2) + "\n";
}

// CSV and Markdown: one row with everything.
std::string AnswerRow(const ClassTable& classes, const Answer& a, const std::string& caption,
                      OutputFormat format) {
  const BestResult& r = a.result;
  Table table;
  table.caption = "best: " + a.question + "; " + caption + "; " + Verdict(a);
  table.columns = {{"steps", "steps"}, {"cost", "cost"},     {"value", "value"},
                   {"bound", "bound"}, {"proven", "proven"}, {"met", "met"}};
  std::vector<Cell> cells;
  cells.emplace_back(r.road ? Cell(JoinedSteps(r.road->steps)) : Cell());
  cells.emplace_back(r.road ? Cell(int64_t{r.road->cost}) : Cell());
  cells.emplace_back(r.road ? Cell(static_cast<int64_t>(r.road->value)) : Cell());
  cells.emplace_back(static_cast<int64_t>(r.bound));
  cells.emplace_back(std::string(r.proven ? "true" : "false"));
  cells.emplace_back(a.request.question == BestQuestion::Reach
                         ? Cell(std::string(r.met ? "true" : "false"))
                         : Cell());
  if (r.road) {
    const Table end = EndTable(classes, *r.road, a.request.endLevel);
    table.columns.insert(table.columns.end(), end.columns.begin(), end.columns.end());
    cells.insert(cells.end(), end.rows[0].begin(), end.rows[0].end());
  }
  table.rows.push_back(std::move(cells));
  return FormatTable(table, format);
}

}  // namespace

void AddBestOptions(CLI::App& command, BestOptions& options) {
  command.add_option("--maximize", options.maximize,
                     "The sum of end stats to make largest, such as pa, pa+ma or 2*pa+sp");
  command.add_option("--reach", options.reach,
                     "The end stats wanted, such as \"pa>=80,sp>=20\", at the least cost");
  command.add_option("--budget", options.budget,
                     "The most the road may cost (needed with --maximize; default 10000 with "
                     "--reach; at most " +
                         std::to_string(MAX_BEST_BUDGET) + ")");
  command.add_option("--cost", options.cost,
                     "What counts: up (default) the levels gained, all every level moved");
  command.add_option("--end-level", options.endLevel, "The level the road ends at (default 99)");
  command.add_option("--plot", options.plot, "Also write the road's chart as SVG to this file");
}

BestOutput RunBest(const BestOptions& options, const ClassTable& classes,
                   const CValueTable& cValues, const PlanRequest& start, const std::string& caption,
                   OutputFormat format) {
  if (!start.steps.empty()) {
    throw BadInput("STEP", "best finds the steps itself; give none");
  }
  if (options.maximize.empty() == options.reach.empty()) {
    throw BadInput("--maximize/--reach",
                   "give exactly one of --maximize EXPR and --reach CONDITIONS");
  }
  Answer a;
  a.request.gender = start.gender;
  a.request.startRow = start.startRow;
  a.request.startStatpoints = start.startStatpoints;
  if (options.cost == "up") {
    a.request.cost = RoadCost::LevelsGained;
    a.costWord = "levels gained";
  } else if (options.cost == "all") {
    a.request.cost = RoadCost::LevelsMoved;
    a.costWord = "levels moved";
  } else {
    throw BadInput("--cost", Quoted(options.cost) + " is not a cost, expected up or all");
  }
  a.request.endLevel = ParseLevel("--end-level", options.endLevel);
  if (options.plot == "-") {
    throw BadInput("--plot", "needs a file name; the answer itself goes to standard output");
  }
  if (!options.maximize.empty()) {
    a.request.question = BestQuestion::Maximize;
    a.request.weights = ParseWeights("--maximize", options.maximize);
    if (options.budget.empty()) {
      throw BadInput("--budget", "needed with --maximize: the most the road may cost");
    }
  } else {
    a.request.question = BestQuestion::Reach;
    a.request.atLeast = ParseConditions("--reach", options.reach);
  }
  a.request.budget = static_cast<int32_t>(ParseNumber(
      "--budget", options.budget.empty() ? "10000" : options.budget, 0, MAX_BEST_BUDGET));
  a.question = (a.request.question == BestQuestion::Maximize ? "maximize " : "reach ") +
               Expression(a.request);
  a.result = FindBestRoad(classes, cValues, a.request);
  // Every request was checked above; a problem here is the tool's own fault.
  if (a.result.problem) throw BadInput("best", "the search refused the question");

  BestOutput output;
  switch (format) {
    case OutputFormat::Text:
      output.text = Text(classes, a, caption);
      break;
    case OutputFormat::Json:
      output.text = Json(classes, a);
      break;
    case OutputFormat::Csv:
    case OutputFormat::Markdown:
      output.text = AnswerRow(classes, a, caption, format);
      break;
  }
  if (!options.plot.empty()) {
    if (!a.result.road) throw BadInput("--plot", "there is no road to draw");
    PlanRequest road = start;
    road.steps = a.result.road->steps;
    const PlanResult walked = ChartRoad(classes, cValues, road);
    output.svg = RoadChartSvg(classes, walked.points, "best: " + a.question + "; " + caption);
  }
  return output;
}

}  // namespace varnoth
