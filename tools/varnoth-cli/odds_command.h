// varnoth-cli odds: the exact odds of a Start over every state of the random
// source, as answers/ answers it, in the tool's forms.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "answers/refusal.h"
#include "data/class_tables.h"

namespace varnoth {

// The tables of a --tables directory ("" for the current one), or a refusal
// saying why not.
using OddsTablesLoader = std::function<TablePair(Reading& reading, const std::string& directory)>;

struct OddsCommand {
  CLI::App* command = nullptr;
  // The whole output once the command line is parsed; throws BadInput.
  std::function<std::string()> run;
};
OddsCommand AddOddsCommand(CLI::App& app, OddsTablesLoader load);

}  // namespace varnoth
