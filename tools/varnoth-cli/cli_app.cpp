// The commands and their arguments. Each command checks all its input, the
// whole road included, before it writes anything, so a refusal leaves no
// partial output behind; then it writes a row at a time.
#include "tools/varnoth-cli/cli_app.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "answers/class_answers.h"
#include "answers/infer_answer.h"
#include "answers/plan_answers.h"
#include "answers/question_words.h"
#include "data/class_tables.h"
#include "install_dirs.h"
#include "tools/varnoth-cli/bad_input.h"
#include "tools/varnoth-cli/best_command.h"
#include "tools/varnoth-cli/infer_command.h"
#include "tools/varnoth-cli/odds_command.h"
#include "tools/varnoth-cli/output_file.h"
#include "tools/varnoth-cli/output_table.h"
#include "tools/varnoth-cli/progress_bar.h"

namespace varnoth {

namespace {

// The option values as typed; every one is checked by the answers' parsers,
// so that each message says what was expected.
struct Arguments {
  // Empty means the option was not given: RefuseEmptyValues turns away an option typed with an
  // empty value before a command runs, so the commands can test these strings with empty().
  std::string tables;
  std::string format;  // text, or svg for a chart, when not given
  std::string statpoints;
  std::string classCode;
  std::string multipliers;
  std::string gender;
  std::string seed;
  // Stays empty unless typed. best declares no --level and no STEP, so its PlanWords carry an
  // empty level and no steps.
  std::string level;
  bool range = false;
  // Empty stands for a single press. It is turned into a number only after AnswerStart has
  // accepted it.
  std::string count;
  std::vector<std::string> steps;
  bool everyLevel = false;
  std::string stat;
  // from and to hold their defaults as text, so a default goes through the same parser as a typed
  // level. The help texts of rank repeat these defaults and must change with them.
  std::string from = "1";
  std::string to = std::to_string(MAX_LEVEL);
  // Empty and "-" both mean standard output.
  std::string output;
  // Filled by --from in plan and by --answer in rank. In both commands a value here switches to
  // the answer that sets out from sightings.
  std::string fromFile;
};

// Messages about the tables name --tables only when it was given.
std::string TablesArgument(const std::string& tables) { return tables.empty() ? "" : "--tables"; }

// Says where a table was looked for: a given directory in quotes, otherwise the full path of the
// current one. The error_code overload keeps a failing lookup from throwing, so a refusal can
// still be made, with nothing between the brackets.
std::string Where(const std::string& tables) {
  if (!tables.empty()) return "\"" + tables + "\"";
  std::error_code ignored;
  return "the current directory (" + std::filesystem::current_path(ignored).string() + ")";
}

// The reading of a table went wrong where it must not for the tool: the
// file could not be opened, is no file, or failed while being read.
void RequireRead(Reading& reading, const TableFileStatus& status, const std::string& tables,
                 const char* fileName) {
  std::string reason;
  // LimitReached passes like Read, so reaching the limit does not refuse the question here. Each
  // remaining state sets a reason, and the single Refuse below the switch reports it.
  switch (status.state) {
    case TableFileState::Read:
    case TableFileState::LimitReached:
      return;
    case TableFileState::NotAFile:
      // A directory, a FIFO or a device is no table, and a FIFO would block.
      reason = "not a file";
      break;
    case TableFileState::NotOpened:
      // Only a file that did not open gets the hint about sample tables, since another directory
      // may help there. The hint is empty when no readable sample tables are installed, and the
      // message then ends with the reason.
      reason = AfterColon(status.reason) + SampleTablesHint(INSTALLED_TABLES_DIR);
      break;
    case TableFileState::ReadError:
      reason = AfterColon(status.reason);
      break;
  }
  reading.Refuse(TablesArgument(tables),
                 std::string("cannot read ") + fileName + " in " + Where(tables) + ": " + reason);
}

// The tables of a --tables directory ("" the current one). The class file is
// checked first; the C value file only for a question that reads it.
TablePair LoadTables(Reading& reading, const std::string& tables, bool withCValues) {
  // An earlier refusal means the answer is already settled, so no file is opened and the empty
  // pair is returned. Whoever calls this must look at the refusal before using the tables.
  if (reading.Refused()) return {};
  LoadedTables loaded = LoadTablesFrom(tables);
  RequireRead(reading, loaded.classFile, tables, CLASS_FILE_NAME);
  // A file that reads well but yields no rows is refused as well. The test waits for an unrefused
  // reading, since a file that could not be read would have no rows either and has its own
  // message.
  if (!reading.Refused() && loaded.tables.classes.rows.empty()) {
    reading.Refuse(TablesArgument(tables),
                   std::string(CLASS_FILE_NAME) + " in " + Where(tables) + " holds no class rows");
  }
  // Without C values wanted, the state of that file is never looked at, so stats and start work in
  // a directory that holds only the class file.
  if (withCValues) {
    RequireRead(reading, loaded.cValueFile, tables, CVALUE_FILE_NAME);
    if (!reading.Refused() && loaded.tables.cValues.rows.empty()) {
      reading.Refuse(TablesArgument(tables), std::string(CVALUE_FILE_NAME) + " in " +
                                                 Where(tables) + " holds no C value rows");
    }
  }
  // The move is needed because a member of a local is not moved by a plain return, and both tables
  // would be copied. The pair is returned after a refusal too.
  return std::move(loaded.tables);
}

// The tool's names of its fields, as its refusals name them.
const PlanFieldNames PLAN_FIELDS{"--gender",
                                 "--class",
                                 "--seed",
                                 "--statpoints",
                                 "--seed/--statpoints",
                                 "give exactly one of --seed N and --statpoints LIST",
                                 "--level"};
// Used by rank whether the start is typed or comes from an infer answer, because --stat and --to
// are typed on the command line in both cases.
const RankFieldNames RANK_FIELDS{"--stat", "--gender", "--from", "--to", "--statpoints"};

// A message for standard error. What it quotes may come from a file (an
// answer's words), so a control character, in one byte or as a UTF-8 C1
// control, is shown as U+FFFD and cannot steer the terminal; the rest of the
// UTF-8 a command line holds stays as typed.
std::string ToolMessage(std::string_view text) {
  // Works byte by byte. The byte 0x1B becomes one U+FFFD, the pair C2 9B also becomes one, while
  // C2 A9 lies outside the C1 range and is copied unchanged. A line break counts as a control
  // character too, so the message stays on one line and the only newline is the one added at the
  // end.
  std::string shown = "varnoth-cli: ";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The bound on i + 1 is tested before the next byte is read, so a lone C2 at the end of the
    // text is copied as it is.
    const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1) {
      shown += "\xEF\xBF\xBD";
      // Steps over the second byte of the pair, which would otherwise be copied alone as a broken
      // piece of UTF-8.
      if (c1) ++i;
    } else {
      shown += text[i];
    }
  }
  return shown + "\n";
}

