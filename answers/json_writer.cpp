// The JSON writer: layout and escapes as the tool's documents always had them.
#include "answers/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "road/bug_check.h"

namespace varnoth {

std::string JsonString(std::string_view utf8) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\b':
        quoted += "\\b";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\f':
        quoted += "\\f";
        break;
      case '\r':
        quoted += "\\r";
        break;
      default:
        if (byte < 0x20) {
          quoted += "\\u00";
          quoted += HEX[byte >> 4];
          quoted += HEX[byte & 0xF];
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}

std::string ShortestReal(double value) {
  if (!std::isfinite(value)) return "null";
  std::string sign = std::signbit(value) ? "-" : "";
  value = std::fabs(value);
  if (value == 0) return sign + "0.0";
  char buffer[32];
  const auto done =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(done.ptr - buffer));
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (const char c : scientific.substr(0, e)) {
    if (c != '.') digits += c;
  }
  const int k = static_cast<int>(digits.size());
  // Where the point goes, counted from the first digit.
  const int n = std::atoi(std::string(scientific.substr(e + 1)).c_str()) + 1;
  // Plain digits from 1e-4 up to 15 digits before the point, as %g would.
  if (k <= n && n <= 15)
    return sign + digits + std::string(static_cast<std::size_t>(n - k), '0') + ".0";
  if (0 < n && n <= 15) {
    return sign + digits.substr(0, static_cast<std::size_t>(n)) + "." +
           digits.substr(static_cast<std::size_t>(n));
  }
  if (-4 < n && n <= 0)
    return sign + "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
  std::string text = sign + digits.substr(0, 1);
  if (k > 1) text += "." + digits.substr(1);
  const int exponent = std::abs(n - 1);
  return text + (n - 1 < 0 ? "e-" : "e+") + (exponent < 10 ? "0" : "") + std::to_string(exponent);
}

void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (filled_.empty()) return;
  write(filled_.back() ? ",\n" : "\n");
  filled_.back() = true;
  write(std::string(2 * filled_.size(), ' '));
}

void JsonWriter::Open(char bracket) {
  BeforeValue();
  write(std::string_view(&bracket, 1));
  filled_.push_back(false);
}

void JsonWriter::Close(char bracket) {
  CheckBug(!filled_.empty() && !afterKey_, "a JSON container closed that was not open");
  const bool filled = filled_.back();
  filled_.pop_back();
  if (filled) write("\n" + std::string(2 * filled_.size(), ' '));
  write(std::string_view(&bracket, 1));
}

void JsonWriter::BeginObject() { Open('{'); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open('['); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view utf8) {
  CheckBug(!filled_.empty() && !afterKey_, "a JSON key outside an object");
  BeforeValue();
  write(JsonString(utf8) + ": ");
  afterKey_ = true;
}

void JsonWriter::Null() {
  BeforeValue();
  write("null");
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  write(value ? "true" : "false");
}

void JsonWriter::Integer(int64_t value) {
  BeforeValue();
  write(std::to_string(value));
}

void JsonWriter::Unsigned(uint64_t value) {
  BeforeValue();
  write(std::to_string(value));
}

void JsonWriter::Real(double value) {
  BeforeValue();
  write(realText(value));
}

void JsonWriter::Text(std::string_view utf8) {
  BeforeValue();
  write(JsonString(utf8));
}

std::string JsonText(const std::function<void(JsonWriter&)>& document) {
  std::string text;
  JsonWriter json;
  json.write = [&text](std::string_view piece) { text += piece; };
  document(json);
  return text;
}

}  // namespace varnoth
