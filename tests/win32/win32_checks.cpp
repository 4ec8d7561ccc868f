// Checks of the Windows back end that need USER32 itself (run under Wine):
// the compiled template against the layout table, Esc in the Note field,
// the scripted driver and the window services. `win32-checks NAME` runs one
// group and exits 1 if any check in it failed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/ui/services_contract.h"
#include "ui/control_ids.h"
#include "ui/layout.h"
#include "ui/win32/dialog_driver.h"
#include "ui/win32/win32_dialog.h"

namespace varnoth {
namespace {

// Counts failed checks across the whole run; main turns it into the exit code. Checks add to it
// and carry on, so one run can report several failures.
int failures = 0;

// Reports and returns, without stopping the group. A caller whose next lines need the checked
// value must return by itself, as ReadTemplate does on a null resource.
void Check(bool ok, const std::string& what) {
  if (!ok) {
    ++failures;
    std::printf("FAIL: %s\n", what.c_str());
  }
}

// T is deduced from both arguments, so they must have exactly the same type; that is why callers
// cast, as in static_cast<DWORD>(0). Only operator== is asked of T.
template <typename T>
void CheckEqual(const T& actual, const T& expected, const std::string& what) {
  if (!(actual == expected)) {
    ++failures;
    std::printf("FAIL: %s\n", what.c_str());
    // No Describe is declared yet at this point: the name is looked up by argument type when the
    // template is instantiated. A vector of Event finds its Describe that way and gets its values
    // printed; types without one, such as int, print the message alone.
    if constexpr (requires { Describe(actual); }) {
      std::printf("  got %s\n  expected %s\n", Describe(actual).c_str(),
                  Describe(expected).c_str());
    }
  }
}

std::string Str(long value) { return std::to_string(value); }

// --- The template as compiled: a DLGTEMPLATE read straight from the resource.

struct TemplateItem {
  DWORD style = 0, exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  // Unsigned 16 bits, so an id of -1 in the template reads as 0xFFFF.
  WORD id = 0;
  WORD classAtom = 0;  // 0x80 Button, 0x81 Edit, 0x82 Static, 0x85 ComboBox
  std::string text;
};

struct DialogTemplate {
  DWORD style = 0, exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  bool hasMenu = false, hasClass = false;
  std::string caption;
  // Stays 0, and fontName empty, when the style lacks DS_SETFONT.
  int fontPoints = 0;
  std::string fontName;
  std::vector<TemplateItem> items;
};

// A cursor over the packed resource. Each read moves p past what it took, so calls must follow the
// order of the fields in the template exactly.
struct TemplateReader {
  const BYTE* p;
  WORD Word() {
    WORD w;
    // Copied rather than read through a cast pointer, since p need not be aligned for the wider
    // type.
    std::memcpy(&w, p, 2);
    p += 2;
    return w;
  }
  DWORD Dword() {
    DWORD d;
    std::memcpy(&d, p, 4);
    p += 4;
    return d;
  }
  // Positions may be negative: the word 0xFFFF comes back as -1, not 65535.
  int Short() { return static_cast<short>(Word()); }
  // A template string: UTF-16 up to a zero; ASCII is all the template holds.
  std::string String() {
    std::string s;
    // The closing zero is consumed too, leaving p on the field after the string.
    for (WORD c = Word(); c != 0; c = Word()) s.push_back(static_cast<char>(c));
    return s;
  }
  // 0xFFFF and an ordinal, or a string (returned with ordinal 0).
  WORD OrdinalOrString(std::string* text) {
    // Looks at the first word without moving p, because for a string that word is already its
    // first character and String must read it again. The words FFFF 0080 return 0x80 and advance p
    // by 4; a lone 0000 gives an empty string and advances it by 2.
    WORD first;
    std::memcpy(&first, p, 2);
    if (first == 0xFFFF) {
      p += 2;
      return Word();
    }
    std::string s = String();
    // Written only in the string case; with an ordinal, the caller's text is left as it was.
    if (text != nullptr) *text = s;
    return 0;
  }
  // Alignment counts from the start of the template, not from address zero: offset 30 moves on to
  // 32, while 32 stays put.
  void AlignDword(const BYTE* base) {
    while ((p - base) % 4 != 0) ++p;
  }
};

DialogTemplate ReadTemplate() {
  // Returned with its zero defaults when the resource is missing, so the caller's comparisons fail
  // instead of crashing.
  DialogTemplate t;
  // A null module means the running executable, so this reads the copy of the template linked into
  // the checker.
  HRSRC found =
      FindResourceA(nullptr, MAKEINTRESOURCEA(IDD_MAIN), MAKEINTRESOURCEA(5) /* RT_DIALOG */);
  Check(found != nullptr, "template 101 is in the resources");
  if (found == nullptr) return t;
  // The locked memory belongs to the loaded module and needs no release; p stays valid for as long
  // as the module is loaded.
  const BYTE* base = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
  TemplateReader r{base};
  t.style = r.Dword();
  t.exStyle = r.Dword();
  // The item count stands between the styles and the position, and is kept until the loop below.
  const int count = r.Word();
  t.x = r.Short();
  t.y = r.Short();
  t.cx = r.Short();
  t.cy = r.Short();
  std::string ignored;
  // Peeked at before OrdinalOrString moves past it: a single zero word means no menu, and the same
  // test on the next field means the standard dialog class.
  t.hasMenu = !(r.p[0] == 0 && r.p[1] == 0);
  r.OrdinalOrString(&ignored);
  t.hasClass = !(r.p[0] == 0 && r.p[1] == 0);
  r.OrdinalOrString(&ignored);
  t.caption = r.String();
  // The point size and font name are present only with this style bit. Reading them without it
  // would swallow the start of the first item.
  if (t.style & DS_SETFONT) {
    t.fontPoints = r.Word();
    t.fontName = r.String();
  }
  for (int k = 0; k < count; ++k) {
    // Every item starts on a DWORD boundary, and the strings before it leave p at any even offset.
    r.AlignDword(base);
    TemplateItem item;
    item.style = r.Dword();
    item.exStyle = r.Dword();
    item.x = r.Short();
    item.y = r.Short();
    item.cx = r.Short();
    item.cy = r.Short();
    item.id = r.Word();
    item.classAtom = r.OrdinalOrString(nullptr);
    r.OrdinalOrString(&item.text);
    const WORD extra = r.Word();
    r.p += extra;
    t.items.push_back(item);
  }
  return t;
}

// Group boxes and push buttons share the Button class, so the atom cannot tell them apart;
// CheckItemStyle does so from the type bits.
WORD ClassAtomOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
      return 0x82;
    case ControlKind::Edit:
      return 0x81;
    case ControlKind::ComboBox:
      return 0x85;
    case ControlKind::GroupBox:
    case ControlKind::PushButton:
      return 0x80;
  }
  return 0;
}

