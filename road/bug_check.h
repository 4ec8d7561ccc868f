// A check that stays on in every build, for what can only be a bug: it stops
// the program rather than let a wrong number through.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace varnoth {

inline void CheckBug(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "internal error: %s\n", what);
    std::abort();
  }
}

}  // namespace varnoth
