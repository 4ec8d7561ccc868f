// One line of a session script, read into the user action it names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace varnoth {

enum class ScriptVerb {
  Nothing, Pick, Click, Set, Type, Edit, KeyEnter, KeyEscape, KeyDown, KeyUp, Close, Dump
};

struct ScriptAction {
  ScriptVerb verb = ScriptVerb::Nothing;  // Nothing: a blank or comment line
  int32_t id = 0;     // also the list of key down and key up
  int32_t index = 0;  // pick
  std::string text;   // set, type, edit
};

struct ScriptError {
  std::string message;  // without the line number
};

// A word of decimal digits only, from 0 to highest; nothing otherwise.
std::optional<uint32_t> ParseDecimal(std::string_view word, uint32_t highest);

// Where a person could not type text: the index of its first byte that is
// not printable (printable: 32 to 126 and 128 to 255), or nothing when every
// byte can be typed. The rule of every typed text (type, edit).
std::optional<size_t> FirstUntypableByte(std::string_view text);

// bytes as they can be shown in a message on a terminal: printable ASCII as
// it stands (a backslash doubled), \r, \n and \t, every other byte as \xHH.
std::string EscapedBytes(std::string_view bytes);

// The action of one line (without its line end). Words are separated by
// blanks (spaces and tabs); the TEXT of set, type and edit is the rest of the
// line after the one blank that follows the id, taken as it stands. A type or
// edit text must be typable (FirstUntypableByte), a set text holds no byte 0.
// Error messages show the line's bytes escaped.
std::variant<ScriptAction, ScriptError> ParseScriptLine(std::string_view line);

}  // namespace varnoth