// The same mapping by name, for live windows, whose class is read as text. The comparison there
// ignores case.
const char* ClassNameOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
      return "Static";
    case ControlKind::Edit:
      return "Edit";
    case ControlKind::ComboBox:
      return "ComboBox";
    case ControlKind::GroupBox:
    case ControlKind::PushButton:
      return "Button";
  }
  return "";
}

// The style facts the dialog's behaviour rests on, per kind of control.
void CheckItemStyle(const ControlLayout& c, DWORD style, const std::string& at) {
  // True only if every bit in the mask is set, so a combined mask such as the three scroll styles
  // below fails when one of them is missing.
  auto has = [&](DWORD bits) { return (style & bits) == bits; };
  Check(has(WS_CHILD), at + " is a child window");
  CheckEqual(has(WS_VISIBLE), !c.hidden, at + " visible unless hidden");
  CheckEqual(has(WS_TABSTOP), c.tabStop, at + " tab stop as laid out");
  Check(!has(WS_DISABLED), at + " starts enabled");
  switch (c.kind) {
    case ControlKind::Label:
      // The type is a number in the low bits, not a flag. SS_LEFT is 0, so has(SS_LEFT) would hold
      // for any label; comparing under the mask does not.
      CheckEqual(style & SS_TYPEMASK, static_cast<DWORD>(SS_LEFT), at + " left-aligned text");
      Check(has(WS_GROUP), at + " begins a group");
      break;
    case ControlKind::GroupBox:
      CheckEqual(style & BS_TYPEMASK, static_cast<DWORD>(BS_GROUPBOX), at + " group box");
      break;
    case ControlKind::PushButton:
      // BS_PUSHBUTTON is 0 as well, so this comparison is what rejects a default push button,
      // whose type is 1.
      CheckEqual(style & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON), at + " plain push button");
      CheckEqual(has(BS_MULTILINE), c.id == IDC_BASE_CLASS, at + " wraps only for Base Class");
      break;
    case ControlKind::ComboBox:
      // The two low bits hold the combo box type: 1 simple, 2 drop-down, 3 drop-down list. Testing
      // has(CBS_DROPDOWN) would let 3 through, since it contains the bit for 2.
      CheckEqual(style & 3u, static_cast<DWORD>(CBS_DROPDOWN), at + " drop-down with an edit part");
      Check(has(WS_VSCROLL), at + " list scrolls");
      Check(!has(CBS_SORT), at + " not sorted");
      break;
    case ControlKind::Edit:
      Check(has(WS_BORDER), at + " has a border");
      Check(has(ES_AUTOHSCROLL), at + " scrolls sideways");
      Check(!has(ES_READONLY), at + " is not read-only");
      CheckEqual(has(ES_NUMBER), c.digitsOnly, at + " digits only as laid out");
      CheckEqual(has(ES_MULTILINE), c.multiLine, at + " multi-line as laid out");
      if (c.multiLine)
        Check(has(ES_AUTOVSCROLL | WS_VSCROLL | WS_HSCROLL), at + " scrolls both ways");
      break;
  }
}

