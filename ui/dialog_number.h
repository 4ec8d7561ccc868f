// How a dialog reads a field's text as a number: the rule behind the
// readFieldNumber service, shared by every back end that keeps its own text.
#pragma once

#include <cstdint>
#include <string_view>

namespace varnoth {

// Leading blanks skipped, then decimal digits up to the first other
// character; no digit, or a value above 4294967295, reads 0. No sign is
// taken, as with an unsigned read of the dialog manager.
inline uint32_t ReadDialogNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  uint64_t value = 0;
  bool anyDigit = false;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    anyDigit = true;
    value = value * 10 + static_cast<uint64_t>(text[at] - '0');
    if (value > UINT32_MAX) return 0;
  }
  return anyDigit ? static_cast<uint32_t>(value) : 0;
}

}  // namespace varnoth
