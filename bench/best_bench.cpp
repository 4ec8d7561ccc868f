// The best road's search against its budget, on the sample tables: one stat
// (proven by the narrow search) and a sum of three (searched more widely).
#include <benchmark/benchmark.h>

#include "road/best.h"

namespace varnoth {
namespace {

struct Sample {
  ClassTable classes;
  CValueTable cValues;
  Sample() {
    LoadClassTableFrom(VARNOTH_TABLES_DIR, classes);
    LoadCValueTableFrom(VARNOTH_TABLES_DIR, cValues);
  }
};

void BestRoad(benchmark::State& state, StatRow weights) {
  static const Sample sample;
  BestRequest request;
  request.gender = Male;
  request.startRow = 0;
  request.startStatpoints = {500000, 300000, 80000, 60000, 70000};
  request.budget = static_cast<int32_t>(state.range(0));
  request.weights = weights;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindBestRoad(sample.classes, sample.cValues, request));
  }
  state.SetComplexityN(state.range(0));
}

void BestPa(benchmark::State& state) { BestRoad(state, {0, 0, 1, 0, 0}); }
void BestPaMaSp(benchmark::State& state) { BestRoad(state, {0, 0, 1, 1, 1}); }

// Budgets from 100 to 10000; Complexity() fits the growth.
void Budgets(benchmark::internal::Benchmark* b) {
  for (const int64_t budget : {100, 300, 1000, 2000, 3000, 10000}) b->Arg(budget);
  b->Unit(benchmark::kMillisecond)->Complexity();
}
BENCHMARK(BestPa)->Apply(Budgets);
BENCHMARK(BestPaMaSp)->Apply(Budgets);

}  // namespace
}  // namespace varnoth

BENCHMARK_MAIN();
