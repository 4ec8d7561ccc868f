// Reading session script lines. Anything the format does not name is an
// error, so a typing slip in a script fails loudly instead of playing less.
#include "tools/dialog-replay/session_script.h"

#include <optional>
#include <vector>

namespace varnoth {

namespace {

// Cuts a script line into words from left to right and turns them into one action or one error.
// ParseScriptLine holds the position in the line, and NextWord moves it on, so the operands have
// to be read in the order they stand. The first problem found ends the reading and comes back as a
// ScriptError value, with the offending bytes escaped by EscapedBytes.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The next word from `at`, leaving `at` just past it.
std::string_view NextWord(std::string_view line, size_t& at) {
  while (at < line.size() && IsBlank(line[at])) ++at;
  const size_t begin = at;
  while (at < line.size() && !IsBlank(line[at])) ++at;
  return line.substr(begin, at - begin);
}

bool OnlyBlanksFrom(std::string_view line, size_t at) {
  for (; at < line.size(); ++at) {
    if (!IsBlank(line[at])) return false;
  }
  return true;
}

constexpr uint32_t HIGHEST_ID = 0xFFFF;  // a command carries 16 bits of id
// Kept to the signed range, so the cast to the int32_t index cannot turn negative: 2147483647 is
// taken, 2147483648 refused.
constexpr uint32_t HIGHEST_INDEX = INT32_MAX;

ScriptError Error(std::string message) { return ScriptError{std::move(message)}; }

std::string Quoted(std::string_view word) { return "'" + EscapedBytes(word) + "'"; }

}  // namespace

std::optional<size_t> FirstUntypableByte(std::string_view text) {
  for (size_t at = 0; at < text.size(); ++at) {
    // Where char is signed, bytes 128 to 255 would be negative and fall below 32; the cast keeps
    // them typable.
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 32 || byte == 127) return at;
  }
  return std::nullopt;
}

std::string EscapedBytes(std::string_view bytes) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Doubling keeps the output unambiguous: a backslash followed by the letter r in the script
    // shows as \\r, a real carriage return as \r.
    if (c == '\\') {
      shown += "\\\\";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte >= 32 && byte < 127) {
      shown += c;
    } else {
      // The high four bits pick the first digit and the low four the second: byte 27 gives 1 and
      // 11, shown as \x1B.
      shown += {'\\', 'x', HEX[byte >> 4], HEX[byte & 15]};
    }
  }
  return shown;
}

// Signs, blanks and an empty word give nothing, while leading zeros are accepted, so 007 reads as
// 7.
std::optional<uint32_t> ParseDecimal(std::string_view word, uint32_t highest) {
  if (word.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Checked after each digit, so value is at most highest before the next step and ten times
    // that plus 9 fits easily in 64 bits. With highest 65535, the word 65536 passes as 6553 and
    // fails on its last digit.
    if (value > highest) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

std::variant<ScriptAction, ScriptError> ParseScriptLine(std::string_view line) {
  size_t at = 0;
  const std::string_view verb = NextWord(line, at);
  ScriptAction action;
  // The default verb is Nothing, so the untouched action stands for a blank or comment line. Only
  // a # that starts the first word makes a comment; in set 5 #x it belongs to the text.
  if (verb.empty() || verb.front() == '#') return action;

  // Reads the next word as the control id, telling a missing word from a malformed one; an empty
  // result means success.
  const auto readId = [&](ScriptAction& into) -> std::optional<ScriptError> {
    const std::string_view word = NextWord(line, at);
    if (word.empty()) return Error(std::string(verb) + ": a control id is missing");
    const std::optional<uint32_t> id = ParseDecimal(word, HIGHEST_ID);
    if (!id) return Error(Quoted(word) + " is not a control id (0 to 65535)");
    into.id = static_cast<int32_t>(*id);
    return std::nullopt;
  };
  // Trailing blanks are allowed; otherwise the error names just the first surplus word.
  const auto noMore = [&]() -> std::optional<ScriptError> {
    if (OnlyBlanksFrom(line, at)) return std::nullopt;
    return Error(std::string(verb) + ": unexpected " + Quoted(NextWord(line, at)));
  };

  if (verb == "pick") {
    action.verb = ScriptVerb::Pick;
    if (auto error = readId(action)) return *error;
    const std::string_view word = NextWord(line, at);
    if (word.empty()) return Error("pick: an entry index is missing");
    const std::optional<uint32_t> index = ParseDecimal(word, HIGHEST_INDEX);
    if (!index) return Error(Quoted(word) + " is not an entry index (0 or more)");
    action.index = static_cast<int32_t>(*index);
    if (auto error = noMore()) return *error;
  } else if (verb == "click") {
    action.verb = ScriptVerb::Click;
    if (auto error = readId(action)) return *error;
    if (auto error = noMore()) return *error;
  } else if (verb == "set" || verb == "type" || verb == "edit") {
    action.verb = verb == "set"    ? ScriptVerb::Set
                  : verb == "type" ? ScriptVerb::Type
                                   : ScriptVerb::Edit;
    // The id's word leaves the position on the blank after it, or at the line's end. For set 12
    // followed by two blanks and hi, the position is 6 and the text starts at 7, so it keeps the
    // second blank. With nothing after the id the text stays empty.
    if (auto error = readId(action)) return *error;
    // One blank ends the id; whatever follows it is the text, blanks and all.
    if (at < line.size()) action.text = std::string(line.substr(at + 1));
    // A set text may hold control bytes such as a tab, which type and edit refuse; an empty text
    // passes for all three verbs.
    if (action.verb != ScriptVerb::Set) {
      if (const std::optional<size_t> bad = FirstUntypableByte(action.text)) {
        return Error(std::string(verb) + ": " + Quoted(action.text.substr(*bad, 1)) +
                     " cannot be typed (a typed text takes printable bytes only)");
      }
    } else if (action.text.find('\0') != std::string::npos) {
      return Error("set: a text cannot hold byte 0");
    }
  } else if (verb == "key") {
    const std::string_view key = NextWord(line, at);
    if (key == "enter") {
      action.verb = ScriptVerb::KeyEnter;
    } else if (key == "escape") {
      action.verb = ScriptVerb::KeyEscape;
    } else if (key == "down" || key == "up") {
      // An arrow key goes to the list whose edit part has the focus.
      action.verb = key == "down" ? ScriptVerb::KeyDown : ScriptVerb::KeyUp;
      if (auto error = readId(action)) return *error;
    } else if (key.empty()) {
      return Error("key: a key name is missing (enter, escape, down or up)");
    } else {
      return Error("key: unknown key " + Quoted(key) + " (enter, escape, down or up)");
    }
    // Shared by the four keys: enter and escape have read no id, so key enter 5 fails here on the
    // 5, while down and up have already taken theirs.
    if (auto error = noMore()) return *error;
  } else if (verb == "close" || verb == "dump") {
    action.verb = verb == "close" ? ScriptVerb::Close : ScriptVerb::Dump;
    if (auto error = noMore()) return *error;
  } else {
    return Error("unknown action " + Quoted(verb));
  }
  return action;
}

}  // namespace varnoth
