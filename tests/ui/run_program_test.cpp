// The program's start: the random source is seeded from the calendar clock
// in whole seconds, the dialog's result is the program's, and a table found
// empty is told with its file, folder and reason.
#include "app/run_program.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/initial_statpoints.h"
#include "ui/control_ids.h"
#include "ui/dialog_number.h"
#include "ui/headless/dialog_services.h"

namespace varnoth {
namespace {

// Runs RunProgram with a headless dialog in place of a window and checks its status, its seeding
// and its report of empty tables. The functions that open the dialog leave what they saw in shown
// and told, which the tests read after RunProgram returns. As the tables come from the working
// directory, each run makes a folder of its own, changes into it, and changes back before removing
// it. That directory belongs to the whole process, so these tests cannot run side by side in
// threads. EmptyTablesText is checked apart, with made-up states and no files.
StatRow shown{};

// A person at the program's dialog: Base Class and Start as Male, then Exit.
intptr_t BaseClassStartAndExit(DialogProcedure& procedure) {
  HeadlessDialog dialog = MakeHeadlessDialog(procedure);
  OpenHeadlessDialog(dialog);
  UserClick(dialog, IDC_BASE_CLASS);
  UserClick(dialog, IDC_START);
  // Read from the fields, as a person would see them, and before Exit ends the dialog.
  shown[HP] = ReadDialogNumber(dialog.controls.at(IDC_HPP).text);
  shown[MP] = ReadDialogNumber(dialog.controls.at(IDC_MPP).text);
  UserClick(dialog, IDC_EXIT);
  // A dialog that has not ended has no result; -1 then makes the test's check for status 0 fail.
  return dialog.result.value_or(-1);
}

// mkdtemp writes the name it chose over the X's, which is why the pattern is a string that can be
// changed. On failure the path is empty, and callers check for that before they use it.
std::filesystem::path MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "varnoth-run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

TEST(RunProgram, SeedsTheRandomSourceFromTheClockInSeconds) {
  // The program reads its tables from the working directory.
  const std::filesystem::path folder = MakeTempFolder();
  ASSERT_FALSE(folder.empty());
  // The stream is a temporary, so it is closed at the end of this statement and the row is on disk
  // before the program reads it.
  std::ofstream(folder / "classxp.txt") << "03 Drudge Hauler 100 100 100 100 100 0 0 x\n";
  std::ofstream(folder / "cvalue.txt") << "03 Drudge Hauler 12 16 100 50 50\n";
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  // Taken just before and just after the run, so the second in which the program read the clock
  // lies between the two, both included.
  const auto from = static_cast<uint32_t>(std::time(nullptr));
  const int status = RunProgram(BaseClassStartAndExit);
  const auto to = static_cast<uint32_t>(std::time(nullptr));
  std::filesystem::current_path(before);
  std::filesystem::remove_all(folder);

  EXPECT_EQ(status, 0);
  // The clock ticked somewhere in [from, to]: one of those seconds drew the
  // HPP and MPP shown (two draws of 15 bits: no other seed gives both by chance).
  bool drawnFromTheClock = false;
  // Comparing distances from the start also works if the seconds wrap at 32 bits: from 4294967295
  // to 0 the distance is 1, and both seeds are tried. With from 100 and to 101 the loop stops at
  // 102.
  for (uint32_t seed = from; seed - from <= to - from; ++seed) {
    // A new source and an empty row for each seed, so no draw depends on the seed tried before.
    RandomSource source;
    SeedRandom(source, seed);
    StatRow statpoints{};
    // Must use the same gender and class as the dialog run, or the same seed would not have to
    // give the same values.
    RollStartStatpoints(Male, ClassCodeOf("03"), statpoints, source);
    drawnFromTheClock |= statpoints[HP] == shown[HP] && statpoints[MP] == shown[MP];
  }
  EXPECT_TRUE(drawnFromTheClock) << "HPP " << shown[HP] << ", MPP " << shown[MP]
                                 << " drawn with no seed from " << from << " to " << to;
}

// What the program was told, as "file state" pairs; "not told" when it was not.
std::vector<std::string> told;
void Record(const std::vector<EmptyTable>& tables) {
  told.clear();
  for (const EmptyTable& table : tables) {
    told.push_back(std::string(table.fileName) + ' ' +
                   std::to_string(static_cast<int>(table.status.state)));
  }
}

// The opening may already have ended the dialog, for example over a missing table. Exit is clicked
// only if it has not, so that the run comes to an end either way.
intptr_t OpenOnly(DialogProcedure& procedure) {
  HeadlessDialog dialog = MakeHeadlessDialog(procedure);
  OpenHeadlessDialog(dialog);
  if (!dialog.ended) UserClick(dialog, IDC_EXIT);
  return dialog.result.value_or(-1);
}

// Builds a pair in the same form as Record, so that expected and recorded lists can be compared as
// text.
std::string Told(const char* file, TableFileState state) {
  return std::string(file) + ' ' + std::to_string(static_cast<int>(state));
}

TEST(RunProgram, TellsEachTableTheOpeningFoundEmptyWithHowItsReadingWent) {
  const std::string classRow = "03 Drudge Hauler 100 100 100 100 100 0 0 x\n";
  const std::string cValueRow = "03 Drudge Hauler 12 16 100 50 50\n";
  enum Kind { Absent, Rows, NoRows, Folder };
  struct Case {
    const char* what;
    Kind classFile, cValueFile;
    std::vector<std::string> told;
  };
  // An absent file gives NotOpened, a file without rows is still Read, and a folder under the
  // file's name gives NotAFile. The class file is told before the C values.
  const std::vector<Case> cases = {
      {"both tables", Rows, Rows, {"not told"}},
      {"no C values", Rows, Absent, {Told("cvalue.txt", TableFileState::NotOpened)}},
      {"neither file",
       Absent,
       Absent,
       {Told("classxp.txt", TableFileState::NotOpened), Told("cvalue.txt", TableFileState::NotOpened)}},
      {"a rowless class file and a folder of the C values' name",
       NoRows,
       Folder,
       {Told("classxp.txt", TableFileState::Read), Told("cvalue.txt", TableFileState::NotAFile)}},
  };
  const std::filesystem::path before = std::filesystem::current_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path folder = MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    // Absent matches none of the three branches, so nothing is made under that name. NoRows writes
    // one empty line: the file opens and reads well but yields no row.
    auto make = [&](const char* name, Kind kind, const std::string& row) {
      if (kind == Rows) std::ofstream(folder / name) << row;
      if (kind == NoRows) std::ofstream(folder / name) << "\n";
      if (kind == Folder) std::filesystem::create_directory(folder / name);
    };
    make("classxp.txt", c.classFile, classRow);
    make("cvalue.txt", c.cValueFile, cValueRow);
    std::filesystem::current_path(folder);
    // Stays as it is only if Record is not called, which tells a run without a report from one
    // with an empty list.
    told = {"not told"};
    const int status = RunProgram(OpenOnly, Record);
    // Done before the checks, so a failed one leaves neither the process in the removed folder nor
    // the folder behind.
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(told, c.told);
  }
}

TEST(EmptyTablesText, NamesEachFileItsFolderTheReasonAndTheInstalledTables) {
  const TableFileStatus missing{TableFileState::NotOpened, "No such file or directory"};
  const std::string reads =
      "varnoth: it reads classxp.txt and cvalue.txt from the folder it is started in.\n";
  struct Case {
    const char* what;
    std::vector<EmptyTable> tables;
    const char* installed;
    std::string text;
  };
  // The lines come in the order of the tables given, then the hint on where files are read from,
  // then the installed folder if there is one to point to. With no empty table the text is empty,
  // even without that hint.
  const std::vector<Case> cases = {
      {"nothing empty", {}, "/usr/share/varnoth/tables", ""},
      {"both missing, tables installed",
       {{"classxp.txt", missing}, {"cvalue.txt", missing}},
       "/usr/share/varnoth/tables",
       "varnoth: cannot open classxp.txt in /tmp/x y: No such file or directory\n"
       "varnoth: cannot open cvalue.txt in /tmp/x y: No such file or directory\n" +
           reads +
           "varnoth: the sample tables are in /usr/share/varnoth/tables: cd "
           "/usr/share/varnoth/tables && varnoth (or copy them into a folder of your own and "
           "start it there)\n"},
      {"no rows, no file, a failed read; nothing installed",
       {{"classxp.txt", {TableFileState::Read, ""}},
        {"cvalue.txt", {TableFileState::NotAFile, ""}},
        {"cvalue.txt", {TableFileState::ReadError, "Input/output error"}}},
       "",
       "varnoth: classxp.txt in /tmp/x y holds no table rows\n"
       "varnoth: cvalue.txt in /tmp/x y is no regular file, so it is not read\n"
       "varnoth: cannot read cvalue.txt in /tmp/x y: Input/output error\n" +
           reads},
      // Started in the installed folder itself: pointing there again helps nobody.
      {"the installed folder is this one", {{"cvalue.txt", missing}}, "/tmp/x y",
       "varnoth: cannot open cvalue.txt in /tmp/x y: No such file or directory\n" + reads},
  };
  for (const Case& c : cases) {
    // The folder's name holds a blank, and the messages must show it as it is, without quotes.
    EXPECT_EQ(EmptyTablesText(c.tables, "/tmp/x y", c.installed), c.text) << c.what;
  }
}

}  // namespace
}  // namespace varnoth
