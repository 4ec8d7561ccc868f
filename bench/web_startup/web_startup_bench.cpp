// Time from navigation to a dialog ready for input, for the web page in
// headless Chromium against a bare one-button page served the same way; the
// ratio of the two is the figure to watch. One probe process keeps the
// server and the browser, so their own start is not counted.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Probe {
  pid_t pid = -1;
  FILE* in = nullptr;   // to the probe
  FILE* out = nullptr;  // from the probe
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
    execl("/usr/bin/python3", "python3", VARNOTH_STARTUP_PROBE, VARNOTH_WEB_DIR, VARNOTH_BARE_DIR,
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

// Milliseconds from navigation to the page's ready mark, or a negative
// number when the probe gave none.
double Load(Probe& probe, const char* page) {
  std::fprintf(probe.in, "%s\n", page);
  std::fflush(probe.in);
  double milliseconds = -1;
  if (std::fscanf(probe.out, "%lf", &milliseconds) != 1) return -1;
  return milliseconds;
}

// page: "varnoth", a first visit, or "kept", a player's return, the page
// then coming through the worker it keeps (network first, its copy offline).
void WebStartup(benchmark::State& state, const char* page) {
  Probe probe = StartProbe();
  // A first load of each warms the browser process itself (and leaves the
  // page's worker kept); not counted.
  if (Load(probe, "bare") < 0 || Load(probe, page) < 0) {
    state.SkipWithError("the startup probe gave no time (are chromium and chromedriver there?)");
    StopProbe(probe);
    return;
  }
  double pageTotal = 0;
  double bareTotal = 0;
  for (auto _ : state) {
    const double pageMs = Load(probe, page);
    const double bareMs = Load(probe, "bare");
    if (pageMs < 0 || bareMs < 0) {
      state.SkipWithError("the startup probe stopped");
      break;
    }
    state.SetIterationTime(pageMs / 1000.0);
    pageTotal += pageMs;
    bareTotal += bareMs;
  }
  StopProbe(probe);
  state.counters["page_ms"] = benchmark::Counter(pageTotal, benchmark::Counter::kAvgIterations);
  state.counters["bare_ms"] = benchmark::Counter(bareTotal, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = bareTotal > 0 ? pageTotal / bareTotal : 0;
}

void BM_WebStartup(benchmark::State& state) { WebStartup(state, "varnoth"); }
void BM_WebStartupKept(benchmark::State& state) { WebStartup(state, "kept"); }

BENCHMARK(BM_WebStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_WebStartupKept)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
