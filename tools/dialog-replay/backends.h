// The window back ends this build of dialog-replay can play a script on.
// Each build links exactly one of the backends_*.cpp files.
#pragma once

#include <vector>

#include "ui/dialog_driver.h"

namespace varnoth {

struct ReplayBackend {
  const char* name;
  DialogDriver (*open)(const DialogProcedure& procedure);
};

// The first entry is the default.
std::vector<ReplayBackend> ReplayBackends();

}  // namespace varnoth
