#include "initial_statpoints.h"
