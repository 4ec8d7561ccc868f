// Writing a file the tool was asked to: the kind of file decides how, since
// a rename over a device or a FIFO would destroy it, and a rename over a
// link would cut it.
#include "tools/varnoth-cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "answers/question_words.h"
#include "tools/varnoth-cli/bad_input.h"

namespace varnoth {

namespace {

// As many links as the system itself follows before it gives up.
constexpr int MAX_LINKS = 40;

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Every byte to fd, a write at a time; 0 or the errno of the write that failed.
int WriteAll(int fd, std::string_view content) {
  for (std::size_t done = 0; done < content.size();) {
    const ssize_t written = write(fd, content.data() + done, content.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

// Where a link that names nothing yet points, so that the file is made
// there; errno when a link cannot be read.
int FollowDanglingLinks(const std::string& path, std::string& target) {
  target = path;
  for (int links = 0;; ++links) {
    struct stat status {};
    if (lstat(target.c_str(), &status) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(status.st_mode)) return 0;
    if (links == MAX_LINKS) return ELOOP;
    std::string link(static_cast<std::size_t>(std::max<off_t>(status.st_size, PATH_MAX)) + 1, '\0');
    const ssize_t length = readlink(target.c_str(), link.data(), link.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) == link.size()) return ENAMETOOLONG;
    link.resize(static_cast<std::size_t>(length));
    target = link.front() == '/' ? link : DirectoryOf(target) + "/" + link;
  }
}

// Writes content to a character device or a FIFO, as a shell's > does.
void WriteStraight(const std::string& path, std::string_view content,
                   const std::function<void(const std::string&)>& refuse) {
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) refuse(ErrorReason(errno));
  struct stat opened {};
  // What was looked at is what is written: a regular file swapped in
  // meanwhile would be written over in place, without the rename's care.
  if (fstat(fd, &opened) != 0 || !(S_ISCHR(opened.st_mode) || S_ISFIFO(opened.st_mode))) {
    close(fd);
    refuse("changed while it was opened");
  }
  int error = WriteAll(fd, content);
  if (close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error == EPIPE) throw ReaderGone();
  if (error != 0) refuse(ErrorReason(error));
}

}  // namespace

std::string TemporaryNameFor(const std::string& path, std::size_t nameLimit) {
  const std::string suffix = ".XXXXXX";
  const std::size_t slash = path.rfind('/');
  const std::size_t nameBegin = slash == std::string::npos ? 0 : slash + 1;
  std::string name = path.substr(nameBegin);
  if (nameLimit > suffix.size() && name.size() + suffix.size() > nameLimit) {
    name.resize(nameLimit - suffix.size());
  }
  return path.substr(0, nameBegin) + name + suffix;
}

void WriteOutputFile(const std::string& argument, const std::string& path,
                     std::string_view content) {
  const std::function<void(const std::string&)> refuse = [&](const std::string& problem) {
    throw BadInput(argument, "cannot write \"" + path + "\": " + problem);
  };
  // stat follows links as open does, /dev/stdout's own included.
  struct stat status {};
  std::string target;
  std::optional<mode_t> oldMode;
  if (stat(path.c_str(), &status) == 0) {
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) {
      WriteStraight(path, content, refuse);
      return;
    }
    if (S_ISSOCK(status.st_mode)) refuse("a socket, not a file to write");
    if (S_ISBLK(status.st_mode)) refuse("a block device, not a file to write");
    target = path;
    if (S_ISREG(status.st_mode)) {
      // The rename needs only the folder's permission, which must not
      // override the file's own.
      if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) refuse(ErrorReason(errno));
      // The file a link names is replaced, not the link.
      std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
      if (!real) refuse(ErrorReason(errno));
      target = real.get();
      oldMode = status.st_mode & 07777;
    }
    // A directory is left to the rename, which refuses it.
  } else if (errno == ENOENT) {
    if (const int error = FollowDanglingLinks(path, target)) refuse(ErrorReason(error));
  } else {
    refuse(ErrorReason(errno));
  }

  const long limit = pathconf(DirectoryOf(target).c_str(), _PC_NAME_MAX);
  std::string temporary =
      TemporaryNameFor(target, limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX);
  const int fd = mkstemp(temporary.data());
  if (fd < 0) refuse(ErrorReason(errno));
  mode_t mode = 0;
  if (oldMode) {
    mode = *oldMode;
    // Only the owner or root may give the file back its owner and group;
    // where that fails, the content still matters more.
    if (status.st_uid != geteuid() || status.st_gid != getegid()) {
      [[maybe_unused]] const int ignored = fchown(fd, status.st_uid, status.st_gid);
    }
  } else {
    // mkstemp makes the file private; a new file gets what a new file gets.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  int error = fchmod(fd, mode) == 0 ? 0 : errno;
  if (error == 0) error = WriteAll(fd, content);
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error == 0) return;
  unlink(temporary.c_str());
  refuse(ErrorReason(error));
}

}  // namespace varnoth
