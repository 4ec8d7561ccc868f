// The dialog controller: the simulation state of one run and the dialog
// procedure that reacts to every user action through the window services.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/class_tables.h"
#include "dialog_services.h"
#include "model/initial_statpoints.h"
#include "model/stat_row.h"

namespace varnoth {

// The one simulation state of a run. All zero at start (the random source
// aside, which the program seeds before the dialog opens).
struct SimState {
  int32_t currentLevel = 0;
  StatRow currentStatpoints{};
  StatRow currentStats{};
  int32_t previewLevel = 0;
  StatRow previewStatpoints{};
  StatRow previewStats{};
  StatRow cValues{};
  int32_t targetLevel = 0;
  int32_t gender = 0;
  int32_t chosenClassIndex = 0;
  std::string chosenClassText;
  std::optional<int32_t> classRowIndex;
  std::optional<int32_t> cValueRowIndex;
  TablePair tables;
  // The tables the opening takes when the program holds them already (the
  // page, which has no folder to read them from); without them it reads the
  // working folder's files.
  std::optional<LoadedTables> givenTables;
  RandomSource random;
  // The entry texts the two lookups of ShowClassValues read last; a lookup
  // with no entry selected uses its text again.
  std::string lastCValueLookupText;
  std::string lastClassLookupText;
};

// Handles one message: MSG_INITDIALOG (the opening), MSG_COMMAND (wParam:
// control id in the low 16 bits, notification code in the high 16),
// MSG_CLOSE. Returns 1 for those, 0 for every other message.
intptr_t MainDialogProc(SimState& state, DialogServices& dialog, uint32_t message, uintptr_t wParam);

// MainDialogProc bound to state, as a back end calls it. State must outlive
// the procedure.
class MainDialogProcedure final : public DialogProcedure {
 public:
  explicit MainDialogProcedure(SimState& state) : state_(state) {}
  intptr_t handle(DialogServices& dialog, uint32_t message, uintptr_t wParam) override;

 private:
  SimState& state_;
};

}  // namespace varnoth
