// varnoth-cli odds: the question as answers/ reads it, counted by road/odds, worded here.
// Every number printed is an exact count of states out of 2^32, or a ratio
// of two such counts rounded only when it is printed.
#include "tools/varnoth-cli/odds_command.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <sstream>

#include "answers/odds_question.h"
#include "answers/question_words.h"
#include "data/byte_text.h"
#include "road/bug_check.h"
#include "road/odds.h"
#include "tools/varnoth-cli/bad_input.h"
#include "tools/varnoth-cli/output_table.h"
#include "tools/varnoth-cli/progress_bar.h"

namespace varnoth {

namespace {

constexpr uint32_t HISTOGRAM_BINS = 8;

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

// ---- numbers for people ---------------------------------------------------------

// numerator / denominator to six decimals, rounded half up; exact integer
// arithmetic throughout.
std::string Decimal(uint64_t numerator, uint64_t denominator) {
  constexpr uint64_t SCALE = 1000000;
  uint64_t whole = numerator / denominator;
  // The remainder is below the denominator, at most 2^32, so this stays in range.
  uint64_t fraction = ((numerator % denominator) * SCALE + denominator / 2) / denominator;
  if (fraction == SCALE) {
    ++whole;
    fraction = 0;
  }
  std::string digits = std::to_string(fraction);
  return std::to_string(whole) + "." + std::string(6 - digits.size(), '0') + digits;
}

std::string Percent(uint64_t states) { return Decimal(states * 100, RANDOM_STATES) + "%"; }

std::string Fraction(uint64_t numerator, uint64_t denominator) {
  if (numerator == 0) return "0";
  const uint64_t divisor = std::gcd(numerator, denominator);
  return std::to_string(numerator / divisor) + "/" + std::to_string(denominator / divisor);
}

double Ratio(uint64_t numerator, uint64_t denominator) {
  return static_cast<double>(numerator) / static_cast<double>(denominator);
}

Cell Count(uint64_t value) { return Cell(static_cast<int64_t>(value)); }

std::string Tables(const std::vector<std::string>& formatted, OutputFormat format) {
  std::string out;
  for (std::size_t i = 0; i < formatted.size(); ++i) {
    if (i != 0 && format != OutputFormat::Json) out += "\n";
    out += formatted[i];
  }
  return out;
}

// ---- the command ---------------------------------------------------------------

struct OddsInput : OddsQuestion {
  OutputFormat format = OutputFormat::Text;
};

const OddsFieldNames ODDS_FIELDS{"--gender", "--class",   "--where",
                                 "--road",   "--presses", "--threads"};

OddsInput ReadOdds(const OddsArguments& a, const OddsTablesLoader& load) {
  OddsInput input;
  input.format = ParseOutputFormat("--format", a.format);
  Reading reading;
  static_cast<OddsQuestion&>(input) =
      ReadOdds(reading, {a.gender, a.classCode, a.where, a.road, a.presses, a.threads}, ODDS_FIELDS,
               [&](Reading& loading) { return load(loading, a.tables); });
  RequireAnswer(reading.refusal);
  return input;
}

// Said once in each heading; the tables below it speak of rolls.
std::string OverAllStates() {
  return "over all " + std::to_string(RANDOM_STATES) + " of the random source's states";
}

std::string Distribution(const OddsInput& input, const StartOutcomes& outcomes) {
  Table summary;
  summary.caption = input.caption + "; what each draw of Start gives, " + OverAllStates();
  summary.columns = {{"draw", "draw"},
                     {"of", "of"},
                     {"lowest", "lowest"},
                     {"lower quartile", "lower_quartile"},
                     {"median", "median"},
                     {"upper quartile", "upper_quartile"},
                     {"highest", "highest"},
                     {"values", "values"},
                     {"commonest", "commonest"},
                     {"its rolls", "commonest_states"},
                     {"rarest value's rolls", "rarest_states"}};
  Table histogram;
  histogram.caption = "rolls by span of values";
  histogram.columns = {{"draw", "draw"}, {"of", "of"},        {"from", "from"},
                       {"to", "to"},     {"rolls", "states"}, {"percent", "percent"}};
  nlohmann::ordered_json draws = nlohmann::ordered_json::array();

  auto add = [&](int64_t draw, const std::string& of, const std::vector<uint32_t>& byValue) {
    const DistributionSummary s = SummarizeDistribution(DistributionOf(byValue), HISTOGRAM_BINS);
    summary.rows.push_back({Count(draw), of, Count(s.lowest), Count(s.lowerQuartile),
                            Count(s.median), Count(s.upperQuartile), Count(s.highest),
                            Count(s.distinct), Count(s.commonest.value), Count(s.commonest.states),
                            Count(s.rarest)});
    nlohmann::ordered_json bins = nlohmann::ordered_json::array();
    for (const DistributionBin& bin : s.bins) {
      histogram.rows.push_back({Count(draw), of, Count(bin.lowest), Count(bin.highest),
                                Count(bin.states), Percent(bin.states)});
      bins.push_back({{"from", bin.lowest}, {"to", bin.highest}, {"states", bin.states}});
    }
    draws.push_back({{"draw", draw},
                     {"of", of},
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
  };
  for (std::size_t k = 0; k < outcomes.draws.size(); ++k) {
    const DrawOutcomes& draw = outcomes.draws[k];
    add(static_cast<int64_t>(k + 1), STATPOINT_LABELS[draw.stat], draw.statpoints);
    if (!input.steps.empty()) {
      add(static_cast<int64_t>(k + 1), std::string(STAT_LABELS[draw.stat]) + " at the road's end",
          draw.stats);
    }
  }
  if (input.format == OutputFormat::Json) {
    const nlohmann::ordered_json document = {{"caption", Latin1ToUtf8(summary.caption)},
                                             {"total", RANDOM_STATES},
                                             {"draws", std::move(draws)}};
    return document.dump(2) + "\n";
  }
  return Tables({FormatTable(summary, input.format), FormatTable(histogram, input.format)},
                input.format);
}

// A condition on what no draw of Start feeds is met by every roll or by
// none; a bare 0% or 100% would not say why.
std::vector<std::string> FixedNotes(const OddsInput& input, const StartOutcomes& outcomes) {
  std::vector<std::string> notes;
  for (const OddsCondition& condition : input.conditions) {
    const bool drawn =
        std::any_of(outcomes.draws.begin(), outcomes.draws.end(),
                    [&](const DrawOutcomes& draw) { return draw.stat == condition.stat; });
    const bool onStat = condition.subject == OddsSubject::Stat;
    const std::string what = onStat
                                 ? std::string(STAT_LABELS[condition.stat]) +
                                       (input.steps.empty() ? " at level 1" : " at the road's end")
                                 : std::string(STATPOINT_LABELS[condition.stat]);
    const std::string note =
        what + " does not vary at Start for a " + GenderWord(input.road.gender) + " of class " +
        ClassEntryText(input.tables.classes.rows[input.road.startRow]) + ": every roll gives " +
        std::to_string((onStat ? outcomes.stats : outcomes.statpoints)[condition.stat]);
    if (!drawn && std::find(notes.begin(), notes.end(), note) == notes.end()) {
      notes.push_back(note);
    }
  }
  return notes;
}

// Lines below a table in text and Markdown.
std::string NoteLines(const std::vector<std::string>& notes) {
  std::string text;
  for (const std::string& note : notes) text += DisplayText(note) + "\n";
  return text;
}

// The chances a player plans presses for, in percent.
constexpr std::array<uint64_t, 3> PLANNED_CHANCES = {50, 90, 99};

std::string Answer(const OddsInput& input, const StartOutcomes& outcomes,
                   const StartQuestion& question) {
  std::string where;
  for (const OddsCondition& condition : input.conditions) {
    where += (where.empty() ? "" : ",") + ConditionText(condition);
  }
  const bool onStats =
      std::any_of(input.conditions.begin(), input.conditions.end(),
                  [](const OddsCondition& c) { return c.subject == OddsSubject::Stat; });
  std::string caption = input.caption + ", where " + where;
  if (onStats && input.steps.empty()) caption += " (stats as Start leaves them, at level 1)";
  caption += "; " + OverAllStates();
  const std::vector<std::string> notes = FixedNotes(input, outcomes);
  const bool noted = !notes.empty() && input.format != OutputFormat::Csv;

  ProgressBar bar("counting");
  OddsOptions options;
  options.threads = input.threads;
  options.progress = bar.Callback();
  Table table;
  table.caption = caption;
  table.columns = {{"question", "question"},
                   {"rolls", "states"},
                   {"of all rolls", "total"},
                   {"fraction", "fraction"},
                   {"percent", "percent"}};
  auto row = [&](const std::string& what, uint64_t states) {
    table.rows.push_back({what, Count(states), Count(RANDOM_STATES),
                          Fraction(states, RANDOM_STATES), Percent(states)});
  };
  nlohmann::ordered_json document = {{"caption", Latin1ToUtf8(caption)}};
  if (!notes.empty()) {
    document["notes"] = nlohmann::ordered_json::array();
    for (const std::string& note : notes) document["notes"].push_back(Latin1ToUtf8(note));
  }

  if (!input.presses) {
    const uint64_t count = CountStarts(question, options);
    row("a Start meets it", count);
    document["count"] = count;
    document["total"] = RANDOM_STATES;
    document["fraction"] = Fraction(count, RANDOM_STATES);
    document["percent"] = Ratio(count * 100, RANDOM_STATES);
    if (input.format == OutputFormat::Json) return document.dump(2) + "\n";
    return FormatTable(table, input.format) + (noted ? "\n" + NoteLines(notes) : "");
  }

  const PressOdds odds = WalkPresses(question, 0, RANDOM_STATES, *input.presses, options);
  const std::string presses = std::to_string(*input.presses);
  row(*input.presses == 1 ? "the press meets it" : "one of " + presses + " presses meets it",
      odds.met);
  row("the first press meets it", odds.firstMet);
  row("no press ever meets it", odds.neverMet);
  const uint64_t meeting = RANDOM_STATES - odds.neverMet;

  Table expected;
  expected.caption = "presses until one meets it, from each roll from which one ever does";
  expected.columns = {{"expected presses", "expected_presses"},
                      {"exactly", "expected_presses_fraction"},
                      {"over rolls", "over_states"}};
  document["presses"] = *input.presses;
  document["count"] = odds.met;
  document["total"] = RANDOM_STATES;
  document["fraction"] = Fraction(odds.met, RANDOM_STATES);
  document["percent"] = Ratio(odds.met * 100, RANDOM_STATES);
  document["first_press_count"] = odds.firstMet;
  document["never_count"] = odds.neverMet;
  if (meeting == 0) {
    expected.rows.push_back({Cell(), Cell(), Count(0)});
    document["expected_presses"] = nullptr;
  } else {
    expected.rows.push_back(
        {Decimal(odds.pressSum, meeting), Fraction(odds.pressSum, meeting), Count(meeting)});
    document["expected_presses"] = Ratio(odds.pressSum, meeting);
    document["expected_presses_fraction"] = Fraction(odds.pressSum, meeting);
  }
  // A state that never meets is left out of the mean: its wait has no end.
  document["expected_over_states"] = meeting;

  // From the same walk: the presses after which that share of all rolls has met.
  Table planned;
  planned.caption = "presses for a chance that one meets it";
  planned.columns = {{"chance", "chance"},
                     {"presses", "presses"},
                     {"rolls met", "states"},
                     {"percent", "percent"}};
  document["presses_for_chance"] = nlohmann::ordered_json::array();
  for (const uint64_t chance : PLANNED_CHANCES) {
    nlohmann::ordered_json entry = {
        {"chance_percent", chance}, {"presses", nullptr}, {"count", nullptr}};
    const std::optional<uint64_t> needed = PressesForChance(odds, chance, 100);
    if (needed) {
      const uint64_t met = MetWithin(odds, *needed);
      planned.rows.push_back(
          {std::to_string(chance) + "%", Count(*needed), Count(met), Percent(met)});
      entry["presses"] = *needed;
      entry["count"] = met;
    } else {
      // Too many rolls never meet it, however long one presses.
      planned.rows.push_back({std::to_string(chance) + "%", Cell(), Cell(), Cell()});
    }
    document["presses_for_chance"].push_back(std::move(entry));
  }
  if (input.format == OutputFormat::Json) return document.dump(2) + "\n";
  return Tables({FormatTable(table, input.format) + (noted ? "\n" + NoteLines(notes) : ""),
                 FormatTable(expected, input.format), FormatTable(planned, input.format)},
                input.format);
}

std::string RunOdds(const OddsArguments& a, const OddsTablesLoader& load) {
  const OddsInput input = ReadOdds(a, load);
  StartOutcomesResult outcomes;
  {
    ProgressBar bar("walking the road");
    OddsOptions options;
    options.threads = input.threads;
    options.progress = bar.Callback();
    outcomes = StartOutcomesFor(input.tables.classes, input.tables.cValues, input.road, options);
  }
  CheckBug(!outcomes.roadTooLong, "a road longer than the odds walk that reading took");
  CheckBug(!outcomes.error, "a road the count refuses but plan takes");
  if (input.conditions.empty()) return Distribution(input, outcomes.outcomes);
  return Answer(input, outcomes.outcomes, AskStart(outcomes.outcomes, input.conditions));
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
