// The Windows program's entry: the shared start over the USER32 dialog.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "app/run_program.h"
#include "ui/win32/dialog_services.h"

// The instance, command line and show state are not needed: the dialog is
// made from this module's own resources and the program takes no arguments.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return varnoth::RunProgram(varnoth::RunWin32ModalDialog);
}
