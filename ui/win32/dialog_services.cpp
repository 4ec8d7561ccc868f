// The window services over a USER32 dialog, the dialog procedure that hands
// its messages to the controller, and the program's modal run.
#include "dialog_services.h"

#include <algorithm>
#include <string>

#include "road/bug_check.h"
#include "ui/control_ids.h"
#include "win32_dialog.h"

namespace varnoth {
namespace {

Win32Dialog* opening = nullptr;

// The next enabled, visible tab stop after `control` that can show the
// focus: the group boxes carry the tab-stop style too, and a focused group
// box shows nothing.
HWND NextFocusStop(HWND hwnd, HWND control) {
  HWND next = control;
  for (int k = 0; k < 256; ++k) {
    next = GetNextDlgTabItem(hwnd, next, FALSE);
    if (next == nullptr || next == control) return nullptr;
    if ((SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) == 0) return next;
  }
  return nullptr;
}

// Esc in a multi-line edit inside a dialog makes the edit post WM_CLOSE to
// the dialog, which would end the run and lose the user's work. The Note
// field therefore leaves Esc to the dialog manager, which turns it into the
// same IDCANCEL command as in every other field.
LRESULT CALLBACK NoteProc(HWND note, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(note, GWLP_USERDATA));
  if (message == WM_GETDLGCODE) {
    LRESULT code = CallWindowProcA(original, note, message, wParam, lParam);
    const MSG* key = reinterpret_cast<const MSG*>(lParam);
    if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_ESCAPE) {
      code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
    }
    return code;
  }
  if ((message == WM_KEYDOWN || message == WM_CHAR) && wParam == VK_ESCAPE) return 0;
  return CallWindowProcA(original, note, message, wParam, lParam);
}

// A list selects the whole text of its edit part whenever it sets it while
// focused, with the caret at the end, so a text wider than the edit part
// showed only its end ("Beast" for "Zodiac Beast"), focused or not. The
// same selection with the caret at the start shows it from its first
// character.
LRESULT CALLBACK ListEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(edit, GWLP_USERDATA));
  if (message == EM_SETSEL) {
    const LRESULT length = GetWindowTextLengthA(edit);
    const auto start = static_cast<intptr_t>(wParam);
    const auto end = static_cast<intptr_t>(lParam);
    if (start == 0 && (end < 0 || end >= length)) {
      CallWindowProcA(original, edit, EM_SETSEL, static_cast<WPARAM>(length), 0);
      return CallWindowProcA(original, edit, EM_SCROLLCARET, 0, 0);
    }
  }
  return CallWindowProcA(original, edit, message, wParam, lParam);
}

void Subclass(HWND window, WNDPROC procedure) {
  if (window == nullptr) return;
  SetWindowLongPtrA(window, GWLP_USERDATA, GetWindowLongPtrA(window, GWLP_WNDPROC));
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

void SubclassControls(HWND hwnd) {
  Subclass(GetDlgItem(hwnd, IDC_NOTE), NoteProc);
  for (int32_t id : {IDC_CLASS, IDC_GENDER, IDC_LEVEL_TO}) {
    Subclass(ListEditPart(GetDlgItem(hwnd, id)), ListEditProc);
  }
}

// A dropped list is as wide as its longest entry needs, however narrow the
// closed list (the Gender list would cut "Zodiac Beast"); it is measured as
// it drops, so filling a list costs nothing.
void FitDroppedWidth(HWND list) {
  HDC dc = GetDC(list);
  if (dc == nullptr) return;
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0));
  HGDIOBJ before = font != nullptr ? SelectObject(dc, font) : nullptr;
  LONG widest = 0;
  const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length <= 0) continue;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const LRESULT copied = SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                        reinterpret_cast<LPARAM>(text.data()));
    SIZE size{};
    if (copied > 0 && GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(copied), &size)) {
      widest = std::max(widest, size.cx);
    }
  }
  if (before != nullptr) SelectObject(dc, before);
  ReleaseDC(list, dc);
  // The entries' own margins, the list's border and its scroll bar.
  const int extra = 2 * GetSystemMetrics(SM_CXEDGE) + 2 * GetSystemMetrics(SM_CXBORDER) +
                    GetSystemMetrics(SM_CXVSCROLL) + 6;
  SendMessageA(list, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest + extra), 0);
}

// USER32's default limit differs between versions (and under Wine), so
// every edit field and every list's edit part is given the dialog's own.
void LimitUserText(HWND hwnd) {
  for (HWND child = GetWindow(hwnd, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsClass(child, "Edit")) {
      SendMessageA(child, EM_LIMITTEXT, FIELD_TEXT_LIMIT, 0);
    } else if (IsClass(child, "ComboBox")) {
      SendMessageA(child, CB_LIMITTEXT, FIELD_TEXT_LIMIT, 0);
    }
  }
}

}  // namespace

