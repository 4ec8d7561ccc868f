// Opening a regular file on Windows. A reserved name such as NUL or COM1
// opens a device wherever it stands, so what was opened is asked for its
// type before anything is read.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "data/regular_file.h"

namespace varnoth {

namespace {

// Gives a Win32 error code in words, or as its number, such as "error 5", when the system has no
// text for it.
std::string SystemText(DWORD error) {
  char* text = nullptr;
  // With the allocate flag the system creates the buffer and stores its address in text, hence the
  // cast; LocalFree must release it once copied.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string words =
      length > 0 && text ? std::string(text, length) : "error " + std::to_string(error);
  if (text) LocalFree(text);
  // System messages end in a period and line break: "Access is denied.\r\n" becomes "Access is
  // denied".
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.' ||
                            words.back() == ' ')) {
    words.pop_back();
  }
  return words;
}

OpenedFile Refused(std::string reason, bool notAFile) {
  OpenedFile refused;
  refused.notAFile = notAFile;
  refused.reason = std::move(reason);
  return refused;
}

}  // namespace

// Covers C runtime failures, which set errno; Win32 failures go through GetLastError and
// SystemText.
std::string LastErrorText() { return std::strerror(errno); }

OpenedFile OpenRegularFile(const char* name) {
  const DWORD attributes = GetFileAttributesA(name);
  if (attributes == INVALID_FILE_ATTRIBUTES) return Refused(SystemText(GetLastError()), false);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Refused("is a directory", true);
  HANDLE handle = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Refused(SystemText(GetLastError()), false);
  // Asked of the open handle, not the name. Nothing owns the handle yet, so each refusal here
  // closes it.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return Refused("is not a regular file", true);
  }
  // On success the descriptor owns the handle, so later cleanup calls _close and never
  // CloseHandle.
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (descriptor == -1) {
    CloseHandle(handle);
    return Refused(LastErrorText(), false);
  }
  OpenedFile opened;
  opened.file.reset(_fdopen(descriptor, "rb"));
  if (!opened.file) {
    // Taken before _close, which may overwrite errno.
    opened.reason = LastErrorText();
    _close(descriptor);
  }
  return opened;
}

}  // namespace varnoth