// the command line -----------------------------------------------------------

const std::vector<std::string> COMMANDS = {"stats",   "start", "plan", "rank", "plot",
                                           "classes", "odds",  "best", "infer"};

// Joins the names with commas and puts " or " before the last: the list ends "odds, best or
// infer". The test for the first name comes first, so a list of one name would have no separator.
std::string CommandList() {
  std::string list;
  for (std::size_t i = 0; i < COMMANDS.size(); ++i) {
    list += (i == 0 ? "" : i + 1 == COMMANDS.size() ? " or " : ", ") + COMMANDS[i];
  }
  return list;
}

// CLI11 keeps a reference to a.tables and writes to it during the parse, so the Arguments must
// outlive the parse. The commands see to that by holding them in a shared_ptr that their run
// function captures. The same holds for the other helpers that declare options.
void AddTables(CLI::App& command, Arguments& a) {
  command
      .add_option("--tables", a.tables,
                  "Directory holding classxp.txt and cvalue.txt (default: the current directory)")
      ->type_name("DIR");
}

// Sets no default, so an empty format still tells that none was typed; TableFormat then chooses
// text. plot does not use this helper, as it takes svg alone.
void AddFormat(CLI::App& command, Arguments& a) {
  command
      .add_option("--format", a.format,
                  "Output form: text (default), csv, json or markdown, in any case")
      ->type_name("FORM");
}

// The start a road sets out from, as plan, plot and best take it.
void AddRoadStartOptions(CLI::App& command, Arguments& a) {
  command.add_option("--class", a.classCode, "Code of the starting class, as in classxp.txt")
      ->type_name("CODE")
      ->required();
  command.add_option("--gender", a.gender, "male, female, zodiac-beast or monster, in any case")
      ->type_name("GENDER")
      ->required();
  // Neither --seed nor --statpoints is marked required, because either one will do and CLI11 would
  // insist on both. The refusal for giving none or both has its wording in PLAN_FIELDS.
  command
      .add_option("--seed", a.seed,
                  "Seed of the random source (0 to 4294967295) for Base Class and Start; "
                  "this or --statpoints is required")
      ->type_name("N");
  command
      .add_option("--statpoints", a.statpoints,
                  "Level 1 statpoints HPP,MPP,PAP,MAP,SPP instead of a roll (each 1 to "
                  "16777215); this or --seed is required")
      ->type_name("LIST");
}

