// Reading conditions; every refusal says what was expected.
#include "answers/stat_conditions.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "answers/answer_table.h"
#include "answers/question_words.h"

namespace varnoth {

namespace {

// Conditions travel from text to OddsCondition and back through one operator table.
// ParseStatConditions cuts each text at its commas and hands the trimmed pieces to ParseCondition,
// which reads key, operator and number from left to right. The first refusal lands in the Reading
// and ends the splitting. ConditionText goes the other way with the same key arrays and the same
// table, so an operator added there is both read and written.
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

std::string Expected(ConditionKeys keys) {
  const std::string operators = " and an operator of <, <=, =, !=, >= or >";
  if (keys == ConditionKeys::Stats) {
    return "expected KEY OPERATOR NUMBER such as pa>=80, with a key of hp, mp, pa, ma or sp" +
           operators;
  }
  return "expected KEY OPERATOR NUMBER such as hpp>=520000, with a key of hpp, mpp, pap, map, spp "
         "(statpoints as Start leaves them) or hp, mp, pa, ma, sp (stats at the road's end)" +
         operators;
}

// text is trimmed and not empty.
OddsCondition ParseCondition(Reading& reading, const std::string& field, const std::string& text,
                             ConditionKeys keys) {
  const std::string expected = Expected(keys);
  std::size_t keyEnd = 0;
  while (keyEnd < text.size() && std::isalpha(static_cast<unsigned char>(text[keyEnd]))) ++keyEnd;
  // The key is the leading run of letters: "HPP >= 5" gives hpp here and leaves ">= 5" as rest.
  const std::string key = LowerCase(std::string_view(text).substr(0, keyEnd));
  OddsCondition condition;
  bool known = false;
  for (std::size_t i = 0; i < STAT_KEYS.size(); ++i) {
    // One index serves both key arrays and becomes the StatIndex, so both must keep that enum's
    // order. With ConditionKeys::Stats a key such as hpp matches nothing.
    const bool statpoint = keys == ConditionKeys::StatsAndStatpoints && key == STATPOINT_KEYS[i];
    if (statpoint || key == STAT_KEYS[i]) {
      condition.subject = statpoint ? OddsSubject::Statpoint : OddsSubject::Stat;
      condition.stat = static_cast<StatIndex>(i);
      known = true;
    }
  }
  const std::string rest = Trimmed(std::string_view(text).substr(keyEnd));
  // "p a>=5" must not be read as the key pa, nor "pa a>=5" as pa.
  if (keyEnd > 0 && !rest.empty() && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    reading.Refuse(field, Quoted(text) + ": a key holds no blank; " + expected);
    return condition;
  }
  if (!known) {
    reading.Refuse(field, Quoted(text) + " does not begin with a known key; " + expected);
    return condition;
  }
  for (const Comparison& c : COMPARISONS) {
    const std::string_view op = c.text;
    if (rest.compare(0, op.size(), op) != 0) continue;
    condition.comparison = c.comparison;
    // A refused number names the whole condition beside the field, since one field may hold
    // several. "pa=>5" matches "=" and leaves ">5", which ParseNumber refuses as it takes digits
    // only.
    condition.value =
        ParseNumber(reading, field + " " + Quoted(text),
                    Trimmed(std::string_view(rest).substr(op.size())), 0, 4294967295u);
    return condition;
  }
  reading.Refuse(field, Quoted(text) + " has no operator after its key; " + expected);
  return condition;
}

}  // namespace

// After a refusal the list may still end with the half-read condition, so it is to be used only
// when the Reading holds no refusal.
std::vector<OddsCondition> ParseStatConditions(Reading& reading, const std::string& field,
                                               const std::vector<std::string>& texts,
                                               ConditionKeys keys) {
  std::vector<OddsCondition> conditions;
  for (const std::string& option : texts) {
    std::size_t begin = 0;
    // begin may equal the size for one more pass: "pa>=5," has size 6 and begin reaches 6, so the
    // empty piece after the last comma is refused. Without that comma begin jumps to 6, past size
    // 5, and the loop ends.
    while (begin <= option.size() && !reading.Refused()) {
      const std::size_t comma = std::min(option.find(',', begin), option.size());
      const std::string text = Trimmed(std::string_view(option).substr(begin, comma - begin));
      if (text.empty()) {
        reading.Refuse(field, Quoted(option) + " holds an empty condition");
        break;
      }
      conditions.push_back(ParseCondition(reading, field, text, keys));
      begin = comma + 1;
    }
  }
  return conditions;
}

std::string ConditionText(const OddsCondition& condition) {
  const auto& keys = condition.subject == OddsSubject::Stat ? STAT_KEYS : STATPOINT_KEYS;
  const std::string key = keys[condition.stat];
  // The last spelling listed: "=" rather than "==".
  const char* op = "";
  // There is no break because Equal matches twice; stopping at the first match would write sp==20.
  for (const Comparison& c : COMPARISONS) {
    if (c.comparison == condition.comparison) op = c.text;
  }
  return key + op + std::to_string(condition.value);
}

}  // namespace varnoth