// Items are matched with MAIN_CONTROLS by position, so a change of order fails even when every
// control is present. The order matters to users too, since the Tab key follows it.
void TemplateMatchesLayout() {
  const DialogTemplate t = ReadTemplate();
  // Compared as a whole, so an extra style bit fails just as a missing one does, WS_VISIBLE
  // included.
  const DWORD frame =
      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT;
  CheckEqual(t.style, frame,
             "frame style: pop-up, caption, system menu, minimize box, modal frame, font");
  CheckEqual(t.exStyle, static_cast<DWORD>(0), "frame has no extended style");
  Check(!t.hasMenu && !t.hasClass, "no menu, the standard dialog class");
  CheckEqual(t.caption, std::string(MAIN_FRAME.caption), "caption");
  CheckEqual(t.fontPoints, static_cast<int>(MAIN_FRAME.fontPoints), "font size");
  CheckEqual(t.fontName, std::string(MAIN_FRAME.fontName), "font name");
  CheckEqual(t.x, static_cast<int>(MAIN_FRAME.x), "frame x");
  CheckEqual(t.y, static_cast<int>(MAIN_FRAME.y), "frame y");
  CheckEqual(t.cx, static_cast<int>(MAIN_FRAME.width), "frame width");
  CheckEqual(t.cy, static_cast<int>(MAIN_FRAME.height), "frame height");
  CheckEqual(t.items.size(), MAIN_CONTROLS.size(), "control count");
  // Runs to the shorter of the two lists; a difference in length has already been reported by the
  // count check.
  for (size_t k = 0; k < t.items.size() && k < MAIN_CONTROLS.size(); ++k) {
    const TemplateItem& item = t.items[k];
    const ControlLayout& c = MAIN_CONTROLS[k];
    // Controls without an id are named by their text in the messages.
    const std::string at =
        "control " + Str(static_cast<long>(k)) + " (" + (c.id == NO_ID ? c.text : c.name) + ")";
    // A control with NO_ID is expected to hold 0xFFFF, which is -1 in the template's 16-bit id
    // field.
    CheckEqual(static_cast<int>(item.id), c.id == NO_ID ? 0xFFFF : c.id, at + " id");
    CheckEqual(item.classAtom, ClassAtomOf(c.kind), at + " class");
    CheckEqual(item.text, std::string(c.text), at + " text");
    // Both sides are in dialog units, so they must agree exactly; scaling to pixels is left to
    // WindowMatchesLayout.
    Check(item.x == c.x && item.y == c.y && item.cx == c.width && item.cy == c.height,
          at + " position and size");
    CheckEqual(item.exStyle, static_cast<DWORD>(0), at + " no extended style");
    CheckItemStyle(c, item.style, at);
  }
}

// The program's icon, and nothing besides it and the template: no menu,
// accelerators or strings.
BOOL CALLBACK CollectType(HMODULE, LPSTR type, LONG_PTR list) {
  // A resource type is either a small number or a pointer to a name. Both are kept as raw numbers,
  // so a named type shows up as a large value and fails the comparison.
  reinterpret_cast<std::vector<uintptr_t>*>(list)->push_back(reinterpret_cast<uintptr_t>(type));
  return TRUE;
}

// The program itself, beside this checker in the build's bin folder.
HMODULE LoadProgramAsData() {
  std::string path(MAX_PATH, '\0');
  // The returned length cuts off the unused zeros, which would otherwise stay inside the string.
  path.resize(GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size())));
  // Keeps everything up to the last separator: C:\bin\win32-checks.exe becomes C:\bin\varnoth.exe.
  // With no separator, npos + 1 wraps to 0 and the bare file name is left.
  path = path.substr(0, path.find_last_of("\\/") + 1) + "varnoth.exe";
  // Mapped for its resources only, without running any of its code. The caller frees the module.
  return LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

