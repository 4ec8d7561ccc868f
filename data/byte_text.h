// The dialog's texts are single bytes; where they must become UTF-8 (a
// toolkit that draws UTF-8, a JSON dump, a terminal), each byte stands for
// the character of the same number, so every byte of a table survives.
#pragma once

#include <string>
#include <string_view>

namespace varnoth {

inline std::string Latin1ToUtf8(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8.push_back(c);
    } else {
      utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return utf8;
}

// As Latin1ToUtf8, with control bytes (0 to 31, 127, and the C1 controls 128
// to 159) shown as U+FFFD, so that a name from a file cannot steer a terminal
// or break a document.
inline std::string DisplayText(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F)) {
      utf8 += "\xEF\xBF\xBD";  // U+FFFD
    } else {
      utf8 += Latin1ToUtf8(std::string_view(&c, 1));
    }
  }
  return utf8;
}

}  // namespace varnoth
