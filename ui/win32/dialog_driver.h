// The Windows back end played by a script: a person at the real dialog from
// template 101, driven with window messages on the calling thread.
#pragma once

#include <memory>

#include "ui/dialog_driver.h"

namespace varnoth {

// Opens template 101 modeless (not shown) with procedure, handles its
// opening and whatever the opening posted, and returns the driver. Edit
// notifications come from the edit controls themselves; a message box is
// really shown, its caption and text are read from the box, and it is
// answered with OK at once. Needs a window station (under Wine: a display).
// Procedure must outlive the driver.
std::unique_ptr<DialogDriver> OpenWin32Driver(DialogProcedure& procedure);

}  // namespace varnoth
