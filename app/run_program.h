// The start every build of the program shares.
#pragma once

#include <cstdint>

#include "ui/dialog_services.h"

namespace varnoth {

// Runs the main dialog modally with procedure and returns the value it ended
// with. Each window back end provides one.
using RunModalDialog = intptr_t (*)(DialogProcedure& procedure);

// Seeds the random source with the calendar time in whole seconds, runs the
// dialog with the controller, and returns its result.
int RunProgram(RunModalDialog runDialog);

}  // namespace varnoth
