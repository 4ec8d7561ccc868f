/*
 * Defines the one help string that the header declares for other code.
 */
#include "help_text.h"

namespace varnoth {
const char* const HELP_TEXT = "";
}
