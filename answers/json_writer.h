// JSON as the answers are printed and read: one writer for varnoth-cli's
// --format json and the page's planner, laid out as the tool always laid it
// out (two blanks an indent, "key": value, empty containers as [] and {}).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace varnoth {

// A text as a JSON string: quoted, with " \ and the control characters
// escaped (\b \t \n \f \r, the others as \u00XX), every other byte kept, so
// that UTF-8 passes whole.
std::string JsonString(std::string_view utf8);

// A real as %.17g writes it, so that it reads back as the same value, and
// with ".0" when it is whole: 0.5, 100.0, 0.10000000000000001,
// 2.3283064365386963e-08; null when not finite.
std::string RealText(double value);

// Writes a document a value at a time, handing each piece to write as it
// goes, so that a table of any length costs the memory of one row. Values
// inside an object follow a Key; containers nest as they are begun and
// ended. Texts are UTF-8.
struct JsonWriter {
  std::function<void(std::string_view)> write;
  // How a real number is written; a front end may keep digits of its own.
  std::function<std::string(double)> realText = RealText;

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view utf8);
  void Null();
  void Bool(bool value);
  void Integer(int64_t value);
  void Unsigned(uint64_t value);
  void Real(double value);
  void Text(std::string_view utf8);
  // A key and its value, in one step.
  template <typename Value>
  void Member(std::string_view key, const Value& value);

 private:
  void Open(char bracket);
  void Close(char bracket);
  void BeforeValue();
  // Per open container, 'y' once it holds an element, 'n' before.
  std::string filled_;
  bool afterKey_ = false;
};

// The document collected in a string.
std::string JsonText(const std::function<void(JsonWriter&)>& document);

namespace json_detail {
inline void Put(JsonWriter& json, bool value) { json.Bool(value); }
inline void Put(JsonWriter& json, const std::string& value) { json.Text(value); }
inline void Put(JsonWriter& json, const char* value) { json.Text(value); }
inline void Put(JsonWriter& json, double value) { json.Real(value); }
inline void Put(JsonWriter& json, std::nullptr_t) { json.Null(); }
// Any integer, by its signedness: the widths differ between the builds.
template <typename Number, typename = std::enable_if_t<std::is_integral_v<Number>>>
void Put(JsonWriter& json, Number value) {
  if constexpr (std::is_signed_v<Number>) {
    json.Integer(static_cast<int64_t>(value));
  } else {
    json.Unsigned(static_cast<uint64_t>(value));
  }
}
}  // namespace json_detail

template <typename Value>
void JsonWriter::Member(std::string_view key, const Value& value) {
  Key(key);
  json_detail::Put(*this, value);
}

}  // namespace varnoth
