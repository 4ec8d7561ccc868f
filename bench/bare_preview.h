// The bare 1 to 99 level preview that both benchmark programs measure, so
// each ratio is taken against the same loop.
#pragma once

#include <benchmark/benchmark.h>

#include "model/level_change.h"

namespace varnoth {

inline void RunBarePreview(benchmark::State& state, StatRow statpoints, StatRow cValues) {
  int32_t current = 1;
  int32_t target = MAX_LEVEL;
  for (auto _ : state) {
    benchmark::DoNotOptimize(statpoints);
    benchmark::DoNotOptimize(cValues);
    benchmark::DoNotOptimize(current);
    benchmark::DoNotOptimize(target);
    auto preview = PreviewLevelChange(current, target, statpoints, cValues);
    benchmark::DoNotOptimize(preview);
  }
}

}  // namespace varnoth
