// What a startup probe reports once its window is first drawn: the
// monotonic clock and its resident memory, as one line on standard output.
#pragma once

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

namespace varnoth {

inline long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kilobytes = 0;
      status >> kilobytes;
      return kilobytes;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}

inline void ReportFirstDraw() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("%lld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
              ResidentKilobytes());
  std::fflush(stdout);
}

}  // namespace varnoth
