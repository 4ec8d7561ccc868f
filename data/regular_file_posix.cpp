// Opening a regular file on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "data/regular_file.h"

namespace varnoth {

namespace {

OpenedFile NotAFile(const struct stat& info) {
  OpenedFile refused;
  refused.notAFile = true;
  refused.reason = S_ISDIR(info.st_mode) ? "is a directory" : "is not a regular file";
  return refused;
}

OpenedFile Failed() {
  OpenedFile refused;
  refused.reason = LastErrorText();
  return refused;
}

}  // namespace

std::string LastErrorText() { return std::strerror(errno); }

OpenedFile OpenRegularFile(const char* name) {
  // A device is not even opened (opening one can have effects of its own).
  struct stat info {};
  if (::stat(name, &info) != 0) return Failed();
  if (!S_ISREG(info.st_mode)) return NotAFile(info);
  // The name may have been replaced since: the open does not wait for a
  // FIFO's writer, and the type is asked again of what was opened.
  const int descriptor = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return Failed();
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    OpenedFile refused = S_ISREG(info.st_mode) ? Failed() : NotAFile(info);
    ::close(descriptor);
    return refused;
  }
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags != -1) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  OpenedFile opened;
  opened.file.reset(::fdopen(descriptor, "rb"));
  if (!opened.file) {
    opened.reason = LastErrorText();
    ::close(descriptor);
  }
  return opened;
}

}  // namespace varnoth
