// The best question: reads it, asks the road library, says the answer with
// its proof or its gap.
#include "answers/best_answer.h"

#include <optional>

#include "answers/question_words.h"
#include "answers/stat_conditions.h"
#include "road/bug_check.h"

namespace varnoth {

namespace {

// Limits a single weight and also a stat's summed weight. Two numbers within it add up to at most
// 2000000, so the sum tested in ParseWeights cannot overflow 32 bits.
constexpr uint32_t MOST_WEIGHT = 1000000;

// Parts of text between separators; an empty part is kept, so that it is refused.
std::vector<std::string> Split(const std::string& text, char separator) {
  // The text after the last separator is a part as well, so there is one part more than there are
  // separators: "pa+" gives "pa" and "", and an empty text gives one empty part.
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
StatRow ParseWeights(Reading& reading, std::string_view argument, std::string_view text) {
  // The text is split at each plus, and each term at its star if it has one. A refusal ends the
  // reading with the weights gathered so far, so the caller must ask reading before using them.
  const std::string expected = "expected a sum of stats such as pa, pa+ma or 2*pa+sp";
  // Blanks may surround a name, a weight and an operator; inside a name
  // they are refused (by the stat's reading), not dropped.
  const std::string all(text);
  StatRow weights{};
  // Split would turn a blank text into one empty term; testing here gives it a refusal that says
  // it is empty.
  if (Trimmed(all).empty()) {
    reading.Refuse(std::string(argument), "empty, " + expected);
    return weights;
  }
  for (const std::string& untrimmed : Split(all, '+')) {
    const std::string term = Trimmed(untrimmed);
    if (term.empty()) {
      reading.Refuse(std::string(argument), Quoted(text) + ": " + expected);
      return weights;
    }
    // Only the first star divides a term: "2*pa" gives weight 2 and stat "pa", while "2*3*pa"
    // leaves "3*pa" to be read as a stat. Without a star the weight stays 1.
    const std::size_t star = term.find('*');
    uint32_t weight = 1;
    std::string stat = term;
    if (star != std::string::npos) {
      weight = ParseNumber(reading, std::string(argument) + " weight of " + Quoted(term),
                           Trimmed(term.substr(0, star)), 1, MOST_WEIGHT);
      stat = Trimmed(term.substr(star + 1));
    }
    const StatIndex index = ParseStat(reading, std::string(argument) + " " + Quoted(term), stat);
    // Asked before index and weight are used, since after a refusal they do not stand for what was
    // typed.
    if (reading.Refused()) return weights;
    // The limit holds for the sum, not just for each term, so repeating a stat cannot pass it:
    // 600000*pa+600000*pa is refused, while pa+2*pa gives pa the weight 3.
    if (weights[index] + weight > MOST_WEIGHT) {
      reading.Refuse(std::string(argument),
                     "the weight of " + stat + " is above " + std::to_string(MOST_WEIGHT));
      return weights;
    }
    weights[index] += weight;
  }
  return weights;
}

}  // namespace

std::string BestStageWords(BestStage stage) {
  switch (stage) {
    case BestStage::Bound:
      return "bounding the best";
    case BestStage::Phases:
      return "trying roads of phases";
    case BestStage::PhasePlans:
      return "planning roads of phases";
    case BestStage::PlanWalks:
      return "walking the roads planned";
    case BestStage::PhasePolish:
      return "polishing the roads planned";
    case BestStage::Tighten:
      return "tightening the bound";
    case BestStage::Search:
      return "searching every road";
    case BestStage::FewestSteps:
      return "finding the fewest steps";
    case BestStage::Verify:
      return "checking the road found";
  }
  // Reached only by a value that is none of the stages named above. The switch has no default, so
  // a compiler can warn when a new stage is left without words.
  return "searching";
}

// pa>=80,sp>=20 in the conditions' own grammar: the least value wanted of
// each stat named. The search looks for roads that reach a value, so a
// condition that bounds a stat from above, or pins it, is refused.
std::array<std::optional<uint32_t>, 5> ReachConditions(Reading& reading,
                                                       const std::string& argument,
                                                       const std::string& text) {
  // A stat that is not named stays empty, which differs from a condition of at least 0. After a
  // refusal the array may hold the conditions read before it, so the caller must ask reading
  // first.
  std::array<std::optional<uint32_t>, 5> atLeast{};
  if (Trimmed(text).empty()) {
    reading.Refuse(argument, "empty, expected conditions such as pa>=80,sp>=20");
    return atLeast;
  }
  const std::vector<OddsCondition> conditions =
      ParseStatConditions(reading, argument, {text}, ConditionKeys::Stats);
  for (const OddsCondition& condition : conditions) {
    // Catches a refusal by ParseStatConditions itself, before anything is made of the conditions
    // it returned.
    if (reading.Refused()) return atLeast;
    const std::string where = argument + " " + Quoted(ConditionText(condition));
    uint32_t least = condition.value;
    // The search knows only "at least", so "above" becomes the next whole number: pa>79 is kept as
    // 80. The largest uint32_t has no next number and would wrap to 0, a condition that every road
    // meets, hence the refusal.
    if (condition.comparison == OddsComparison::Greater) {
      if (least == UINT32_MAX) {
        reading.Refuse(where, "no stat is above " + std::to_string(UINT32_MAX));
        return atLeast;
      }
      ++least;
    } else if (condition.comparison != OddsComparison::GreaterOrEqual) {
      reading.Refuse(where, "the search finds the cheapest road to at least a value: use >= or >");
      return atLeast;
    }
    // Refused even when the two conditions agree, as in pa>=10,pa>=20; neither is silently dropped
    // for the other.
    if (atLeast[condition.stat]) {
      reading.Refuse(argument, STAT_KEYS[condition.stat] + std::string(" is named twice"));
      return atLeast;
    }
    atLeast[condition.stat] = least;
  }
  return atLeast;
}

// Words become a request, the request is searched, and the result is returned with the question
// written out. On a refusal the answer is returned half filled, so reading must be asked before it
// is used.
BestAnswer AnswerBest(Reading& reading, const BestWords& words, const BestFieldNames& names,
                      const TablePair& tables, const PlanRequest& start,
                      const BestProgress& progress) {
  BestAnswer a;
  // The start is read before this call; if that was refused already, there is no start to search
  // from.
  if (reading.Refused()) return a;
  if (words.maximize.empty() && words.reach.empty()) {
    reading.Refuse(names.maximize + "/" + names.reach,
                   "give " + names.maximize + " EXPR, " + names.reach + " CONDITIONS or both");
    return a;
  }
  a.request.gender = start.gender;
  a.request.startRow = start.startRow;
  a.request.startStatpoints = start.startStatpoints;
  const std::string cost = LowerCase(words.cost);
  if (cost == "up") {
    a.request.cost = RoadCost::LevelsGained;
    a.costWord = "levels gained";
  } else if (cost == "all") {
    a.request.cost = RoadCost::LevelsMoved;
    a.costWord = "levels moved";
  } else {
    reading.Refuse(names.cost, Quoted(words.cost) + " is not a cost, expected up or all");
    return a;
  }
  // From here on a refused input does not return at once: the remaining inputs are still read, and
  // the one test further down keeps the search from starting.
  a.request.endLevel = ParseLevel(reading, names.endLevel, words.endLevel);
  if (!words.maximize.empty()) {
    a.request.question = BestQuestion::Maximize;
    a.request.weights = ParseWeights(reading, names.maximize, words.maximize);
    if (words.budget.empty()) {
      reading.Refuse(names.budget,
                     "needed with " + names.maximize + ": the most the road may cost");
    }
  } else {
    a.request.question = BestQuestion::Reach;
  }
  // With a sum the conditions are what the road must keep.
  if (!words.reach.empty()) a.request.atLeast = ReachConditions(reading, names.reach, words.reach);
  // The default of 10000 takes effect for reach alone, since a maximize question without a budget
  // has been refused above by the time this is read.
  a.request.budget = static_cast<int32_t>(ParseNumber(
      reading, names.budget, words.budget.empty() ? "10000" : words.budget, 0, MAX_BEST_BUDGET));
  if (!words.maxPhases.empty()) {
    a.request.maxPhases = static_cast<int32_t>(
        ParseNumber(reading, names.maxPhases, words.maxPhases, 1, MOST_MAX_PHASES));
  }
  // The last stop before the search, which may be long; the request below it holds only values
  // that were accepted.
  if (reading.Refused()) return a;
  // The question is written from the request, not from the typed words, so it shows what was
  // understood: "pa + 2*pa" becomes "maximize 3*pa".
  a.question = (a.request.question == BestQuestion::Maximize ? "maximize " : "reach ") +
               BestExpression(a.request);
  if (a.request.question == BestQuestion::Maximize && !words.reach.empty()) {
    a.question += " keeping " + BestConditions(a.request);
  }
  // With a most of phases the search returns a list of entries, and the answer is the entry whose
  // most equals the one asked. For a most of 3 the entries for 1 and 2 phases, and the one marked
  // 0 for any number, stay in tradeOff for comparison.
  if (a.request.maxPhases > 0) {
    a.tradeOff = FindPhaseTradeOff(tables.classes, tables.cValues, a.request, progress);
    for (const PhaseTradeOff& entry : a.tradeOff) {
      if (entry.maxPhases == a.request.maxPhases) a.result = entry.result;
    }
  } else {
    a.result = FindBestRoad(tables.classes, tables.cValues, a.request, progress);
  }
  // Every request was checked above; a problem here is the program's own fault.
  if (a.result.problem) reading.Refuse("best", "the search refused the question");
  return a;
}

// Conditions come out in the order of STAT_KEYS and as least values, whatever was typed:
// sp>=20,pa>79 is written pa>=80,sp>=20.
std::string BestConditions(const BestRequest& request) {
  std::string text;
  for (int i = 0; i < 5; ++i) {
    if (!request.atLeast[i]) continue;
    text += (text.empty() ? "" : ",") + std::string(STAT_KEYS[i]) +
            ">=" + std::to_string(*request.atLeast[i]);
  }
  return text;
}

// Stats of weight 0 are left out and a weight of 1 is not written, so weights of 2 for pa and 1
// for sp give 2*pa+sp.
std::string BestExpression(const BestRequest& request) {
  if (request.question == BestQuestion::Reach) return BestConditions(request);
  std::string text;
  for (int i = 0; i < 5; ++i) {
    if (request.weights[i] == 0) continue;
    text += text.empty() ? "" : "+";
    if (request.weights[i] != 1) text += std::to_string(request.weights[i]) + "*";
    text += STAT_KEYS[i];
  }
  return text;
}

std::string BestStepText(const RoadStep& step) {
  // The test asks whether there is a level, not whether it is zero.
  return step.code + ":" + (step.level ? std::to_string(*step.level) : "=");
}

std::string BestSteps(const std::vector<RoadStep>& steps) {
  std::string text;
  for (const RoadStep& step : steps) text += (text.empty() ? "" : " ") + BestStepText(step);
  return text;
}

namespace {

// PhaseText and ChartPhasesOf both decide by this test, so the recipe's brackets and the chart's
// bands fall on the same phases.
bool Plain(const RoadPhase& phase) { return phase.count == 1 && phase.cycle.size() == 1; }

std::string PhaseText(const RoadPhase& phase) {
  if (Plain(phase)) return BestStepText(phase.cycle.front());
  // A cycle of A:50 and B:= taken three times becomes (A:50 B:=)*3. A single step repeated needs
  // the brackets as well: (A:50)*2.
  return "(" + BestSteps(phase.cycle) + ")*" + std::to_string(phase.count);
}

}  // namespace

std::string BestRecipe(const std::vector<RoadPhase>& phases) {
  std::string text;
  for (const RoadPhase& phase : phases) {
    text += text.empty() ? "" : " ";
    text += PhaseText(phase);
  }
  return text;
}

std::string BestVerdict(const BestAnswer& answer) {
  const BestResult& r = answer.result;
  const bool maximize = answer.request.question == BestQuestion::Maximize;
  const uint64_t budget = static_cast<uint64_t>(answer.request.budget);
  // Comes before the other maximize cases because a road may have been found that misses the
  // conditions; its value must not be announced as the answer.
  if (maximize && answer.request.atLeast != std::array<std::optional<uint32_t>, 5>{} && !r.met) {
    return "no road within the budget of " + std::to_string(budget) + " found keeping " +
           BestConditions(answer.request) +
           (r.proven ? " (proven: none within the budget can)" : " (not proven)");
  }
  if (maximize) {
    if (!r.road) return "no road within the budget ends at the end level";
    if (r.proven) return "value " + std::to_string(r.road->value) + ", proven optimal";
    // The best value lies between the one found and the bound: value 90 with bound 95 leaves a gap
    // of 5.
    return "value " + std::to_string(r.road->value) + ", best found; bound " +
           std::to_string(r.bound) + ", gap " + std::to_string(r.bound - r.road->value);
  }
  const std::string least = "every road meeting them costs at least ";
  // met promises a road here, which is read without another test. The bound is a least cost, so
  // the gap is taken the other way round: cost 120 with bound 100 gives 20.
  if (r.met) {
    const uint64_t cost = static_cast<uint64_t>(r.road->cost);
    if (r.proven) return "cost " + std::to_string(cost) + ", proven cheapest";
    return "cost " + std::to_string(cost) + ", best found; " + least + std::to_string(r.bound) +
           ", gap " + std::to_string(cost - r.bound);
  }
  std::string text = "no road within the budget of " + std::to_string(budget) + " found meeting " +
                     BestExpression(answer.request);
  if (r.proven) return text + " (proven: none within the budget can)";
  // Even with no road found the bound tells something: a budget below it cannot be enough.
  return text + " (not proven: " + least + std::to_string(r.bound) + ")";
}

std::vector<std::string> BestWhy(const BestAnswer& a) {
  std::vector<std::string> why;
  for (int i = 0; i < 5; ++i) {
    if (!a.result.beyondReach[i]) continue;
    // An entry in beyondReach relies on a condition for the same stat, whose value is read here
    // without a test.
    why.push_back(std::string(STAT_KEYS[i]) + ">=" + std::to_string(*a.request.atLeast[i]) +
                  " cannot be met: " + STAT_KEYS[i] + " shows at most " +
                  std::to_string(*a.result.beyondReach[i]) +
                  " under every class the road may end as");
  }
  return why;
}

std::vector<std::string> BestLines(const BestAnswer& a, const std::string& caption) {
  std::vector<std::string> lines{"best: " + a.question + "; " + caption + "; budget " +
                                 std::to_string(a.request.budget) + " " + a.costWord +
                                 ", end level " + std::to_string(a.request.endLevel)};
  const BestResult& r = a.result;
  if (r.road) {
    // A road may be found that has no steps, when the start itself is the answer; the recipe would
    // then be an empty text.
    lines.push_back("road: " + (r.road->steps.empty() ? "(no steps)" : BestRecipe(r.road->phases)));
    lines.push_back("cost: " + std::to_string(r.road->cost) + " " + a.costWord + ", " +
                    std::to_string(r.road->steps.size()) + " steps");
  }
  lines.push_back("answer: " + BestVerdict(a));
  for (const std::string& why : BestWhy(a)) lines.push_back("why: " + why);
  if (!a.tradeOff.empty()) {
    const bool maximize = a.request.question == BestQuestion::Maximize;
    std::string text;
    for (const PhaseTradeOff& entry : a.tradeOff) {
      const std::string phases = entry.maxPhases == 0 ? "any number of phases"
                                 : entry.maxPhases == 1
                                     ? "1 phase"
                                     : std::to_string(entry.maxPhases) + " phases";
      std::string found = "none";
      // For a reach question a road that misses the conditions is shown as "none", since its cost
      // would look like the price of meeting them.
      if (entry.result.road && (maximize || entry.result.met)) {
        found = maximize ? "value " + std::to_string(entry.result.road->value)
                         : "cost " + std::to_string(entry.result.road->cost);
      }
      text += (text.empty() ? "" : "; ") + phases + ": " + found;
    }
    lines.push_back("phases: " + text);
  }
  return lines;
}

Table BestEndTable(const ClassTable& classes, const BestRoad& road, int32_t endLevel) {
  Table table;
  table.columns = {{"level", "level"}, {"class", "class"}};
  AddStatRowColumns(table, STATPOINT_LABELS, STATPOINT_KEYS);
  AddStatRowColumns(table, STAT_LABELS, STAT_KEYS);
  // The cells must follow the order in which the columns were added: level, class, five
  // statpoints, five stats, twelve in all. ForEachRow checks the number of cells but cannot notice
  // two groups swapped.
  Row cells{int64_t{endLevel}, classes.rows[road.endRow].code};
  AppendStatRow(cells, road.statpoints);
  AppendStatRow(cells, road.stats);
  table.rows.push_back(std::move(cells));
  return table;
}

std::vector<ChartPhase> ChartPhasesOf(const std::vector<RoadPhase>& phases) {
  std::vector<ChartPhase> drawn;
  for (const RoadPhase& phase : phases) {
    // A band spans the steps of its phase written out, cycle length times count: two steps taken
    // three times cover six. A plain phase covers one step and gets no label.
    drawn.push_back({phase.cycle.size() * static_cast<std::size_t>(phase.count), !Plain(phase),
                     Plain(phase) ? "" : PhaseText(phase)});
  }
  return drawn;
}

std::string BestChartSvg(const TablePair& tables, const PlanRequest& start,
                         const BestAnswer& answer, const std::string& caption) {
  CheckBug(answer.result.road.has_value(), "a best road to draw");
  // The start is copied and given the road's steps, so that ChartRoad walks the road found and the
  // caller's request is left as it was.
  PlanRequest road = start;
  road.steps = answer.result.road->steps;
  const PlanResult walked = ChartRoad(tables.classes, tables.cValues, road);
  // The points come from the walked steps and the bands from the phases, so both must describe the
  // same road for the bands to lie over the right points.
  return RoadChartSvg(tables.classes, walked.points, ChartPhasesOf(answer.result.road->phases),
                      "best: " + answer.question + "; " + caption);
}

}  // namespace varnoth
