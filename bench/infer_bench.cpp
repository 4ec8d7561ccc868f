// Reading a character back on the sample tables: one sighting and a plan of
// 100 steps from it, sightings spread along such a road, a Start's states,
// and the widest sets, where a multiplier of 0 lets every statpoint fit.
#include <benchmark/benchmark.h>

#include "road/infer.h"
#include "road/infer_start.h"

namespace varnoth {
namespace {

const TablePair& TheSample() {
  static const TablePair sample = LoadTablesFrom(VARNOTH_TABLES_DIR).tables;
  return sample;
}

// A Male of the first class, rolled, levelled as it to `level`.
StatRow Character(int32_t level) {
  const TablePair& s = TheSample();
  RandomSource source;
  SeedRandom(source, 20261222);
  PlanRequest plan{Male, 0, BaseClassAndStart(Male, s.classes.rows[0], source), {}, false};
  if (level > 1) plan.steps.push_back({s.classes.rows[0].code, level});
  return PlanRoad(s.classes, s.cValues, plan).points.back().statpoints;
}

// 100 steps up from `level` through the job window, a class a level, with a
// class picked alone where the levels run out and a long way back down.
std::vector<RoadStep> HundredSteps(int32_t level) {
  const TablePair& s = TheSample();
  const std::vector<int32_t> window = JobWindowRows(s.classes);
  std::vector<RoadStep> steps;
  for (std::size_t n = 0; steps.size() < 100; ++n) {
    const std::string& code = s.classes.rows[window[n % window.size()]].code;
    if (level < MAX_LEVEL) {
      steps.push_back({code, ++level});
    } else if (steps.size() == 99) {
      steps.push_back({code, 40});
    } else {
      steps.push_back({code, std::nullopt});
    }
  }
  return steps;
}

// Sightings of the character along steps, one after every `every` steps.
InferRequest SeenAlong(int32_t startRow, const StatRow& truth, int32_t level,
                       const std::vector<RoadStep>& steps, std::size_t every) {
  const TablePair& s = TheSample();
  PlanRequest plan{Male, startRow, truth, steps, false, level};
  const std::vector<RoadPoint> points = PlanRoad(s.classes, s.cValues, plan).points;
  InferRequest request;
  request.gender = Male;
  request.startRow = startRow;
  request.startLevel = level;
  request.sightings.push_back({{}, level, points[0].stats});
  for (std::size_t from = 0; from < steps.size(); from += every) {
    const std::size_t to = std::min(steps.size(), from + every);
    request.sightings.push_back({std::vector<RoadStep>(steps.begin() + static_cast<long>(from),
                                                       steps.begin() + static_cast<long>(to)),
                                 points[to].level, points[to].stats});
  }
  return request;
}

// One sighting at level 12, then the lowest and highest of every candidate
// along 100 steps.
void BM_OneSightingAndAPlan(benchmark::State& state) {
  const TablePair& s = TheSample();
  const InferRequest request = SeenAlong(0, Character(12), 12, {}, 1);
  PlanRequest plan{Male, 0, {}, HundredSteps(12), false, 12};
  for (auto _ : state) {
    const InferResult result = InferStatpoints(s.classes, s.cValues, request);
    benchmark::DoNotOptimize(PlanRoadFromSets(s.classes, s.cValues, plan, result.answer.last));
  }
}
BENCHMARK(BM_OneSightingAndAPlan)->Unit(benchmark::kMillisecond);

// Sightings at level 12 and after every `range` of 100 steps: 2 sightings
// with the whole road between, or 11 with 10 steps between each.
void BM_SightingsAlongARoad(benchmark::State& state) {
  const TablePair& s = TheSample();
  const InferRequest request =
      SeenAlong(0, Character(12), 12, HundredSteps(12), static_cast<std::size_t>(state.range(0)));
  state.counters["sightings"] = static_cast<double>(request.sightings.size());
  for (auto _ : state) benchmark::DoNotOptimize(InferStatpoints(s.classes, s.cValues, request));
}
BENCHMARK(BM_SightingsAlongARoad)->Arg(100)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);

// Seen at Start and twice on: the states of the source that fit.
void BM_StartStates(benchmark::State& state) {
  const TablePair& s = TheSample();
  InferRequest request = SeenAlong(0, Character(1), 1, HundredSteps(1), 5);
  request.sightings.resize(3);
  request.start = StartStatpointSets(Male, s.classes.rows[0]);
  OddsOptions options;
  options.threads = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    const InferResult result = InferStatpoints(s.classes, s.cValues, request);
    benchmark::DoNotOptimize(FitStarts(s.classes, request, result.answer, options));
  }
}
BENCHMARK(BM_StartStates)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The class whose code no lookup finds shows every stat as 1, so every
// statpoint fits its sightings; after 10 level-ups the sets are as wide and
// as broken up as they get.
void BM_EveryStatpointFits(benchmark::State& state) {
  const TablePair& s = TheSample();
  const int32_t hermit = *FindClassCode(s.classes, "9");
  std::vector<RoadStep> steps;
  for (int32_t level = 2; level <= 11; ++level) steps.push_back({"9", level});
  const InferRequest request = SeenAlong(hermit, Character(1), 1, steps, 10);
  for (auto _ : state) benchmark::DoNotOptimize(InferStatpoints(s.classes, s.cValues, request));
}
BENCHMARK(BM_EveryStatpointFits)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnoth

BENCHMARK_MAIN();