void ResourcesHoldTheIcon() {
  HMODULE program = LoadProgramAsData();
  Check(program != nullptr, "varnoth.exe beside the checker");
  if (program == nullptr) return;
  std::vector<uintptr_t> types;
  EnumResourceTypesA(program, CollectType, reinterpret_cast<LONG_PTR>(&types));
  const std::vector<uintptr_t> expected = {3 /* RT_ICON */, 5 /* RT_DIALOG */,
                                           14 /* RT_GROUP_ICON */};
  // Sorted so that the comparison does not depend on the order of enumeration. A further type of
  // any kind makes the list longer and fails.
  std::sort(types.begin(), types.end());
  CheckEqual(types, expected, "resources: icon images, the dialog, the icon group");
  Check(FindResourceA(program, MAKEINTRESOURCEA(IDD_MAIN), MAKEINTRESOURCEA(5)) != nullptr,
        "template 101");

  HRSRC group = FindResourceA(program, MAKEINTRESOURCEA(IDI_MAIN), MAKEINTRESOURCEA(14));
  Check(group != nullptr, "icon group 103");
  if (group != nullptr) {
    // GRPICONDIR: reserved, type, count; then per image width, height,
    // colours, reserved, planes, bits per pixel, size, id.
    const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(program, group)));
    // The header takes 6 bytes and the first entry follows it. Within the entry, bits per pixel
    // lie at offset 6 and the id at 12, which gives 12 and 18 from p.
    WORD count, bits, id;
    std::memcpy(&count, p + 4, 2);
    std::memcpy(&bits, p + 6 + 6, 2);
    std::memcpy(&id, p + 6 + 12, 2);
    CheckEqual(static_cast<int>(count), 1, "one image in the icon group");
    Check(p[6] == 32 && p[7] == 32, "the image is 32 x 32");
    CheckEqual(static_cast<int>(bits), 24, "24 bits per pixel");
    CheckEqual(static_cast<int>(id), 1, "the image is icon 1");
    // The group only refers to its image by id; the image is a separate resource of type 3.
    Check(FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(3)) != nullptr,
          "icon 1 is there");
  }
  // Also ends the life of what p pointed to, so nothing from the resources may be used after this.
  FreeLibrary(program);
}

// --- The template as USER32 lays it out.

INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The dialog manager scales a control's position and size each on its own
// (not its right and bottom edges), so do the same here.
RECT DialogRect(HWND dialog, int x, int y, int width, int height) {
  // Width and height travel in the right and bottom fields, where MapDialogRect scales them as
  // plain distances. Rounding makes the difference: with a horizontal base unit of 6, x 1 and
  // width 1 each scale from 1.5 to 2 and end at 4, whereas the edge at 2 scales to 3.
  RECT r{x, y, width, height};
  MapDialogRect(dialog, &r);
  return RECT{r.left, r.top, r.left + r.right, r.top + r.bottom};
}

RECT ClientRectOf(HWND dialog, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  // A null source window means screen coordinates, and the rectangle is converted as its two
  // corner points.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::string Describe(const RECT& r) {
  return Str(r.left) + "," + Str(r.top) + " " + Str(r.right - r.left) + "x" + Str(r.bottom - r.top);
}

void WindowMatchesLayout() {
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr,
                                   QuietProc, 0);
  Check(dialog != nullptr, "template 101 makes a dialog");
  if (dialog == nullptr) return;
  CheckEqual(WindowText(dialog), std::string("VARNOTH"), "window caption");
  RECT client;
  GetClientRect(dialog, &client);
  // The client area starts at 0,0, so comparing the right and bottom edges compares the whole
  // size.
  const RECT frame = DialogRect(dialog, 0, 0, MAIN_FRAME.width, MAIN_FRAME.height);
  Check(client.right == frame.right && client.bottom == frame.bottom,
        "client area " + Describe(client) + " is the frame's size " + Describe(frame));

  // The dialog manager creates children in template order and this walk meets them in that order,
  // so k runs in step with MAIN_CONTROLS. The edit part of a combo box is a child of the combo
  // box, not of the dialog, and is not met here.
  size_t k = 0;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT), ++k) {
    if (k >= MAIN_CONTROLS.size()) break;
    const ControlLayout& c = MAIN_CONTROLS[k];
    const std::string at =
        "window " + Str(static_cast<long>(k)) + " (" + (c.id == NO_ID ? c.text : c.name) + ")";
    CheckEqual(GetDlgCtrlID(child), c.id == NO_ID ? 0xFFFF : c.id, at + " id");
    std::string name(32, '\0');
    name.resize(
        static_cast<size_t>(GetClassNameA(child, name.data(), static_cast<int>(name.size()))));
    Check(lstrcmpiA(name.c_str(), ClassNameOf(c.kind)) == 0, at + " class " + name);
    // For these two kinds the text is held by the template check alone.
    if (c.kind != ControlKind::ComboBox && c.kind != ControlKind::Edit) {
      CheckEqual(WindowText(child), std::string(c.text), at + " text");
    }
    const RECT expected = DialogRect(dialog, c.x, c.y, c.width, c.height);
    RECT actual = ClientRectOf(dialog, child);
    if (c.kind == ControlKind::ComboBox) {
      // A closed drop-down is only its edit part high; the laid-out height,
      // that of the dropped list, is held exactly by the template check.
      actual.bottom = expected.bottom;
    }
    Check(EqualRect(&actual, &expected) != FALSE,
          at + " at " + Describe(actual) + ", laid out " + Describe(expected));
    // IsWindowVisible also looks at the parents, so it is false for every child, even those with
    // WS_VISIBLE, as long as the dialog has not been shown.
    CheckEqual(IsWindowVisible(child) != FALSE, false, at + " hidden while the dialog is");
  }
  CheckEqual(k, MAIN_CONTROLS.size(), "child window count");
  DestroyWindow(dialog);
}

// --- A recording stand-in for the controller, to drive the back end alone.

