// A check that stays on in every build, for what can only be a bug in the
// tool: it stops the program rather than print a wrong number.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace varnoth {

inline void CheckBug(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "varnoth-cli: internal error: %s\n", what);
    std::abort();
  }
}

}  // namespace varnoth
