// A scripted person at the FLTK window: each action goes in where the
// toolkit would deliver the real one, and the snapshot reads the widgets.
#include "ui/fltk/dialog_driver.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <memory>

#include "ui/fltk/main_window.h"

namespace varnoth {

namespace {

class FltkDriver final : public DialogDriver {
 public:
  explicit FltkDriver(DialogProcedure& procedure);
  ~FltkDriver() override;
  FltkDriver(const FltkDriver&) = delete;
  FltkDriver& operator=(const FltkDriver&) = delete;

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

  MainWindow window;
  std::vector<ShownMessage> messages;
};

// What the message loop does before the user's next action: posted
// messages, then whatever the toolkit has pending (drawing, mostly).
void Settle(FltkDriver& driver) {
  do {
    driver.window.HandlePosted();
    Fl::check();
  } while (driver.window.HasPosted() && !driver.window.ended());
  if (driver.window.ended()) driver.window.Destroy();
}

// One key press as the toolkit reports it: to the focused widget first, then
// up to the window, then as a shortcut.
void PressKey(FltkDriver& driver, int keysym, const std::string& text) {
  std::string keyText = text;
  Fl::e_keysym = keysym;
  Fl::e_state = 0;
  Fl::e_text = keyText.data();
  Fl::e_length = static_cast<int>(keyText.size());
  Fl::handle(FL_KEYBOARD, &driver.window);
  static char none[] = "";
  Fl::e_text = none;
  Fl::e_length = 0;
}

void FltkDriver::pick(int32_t id, int32_t index) {
  FltkDriver& driver = *this;
  if (driver.window.ended()) return;
  ListControl* list = driver.window.List(id);
  if (!list || !list->active_r() || index < 0 || index >= list->EntryCount()) return;
  list->Pick(index);
  Settle(driver);
}

void FltkDriver::click(int32_t id) {
  FltkDriver& driver = *this;
  if (driver.window.ended()) return;
  Fl_Button* button = driver.window.Button(id);
  if (!button) return;
  // The button's own release step; the window raises it only while the
  // button is enabled and shown.
  button->do_callback();
  Settle(driver);
}

void FltkDriver::setText(int32_t id, const std::string& text) {
  FltkDriver& driver = *this;
  if (driver.window.ended()) return;
  if (FieldInput* field = driver.window.Field(id)) {
    if (field->digitsOnly() && !FieldInput::AcceptsText(text)) return;
    // The widget cuts a text at its own limit.
    const std::string shown = Latin1ToUtf8(text);
    // A click into the field, then one edit over its whole text, as a paste
    // over a full selection makes it.
    Fl::focus(field);
    if (field->size() == 0 && shown.empty()) {
      // Emptying an empty field changes nothing, so the widget stays quiet;
      // a set is one edit all the same and raises its one change.
      field->do_callback();
    } else {
      field->replace(0, field->size(), shown.c_str(), static_cast<int>(shown.size()));
    }
  } else if (NoteEditor* note = driver.window.Note(); note && driver.window.Control(id) == note) {
    Fl::focus(note);
    // The editor has no limit of its own: the Note is cut here.
    note->buffer()->text(ToEditorLines(Latin1ToUtf8(CutToFieldLimit(text))).c_str());
  } else {
    return;
  }
  Settle(driver);
}

void FltkDriver::typeText(int32_t id, const std::string& text) {
  FltkDriver& driver = *this;
  if (driver.window.ended()) return;
  Fl_Widget* target = driver.window.Field(id);
  if (FieldInput* field = driver.window.Field(id)) {
    field->position(field->size());
  } else if (NoteEditor* note = driver.window.Note(); note && driver.window.Control(id) == note) {
    note->insert_position(note->buffer()->length());
    target = note;
  } else {
    return;
  }
  Fl::focus(target);
  for (const char ch : text) {
    if (driver.window.ended()) break;
    const unsigned char c = static_cast<unsigned char>(ch);
    PressKey(driver, c, Latin1ToUtf8(std::string(1, ch)));
    Settle(driver);
  }
}

// Typed into the list's edit part, key by key, with the list closed.
void FltkDriver::editList(int32_t id, const std::string& text) {
  FltkDriver& driver = *this;
  ListControl* list = driver.window.List(id);
  if (driver.window.ended() || !list) return;
  for (const char ch : text) {
    if (driver.window.ended() || !list->active_r()) break;
    Fl::focus(list->input());
    list->input()->position(list->input()->size());
    PressKey(driver, static_cast<unsigned char>(ch), Latin1ToUtf8(std::string(1, ch)));
    Settle(driver);
  }
}

// Down or Up with the focus in the list's edit part, through the window's
// own key path.
void FltkDriver::pressListKey(int32_t id, int32_t step) {
  FltkDriver& driver = *this;
  ListControl* list = driver.window.List(id);
  if (driver.window.ended() || !list || !list->active_r()) return;
  Fl::focus(list->input());
  PressKey(driver, step > 0 ? FL_Down : FL_Up, "");
  Settle(driver);
}

// Enter and Esc are the dialog's commands wherever the last action left the
// focus (the Note would keep Enter as a new line, a focused button would be
// pressed), as the Windows driver sends them; the key path itself is the
// window's own, tested there.
void PressDialogKey(FltkDriver& driver, int32_t command) {
  if (driver.window.ended()) return;
  driver.window.RaiseCommand(command, 0);
  Settle(driver);
}

void FltkDriver::pressEnter() { PressDialogKey(*this, ID_OK); }

void FltkDriver::pressEscape() { PressDialogKey(*this, ID_CANCEL); }

void FltkDriver::closeWindow() {
  FltkDriver& driver = *this;
  if (driver.window.ended()) return;
  // What the toolkit does when the window manager asks the window to close.
  Fl::handle(FL_CLOSE, &driver.window);
  Settle(driver);
}

DialogSnapshot FltkDriver::snapshot() {
  FltkDriver& driver = *this;
  const MainWindow& window = driver.window;
  DialogSnapshot snapshot;
  snapshot.ended = window.ended();
  if (window.ended()) snapshot.result = window.result();
  snapshot.messages = driver.messages;
  for (const int32_t id : SnapshotFieldIds()) {
    if (const FieldInput* field = window.Field(id))
      snapshot.fields[id] = FromDisplayText(field->value());
  }
  if (const NoteEditor* note = window.Note()) snapshot.note = note->Text();
  for (const int32_t id : SnapshotListIds()) {
    const ListControl* list = window.List(id);
    if (!list) continue;
    ListSnapshot& shown = snapshot.lists[id];
    for (int32_t i = 0; i < list->EntryCount(); ++i) shown.entries.push_back(*list->EntryText(i));
    shown.selected = list->Selected();
  }
  for (const int32_t id : SnapshotEnabledIds()) {
    if (const Fl_Widget* widget = window.Control(id)) snapshot.enabled[id] = widget->active() != 0;
  }
  return snapshot;
}

FltkDriver::FltkDriver(DialogProcedure& procedure) : window(procedure) {
  window.SendMessagesTo(
      [](void* self, const std::string& text, const std::string& caption) {
        static_cast<FltkDriver*>(self)->messages.push_back({caption, text});
      },
      this);
  window.Open();
  if (!window.ended()) window.ShowWithFocus();
  Settle(*this);
}

FltkDriver::~FltkDriver() {
  window.Destroy();
  Fl::check();
}

}  // namespace

bool ConnectFltkDisplay() {
  if (fl_display) return true;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  fl_open_display(display);
  return true;
}

std::unique_ptr<DialogDriver> OpenFltkDriver(DialogProcedure& procedure) {
  return std::make_unique<FltkDriver>(procedure);
}

}  // namespace varnoth