void AddPlanOptions(CLI::App& command, Arguments& a) {
  AddRoadStartOptions(command, a);
  command
      .add_option("--level", a.level,
                  "The level the --statpoints are held at, 1 to 99 (default 1, where Start "
                  "leaves them; above 1 each statpoint may be 0 to 4294967295)")
      ->type_name("LEVEL");
  command.add_option("STEP", a.steps,
                     "CODE:LEVEL picks class CODE (the starting class, or for male and female a "
                     "class of the job window), then LEVEL, then Update; CODE:= or CODE alone "
                     "picks the class and keeps the level; (STEP STEP ...)*N takes the steps "
                     "in the brackets N times, as best writes a road's phases");
  command.add_flag("--every-level", a.everyLevel,
                   "A row for every level, not only after each step");
  AddTables(command, a);
}

// the commands --------------------------------------------------------------

// Reports the rows of table's moreRows to bar as they are made: rowsPerPass
// rows, made once for each pass the format takes (text and Markdown fit
// their columns first).
void ShowRowProgress(Table& table, ProgressBar& bar, uint64_t rowsPerPass, OutputFormat format) {
  // Wraps moreRows in place, so it has to be called before WriteTable runs the rows. With no
  // callback, or with a table that has no moreRows, the table is left as it was and no row is
  // counted.
  std::function<void(uint64_t, uint64_t)> report = bar.Callback();
  if (!report || !table.moreRows) return;
  const bool twoPasses = format == OutputFormat::Text || format == OutputFormat::Markdown;
  // For 10000 rows as text the total is 20000, and reports come at 4096, 8192, 12288 and 16384. As
  // csv the total is 10000, with reports at 4096 and 8192.
  const uint64_t total = rowsPerPass * (twoPasses ? 2 : 1);
  // The count lives on the heap because moreRows is called anew for each pass and must go on
  // counting where the first pass ended. Copies of the std::function share it too, and the lambda
  // can change it without being mutable.
  auto done = std::make_shared<uint64_t>(0);
  table.moreRows = [rows = std::move(table.moreRows), report = std::move(report), done,
                    total](const RowVisitor& visit) {
    rows([&](const Row& row) {
      visit(row);
      // Often enough for the eye, seldom enough to cost nothing.
      if (++*done % 4096 == 0) report(*done, total);
    });
  };
}

// A command: its options, declared on its own subcommand, and what it does
// once the command line is parsed (throws BadInput).
struct Command {
  // Owned by the CLI::App it was added to, so it is valid only while that app lives.
  CLI::App* command = nullptr;
  // Holds a share of the option values, which keeps them alive for CLI11 to fill. It reads them
  // when called, so it must not be called before the parse.
  std::function<void(Output& out)> run;
};

// Table commands write text when --format is not given.
OutputFormat TableFormat(const Arguments& a) {
  return ParseOutputFormat("--format", a.format.empty() ? "text" : a.format);
}

// For stats and rank, where --gender may be left out. plan and best do not use it, since they
// require a gender.
std::string GenderOrMale(const std::string& gender) { return gender.empty() ? "male" : gender; }

// Returns a loader and reads nothing yet, so the answer decides when the tables are needed.
// a->tables is looked at only when the loader runs, which is after the parse has filled it; the
// lambda's share of the Arguments keeps it valid until then.
TablesLoader ToolTables(const std::shared_ptr<Arguments>& a, bool withCValues) {
  return [a, withCValues](Reading& reading) { return LoadTables(reading, a->tables, withCValues); };
}

// Copies the words, so best can put other statpoints in its PlanWords and still have the typed
// ones in Arguments.
PlanWords PlanWordsOf(const Arguments& a) {
  return PlanWords{a.gender, a.classCode, a.seed, a.statpoints, a.steps, a.level};
}

Command AddStats(CLI::App& app) {
  auto a = std::make_shared<Arguments>();
  CLI::App* stats = app.add_subcommand("stats", "The five stats of statpoints under multipliers");
  stats->add_option("--statpoints", a->statpoints, "HPP,MPP,PAP,MAP,SPP")
      ->type_name("LIST")
      ->required();
  stats->add_option("--class", a->classCode, "Take the multipliers of this class code")
      ->type_name("CODE");
  stats->add_option("--multipliers", a->multipliers, "Class multipliers HP,MP,PA,MA,SP")
      ->type_name("LIST");
  stats
      ->add_option("--gender", a->gender,
                   "male (default), female, zodiac-beast or monster, in any case")
      ->type_name("GENDER");
  // CLI11 is told of no tie between the two options. The rule that exactly one is given, and its
  // wording, go to AnswerStats as field names.
  stats->footer("One of --class and --multipliers is required.");
  AddFormat(*stats, *a);
  AddTables(*stats, *a);
  return {stats, [a](Output& out) {
            // The form is settled before the question is answered, so a wrong --format is refused
            // without reading a table.
            const OutputFormat format = TableFormat(*a);
            const TableAnswer answer = AnswerStats(
                {a->statpoints, GenderOrMale(a->gender), a->classCode, a->multipliers},
                {"--statpoints", "--gender", "--class", "--multipliers", "--class/--multipliers",
                 "give exactly one of --class CODE and --multipliers"},
                ToolTables(a, false));
            // Must stand between the answer and the first write: a refusal leaves by an exception
            // here, while standard output is still empty.
            RequireAnswer(answer.refusal);
            WriteTable(answer.table, format, out);
          }};
}

