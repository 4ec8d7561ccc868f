// Inside the Windows back end: the dialog the window services work on, and
// the dialog procedure that hands USER32's messages to the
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

// One open main dialog and the window services over its hwnd, each the
// plain USER32 call. The scripted driver answers message boxes and records
// the end itself, so those two stay open to it.
class Win32Dialog : public DialogServices {
 public:
  // Procedure must outlive the dialog.
  explicit Win32Dialog(DialogProcedure& procedure) : procedure(procedure) {}

  HWND hwnd = nullptr;
  DialogProcedure& procedure;

  void setFieldNumber(int32_t id, uint32_t value) final;
  void setFieldText(int32_t id, const std::string& text) final;
  uint32_t readFieldNumber(int32_t id) final;
  void listAppend(int32_t id, const std::string& text) final;
  void listEmpty(int32_t id) final;
  void listSelect(int32_t id, int32_t index) final;
  int32_t listSelected(int32_t id) final;
  std::optional<std::string> listEntryText(int32_t id, int32_t index) final;
  void enableControl(int32_t id, bool on) final;
  void sendCommand(int32_t id, uint32_t code) final;
  void postClose() final;
  void showMessage(const std::string& text, const std::string& caption) override;
  void endDialog(intptr_t result) override;
};

// The dialog procedure of template 101. It finds its Win32Dialog through
// BeginOpening (the template is opened with an initial value of 0, so the
// dialog cannot travel in lParam).
INT_PTR CALLBACK Win32DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Names the Win32Dialog the next dialog created on this thread belongs to; call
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
