// varnoth-cli's entry point: the command line in, the output or the message out.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "answers/question_words.h"
#include "tools/varnoth-cli/cli_app.h"

int main(int argc, char** argv) {
  // A reader that goes away must show as a failed write, so that the tool
  // decides how it ends.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv, argv + argc);
  int failedWrite = 0;
  varnoth::CliResult result =
      varnoth::RunCli(args, [&](std::string_view piece) -> std::optional<std::string> {
        if (std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size()) {
          return std::nullopt;
        }
        failedWrite = errno;
        return varnoth::ErrorReason(errno);
      });
  // What is still buffered fails only here, on a full disk for instance.
  if (result.status != 1 && std::fflush(stdout) != 0) {
    failedWrite = errno;
    result.status = 1;
    result.err = varnoth::OutputFailureMessage(varnoth::ErrorReason(errno));
  }
  // A reader that stopped reading (head) is no failure to tell anyone of;
  // the status still says the output did not all arrive.
  if (result.status == 1 && failedWrite == EPIPE) {
    result.status = varnoth::EXIT_READER_GONE;
    result.err.clear();
  }
  std::fwrite(result.err.data(), 1, result.err.size(), stderr);
  return result.status;
}
