// The main dialog's FLTK window and the window services over its widgets.
#include "main_window.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <cstdio>
#include <cstdlib>

#include "ui/dialog_number.h"
#include "ui/fltk/program_icon.h"

namespace varnoth {

namespace {

FirstDrawHook firstDrawHook = nullptr;

PixelRect FramePixels(DialogBaseUnits units) {
  return DialogRectToPixels(MAIN_FRAME.x, MAIN_FRAME.y, MAIN_FRAME.width, MAIN_FRAME.height, units);
}

MainWindow& Self(void* dialog) { return *static_cast<MainWindow*>(dialog); }

// The controller asked for a control this window does not have, or of
// another kind: a bug, never bad input.
[[noreturn]] void NoSuchControl(const char* service, int32_t id) {
  std::fprintf(stderr, "varnoth: %s on control %d, which cannot take it\n", service,
               static_cast<int>(id));
  std::abort();
}

ListControl& ListFor(void* dialog, int32_t id, const char* service) {
  ListControl* list = Self(dialog).List(id);
  if (!list) NoSuchControl(service, id);
  return *list;
}

void StyleText(Fl_Widget* widget) {
  widget->labelfont(DIALOG_FONT);
  widget->labelsize(DIALOG_FONT_SIZE);
}

}  // namespace

DialogBaseUnits MeasureDialogBaseUnits() {
  fl_open_display();
  fl_font(DIALOG_FONT, DIALOG_FONT_SIZE);
  const int alphabet =
      static_cast<int>(fl_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {AverageCharWidth(alphabet), fl_height()};
}

void SetFirstDrawHook(FirstDrawHook hook) { firstDrawHook = hook; }

MainWindow::MainWindow(DialogProcedure& procedure)
    : MainWindow(procedure, MeasureDialogBaseUnits()) {}

MainWindow::MainWindow(DialogProcedure& procedure, DialogBaseUnits units)
    : Fl_Double_Window(FramePixels(units).x, FramePixels(units).y, FramePixels(units).width,
                       FramePixels(units).height, MAIN_FRAME.caption),
      procedure_(procedure) {
  Build(units);
  end();
  // The desktop's menu entry and task list know the program by this class
  // and picture (FLTK's own are the defaults). The window keeps a copy.
  xclass("varnoth");
  const Fl_RGB_Image programIcon(PROGRAM_ICON_RGB, PROGRAM_ICON_SIZE, PROGRAM_ICON_SIZE, 3);
  icon(&programIcon);
  // Fixed size: the window manager then offers no sizing and no maximize.
  size_range(w(), h(), w(), h());
  // Only the window's close command reaches this callback as a close;
  // Escape, which FLTK would also route here, is a command of its own.
  callback(
      [](Fl_Widget*, void* self) {
        auto& window = Self(self);
        if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
          window.RaiseCommand(ID_CANCEL, 0);
        } else {
          window.RaiseClose();
        }
      },
      this);
}

MainWindow::~MainWindow() {
  // Widgets go first, while the records they point into still stand.
  clear();
}

void MainWindow::Build(DialogBaseUnits units) {
  begin();
  for (const ControlLayout& layout : MAIN_CONTROLS) {
    const PixelRect r = DialogRectToPixels(layout.x, layout.y, layout.width, layout.height, units);
    Fl_Widget* widget = nullptr;
    Fl_Widget* focusWidget = nullptr;
    switch (layout.kind) {
      case ControlKind::Label: {
        widget = new DialogLabel(r.x, r.y, r.width, r.height, layout.text);
        break;
      }
      case ControlKind::GroupBox:
        widget = new GroupFrame(r.x, r.y, r.width, r.height, layout.text);
        break;
      case ControlKind::Edit:
        if (layout.multiLine) {
          note_ = new NoteEditor(r.x, r.y, r.width, r.height);
          note_->textfont(DIALOG_FONT);
          note_->textsize(DIALOG_FONT_SIZE);
          widget = focusWidget = note_;
        } else {
          auto* field = new FieldInput(r.x, r.y, r.width, r.height, layout.digitsOnly);
          field->textfont(DIALOG_FONT);
          field->textsize(DIALOG_FONT_SIZE);
          field->when(FL_WHEN_CHANGED);
          field->callback(
              [](Fl_Widget* w, void* self) {
                auto& window = Self(self);
                window.RaiseCommand(window.IdOf(w), NOTIFY_EN_CHANGE);
              },
              this);
          widget = focusWidget = field;
        }
        break;
      case ControlKind::ComboBox: {
        const PixelRect closed =
            DialogRectToPixels(layout.x, layout.y, layout.width, CLOSED_LIST_HEIGHT, units);
        auto* list = new ListControl(closed.x, closed.y, closed.width, closed.height,
                                     r.height - closed.height);
        list->input()->textfont(DIALOG_FONT);
        list->input()->textsize(DIALOG_FONT_SIZE);
        list->callback(
            [](Fl_Widget* w, void* self) {
              auto& window = Self(self);
              window.RaiseCommand(window.IdOf(w), NOTIFY_CBN_SELCHANGE);
            },
            this);
        list->OnEdit(
            [](ListControl* edited, void* self) {
              auto& window = Self(self);
              window.RaiseCommand(window.IdOf(edited), NOTIFY_CBN_EDITCHANGE);
            },
            this);
        widget = list;
        focusWidget = list->input();
        break;
      }
      case ControlKind::PushButton: {
        auto* button = new Fl_Button(r.x, r.y, r.width, r.height, layout.text);
        button->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
        button->callback(
            [](Fl_Widget* w, void* self) { Self(self).ClickButton(static_cast<Fl_Button*>(w)); },
            this);
        if (layout.hidden) button->hide();
        widget = focusWidget = button;
        break;
      }
    }
    StyleText(widget);
    if (layout.id != NO_ID) {
      byId_[layout.id] = widget;
      idOf_[widget] = layout.id;
    }
    // Group boxes carry the tab-stop style but never take the focus.
    templateOrder_.push_back(focusWidget ? focusWidget : widget);
    tabStop_.push_back(layout.tabStop && focusWidget != nullptr);
  }
}

void MainWindow::Open() {
  if (opened_) return;
  opened_ = true;
  procedure_.handle(*this, MSG_INITDIALOG, 0);
  HandlePosted();
}

void MainWindow::ShowWithFocus() {
  show();
  for (size_t i = 0; i < templateOrder_.size(); ++i) {
    Fl_Widget* stop = templateOrder_[i];
    if (tabStop_[i] && stop->active_r() && stop->take_focus()) break;
  }
}

void MainWindow::HandlePosted() {
  // Posted work after the dialog ended is dropped with the dialog.
  while (postedCloses_ > 0 && !ended_) {
    --postedCloses_;
    procedure_.handle(*this, MSG_CLOSE, 0);
  }
  if (ended_) postedCloses_ = 0;
}

void MainWindow::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  hide();
  if (opened_) procedure_.handle(*this, MSG_DESTROY, 0);
}

