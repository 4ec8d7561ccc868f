// Scripted user input on the in-memory dialog, for dialog-replay and tests.
#pragma once

#include <memory>

#include "ui/dialog_driver.h"

namespace varnoth {

// Makes an in-memory dialog with procedure, handles its opening and what
// the opening posted, and returns a driver over it. Needs no display.
// Procedure must outlive the driver.
std::unique_ptr<DialogDriver> OpenHeadlessDriver(DialogProcedure& procedure);

}  // namespace varnoth
