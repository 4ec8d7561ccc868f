// The desktop program on Linux: the main dialog in an FLTK window.
#include "app/run_program.h"
#include "ui/fltk/dialog_services.h"

int main() { return varnoth::RunProgram(varnoth::RunFltkModalDialog); }