void MainWindow::SendMessagesTo(MessageSink sink, void* context) {
  messageSink_ = sink;
  messageContext_ = context;
}

Fl_Widget* MainWindow::Control(int32_t id) const {
  const auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : found->second;
}

FieldInput* MainWindow::Field(int32_t id) const { return dynamic_cast<FieldInput*>(Control(id)); }

ListControl* MainWindow::List(int32_t id) const { return dynamic_cast<ListControl*>(Control(id)); }

Fl_Button* MainWindow::Button(int32_t id) const { return dynamic_cast<Fl_Button*>(Control(id)); }

std::vector<Fl_Widget*> MainWindow::TabStops() const {
  std::vector<Fl_Widget*> stops;
  for (size_t i = 0; i < templateOrder_.size(); ++i) {
    if (tabStop_[i]) stops.push_back(templateOrder_[i]);
  }
  return stops;
}

int32_t MainWindow::IdOf(const Fl_Widget* widget) const {
  const auto found = idOf_.find(widget);
  return found == idOf_.end() ? NO_ID : found->second;
}

void MainWindow::RaiseCommand(int32_t id, uint32_t code) {
  procedure_.handle(*this, MSG_COMMAND, CommandParam(id, code));
}

void MainWindow::RaiseClose() { procedure_.handle(*this, MSG_CLOSE, 0); }

void MainWindow::ClickButton(Fl_Button* button) {
  if (!button->active_r() || !button->visible_r()) return;
  RaiseCommand(IdOf(button), NOTIFY_BN_CLICKED);
}

int MainWindow::handle(int event) {
  // Keys the focused control did not use. Tab follows the template's tab
  // stops; Enter and Esc are commands to the procedure and close nothing.
  if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
    const int key = Fl::event_key();
    const bool command = Fl::event_state(FL_CTRL | FL_ALT | FL_META) != 0;
    if (key == FL_Tab && !command) {
      MoveFocus(Fl::event_shift() ? -1 : 1);
      return 1;
    }
    if (key == FL_Escape && !command) {
      RaiseCommand(ID_CANCEL, 0);
      return 1;
    }
    if (key == FL_Up || key == FL_Down || key == FL_Left || key == FL_Right) {
      // The toolkit would move the focus by position, into controls the
      // keyboard is not meant to reach; the dialog's arrows do nothing here.
      return event == FL_KEYBOARD;
    }
    if ((key == FL_Enter || key == FL_KP_Enter) && !command) {
      // Enter presses the button that has the focus, if one has it.
      auto* focused = dynamic_cast<Fl_Button*>(Fl::focus());
      if (focused && IdOf(focused) != NO_ID) {
        ClickButton(focused);
      } else {
        RaiseCommand(ID_OK, 0);
      }
      return 1;
    }
  }
  return Fl_Double_Window::handle(event);
}

