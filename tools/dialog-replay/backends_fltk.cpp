// A build with the desktop window: the in-memory dialog and the FLTK window.
#include <cstdlib>

#include "tools/dialog-replay/backends.h"
#include "tools/dialog-replay/session_script.h"
#include "ui/fltk/dialog_driver.h"
#include "ui/headless/dialog_driver.h"

namespace varnoth {

namespace {

std::optional<std::string> NoDisplay() {
  if (ConnectFltkDisplay()) return std::nullopt;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return "no display for the fltk back end (set DISPLAY)";
  return "cannot open the display '" + EscapedBytes(name) + "' for the fltk back end";
}

}  // namespace

std::vector<ReplayBackend> ReplayBackends() {
  return {{"headless", OpenHeadlessDriver, nullptr}, {"fltk", OpenFltkDriver, NoDisplay}};
}

}  // namespace varnoth
