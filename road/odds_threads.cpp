// The odds' parts on every core.
#ifdef __linux__
#include <sched.h>
#endif

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "road/odds_parts.h"

namespace varnoth {

int32_t ThreadCount(int32_t requested) {
  if (requested > 0) return requested;
#ifdef __linux__
  // The cores this process may run on (taskset, a container's CPU set), not
  // all the machine has: more threads than those only take turns.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int cores = CPU_COUNT(&allowed);
    if (cores > 0) return cores;
  }
#endif
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int32_t>(cores);
}

void RunParts(int32_t threads, int32_t parts, uint64_t total, const OddsOptions& options,
              const PartWork& work) {
  std::atomic<int32_t> next{0};
  std::atomic<uint64_t> done{0};
  std::mutex mutex;
  std::condition_variable finished;
  int32_t running = 0;
  std::vector<std::thread> pool;
  for (int32_t t = 0; t < std::min(threads, parts); ++t) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      ++running;
    }
    try {
      pool.emplace_back([&] {
        for (int32_t part = next++; part < parts; part = next++) work(part, done);
        const std::lock_guard<std::mutex> lock(mutex);
        --running;
        finished.notify_one();
      });
    } catch (const std::system_error&) {
      // Fewer threads than asked for still count every part.
      const std::lock_guard<std::mutex> lock(mutex);
      --running;
      break;
    }
  }
  if (pool.empty()) {
    for (int32_t part = next++; part < parts; part = next++) work(part, done);
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (running > 0) {
      finished.wait_for(lock, std::chrono::milliseconds(100));
      if (options.progress && running > 0) {
        lock.unlock();
        options.progress(done.load(), total);
        lock.lock();
      }
    }
  }
  for (std::thread& thread : pool) thread.join();
}

}  // namespace varnoth
