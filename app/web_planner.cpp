// The planner beside the page's dialog: varnoth-cli's road and rank
// questions, asked of the tables in the page's working folder with the
// words the player typed, read by the command line's own rules.
//
// Each entry point takes the form's texts as table bytes and returns a
// malloc'd, zero-ended answer for the page to free: "E" and a message for
// input that cannot be taken; "T" and a table (a caption line, a heading
// line, then one line a row, cells separated by tabs: table words hold no
// blanks); "S" and an SVG chart.
#include <emscripten/emscripten.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "chart/road_chart.h"
#include "data/class_tables.h"
#include "road/road.h"
#include "tools/varnoth-cli/cli_input.h"
#include "tools/varnoth-cli/road_input.h"
#include "ui/byte_text.h"

namespace varnoth {

namespace {

constexpr std::array<const char*, 5> STAT_HEADINGS = {"HP", "MP", "PA", "MA", "SP"};
constexpr std::array<const char*, 5> STATPOINT_HEADINGS = {"HPP", "MPP", "PAP", "MAP", "SPP"};

char* Answer(char kind, const std::string& text) {
  auto* answer = static_cast<char*>(std::malloc(text.size() + 2));
  if (!answer) return nullptr;
  answer[0] = kind;
  std::memcpy(answer + 1, text.data(), text.size());
  answer[text.size() + 1] = '\0';
  return answer;
}

std::string Text(const char* bytes) { return bytes ? bytes : ""; }

ClassTable Classes() {
  ClassTable table;
  if (LoadClassTable(table) == 0) {
    throw BadInput("tables", std::string(CLASS_FILE_NAME) + " is missing or holds no class rows");
  }
  return table;
}

CValueTable CValues() {
  CValueTable table;
  if (LoadCValueTable(table) == 0) {
    throw BadInput("tables",
                   std::string(CVALUE_FILE_NAME) + " is missing or holds no C value rows");
  }
  return table;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == ',')) ++at;
    const size_t begin = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != ',') ++at;
    if (at > begin) words.emplace_back(text.substr(begin, at - begin));
  }
  return words;
}

std::string RowText(const StatRow& row) {
  std::string text;
  for (size_t i = 0; i < row.size(); ++i) text += (i ? "," : "") + std::to_string(row[i]);
  return text;
}

void AppendCells(std::string& line, const StatRow& row) {
  for (const uint32_t value : row) line += "\t" + std::to_string(value);
}

struct Plan {
  ClassTable classes;
  CValueTable cValues;
  PlanRequest request;
  std::vector<PlanStep> steps;
  std::string caption;
};

// The road as the plan command reads it: a seed rolls Base Class and Start,
// or the level 1 statpoints are given; the steps are CODE:LEVEL words.
Plan ReadPlan(const char* gender, const char* classCode, const char* seed, const char* statpoints,
              const char* steps) {
  Plan plan;
  plan.request.gender = ParseGender("Gender", Text(gender));
  const std::string seedText = Text(seed);
  const std::string statpointText = Text(statpoints);
  if (seedText.empty() == statpointText.empty()) {
    throw BadInput("Seed/Statpoints", "give exactly one of a seed and the level 1 statpoints");
  }
  if (seedText.empty()) {
    // What a statpoint field of the dialog takes.
    plan.request.startStatpoints = ParseStatRow("Statpoints", statpointText, 1, STATPOINT_CAP);
  }
  const std::vector<std::string> stepWords = Words(Text(steps));
  for (size_t i = 0; i < stepWords.size(); ++i) {
    plan.steps.push_back(ParsePlanStep("step " + std::to_string(i + 1), stepWords[i]));
    plan.request.steps.push_back(plan.steps.back().step);
  }
  plan.classes = Classes();
  plan.cValues = CValues();
  plan.request.startRow = RequireClassCode(plan.classes, "Class", Text(classCode));
  const ClassRecord& start = plan.classes.rows[static_cast<size_t>(plan.request.startRow)];
  plan.caption = "plan: " + GenderWord(plan.request.gender) + ", starting class " +
                 ClassEntryText(start) + ", ";
  if (!seedText.empty()) {
    const uint32_t used = ParseNumber("Seed", seedText, 0, UINT32_MAX);
    RandomSource source;
    SeedRandom(source, used);
    plan.request.startStatpoints = BaseClassAndStart(plan.request.gender, start, source);
    plan.caption += "Base Class and Start with seed " + std::to_string(used);
  } else {
    plan.caption += "statpoints " + RowText(plan.request.startStatpoints) + " at level 1";
  }
  return plan;
}

