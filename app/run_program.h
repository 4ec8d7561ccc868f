// The start every build of the program shares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/class_tables.h"
#include "ui/dialog_services.h"

namespace varnoth {

// Runs the main dialog modally with procedure and returns the value it ended
// with. Each window back end provides one.
using RunModalDialog = intptr_t (*)(DialogProcedure& procedure);

// A table the dialog's opening found without rows: its file and how reading
// that file went.
struct EmptyTable {
  const char* fileName;
  TableFileStatus status;
};

// Told, once the dialog has ended, of the tables its opening found empty
// (which the dialog met with its box); not called when both had rows.
using TellEmptyTables = void (*)(const std::vector<EmptyTable>& tables);

// Seeds the random source with the calendar time in whole seconds, runs the
// dialog with the controller, tells of empty tables when tell is given, and
// returns the dialog's result.
int RunProgram(RunModalDialog runDialog, TellEmptyTables tell = nullptr);

// The lines a program with a console writes on empty tables: for each, which
// file in which folder and why it gave nothing; then where the installed
// sample tables are, when installedTables names a folder other than this one.
std::string EmptyTablesText(const std::vector<EmptyTable>& tables, std::string_view folder,
                            std::string_view installedTables);

}  // namespace varnoth
