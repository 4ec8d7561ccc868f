// A build with no window back end: the in-memory dialog only.
#include "tools/dialog-replay/backends.h"
#include "ui/headless/dialog_driver.h"

namespace varnoth {

std::vector<ReplayBackend> ReplayBackends() { return {{"headless", OpenHeadlessDriver, nullptr}}; }

}  // namespace varnoth
