// varnoth-cli's entry point: the command line in, the output or the message out.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/varnoth-cli/cli_app.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  const varnoth::CliResult result = varnoth::RunCli(args);
  std::fwrite(result.out.data(), 1, result.out.size(), stdout);
  std::fwrite(result.err.data(), 1, result.err.size(), stderr);
  // A full disk or a closed pipe must not pass for success.
  if (std::fflush(stdout) != 0 && result.status == 0) return 1;
  return result.status;
}
