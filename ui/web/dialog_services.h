// The main dialog as elements of a web page: built from the layout table,
// turning the page's events into the dialog procedure's messages, and
// providing the window services over those elements. The elements are made
// and worked by the page script (dialog_page.js); this side holds the run.
#pragma once

#include "ui/dialog_services.h"

namespace varnoth {

// Builds the dialog on the page (replacing one built before), hands the
// procedure MSG_INITDIALOG and what the opening posted, and shows it. The
// procedure must outlive the dialog, that is until the next OpenWebDialog.
// A dialog whose message box is up holds its posted messages until the box
// is dismissed, as the box's modal loop holds the dialog's input.
void OpenWebDialog(DialogProcedure& procedure);

}  // namespace varnoth
