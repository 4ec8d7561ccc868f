// The start every build of the program shares: seed, run, return.
#include "app/run_program.h"

#include "ui/controller.h"

namespace varnoth {

int RunProgram(RunModalDialog runDialog) {
  SimState state;
  SeedRandom(state.random, ClockSeed());
  MainDialogProcedure procedure(state);
  return static_cast<int>(runDialog(procedure));
}

}  // namespace varnoth
