// Reading the odds question: conditions, presses and a road, each refused
// with a message naming its field.
#include "answers/odds_question.h"

#include <cstddef>

#include "answers/road_refusals.h"
#include "answers/stat_conditions.h"

namespace varnoth {

namespace {

// Steps as plan takes them, one to an argument or several in one separated
// by blanks (a class code never holds a blank).
std::vector<PlanStep> ParseRoad(Reading& reading, const std::string& field,
                                const std::vector<std::string>& road) {
  std::vector<PlanStep> steps;
  // The blanks a stream's >> skips, without a stream's weight in the page.
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  for (const std::string& option : road) {
    for (std::size_t at = 0; at < option.size() && !reading.Refused();) {
      while (at < option.size() && blank(option[at])) ++at;
      const std::size_t begin = at;
      while (at < option.size() && !blank(option[at])) ++at;
      if (at == begin) break;
      steps.push_back(ParsePlanStep(reading, field + " step " + std::to_string(steps.size() + 1),
                                    option.substr(begin, at - begin)));
    }
  }
  return steps;
}

}  // namespace

OddsQuestion ReadOdds(Reading& reading, const OddsWords& words, const OddsFieldNames& names,
                      const TablesLoader& load) {
  OddsQuestion input;
  input.road.gender = ParseGender(reading, names.gender, words.gender);
  input.conditions =
      ParseStatConditions(reading, names.where, words.where, ConditionKeys::StatsAndStatpoints);
  if (!words.presses.empty()) {
    input.presses = ParseNumber(reading, names.presses, words.presses, 1, 4294967295u);
    if (!reading.Refused() && input.conditions.empty()) {
      reading.Refuse(names.presses, "needs " + names.where + ": the conditions a press must meet");
    }
  }
  if (!words.threads.empty()) {
    input.threads =
        static_cast<int32_t>(ParseNumber(reading, names.threads, words.threads, 1, 1024));
  }
  input.steps = ParseRoad(reading, names.road, words.road);
  if (!reading.Refused() && input.steps.size() > MAX_ODDS_ROAD_STEPS) {
    reading.Refuse(names.road, std::to_string(input.steps.size()) +
                                   " steps, the odds walk a road of at most " +
                                   std::to_string(MAX_ODDS_ROAD_STEPS) +
                                   " (plan prints any number)");
  }
  for (const PlanStep& step : input.steps) input.road.steps.push_back(step.step);
  if (reading.Refused()) return input;
  input.tables = load(reading);
  input.road.startRow =
      RequireClassCode(reading, input.tables.classes, names.classCode, words.classCode);
  // A road the dialog refuses is refused from every Start alike; this words
  // the refusal as plan does.
  RequireRoad(reading, input.tables.classes, input.tables.cValues, input.road, input.steps);
  if (reading.Refused()) return input;

  const ClassRecord& start = input.tables.classes.rows[input.road.startRow];
  input.caption = "odds: " + GenderWord(input.road.gender) + ", class " + ClassEntryText(start);
  if (!input.steps.empty()) {
    input.caption += ", road";
    for (const PlanStep& step : input.steps) input.caption += " " + step.text;
  }
  return input;
}

}  // namespace varnoth
