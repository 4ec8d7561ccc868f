// The help text the Note field shows when the dialog opens.
#pragma once

namespace varnoth {

// Lines separated by CR LF, no line break after the last.
extern const char* const HELP_TEXT;

}  // namespace varnoth
