#include "level_change.h"
