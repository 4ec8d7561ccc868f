// The questions of a class on its own: the stats statpoints give under its
// multipliers, the statpoints Base Class and Start draw, and the class table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "answers/answer_table.h"
#include "answers/plan_answers.h"
#include "answers/refusal.h"

namespace varnoth {

// A question answered by one table.
struct TableAnswer {
  std::optional<Refusal> refusal;  // when set, the table is empty
  Table table;
};

// stats ------------------------------------------------------------------

// Exactly one of classCode and multipliers is given.
struct StatsWords {
  std::string statpoints;
  std::string gender;
  std::string classCode;
  std::string multipliers;
};

struct StatsFieldNames {
  std::string statpoints;
  std::string gender;
  std::string classCode;
  std::string multipliers;
  std::string classOrMultipliers;
  std::string exactlyOne;  // the problem when both or neither are given
};

// load is asked for the class table only when a class is named.
TableAnswer AnswerStats(const StatsWords& words, const StatsFieldNames& names,
                        const TablesLoader& load);

// start ------------------------------------------------------------------

// As many Starts as anyone would press; a larger count is a typing slip.
inline constexpr uint32_t MAX_START_COUNT = 1000000;

struct StartWords {
  std::string gender;
  std::string classCode;
  std::string seed;    // empty: the clock's
  std::string count;   // empty: one press, and no press column
  bool range = false;  // the lowest and highest draws instead of presses
};

struct StartFieldNames {
  std::string gender;
  std::string classCode;
  std::string seed;
  std::string count;
};

// The presses' rows are made as they are read, each time; stopped is asked
// before each press, and true ends them (an output that failed, say).
TableAnswer AnswerStart(const StartWords& words, const StartFieldNames& names,
                        const TablesLoader& load, std::function<bool()> stopped);

// classes ------------------------------------------------------------------

// Every row of the class table, with the data its entry finds.
TableAnswer AnswerClasses(const TablesLoader& load);

}  // namespace varnoth
