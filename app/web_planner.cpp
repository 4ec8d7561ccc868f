// The planner beside the page's dialog: the plan, rank, best, stats, start,
// classes and odds questions, asked of the tables in the page's working folder
// with the words the player typed, answered by the answers room as varnoth-cli's are.
//
// Each entry point takes the form's texts as table bytes and returns a
// malloc'd, zero-ended JSON document in UTF-8 for the page to free: the one
// varnoth-cli --format json prints for the question, with the chart where
// the question has one, or {"refusal": message} for input that cannot be
// taken.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "answers/answer_json.h"
#include "answers/answer_table.h"
#include "answers/best_answer.h"
#include "answers/class_answers.h"
#include "answers/infer_answer.h"
#include "answers/odds_answer.h"
#include "answers/odds_json.h"
#include "answers/plan_answers.h"
#include "answers/question_words.h"
#include "data/byte_text.h"
#include "data/class_tables.h"
#include "road/road.h"

// planner_progress.js
extern "C" void varnoth_planner_progress(const char* words, double done, double total);
extern "C" void varnoth_planner_searches(double done, double total);

namespace varnoth {

namespace {

char* Answer(const std::function<void(JsonWriter&)>& document) {
  const std::string text = JsonText(document);
  auto* answer = static_cast<char*>(std::malloc(text.size() + 1));
  if (!answer) return nullptr;
  std::memcpy(answer, text.data(), text.size() + 1);
  return answer;
}

std::string Text(const char* bytes) { return bytes ? bytes : ""; }

TablePair Tables(Reading& reading) {
  LoadedTables loaded = LoadTables();
  if (loaded.missing) {
    reading.Refuse("tables", std::string(loaded.missing) + " is missing or holds no " +
                                 (loaded.missing == CLASS_FILE_NAME ? "class" : "C value") +
                                 " rows");
  }
  return std::move(loaded.tables);
}

// The words of text between runs of any of separators.
std::vector<std::string> WordsBetween(std::string_view text, std::string_view separators) {
  std::vector<std::string> words;
  size_t at = text.find_first_not_of(separators);
  while (at != std::string_view::npos) {
    const size_t end = text.find_first_of(separators, at);
    words.emplace_back(text.substr(at, end - at));
    at = text.find_first_not_of(separators, end);
  }
  return words;
}

// The steps field holds the steps as one text.
std::vector<std::string> Words(std::string_view text) { return WordsBetween(text, " \t,"); }

// The sightings field holds sightings and steps separated by blanks, as a
// sighting holds commas.
std::vector<std::string> BlankWords(std::string_view text) { return WordsBetween(text, " \t\n"); }

// The names of the planner's fields, as the page labels them (index.html),
// so that a refusal points at the field the player sees.
const PlanFieldNames PLAN_FIELDS{"Gender",
                                 "Starting class",
                                 "Seed of Base Class and Start",
                                 "Statpoints",
                                 "Seed or statpoints",
                                 "give exactly one of a seed and the statpoints",
                                 "At level",
                                 "Steps"};
// The page builds a table's every cell on its own thread: some thousands of
// rows take a second or more, and a recipe can ask for a million.
constexpr uint64_t MOST_PAGE_ROWS = 5000;
// best sets out from level 1, as its form says.
const PlanFieldNames BEST_START_FIELDS{"Gender",
                                       "Starting class",
                                       "Seed of Base Class and Start",
                                       "Level 1 statpoints",
                                       "Seed or level 1 statpoints",
                                       "give exactly one of a seed and the level 1 statpoints"};
const RankFieldNames RANK_FIELDS{"Stat", "Gender", "From level", "To level",
                                 "Statpoints at the first level"};
// One field holds the stats whichever the question.
const BestFieldNames BEST_FIELDS{"Stats", "Stats", "Budget", "Cost", "End level", "Most phases"};
// A sum's conditions are in a field of their own.
const BestFieldNames BEST_KEEP_FIELDS{"Stats",    "Keep",      "Budget",
                                      "Cost",     "End level", "Most phases"};
const StatsFieldNames STATS_FIELDS{"Statpoints",
                                   "Gender",
                                   "Class",
                                   "Multipliers",
                                   "Class or multipliers",
                                   "give exactly one of a class and the multipliers"};
const StartFieldNames START_FIELDS{"Gender", "Class", "Seed of Base Class and Start", "Presses"};
const OddsFieldNames ODDS_FIELDS{"Gender", "Starting class", "Conditions",
                                 "Road",   "Presses",        "Threads"};

// The worker's page hears how far a question is, a stage at a time, in the
// stage's own words; the counts pass as doubles, exact up to 2^53.
void PostProgress(const std::string& words, uint64_t done, uint64_t total) {
  varnoth_planner_progress(words.c_str(), static_cast<double>(done), static_cast<double>(total));
}
const InferFieldNames INFER_FIELDS{"Gender", "Class", "Sightings and steps"};

PlanWords PagePlanWords(const char* gender, const char* classCode, const char* seed,
                        const char* statpoints, const char* level, const char* steps) {
  return PlanWords{Text(gender),     Text(classCode),    Text(seed),
                   Text(statpoints), Words(Text(steps)), Text(level)};
}

char* Refused(const Refusal& refusal) {
  return Answer([&](JsonWriter& json) {
    json.BeginObject();
    json.Member("refusal", RefusalText(refusal));
    json.EndObject();
  });
}

char* Tabled(const Table& table, const ShownBeside& beside = {}) {
  return Answer([&](JsonWriter& json) { WriteTableJson(table, json, beside); });
}

char* Tabled(const TableAnswer& answer) {
  if (answer.refusal) return Refused(*answer.refusal);
  return Tabled(answer.table);
}

}  // namespace

}  // namespace varnoth

