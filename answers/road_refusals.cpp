// Messages for the roads the dialog refuses, in the program's words.
#include "answers/road_refusals.h"

#include <string>

#include "data/byte_text.h"
#include "road/bug_check.h"

namespace varnoth {

namespace {

// Each refusal here is a sentence built from the class table and the request. RequireClassCode
// looks up one code and RequireRoad runs PlanRoad over the whole request; when either fails, the
// sentence goes into the shared Reading and a harmless value comes back. Problem picks the
// sentence for a RoadError, and RoadProblemText gives the same sentence without touching a
// Reading. Callers check the Reading before using a returned row or road.
std::string JobWindowSpan(const ClassTable& classes) {
  const std::vector<int32_t> window = JobWindowRows(classes);
  if (window.empty()) return "the class table has no job window (no code beginning with 4B)";
  return "the job window runs from " + DisplayText(classes.rows[window.front()].code) + " to " +
         DisplayText(classes.rows[window.back()].code);
}

std::string UnknownCode(std::string_view code) {
  return "unknown class code " + Quoted(code) + " (no row of " + CLASS_FILE_NAME +
         " has it; codes are case-sensitive)";
}

// error.step and request.startRow are used as indexes before the case is chosen, so both must be
// in range even for a problem whose sentence mentions neither.
std::string Problem(const ClassTable& classes, const PlanRequest& request, const RoadError& error) {
  const std::string& code = request.steps[error.step].code;
  const std::string start = DisplayText(classes.rows[request.startRow].code);
  switch (error.problem) {
    case RoadProblem::UnknownClass:
      return UnknownCode(code);
    case RoadProblem::OnlyStartingClass:
      return "a " + GenderWord(request.gender) + " levels only as its starting class " + start +
             ", not as " + Quoted(code);
    case RoadProblem::NotInJobWindow:
      return "class " + Quoted(code) + " is neither the starting class " + start +
             " nor in the job window; " + JobWindowSpan(classes);
    case RoadProblem::SameLevel:
      return "the road is already at level " + std::to_string(error.fromLevel) +
             "; a step must change the level (CODE:= changes the class alone)";
    case RoadProblem::NoResult:
      return "the model gives no result for levelling from " + std::to_string(error.fromLevel) +
             " to " + std::to_string(error.toLevel) + " (a C value plus a level wraps to 0)";
  }
  return "the dialog cannot take this step";
}

}  // namespace

std::string RoadProblemText(const ClassTable& classes, const PlanRequest& request,
                            const RoadError& error) {
  return Problem(classes, request, error);
}

int32_t RequireClassCode(Reading& reading, const ClassTable& classes, std::string_view argument,
                         std::string_view code) {
  // Row 0 is also a real row's index, so only the Reading tells this placeholder from a match.
  if (reading.Refused()) return 0;
  if (const std::optional<int32_t> row = FindClassCode(classes, code)) return *row;
  reading.Refuse(std::string(argument), UnknownCode(code));
  return 0;
}

std::vector<RoadPoint> RequireRoad(Reading& reading, const ClassTable& classes,
                                   const CValueTable& cValues, const PlanRequest& request,
                                   const std::vector<PlanStep>& steps) {
  if (reading.Refused()) return {};
  // error.step counts the request's steps but also indexes steps below, so the two lists must
  // match one for one.
  CheckBug(steps.size() == request.steps.size(), "a step text for every step");
  PlanResult result = PlanRoad(classes, cValues, request);
  if (result.error) {
    const RoadError& error = *result.error;
    // Steps count from 0 in the error and from 1 in the message: error.step 2 is shown as step 3.
    reading.Refuse("step " + std::to_string(error.step + 1) + " " + Quoted(steps[error.step].text),
                   Problem(classes, request, error));
    return {};
  }
  // points is a member of result, so without the move the return would copy the vector.
  return std::move(result.points);
}

}  // namespace varnoth
