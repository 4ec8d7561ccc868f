// The desktop program's dialog over FLTK.
#pragma once

#include <cstdint>

#include "ui/dialog_services.h"

namespace varnoth {

// Opens the main dialog in an FLTK window with `procedure` as its dialog
// procedure, runs it until the procedure ends it, and returns the value it
// ended with. Needs a display.
intptr_t RunFltkModalDialog(DialogProcedure& procedure);

}  // namespace varnoth
