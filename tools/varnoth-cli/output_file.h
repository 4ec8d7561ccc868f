// A file the tool writes besides standard output (a chart's --output, best's
// --plot): replaced whole or left as it was, and never anything but a file.
#pragma once

#include <string>
#include <string_view>

namespace varnoth {

// Writes content to path, or throws BadInput naming argument and path:
// - an absent path or a regular file is written beside it and renamed over
//   it once whole, so that a failure leaves the old file as it was; the old
//   file's mode is kept, and a file the user could not write in place is
//   refused rather than replaced;
// - a symbolic link is followed, and the file it names replaced the same way;
// - a character device or a FIFO (/dev/stdout, a terminal, a pipe) is written
//   straight, every write checked; it is never replaced;
// - anything else (a socket, a block device) is refused.
// A reader of a FIFO that goes away throws ReaderGone instead.
void WriteOutputFile(const std::string& argument, const std::string& path,
                     std::string_view content);

// The temporary name a file is written under before the rename: path with
// ".XXXXXX" for mkstemp, its last part shortened so that the whole name
// stays within nameLimit bytes.
std::string TemporaryNameFor(const std::string& path, std::size_t nameLimit);

}  // namespace varnoth
