// The start every build of the program shares: seed, run, return.
#include "app/run_program.h"

#include <ctime>

#include "ui/controller.h"

namespace varnoth {

int RunProgram(RunModalDialog runDialog) {
  SimState state;
  // The seed is the count of seconds taken modulo 2^32, as the source holds 32 bits.
  SeedRandom(state.random, static_cast<uint32_t>(std::time(nullptr)));
  return static_cast<int>(runDialog(MainDialogProcedure(state)));
}

}  // namespace varnoth
