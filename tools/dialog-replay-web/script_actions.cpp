// script-actions: reads a session script with dialog-replay's own reader and
// prints what the web driver is to do, one JSON line a script line that
// acts, so the page is played from exactly the actions the other back ends
// play. Run under node. Output:
//   {"seed": N}   first, when --seed N was given
//   {"line": N, "verb": "pick"|"edit"|..., "id": ID, "index": I, "text": T}
//   {"line": N, "error": "..."}   for the first line that cannot be read; last
// Exit status: 0, or 2 for a bad invocation (message on standard error).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/dialog-replay/session_script.h"
#include "ui/byte_text.h"

namespace varnoth {

namespace {

const char* VerbName(ScriptVerb verb) {
  switch (verb) {
    case ScriptVerb::Nothing:
      return nullptr;
    case ScriptVerb::Pick:
      return "pick";
    case ScriptVerb::Click:
      return "click";
    case ScriptVerb::Set:
      return "set";
    case ScriptVerb::Type:
      return "type";
    case ScriptVerb::KeyEnter:
      return "enter";
    case ScriptVerb::KeyEscape:
      return "escape";
    case ScriptVerb::Close:
      return "close";
    case ScriptVerb::Dump:
      return "dump";
  }
  return nullptr;
}

int Run(int argc, char** argv) {
  std::string path;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg == "--seed" && k + 1 < argc) {
      const std::string value = argv[++k];
      const auto seed = ParseDecimal(value, UINT32_MAX);
      if (!seed) {
        std::cerr << "--seed takes a number from 0 to 4294967295, not '" << value << "'\n";
        return 2;
      }
      std::cout << nlohmann::json{{"seed", *seed}}.dump() << "\n";
    } else {
      path = arg;
    }
  }
  std::ifstream script(path, std::ios::binary);
  if (!script) {
    std::cerr << "cannot read the script '" << path << "'\n";
    return 2;
  }
  std::string line;
  for (int lineNumber = 1; std::getline(script, line); ++lineNumber) {
    // A script saved with CR LF line ends reads the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto parsed = ParseScriptLine(line);
    if (const ScriptError* error = std::get_if<ScriptError>(&parsed)) {
      std::cout << nlohmann::json{{"line", lineNumber}, {"error", Latin1ToUtf8(error->message)}}
                       .dump(-1, ' ', true)
                << "\n";
      return 0;
    }
    const ScriptAction& action = std::get<ScriptAction>(parsed);
    const char* verb = VerbName(action.verb);
    if (!verb) continue;
    std::cout << nlohmann::json{{"line", lineNumber},
                                {"verb", verb},
                                {"id", action.id},
                                {"index", action.index},
                                {"text", Latin1ToUtf8(action.text)}}
                     .dump(-1, ' ', true)
              << "\n";
  }
  return 0;
}

}  // namespace

}  // namespace varnoth

int main(int argc, char** argv) { return varnoth::Run(argc, argv); }