struct Event {
  uint32_t message;
  // This and code are filled in for MSG_COMMAND only and are 0 for any other message, so expected
  // events can be written out in full.
  int32_t id;
  uint32_t code;
  bool operator==(const Event&) const = default;
};

std::string Describe(const std::vector<Event>& events) {
  std::string out;
  for (const Event& e : events)
    out += "(" + Str(e.message) + " " + Str(e.id) + " " + Str(e.code) + ") ";
  return out;
}

// Keeps each message in order of arrival and lets a check act on the services from inside the
// procedure, as a controller would. Either hook may be left empty.
struct Recorder final : DialogProcedure {
  std::vector<Event> events;
  std::function<void(DialogServices&)> onOpen;
  std::function<void(DialogServices&, int32_t id, uint32_t code)> onCommand;

  intptr_t handle(DialogServices& dialog, uint32_t message, uintptr_t wParam) override;
};

intptr_t Recorder::handle(DialogServices& dialog, uint32_t message, uintptr_t wParam) {
  Recorder& r = *this;
  // A command packs the control's id in the low word and the notification in the high one:
  // 0x03000065 is id 101 with code 0x0300, EN_CHANGE.
  const int32_t id = static_cast<int32_t>(wParam & 0xFFFF);
  const uint32_t code = static_cast<uint32_t>((wParam >> 16) & 0xFFFF);
  // EN_UPDATE comes before every EN_CHANGE and means nothing to the controller.
  if (!(message == MSG_COMMAND && code == EN_UPDATE)) {
    // Recorded before the hooks run, so events that a hook sets off come after the one that caused
    // them.
    r.events.push_back(
        {message, message == MSG_COMMAND ? id : 0, message == MSG_COMMAND ? code : 0});
  }
  if (message == MSG_INITDIALOG && r.onOpen) r.onOpen(dialog);
  if (message == MSG_COMMAND && r.onCommand) r.onCommand(dialog, id, code);
  if (message == MSG_CLOSE) dialog.endDialog(0);
  // Zero tells the back end that the message was not handled here.
  return message == MSG_INITDIALOG || message == MSG_COMMAND || message == MSG_CLOSE;
}

int Count(const Recorder& r, Event e) {
  int n = 0;
  // Each comparison adds 1 or 0.
  for (const Event& x : r.events) n += x == e;
  return n;
}

// Opens template 101 with the real dialog procedure over a recorder, and
// hands back the window for key injection.
// The end is only noted, so that a check can still look at the dialog.
struct NotedEndDialog final : Win32Dialog {
  using Win32Dialog::Win32Dialog;
  // Does not call the base class, so the window survives until OpenDialog destroys it.
  void endDialog(intptr_t) override { ended = true; }
  bool ended = false;
};