Command AddStart(CLI::App& app) {
  auto a = std::make_shared<Arguments>();
  CLI::App* start = app.add_subcommand("start", "The statpoints Base Class then Start give");
  start->add_option("--class", a->classCode, "Class code")->type_name("CODE")->required();
  start->add_option("--gender", a->gender, "male, female, zodiac-beast or monster, in any case")
      ->type_name("GENDER")
      ->required();
  CLI::Option* seed =
      start->add_option("--seed", a->seed, "Seed of the random source (default: the clock)")
          ->type_name("N");
  CLI::Option* count =
      start
          ->add_option(
              "--count", a->count,
              "Press Start N times in a row (1 to 1000000), each press drawing on from the seed")
          ->type_name("N");
  // The range covers every draw that is possible, so a seed or a number of presses would have no
  // meaning beside it.
  start->add_flag("--range", a->range, "The lowest and highest statpoints that can be drawn")
      ->excludes(seed)
      ->excludes(count);
  AddFormat(*start, *a);
  AddTables(*start, *a);
  return {start, [a](Output& out) {
            const OutputFormat format = TableFormat(*a);
            // The answer gets a way to ask whether the output has failed, so that a long row of
            // presses need not go on for a reader that is no longer there.
            TableAnswer answer = AnswerStart({a->gender, a->classCode, a->seed, a->count, a->range},
                                             {"--gender", "--class", "--seed", "--count"},
                                             ToolTables(a, false), [&out] { return out.Failed(); });
            RequireAnswer(answer.refusal);
            ProgressBar bar("pressing Start");
            // stoull can throw exceptions that RunCli does not catch, so this conversion relies on
            // RequireAnswer having passed: by then --count is known to be a number in range.
            // Without --count there is one row.
            ShowRowProgress(answer.table, bar, a->count.empty() ? 1 : std::stoull(a->count),
                            format);
            WriteTable(answer.table, format, out);
          }};
}

// Carries its own pointer to the help, because RunCli adds one only to errors of the parse and not
// to a BadInput thrown by a command.
const char* const PLAN_REQUIRED = "required (see varnoth-cli plan --help)";

Command AddPlan(CLI::App& app) {
  auto a = std::make_shared<Arguments>();
  CLI::App* plan = app.add_subcommand(
      "plan", "A road of level changes and class changes, a row per step or per level");
  AddPlanOptions(*plan, *a);
  AddFormat(*plan, *a);
  CLI::Option* from =
      plan->add_option("--from", a->fromFile,
                       "An answer infer --format json wrote: the road goes on from its last "
                       "sighting, each value the lowest and highest over every candidate")
          ->type_name("FILE");
  // The answer names the class and gender itself.
  for (const char* name : {"--class", "--gender", "--seed", "--statpoints", "--level"}) {
    // Requires that AddPlanOptions has already run, since get_option throws for a name that is not
    // declared. Lifting required matters for --class and --gender: otherwise CLI11 would refuse a
    // command line that gives only --from. The run function checks those two itself when --from is
    // absent.
    from->excludes(plan->get_option(name));
    plan->get_option(name)->required(false);
  }
  plan->footer(
      "One of --seed, --statpoints and --from is required, and without --from --class and "
      "--gender. --statpoints takes ranges LOW..HIGH too.");
  return {plan, [a](Output& out) {
            const OutputFormat format = TableFormat(*a);
            PlanAnswer answer;
            if (!a->fromFile.empty()) {
              // Gender, class, start and sightings come from the file, while the steps and
              // --every-level still come from the command line. The field names passed below
              // therefore name parts of the file, so a refusal points at the right place.
              const InferQuestionWords asked = ReadInferAnswerFile("--from", a->fromFile);
              answer =
                  AnswerPlanFromSightings({asked.gender, asked.classCode, asked.start, asked.words},
                                          {"--from gender", "--from class", "--from words"},
                                          a->steps, a->everyLevel, ToolTables(a, true));
            } else {
              // Not required of CLI11, so that --from may stand for them.
              if (a->classCode.empty()) throw BadInput("--class", PLAN_REQUIRED);
              if (a->gender.empty()) throw BadInput("--gender", PLAN_REQUIRED);
              // A statpoint list with a LOW..HIGH range goes to the answer that handles ranges; a
              // plain list, or a seed with no list, goes to the ordinary plan. The final false
              // asks for no chart, where plot passes true.
              answer = HoldsRanges(a->statpoints)
                           ? AnswerPlanFromRanges(PlanWordsOf(*a), PLAN_FIELDS, ToolTables(a, true),
                                                  a->everyLevel)
                           : AnswerPlan(PlanWordsOf(*a), PLAN_FIELDS, ToolTables(a, true),
                                        a->everyLevel, false);
            }
            RequireAnswer(answer.refusal);
            WriteTable(answer.table, format, out);
          }};
}

