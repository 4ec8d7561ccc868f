// varnoth-cli odds: the answer of answers/, in the tool's forms.
#include "tools/varnoth-cli/odds_command.h"

#include <memory>
#include <optional>

#include "answers/odds_answer.h"
#include "answers/odds_json.h"
#include "answers/odds_question.h"
#include "answers/question_words.h"
#include "data/byte_text.h"
#include "road/odds.h"
#include "tools/varnoth-cli/bad_input.h"
#include "tools/varnoth-cli/output_table.h"
#include "tools/varnoth-cli/progress_bar.h"

namespace varnoth {

namespace {

// Registers odds on the command-line app and answers it once parsing is done. The options and the
// run function AddOddsCommand returns share one OddsArguments: parsing fills it, RunOdds reads it,
// so run must be called after the parse. RunOdds passes the words on as text to AnswerOdds, which
// loads the tables through a callback and drives the progress bars that Bars sets up. The answer
// comes back as one string, either a JSON document or tables with notes.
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

// Positional: the names stand in the order in which RunOdds lists the values, gender before class,
// so the two lists must change together.
const OddsFieldNames ODDS_FIELDS{"--gender", "--class",   "--where",
                                 "--road",   "--presses", "--threads"};

// Each stage's own bar, so that the count's waits its second afresh.
OddsProgress Bars(std::optional<ProgressBar>& bar,
                  std::function<void(uint64_t, uint64_t)>& report) {
  // Both callbacks hold bar and report by reference, so the caller's two variables must outlive
  // the returned progress.
  OddsProgress progress;
  progress.begin = [&](OddsStage stage) {
    bar.reset();
    bar.emplace(OddsStageWords(stage));
    // The old callback belonged to the bar just destroyed, so it is replaced along with it.
    report = bar->Callback();
  };
  progress.report = [&](uint64_t done, uint64_t total) {
    // report is empty until a stage begins, and calling an empty std::function throws.
    if (report) report(done, total);
  };
  return progress;
}

std::string RunOdds(const OddsArguments& a, const OddsTablesLoader& load) {
  // Parsed before anything is counted, so a misspelt format is refused at once.
  const OutputFormat format = ParseOutputFormat("--format", a.format);
  std::optional<ProgressBar> bar;
  std::function<void(uint64_t, uint64_t)> report;
  OddsAnswer answer = AnswerOdds(
      {a.gender, a.classCode, a.where, a.road, a.presses, a.threads}, ODDS_FIELDS,
      [&](Reading& loading) { return load(loading, a.tables); }, Bars(bar, report));
  // The callback goes before the bar it came from, and both before a refusal is thrown or any
  // output is returned.
  report = nullptr;
  bar.reset();
  RequireAnswer(answer.refusal);
  if (format == OutputFormat::Json) {
    return ToolJsonText([&](JsonWriter& json) { WriteOddsJson(answer, json); });
  }
  // Notes and why a condition cannot be met go under the first table in text
  // and Markdown. CSV holds rows alone: the first table's rows carry why in a
  // column of their own, where there is one.
  if (format == OutputFormat::Csv && !answer.why.empty()) {
    // Several reasons share one field, joined by "; ": "a" and "b" become "a; b". Every row
    // repeats the same text, which keeps each row as long as the heading.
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
  // The options are bound to these members by reference and only run owns them, so run must be
  // kept until the command line is parsed.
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
  // Presses and threads are bound as text, so the parser checks no number here; an option left out
  // passes on an empty string.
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
