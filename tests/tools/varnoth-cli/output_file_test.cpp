// The files varnoth-cli writes besides standard output, by their kind: a
// file is replaced whole with its mode, a link's file is replaced and the
// link kept, a FIFO or a terminal is written straight and never replaced,
// anything else is refused; and a reader that goes away ends the tool quietly.
#include "tools/varnoth-cli/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/varnoth-cli/cli_fixture.h"
#include "tools/varnoth-cli/cli_app.h"

namespace varnoth {
namespace {

namespace fs = std::filesystem;
using cli_test::TableDir;
using cli_test::TempDir;

std::vector<std::string> PlotArgs(const TableDir& tables, const std::string& output) {
  return {"plot", "--class", "00",       "--gender",   "male",     "--seed",
          "1",    "4B:20",   "--tables", tables.str(), "--output", output};
}

CliResult Plot(const TableDir& tables, const std::string& output) {
  std::vector<std::string> args = PlotArgs(tables, output);
  args.insert(args.begin(), "varnoth-cli");
  return RunCli(args);
}

// The chart as standard output has it, to compare what a file received.
std::string Chart(const TableDir& tables) {
  const CliResult result = Plot(tables, "-");
  EXPECT_EQ(result.status, 0) << result.err;
  return result.out;
}

std::vector<std::string> Names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode;
}

void WriteFile(const fs::path& path, const std::string& content, mode_t mode) {
  std::ofstream(path, std::ios::binary) << content;
  ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// Absent paths and regular files, also through a link: each is replaced whole,
// keeps its mode, and nothing is left beside it.
TEST(OutputFile, FilesAndTheFilesLinksNameAreReplacedWithTheirMode) {
  const TableDir tables;
  const std::string chart = Chart(tables);
  const TempDir out;
  const fs::path dir = out.path();
  WriteFile(dir / "private.svg", "old", 0600);
  WriteFile(dir / "shared.svg", "old", 0664);
  WriteFile(dir / "target.svg", "old", 0640);
  fs::create_symlink("target.svg", dir / "link.svg");
  fs::create_directory(dir / "sub");
  fs::create_symlink("sub/named.svg", dir / "dangling.svg");
  const std::string longName = std::string(246, 'n') + ".svg";  // 250 bytes

  struct Case {
    std::string output;  // as given
    std::string file;    // what must hold the chart
    mode_t mode;
  };
  const mode_t mask = umask(022);
  const std::vector<Case> cases = {
      {"new.svg", "new.svg", 0644},
      {"private.svg", "private.svg", 0600},
      {"shared.svg", "shared.svg", 0664},
      {"link.svg", "target.svg", 0640},
      {"dangling.svg", "sub/named.svg", 0644},
      {longName, longName, 0644},
  };
  for (const Case& c : cases) {
    const CliResult result = Plot(tables, (dir / c.output).string());
    EXPECT_EQ(result.status, 0) << c.output.substr(0, 20) << ": " << result.err;
    EXPECT_TRUE(cli_test::ReadWhole(dir / c.file) == chart) << c.output.substr(0, 20);
    EXPECT_EQ(ModeOf(dir / c.file) & 07777, c.mode) << c.output.substr(0, 20);
  }
  umask(mask);
  EXPECT_TRUE(fs::is_symlink(dir / "link.svg"));
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.svg"));
  std::vector<std::string> kept = {"dangling.svg", "link.svg",   longName, "new.svg",
                                   "private.svg",  "shared.svg", "sub",    "target.svg"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Names(dir), kept);
  EXPECT_EQ(Names(dir / "sub"), std::vector<std::string>{"named.svg"});
}

TEST(OutputFile, TheTemporaryNameStaysWithinTheNameLimit) {
  struct Case {
    std::string path;
    std::size_t limit;
    std::string temporary;
  };
  const std::vector<Case> cases = {
      {"a.svg", 255, "a.svg.XXXXXX"},
      {"dir/" + std::string(248, 'x'), 255, "dir/" + std::string(248, 'x') + ".XXXXXX"},
      {"dir/" + std::string(249, 'x'), 255, "dir/" + std::string(248, 'x') + ".XXXXXX"},
      {"/" + std::string(255, 'y'), 255, "/" + std::string(248, 'y') + ".XXXXXX"},
      {"abcdefghij", 10, "abc.XXXXXX"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TemporaryNameFor(c.path, c.limit), c.temporary) << c.path.size();
  }
}

// A file its user may not write is refused, not replaced through the
// folder's permission; a link to it no less.
TEST(OutputFile, AFileTheUserCannotWriteIsRefusedAndKept) {
  const TableDir tables;
  ASSERT_EQ(chmod(tables.path().c_str(), 0755), 0);
  const TempDir out;
  ASSERT_EQ(chmod(out.path().c_str(), 0777), 0);
  const fs::path locked = out.path() / "locked.svg";
  WriteFile(locked, "old", 0444);
  fs::create_symlink("locked.svg", out.path() / "link.svg");
  // The normal user must reach the program, which a checkout in a private
  // folder keeps out of its reach: it runs a copy in a folder of the test's.
  const TempDir bin;
  ASSERT_EQ(chmod(bin.path().c_str(), 0755), 0);
  const fs::path program = bin.path() / "varnoth-cli";
  fs::copy_file(VARNOTH_CLI_PROGRAM, program);
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  cli_test::ChildSetup user;
  user.asNormalUser = true;
  for (const std::string name : {"locked.svg", "link.svg"}) {
    const std::string path = (out.path() / name).string();
    const cli_test::ChildResult done =
        cli_test::RunChild(program.string(), PlotArgs(tables, path), out.path(), user);
    EXPECT_EQ(done.status, 2) << name;
    EXPECT_EQ(done.err,
              "varnoth-cli: --output: cannot write \"" + path + "\": permission denied\n");
    EXPECT_EQ(cli_test::ReadWhole(locked), "old");
    EXPECT_EQ(ModeOf(locked) & 07777, 0444u);
    EXPECT_TRUE(fs::is_symlink(out.path() / "link.svg"));
  }
  EXPECT_EQ(Names(out.path()), (std::vector<std::string>{"link.svg", "locked.svg"}));
}

// Reads fd until it has want bytes, it ends, or nothing more comes for ten
// seconds (a tool that never writes must fail the test, not hang it).
std::string ReadUpTo(int fd, std::size_t want) {
  std::string got;
  char buffer[4096];
  while (got.size() < want) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 10000) != 1) break;
    const ssize_t n = read(fd, buffer, std::min(sizeof buffer, want - got.size()));
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// A FIFO and a terminal of the test's own are written straight: the reader
// gets the chart, and the FIFO, the terminal and the link to it are still
// what they were.
TEST(OutputFile, AFifoAndATerminalAreWrittenStraightAndKept) {
  const TableDir tables;
  const std::string chart = Chart(tables);
  const TempDir out;

  const fs::path fifo = out.path() / "chart.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string fromFifo;
  std::thread reader([&] {
    const int fd = open(fifo.c_str(), O_RDONLY);
    if (fd < 0) return;
    fromFifo = ReadUpTo(fd, chart.size() + 1);
    close(fd);
  });
  const CliResult toFifo = Plot(tables, fifo.string());
  // A reader still waiting for a writer is let go: the tool did not open it.
  const int letGo = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (letGo >= 0) close(letGo);
  reader.join();
  EXPECT_EQ(toFifo.status, 0) << toFifo.err;
  EXPECT_TRUE(fromFifo == chart) << fromFifo.size() << " of " << chart.size() << " bytes";
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));

  const cli_test::OwnTerminal terminal;
  const int master = terminal.master();
  // Named by a link in the test's folder, as /dev/stdout names a terminal:
  // a tool that replaced what it is given could harm nothing outside it.
  fs::create_symlink(terminal.name(), out.path() / "terminal");
  std::string fromTerminal;
  std::thread screen([&] { fromTerminal = ReadUpTo(master, chart.size()); });
  const CliResult toTerminal = Plot(tables, (out.path() / "terminal").string());
  screen.join();
  EXPECT_EQ(toTerminal.status, 0) << toTerminal.err;
  EXPECT_TRUE(fromTerminal == chart) << fromTerminal.size() << " of " << chart.size() << " bytes";
  EXPECT_TRUE(fs::is_symlink(out.path() / "terminal"));
  EXPECT_EQ(Names(out.path()), (std::vector<std::string>{"chart.fifo", "terminal"}));
}

