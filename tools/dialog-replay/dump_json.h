// The one-line JSON form of a dialog snapshot that dialog-replay prints.
#pragma once

#include <string>
#include <string_view>

#include "data/byte_text.h"
#include "ui/dialog_driver.h"

namespace varnoth {

// One line of pure ASCII JSON, without a line end; characters above 127
// are written as \u escapes.
std::string DumpLine(const DialogSnapshot& snapshot);

}  // namespace varnoth