Command AddRank(CLI::App& app) {
  auto a = std::make_shared<Arguments>();
  CLI::App* rank = app.add_subcommand(
      "rank", "Every class ranked by the stat that levelling from one level to another gives");
  rank->add_option("--stat", a->stat, "hp, mp, pa, ma or sp, in any case")
      ->type_name("STAT")
      ->required();
  rank->add_option("--gender", a->gender,
                   "male (default), female, zodiac-beast or monster, in any case")
      ->type_name("GENDER");
  rank->add_option("--from", a->from, "Level to start from, 1 to 99 (default 1)")
      ->type_name("LEVEL");
  rank->add_option("--to", a->to, "Level to reach, 1 to 99 (default 99)")->type_name("LEVEL");
  CLI::Option* statpoints =
      rank->add_option("--statpoints", a->statpoints,
                       "Statpoints HPP,MPP,PAP,MAP,SPP at --from for every class (default: each "
                       "class's lowest start); ranges LOW..HIGH rank the worst case")
          ->type_name("LIST");
  // rank's --from is a level, so the answer of infer comes by another name.
  rank->add_option("--answer", a->fromFile,
                   "An answer infer --format json wrote: the statpoint as its last sighting "
                   "leaves it, ranked by the worst case from that level")
      ->type_name("FILE")
      ->excludes(statpoints)
      ->excludes(rank->get_option("--from"))
      ->excludes(rank->get_option("--gender"));
  // The exclusions above look at what was typed. The "1" that Arguments holds for --from is not a
  // typed option, so it does not clash with --answer.
  AddFormat(*rank, *a);
  AddTables(*rank, *a);
  return {rank, [a](Output& out) {
            const OutputFormat format = TableFormat(*a);
            RankAnswer answer;
            if (!a->fromFile.empty()) {
              const InferQuestionWords asked = ReadInferAnswerFile("--answer", a->fromFile);
              answer =
                  AnswerRankFromSightings({asked.gender, asked.classCode, asked.start, asked.words},
                                          {"--answer gender", "--answer class", "--answer words"},
                                          a->stat, a->to, RANK_FIELDS, ToolTables(a, true));
            } else {
              // In this branch a->from is the typed level or "1", and a missing gender becomes
              // male. Empty statpoints are passed on as they are and mean each class's lowest
              // start.
              answer = AnswerRank({a->stat, GenderOrMale(a->gender), a->from, a->to, a->statpoints},
                                  RANK_FIELDS, ToolTables(a, true));
            }
            RequireAnswer(answer.refusal);
            WriteTable(answer.table, format, out);
          }};
}

