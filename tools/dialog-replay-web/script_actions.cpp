// script-actions: reads a session script with dialog-replay's own reader and
// prints what the web driver is to do, one JSON line a script line that
// acts, so the page is played from exactly the actions the other back ends
// play. Run under node. Output:
//   {"seed": N}   first, when --seed N was given
//   {"line": N, "verb": "pick"|"key enter"|..., "id": ID, "index": I, "text": T}
//   {"line": N, "error": "..."}   for the first line that cannot be read; last
// Exit status: 0, or 2 for a bad invocation (message on standard error).
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "data/byte_text.h"
#include "tools/dialog-replay/session_script.h"

namespace varnoth {

namespace {

// The action's name is the line's own verb word ("key enter" for the
// keys), which the reader has accepted, so a verb the reader learns needs
// nothing here.
std::string VerbWords(std::string_view line) {
  std::string words;
  size_t at = 0;
  for (int count = 0; count < 2; ++count) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const size_t begin = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    if (!words.empty()) words += ' ';
    words += line.substr(begin, at - begin);
    if (words != "key") break;
  }
  return words;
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
    if (action.verb == ScriptVerb::Nothing) continue;
    std::cout << nlohmann::json{{"line", lineNumber},
                                {"verb", VerbWords(line)},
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
