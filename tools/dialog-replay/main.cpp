// dialog-replay: plays a session script of user actions on the main dialog
// and prints the dialog's state at every dump.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/dialog-replay/backends.h"
#include "tools/dialog-replay/dump_json.h"
#include "tools/dialog-replay/session_script.h"
#include "ui/controller.h"

namespace varnoth {

namespace {

constexpr int EXIT_PLAYED = 0;
constexpr int EXIT_BAD_INVOCATION = 2;
constexpr int EXIT_BAD_SCRIPT = 3;

struct Invocation {
  std::optional<uint32_t> seed;
  std::string backend;
  std::string script;
};

const char* const USAGE = "usage: dialog-replay [--seed N] [--backend NAME] SCRIPT\n";

int BadInvocation(const std::string& message) {
  std::cerr << "dialog-replay: " << message << "\n" << USAGE;
  return EXIT_BAD_INVOCATION;
}

std::string BackendNames(const std::vector<ReplayBackend>& backends) {
  std::string names;
  for (const ReplayBackend& backend : backends) {
    if (!names.empty()) names += ", ";
    names += backend.name;
  }
  return names;
}

// Plays every line, stopping at the first that cannot be read.
int Play(std::istream& script, const DialogDriver& driver) {
  std::string line;
  for (int lineNumber = 1; std::getline(script, line); ++lineNumber) {
    // A script saved with CR LF line ends reads the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto parsed = ParseScriptLine(line);
    if (const ScriptError* error = std::get_if<ScriptError>(&parsed)) {
      std::cout.flush();
      std::cerr << "line " << lineNumber << ": " << error->message << "\n";
      return EXIT_BAD_SCRIPT;
    }
    const ScriptAction& action = std::get<ScriptAction>(parsed);
    switch (action.verb) {
      case ScriptVerb::Nothing:
        break;
      case ScriptVerb::Pick:
        driver.pick(driver.self, action.id, action.index);
        break;
      case ScriptVerb::Click:
        driver.click(driver.self, action.id);
        break;
      case ScriptVerb::Set:
        driver.setText(driver.self, action.id, action.text);
        break;
      case ScriptVerb::Type:
        driver.typeText(driver.self, action.id, action.text);
        break;
      case ScriptVerb::Edit:
        driver.editList(driver.self, action.id, action.text);
        break;
      case ScriptVerb::KeyEnter:
        driver.pressEnter(driver.self);
        break;
      case ScriptVerb::KeyEscape:
        driver.pressEscape(driver.self);
        break;
      case ScriptVerb::Close:
        driver.closeWindow(driver.self);
        break;
      case ScriptVerb::Dump:
        std::cout << DumpLine(driver.snapshot(driver.self)) << "\n" << std::flush;
        break;
    }
  }
  return EXIT_PLAYED;
}

int Run(int argc, char** argv) {
  const std::vector<ReplayBackend> backends = ReplayBackends();
  Invocation invocation;
  invocation.backend = backends.front().name;
  bool haveScript = false;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg == "-h" || arg == "--help") {
      std::cout << USAGE << "back ends in this build: " << BackendNames(backends) << "\n";
      return EXIT_PLAYED;
    }
    if (arg == "--seed" || arg == "--backend") {
      if (k + 1 >= argc) return BadInvocation(arg + " needs a value");
      const std::string value = argv[++k];
      if (arg == "--backend") {
        invocation.backend = value;
      } else if (!(invocation.seed = ParseDecimal(value, UINT32_MAX))) {
        return BadInvocation("--seed takes a number from 0 to 4294967295, not '" + value + "'");
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return BadInvocation("unknown option '" + arg + "'");
    } else if (haveScript) {
      return BadInvocation("only one SCRIPT may be given");
    } else {
      invocation.script = arg;
      haveScript = true;
    }
  }
  if (!haveScript) return BadInvocation("a SCRIPT (a path, or - for standard input) is needed");

  const ReplayBackend* backend = nullptr;
  for (const ReplayBackend& candidate : backends) {
    if (invocation.backend == candidate.name) backend = &candidate;
  }
  if (!backend) {
    return BadInvocation("the back end '" + invocation.backend +
                         "' is not part of this build (it has: " + BackendNames(backends) + ")");
  }

  std::ifstream file;
  if (invocation.script != "-") {
    file.open(invocation.script);
    if (!file) return BadInvocation("cannot read the script '" + invocation.script + "'");
  }
  std::istream& script = invocation.script == "-" ? std::cin : file;

  SimState state;
  // Without --seed the program's own seed: the clock's seconds, modulo 2^32.
  SeedRandom(state.random, invocation.seed.value_or(static_cast<uint32_t>(std::time(nullptr))));
  const DialogDriver driver = backend->open(MainDialogProcedure(state));
  const int status = Play(script, driver);
  driver.destroy(driver.self);
  return status;
}

}  // namespace

}  // namespace varnoth

int main(int argc, char** argv) { return varnoth::Run(argc, argv); }