// Ties the window's life to a scope. The destructor body destroys the window while the dialog
// member still exists, so messages sent during destruction still find their object. The recorder
// must outlive both.
struct OpenDialog {
  NotedEndDialog dialog;
  explicit OpenDialog(Recorder& r) : dialog(r) {
    // The object is not passed through the creation parameter, which is 0; this pair of calls
    // brackets the creation instead, and WM_INITDIALOG arrives between them. Afterwards the handle
    // is taken from dialog.hwnd, not from the return value.
    BeginOpening(dialog);
    CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr,
                       Win32DialogProc, 0);
    EndOpening();
  }
  ~OpenDialog() { DestroyWindow(dialog.hwnd); }
  bool Ended() const { return dialog.ended; }
  void Pump() {
    MSG m;
    // Empties the queue and returns without waiting for more.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      // This call is what turns Esc into IDCANCEL and Enter into IDOK. Messages it has handled
      // must not be dispatched a second time.
      if (!IsDialogMessageA(dialog.hwnd, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
    }
  }
  void Key(int32_t id, WPARAM key) {
    HWND target = GetDlgItem(dialog.hwnd, id);
    // Posted, not sent: a sent key would go straight to the control and never pass through
    // IsDialogMessageA. The 1 is the repeat count; the key-up adds the two top bits, for a key
    // that was down and is now released.
    PostMessageA(target, WM_KEYDOWN, key, 1);
    PostMessageA(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    Pump();
  }
};

void KeysKeepDialogOpen() {
  struct Case {
    int32_t field;
    WPARAM key;
    const char* what;
  };
  const Case cases[] = {
      {IDC_NOTE, VK_ESCAPE, "Esc in the Note field"},
      {IDC_HPP, VK_ESCAPE, "Esc in a statpoint field"},
      {IDC_HPP, VK_RETURN, "Enter in a statpoint field"},
      {IDC_NOTE, VK_RETURN, "Enter in the Note field"},
  };
  for (const Case& c : cases) {
    Recorder r;
    OpenDialog d(r);
    // Drops what opening the dialog produced, so the counts below cover the one key press.
    r.events.clear();
    d.Key(c.field, c.key);
    const std::string at = c.what;
    // A multi-line edit control can answer Esc by posting WM_CLOSE to its dialog, so close
    // requests are counted apart from IDCANCEL.
    CheckEqual(Count(r, {MSG_CLOSE, 0, 0}), 0, at + ": no close request");
    Check(!d.Ended(), at + ": the dialog stays open");
    if (c.key == VK_ESCAPE)
      CheckEqual(Count(r, {MSG_COMMAND, ID_CANCEL, 0}), 1, at + ": one IDCANCEL");
    // For Enter in the Note field only the absence of a close is checked, not whether IDOK is
    // sent.
    if (c.field != IDC_NOTE && c.key == VK_RETURN)
      CheckEqual(Count(r, {MSG_COMMAND, ID_OK, 0}), 1, at + ": one IDOK");
  }
  // The close command still ends it.
  Recorder r;
  OpenDialog d(r);
  // The default handling of SC_CLOSE sends WM_CLOSE; the recorder answers it with endDialog, which
  // is merely noted here.
  SendMessageA(d.dialog.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  d.Pump();
  CheckEqual(Count(r, {MSG_CLOSE, 0, 0}), 1, "the close command reaches the procedure");
  Check(d.Ended(), "the close command ends the dialog");
}

// --- The driver: every notification from USER32, refusals as a person meets them.

void DriverPlaysAPerson() {
  Recorder r;
  // Must be set before the driver opens, since it runs on MSG_INITDIALOG. IDC_LEVEL_TO gets an
  // entry before it is disabled, so the refused pick below is down to the disabling and not to an
  // empty list.
  r.onOpen = [](DialogServices& s) {
    for (const char* entry : {"Male", "Female"}) s.listAppend(IDC_GENDER, entry);
    s.listAppend(IDC_LEVEL_TO, "0");
    s.enableControl(IDC_LEVEL_TO, false);
    s.enableControl(IDC_START, false);
  };
  std::unique_ptr<DialogDriver> driver = OpenWin32Driver(r);
  const Event hppChange{MSG_COMMAND, IDC_HPP, NOTIFY_EN_CHANGE};

  r.events.clear();
  driver->setText(IDC_HPP, "123");
  CheckEqual(Count(r, hppChange), 1, "set raises one EN_CHANGE");
  driver->setText(IDC_HPP, "12a");
  driver->setText(IDC_HPP, "-5");
  // The count is running, not reset: still 1 after the two refused texts, 2 after the empty one,
  // and 4 after the typing.
  CheckEqual(Count(r, hppChange), 1, "set of a non-digit text into a digits-only field is refused");
  driver->setText(IDC_HPP, "");
  CheckEqual(Count(r, hppChange), 2, "set of an empty text is taken");
  // Of these seven characters only 4 and 2 are digits, so the emptied field ends up holding 42.
  driver->typeText(IDC_HPP, "4x-2 .+");
  CheckEqual(Count(r, hppChange), 4, "typing raises EN_CHANGE only for the digits");
  driver->typeText(IDC_LEVEL, "ab");
  driver->typeText(IDC_NOTE, "z");

  // Cleared again so that the list compared below starts with the first pick.
  r.events.clear();
  driver->pick(IDC_GENDER, 1);
  driver->pick(IDC_GENDER, 2);    // no such entry
  driver->pick(IDC_LEVEL_TO, 0);  // disabled
  driver->click(IDC_PREVIEW);     // hidden
  driver->click(IDC_START);       // disabled
  driver->click(IDC_RESET);
  driver->pressEnter();
  driver->pressEscape();
  const std::vector<Event> expected = {{MSG_COMMAND, IDC_GENDER, NOTIFY_CBN_SELCHANGE},
                                       {MSG_COMMAND, IDC_RESET, NOTIFY_BN_CLICKED},
                                       {MSG_COMMAND, ID_OK, 0},
                                       {MSG_COMMAND, ID_CANCEL, 0}};
  // Comparing the whole sequence checks the order as well, and that the four refused actions left
  // no event at all.
  CheckEqual(r.events, expected, "only enabled, visible, existing targets reach the procedure");

  DialogSnapshot shot = driver->snapshot();
  CheckEqual(shot.fields[IDC_HPP], std::string("42"), "typed digits appended");
  CheckEqual(shot.fields[IDC_LEVEL], std::string("ab"), "the Level field takes any text");
  CheckEqual(shot.note, std::string("z"), "the Note field takes typed text");
  CheckEqual(shot.lists[IDC_GENDER].selected, 1, "picked entry selected");
  CheckEqual(shot.lists[IDC_GENDER].entries, std::vector<std::string>{"Male", "Female"},
             "list entries read back");
  // Nothing was appended to IDC_CLASS, and -1 stands for no selection.
  CheckEqual(shot.lists[IDC_CLASS].selected, -1, "an empty list has no selection");
  CheckEqual(shot.enabled[IDC_START], false, "disabled state read back");
  CheckEqual(shot.enabled[IDC_EXIT], true, "enabled state read back");
  Check(!shot.ended && !shot.result, "still running");

  // Reaches the recorder as MSG_CLOSE, whose endDialog(0) supplies the result checked below.
  driver->closeWindow();
  driver->click(IDC_RESET);
  shot = driver->snapshot();
  Check(shot.ended && shot.result == intptr_t{0}, "close ends the run with 0");
  // The events were not cleared, so the 1 is the earlier click on Reset; a second one would mean
  // the click after the close got through.
  CheckEqual(Count(r, {MSG_COMMAND, IDC_RESET, NOTIFY_BN_CLICKED}), 1,
             "nothing reaches an ended dialog");
  driver.reset();
}

// --- A list's texts as a person sees them: the selected entry from its first
// character in the narrow Gender list, focused or not, and the dropped list
// wide enough for its longest entry.

void ListsShowTheirTextsWhole() {
  Recorder r;
  OpenDialog d(r);
  HWND dialog = d.dialog.hwnd;
  // The template has no WS_VISIBLE, so the dialog stays hidden until it is shown here.
  ShowWindow(dialog, SW_SHOW);
  DialogServices& s = d.dialog;
  for (const char* g : {"Male", "Female", "Zodiac Beast", "Monster"})
    s.listAppend(IDC_GENDER, g);
  HWND gender = GetDlgItem(dialog, IDC_GENDER);
  HWND genderEdit = ListEditPart(gender);
  Check(genderEdit != nullptr, "the Gender list has an edit part");
  SetFocus(gender);
  d.Pump();
  for (bool focused : {true, false}) {
    if (!focused) {
      SetFocus(GetDlgItem(dialog, IDC_HPP));
      d.Pump();
    }
    // Going by way of the short entry makes each pass change the text from "Male" to "Zodiac
    // Beast"; otherwise the second pass would only select what is already selected.
    s.listSelect(IDC_GENDER, 0);
    s.listSelect(IDC_GENDER, 2);
    d.Pump();
    const std::string at = focused ? "focused" : "not focused";
    CheckEqual(WindowText(genderEdit), std::string("Zodiac Beast"), at + ": the edit part's text");
    // The first character's place: at the left edge unless scrolled away.
    const LRESULT first = SendMessageA(genderEdit, EM_POSFROMCHAR, 0, 0);
    Check(first != -1 && static_cast<short>(LOWORD(first)) >= 0,
          at + ": the text shows from its first character (x " +
              Str(static_cast<short>(LOWORD(first))) + ")");
  }

  SendMessageA(gender, CB_SHOWDROPDOWN, TRUE, 0);
  d.Pump();
  const LRESULT dropped = SendMessageA(gender, CB_GETDROPPEDWIDTH, 0, 0);
  SendMessageA(gender, CB_SHOWDROPDOWN, FALSE, 0);
  d.Pump();
  HDC dc = GetDC(gender);
  // A fresh device context has the system font, so the list's own font has to be selected before
  // measuring. The 12 below is the length of "Zodiac Beast".
  SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(gender, WM_GETFONT, 0, 0)));
  SIZE text{};
  GetTextExtentPoint32A(dc, "Zodiac Beast", 12, &text);
  ReleaseDC(gender, dc);
  RECT closed;
  GetWindowRect(gender, &closed);
  Check(dropped > closed.right - closed.left,
        "the dropped Gender list (" + Str(static_cast<long>(dropped)) +
            ") is wider than the closed one (" + Str(closed.right - closed.left) + ")");
  // Adds the width of a scroll bar, so the longest entry would still fit if the list showed one.
  Check(
      dropped >= text.cx + GetSystemMetrics(SM_CXVSCROLL),
      "the dropped Gender list holds \"Zodiac Beast\" (" + Str(text.cx) + ") beside a scroll bar");
}

