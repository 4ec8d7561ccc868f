// The odds of a Start over all 2^32 states, against the floor of one bare
// pass of 2^32 generator steps on the same threads: the figure is the ratio
// of a full count to BM_BarePass at the same thread count.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "road/odds.h"

namespace varnoth {
namespace {

constexpr const char* CLASSES =
    "00 Apprentice Novice 100 100 100 100 100 0 0 base\n"
    "41 Lanternmoth Dustwing 75 140 60 150 135 2 2 beast\n"
    "4B Chandler Waxworker 110 95 100 105 95 1 1 trade\n";
constexpr const char* CVALUES =
    "00 Apprentice Novice 12 16 100 50 50\n"
    "41 Lanternmoth Dustwing 13 15 106 44 30\n"
    "4B Chandler Waxworker 11 15 90 60 50\n";

int32_t Threads(const benchmark::State& state) {
  const auto threads = static_cast<int32_t>(state.range(0));
  if (threads > 0) return threads;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int32_t>(cores);
}

StartQuestion Ask(Gender gender, int32_t startRow, std::vector<RoadStep> steps,
                  const std::vector<OddsCondition>& conditions) {
  PlanRequest road;
  road.gender = gender;
  road.startRow = startRow;
  road.steps = std::move(steps);
  const StartOutcomesResult outcomes =
      StartOutcomesFor(ParseClassTable(CLASSES), ParseCValueTable(CVALUES), road, 0);
  return AskStart(outcomes.outcomes, conditions);
}

// A special ZodiacBeast with three of its four draws constrained: no closed
// form applies, so every state is walked.
StartQuestion ThreeDraws() {
  using enum OddsComparison;
  return Ask(ZodiacBeast, 1, {},
             {{OddsSubject::Statpoint, HP, GreaterOrEqual, 600000},
              {OddsSubject::Statpoint, PA, Less, 83000},
              {OddsSubject::Statpoint, MA, GreaterOrEqual, 95000}});
}

StartQuestion TwoDraws() {
  using enum OddsComparison;
  return Ask(Male, 0, {},
             {{OddsSubject::Statpoint, HP, GreaterOrEqual, 520000},
              {OddsSubject::Statpoint, MP, GreaterOrEqual, 240000}});
}

// Each thread steps its share of the 2^32 states in four interleaved lanes,
// as the walk does, and folds every value it would read into a checksum.
void BM_BarePass(benchmark::State& state) {
  const int32_t threads = Threads(state);
  for (auto _ : state) {
    std::vector<uint32_t> sums(static_cast<std::size_t>(threads), 0);
    std::vector<std::thread> pool;
    for (int32_t t = 0; t < threads; ++t) {
      pool.emplace_back([&sums, t, threads] {
        const uint64_t steps = RANDOM_STATES / static_cast<uint64_t>(threads) / 4;
        uint32_t s0 = static_cast<uint32_t>(t), s1 = s0 + 1, s2 = s0 + 2, s3 = s0 + 3;
        uint32_t a0 = 0, a1 = 0, a2 = 0, a3 = 0;
        for (uint64_t i = 0; i < steps; ++i) {
          s0 = NextRandomState(s0);
          a0 ^= RandomValueOf(s0);
          s1 = NextRandomState(s1);
          a1 ^= RandomValueOf(s1);
          s2 = NextRandomState(s2);
          a2 ^= RandomValueOf(s2);
          s3 = NextRandomState(s3);
          a3 ^= RandomValueOf(s3);
        }
        sums[static_cast<std::size_t>(t)] = a0 ^ a1 ^ a2 ^ a3;
      });
    }
    for (std::thread& thread : pool) thread.join();
    benchmark::DoNotOptimize(sums.data());
  }
}
BENCHMARK(BM_BarePass)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The full count by walking, the figure against the bare pass.
void BM_CountByWalk(benchmark::State& state) {
  const StartQuestion question = ThreeDraws();
  OddsOptions options;
  options.threads = Threads(state);
  for (auto _ : state) benchmark::DoNotOptimize(CountStarts(question, options));
}
BENCHMARK(BM_CountByWalk)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten presses from every state: the walk with its run statistics.
void BM_PressesByWalk(benchmark::State& state) {
  const StartQuestion question = ThreeDraws();
  OddsOptions options;
  options.threads = Threads(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(WalkPresses(question, 0, RANDOM_STATES, 10, options));
  }
}
BENCHMARK(BM_PressesByWalk)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two constrained draws: the closed form, no walk.
void BM_CountTwoDraws(benchmark::State& state) {
  const StartQuestion question = TwoDraws();
  OddsOptions options;
  options.threads = Threads(state);
  for (auto _ : state) benchmark::DoNotOptimize(CountStarts(question, options));
}
BENCHMARK(BM_CountTwoDraws)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The road walked once per random value, to level 99 and back down.
void BM_StartOutcomesOfARoad(benchmark::State& state) {
  const ClassTable classes = ParseClassTable(CLASSES);
  const CValueTable cValues = ParseCValueTable(CVALUES);
  PlanRequest road;
  road.gender = Male;
  road.startRow = 0;
  road.steps = {{"4B", 99}, {"4B", 50}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(StartOutcomesFor(classes, cValues, road, Threads(state)));
  }
}
BENCHMARK(BM_StartOutcomesOfARoad)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A long road for every Start: each step climbs to level 99 or falls back to
// 1 as the starting class, the most level steps a road of that length holds.
// Arguments: steps, threads (0: one per core).
void BM_StartOutcomesOfALongRoad(benchmark::State& state) {
  const ClassTable classes = ParseClassTable(CLASSES);
  const CValueTable cValues = ParseCValueTable(CVALUES);
  PlanRequest road;
  road.gender = Male;
  road.startRow = 0;
  for (int64_t i = 0; i < state.range(0); ++i) {
    road.steps.push_back(i % 2 == 0 ? RoadStep{"4B", 99} : RoadStep{"00", 1});
  }
  const auto threads = static_cast<int32_t>(state.range(1));
  if (StartOutcomesFor(classes, cValues, road, threads).error) {
    state.SkipWithError("the road is refused");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(StartOutcomesFor(classes, cValues, road, threads));
  }
}
BENCHMARK(BM_StartOutcomesOfALongRoad)
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace varnoth

BENCHMARK_MAIN();
