// A scripted person at the real USER32 dialog. The dialog is modeless and
// hidden, and every action is followed by pumping this thread's queue empty,
// so posted messages are handled before the next action without any race.
#include "dialog_driver.h"

#include <string>
#include <vector>

#include "ui/control_ids.h"
#include "win32_dialog.h"

namespace varnoth {
namespace {

class Win32Driver;

// The dialog as the driver opens it: message boxes are answered and the end
// is kept by the driver.
class DrivenDialog final : public Win32Dialog {
 public:
  DrivenDialog(DialogProcedure& procedure, Win32Driver& driver)
      : Win32Dialog(procedure), driver_(driver) {}
  void showMessage(const std::string& text, const std::string& caption) override;
  void endDialog(intptr_t result) override;

 private:
  Win32Driver& driver_;
};

class Win32Driver final : public DialogDriver {
 public:
  explicit Win32Driver(DialogProcedure& procedure);
  ~Win32Driver() override;
  Win32Driver(const Win32Driver&) = delete;
  Win32Driver& operator=(const Win32Driver&) = delete;

  void pick(int32_t id, int32_t index) override;
  void click(int32_t id) override;
  void setText(int32_t id, const std::string& text) override;
  void typeText(int32_t id, const std::string& text) override;
  void editList(int32_t id, const std::string& text) override;
  void pressListKey(int32_t id, int32_t step) override;
  void pressEnter() override;
  void pressEscape() override;
  void closeWindow() override;
  DialogSnapshot snapshot() override;

