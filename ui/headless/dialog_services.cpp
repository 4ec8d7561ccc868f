#include "ui/dialog_services.h"