// What is neither a file nor a stream is refused and left alone; a folder
// too, by the rename, which leaves nothing of its own behind.
TEST(OutputFile, SocketsAndFoldersAreRefusedAndNothingIsLeftBehind) {
  const TableDir tables;
  const TempDir out;
  const fs::path socketPath = out.path() / "chart.sock";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
  socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  fs::create_directory(out.path() / "x.svg");

  struct Case {
    std::string name;
    std::string problem;
  };
  const std::vector<Case> cases = {{"chart.sock", "a socket, not a file to write"},
                                   {"x.svg", "is a directory"}};
  for (const Case& c : cases) {
    const std::string path = (out.path() / c.name).string();
    const CliResult result = Plot(tables, path);
    EXPECT_EQ(result.status, 2) << c.name;
    EXPECT_EQ(result.err,
              "varnoth-cli: --output: cannot write \"" + path + "\": " + c.problem + "\n");
  }
  close(listener);
  EXPECT_TRUE(S_ISSOCK(ModeOf(socketPath)));
  EXPECT_TRUE(fs::is_directory(out.path() / "x.svg"));
  EXPECT_TRUE(fs::is_empty(out.path() / "x.svg"));
  EXPECT_EQ(Names(out.path()), (std::vector<std::string>{"chart.sock", "x.svg"}));
}

}  // namespace
}  // namespace varnoth
