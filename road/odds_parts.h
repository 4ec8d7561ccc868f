// Work of the odds shared out in numbered parts: on every core where the
// build has threads, on the calling thread where it has none (the page).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "road/odds.h"

namespace varnoth {

// The threads a count runs on: requested when above 0, else one per core;
// always 1 in a build without threads.
int32_t ThreadCount(int32_t requested);

// Runs work(part, done) for every part from 0 to parts - 1, parts handed out
// in order as threads come free; work adds the positions it has finished to
// done. The calling thread reports progress (of total) until all are done.
// Each part is a whole: what it computes must not depend on which thread
// runs it or when.
using PartWork = std::function<void(int32_t part, std::atomic<uint64_t>& done)>;
void RunParts(int32_t threads, int32_t parts, uint64_t total, const OddsOptions& options,
              const PartWork& work);

}  // namespace varnoth
