// Parsing of a question's words; every refusal says what was expected.
#include "answers/question_words.h"

#include <array>
#include <cstring>

#include "answers/answer_table.h"

namespace varnoth {

namespace {

// Cuts text at its commas and hands each piece to ParseNumber, with the matching entry of names
// added to argument so that a refusal says which of the five is wrong. Spaces are not trimmed, so
// "1, 2" is refused. A wrong count gives a row of zeros; a bad number gives lowest in its place.
StatRow ParseFive(Reading& reading, std::string_view argument, std::string_view text,
                  uint32_t lowest, uint32_t highest, const std::array<const char*, 5>& names) {
  StatRow row{};
  std::size_t begin = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const std::size_t comma = text.find(',', begin);
    const bool last = i + 1 == row.size();
    // The first four pieces must end at a comma and the fifth must not: "1,2,3,4" fails at i = 3,
    // "1,2,3,4,5,6" at i = 4.
    if (last != (comma == std::string_view::npos)) {
      reading.Refuse(std::string(argument),
                     Quoted(text) + " must be five numbers separated by commas (" + names[0] + "," +
                         names[1] + "," + names[2] + "," + names[3] + "," + names[4] + ")");
      return StatRow{};
    }
    const std::string_view part = text.substr(begin, last ? std::string_view::npos : comma - begin);
    row[i] =
        ParseNumber(reading, std::string(argument) + " (" + names[i] + ")", part, lowest, highest);
    begin = comma + 1;
  }
  return row;
}

}  // namespace

// Only ASCII letters change, whatever the locale; other bytes pass through.
std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Strips spaces and tabs alone, so a line break at either end stays. Text of nothing but blanks
// gives "".
std::string Trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return "";
  return std::string(text.substr(begin, text.find_last_not_of(" \t") - begin + 1));
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// strerror may reuse its buffer on a later call; passing it to a std::string parameter copies the
// words at once.
std::string ErrorReason(int errorNumber) { return AfterColon(std::strerror(errorNumber)); }

// Lowers the first letter only when a small letter follows: "No such file" becomes "no such file",
// while "I/O error" keeps its capital.
std::string AfterColon(std::string reason) {
  // The system's words begin a sentence; here they follow a colon.
  if (reason.size() > 1 && reason[0] >= 'A' && reason[0] <= 'Z' && reason[1] >= 'a' &&
      reason[1] <= 'z') {
    reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  }
  return reason;
}

// Takes digits only, so signs, blanks and points are refused, while leading zeros pass ("007" is
// 7). Each refusal returns lowest, which looks like a valid number: callers must ask
// reading.Refused() before trusting the result.
uint32_t ParseNumber(Reading& reading, std::string_view argument, std::string_view text,
                     uint32_t lowest, uint32_t highest) {
  // Lets callers parse several fields in a row and check once at the end; after a refusal the
  // later fields are not examined and add no message of their own.
  if (reading.Refused()) return lowest;
  const std::string expected =
      "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
  if (text.empty()) {
    reading.Refuse(std::string(argument), "empty, expected " + expected);
    return lowest;
  }
  for (const char c : text) {
    if (c < '0' || c > '9') {
      reading.Refuse(std::string(argument),
                     Quoted(text) + " is not a number, expected " + expected);
      return lowest;
    }
  }
  uint64_t value = 0;
  for (const char c : text) {
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Stop before the 64-bit accumulator could wrap on a very long digit run.
    if (value > highest) break;
  }
  // Leaving the loop early is enough to refuse: with highest 98, "12345" stops at 123. Past this
  // check the value is at most highest, so the cast to 32 bits loses nothing.
  if (value < lowest || value > highest) {
    reading.Refuse(std::string(argument), Quoted(text) + " is out of range, expected " + expected);
    return lowest;
  }
  return static_cast<uint32_t>(value);
}

StatRow ParseStatRow(Reading& reading, std::string_view argument, std::string_view text,
                     uint32_t lowest, uint32_t highest) {
  return ParseFive(reading, argument, text, lowest, highest, STAT_LABELS);
}

StatRow ParseStatpoints(Reading& reading, std::string_view argument, std::string_view text,
                        uint32_t lowest, uint32_t highest) {
  return ParseFive(reading, argument, text, lowest, highest, STATPOINT_LABELS);
}

