// The window back ends this build of dialog-replay can play a script on.
// Each build links exactly one of the backends_*.cpp files.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialog_driver.h"

namespace varnoth {

struct ReplayBackend {
  const char* name;
  std::unique_ptr<DialogDriver> (*open)(DialogProcedure& procedure);
  // Why the back end cannot run here (no display), or nothing; none for a
  // back end that always can.
  std::optional<std::string> (*unavailable)();
};

// The first entry is the default.
std::vector<ReplayBackend> ReplayBackends();

}  // namespace varnoth
