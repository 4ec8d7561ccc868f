// The odds question, walked, counted and tabled. Every number shown is an
// exact count of states out of 2^32, or a ratio of two such counts rounded
// only when it is shown.
#include "answers/odds_answer.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "answers/stat_conditions.h"
#include "data/byte_text.h"
#include "model/stat_formula.h"
#include "road/bug_check.h"

namespace varnoth {

namespace {

// Answers an odds question in two steps: AnswerOdds reads it and has its road walked for the
// outcomes of Start, then hands those outcomes to one of two builders. Without conditions,
// Distribution summarizes the values of each draw; with them, Counted counts the states that meet
// them, for one Start or over a number of presses, and gathers notes and reasons for conditions
// that cannot be met. Both fill the OddsAnswer passed to them, keeping the raw numbers beside the
// tables, and read the question from it, so the question must be in place before either runs.
constexpr uint32_t HISTOGRAM_BINS = 8;

// The chances a player plans presses for, in percent.
constexpr std::array<uint64_t, 3> PLANNED_CHANCES = {50, 90, 99};

// numerator / denominator to six decimals, rounded half up; exact integer
// arithmetic throughout.
std::string Decimal(uint64_t numerator, uint64_t denominator) {
  constexpr uint64_t SCALE = 1000000;
  uint64_t whole = numerator / denominator;
  // The remainder is below the denominator, at most 2^32, so this stays in range.
  uint64_t fraction = ((numerator % denominator) * SCALE + denominator / 2) / denominator;
  // Rounding can carry into the whole part: 4294967295 of 4294967296 states, as a percent, gives
  // 99 and a fraction of 1000000, shown as 100.000000. The carry also keeps fraction to six
  // digits; with seven, the padding length below would wrap around.
  if (fraction == SCALE) {
    ++whole;
    fraction = 0;
  }
  std::string digits = std::to_string(fraction);
  return std::to_string(whole) + "." + std::string(6 - digits.size(), '0') + digits;
}

std::string Percent(uint64_t states) { return Decimal(states * 100, RANDOM_STATES) + "%"; }

Cell Count(uint64_t value) { return Cell(static_cast<int64_t>(value)); }

void Distribution(OddsAnswer& answer, const StartOutcomes& outcomes) {
  const OddsQuestion& question = answer.question;
  Table summary;
  summary.caption = question.caption + "; what each draw of Start gives, " + OverAllStates();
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

  // One summary feeds three places: a row of the summary table, a histogram row for each bin, and
  // answer.spreads, from which the JSON document is written. The histogram rows repeat the draw
  // and its label because all draws share that one table.
  auto add = [&](int64_t draw, const std::string& of, const std::vector<uint32_t>& byValue) {
    const DistributionSummary s = SummarizeDistribution(DistributionOf(byValue), HISTOGRAM_BINS);
    summary.rows.push_back({Count(draw), of, Count(s.lowest), Count(s.lowerQuartile),
                            Count(s.median), Count(s.upperQuartile), Count(s.highest),
                            Count(s.distinct), Count(s.commonest.value), Count(s.commonest.states),
                            Count(s.rarest)});
    for (const DistributionBin& bin : s.bins) {
      histogram.rows.push_back({Count(draw), of, Count(bin.lowest), Count(bin.highest),
                                Count(bin.states), Percent(bin.states)});
    }
    answer.spreads.push_back({draw, of, s});
  };
  for (std::size_t k = 0; k < outcomes.draws.size(); ++k) {
    const DrawOutcomes& draw = outcomes.draws[k];
    add(static_cast<int64_t>(k + 1), STATPOINT_LABELS[draw.stat], draw.statpoints);
    // A road adds a second spread to each draw, for the stat its values lead to, so spreads holds
    // two entries a draw with steps and one without. Both carry the same draw number and are told
    // apart by their label.
    if (!question.steps.empty()) {
      add(static_cast<int64_t>(k + 1), std::string(STAT_LABELS[draw.stat]) + " at the road's end",
          draw.stats);
    }
  }
  answer.tables = {std::move(summary), std::move(histogram)};
}

// A condition on what no draw of Start feeds is met by every roll or by
// none; a bare 0% or 100% would not say why.
std::vector<std::string> FixedNotes(const OddsQuestion& question, const StartOutcomes& outcomes) {
  std::vector<std::string> notes;
  for (const OddsCondition& condition : question.conditions) {
    // Compared by stat alone, whatever the subject, since one draw holds both the statpoints and
    // the stats of that index.
    const bool drawn =
        std::any_of(outcomes.draws.begin(), outcomes.draws.end(),
                    [&](const DrawOutcomes& draw) { return draw.stat == condition.stat; });
    const bool onStat = condition.subject == OddsSubject::Stat;
    const std::string what =
        onStat ? std::string(STAT_LABELS[condition.stat]) +
                     (question.steps.empty() ? " at level 1" : " at the road's end")
               : std::string(STATPOINT_LABELS[condition.stat]);
    const std::string note =
        what + " does not vary at Start for a " + GenderWord(question.road.gender) + " of class " +
        ClassEntryText(question.tables.classes.rows[question.road.startRow]) +
        ": every roll gives " +
        std::to_string((onStat ? outcomes.stats : outcomes.statpoints)[condition.stat]);
    // Two conditions on the same fixed value, such as a lower and an upper bound, word the same
    // note, which is kept once.
    if (!drawn && std::find(notes.begin(), notes.end(), note) == notes.end()) {
      notes.push_back(note);
    }
  }
  return notes;
}

// Whether no value from lowest to highest meets the condition.
bool NoneMeets(const OddsCondition& c, uint32_t lowest, uint32_t highest) {
  switch (c.comparison) {
    case OddsComparison::Less:
      return lowest >= c.value;
    case OddsComparison::LessOrEqual:
      return lowest > c.value;
    case OddsComparison::Equal:
      // Only the two ends are looked at, so false does not promise a match: with values 10 and 20,
      // asking for 15 is not ruled out here though no roll gives it. RangeWords has its own
      // wording for that case.
      return c.value < lowest || c.value > highest;
    case OddsComparison::NotEqual:
      return lowest == highest && lowest == c.value;
    case OddsComparison::GreaterOrEqual:
      return highest < c.value;
    case OddsComparison::Greater:
      return highest <= c.value;
  }
  return false;
}

// What a range says against a condition it cannot meet: the side it falls
// short on, or, for one value, that value.
std::string RangeWords(const OddsCondition& c, uint32_t lowest, uint32_t highest) {
  if (lowest == highest) return std::to_string(lowest);
  // The condition passed in is already known to fail, so an upper bound can only have failed
  // because even the lowest value is too large.
  if (c.comparison == OddsComparison::Less || c.comparison == OddsComparison::LessOrEqual ||
      (c.comparison == OddsComparison::Equal && c.value < lowest)) {
    return "at least " + std::to_string(lowest);
  }
  if (NoneMeets(c, lowest, highest)) return "at most " + std::to_string(highest);
  // Only Equal with its value in a gap gets here: values 10 and 20 against 15 read as "10 to 20
  // but never 15".
  return std::to_string(lowest) + " to " + std::to_string(highest) + " but never " +
         std::to_string(c.value);
}

// Every value a subject of the conditions takes over all rolls: a drawn one's
// by random value (each value of a draw comes from as many states), one no
// draw feeds alone.
std::vector<uint32_t> ValuesOverRolls(const StartOutcomes& outcomes, OddsSubject subject,
                                      StatIndex stat) {
  const bool onStat = subject == OddsSubject::Stat;
  std::vector<uint32_t> values;
  for (const DrawOutcomes& draw : outcomes.draws) {
    if (draw.stat != stat) continue;
    const std::vector<uint32_t>& drawn = onStat ? draw.stats : draw.statpoints;
    values.insert(values.end(), drawn.begin(), drawn.end());
  }
  // The single fixed value also keeps the result from being empty, which WhyNone relies on when it
  // dereferences the minimum and maximum.
  if (values.empty()) values.push_back((onStat ? outcomes.stats : outcomes.statpoints)[stat]);
  return values;
}

// The conditions no roll can meet, and why. Each is proven: a stat past what
// any class the road may end as can show from any statpoint; past what every
// roll gives under the class the road does end as; a statpoint past what
// Start gives. Conditions each met by some roll but not together on one
// draw are said together; conditions on different draws, which the count
// weighs against each other, are not.
std::vector<std::string> WhyNone(const OddsQuestion& question, const StartOutcomes& outcomes,
                                 const StartQuestion& start) {
  const ClassTable& classes = question.tables.classes;
  const PlanResult walked = PlanRoad(classes, question.tables.cValues, question.road);
  CheckBug(!walked.error, "a road the odds walked but plan refuses");
  const std::string endClass = classes.rows[walked.points.back().classRow].code;
  const std::string where = question.steps.empty() ? "at level 1 as " : "at the road's end as ";
  const std::string startWords = "for a " + GenderWord(question.road.gender) + " of class " +
                                 classes.rows[question.road.startRow].code;
  // What any class shows, from the least statpoint to the largest.
  StatRow fewest{};
  fewest.fill(UINT32_MAX);
  StatRow most{};
  StatRow all{};
  all.fill(UINT32_MAX);
  for (const int32_t row : RoadClassRows(classes, question.road.gender, question.road.startRow)) {
    const StatRow multipliers =
        RoadClassValues(classes, question.tables.cValues, question.road.startRow, row).multipliers;
    // Each class is tried with all statpoints at zero and all at UINT32_MAX. Taking these as the
    // ends of what it can show holds only while a larger statpoint never lowers a stat.
    const StatRow low = ComputeStats(StatRow{}, multipliers, question.road.gender);
    const StatRow high = ComputeStats(all, multipliers, question.road.gender);
    for (int i = 0; i < 5; ++i) {
      fewest[i] = std::min(fewest[i], low[i]);
      most[i] = std::max(most[i], high[i]);
    }
  }

  std::vector<std::string> why;
  std::array<bool, 5> said{};
  for (const OddsCondition& c : question.conditions) {
    const std::vector<uint32_t> values = ValuesOverRolls(outcomes, c.subject, c.stat);
    // One value that meets the condition is enough: it can then fail only together with others,
    // which the second loop looks at.
    if (std::any_of(values.begin(), values.end(),
                    [&](uint32_t v) { return ConditionHolds(c, v); })) {
      continue;
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    uint32_t lowest = *low;
    uint32_t highest = *high;
    const std::string key = (c.subject == OddsSubject::Stat ? STAT_KEYS : STATPOINT_KEYS)[c.stat];
    std::string shows = key + " shows ";
    std::string tail = " " + where + endClass + ", whatever Start rolls";
    if (c.subject == OddsSubject::Statpoint) {
      shows = "Start gives " + key + " ";
      tail = (lowest == highest ? " on every roll " : " ") + startWords;
    } else if (NoneMeets(c, fewest[c.stat], most[c.stat])) {
      // The bound over every class is the stronger reason, so it replaces the range found for the
      // end class. With most at 80 and a condition of at least 90, the text says "at most 80 under
      // every class the road may end as". When this wider range does not exclude the condition,
      // the text speaks of the end class alone.
      lowest = fewest[c.stat];
      highest = most[c.stat];
      tail = " under every class the road may end as";
    }
    why.push_back(ConditionText(c) + " cannot be met: " + shows + RangeWords(c, lowest, highest) +
                  tail);
    said[c.stat] = true;
  }
  for (std::size_t k = 0; k < outcomes.draws.size(); ++k) {
    const StatIndex stat = outcomes.draws[k].stat;
    // One nonzero flag in met[k] means a value of this draw passes, so no reason is needed. All
    // zero with nothing said yet means each condition is met by some roll but no roll meets them
    // all, as with at least 50 and at most 40.
    if (said[stat] || std::any_of(start.met[k].begin(), start.met[k].end(),
                                  [](uint8_t met) { return met != 0; })) {
      continue;
    }
    std::string together;
    // The key they share, or the statpoint that feeds them all.
    std::string key;
    for (const OddsCondition& c : question.conditions) {
      if (c.stat != stat) continue;
      together += (together.empty() ? "" : ",") + ConditionText(c);
      const std::string own = (c.subject == OddsSubject::Stat ? STAT_KEYS : STATPOINT_KEYS)[stat];
      // Once a stat and a statpoint condition mix, key turns into the statpoint's and stays so: a
      // later stat condition differs from it, and a later statpoint condition equals it.
      key = key.empty() || key == own ? own : STATPOINT_KEYS[stat];
    }
    why.push_back(together + " cannot be met together: no roll gives " + key +
                  " a value that meets them all");
    said[stat] = true;
  }
  return why;
}

void Counted(OddsAnswer& answer, const StartOutcomes& outcomes, const OddsOptions& options) {
  const OddsQuestion& question = answer.question;
  const StartQuestion start = AskStart(outcomes, question.conditions);
  std::string where;
  for (const OddsCondition& condition : question.conditions) {
    where += (where.empty() ? "" : ",") + ConditionText(condition);
  }
  const bool onStats =
      std::any_of(question.conditions.begin(), question.conditions.end(),
                  [](const OddsCondition& c) { return c.subject == OddsSubject::Stat; });
  std::string caption = question.caption + ", where " + where;
  if (onStats && question.steps.empty()) caption += " (stats as Start leaves them, at level 1)";
  caption += "; " + OverAllStates();
  answer.notes = FixedNotes(question, outcomes);
  answer.why = WhyNone(question, outcomes, start);

  Table table;
  table.caption = caption;
  table.columns = {{"question", "question"},
                   {"rolls", "states"},
                   {"of all rolls", "total"},
                   {"fraction", "fraction"},
                   {"percent", "percent"}};
  auto row = [&](const std::string& what, uint64_t states) {
    table.rows.push_back({what, Count(states), Count(RANDOM_STATES),
                          OddsFraction(states, RANDOM_STATES), Percent(states)});
  };

  // Without presses the single Start is counted and answer.presses stays empty, which is how the
  // JSON document tells the two forms apart.
  if (!question.presses) {
    answer.count = CountStarts(start, options);
    row("a Start meets it", answer.count);
    answer.tables = {std::move(table)};
    return;
  }

  const PressOdds odds = WalkPresses(start, 0, RANDOM_STATES, *question.presses, options);
  const std::string presses = std::to_string(*question.presses);
  row(*question.presses == 1 ? "the press meets it" : "one of " + presses + " presses meets it",
      odds.met);
  row("the first press meets it", odds.firstMet);
  row("no press ever meets it", odds.neverMet);
  answer.count = odds.met;
  answer.meeting = RANDOM_STATES - odds.neverMet;

  Table expected;
  expected.caption = "presses until one meets it, from each roll from which one ever does";
  expected.columns = {{"expected presses", "expected_presses"},
                      {"exactly", "expected_presses_fraction"},
                      {"over rolls", "over_states"}};
  // With no meeting state there is no mean, and Decimal would divide by zero. Empty cells stand
  // for it, while the 0 states are still shown.
  if (answer.meeting == 0) {
    expected.rows.push_back({Cell(), Cell(), Count(0)});
  } else {
    expected.rows.push_back({Decimal(odds.pressSum, answer.meeting),
                             OddsFraction(odds.pressSum, answer.meeting), Count(answer.meeting)});
  }

  // From the same walk: the presses after which that share of all rolls has met.
  Table planned;
  planned.caption = "presses for a chance that one meets it";
  planned.columns = {{"chance", "chance"},
                     {"presses", "presses"},
                     {"rolls met", "states"},
                     {"percent", "percent"}};
  for (const uint64_t chance : PLANNED_CHANCES) {
    // The chance is asked as a fraction of 100. The rolls met are then counted for the presses
    // found, so the percent shown is the share reached and need not equal the chance asked.
    OddsChance entry{chance, PressesForChance(odds, chance, 100), 0};
    if (entry.presses) {
      entry.met = MetWithin(odds, *entry.presses);
      planned.rows.push_back({std::to_string(chance) + "%", Count(*entry.presses), Count(entry.met),
                              Percent(entry.met)});
    } else {
      // Too many rolls never meet it, however long one presses.
      planned.rows.push_back({std::to_string(chance) + "%", Cell(), Cell(), Cell()});
    }
    // Kept even when no number of presses reaches the chance, so chances has an entry for each
    // planned chance, in order.
    answer.chances.push_back(entry);
  }
  answer.presses = odds;
  answer.tables = {std::move(table), std::move(expected), std::move(planned)};
}

}  // namespace

std::string OddsFraction(uint64_t numerator, uint64_t denominator) {
  // Without this, gcd(0, denominator) is the denominator and the result would read 0/1.
  if (numerator == 0) return "0";
  const uint64_t divisor = std::gcd(numerator, denominator);
  // The denominator is written even when it is 1: half of all states gives 1/2, all of them 1/1.
  return std::to_string(numerator / divisor) + "/" + std::to_string(denominator / divisor);
}

std::string OverAllStates() {
  return "over all " + std::to_string(RANDOM_STATES) + " of the random source's states";
}

std::string OddsStageWords(OddsStage stage) {
  return stage == OddsStage::Walk ? "walking the road" : "counting";
}

OddsAnswer AnswerOdds(const OddsWords& words, const OddsFieldNames& names, const TablesLoader& load,
                      const OddsProgress& progress) {
  OddsAnswer answer;
  Reading reading;
  answer.question = ReadOdds(reading, words, names, load);
  if (reading.Refused()) {
    // A fresh answer carries the refusal alone, so a half-read question does not travel with it.
    OddsAnswer refused;
    refused.refusal = reading.refusal;
    return refused;
  }

  OddsOptions options;
  options.threads = answer.question.threads;
  options.progress = progress.report;
  // The caller may leave begin empty, and calling an empty std::function throws, hence the test
  // here and before counting.
  if (progress.begin) progress.begin(OddsStage::Walk);
  const StartOutcomesResult outcomes =
      StartOutcomesFor(answer.question.tables.classes, answer.question.tables.cValues,
                       answer.question.road, options);
  // Reading has already refused roads over the step limit and roads the dialog refuses, so a flag
  // set here means that reading and walking disagree, not that the input is bad.
  CheckBug(!outcomes.roadTooLong, "a road longer than the odds walk that reading took");
  CheckBug(!outcomes.error, "a road the count refuses but plan takes");
  if (answer.question.conditions.empty()) {
    Distribution(answer, outcomes.outcomes);
    return answer;
  }
  // Announced before Counted starts, because the same options, and so the same report function,
  // serve both stages.
  if (progress.begin) progress.begin(OddsStage::Count);
  Counted(answer, outcomes.outcomes, options);
  return answer;
}

}  // namespace varnoth
