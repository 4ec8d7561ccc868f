// The road library's answers turned into the tool's refusals: a class code
// that names no row, and a step the dialog could not take.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "road/road.h"
#include "tools/varnoth-cli/cli_input.h"

namespace varnoth {

// The first row whose code is exactly code; BadInput naming argument if none.
int32_t RequireClassCode(const ClassTable& classes, std::string_view argument,
                         std::string_view code);

// The road's points; BadInput naming the step (as typed in steps, one for each
// of the request's steps) that the dialog could not take.
std::vector<RoadPoint> RequireRoad(const ClassTable& classes, const CValueTable& cValues,
                                   const PlanRequest& request, const std::vector<PlanStep>& steps);

}  // namespace varnoth
