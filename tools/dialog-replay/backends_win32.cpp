// The Windows build: the in-memory dialog and the real USER32 dialog.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "tools/dialog-replay/backends.h"
#include "ui/headless/dialog_driver.h"
#include "ui/win32/dialog_driver.h"

namespace varnoth {

std::vector<ReplayBackend> ReplayBackends() {
  // Dumps are compared byte for byte with the other builds' output, so the
  // C runtime must not turn each line end into CR LF; and a script read
  // from standard input keeps every byte, a byte 26 too, as a file does.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
  return {{"headless", OpenHeadlessDriver, nullptr}, {"win32", OpenWin32Driver, nullptr}};
}

}  // namespace varnoth
