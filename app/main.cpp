// The desktop program on Linux: the main dialog in an FLTK window.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "install_dirs.h"
#include "ui/fltk/dialog_services.h"

namespace {

std::string CurrentFolder() {
  std::vector<char> buffer(256);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // Anything but a short buffer (a removed folder, say) leaves no name.
    if (errno != ERANGE) return "the current folder";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// Named only when they are there: a program run from its build tree may
// never have been installed.
bool HasInstalledTables() {
  if (*varnoth::INSTALLED_TABLES_DIR == '\0') return false;
  for (const char* name : {varnoth::CLASS_FILE_NAME, varnoth::CVALUE_FILE_NAME}) {
    const std::string path = std::string(varnoth::INSTALLED_TABLES_DIR) + '/' + name;
    if (access(path.c_str(), R_OK) != 0) return false;
  }
  return true;
}

// The box says only that a file is missing; the terminal it was started
// from learns which, and where the sample tables are.
void TellOnStandardError(const std::vector<varnoth::EmptyTable>& tables) {
  const std::string text = varnoth::EmptyTablesText(
      tables, CurrentFolder(), HasInstalledTables() ? varnoth::INSTALLED_TABLES_DIR : "");
  std::fputs(text.c_str(), stderr);
}

}  // namespace

// The program takes no arguments; --version alone answers without a window.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("varnoth " VARNOTH_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  return varnoth::RunProgram(varnoth::RunFltkModalDialog, TellOnStandardError);
}
