// Opening a file for reading only when it is a regular file. Anything else
// that a name can stand for (a FIFO, a device, a directory) is refused
// before it is opened or, where the type can change in between, without
// blocking in the open: a FIFO with no writer would hold the program forever.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace varnoth {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct OpenedFile {
  FileHandle file;        // open for reading, in binary mode; null when refused
  bool notAFile = false;  // refused because the name is no regular file
  std::string reason;     // why it was refused, in the system's words
};

// The file of that narrow name, or the reason it cannot be read as one.
OpenedFile OpenRegularFile(const char* name);

// The system's words for the error of the last failed C library call.
std::string LastErrorText();

}  // namespace varnoth
