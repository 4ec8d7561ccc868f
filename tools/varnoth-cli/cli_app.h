// varnoth-cli's commands: stats, start, plan, rank, plot, classes, odds, best and
// infer, on the dialog's own model and class data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/varnoth-cli/output_table.h"

namespace varnoth {

// The status when the reader of the output went away before the end (head
// has read enough): the status of a program that SIGPIPE ended, without its
// signal, and no message.
inline constexpr int EXIT_READER_GONE = 141;

struct CliResult {
  // 0 done (also after --help), 1 the output failed, 2 bad input,
  // EXIT_READER_GONE the output's reader went away.
  int status = 0;
  std::string out;  // the output, when RunCli collects it
  std::string err;  // the message of a refusal or a failed output
};

// Runs one command line; args[0] is the program name. Tables are read from
// the current directory unless --tables names another. The output goes
// through writer a piece at a time, and only once the whole command line has
// been checked, so bad input writes nothing; the first failed write ends the
// command with status 1. Nothing else is written but the file a plot's
// --output names.
CliResult RunCli(const std::vector<std::string>& args, const OutputWriter& writer);
// The same, with the output collected in the result.
CliResult RunCli(const std::vector<std::string>& args);

// What a message about tables that cannot be opened adds when folder (the
// installed sample tables' folder) holds both tables: where they are and how
// to name them; "" otherwise.
std::string SampleTablesHint(const std::string& folder);

// The message for an output that could not be written, and why.
std::string OutputFailureMessage(std::string_view reason);

}  // namespace varnoth
