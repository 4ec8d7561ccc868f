// What a keystroke costs: a multiplier edit after Start with a level 99
// preview shown, through the whole handler and its cascades on the
// in-memory dialog, beside the one bare 1 to 99 preview inside it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/bare_preview.h"
#include "ui/control_ids.h"
#include "ui/controller.h"
#include "ui/headless/dialog_services.h"

namespace varnoth {
namespace {

const StatRow C_VALUES = {12, 16, 100, 50, 50};

// The controller reads its tables from the working directory.
std::filesystem::path WriteTables() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "varnoth-dialog-bench";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "classxp.txt") << "4A Tinker Tinkerer 120 75 120 80 100 0 0 x\n";
  std::ofstream(dir / "cvalue.txt") << "4A Tinker Tinkerer 12 16 100 50 50\n";
  return dir;
}

// The dialog on sim, opened on the tables, after Base Class and Start from
// seed 1; procedure is bound to sim.
HeadlessDialog OpenAfterStart(SimState& sim, DialogProcedure& procedure) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(WriteTables());
  SeedRandom(sim.random, 1);
  HeadlessDialog dialog = MakeHeadlessDialog(procedure);
  OpenHeadlessDialog(dialog);
  std::filesystem::current_path(before);
  UserClick(dialog, IDC_BASE_CLASS);
  UserClick(dialog, IDC_START);
  return dialog;
}

void BM_MultiplierKeystroke_Preview99(benchmark::State& state) {
  SimState sim;
  MainDialogProcedure procedure(sim);
  HeadlessDialog dialog = OpenAfterStart(sim, procedure);
  UserPick(dialog, IDC_LEVEL_TO, MAX_LEVEL);
  if (dialog.controls.at(IDC_PREV_LEVEL).text != "99") {
    state.SkipWithError("no level 99 preview on the dialog");
    return;
  }
  // Two texts in turn, so every edit is a real change of the multiplier.
  const std::string texts[] = {"121", "120"};
  size_t turn = 0;
  for (auto _ : state) {
    UserSetText(dialog, IDC_MULT_HP, texts[turn]);
    turn ^= 1;
  }
  benchmark::DoNotOptimize(sim.previewStats);
}
BENCHMARK(BM_MultiplierKeystroke_Preview99);

// A digit typed into a statpoint field that holds one byte less than the
// field limit, all of them leading zeros: the read of the field's number,
// on every keystroke, stays bounded by the limit.
void BM_DigitKeystroke_FieldOneShortOfTheLimit(benchmark::State& state) {
  SimState sim;
  MainDialogProcedure procedure(sim);
  HeadlessDialog dialog = OpenAfterStart(sim, procedure);
  const std::string zeros(FIELD_TEXT_LIMIT - 1, '0');
  for (auto _ : state) {
    state.PauseTiming();
    UserSetText(dialog, IDC_HPP, zeros);
    state.ResumeTiming();
    UserTypeText(dialog, IDC_HPP, "0");
  }
  if (dialog.controls.at(IDC_HPP).text.size() != FIELD_TEXT_LIMIT) {
    state.SkipWithError("the keystroke did not fill the field");
  }
}
BENCHMARK(BM_DigitKeystroke_FieldOneShortOfTheLimit);

void BM_BarePreviewLevelChange_1_to_99(benchmark::State& state) {
  // The statpoints of the keystroke benchmark's Start (seed 1, Male on 4A).
  RunBarePreview(state, {491650, 240358, 81920, 65536, 98304}, C_VALUES);
}
BENCHMARK(BM_BarePreviewLevelChange_1_to_99);

}  // namespace
}  // namespace varnoth

BENCHMARK_MAIN();
