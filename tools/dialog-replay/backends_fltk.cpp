// A build with the desktop window: the in-memory dialog and the FLTK window.
#include "tools/dialog-replay/backends.h"
#include "ui/fltk/dialog_driver.h"
#include "ui/headless/dialog_driver.h"

namespace varnoth {

std::vector<ReplayBackend> ReplayBackends() {
  return {{"headless", OpenHeadlessDriver}, {"fltk", OpenFltkDriver}};
}

}  // namespace varnoth
