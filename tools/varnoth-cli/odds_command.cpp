// varnoth-cli odds: the answer of answers/, in the tool's forms.
#include "tools/varnoth-cli/odds_command.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "answers/odds_answer.h"
#include "answers/odds_question.h"
#include "answers/question_words.h"
#include "data/byte_text.h"
#include "road/odds.h"
#include "tools/varnoth-cli/bad_input.h"
#include "tools/varnoth-cli/output_table.h"
#include "tools/varnoth-cli/progress_bar.h"

namespace varnoth {

namespace {

struct OddsArguments {
  std::string tables;
  std::string format = "text";
  std::string classCode;
  std::string gender;
  std::vector<std::string> where;
  std::vector<std::string> road;
  std::string presses;
  std::string threads;
};

double Ratio(uint64_t numerator, uint64_t denominator) {
  return static_cast<double>(numerator) / static_cast<double>(denominator);
}

const OddsFieldNames ODDS_FIELDS{"--gender", "--class",   "--where",
                                 "--road",   "--presses", "--threads"};

// Each stage's own bar, so that the count's waits its second afresh.
OddsProgress Bars(std::optional<ProgressBar>& bar,
                  std::function<void(uint64_t, uint64_t)>& report) {
  OddsProgress progress;
  progress.begin = [&](OddsStage stage) {
    bar.reset();
    bar.emplace(stage == OddsStage::Walk ? "walking the road" : "counting");
    report = bar->Callback();
  };
  progress.report = [&](uint64_t done, uint64_t total) {
    if (report) report(done, total);
  };
  return progress;
}

std::string DistributionJson(const OddsAnswer& answer) {
  nlohmann::ordered_json draws = nlohmann::ordered_json::array();
  for (const OddsSpread& spread : answer.spreads) {
    const DistributionSummary& s = spread.summary;
    nlohmann::ordered_json bins = nlohmann::ordered_json::array();
    for (const DistributionBin& bin : s.bins) {
      bins.push_back({{"from", bin.lowest}, {"to", bin.highest}, {"states", bin.states}});
    }
    draws.push_back({{"draw", spread.draw},
                     {"of", spread.of},
                     {"lowest", s.lowest},
                     {"lower_quartile", s.lowerQuartile},
                     {"median", s.median},
                     {"upper_quartile", s.upperQuartile},
                     {"highest", s.highest},
                     {"values", s.distinct},
                     {"commonest", s.commonest.value},
                     {"commonest_states", s.commonest.states},
                     {"rarest_states", s.rarest},
                     {"histogram", std::move(bins)}});
  }
  const nlohmann::ordered_json document = {{"caption", Latin1ToUtf8(answer.tables[0].caption)},
                                           {"total", RANDOM_STATES},
                                           {"draws", std::move(draws)}};
  return document.dump(2) + "\n";
}

std::string CountJson(const OddsAnswer& answer) {
  nlohmann::ordered_json document = {{"caption", Latin1ToUtf8(answer.tables[0].caption)}};
  if (!answer.notes.empty()) {
    document["notes"] = nlohmann::ordered_json::array();
    for (const std::string& note : answer.notes) document["notes"].push_back(Latin1ToUtf8(note));
  }
  if (!answer.why.empty()) {
    document["why"] = nlohmann::ordered_json::array();
    for (const std::string& why : answer.why) document["why"].push_back(Latin1ToUtf8(why));
  }
  if (!answer.presses) {
    document["count"] = answer.count;
    document["total"] = RANDOM_STATES;
    document["fraction"] = OddsFraction(answer.count, RANDOM_STATES);
    document["percent"] = Ratio(answer.count * 100, RANDOM_STATES);
    return document.dump(2) + "\n";
  }
  const PressOdds& odds = *answer.presses;
  document["presses"] = *answer.question.presses;
  document["count"] = odds.met;
  document["total"] = RANDOM_STATES;
  document["fraction"] = OddsFraction(odds.met, RANDOM_STATES);
  document["percent"] = Ratio(odds.met * 100, RANDOM_STATES);
  document["first_press_count"] = odds.firstMet;
  document["never_count"] = odds.neverMet;
  if (answer.meeting == 0) {
    document["expected_presses"] = nullptr;
  } else {
    document["expected_presses"] = Ratio(odds.pressSum, answer.meeting);
    document["expected_presses_fraction"] = OddsFraction(odds.pressSum, answer.meeting);
  }
  // A state that never meets is left out of the mean: its wait has no end.
  document["expected_over_states"] = answer.meeting;
  document["presses_for_chance"] = nlohmann::ordered_json::array();
  for (const OddsChance& chance : answer.chances) {
    nlohmann::ordered_json entry = {
        {"chance_percent", chance.percent}, {"presses", nullptr}, {"count", nullptr}};
    if (chance.presses) {
      entry["presses"] = *chance.presses;
      entry["count"] = chance.met;
    }
    document["presses_for_chance"].push_back(std::move(entry));
  }
  return document.dump(2) + "\n";
}

std::string RunOdds(const OddsArguments& a, const OddsTablesLoader& load) {
  const OutputFormat format = ParseOutputFormat("--format", a.format);
  std::optional<ProgressBar> bar;
  std::function<void(uint64_t, uint64_t)> report;
  OddsAnswer answer = AnswerOdds(
      {a.gender, a.classCode, a.where, a.road, a.presses, a.threads}, ODDS_FIELDS,
      [&](Reading& loading) { return load(loading, a.tables); }, Bars(bar, report));
  report = nullptr;
  bar.reset();
  RequireAnswer(answer.refusal);
  if (format == OutputFormat::Json) {
    return answer.question.conditions.empty() ? DistributionJson(answer) : CountJson(answer);
  }
  // Notes and why a condition cannot be met go under the first table in text
  // and Markdown. CSV holds rows alone: the first table's rows carry why in a
  // column of their own, where there is one.
  if (format == OutputFormat::Csv && !answer.why.empty()) {
    std::string why;
    for (const std::string& line : answer.why) why += (why.empty() ? "" : "; ") + line;
    Table& first = answer.tables[0];
    first.columns.push_back({"why", "why", true});
    for (Row& row : first.rows) row.push_back(why);
  }
  std::string out;
  for (std::size_t i = 0; i < answer.tables.size(); ++i) {
    if (i != 0) out += "\n";
    out += FormatTable(answer.tables[i], format);
    const bool said = !answer.notes.empty() || !answer.why.empty();
    if (i == 0 && said && format != OutputFormat::Csv) {
      out += "\n";
      for (const std::string& note : answer.notes) out += DisplayText(note) + "\n";
      for (const std::string& why : answer.why) out += "why: " + DisplayText(why) + "\n";
    }
  }
  return out;
}

}  // namespace

OddsCommand AddOddsCommand(CLI::App& app, OddsTablesLoader load) {
  auto a = std::make_shared<OddsArguments>();
  CLI::App* odds = app.add_subcommand(
      "odds", "Exact odds of a Start, counted over all 4294967296 of the random source's states");
  odds->add_option("--class", a->classCode, "Code of the starting class, as in classxp.txt")
      ->type_name("CODE")
      ->required();
  odds->add_option("--gender", a->gender, "male, female, zodiac-beast or monster, in any case")
      ->type_name("GENDER")
      ->required();
  odds->add_option("--where", a->where,
                   "Conditions a Start must meet, comma-separated, such as "
                   "\"hpp>=520000,mpp>=240000\": hpp mpp pap map spp as Start leaves them, hp mp "
                   "pa ma sp at the road's end, keys in any case, operators < <= = != >= >, "
                   "numbers 0 to 4294967295 (without conditions: what each draw gives)")
      ->type_name("CONDITIONS");
  odds->add_option("--road", a->road,
                   "Steps as plan takes them (CODE:LEVEL, CODE:= or CODE), at most " +
                       std::to_string(MAX_ODDS_ROAD_STEPS) +
                       ", after which the stat conditions are read")
      ->type_name("STEP");
  odds->add_option("--presses", a->presses,
                   "Presses of Start in a row (1 to 4294967295): the odds that at least one "
                   "meets --where, and the presses to expect")
      ->type_name("N");
  odds->add_option("--threads", a->threads,
                   "Threads to count on, 1 to 1024 (default: one per core the program may use)")
      ->type_name("N");
  odds->add_option("--format", a->format,
                   "Output form: text (default), csv, json or markdown, in any case")
      ->type_name("FORM");
  odds->add_option("--tables", a->tables,
                   "Directory holding classxp.txt and cvalue.txt (default: the current directory)")
      ->type_name("DIR");
  return {odds, [a, load = std::move(load)] { return RunOdds(*a, load); }};
}

}  // namespace varnoth
