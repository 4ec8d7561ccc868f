// The modal run of the main dialog's FLTK window.
#include "ui/fltk/dialog_services.h"

#include <FL/Fl.H>

#include "ui/fltk/main_window.h"

namespace varnoth {

intptr_t RunFltkModalDialog(DialogProcedure& procedure) {
  MainWindow window(procedure);
  window.Open();
  // A dialog that ended while it opened is never shown.
  if (!window.ended()) window.ShowWithFocus();
  while (!window.ended()) {
    Fl::wait();
    window.HandlePosted();
  }
  window.Destroy();
  Fl::flush();
  return window.result();
}

}  // namespace varnoth
