// The start every build of the program shares: seed, run, return.
#include "app/run_program.h"

#include "ui/controller.h"

namespace varnoth {

// A run seeds the random state before the dialog can draw from it, then blocks in runDialog until
// the dialog ends. Only afterwards are the tables left in the state checked for rows, and each
// empty one is passed to tell with a fresh read status. EmptyTablesText turns such a list into
// console lines, so a tell function can print it; the dialog's result is returned either way.
int RunProgram(RunModalDialog runDialog, TellEmptyTables tell) {
  SimState state;
  SeedRandom(state.random, ClockSeed());
  MainDialogProcedure procedure(state);
  const auto result = static_cast<int>(runDialog(procedure));
  if (tell == nullptr) return result;
  // The opening keeps only the rows, so the reason is read again; this runs
  // only once the program has failed to start.
  std::vector<EmptyTable> empty;
  if (state.tables.classes.rows.empty()) {
    empty.push_back({CLASS_FILE_NAME, ReadClassTableFile(CLASS_FILE_NAME).status});
  }
  if (state.tables.cValues.rows.empty()) {
    empty.push_back({CVALUE_FILE_NAME, ReadCValueTableFile(CVALUE_FILE_NAME).status});
  }
  if (!empty.empty()) tell(empty);
  return result;
}

std::string EmptyTablesText(const std::vector<EmptyTable>& tables, std::string_view folder,
                            std::string_view installedTables) {
  std::string text;
  for (const EmptyTable& table : tables) {
    const std::string where = std::string(table.fileName) + " in " + std::string(folder);
    switch (table.status.state) {
      case TableFileState::NotOpened:
        text += "varnoth: cannot open " + where + ": " + table.status.reason + '\n';
        break;
      case TableFileState::NotAFile:
        text += "varnoth: " + where + " is no regular file, so it is not read\n";
        break;
      case TableFileState::ReadError:
        text += "varnoth: cannot read " + where + ": " + table.status.reason + '\n';
        break;
      // The file was read, wholly or up to the limit, yet gave no rows, so there is no system
      // reason to add.
      case TableFileState::Read:
      case TableFileState::LimitReached:
        text += "varnoth: " + where + " holds no table rows\n";
        break;
    }
  }
  // With no empty tables the text stays empty, and the general advice below is left out too.
  if (tables.empty()) return text;
  text += std::string("varnoth: it reads ") + CLASS_FILE_NAME + " and " + CVALUE_FILE_NAME +
          " from the folder it is started in.\n";
  // The hint is dropped when the program already runs in the installed folder, where the suggested
  // cd would change nothing.
  if (!installedTables.empty() && installedTables != folder) {
    const std::string dir(installedTables);
    text += "varnoth: the sample tables are in " + dir + ": cd " + dir +
            " && varnoth (or copy them into a folder of your own and start it there)\n";
  }
  return text;
}

}  // namespace varnoth
