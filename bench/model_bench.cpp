// Costs of the stat model's hot paths, beside a floor of bare divisions that
// a 1 to 99 level preview cannot do without.
#include <benchmark/benchmark.h>

#include "bench/bare_preview.h"
#include "model/stat_formula.h"

namespace varnoth {
namespace {

const StatRow STATPOINTS = {500000, 240000, 81920, 65536, 98304};
const StatRow MULTIPLIERS = {120, 75, 120, 80, 100};
const StatRow C_VALUES = {12, 16, 100, 50, 50};

void BM_ComputeStats(benchmark::State& state) {
  StatRow statpoints = STATPOINTS;
  StatRow multipliers = MULTIPLIERS;
  Gender gender = Male;
  for (auto _ : state) {
    benchmark::DoNotOptimize(statpoints);
    benchmark::DoNotOptimize(multipliers);
    benchmark::DoNotOptimize(gender);
    StatRow stats = ComputeStats(statpoints, multipliers, gender);
    benchmark::DoNotOptimize(stats);
  }
}
BENCHMARK(BM_ComputeStats);

void BM_PreviewLevelChange_1_to_99(benchmark::State& state) {
  RunBarePreview(state, STATPOINTS, C_VALUES);
}
BENCHMARK(BM_PreviewLevelChange_1_to_99);

// The same 98 steps x 5 dependent unsigned divisions with nothing around them:
// no cap test, no zero-divisor check, no early stop.
void BM_DivisionFloor_1_to_99(benchmark::State& state) {
  StatRow statpoints = STATPOINTS;
  StatRow cValues = C_VALUES;
  for (auto _ : state) {
    benchmark::DoNotOptimize(statpoints);
    benchmark::DoNotOptimize(cValues);
    StatRow sp = statpoints;
    for (uint32_t level = 1; level < 99; ++level) {
      for (int i = 0; i < 5; ++i) sp[i] += sp[i] / (cValues[i] + level);
    }
    benchmark::DoNotOptimize(sp);
  }
}
BENCHMARK(BM_DivisionFloor_1_to_99);

}  // namespace
}  // namespace varnoth

BENCHMARK_MAIN();
