// Time from process start to the first drawn window, and resident memory
// then, for the desktop program against a bare FLTK window of its size.
// Needs a display. Each iteration starts the probe afresh and stops it once
// it has reported.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/dialog_units.h"
#include "ui/fltk/main_window.h"
#include "ui/layout.h"

namespace {

std::filesystem::path ProbeDir() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Startup {
  double seconds = 0;
  long residentKilobytes = 0;
  bool ok = false;
};

// Starts `argv` in `workDir` and waits for its report line.
Startup StartOnce(const std::vector<std::string>& argv, const std::string& workDir) {
  int out[2];
  if (pipe(out) != 0) return {};
  const long long started = MonotonicNanoseconds();
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (chdir(workDir.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  Startup result;
  FILE* report = fdopen(out[0], "r");
  long long drawnAt = 0;
  if (report && std::fscanf(report, "%lld %ld", &drawnAt, &result.residentKilobytes) == 2) {
    result.seconds = static_cast<double>(drawnAt - started) / 1e9;
    result.ok = true;
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  if (report) std::fclose(report);
  // The display server is still tearing the last window down; let it finish
  // (outside the measured time) so each start meets the same idle server.
  usleep(300000);
  return result;
}

void RunStartup(benchmark::State& state, const std::vector<std::string>& argv) {
  double kilobytes = 0;
  for (auto _ : state) {
    const Startup startup = StartOnce(argv, VARNOTH_TABLES_DIR);
    if (!startup.ok) {
      state.SkipWithError("the probe reported no first draw (is DISPLAY set?)");
      break;
    }
    state.SetIterationTime(startup.seconds);
    kilobytes += static_cast<double>(startup.residentKilobytes);
  }
  state.counters["rss_kB"] = benchmark::Counter(kilobytes, benchmark::Counter::kAvgIterations);
}

void BM_StartupVarnoth(benchmark::State& state) {
  RunStartup(state, {(ProbeDir() / "startup_probe_varnoth").string()});
}

void BM_StartupBareWindow(benchmark::State& state) {
  // The same size as the program's window.
  const varnoth::PixelRect frame =
      varnoth::DialogRectToPixels(0, 0, varnoth::MAIN_FRAME.width, varnoth::MAIN_FRAME.height,
                                  varnoth::MeasureDialogBaseUnits());
  RunStartup(state, {(ProbeDir() / "startup_probe_bare").string(), std::to_string(frame.width),
                     std::to_string(frame.height)});
}

BENCHMARK(BM_StartupVarnoth)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5);
BENCHMARK(BM_StartupBareWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