void Win32Dialog::setFieldNumber(int32_t id, uint32_t value) {
  SetDlgItemInt(hwnd, id, value, FALSE);
}

void Win32Dialog::setFieldText(int32_t id, const std::string& text) {
  SetDlgItemTextA(hwnd, id, text.c_str());
}

uint32_t Win32Dialog::readFieldNumber(int32_t id) {
  return static_cast<uint32_t>(GetDlgItemInt(hwnd, id, nullptr, FALSE));
}

void Win32Dialog::listAppend(int32_t id, const std::string& text) {
  SendDlgItemMessageA(hwnd, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Win32Dialog::listEmpty(int32_t id) {
  SendDlgItemMessageA(hwnd, id, CB_RESETCONTENT, 0, 0);
}

void Win32Dialog::listSelect(int32_t id, int32_t index) {
  // The index travels as the signed int the message defines, so -1 clears.
  SendDlgItemMessageA(hwnd, id, CB_SETCURSEL,
                      static_cast<WPARAM>(static_cast<intptr_t>(index)), 0);
}

int32_t Win32Dialog::listSelected(int32_t id) {
  return static_cast<int32_t>(SendDlgItemMessageA(hwnd, id, CB_GETCURSEL, 0, 0));
}

std::optional<std::string> Win32Dialog::listEntryText(int32_t id, int32_t index) {
  const WPARAM item = static_cast<WPARAM>(static_cast<intptr_t>(index));
  const LRESULT length = SendDlgItemMessageA(hwnd, id, CB_GETLBTEXTLEN, item, 0);
  if (length == CB_ERR) return std::nullopt;
  // One byte more for the terminating zero the list writes.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const LRESULT copied = SendDlgItemMessageA(hwnd, id, CB_GETLBTEXT, item,
                                             reinterpret_cast<LPARAM>(text.data()));
  if (copied == CB_ERR) return std::nullopt;
  text.resize(static_cast<size_t>(copied));
  return text;
}

void Win32Dialog::enableControl(int32_t id, bool on) {
  HWND control = GetDlgItem(hwnd, id);
  if (!on) {
    // A disabled window drops the focus to nowhere, and Tab and the arrows
    // would do nothing until a click; move it on first, as Tab would.
    // (A list's focus is in its edit part.)
    HWND focus = GetFocus();
    if (focus != nullptr && (focus == control || IsChild(control, focus))) {
      if (HWND next = NextFocusStop(hwnd, control)) {
        SendMessageA(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
      }
    }
  }
  EnableWindow(control, on ? TRUE : FALSE);
}

void Win32Dialog::sendCommand(int32_t id, uint32_t code) {
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, code), 0);
}

void Win32Dialog::postClose() { PostMessageA(hwnd, WM_CLOSE, 0, 0); }

void Win32Dialog::showMessage(const std::string& text, const std::string& caption) {
  MessageBoxA(hwnd, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void Win32Dialog::endDialog(intptr_t result) { EndDialog(hwnd, result); }

void BeginOpening(Win32Dialog& dialog) {
  CheckBug(opening == nullptr, "one dialog opens at a time");
  opening = &dialog;
}

void EndOpening() { opening = nullptr; }

bool IsClass(HWND window, const char* name) {
  std::string text(64, '\0');
  const int length = GetClassNameA(window, text.data(), static_cast<int>(text.size()));
  return length > 0 && lstrcmpiA(text.c_str(), name) == 0;
}

HWND ListEditPart(HWND list) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  return GetComboBoxInfo(list, &info) ? info.hwndItem : nullptr;
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(window, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

INT_PTR CALLBACK Win32DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  Win32Dialog* dialog = reinterpret_cast<Win32Dialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  if (message == WM_INITDIALOG) {
    dialog = opening;
    CheckBug(dialog != nullptr, "template 101 opened without BeginOpening");
    dialog->hwnd = hwnd;
    SetWindowLongPtrA(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
    SubclassControls(hwnd);
    LimitUserText(hwnd);
  }
  if (dialog == nullptr) return FALSE;  // the messages before WM_INITDIALOG
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_DROPDOWN) {
    FitDroppedWidth(GetDlgItem(hwnd, LOWORD(wParam)));
  }
  switch (message) {
    case WM_INITDIALOG:
    case WM_COMMAND:
    case WM_CLOSE:
    case WM_DESTROY:
      return static_cast<INT_PTR>(
          dialog->procedure.handle(*dialog, message, static_cast<uintptr_t>(wParam)));
    default:
      return FALSE;
  }
}

intptr_t RunWin32ModalDialog(DialogProcedure& procedure) {
  Win32Dialog dialog(procedure);
  BeginOpening(dialog);
  const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN),
                                         nullptr, Win32DialogProc, 0);
  EndOpening();
  return static_cast<intptr_t>(result);
}

}  // namespace varnoth
