// A question's words turned into model values: numbers, statpoint rows,
// genders, levels and plan steps, each refused with a message naming its
// field (argument), as the front end names it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "answers/refusal.h"
#include "model/stat_row.h"
#include "road/infer.h"
#include "road/road.h"

namespace varnoth {

// text in lower case (ASCII letters only).
std::string LowerCase(std::string_view text);

// text without the blanks (spaces and tabs) at its ends.
std::string Trimmed(std::string_view text);

// User input quoted as typed, for a message; table bytes go through
// DisplayText first.
std::string Quoted(std::string_view text);

// The system's reason for an errno value, in the tool's voice ("no such file
// or directory").
std::string ErrorReason(int errorNumber);
// The system's words for a failure, to follow a colon.
std::string AfterColon(std::string reason);

// Each parser below records in reading why text cannot be taken, and then
// answers lowest (or the first choice); after an earlier refusal it only
// answers that value.

// An unsigned decimal from lowest to highest: digits only, no sign, no blanks.
uint32_t ParseNumber(Reading& reading, std::string_view argument, std::string_view text,
                     uint32_t lowest, uint32_t highest);

// Five comma-separated numbers, HP MP PA MA SP, each from lowest to highest.
StatRow ParseStatRow(Reading& reading, std::string_view argument, std::string_view text,
                     uint32_t lowest, uint32_t highest);
// The same for statpoints, whose messages name HPP MPP PAP MAP SPP.
StatRow ParseStatpoints(Reading& reading, std::string_view argument, std::string_view text,
                        uint32_t lowest, uint32_t highest);

// The same, each statpoint a value N or a range LOW..HIGH of values, as the
// sets of candidates it stands for.
StatpointSets ParseStatpointRanges(Reading& reading, std::string_view argument,
                                   std::string_view text, uint32_t lowest, uint32_t highest);
// Whether statpoints are given as ranges.
bool HoldsRanges(std::string_view statpoints);

// male, female, zodiac-beast or monster, in any case.
Gender ParseGender(Reading& reading, std::string_view argument, std::string_view text);
// The word the tool writes for a gender.
std::string GenderWord(Gender gender);

// A level from 1 to MAX_LEVEL.
int32_t ParseLevel(Reading& reading, std::string_view argument, std::string_view text);

// hp, mp, pa, ma or sp, in any case.
StatIndex ParseStat(Reading& reading, std::string_view argument, std::string_view text);

// CODE:LEVEL, or CODE:= or CODE alone for a class change at the level the
// road is at; the code is everything before the last colon.
struct PlanStep {
  std::string text;  // as given, for messages
  RoadStep step;
};
// The steps of a recipe, one word or more each: a phase taken n times is
// written (STEP STEP ...)*n, the brackets joined to the first and last step
// or standing apart; other words are steps as they are. At most
// MOST_RECIPE_STEPS steps in all, so that a count cannot ask for unbounded memory.
inline constexpr std::size_t MOST_RECIPE_STEPS = 1000000;
struct Recipe {
  std::vector<std::string> steps;
  // Each (STEP ...)*N as typed, in order: where its steps begin in steps,
  // how many a cycle has, and N.
  struct Phase {
    std::size_t first = 0;
    std::size_t cycle = 0;
    uint32_t count = 0;
  };
  std::vector<Phase> phases;
};
Recipe ExpandRecipe(Reading& reading, const std::vector<std::string>& words);
PlanStep ParsePlanStep(Reading& reading, std::string_view argument, std::string_view text);

}  // namespace varnoth
