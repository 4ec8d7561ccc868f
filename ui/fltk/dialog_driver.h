// Scripted user input on the real FLTK window, for dialog-replay.
#pragma once

#include <memory>

#include "ui/dialog_driver.h"

namespace varnoth {

// Opens the main dialog in an FLTK window (shown on the display) with
// `procedure`, handles MSG_INITDIALOG and what it posted, and returns a
// driver that reaches the widgets as a person's input would: keys through
// the toolkit's event dispatch, picks through the dropped list's own pick,
// clicks through the button's callback. Message boxes are recorded and
// dismissed at once. Needs a display. Procedure must outlive the driver.
std::unique_ptr<DialogDriver> OpenFltkDriver(DialogProcedure& procedure);

// Connects to the display the window will be shown on. False when there is
// none to connect to, where the toolkit itself would end the program.
bool ConnectFltkDisplay();

}  // namespace varnoth