// --- A control that disables itself while it has the focus (Base Class,
// Reset, Update) first hands it to the next enabled tab stop.

void DisablingMovesTheFocusOn() {
  Recorder r;
  OpenDialog d(r);
  HWND dialog = d.dialog.hwnd;
  ShowWindow(dialog, SW_SHOW);
  DialogServices& s = d.dialog;
  // The cases run in this order on one dialog and nothing is enabled again, so each builds on
  // those before it. The last one leaves the focus on IDC_GENDER, which the check after the loop
  // relies on.
  struct Case {
    int32_t focused;
    int32_t expected;
  } cases[] = {
      {IDC_RESET, IDC_UPDATE},
      {IDC_UPDATE, IDC_BASE_CLASS},  // Reset, now disabled, is passed over
      {IDC_BASE_CLASS, IDC_MULT_HP},
      {IDC_CLASS, IDC_GENDER},
  };
  // With a combo box the focus is in its edit part, so this climbs to the dialog's direct child
  // before asking for the id. It gives 0 when the focus is not within the dialog.
  const auto focusId = [&] {
    HWND focus = GetFocus();
    while (focus != nullptr && GetParent(focus) != dialog) focus = GetParent(focus);
    return focus != nullptr ? GetDlgCtrlID(focus) : 0;
  };
  for (const Case& c : cases) {
    SetFocus(GetDlgItem(dialog, c.focused));
    d.Pump();
    s.enableControl(c.focused, false);
    d.Pump();
    CheckEqual(focusId(), static_cast<int>(c.expected),
               "the focus after disabling " + Str(c.focused) + " is on " + Str(focusId()));
  }
  // IDC_EXIT does not have the focus, so there is nothing to hand on.
  s.enableControl(IDC_EXIT, false);
  CheckEqual(focusId(), static_cast<int>(IDC_GENDER), "disabling another control leaves the focus");
}