  DrivenDialog dialog;
  bool ended = false;
  intptr_t result = 0;
  std::vector<ShownMessage> messages;
};

// The driver whose message box is up; a box is modal, so there is at most one.
Win32Driver* answering = nullptr;
HHOOK answerHook = nullptr;

void Pump(HWND hwnd) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!IsDialogMessageA(hwnd, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

// The box is being activated with its texts in place: record what it shows
// and answer it as the person would, with OK.
LRESULT CALLBACK AnswerBox(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && answering != nullptr) {
    HWND box = reinterpret_cast<HWND>(wParam);
    if (box != answering->dialog.hwnd && IsClass(box, "#32770")) {
      // The box's message text is its static control with id 0xFFFF.
      answering->messages.push_back({WindowText(box), WindowText(GetDlgItem(box, 0xFFFF))});
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
  }
  return CallNextHookEx(answerHook, code, wParam, lParam);
}

void DrivenDialog::showMessage(const std::string& text, const std::string& caption) {
  answering = &driver_;
  answerHook = SetWindowsHookExA(WH_CBT, AnswerBox, nullptr, GetCurrentThreadId());
  MessageBoxA(hwnd, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
  UnhookWindowsHookEx(answerHook);
  answerHook = nullptr;
  answering = nullptr;
}

// On a modeless dialog EndDialog only hides it; the ended state and the
// value are kept here, where the procedure asked for them.
void DrivenDialog::endDialog(intptr_t result) {
  if (!driver_.ended) {
    driver_.ended = true;
    driver_.result = result;
  }
  EndDialog(hwnd, result);
}

HWND Control(Win32Driver& driver, int32_t id) { return GetDlgItem(driver.dialog.hwnd, id); }

LONG_PTR Style(HWND window) { return GetWindowLongPtrA(window, GWL_STYLE); }

bool OnlyDigits(const std::string& text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void Win32Driver::pick(int32_t id, int32_t index) {
  Win32Driver& driver = *this;
  HWND list = Control(driver, id);
  if (driver.ended || list == nullptr || !IsClass(list, "ComboBox") || !IsWindowEnabled(list))
    return;
  const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
  if (index < 0 || index >= count) return;
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageA(driver.dialog.hwnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
  Pump(driver.dialog.hwnd);
}

void Win32Driver::click(int32_t id) {
  Win32Driver& driver = *this;
  HWND button = Control(driver, id);
  if (driver.ended || button == nullptr || !IsClass(button, "Button")) return;
  // The dialog itself is never shown, so IsWindowVisible of a child is
  // always false here: the button's own visible style is what a person sees.
  if (!IsWindowEnabled(button) || (Style(button) & WS_VISIBLE) == 0) return;
  // The command itself rather than BM_CLICK, which presses disabled and
  // hidden buttons too and moves the focus on the way.
  SendMessageA(driver.dialog.hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
  Pump(driver.dialog.hwnd);
}

HWND EditField(Win32Driver& driver, int32_t id) {
  // A person can type only into a field that is there to be typed into.
  HWND field = Control(driver, id);
  if (field == nullptr || !IsClass(field, "Edit") || !IsWindowEnabled(field)) return nullptr;
  return (Style(field) & WS_VISIBLE) != 0 ? field : nullptr;
}

void Win32Driver::setText(int32_t id, const std::string& text) {
  Win32Driver& driver = *this;
  HWND field = EditField(driver, id);
  if (driver.ended || field == nullptr) return;
  // ES_NUMBER filters keystrokes only; WM_SETTEXT would take anything, and
  // any length: what a person pastes is cut at the field's limit.
  if ((Style(field) & ES_NUMBER) != 0 && !OnlyDigits(text)) return;
  const std::string kept(CutToFieldLimit(text));
  SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kept.c_str()));
  Pump(driver.dialog.hwnd);
}

// One key into an edit control. WM_CHAR goes in at the caret; a person
// types at the end of the text.
void TypeAtEnd(Win32Driver& driver, HWND edit, char c) {
  const int length = GetWindowTextLengthA(edit);
  SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(length), length);
  SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
  Pump(driver.dialog.hwnd);
}

void Win32Driver::typeText(int32_t id, const std::string& text) {
  Win32Driver& driver = *this;
  HWND field = EditField(driver, id);
  if (driver.ended || field == nullptr) return;
  for (char c : text) {
    if (driver.ended) return;
    TypeAtEnd(driver, field, c);
  }
}

// Typed into the list's own edit part, as a person types: the combo box then
// clears its selection and tells the dialog, as it does for any typing.
void Win32Driver::editList(int32_t id, const std::string& text) {
  Win32Driver& driver = *this;
  HWND list = Control(driver, id);
  if (driver.ended || list == nullptr || !IsClass(list, "ComboBox")) return;
  HWND edit = ListEditPart(list);
  if (edit == nullptr) return;
  for (char c : text) {
    if (driver.ended || !IsWindowEnabled(list)) return;
    TypeAtEnd(driver, edit, c);
  }
}

// The arrow key in the list's edit part: the combo box moves its own
// selection and tells the dialog, as it does for a person's key.
void Win32Driver::pressListKey(int32_t id, int32_t step) {
  Win32Driver& driver = *this;
  HWND list = Control(driver, id);
  if (driver.ended || list == nullptr || !IsClass(list, "ComboBox") || !IsWindowEnabled(list))
    return;
  HWND edit = ListEditPart(list);
  if (edit == nullptr) return;
  const WPARAM key = step > 0 ? VK_DOWN : VK_UP;
  SendMessageA(edit, WM_KEYDOWN, key, 1);
  SendMessageA(edit, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
  Pump(driver.dialog.hwnd);
}

void Command(Win32Driver& driver, int32_t id) {
  if (driver.ended) return;
  SendMessageA(driver.dialog.hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  Pump(driver.dialog.hwnd);
}

void Win32Driver::pressEnter() { Command(*this, IDOK); }
void Win32Driver::pressEscape() { Command(*this, IDCANCEL); }

void Win32Driver::closeWindow() {
  Win32Driver& driver = *this;
  if (driver.ended) return;
  SendMessageA(driver.dialog.hwnd, WM_CLOSE, 0, 0);
  Pump(driver.dialog.hwnd);
}

ListSnapshot ReadList(HWND list) {
  ListSnapshot snapshot;
  const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    std::string text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
    const LRESULT copied = SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    snapshot.entries.push_back(text);
  }
  snapshot.selected = static_cast<int32_t>(SendMessageA(list, CB_GETCURSEL, 0, 0));
  return snapshot;
}

DialogSnapshot Win32Driver::snapshot() {
  Win32Driver& driver = *this;
  DialogSnapshot snapshot;
  snapshot.ended = driver.ended;
  if (driver.ended) snapshot.result = driver.result;
  snapshot.messages = driver.messages;
  for (int32_t id : SnapshotFieldIds()) snapshot.fields[id] = WindowText(Control(driver, id));
  snapshot.note = WindowText(Control(driver, IDC_NOTE));
  for (int32_t id : SnapshotListIds()) snapshot.lists[id] = ReadList(Control(driver, id));
  for (int32_t id : SnapshotEnabledIds())
    snapshot.enabled[id] = IsWindowEnabled(Control(driver, id)) != FALSE;
  return snapshot;
}

Win32Driver::Win32Driver(DialogProcedure& procedure) : dialog(procedure, *this) {
  BeginOpening(dialog);
  HWND hwnd = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr,
                                 Win32DialogProc, 0);
  EndOpening();
  if (hwnd != nullptr) {
    Pump(hwnd);
  } else {
    // No dialog to play against: report it as a run that could not start,
    // the value DialogBoxParamA gives for the same failure.
    ended = true;
    result = -1;
  }
}

Win32Driver::~Win32Driver() {
  if (dialog.hwnd != nullptr) {
    DestroyWindow(dialog.hwnd);
    Pump(nullptr);
  }
}

}  // namespace

std::unique_ptr<DialogDriver> OpenWin32Driver(DialogProcedure& procedure) {
  return std::make_unique<Win32Driver>(procedure);
}

}  // namespace varnoth
