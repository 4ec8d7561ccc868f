// The best road asked of the page's planner (its worker, in headless
// Chromium) against the same question answered natively, in the same run:
// the ratio of the two is the figure to watch. One probe process keeps the
// server, the browser and the page, so their own start is not counted.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "answers/best_answer.h"
#include "answers/plan_answers.h"
#include "answers/refusal.h"
#include "data/class_tables.h"

namespace {

using varnoth::BestWords;
using varnoth::PlanWords;

// best --class 00 --gender male --seed 1 --maximize pa+ma+sp --budget 2000
const PlanWords START{"male", "00", "1", "", {}};
const BestWords QUESTION{"pa+ma+sp", "", "2000", "up", "99"};
const char* const PAGE_QUESTION =
    "[\"varnoth_planner_best\", [\"male\", \"00\", \"1\", \"\", \"pa+ma+sp\", \"\", \"\", \"2000\", "
    "\"up\", \"99\"], []]\n";

struct Probe {
  pid_t pid = -1;
  FILE* in = nullptr;
  FILE* out = nullptr;
};

Probe StartProbe() {
  int toProbe[2];
  int fromProbe[2];
  Probe probe;
  if (pipe(toProbe) != 0 || pipe(fromProbe) != 0) return probe;
  probe.pid = fork();
  if (probe.pid == 0) {
    dup2(toProbe[0], STDIN_FILENO);
    dup2(fromProbe[1], STDOUT_FILENO);
    close(toProbe[1]);
    close(fromProbe[0]);
    execl("/usr/bin/python3", "python3", VARNOTH_PLANNER_PROBE, VARNOTH_WEB_DIR,
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(toProbe[0]);
  close(fromProbe[1]);
  probe.in = fdopen(toProbe[1], "w");
  probe.out = fdopen(fromProbe[0], "r");
  return probe;
}

void StopProbe(Probe& probe) {
  if (probe.in) std::fclose(probe.in);  // the probe ends at the end of its input
  if (probe.out) std::fclose(probe.out);
  if (probe.pid > 0) waitpid(probe.pid, nullptr, 0);
}

// Milliseconds the page took, or a negative number for none.
double AskPage(Probe& probe) {
  std::fputs(PAGE_QUESTION, probe.in);
  std::fflush(probe.in);
  double milliseconds = -1;
  if (std::fscanf(probe.out, "%lf", &milliseconds) != 1) return -1;
  return milliseconds;
}

// Milliseconds natively, from the tables' load on, as the page's worker
// loads them for each question; negative for a refusal.
double AskNative() {
  const auto started = std::chrono::steady_clock::now();
  const varnoth::TablesLoader load = [](varnoth::Reading& reading) {
    varnoth::LoadedTables loaded = varnoth::LoadTablesFrom(VARNOTH_TABLES_DIR);
    if (loaded.missing) reading.Refuse("tables", loaded.missing);
    return std::move(loaded.tables);
  };
  varnoth::Reading reading;
  const varnoth::PlanInput input = varnoth::ReadPlan(reading, START, {}, load);
  if (reading.Refused()) return -1;
  const varnoth::BestAnswer answer =
      varnoth::AnswerBest(reading, QUESTION, {}, input.tables, input.request);
  if (reading.Refused() || !answer.result.road) return -1;
  benchmark::DoNotOptimize(answer);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
      .count();
}

void BM_WebBest(benchmark::State& state) {
  Probe probe = StartProbe();
  // A first question warms the worker and its program; not counted.
  if (AskPage(probe) < 0 || AskNative() < 0) {
    state.SkipWithError("no answer (are chromium and chromedriver there?)");
    StopProbe(probe);
    return;
  }
  double web = 0;
  double native = 0;
  for (auto _ : state) {
    const double webMs = AskPage(probe);
    const double nativeMs = AskNative();
    if (webMs < 0 || nativeMs < 0) {
      state.SkipWithError("a question went unanswered");
      break;
    }
    state.SetIterationTime(webMs / 1000.0);
    web += webMs;
    native += nativeMs;
  }
  StopProbe(probe);
  state.counters["web_ms"] = benchmark::Counter(web, benchmark::Counter::kAvgIterations);
  state.counters["native_ms"] = benchmark::Counter(native, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = native > 0 ? web / native : 0;
}

BENCHMARK(BM_WebBest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
