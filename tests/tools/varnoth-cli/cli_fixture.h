// What the varnoth-cli tests share: a temporary directory with small class
// tables written by the test, and a way to run a program as a user would.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/road/fixture_tables.h"

namespace varnoth::cli_test {

// The small tables the road tests use too.
using test_tables::FIXTURE_CLASSES;
using test_tables::FIXTURE_CVALUES;

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnoth-cli-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

  void Write(const std::string& name, const std::string& content) const {
    std::ofstream file(path_ / name, std::ios::binary);
    file << content;
  }

 private:
  std::filesystem::path path_;
};

// A directory holding the fixture tables, or the ones given.
// A terminal of the test's own: master() is the screen's side to read,
// name() the one a tool writes to. That side is held open, so that the
// terminal does not hang up between writers, and raw, so that what is
// written arrives as written. Closed when the object goes.
class OwnTerminal {
 public:
  OwnTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      throw std::runtime_error("no terminal to be had");
    }
    name_ = ptsname(master_);
    held_ = open(name_.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    if (held_ < 0 || tcgetattr(held_, &raw) != 0) {
      throw std::runtime_error("cannot hold the terminal");
    }
    cfmakeraw(&raw);
    if (tcsetattr(held_, TCSANOW, &raw) != 0) {
      throw std::runtime_error("cannot make the terminal raw");
    }
  }
  ~OwnTerminal() {
    if (held_ >= 0) close(held_);
    if (master_ >= 0) close(master_);
  }
  OwnTerminal(const OwnTerminal&) = delete;
  OwnTerminal& operator=(const OwnTerminal&) = delete;
  int master() const { return master_; }
  const std::string& name() const { return name_; }

 private:
  int master_ = -1;
  int held_ = -1;
  std::string name_;
};

struct TableDir : TempDir {
  explicit TableDir(const std::string& classes = FIXTURE_CLASSES,
                    const std::string& cValues = FIXTURE_CVALUES) {
    Write("classxp.txt", classes);
    Write("cvalue.txt", cValues);
  }
};

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct ChildResult {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Where the child's standard output goes, and what it may write.
struct ChildSetup {
  std::string stdoutPath;         // a file or device to write to instead of a collected file
  std::string stderrPath;         // the same for standard error (err is then left empty)
  bool stdoutClosedPipe = false;  // a pipe whose reader has gone before the child writes
  long fileSizeLimit = -1;        // RLIMIT_FSIZE in bytes: a disk that fills up
  // A non-blocking pipe that nobody reads while the child runs: once it is
  // full, every write fails with EAGAIN.
  bool stdoutFullPipe = false;
  // Run as the unprivileged user NORMAL_USER when the test runs as root, so
  // that permissions apply to the child as they do to a user.
  bool asNormalUser = false;
};

// The user a child runs as when asNormalUser is asked for under root.
inline constexpr uid_t NORMAL_USER = 65534;

// Runs program with args in directory cwd, as a user at a shell would, and
// collects its exit status and both output streams.
inline ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                            const std::filesystem::path& cwd, const ChildSetup& setup = {}) {
  TempDir streams;
  const std::string outPath =
      setup.stdoutPath.empty() ? (streams.path() / "out").string() : setup.stdoutPath;
  const std::string errPath = (streams.path() / "err").string();
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int pipeEnds[2] = {-1, -1};
  const bool toPipe = setup.stdoutClosedPipe || setup.stdoutFullPipe;
  if (toPipe) {
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (setup.stdoutClosedPipe) {
      // The reader is gone before the child exists, so every write fails.
      close(pipeEnds[0]);
      pipeEnds[0] = -1;
    } else if (fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK) != 0) {
      throw std::runtime_error("cannot make the pipe non-blocking");
    }
  }
  const bool dropToNormalUser = setup.asNormalUser && geteuid() == 0;

  const pid_t child = fork();
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    const int out =
        toPipe ? pipeEnds[1] : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = setup.stderrPath.empty()
                        ? open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                        : open(setup.stderrPath.c_str(), O_WRONLY | O_NOCTTY);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (dropToNormalUser &&
        (setgroups(0, nullptr) != 0 || setgid(NORMAL_USER) != 0 || setuid(NORMAL_USER) != 0)) {
      _exit(126);
    }
    if (setup.fileSizeLimit >= 0) {
      // Past the limit a write fails with EFBIG instead of killing the child.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit),
                         static_cast<rlim_t>(setup.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (toPipe) close(pipeEnds[1]);
  ChildResult result;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  }
  // Read only now: the pipe stayed full while the child wrote.
  if (setup.stdoutFullPipe) close(pipeEnds[0]);
  if (setup.stdoutPath.empty() && !toPipe) result.out = ReadWhole(outPath);
  if (setup.stderrPath.empty()) result.err = ReadWhole(errPath);
  return result;
}

}  // namespace varnoth::cli_test
