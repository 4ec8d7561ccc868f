// Everything the controller asks of a dialog, and everything a dialog hands
// to the controller. A back end (headless, win32, fltk, web) implements
// DialogServices over its own dialog; nothing else of ui/ is needed to write
// one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnoth {

// Messages and notification codes as the dialog procedure receives them.
// The numbers are the window system's own, so a real back end passes them on
// unchanged. (Our own names: the window system's headers define theirs as
// macros.)
inline constexpr uint32_t MSG_DESTROY = 0x0002;
inline constexpr uint32_t MSG_CLOSE = 0x0010;
inline constexpr uint32_t MSG_INITDIALOG = 0x0110;
inline constexpr uint32_t MSG_COMMAND = 0x0111;

inline constexpr uint32_t NOTIFY_BN_CLICKED = 0;
inline constexpr uint32_t NOTIFY_CBN_SELCHANGE = 1;
inline constexpr uint32_t NOTIFY_CBN_EDITCHANGE = 5;  // text typed into a list's edit part
inline constexpr uint32_t NOTIFY_EN_CHANGE = 0x0300;

inline constexpr int32_t ID_OK = 1;      // Enter, when no button has the focus
inline constexpr int32_t ID_CANCEL = 2;  // Esc

// wParam of a command: control id in the low 16 bits, code in the high 16.
inline constexpr uintptr_t CommandParam(int32_t id, uint32_t code) {
  return (static_cast<uintptr_t>(code & 0xFFFFu) << 16) | (static_cast<uint32_t>(id) & 0xFFFFu);
}

// A person can put at most this many bytes into an edit field (the window
// system's default limit for one, kept alike on every back end): a longer
// text set or pasted in one edit is cut there, and a typed character that
// would go past it is refused. The services' own writes are not limited.
inline constexpr std::size_t FIELD_TEXT_LIMIT = 32767;

// What a field keeps of a text a person puts into it in one edit.
inline std::string_view CutToFieldLimit(std::string_view text) {
  return text.substr(0, FIELD_TEXT_LIMIT);
}

// Whether a field whose text has `length` bytes takes `adding` more.
inline bool FieldHasRoom(std::size_t length, std::size_t adding = 1) {
  return length <= FIELD_TEXT_LIMIT && adding <= FIELD_TEXT_LIMIT - length;
}

// The services a back end provides over its own dialog, one class per back
// end. Contracts every back end keeps:
// - setFieldNumber / setFieldText: the field shows the value (unsigned
//   decimal) or text; on a single-line edit field the write raises that
//   field's EN_CHANGE, handled by the dialog procedure before the call
//   returns, also when the text is unchanged. The multi-line Note field
//   raises nothing.
// - readFieldNumber: leading spaces skipped, decimal digits up to the first
//   other character; no digit, or a value above 4294967295, reads 0.
// - listAppend / listEmpty / listSelect / listSelected / listEntryText: the
//   drop-down list operations; none raises a notification. listSelect with an
//   index that names no entry clears the selection; listSelected is -1 with
//   no selection; listEntryText of an index that names no entry is nothing.
// - enableControl: a disabled control raises no user events.
// - sendCommand: the dialog procedure gets MSG_COMMAND(id, code) and has
//   handled it when the call returns.
// - postClose: MSG_CLOSE is queued and handled after the current event.
// - showMessage: a modal message box with one OK button and the warning
//   icon; returns once dismissed.
// - endDialog: the run ends with result once the procedure returns.
class DialogServices {
 public:
  virtual void setFieldNumber(int32_t id, uint32_t value) = 0;
  virtual void setFieldText(int32_t id, const std::string& text) = 0;
  virtual uint32_t readFieldNumber(int32_t id) = 0;
  virtual void listAppend(int32_t id, const std::string& text) = 0;
  virtual void listEmpty(int32_t id) = 0;
  virtual void listSelect(int32_t id, int32_t index) = 0;
  virtual int32_t listSelected(int32_t id) = 0;
  virtual std::optional<std::string> listEntryText(int32_t id, int32_t index) = 0;
  virtual void enableControl(int32_t id, bool on) = 0;
  virtual void sendCommand(int32_t id, uint32_t code) = 0;
  virtual void postClose() = 0;
  virtual void showMessage(const std::string& text, const std::string& caption) = 0;
  virtual void endDialog(intptr_t result) = 0;

  virtual ~DialogServices() = default;
};

// The dialog procedure as a back end calls it: one message with its wParam,
// worked through the services of the dialog it came from; returns nonzero
// for a message it handled. The back end keeps a reference, so the
// procedure outlives the dialog it is given to.
class DialogProcedure {
 public:
  virtual intptr_t handle(DialogServices& dialog, uint32_t message, uintptr_t wParam) = 0;

  virtual ~DialogProcedure() = default;
};

}  // namespace varnoth
