// The odds question read from its words: the start, the road after it, the
// conditions a Start must meet and the presses; counting it is road/odds's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "answers/plan_answers.h"
#include "answers/question_words.h"
#include "answers/stat_conditions.h"
#include "road/odds.h"

namespace varnoth {

// The question as typed. Each of where and road may hold several conditions
// (separated by commas) or steps (separated by blanks).
struct OddsWords {
  std::string gender;
  std::string classCode;
  std::vector<std::string> where;
  std::vector<std::string> road;
  std::string presses;  // empty: one Start's odds, no presses
  std::string threads;  // empty: one a core
};

// How a front end names the question's fields in its refusals.
struct OddsFieldNames {
  std::string gender;
  std::string classCode;
  std::string where;
  std::string road;
  std::string presses;
  std::string threads;
};

struct OddsQuestion {
  TablePair tables;
  PlanRequest road;
  std::vector<PlanStep> steps;  // as typed, for messages
  std::vector<OddsCondition> conditions;
  std::optional<uint64_t> presses;
  int32_t threads = 0;  // 0: one a core
  std::string caption;  // "odds: ", the start and the road
};

// The words checked before the tables are loaded, the class code and the
// road after; a road the dialog refuses is refused as plan refuses it, and a
// road of more than MAX_ODDS_ROAD_STEPS steps before the tables are read.
OddsQuestion ReadOdds(Reading& reading, const OddsWords& words, const OddsFieldNames& names,
                      const TablesLoader& load);

}  // namespace varnoth
