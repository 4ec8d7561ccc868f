// A character read back that came from a Start, counted with the odds of a
// Start: the sightings become a question on each draw.
#include "road/infer_start.h"

#include <algorithm>
#include <vector>

namespace varnoth {

namespace {

StartDraws DrawsOf(const ClassTable& classes, const InferRequest& request) {
  return StartDrawsFor(request.gender,
                       ClassCodeOf(ClassEntryText(classes.rows[request.startRow])));
}

// The first fitting statpoint of draw k, trying them in order: one whose
// random values, with the other draws as asked, still meet in some state.
template <typename Order>
uint32_t FirstFitting(const StartQuestion& question, std::size_t k, const StartDraw& draw,
                      const OddsOptions& options, Order order) {
  std::vector<uint32_t> statpoints;
  for (uint32_t v = 0; v < RANDOM_VALUES; ++v) {
    if (question.met[k][v]) statpoints.push_back(DrawnStatpoint(draw, v));
  }
  std::sort(statpoints.begin(), statpoints.end(), order);
  statpoints.erase(std::unique(statpoints.begin(), statpoints.end()), statpoints.end());
  StartQuestion one = question;
  for (const uint32_t statpoint : statpoints) {
    for (uint32_t v = 0; v < RANDOM_VALUES; ++v) {
      one.met[k][v] = question.met[k][v] && DrawnStatpoint(draw, v) == statpoint;
    }
    if (CountStarts(one, options) != 0) return statpoint;
  }
  // The whole question meets in some state, so some statpoint does.
  return statpoints.back();
}

}  // namespace

StartQuestion StartFitQuestion(const ClassTable& classes, const InferRequest& request,
                               const InferAnswer& answer) {
  const StartDraws draws = DrawsOf(classes, request);
  StartQuestion question;
  // What Start does not draw is one value, which fits or not.
  question.fixedMet = !answer.contradiction;
  for (int32_t k = 0; k < draws.count; ++k) {
    const StartDraw& draw = draws.draws[static_cast<std::size_t>(k)];
    std::vector<uint8_t> met(RANDOM_VALUES, 0);
    for (uint32_t v = 0; v < RANDOM_VALUES; ++v) {
      met[v] = answer.first[draw.stat].Contains(DrawnStatpoint(draw, v)) ? 1 : 0;
    }
    question.met.push_back(std::move(met));
  }
  return question;
}

StartFit FitStarts(const ClassTable& classes, const InferRequest& request,
                   const InferAnswer& answer, const OddsOptions& options) {
  const StartQuestion question = StartFitQuestion(classes, request, answer);
  StartFit fit;
  fit.states = CountStarts(question, options);
  if (fit.states == 0) return fit;
  for (int i = 0; i < 5; ++i) {
    fit.lowest[i] = answer.first[i].spans.front().low;
    fit.highest[i] = answer.first[i].spans.back().high;
  }
  const StartDraws draws = DrawsOf(classes, request);
  for (int32_t k = 0; k < draws.count; ++k) {
    const auto index = static_cast<std::size_t>(k);
    const StartDraw& draw = draws.draws[index];
    fit.lowest[draw.stat] = FirstFitting(question, index, draw, options, std::less<uint32_t>());
    fit.highest[draw.stat] =
        FirstFitting(question, index, draw, options, std::greater<uint32_t>());
  }
  return fit;
}

}  // namespace varnoth
