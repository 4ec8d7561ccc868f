// How the window reads a field as a number, the same on every window system.
#pragma once

#include <cstdint>
#include <string>

namespace varnoth {

// Leading blanks skipped, then decimal digits up to the first other
// character. No digit, or a value above 4294967295, reads 0.
uint32_t ParseFieldNumber(const std::string& text);

}  // namespace varnoth