extern "C" {

// level: the level the statpoints are held at, "" for 1.
EMSCRIPTEN_KEEPALIVE char* varnoth_planner_plan(const char* gender, const char* classCode,
                                                const char* seed, const char* statpoints,
                                                const char* level, const char* steps,
                                                int everyLevel) {
  const varnoth::PlanWords words =
      varnoth::PagePlanWords(gender, classCode, seed, statpoints, level, steps);
  // The table takes as many rows as the page can show; the chart as many
  // steps as plot draws.
  const bool chart = words.steps.size() <= varnoth::MAX_CHART_STEPS;
  const varnoth::PlanAnswer answer =
      varnoth::AnswerPlan(words, varnoth::PLAN_FIELDS, varnoth::Tables, everyLevel != 0, chart,
                          varnoth::MOST_PAGE_ROWS);
  if (answer.refusal) return varnoth::Refused(*answer.refusal);
  varnoth::ShownBeside beside{{}, answer.chartSvg};
  if (!chart) {
    beside.lines = {answer.table.caption, "no chart: " + std::to_string(words.steps.size()) +
                                              " steps, a chart takes at most " +
                                              std::to_string(varnoth::MAX_CHART_STEPS)};
  }
  return varnoth::Tabled(answer.table, beside);
}

EMSCRIPTEN_KEEPALIVE char* varnoth_planner_rank(const char* stat, const char* gender,
                                                const char* from, const char* to,
                                                const char* statpoints) {
  using varnoth::Text;
  const varnoth::RankAnswer answer =
      varnoth::AnswerRank({Text(stat), Text(gender), Text(from), Text(to), Text(statpoints)},
                          varnoth::RANK_FIELDS, varnoth::Tables);
  if (answer.refusal) return varnoth::Refused(*answer.refusal);
  return varnoth::Tabled(answer.table);
}

// maximize or reach: the one the player asked, the other ""; keep what a
// sum's road must keep; maxPhases "" for any number of phases.
EMSCRIPTEN_KEEPALIVE char* varnoth_planner_best(const char* gender, const char* classCode,
                                                const char* seed, const char* statpoints,
                                                const char* maximize, const char* reach,
                                                const char* keep, const char* budget,
                                                const char* cost, const char* endLevel,
                                                const char* maxPhases) {
  using varnoth::Text;
  varnoth::Reading reading;
  const bool sum = *maximize != '\0';
  const varnoth::PlanInput input = varnoth::ReadPlan(
      reading, varnoth::PagePlanWords(gender, classCode, seed, statpoints, "", ""),
      varnoth::BEST_START_FIELDS, varnoth::Tables);
  // Keep stands after Stats in the form, so a wrong Stats is named first;
  // without Stats the question itself is missing, and that is what is said.
  if (!sum && *keep != '\0' && *reach != '\0') {
    varnoth::ReachConditions(reading, varnoth::BEST_FIELDS.reach, Text(reach));
    reading.Refuse("Keep", "only with Maximize the sum; a road to stats takes every condition "
                           "in Stats");
  }
  const varnoth::BestWords words{Text(maximize), Text(sum ? keep : reach), Text(budget),
                                 Text(cost),     Text(endLevel),          Text(maxPhases)};
  // The page shows whole percents, so a count is posted only as it moves
  // one on: a part of thousands of steps sends no more than a hundred
  // messages.
  std::string stage;
  uint64_t shown = 0;
  varnoth::BestProgress progress;
  progress.begin = [&](varnoth::BestStage begun) {
    stage = varnoth::BestStageWords(begun);
    shown = 0;
    varnoth::PostProgress(stage, 0, 0);
  };
  progress.report = [&](uint64_t done, uint64_t total) {
    const uint64_t percent = total == 0 ? 0 : done * 100 / total;
    if (done != 0 && percent == shown) return;
    shown = percent;
    varnoth::PostProgress(stage, done, total);
  };
  // The searches of a trade-off, which the page counts apart.
  progress.searches = [](uint64_t done, uint64_t total) {
    varnoth_planner_searches(static_cast<double>(done), static_cast<double>(total));
  };
  const varnoth::BestFieldNames& names = sum ? varnoth::BEST_KEEP_FIELDS : varnoth::BEST_FIELDS;
  const varnoth::BestAnswer answer =
      varnoth::AnswerBest(reading, words, names, input.tables, input.request, progress);
  if (reading.refusal) return varnoth::Refused(*reading.refusal);
  std::string chart;
  if (answer.result.road) {
    varnoth::PostProgress("drawing the chart", 0, 0);
    chart = varnoth::BestChartSvg(input.tables, input.request, answer, input.start);
  }
  return varnoth::Answer([&](varnoth::JsonWriter& json) {
    varnoth::WriteBestJson(input.tables.classes, answer, input.start, json, chart);
  });
}

EMSCRIPTEN_KEEPALIVE char* varnoth_planner_stats(const char* statpoints, const char* gender,
                                                 const char* classCode, const char* multipliers) {
  using varnoth::Text;
  return varnoth::Tabled(
      varnoth::AnswerStats({Text(statpoints), Text(gender), Text(classCode), Text(multipliers)},
                           varnoth::STATS_FIELDS, varnoth::Tables));
}

// range: the lowest and highest draws instead of presses.
EMSCRIPTEN_KEEPALIVE char* varnoth_planner_start(const char* gender, const char* classCode,
                                                 const char* seed, const char* count, int range) {
  using varnoth::Text;
  return varnoth::Tabled(
      varnoth::AnswerStart({Text(gender), Text(classCode), Text(seed), Text(count), range != 0},
                           varnoth::START_FIELDS, varnoth::Tables, [] { return false; }));
}

// where: the conditions, comma separated; road: the steps, as plan's.
EMSCRIPTEN_KEEPALIVE char* varnoth_planner_odds(const char* gender, const char* classCode,
                                                const char* where, const char* road,
                                                const char* presses) {
  using varnoth::Text;
  const std::string conditions = Text(where);
  std::string stage;
  varnoth::OddsProgress progress;
  progress.begin = [&stage](varnoth::OddsStage begun) {
    stage = varnoth::OddsStageWords(begun);
    varnoth::PostProgress(stage, 0, 1);
  };
  progress.report = [&stage](uint64_t done, uint64_t total) {
    varnoth::PostProgress(stage, done, total);
  };
  const varnoth::OddsAnswer answer = varnoth::AnswerOdds(
      {Text(gender), Text(classCode),
       conditions.empty() ? std::vector<std::string>{} : std::vector<std::string>{conditions},
       varnoth::Words(Text(road)), Text(presses), ""},
      varnoth::ODDS_FIELDS, varnoth::Tables, progress);
  if (answer.refusal) return varnoth::Refused(*answer.refusal);
  return varnoth::Answer([&](varnoth::JsonWriter& json) { varnoth::WriteOddsJson(answer, json); });
}

EMSCRIPTEN_KEEPALIVE char* varnoth_planner_classes() {
  return varnoth::Tabled(varnoth::AnswerClasses(varnoth::Tables));
}

// fromStart: the character was rolled by Start as the class. The page shows
// the sets at Start but does not count the source's states that fit, a count
// on every core that varnoth-cli infer --start makes.
EMSCRIPTEN_KEEPALIVE char* varnoth_planner_infer(const char* gender, const char* classCode,
                                                 const char* sightings, int fromStart) {
  using varnoth::Text;
  const varnoth::InferWords words{Text(gender), Text(classCode), fromStart != 0,
                                  varnoth::BlankWords(Text(sightings))};
  const varnoth::InferReply reply =
      varnoth::AnswerInfer(words, varnoth::INFER_FIELDS, varnoth::Tables);
  if (reply.refusal) return varnoth::Refused(*reply.refusal);
  return varnoth::Answer([&](varnoth::JsonWriter& json) {
    varnoth::WriteInferJson(words, reply, std::nullopt, json);
  });
}

}  // extern "C"
