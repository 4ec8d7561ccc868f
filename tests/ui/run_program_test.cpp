// The program's start: the random source is seeded from the calendar clock
// in whole seconds, and the dialog's result is the program's.
#include "app/run_program.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/initial_statpoints.h"
#include "ui/control_ids.h"
#include "ui/dialog_number.h"
#include "ui/headless/dialog_services.h"

namespace varnoth {
namespace {

StatRow shown{};

// A person at the program's dialog: Base Class and Start as Male, then Exit.
intptr_t BaseClassStartAndExit(DialogProcedure& procedure) {
  HeadlessDialog dialog = MakeHeadlessDialog(procedure);
  OpenHeadlessDialog(dialog);
  UserClick(dialog, IDC_BASE_CLASS);
  UserClick(dialog, IDC_START);
  shown[HP] = ReadDialogNumber(dialog.controls.at(IDC_HPP).text);
  shown[MP] = ReadDialogNumber(dialog.controls.at(IDC_MPP).text);
  UserClick(dialog, IDC_EXIT);
  return dialog.result.value_or(-1);
}

TEST(RunProgram, SeedsTheRandomSourceFromTheClockInSeconds) {
  // The program reads its tables from the working directory.
  std::string pattern = (std::filesystem::temp_directory_path() / "varnoth-run-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  std::ofstream(folder / "classxp.txt") << "03 Drudge Hauler 100 100 100 100 100 0 0 x\n";
  std::ofstream(folder / "cvalue.txt") << "03 Drudge Hauler 12 16 100 50 50\n";
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  const auto from = static_cast<uint32_t>(std::time(nullptr));
  const int status = RunProgram(BaseClassStartAndExit);
  const auto to = static_cast<uint32_t>(std::time(nullptr));
  std::filesystem::current_path(before);
  std::filesystem::remove_all(folder);

  EXPECT_EQ(status, 0);
  // The clock ticked somewhere in [from, to]: one of those seconds drew the
  // HPP and MPP shown (two draws of 15 bits: no other seed gives both by chance).
  bool drawnFromTheClock = false;
  for (uint32_t seed = from; seed - from <= to - from; ++seed) {
    RandomSource source;
    SeedRandom(source, seed);
    StatRow statpoints{};
    RollStartStatpoints(Male, ClassCodeOf("03"), statpoints, source);
    drawnFromTheClock |= statpoints[HP] == shown[HP] && statpoints[MP] == shown[MP];
  }
  EXPECT_TRUE(drawnFromTheClock) << "HPP " << shown[HP] << ", MPP " << shown[MP]
                                 << " drawn with no seed from " << from << " to " << to;
}

}  // namespace
}  // namespace varnoth
