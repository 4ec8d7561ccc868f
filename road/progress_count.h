// A part of a search with a count of its own, as a front end hears it: the
// best road's parts and the relaxed bound's tables count the same way.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

namespace varnoth {

using CountReport = std::function<void(uint64_t done, uint64_t total)>;

// report may be empty: then nothing is heard.
struct Counted {
  const CountReport& report;
  uint64_t total = 0;
  uint64_t done = 0;
};

// Heard as 0 of total, once the total is known.
inline void StartCount(Counted& count, uint64_t total) {
  count.total = total;
  count.done = 0;
  if (count.report) count.report(0, total);
}

// Done up to done: a step skipped is counted as done, never counted back.
inline void CountTo(Counted& count, uint64_t done) {
  done = std::min(done, count.total);
  if (done <= count.done) return;
  count.done = done;
  if (count.report) count.report(done, count.total);
}

}  // namespace varnoth
