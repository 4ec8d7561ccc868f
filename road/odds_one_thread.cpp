// The odds' parts one after another on the calling thread, for a build
// without threads.
#include "road/odds_parts.h"

namespace varnoth {

int32_t ThreadCount(int32_t) { return 1; }

void RunParts(int32_t, int32_t parts, uint64_t total, const OddsOptions& options,
              const PartWork& work) {
  std::atomic<uint64_t> done{0};
  for (int32_t part = 0; part < parts; ++part) {
    work(part, done);
    if (options.progress && part + 1 < parts) options.progress(done.load(), total);
  }
}

}  // namespace varnoth
