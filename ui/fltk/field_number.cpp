// Reading a field's text as an unsigned number.
#include "field_number.h"

namespace varnoth {

uint32_t ParseFieldNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  uint64_t value = 0;
  bool anyDigit = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    anyDigit = true;
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    if (value > UINT32_MAX) return 0;
  }
  return anyDigit ? static_cast<uint32_t>(value) : 0;
}

}  // namespace varnoth
