#include "run_program.h"
