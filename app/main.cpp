// The desktop program on Linux: the main dialog in an FLTK window.
#include <cstdio>
#include <cstring>

#include "app/run_program.h"
#include "ui/fltk/dialog_services.h"

// The program takes no arguments; --version alone answers without a window.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("varnoth " VARNOTH_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  return varnoth::RunProgram(varnoth::RunFltkModalDialog);
}