// Reads five items, each N or LOW..HIGH with both ends included in the bounds; a plain N becomes a
// range whose ends are equal. The loop stops at the first refusal, leaving the later sets as they
// were constructed, so the result counts only when reading has not refused.
StatpointSets ParseStatpointRanges(Reading& reading, std::string_view argument,
                                   std::string_view text, uint32_t lowest, uint32_t highest) {
  StatpointSets sets;
  std::size_t begin = 0;
  for (int i = 0; i < 5 && !reading.Refused(); ++i) {
    // The fifth item takes all that is left, so a sixth value ends up inside it: in "1,2,3,4,5,6"
    // the item is "5,6", which ParseNumber refuses for its comma.
    const std::size_t comma = i == 4 ? text.size() : text.find(',', begin);
    if (comma == std::string_view::npos) {
      reading.Refuse(std::string(argument), Quoted(text) +
                                                " holds fewer than five statpoints, expected "
                                                "HPP,MPP,PAP,MAP,SPP, each N or LOW..HIGH");
      return sets;
    }
    const std::string_view item = text.substr(begin, comma - begin);
    const std::size_t dots = item.find("..");
    const std::string field = std::string(argument) + " " + STATPOINT_LABELS[i];
    const uint32_t low = ParseNumber(reading, field, item.substr(0, dots), lowest, highest);
    const uint32_t high = dots == std::string_view::npos
                              ? low
                              : ParseNumber(reading, field, item.substr(dots + 2), lowest, highest);
    // A refused half comes back as lowest, so "20..x" would also seem to run downwards; asking
    // Refused first keeps the message to the real cause.
    if (!reading.Refused() && low > high) {
      reading.Refuse(field, Quoted(item) + " runs downwards; a range is LOW..HIGH");
    }
    sets[i] = StatpointsBetween(low, high);
    begin = comma + 1;
  }
  return sets;
}

// Only looks for the two dots, to tell ranges from plain numbers; whether the text is well formed
// is left to the parsing.
bool HoldsRanges(std::string_view statpoints) {
  return statpoints.find("..") != std::string_view::npos;
}

// Matches the whole word in any letter case. Male is also what a refusal returns, so it means
// nothing until reading has been checked.
Gender ParseGender(Reading& reading, std::string_view argument, std::string_view text) {
  if (reading.Refused()) return Male;
  const std::string word = LowerCase(text);
  if (word == "male") return Male;
  if (word == "female") return Female;
  if (word == "zodiac-beast") return ZodiacBeast;
  if (word == "monster") return Monster;
  reading.Refuse(std::string(argument),
                 Quoted(text) + " is not a gender, expected male, female, zodiac-beast or monster");
  return Male;
}

// Gives the same words ParseGender accepts, so the two must change together.
std::string GenderWord(Gender gender) {
  switch (gender) {
    case Male:
      return "male";
    case Female:
      return "female";
    case ZodiacBeast:
      return "zodiac-beast";
    case Monster:
      return "monster";
  }
  // Reached only by a value outside the four named ones, which is shown as its number.
  return "gender " + std::to_string(static_cast<int32_t>(gender));
}

int32_t ParseLevel(Reading& reading, std::string_view argument, std::string_view text) {
  return static_cast<int32_t>(
      ParseNumber(reading, argument, text, 1, static_cast<uint32_t>(MAX_LEVEL)));
}

// The position in STAT_KEYS is cast straight to StatIndex, so the keys must stand in the enum's
// order. HP doubles as the result of a refusal.
StatIndex ParseStat(Reading& reading, std::string_view argument, std::string_view text) {
  if (reading.Refused()) return HP;
  const std::string word = LowerCase(text);
  for (int i = 0; i < 5; ++i) {
    if (word == STAT_KEYS[i]) return static_cast<StatIndex>(i);
  }
  reading.Refuse(std::string(argument),
                 Quoted(text) + " is not a stat, expected hp, mp, pa, ma or sp");
  return HP;
}

