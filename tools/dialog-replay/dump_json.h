// The one-line JSON form of a dialog snapshot that dialog-replay prints.
#pragma once

#include <string>
#include <string_view>

#include "ui/dialog_driver.h"

namespace varnoth {

// The dialog's single-byte text as UTF-8, each byte standing for the
// character of the same number, so every byte of a table survives.
std::string Latin1ToUtf8(std::string_view text);

// One line of pure ASCII JSON, without a line end; characters above 127
// are written as \u escapes.
std::string DumpLine(const DialogSnapshot& snapshot);

}  // namespace varnoth
