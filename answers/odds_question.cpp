// Reading the odds question: conditions, presses and a road, each refused
// with a message naming its field.
#include "answers/odds_question.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>

#include "answers/road_refusals.h"

namespace varnoth {

namespace {

struct Comparison {
  const char* text;
  OddsComparison comparison;
};
// Longer operators first, so that ">=" is not read as ">".
constexpr std::array<Comparison, 7> COMPARISONS = {{{">=", OddsComparison::GreaterOrEqual},
                                                    {"<=", OddsComparison::LessOrEqual},
                                                    {"!=", OddsComparison::NotEqual},
                                                    {"==", OddsComparison::Equal},
                                                    {"=", OddsComparison::Equal},
                                                    {">", OddsComparison::Greater},
                                                    {"<", OddsComparison::Less}}};

std::string Trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return "";
  return std::string(text.substr(begin, text.find_last_not_of(' ') - begin + 1));
}

// The keys of conditions are STATPOINT_KEYS and STAT_KEYS, typed in any case.
OddsCondition ParseCondition(Reading& reading, const std::string& field, const std::string& text) {
  const std::string expected =
      "expected KEY OPERATOR NUMBER such as hpp>=520000, with a key of hpp, mpp, pap, map, spp "
      "(statpoints as Start leaves them) or hp, mp, pa, ma, sp (stats at the road's end) and an "
      "operator of <, <=, =, !=, >= or >";
  std::size_t keyEnd = 0;
  while (keyEnd < text.size() && std::isalpha(static_cast<unsigned char>(text[keyEnd]))) ++keyEnd;
  const std::string key = LowerCase(std::string_view(text).substr(0, keyEnd));
  OddsCondition condition;
  bool known = false;
  for (std::size_t i = 0; i < STAT_KEYS.size(); ++i) {
    if (key == STATPOINT_KEYS[i] || key == STAT_KEYS[i]) {
      condition.subject = key == STAT_KEYS[i] ? OddsSubject::Stat : OddsSubject::Statpoint;
      condition.stat = static_cast<StatIndex>(i);
      known = true;
    }
  }
  if (!known) {
    reading.Refuse(field, "\"" + text + "\" does not begin with a known key; " + expected);
    return condition;
  }
  const std::string rest = Trimmed(std::string_view(text).substr(keyEnd));
  for (const Comparison& c : COMPARISONS) {
    const std::string_view op = c.text;
    if (rest.compare(0, op.size(), op) != 0) continue;
    condition.comparison = c.comparison;
    condition.value = ParseNumber(reading, field + " \"" + text + "\"",
                                  Trimmed(rest.substr(op.size())), 0, 4294967295u);
    return condition;
  }
  reading.Refuse(field, "\"" + text + "\" has no operator after its key; " + expected);
  return condition;
}

std::vector<OddsCondition> ParseConditions(Reading& reading, const std::string& field,
                                           const std::vector<std::string>& where) {
  std::vector<OddsCondition> conditions;
  for (const std::string& option : where) {
    std::size_t begin = 0;
    while (begin <= option.size() && !reading.Refused()) {
      const std::size_t comma = std::min(option.find(',', begin), option.size());
      const std::string text = Trimmed(std::string_view(option).substr(begin, comma - begin));
      if (text.empty()) {
        reading.Refuse(field, "\"" + option + "\" holds an empty condition");
        break;
      }
      conditions.push_back(ParseCondition(reading, field, text));
      begin = comma + 1;
    }
  }
  return conditions;
}

// Steps as plan takes them, one to an argument or several in one separated
// by blanks (a class code never holds a blank).
std::vector<PlanStep> ParseRoad(Reading& reading, const std::string& field,
                                const std::vector<std::string>& road) {
  std::vector<PlanStep> steps;
  for (const std::string& option : road) {
    std::istringstream words(option);
    for (std::string word; words >> word && !reading.Refused();) {
      steps.push_back(
          ParsePlanStep(reading, field + " step " + std::to_string(steps.size() + 1), word));
    }
  }
  return steps;
}

}  // namespace

std::string ConditionText(const OddsCondition& condition) {
  const auto& keys = condition.subject == OddsSubject::Stat ? STAT_KEYS : STATPOINT_KEYS;
  const std::string key = keys[condition.stat];
  // The last spelling listed: "=" rather than "==".
  const char* op = "";
  for (const Comparison& c : COMPARISONS) {
    if (c.comparison == condition.comparison) op = c.text;
  }
  return key + op + std::to_string(condition.value);
}

OddsQuestion ReadOdds(Reading& reading, const OddsWords& words, const OddsFieldNames& names,
                      const TablesLoader& load) {
  OddsQuestion input;
  input.road.gender = ParseGender(reading, names.gender, words.gender);
  input.conditions = ParseConditions(reading, names.where, words.where);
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