Command AddPlot(CLI::App& app) {
  auto a = std::make_shared<Arguments>();
  CLI::App* plot = app.add_subcommand(
      "plot", "An SVG chart of the five stats along a road (the arguments of plan)");
  AddPlanOptions(*plot, *a);
  // Declared here rather than by AddFormat, because the forms of a table do not apply to a chart.
  plot->add_option("--format", a->format, "svg, the one form of a chart (default)")
      ->type_name("FORM");
  plot->add_option("--output", a->output,
                   "File to write the SVG to (default: standard output): a file is replaced "
                   "whole, keeping its mode, the file a link names likewise; a FIFO or a "
                   "terminal such as /dev/stdout is written straight; nothing else is taken")
      ->type_name("FILE");
  plot->footer(
      "One of --seed and --statpoints is required. A chart takes at most " +
      std::to_string(MAX_CHART_STEPS) +
      " steps. The chart always follows every level; --every-level is taken so that a plan's "
      "command line draws as it is.");
  return {plot, [a](Output& out) {
            const std::string format = a->format.empty() ? "svg" : a->format;
            // The comparison ignores case, so SVG is taken, while the message quotes the word as
            // it was typed.
            if (LowerCase(format) != "svg") {
              throw BadInput("--format", "\"" + format + "\" is not a form of chart, expected svg");
            }
            // Checked before the tables are loaded. Exactly MAX_CHART_STEPS steps are still
            // accepted; one more is refused.
            if (a->steps.size() > MAX_CHART_STEPS) {
              throw BadInput("STEP",
                             std::to_string(a->steps.size()) + " steps, a chart takes at most " +
                                 std::to_string(MAX_CHART_STEPS) + " (plan prints any number)");
            }
            // The last argument asks for the chart, which comes back in chartSvg. a->everyLevel is
            // not passed on, so the flag makes no difference to the drawing.
            const PlanAnswer answer =
                AnswerPlan(PlanWordsOf(*a), PLAN_FIELDS, ToolTables(a, true), false, true);
            RequireAnswer(answer.refusal);
            if (a->output.empty() || a->output == "-") {
              out.Write(answer.chartSvg);
            } else {
              // Reached only with a finished chart in hand, so a refused road never touches the
              // file the user named.
              WriteOutputFile("--output", a->output, answer.chartSvg);
            }
          }};
}

Command AddClasses(CLI::App& app) {
  auto a = std::make_shared<Arguments>();
  CLI::App* classes = app.add_subcommand(
      "classes", "Every class: code, names, multipliers, C values and where it is offered");
  AddFormat(*classes, *a);
  AddTables(*classes, *a);
  return {classes, [a](Output& out) {
            const OutputFormat format = TableFormat(*a);
            const TableAnswer answer = AnswerClasses(ToolTables(a, true));
            RequireAnswer(answer.refusal);
            WriteTable(answer.table, format, out);
          }};
}

Command AddOdds(CLI::App& app) {
  // odds keeps its own option values, so its loader is handed the directory as an argument instead
  // of reading it from Arguments. The C values are always loaded for it.
  const OddsCommand odds = AddOddsCommand(
      app, [](Reading& reading, const std::string& dir) { return LoadTables(reading, dir, true); });
  // run is copied into the lambda because odds is a local that ends with this function. The answer
  // is built completely before the one write.
  return {odds.command, [run = odds.run](Output& out) { out.Write(run()); }};
}

Command AddInfer(CLI::App& app) {
  // Built like odds: the options belong to the command itself, and both tables are loaded from the
  // directory it passes in.
  const InferCommand infer = AddInferCommand(
      app, [](Reading& reading, const std::string& dir) { return LoadTables(reading, dir, true); });
  return {infer.command, [run = infer.run](Output& out) { out.Write(run()); }};
}

Command AddBest(CLI::App& app) {
  auto a = std::make_shared<Arguments>();
  // A second set of values beside Arguments, filled by AddBestOptions. The run function captures
  // both, since CLI11 writes into both during the parse.
  auto options = std::make_shared<BestOptions>();
  CLI::App* best = app.add_subcommand(
      "best", "The best road: the largest sum of end stats, or the cheapest road to wanted stats");
  AddRoadStartOptions(*best, *a);
  AddTables(*best, *a);
  AddBestOptions(*best, *options);
  AddFormat(*best, *a);
  return {best, [a, options](Output& out) {
            const OutputFormat format = TableFormat(*a);
            // Used for the ranges and then for the plan. It is checked after each, so
            // LowestCandidate never works on sets from a refused list.
            Reading reading;
            PlanWords words = PlanWordsOf(*a);
            // Ranges search from their lowest candidate, and say what that
            // means for the others.
            const bool ranges = HoldsRanges(words.statpoints);
            StatpointSets sets;
            if (ranges) {
              sets =
                  ParseStatpointRanges(reading, "--statpoints", words.statpoints, 1, STATPOINT_CAP);
              RequireAnswer(reading.refusal);
              // ReadPlan then sees a plain list. With 10..12,5,5,5,5 typed, the search sets out
              // from 10,5,5,5,5, while a->statpoints still holds the ranges.
              words.statpoints = FormatRow(LowestCandidate(sets));
            }
            PlanInput input = ReadPlan(reading, words, PLAN_FIELDS, ToolTables(a, true));
            RequireAnswer(reading.refusal);
            std::function<std::string(const BestAnswer&)> note;
            // Putting the typed ranges back relies on input.start quoting the statpoints exactly
            // as FormatRow wrote them, since they are found by that text. It has to happen before
            // RunBest takes input.start as its caption.
            if (ranges) {
              // The start as typed, not as the candidate searched for.
              input.start.replace(input.start.find(words.statpoints), words.statpoints.size(),
                                  a->statpoints);
              // Captures input and sets by reference, which holds because RunBest calls it, if at
              // all, while this function is still running.
              note = [&](const BestAnswer& answer) {
                return WorstCaseNote(input.tables, input.request, sets, answer);
              };
            }
            const BestOutput output =
                RunBest(*options, input.tables, input.request, input.start, format, note);
            // The chart file goes first: if it is refused, nothing has yet been printed.
            if (!options->plot.empty()) WriteOutputFile("--plot", options->plot, output.svg);
            out.Write(output.text);
          }};
}