void MainWindow::MoveFocus(int step) {
  const int count = static_cast<int>(templateOrder_.size());
  int at = -1;
  for (int i = 0; i < count; ++i) {
    if (Fl::focus() && (Fl::focus() == templateOrder_[static_cast<size_t>(i)] ||
                        Fl::focus()->inside(templateOrder_[static_cast<size_t>(i)]))) {
      at = i;
      break;
    }
  }
  if (at < 0) at = step > 0 ? count - 1 : 0;
  for (int n = 1; n <= count; ++n) {
    const size_t i = static_cast<size_t>(((at + step * n) % count + count) % count);
    Fl_Widget* stop = templateOrder_[i];
    if (tabStop_[i] && stop->active_r() && stop->visible_r() && stop->take_focus()) return;
  }
}

void MainWindow::flush() {
  Fl_Double_Window::flush();
  if (!drawn_) {
    drawn_ = true;
    if (firstDrawHook) firstDrawHook();
  }
}

void MainWindow::showMessage(const std::string& text, const std::string& caption) {
  if (messageSink_) {
    messageSink_(messageContext_, text, caption);
    return;
  }
  fl_message_title(Latin1ToUtf8(caption).c_str());
  fl_message_font(DIALOG_FONT, DIALOG_FONT_SIZE);
  // fl_alert is the box with the warning sign; its one button says OK here.
  const char* closeLabel = fl_close;
  fl_close = "OK";
  fl_alert("%s", Latin1ToUtf8(text).c_str());
  fl_close = closeLabel;
}

void MainWindow::setFieldNumber(int32_t id, uint32_t value) {
  setFieldText(id, std::to_string(value));
}

void MainWindow::setFieldText(int32_t id, const std::string& text) {
  MainWindow& self = *this;
  if (FieldInput* field = self.Field(id)) {
    // value() raises no callback, so this is the write's one EN_CHANGE.
    // The caret goes to the start, so a text wider than the field shows its
    // first characters, as a Windows edit field shows a text set into it.
    field->value(Latin1ToUtf8(text).c_str());
    field->position(0);
    self.RaiseCommand(id, NOTIFY_EN_CHANGE);
  } else if (self.note_ && self.Control(id) == self.note_) {
    self.note_->SetText(text);
  } else if (ListControl* list = self.List(id)) {
    list->input()->value(Latin1ToUtf8(text).c_str());
    list->input()->position(0);
  } else {
    NoSuchControl("setFieldText", id);
  }
}

uint32_t MainWindow::readFieldNumber(int32_t id) {
  MainWindow& self = *this;
  // Read from the shown UTF-8 as it stands: digits and blanks are the same
  // bytes there, and no byte of a longer character is either, so the number
  // is the same without a copy of the whole text on every keystroke.
  if (FieldInput* field = self.Field(id)) {
    return ReadDialogNumber(std::string_view(field->value(), static_cast<size_t>(field->size())));
  }
  if (self.note_ && self.Control(id) == self.note_) return ReadDialogNumber(self.note_->Text());
  if (ListControl* list = self.List(id)) {
    const Fl_Input* input = list->input();
    return ReadDialogNumber(std::string_view(input->value(), static_cast<size_t>(input->size())));
  }
  NoSuchControl("readFieldNumber", id);
}

void MainWindow::listAppend(int32_t id, const std::string& text) {
  ListFor(this, id, "listAppend").Append(text);
}

void MainWindow::listEmpty(int32_t id) { ListFor(this, id, "listEmpty").Empty(); }

void MainWindow::listSelect(int32_t id, int32_t index) {
  ListFor(this, id, "listSelect").Select(index);
}

int32_t MainWindow::listSelected(int32_t id) {
  return ListFor(this, id, "listSelected").Selected();
}

std::optional<std::string> MainWindow::listEntryText(int32_t id, int32_t index) {
  return ListFor(this, id, "listEntryText").EntryText(index);
}

void MainWindow::enableControl(int32_t id, bool on) {
  MainWindow& self = *this;
  Fl_Widget* widget = self.Control(id);
  if (!widget) NoSuchControl("enableControl", id);
  Fl_Widget* focus = Fl::focus();
  if (!on && focus && (focus == widget || focus->inside(widget))) {
    // The toolkit would hand the focus of a deactivated widget to whatever
    // it finds first; the keyboard goes on from the next tab stop instead,
    // as in the Windows build.
    self.MoveFocus(1);
  }
  if (on) {
    widget->activate();
  } else {
    widget->deactivate();
  }
}

void MainWindow::sendCommand(int32_t id, uint32_t code) {
  RaiseCommand(id, code);
}

void MainWindow::postClose() { ++postedCloses_; }

void MainWindow::endDialog(intptr_t result) {
  MainWindow& self = *this;
  self.ended_ = true;
  self.result_ = result;
}

}  // namespace varnoth
