// varnoth-cli best: the options of the question, and its answer in the
// tool's output forms.
#include "tools/varnoth-cli/best_command.h"

#include <CLI/CLI.hpp>

#include "answers/answer_json.h"
#include "answers/question_words.h"
#include "data/byte_text.h"
#include "tools/varnoth-cli/bad_input.h"
#include "tools/varnoth-cli/progress_bar.h"

namespace varnoth {

namespace {

// Declares the options of a best question, has AnswerBest work out the answer, and lays that out
// as text, JSON, CSV or Markdown. AddBestOptions ties the command line to a BestOptions, which
// RunBest reads once parsing is done. RunBest refuses what it can before the search, searches
// under a progress bar, and throws any refusal before it uses the answer. The text and the chart
// are handed back to the caller rather than written here, and problems leave as BadInput.
std::string Text(const ClassTable& classes, const BestAnswer& a, const std::string& caption) {
  std::string text;
  for (const std::string& line : BestLines(a, caption)) text += DisplayText(line) + "\n";
  if (a.result.road) {
    text +=
        FormatTable(BestEndTable(classes, *a.result.road, a.request.endLevel), OutputFormat::Text);
  }
  return text;
}

// CSV and Markdown: one row with everything.
std::string AnswerRow(const ClassTable& classes, const BestAnswer& a, const std::string& caption,
                      OutputFormat format) {
  const BestResult& r = a.result;
  Table table;
  table.caption = "best: " + a.question + "; " + caption + "; " + BestVerdict(a);
  table.columns = {
      {"steps", "steps", true}, {"recipe", "recipe", true}, {"cost", "cost"}, {"value", "value"},
      {"bound", "bound"},       {"proven", "proven"},       {"met", "met"}};
  std::vector<Cell> cells;
  // The cells follow the order of the columns above. Without a road the first four are empty cells
  // rather than left out, so bound, proven and met keep their places.
  cells.emplace_back(r.road ? Cell(BestSteps(r.road->steps)) : Cell());
  cells.emplace_back(r.road ? Cell(BestRecipe(r.road->phases)) : Cell());
  cells.emplace_back(r.road ? Cell(int64_t{r.road->cost}) : Cell());
  cells.emplace_back(r.road ? Cell(static_cast<int64_t>(r.road->value)) : Cell());
  cells.emplace_back(static_cast<int64_t>(r.bound));
  cells.emplace_back(std::string(r.proven ? "true" : "false"));
  // Compared with five empty optionals, so a single end stat with a lower limit is enough to make
  // this true.
  const bool conditioned = a.request.atLeast != std::array<std::optional<uint32_t>, 5>{};
  // Left empty when the question sets no condition, as false would read as a condition that
  // failed.
  cells.emplace_back(a.request.question == BestQuestion::Reach || conditioned
                         ? Cell(std::string(r.met ? "true" : "false"))
                         : Cell());
  // The end table's headings and its first row are appended together, so headings and cells stay
  // matched. Without a road neither is added and the row is shorter.
  if (r.road) {
    const Table end = BestEndTable(classes, *r.road, a.request.endLevel);
    table.columns.insert(table.columns.end(), end.columns.begin(), end.columns.end());
    cells.insert(cells.end(), end.rows[0].begin(), end.rows[0].end());
  }
  // Why a condition cannot be met: under the table in Markdown, as text says
  // it; in a column of its own in CSV, which holds rows alone.
  const std::vector<std::string> why = BestWhy(a);
  std::string below;
  if (!why.empty() && format == OutputFormat::Csv) {
    std::string joined;
    // Two reasons a and b become a; b in one cell, the separator being left out before the first.
    for (const std::string& line : why) joined += (joined.empty() ? "" : "; ") + line;
    table.columns.push_back({"why", "why", true});
    cells.emplace_back(joined);
  } else if (!why.empty()) {
    // The line end sets the reasons apart from the table, since Markdown takes a line directly
    // below a table as one more row.
    below = "\n";
    for (const std::string& line : why) below += "why: " + DisplayText(line) + "\n";
  }
  table.rows.push_back(std::move(cells));
  return FormatTable(table, format) + below;
}

}  // namespace

// CLI11 keeps references to the bound fields and fills them when the command line is parsed, so
// options must still exist then. No validator is attached here, so the ranges in the help texts
// are not enforced by these declarations.
void AddBestOptions(CLI::App& command, BestOptions& options) {
  BestWords& words = options.words;
  command
      .add_option("--maximize", words.maximize,
                  "The sum of end stats to make largest, such as pa, pa+ma or 2*pa+sp "
                  "(each weight 1 to 1000000)")
      ->type_name("EXPR");
  command
      .add_option("--reach", words.reach,
                  "The end stats wanted at the least cost, as odds --where reads them, such "
                  "as \"pa>=80,sp>=20\": hp mp pa ma sp with >= or >; with --maximize, what "
                  "the road must keep")
      ->type_name("CONDITIONS");
  command
      .add_option("--budget", words.budget,
                  "The most the road may cost (needed with --maximize; default 10000 with "
                  "--reach; at most " +
                      std::to_string(MAX_BEST_BUDGET) + ")")
      ->type_name("N");
  command
      .add_option("--cost", words.cost,
                  "What counts: up (default) the levels gained, all every level moved, in "
                  "any case")
      ->type_name("COST");
  command
      .add_option("--end-level", words.endLevel, "The level the road ends at, 1 to 99 (default 99)")
      ->type_name("LEVEL");
  command
      .add_option("--max-phases", words.maxPhases,
                  "The most phases (cycles repeated) the road may have, 1 to " +
                      std::to_string(MOST_MAX_PHASES) +
                      "; also prints the best with each number of phases up to it")
      ->type_name("K");
  command
      .add_option("--plot", options.plot,
                  "Also write the road's chart as SVG to this file (as plot --output writes)")
      ->type_name("FILE");
}

// The callbacks hold references to bar and search, so both must outlive the returned value. They
// share search as the label's prefix: searches sets it, and the next begin shows it in front of
// the stage's words. It stays as the caller made it until searches is called.
BestProgress BestBar(ProgressBar& bar, std::string& search) {
  BestProgress progress;
  // Off a terminal the callbacks are returned as they were constructed, with none of them tied to
  // the bar.
  if (!bar.OnTerminal()) return progress;
  progress.begin = [&bar, &search](BestStage stage) { bar.Rename(search + BestStageWords(stage)); };
  progress.report = bar.Callback();
  progress.searches = [&search](uint64_t done, uint64_t total) {
    // done counts finished searches, so the one now running is one more: 0 of 3 done gives the
    // prefix search 1 of 3.
    search = "search " + std::to_string(done + 1) + " of " + std::to_string(total) + ": ";
  };
  return progress;
}

// The tool's names of the question's fields, as its refusals name them.
const BestFieldNames BEST_FIELDS{"--maximize", "--reach",     "--budget",
                                 "--cost",     "--end-level", "--max-phases"};

BestOutput RunBest(const BestOptions& options, const TablePair& tables, const PlanRequest& start,
                   const std::string& startCaption, OutputFormat format,
                   const std::function<std::string(const BestAnswer&)>& note) {
  const ClassTable& classes = tables.classes;
  // This check and the next stand ahead of the search, so a call that is bound to be refused does
  // not wait for it.
  if (!start.steps.empty()) {
    throw BadInput("STEP", "best finds the steps itself; give none");
  }
  if (options.plot == "-") {
    throw BadInput("--plot", "needs a file name; the answer itself goes to standard output");
  }
  // Declared outside the lambda because the refusal is looked at after the bar's scope has closed.
  Reading reading;
  const BestAnswer a = [&] {
    // Wiped before anything else is written, the refusal included.
    ProgressBar bar("searching");
    std::string search;
    return AnswerBest(reading, options.words, BEST_FIELDS, tables, start, BestBar(bar, search));
  }();
  // Has to stay ahead of note and of every formatter below, so that none of them is given the
  // answer to a refused question.
  RequireAnswer(reading.refusal);
  // note may be an empty function, and calling one would throw. Its text is appended directly, so
  // any separator has to come from note itself.
  const std::string caption = note ? startCaption + note(a) : startCaption;

  BestOutput output;
  switch (format) {
    case OutputFormat::Text:
      output.text = Text(classes, a, caption);
      break;
    case OutputFormat::Json:
      output.text =
          ToolJsonText([&](JsonWriter& json) { WriteBestJson(classes, a, caption, json); });
      break;
    case OutputFormat::Csv:
    case OutputFormat::Markdown:
      output.text = AnswerRow(classes, a, caption, format);
      break;
  }
  if (!options.plot.empty()) {
    // Whether a road exists is known only after the search. The throw also drops the text already
    // formatted, so a caller that asked for a chart gets either both parts or neither.
    if (!a.result.road) throw BadInput("--plot", "there is no road to draw");
    // Drawn with the same caption as the text; svg is not assigned when no --plot file was given.
    output.svg = BestChartSvg(tables, start, a, caption);
  }
  return output;
}

}  // namespace varnoth