// --- The services as the controller relies on them, on the scripted driver.

void ServicesKeepTheirContract() {
  ContractTarget target{OpenWin32Driver};
  target.keepsSignsAndTabs = false;
  target.outOfRangeSelectClears = false;
  for (const ContractCase& contractCase : ServicesContract()) {
    const std::string name = contractCase.name;
    // A case reports only what fails, so Check is called with false and a case that passes adds
    // nothing.
    contractCase.run(target, [&](const std::string& what) { Check(false, name + ": " + what); });
  }
}

}  // namespace
}  // namespace varnoth

// For the end-to-end test, which sees only the screen: the message text of
// another program's box, and whether the main dialog is still there with
// where its controls are, which are enabled and which has the focus. Window state lives in the
// Wine server, so this reads it from another process too.
int PrintBoxText(const char* caption) {
  // "#32770" is the system's class for dialogs and message boxes. Without a matching window
  // nothing is printed and the exit code is 1.
  HWND box = FindWindowA("#32770", caption);
  if (box == nullptr) return 1;
  // In a message box the text is the static control with id 0xFFFF.
  std::printf("%s\n", varnoth::WindowText(GetDlgItem(box, 0xFFFF)).c_str());
  return 0;
}

int PrintDialogState(const char* caption) {
  HWND dialog = FindWindowA("#32770", caption);
  // A hidden dialog counts as gone. Either answer exits with 0, so the caller must read the output
  // to tell them apart.
  if (dialog == nullptr || !IsWindowVisible(dialog)) {
    std::printf("gone\n");
    return 0;
  }
  std::printf("open\n");
  for (const varnoth::ControlLayout& layout : varnoth::MAIN_CONTROLS) {
    if (layout.id == varnoth::NO_ID) continue;
    const int id = layout.id;
    HWND control = GetDlgItem(dialog, id);
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    // Prints the control's centre in the dialog's client coordinates, then 1 or 0 for enabled:
    // edges at 10 and 60 give x 35.
    std::printf("control %d %ld %ld %d\n", id, (r.left + r.right) / 2, (r.top + r.bottom) / 2,
                IsWindowEnabled(control) ? 1 : 0);
  }
  // The focus lives in the dialog's thread; a list's is in its edit part.
  GUITHREADINFO thread{};
  // GetGUIThreadInfo fails unless the size is set first.
  thread.cbSize = sizeof thread;
  // Remains 0 when the thread has no focused window.
  int focusId = 0;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread) &&
      thread.hwndFocus != nullptr) {
    HWND focus = thread.hwndFocus;
    while (GetParent(focus) != nullptr && GetParent(focus) != dialog) focus = GetParent(focus);
    focusId = GetDlgCtrlID(focus);
  }
  std::printf("focus %d\n", focusId);
  return 0;
}

int main(int argc, char** argv) {
  // The two screen queries take a caption as a second argument and return their own exit codes,
  // without touching the failure count.
  if (argc == 3 && std::string(argv[1]) == "box-text") return PrintBoxText(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "dialog-state") return PrintDialogState(argv[2]);
  // A new group needs its name added to the usage text below as well.
  const std::map<std::string, void (*)()> groups = {
      {"template", varnoth::TemplateMatchesLayout},
      {"resources", varnoth::ResourcesHoldTheIcon},
      {"window", varnoth::WindowMatchesLayout},
      {"keys", varnoth::KeysKeepDialogOpen},
      {"driver", varnoth::DriverPlaysAPerson},
      {"services", varnoth::ServicesKeepTheirContract},
      {"lists", varnoth::ListsShowTheirTextsWhole},
      {"focus", varnoth::DisablingMovesTheFocusOn},
  };
  // The argument count must be tested first: with no argument argv[1] is null and cannot be made
  // into a string. Exit code 2 keeps a wrong call apart from a failed check, which gives 1.
  if (argc != 2 || groups.count(argv[1]) == 0) {
    std::fprintf(stderr,
                 "usage: win32-checks "
                 "template|resources|window|keys|driver|services|lists|focus\n");
    return 2;
  }
  groups.at(argv[1])();
  std::printf("%s: %s\n", argv[1], varnoth::failures == 0 ? "ok" : "FAILED");
  return varnoth::failures == 0 ? 0 : 1;
}
