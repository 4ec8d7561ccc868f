// Scripted user input on the in-memory dialog, for dialog-replay and tests.
#pragma once

#include "ui/dialog_driver.h"

namespace varnoth {

// Makes an in-memory dialog with procedure, handles its opening and what
// the opening posted, and returns a driver over it. Needs no display.
DialogDriver OpenHeadlessDriver(const DialogProcedure& procedure);

}  // namespace varnoth
