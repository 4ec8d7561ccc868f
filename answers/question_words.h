// The command line's words turned into model values: numbers, statpoint rows,
// genders, levels and plan steps, each refused with a message naming its argument.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/stat_row.h"
#include "road/road.h"

namespace varnoth {

// Bad input at the tool's edge: which argument, and what was wrong with it.
// Thrown by the parsers and the commands, turned into exit status 2 by RunCli.
// An empty argument names none: the problem is the whole message.
struct BadInput : std::runtime_error {
  BadInput(std::string argument, const std::string& problem)
      : std::runtime_error(argument.empty() ? problem : argument + ": " + problem),
        argument(std::move(argument)) {}
  std::string argument;
};

// text in lower case (ASCII letters only).
std::string LowerCase(std::string_view text);

// User input quoted as typed, for a message; table bytes go through
// DisplayText first.
std::string Quoted(std::string_view text);

// The system's reason for an errno value, in the tool's voice ("no such file
// or directory").
std::string ErrorReason(int errorNumber);
// The system's words for a failure, to follow a colon.
std::string AfterColon(std::string reason);

// An unsigned decimal from lowest to highest: digits only, no sign, no blanks.
uint32_t ParseNumber(std::string_view argument, std::string_view text, uint32_t lowest,
                     uint32_t highest);

// Five comma-separated numbers, HP MP PA MA SP, each from lowest to highest.
StatRow ParseStatRow(std::string_view argument, std::string_view text, uint32_t lowest,
                     uint32_t highest);
// The same for statpoints, whose messages name HPP MPP PAP MAP SPP.
StatRow ParseStatpoints(std::string_view argument, std::string_view text, uint32_t lowest,
                        uint32_t highest);

// male, female, zodiac-beast or monster, in any case.
Gender ParseGender(std::string_view argument, std::string_view text);
// The word the tool writes for a gender.
std::string GenderWord(Gender gender);

// A level from 1 to MAX_LEVEL.
int32_t ParseLevel(std::string_view argument, std::string_view text);

// hp, mp, pa, ma or sp, in any case.
StatIndex ParseStat(std::string_view argument, std::string_view text);

// CODE:LEVEL, or CODE:= or CODE alone for a class change at the level the
// road is at; the code is everything before the last colon.
struct PlanStep {
  std::string text;  // as given, for messages
  RoadStep step;
};
PlanStep ParsePlanStep(std::string_view argument, std::string_view text);

}  // namespace varnoth
