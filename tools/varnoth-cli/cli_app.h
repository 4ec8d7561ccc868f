// varnoth-cli's commands: stats, start, plan, rank, plot and best, on the dialog's
// own model and class data.
#pragma once

#include <string>
#include <vector>

namespace varnoth {

struct CliResult {
  int status = 0;   // 0 done (also after --help), 2 bad input
  std::string out;  // the whole output, or nothing when status is 2
  std::string err;  // the message of a refusal
};

// Runs one command line; args[0] is the program name. Tables are read from
// the current directory unless --tables names another. Nothing is written
// anywhere but into the result, except the file a plot's --output names.
CliResult RunCli(const std::vector<std::string>& args);

}  // namespace varnoth
