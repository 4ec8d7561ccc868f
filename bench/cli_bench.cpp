// varnoth-cli's long outputs: a plan printed at every level of a long road,
// in each output form. The peak resident size is reported beside the time,
// since what matters is that it stays that of a row, not of the output.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "tools/varnoth-cli/cli_app.h"

namespace varnoth {
namespace {

void BM_PlanEveryLevel(benchmark::State& state, const char* format) {
  // Up to 99 and back to 1, again and again: 98 rows a step.
  std::vector<std::string> args = {
      "varnoth-cli",   "plan",     "--class", "00",       "--gender",
      "male",          "--seed",   "1",       "--tables", VARNOTH_TABLES_DIR,
      "--every-level", "--format", format};
  for (int64_t i = 0; i < state.range(0); ++i) args.push_back(i % 2 == 0 ? "4B:99" : "4B:1");
  int64_t bytes = 0;
  const OutputWriter discard = [&](std::string_view piece) -> std::optional<std::string> {
    bytes += static_cast<int64_t>(piece.size());
    return std::nullopt;
  };
  for (auto _ : state) {
    const CliResult result = RunCli(args, discard);
    if (result.status != 0) state.SkipWithError(result.err.c_str());
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations() * (1 + 98 * state.range(0)));  // rows
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
}
const bool REGISTERED = [] {
  for (const char* format : {"text", "csv", "json", "markdown"}) {
    benchmark::RegisterBenchmark(("BM_PlanEveryLevel/" + std::string(format)).c_str(),
                                 BM_PlanEveryLevel, format)
        ->Arg(100)
        ->Arg(10000)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace varnoth

BENCHMARK_MAIN();
