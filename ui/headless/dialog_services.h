// The in-memory dialog: every control of the layout table as plain data,
// the window services over it, and user input that enters the way a real
// window's would. Used by tests, benchmarks and dialog-replay.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialog_driver.h"
#include "ui/dialog_number.h"
#include "ui/dialog_services.h"
#include "ui/layout.h"

namespace varnoth {

struct HeadlessControl {
  int32_t id = NO_ID;
  ControlKind kind = ControlKind::Edit;
  bool digitsOnly = false;
  bool multiLine = false;
  std::string text;                  // edit fields; a list's edit part
  std::vector<std::string> entries;  // lists
  int32_t selected = -1;             // lists; -1 for none
  int32_t current = -1;              // lists: where Up and Down start from; -1 for none
  bool enabled = true;
  bool visible = true;
};

// The dialog, and the window services over it. Controls without an id
// (labels, group boxes) take no part in any service and are left out. A
// service asked for an id the dialog lacks, or for an operation the control
// cannot take, is a bug in the caller and aborts.
struct HeadlessDialog final : DialogServices {
  DialogProcedure* procedure = nullptr;  // none: messages go nowhere
  std::map<int32_t, HeadlessControl> controls;
  std::vector<ShownMessage> messages;  // every message box, oldest first
  bool ended = false;
  std::optional<intptr_t> result;
  std::deque<uint32_t> posted;  // messages the dialog posted to itself

  void setFieldNumber(int32_t id, uint32_t value) override;
  void setFieldText(int32_t id, const std::string& text) override;
  uint32_t readFieldNumber(int32_t id) override;
  void listAppend(int32_t id, const std::string& text) override;
  void listEmpty(int32_t id) override;
  void listSelect(int32_t id, int32_t index) override;
  int32_t listSelected(int32_t id) override;
  std::optional<std::string> listEntryText(int32_t id, int32_t index) override;
  void enableControl(int32_t id, bool on) override;
  void sendCommand(int32_t id, uint32_t code) override;
  void postClose() override;
  void showMessage(const std::string& text, const std::string& caption) override;
  void endDialog(intptr_t result) override;
};

// A dialog laid out from the layout table, not yet opened: every field
// empty, every list empty with nothing selected, every control enabled, the
// hidden ones not visible. Procedure must outlive it.
HeadlessDialog MakeHeadlessDialog(DialogProcedure& procedure);

// Hands one message to the dialog procedure, as the window system would.
intptr_t DeliverMessage(HeadlessDialog& dialog, uint32_t message, uintptr_t wParam);

// MSG_INITDIALOG, then what the opening posted.
void OpenHeadlessDialog(HeadlessDialog& dialog);

// What the message loop does before the user's next action: each posted
// message in turn, until none is left or the dialog has ended. A dialog that
// has ended drops what is still queued.
void HandlePosted(HeadlessDialog& dialog);

// The user's actions. Each does nothing once the dialog has ended, and
// handles what the dialog posted before it returns. An edit field takes at
// most FIELD_TEXT_LIMIT bytes from the user. Input to a control that
// is disabled, hidden, missing or of the wrong kind is dropped, as a window
// gives such a control no input.
void UserPick(HeadlessDialog& dialog, int32_t id, int32_t index);
void UserClick(HeadlessDialog& dialog, int32_t id);
void UserSetText(HeadlessDialog& dialog, int32_t id, std::string_view text);
void UserTypeText(HeadlessDialog& dialog, int32_t id, std::string_view text);
// Typing into a closed list's edit part, as USER32 takes it: each character
// clears the selection (the entries stay) and raises CBN_EDITCHANGE.
void UserEditList(HeadlessDialog& dialog, int32_t id, std::string_view text);
// Down (step 1) or Up (step -1) in a closed list's edit part, as
// DialogDriver::pressListKey describes.
void UserListKey(HeadlessDialog& dialog, int32_t id, int32_t step);
void UserPressEnter(HeadlessDialog& dialog);
void UserPressEscape(HeadlessDialog& dialog);
void UserClose(HeadlessDialog& dialog);

// What the dialog shows.
DialogSnapshot SnapshotHeadless(const HeadlessDialog& dialog);

}  // namespace varnoth
