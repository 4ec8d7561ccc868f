// The road library's answers turned into refusals: a class code that names
// no row, and a step the dialog could not take.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "answers/question_words.h"
#include "road/road.h"

namespace varnoth {

// The first row whose code is exactly code; if none, a refusal naming
// argument, and row 0.
int32_t RequireClassCode(Reading& reading, const ClassTable& classes, std::string_view argument,
                         std::string_view code);

// Why the dialog could not take the step of request that error names, in the
// words RequireRoad refuses it with.
std::string RoadProblemText(const ClassTable& classes, const PlanRequest& request,
                            const RoadError& error);

// The road's points; or a refusal naming the step (as typed in steps, one for
// each of the request's steps) that the dialog could not take, and no points.
std::vector<RoadPoint> RequireRoad(Reading& reading, const ClassTable& classes,
                                   const CValueTable& cValues, const PlanRequest& request,
                                   const std::vector<PlanStep>& steps);

}  // namespace varnoth
