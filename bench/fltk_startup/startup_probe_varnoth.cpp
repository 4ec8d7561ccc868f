// The desktop program as it ships, reporting its first drawn frame.
#include "app/run_program.h"
#include "bench/fltk_startup/first_draw_report.h"
#include "ui/fltk/dialog_services.h"
#include "ui/fltk/main_window.h"

int main() {
  varnoth::SetFirstDrawHook(varnoth::ReportFirstDraw);
  return varnoth::RunProgram(varnoth::RunFltkModalDialog);
}