// Splits the words at spaces first, so a recipe typed as one quoted word or as several reads the
// same. Steps outside brackets go straight to the list; those of a phase gather in group until its
// )*N, then are copied N times. No words give an empty recipe without a refusal.
Recipe ExpandRecipe(Reading& reading, const std::vector<std::string>& words) {
  std::vector<std::string> tokens;
  for (const std::string& word : words) {
    std::string token;
    for (const char c : word) {
      if (c == ' ') {
        if (!token.empty()) tokens.push_back(token);
        token.clear();
      } else {
        token += c;
      }
    }
    if (!token.empty()) tokens.push_back(token);
  }
  Recipe recipe;
  std::vector<std::string>& steps = recipe.steps;
  std::vector<std::string> group;
  bool open = false;
  const std::string field = "recipe";
  for (std::string token : tokens) {
    if (reading.Refused()) return recipe;
    if (token.front() == '(') {
      if (open) {
        reading.Refuse(field, Quoted(token) + ": a phase inside a phase, expected (STEP ...)*N");
        return recipe;
      }
      open = true;
      token.erase(0, 1);
      if (token.empty()) continue;
    }
    // A token may open and close a phase at once: "(4B:20)*3" has lost its bracket by now, leaving
    // "4B:20" for the group and "*3" as the count.
    const std::size_t close = token.find(')');
    if (close == std::string::npos) {
      (open ? group : steps).push_back(token);
    } else {
      if (!open) {
        reading.Refuse(field, Quoted(token) + ": a ) without its (, expected (STEP ...)*N");
        return recipe;
      }
      if (close > 0) group.push_back(token.substr(0, close));
      const std::string count = token.substr(close + 1);
      if (count.size() < 2 || count[0] != '*') {
        reading.Refuse(field, Quoted(token) + ": expected )*N after the steps of a phase");
        return recipe;
      }
      const uint32_t n = ParseNumber(reading, field + " count", count.substr(1), 1,
                                     static_cast<uint32_t>(MOST_RECIPE_STEPS));
      if (reading.Refused()) return recipe;
      // Checked before anything is copied, so a huge count costs no memory. Widening n to 64 bits
      // keeps the product from wrapping.
      if (group.empty() || steps.size() + uint64_t{n} * group.size() > MOST_RECIPE_STEPS) {
        reading.Refuse(field, group.empty() ? "a phase without steps"
                                            : "more than " + std::to_string(MOST_RECIPE_STEPS) +
                                                  " steps in all");
        return recipe;
      }
      // Must come before the copying, since steps.size() is where the phase begins. After two
      // plain steps, (A B)*3 is recorded as start 2, length 2, count 3, and the list grows to 8.
      recipe.phases.push_back({steps.size(), group.size(), n});
      for (uint32_t k = 0; k < n; ++k) steps.insert(steps.end(), group.begin(), group.end());
      group.clear();
      open = false;
    }
    if (steps.size() > MOST_RECIPE_STEPS) {
      reading.Refuse(field, "more than " + std::to_string(MOST_RECIPE_STEPS) + " steps in all");
      return recipe;
    }
  }
  if (open) reading.Refuse(field, "a ( without its ), expected (STEP ...)*N");
  return recipe;
}

// Splits at the last colon: "4B:20" gives code 4B and level 20, while "4B" and "4B:=" leave the
// level as PlanStep sets it. The code itself is not checked here. "4B:" is refused, as its level
// is empty.
PlanStep ParsePlanStep(Reading& reading, std::string_view argument, std::string_view text) {
  PlanStep step;
  if (reading.Refused()) return step;
  const std::size_t colon = text.rfind(':');
  if (colon == 0 || text.empty()) {
    reading.Refuse(std::string(argument), Quoted(text) +
                                              " is not a step, expected CODE:LEVEL such as 4B:20, "
                                              "or CODE:= or CODE for a class change alone");
    return step;
  }
  step.text = std::string(text);
  if (colon == std::string_view::npos) {
    step.step.code = std::string(text);
    return step;
  }
  step.step.code = std::string(text.substr(0, colon));
  const std::string_view level = text.substr(colon + 1);
  if (level != "=") {
    step.step.level = ParseLevel(reading, std::string(argument) + " " + Quoted(text), level);
  }
  return step;
}

}  // namespace varnoth
