// The Windows back end as the program starts it: the main dialog run modally
// on USER32 from template 101.
#pragma once

#include <cstdint>

#include "ui/dialog_services.h"

namespace varnoth {

// Runs template 101 modally with procedure as its message handler and
// returns the value given to EndDialog (-1 if the dialog could not be made).
intptr_t RunWin32ModalDialog(DialogProcedure& procedure);

}  // namespace varnoth
