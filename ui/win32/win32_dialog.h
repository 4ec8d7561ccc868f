// Inside the Windows back end: the dialog record the window services work
// on, and the dialog procedure that hands USER32's messages to the
// controller. Shared by the program's modal run and the scripted driver.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "ui/dialog_services.h"

namespace varnoth {

// One open main dialog. `services.dialog` points back here; `owner` is free
// for whoever opened the dialog (the driver keeps itself there).
struct Win32Dialog {
  HWND hwnd = nullptr;
  DialogProcedure procedure;
  DialogServices services;
  void* owner = nullptr;
};

// The services over dialog.hwnd, each the plain USER32 call.
DialogServices Win32DialogServices(Win32Dialog& dialog);

// The dialog procedure of template 101. It finds its Win32Dialog through
// BeginOpening (the template is opened with an initial value of 0, so the
// record cannot travel in lParam).
INT_PTR CALLBACK Win32DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Names the record the next dialog created on this thread belongs to; call
// just before DialogBoxParamA or CreateDialogParamA, and EndOpening after.
void BeginOpening(Win32Dialog& dialog);
void EndOpening();

// The text of a window, sized from its length (no fixed buffer).
std::string WindowText(HWND window);

// Whether a window is of the window class `name` (case ignored).
bool IsClass(HWND window, const char* name);

// The edit part of a drop-down list, or nullptr.
HWND ListEditPart(HWND list);

}  // namespace varnoth