// CLI11's refusals in the tool's words. Its texts are matched, since its
// errors carry no option names of their own.
std::string ParseErrorMessage(const CLI::ParseError& error) {
  const std::string what = error.what();
  auto endsWith = [&](const std::string& tail) {
    return what.size() >= tail.size() &&
           what.compare(what.size() - tail.size(), tail.size(), tail) == 0;
  };
  // The option's name is taken as what stands before the first ": ". Without a colon, name is the
  // whole text, which is why the test for " missing" below also asks for a colon.
  const std::size_t colon = what.find(": ");
  const std::string name = colon == std::string::npos ? what : what.substr(0, colon);
  // Has to come before the next test, as this text also ends in " is required" and would come out
  // as "A subcommand: required".
  if (what == "A subcommand is required") return "give a command: " + CommandList();
  if (endsWith(" is required")) {
    // Cuts the ending off and keeps the name: "--class is required" becomes "--class: required".
    return what.substr(0, what.size() - std::string(" is required").size()) + ": required";
  }
  if (what.find("required but received") != std::string::npos) {
    return name + ": given more than once";
  }
  if (endsWith(" missing") && colon != std::string::npos) return name + ": needs a value";
  const std::size_t excludes = what.find(" excludes ");
  if (excludes != std::string::npos) {
    // 10 is the length of " excludes " with both its spaces. "--range excludes --seed" becomes
    // "--range and --seed: give only one of them".
    return what.substr(0, excludes) + " and " + what.substr(excludes + 10) +
           ": give only one of them";
  }
  for (const std::string lead : {"The following argument was not expected: ",
                                 "The following arguments were not expected: "}) {
    // rfind with position 0 matches only at the start of the text, so this is a test for a prefix.
    if (what.rfind(lead, 0) == 0) return "unexpected argument " + what.substr(lead.size());
  }
  std::string message = what;
  if (!message.empty() && message[0] >= 'A' && message[0] <= 'Z' && message.size() > 1 &&
      message[1] >= 'a' && message[1] <= 'z') {
    // Reached by texts that no case above matched. A capital is lowered only before a small
    // letter, so an ordinary first word is made to fit the tool's style while a name in capitals
    // such as STEP is kept.
    message[0] = static_cast<char>(message[0] - 'A' + 'a');
  }
  return message;
}

// CLI11 checks for missing options before unknown ones, so a misspelt option
// would be reported as the required one it was meant to be; the misspelling
// is what the user needs to hear of.
std::optional<std::string> UnknownOption(const CLI::App& command,
                                         const std::vector<std::string>& args) {
  // Starts at 2 because the first two entries are the program and the command.
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") break;
    if (arg.rfind("--", 0) != 0) continue;
    // For --fromat=csv the name looked up is --fromat, so a value joined by "=" does not hide the
    // misspelling or get mistaken for one.
    const std::string name = arg.substr(0, arg.find('='));
    // Only words starting with two dashes get this far; the first one the command does not know is
    // returned, and later ones go unreported.
    if (command.get_option_no_throw(name) == nullptr) return name;
  }
  return std::nullopt;
}

// An option given with an empty value is a slip, not a request for the
// default: --seed "" must not quietly seed from the clock.
void RefuseEmptyValues(const CLI::App& command) {
  for (const CLI::Option* option : command.get_options()) {
    // Positional STEP words are left to the parser of the steps, a flag has no typed value, and an
    // option with count 0 was not given.
    if (option->get_positional() || option->get_type_size() == 0 || option->count() == 0) {
      continue;
    }
    for (const std::string& value : option->results()) {
      if (value.empty()) throw BadInput(option->get_name(), "empty, give a value");
    }
  }
}

}  // namespace

std::string SampleTablesHint(const std::string& folder) {
  // Named only when they are there: a tool run from its build tree may never
  // have been installed.
  if (folder.empty()) return "";
  // Both files must be readable. If just one is, the hint stays empty, since following it would
  // lead to another refusal.
  for (const char* name : {CLASS_FILE_NAME, CVALUE_FILE_NAME}) {
    if (access((folder + '/' + name).c_str(), R_OK) != 0) return "";
  }
  // Begins with a space because it is appended directly to the reason of a failed open.
  return " (the sample tables are in " + folder + ": --tables " + folder + ")";
}

