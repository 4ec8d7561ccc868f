// Conditions on stats and statpoints, one grammar for every question that
// takes them (odds --where, best --reach): KEY OPERATOR NUMBER, such as
// hpp>=520000 or pa<80, several separated by commas.
#pragma once

#include <string>
#include <vector>

#include "answers/refusal.h"
#include "road/odds.h"

namespace varnoth {

// The keys a question's conditions may name: the stats at the road's end
// (hp mp pa ma sp), and where the question has them, the statpoints as
// Start leaves them (hpp mpp pap map spp).
enum class ConditionKeys { Stats, StatsAndStatpoints };

// Each text holds one or more conditions separated by commas. Keys are read
// in any case; blanks may surround a key, an operator and a number, but not
// split one. Operators: <, <=, = (or ==), != , >= and >; numbers 0 to
// 4294967295. An empty condition is refused.
std::vector<OddsCondition> ParseStatConditions(Reading& reading, const std::string& field,
                                               const std::vector<std::string>& texts,
                                               ConditionKeys keys);

// A condition as it is written back: hpp>=520000, sp=20.
std::string ConditionText(const OddsCondition& condition);

}  // namespace varnoth
