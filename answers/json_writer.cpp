// The JSON writer: layout and escapes as the tool's documents always had them.
#include "answers/json_writer.h"

#include <cmath>
#include <cstdio>

#include "road/bug_check.h"

namespace varnoth {

// Quotes, backslashes and control characters are escaped; all other bytes pass through, so UTF-8
// text stays as it is.
std::string JsonString(std::string_view utf8) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (const char c : utf8) {
    // Needed for the comparison below: as a signed char, a UTF-8 byte above 127 would be negative
    // and be taken for a control character.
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

std::string RealText(double value) {
  // JSON has no way to write infinity or NaN.
  if (!std::isfinite(value)) return "null";
  // Seventeen significant digits always read back as the same value.
  char buffer[32];
  // The longest such text, sign and three-digit exponent included, is 24 characters, so 32 are
  // enough.
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  std::string text = buffer;
  // A whole number still reads as a real.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// Runs before each value and key. A value after its key goes on the same line; otherwise a comma
// is written if the container already holds something, then a new line indented two spaces per
// open container.
void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  // A value at the top level has no container and gets no separator.
  if (filled_.empty()) return;
  write(filled_.back() == 'y' ? ",\n" : "\n");
  filled_.back() = 'y';
  write(std::string(2 * filled_.size(), ' '));
}

void JsonWriter::Open(char bracket) {
  BeforeValue();
  write(std::string_view(&bracket, 1));
  // filled_ holds one letter per open container: 'n' while empty, 'y' once something is in it.
  filled_.push_back('n');
}

void JsonWriter::Close(char bracket) {
  CheckBug(!filled_.empty() && !afterKey_, "a JSON container closed that was not open");
  const bool filled = filled_.back() == 'y';
  filled_.pop_back();
  // The container is popped first, so the bracket lines up with the line that opened it. An empty
  // one closes at once, as "{}".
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
  // Makes the next BeforeValue write nothing, so the value follows the colon.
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
  // The writer appends to a local string, so document must not keep the writer after it returns.
  json.write = [&text](std::string_view piece) { text += piece; };
  document(json);
  return text;
}

}  // namespace varnoth