std::string PlanTable(Plan& plan, bool everyLevel) {
  plan.request.everyLevel = everyLevel;
  const std::vector<RoadPoint> road =
      RequireRoad(plan.classes, plan.cValues, plan.request, plan.steps);
  std::string text = plan.caption + "\nstep\tlevel\tclass";
  for (const char* heading : STATPOINT_HEADINGS) text += std::string("\t") + heading;
  for (const char* heading : STAT_HEADINGS) text += std::string("\t") + heading;
  for (const RoadPoint& point : road) {
    text += "\n" + std::to_string(point.step) + "\t" + std::to_string(point.level) + "\t" +
            plan.classes.rows[static_cast<size_t>(point.classRow)].code;
    AppendCells(text, point.statpoints);
    AppendCells(text, point.stats);
  }
  return text;
}

std::string Optional(const std::optional<uint32_t>& value) {
  return value ? std::to_string(*value) : "";
}

std::string RankTable(const char* stat, const char* gender, const char* from, const char* to,
                      const char* statpoints) {
  RankRequest request;
  request.stat = ParseStat("Stat", Text(stat));
  request.gender = ParseGender("Gender", Text(gender));
  request.from = ParseLevel("From", Text(from));
  request.to = ParseLevel("To", Text(to));
  if (request.from == request.to) {
    throw BadInput("To", "equals From (" + std::to_string(request.from) +
                             "); levelling needs two different levels");
  }
  if (!Text(statpoints).empty()) {
    // Any statpoints a character can hold: a committed level-up may leave one
    // above the cap, a level-down one at 0.
    request.statpoints = ParseStatRow("Statpoints", Text(statpoints), 0, UINT32_MAX);
  }
  const ClassTable classes = Classes();
  const CValueTable cValues = CValues();
  const std::vector<RankEntry> entries = RankClasses(classes, cValues, request);

  const std::string point = STATPOINT_HEADINGS[request.stat];
  const std::string statName = STAT_HEADINGS[request.stat];
  const std::string fromText = std::to_string(request.from);
  const std::string toText = std::to_string(request.to);
  std::string text = "rank: " + point + " from level " + fromText + " to " + toText +
                     " as each class, " + GenderWord(request.gender) +
                     (request.to > request.from ? ", most growth first" : ", least loss first");
  text += request.statpoints ? "; start: statpoints " + RowText(*request.statpoints)
                             : "; start: each class's lowest Base Class and Start statpoints";
  text += "\nrank\tclass\tname\tC " + statName + "\t" + point + " at " + fromText + "\t" + point +
          " at " + toText + "\tchange\t" + statName + " at " + toText;
  int64_t rank = 0;
  for (const RankEntry& entry : entries) {
    const ClassRecord& row = classes.rows[static_cast<size_t>(entry.classRow)];
    const bool ranked = entry.HasData() && entry.HasResult();
    text += "\n" + (ranked ? std::to_string(++rank) : "") + "\t" + row.code + "\t" + row.name +
            "\t" + std::to_string(entry.cValue) + "\t" + Optional(entry.start) + "\t" +
            Optional(entry.end) + "\t" + (entry.HasResult() ? std::to_string(entry.Change()) : "") +
            "\t" + Optional(entry.stat);
  }
  return text;
}

// Bad input becomes the answer's message; nothing else is caught, as
// anything else is a bug.
template <typename Ask>
char* Asked(char kind, Ask ask) {
  try {
    return Answer(kind, ask());
  } catch (const BadInput& refusal) {
    return Answer('E', refusal.what());
  }
}

}  // namespace

}  // namespace varnoth

extern "C" {

EMSCRIPTEN_KEEPALIVE char* varnoth_planner_plan(const char* gender, const char* classCode,
                                                const char* seed, const char* statpoints,
                                                const char* steps, int everyLevel) {
  return varnoth::Asked('T', [&] {
    varnoth::Plan plan = varnoth::ReadPlan(gender, classCode, seed, statpoints, steps);
    return varnoth::PlanTable(plan, everyLevel != 0);
  });
}

EMSCRIPTEN_KEEPALIVE char* varnoth_planner_chart(const char* gender, const char* classCode,
                                                 const char* seed, const char* statpoints,
                                                 const char* steps) {
  return varnoth::Asked('S', [&] {
    varnoth::Plan plan = varnoth::ReadPlan(gender, classCode, seed, statpoints, steps);
    varnoth::RequireRoad(plan.classes, plan.cValues, plan.request, plan.steps);
    const varnoth::PlanResult road = varnoth::ChartRoad(plan.classes, plan.cValues, plan.request);
    return varnoth::RoadChartSvg(plan.classes, road.points, plan.caption);
  });
}

EMSCRIPTEN_KEEPALIVE char* varnoth_planner_rank(const char* stat, const char* gender,
                                                const char* from, const char* to,
                                                const char* statpoints) {
  return varnoth::Asked('T',
                        [&] { return varnoth::RankTable(stat, gender, from, to, statpoints); });
}

}  // extern "C"