std::string OutputFailureMessage(std::string_view reason) {
  return "varnoth-cli: cannot write standard output: " + std::string(reason) + "\n";
}

// Declares the commands, parses, then runs the chosen one, with output going through writer as it
// is made. Refusals come back as status 2 with the message in err, a failed output as status 1,
// and a reader that stopped as EXIT_READER_GONE. In this overload the result's own out field stays
// empty, as the text has gone to writer.
CliResult RunCli(const std::vector<std::string>& args, const OutputWriter& writer) {
  CLI::App app{
      "The calculations of the stat dialog, from the command line: stats, starting "
      "statpoints, level plans, class rankings, charts and the class table.",
      "varnoth-cli"};
  // Exactly one command per run, so the loops over the parsed subcommands further down meet at
  // most one.
  app.require_subcommand(1);
  app.set_version_flag("--version", "varnoth-cli " VARNOTH_VERSION);
  app.footer(
      "Bad input ends with a message on standard error and exit status 2; an output that "
      "cannot be written, with exit status 1; a reader that stops reading (head), quietly with "
      "exit status 141.");
  // In the order --help lists them.
  const std::vector<Command> commands = {AddStats(app), AddStart(app), AddPlan(app),
                                         AddRank(app),  AddPlot(app),  AddClasses(app),
                                         AddOdds(app),  AddBest(app),  AddInfer(app)};

  CliResult result;
  Output out{writer, std::nullopt};
  auto finish = [&]() {
    // A recorded failure replaces whatever result there was, so it must be asked for after the
    // last write.
    if (out.failure) result = CliResult{1, "", OutputFailureMessage(*out.failure)};
    return result;
  };
  // Left to CLI11, a misspelt command would only be told that one is required.
  if (args.size() > 1 && !args[1].empty() && args[1][0] != '-' &&
      std::find(COMMANDS.begin(), COMMANDS.end(), args[1]) == COMMANDS.end()) {
    // A first argument that is empty or starts with a dash does not come here, so --help and
    // --version still reach CLI11.
    result.status = 2;
    result.err = ToolMessage("unknown command \"" + args[1] + "\", expected " + CommandList());
    return result;
  }
  // The pointers refer to the strings in args, which stay unchanged until the parse is over.
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version as parse errors with exit code 0. exit writes their text
    // into the first stream, and it then goes out as normal output, where a failure still gives
    // status 1.
    if (e.get_exit_code() == 0) {
      std::ostringstream help;
      std::ostringstream ignored;
      app.exit(e, help, ignored);
      out.Write(help.str());
      return finish();
    }
    std::string where = "varnoth-cli";
    std::string message = ParseErrorMessage(e);
    // Holds the command only if the parse got as far as recognising it, so the closing pointer
    // reads "varnoth-cli plan --help" or plain "varnoth-cli --help". An unknown option replaces
    // the message of whichever error CLI11 raised.
    for (const CLI::App* command : app.get_subcommands()) {
      where += " " + command->get_name();
      if (const std::optional<std::string> unknown = UnknownOption(*command, args)) {
        message = "unexpected argument " + *unknown;
      }
    }
    // The tool promises one status for every kind of bad command line.
    result.status = 2;
    result.err = ToolMessage(message + " (see " + where + " --help)");
    return result;
  }

  try {
    // Runs before the command and inside the same try, so an empty value ends like other bad input
    // and no table is read for it.
    for (const CLI::App* command : app.get_subcommands()) RefuseEmptyValues(*command);
    for (const Command& command : commands) {
      // A CLI::App converts to true once it has been parsed, so only the command named on the
      // command line runs.
      if (*command.command) command.run(out);
    }
  } catch (const BadInput& e) {
    // The out field is empty here because commands throw BadInput before they write.
    return CliResult{2, "", ToolMessage(e.what())};
  } catch (const ReaderGone&) {
    // Says nothing, as the reader chose to stop; the status follows the shell's habit of 128 plus
    // the signal number, here 13 for SIGPIPE.
    return CliResult{EXIT_READER_GONE, "", ""};
  }
  return finish();
}

CliResult RunCli(const std::vector<std::string>& args) {
  std::string text;
  // Returning nullopt tells Output that the piece was written, so this overload never ends with
  // the status of a failed output.
  CliResult result = RunCli(args, [&](std::string_view piece) -> std::optional<std::string> {
    text += piece;
    return std::nullopt;
  });
  // Set whatever the status is, since the other overload leaves out empty and the text exists only
  // here.
  result.out = std::move(text);
  return result;
}

}  // namespace varnoth
