// dialog-replay: plays a session script of user actions on the main dialog
// and prints the dialog's state at every dump.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "data/regular_file.h"
#include "tools/dialog-replay/backends.h"
#include "tools/dialog-replay/dump_json.h"
#include "tools/dialog-replay/session_script.h"
#include "ui/controller.h"

namespace varnoth {

namespace {

constexpr int EXIT_PLAYED = 0;
constexpr int EXIT_CANNOT_WRITE = 1;
constexpr int EXIT_BAD_INVOCATION = 2;
constexpr int EXIT_BAD_SCRIPT = 3;

// Far above any line a script needs (a field takes 32,767 bytes), and a
// bound on what one line can cost.
constexpr size_t SCRIPT_LINE_LIMIT = 1 << 20;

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

// Standard output, where every write is checked: a full disk or a closed
// pipe ends the run with exit 1 rather than a success with output lost.
bool Print(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) {
    return true;
  }
  std::cerr << "dialog-replay: cannot write standard output: " << LastErrorText() << "\n";
  return false;
}

// The script's lines, bytes 0 and all, each handed on as soon as it has
// come (a script on a pipe plays as it is written). A read error is told
// apart from the end.
struct ScriptReader {
  std::FILE* file = nullptr;
  std::string name;   // as the messages name the script
  std::string error;  // why reading failed, once it has
};

enum class LineRead { Line, End, Failed, TooLong };

// Waits for the script's first byte, or its end or a read error.
bool ReadableScript(ScriptReader& reader) {
  const int c = std::getc(reader.file);
  if (c == EOF) {
    if (std::ferror(reader.file)) reader.error = LastErrorText();
    return reader.error.empty();
  }
  std::ungetc(c, reader.file);
  return true;
}

LineRead NextLine(ScriptReader& reader, std::string& line) {
  line.clear();
  for (;;) {
    const int c = std::getc(reader.file);
    if (c == EOF) {
      if (std::ferror(reader.file)) {
        reader.error = LastErrorText();
        return LineRead::Failed;
      }
      return line.empty() ? LineRead::End : LineRead::Line;
    }
    if (c == '\n') return LineRead::Line;
    if (line.size() == SCRIPT_LINE_LIMIT) return LineRead::TooLong;
    line.push_back(static_cast<char>(c));
  }
}

int CannotRead(const ScriptReader& reader) {
  std::cerr << "dialog-replay: cannot read " << reader.name << ": " << reader.error << "\n";
  return EXIT_BAD_INVOCATION;
}

int BadLine(uint64_t lineNumber, const std::string& message) {
  std::cerr << "line " << lineNumber << ": " << message << "\n";
  return EXIT_BAD_SCRIPT;
}

// Plays every line, stopping at the first that cannot be read.
int Play(ScriptReader& script, DialogDriver& driver) {
  std::string line;
  for (uint64_t lineNumber = 1;; ++lineNumber) {
    const LineRead read = NextLine(script, line);
    if (read == LineRead::End) break;
    if (read == LineRead::Failed) return CannotRead(script);
    if (read == LineRead::TooLong) {
      return BadLine(lineNumber, "longer than " + std::to_string(SCRIPT_LINE_LIMIT) + " bytes");
    }
    // A script saved with CR LF line ends reads the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto parsed = ParseScriptLine(line);
    if (const ScriptError* error = std::get_if<ScriptError>(&parsed)) {
      return BadLine(lineNumber, error->message);
    }
    const ScriptAction& action = std::get<ScriptAction>(parsed);
    switch (action.verb) {
      case ScriptVerb::Nothing:
        break;
      case ScriptVerb::Pick:
        driver.pick(action.id, action.index);
        break;
      case ScriptVerb::Click:
        driver.click(action.id);
        break;
      case ScriptVerb::Set:
        driver.setText(action.id, action.text);
        break;
      case ScriptVerb::Type:
        driver.typeText(action.id, action.text);
        break;
      case ScriptVerb::Edit:
        driver.editList(action.id, action.text);
        break;
      case ScriptVerb::KeyEnter:
        driver.pressEnter();
        break;
      case ScriptVerb::KeyEscape:
        driver.pressEscape();
        break;
      case ScriptVerb::KeyDown:
      case ScriptVerb::KeyUp:
        driver.pressListKey(action.id, action.verb == ScriptVerb::KeyDown ? 1 : -1);
        break;
      case ScriptVerb::Close:
        driver.closeWindow();
        break;
      case ScriptVerb::Dump:
        if (!Print(DumpLine(driver.snapshot()) + "\n")) return EXIT_CANNOT_WRITE;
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
      const bool printed =
          Print(std::string(USAGE) + "back ends in this build: " + BackendNames(backends) + "\n");
      return printed ? EXIT_PLAYED : EXIT_CANNOT_WRITE;
    }
    if (arg == "--version") {
      return Print("dialog-replay " VARNOTH_VERSION "\n") ? EXIT_PLAYED : EXIT_CANNOT_WRITE;
    }
    if (arg == "--seed" || arg == "--backend") {
      if (k + 1 >= argc) return BadInvocation(arg + " needs a value");
      const std::string value = argv[++k];
      if (arg == "--backend") {
        invocation.backend = value;
      } else if (!(invocation.seed = ParseDecimal(value, UINT32_MAX))) {
        return BadInvocation("--seed takes a number from 0 to 4294967295, not '" +
                             EscapedBytes(value) + "'");
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return BadInvocation("unknown option '" + EscapedBytes(arg) + "'");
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
    return BadInvocation("the back end '" + EscapedBytes(invocation.backend) +
                         "' is not part of this build (it has: " + BackendNames(backends) + ")");
  }

  ScriptReader script;
  OpenedFile opened;
  if (invocation.script == "-") {
    script.file = stdin;
    script.name = "standard input";
  } else {
    // A regular file only: a device (NUL on Windows) or a FIFO is no script.
    opened = OpenRegularFile(invocation.script.c_str());
    script.file = opened.file.get();
    script.name = EscapedBytes(invocation.script);
    if (!script.file) {
      script.error = opened.reason;
      return CannotRead(script);
    }
  }
  // The first read comes before the dialog opens, so that a script that
  // cannot be read at all plays nothing.
  if (!ReadableScript(script)) return CannotRead(script);

  if (backend->unavailable) {
    if (const std::optional<std::string> why = backend->unavailable()) {
      std::cerr << "dialog-replay: " << *why << "\n";
      return EXIT_BAD_INVOCATION;
    }
  }

  SimState state;
  // Without --seed the program's own seed.
  SeedRandom(state.random, invocation.seed.value_or(ClockSeed()));
  MainDialogProcedure procedure(state);
  const std::unique_ptr<DialogDriver> driver = backend->open(procedure);
  return Play(script, *driver);
}

}  // namespace

}  // namespace varnoth

int main(int argc, char** argv) { return varnoth::Run(argc, argv); }
