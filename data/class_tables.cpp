#include "class_tables.h"
