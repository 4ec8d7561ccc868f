// One line of a session script, read into the user action it names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace varnoth {

enum class ScriptVerb { Nothing, Pick, Click, Set, Type, Edit, KeyEnter, KeyEscape, Close, Dump };

struct ScriptAction {
  ScriptVerb verb = ScriptVerb::Nothing;  // Nothing: a blank or comment line
  int32_t id = 0;
  int32_t index = 0;  // pick
  std::string text;   // set, type, edit
};

struct ScriptError {
  std::string message;  // without the line number
};

// A word of decimal digits only, from 0 to highest; nothing otherwise.
std::optional<uint32_t> ParseDecimal(std::string_view word, uint32_t highest);

// The action of one line (without its line end). Words are separated by
// blanks (spaces and tabs); the TEXT of set, type and edit is the rest of the line
// after the one blank that follows the id, taken as it stands.
std::variant<ScriptAction, ScriptError> ParseScriptLine(std::string_view line);

}  // namespace varnoth
