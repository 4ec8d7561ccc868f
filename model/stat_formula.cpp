#include "stat_formula.h"
