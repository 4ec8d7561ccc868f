// The desktop window's own controls over FLTK widgets.
#include "widgets.h"

#include <FL/Fl.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Menu_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ui/dialog_services.h"

namespace varnoth {

namespace {

bool IsDigits(const char* text, int length) {
  for (int i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// A key that would insert text: no command modifier and at least one
// printable character (control characters are editing keys).
bool InsertsText(const char* text, int length) {
  if (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) return false;
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != 0x7F) return true;
  }
  return false;
}

}  // namespace

std::string FromDisplayText(const std::string& utf8) {
  std::string bytes;
  bytes.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    size_t length = 1;
    uint32_t code = c;
    if (c >= 0xC0 && c < 0xE0) {
      length = 2, code = c & 0x1F;
    } else if (c >= 0xE0 && c < 0xF0) {
      length = 3, code = c & 0x0F;
    } else if (c >= 0xF0 && c < 0xF8) {
      length = 4, code = c & 0x07;
    }
    bool wellFormed = i + length <= utf8.size();
    for (size_t k = 1; wellFormed && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
      wellFormed = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (!wellFormed || (length == 1 && c >= 0x80)) {
      // Not UTF-8 after all: keep the byte rather than lose it.
      bytes += static_cast<char>(c);
      i += 1;
      continue;
    }
    bytes += code < 0x100 ? static_cast<char>(code) : '?';
    i += length;
  }
  return bytes;
}

std::string ToEditorLines(const std::string& text) {
  std::string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

std::string FromEditorLines(const std::string& text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 16);
  for (const char ch : text) {
    if (ch == '\n') lines += '\r';
    lines += ch;
  }
  return lines;
}

FieldInput::FieldInput(int x, int y, int w, int h, bool digitsOnly)
    : Fl_Input(x, y, w, h), digitsOnly_(digitsOnly) {
  // The thin edge leaves the narrow stat fields room for three digits.
  box(FL_THIN_DOWN_BOX);
  // Counted in characters, each of which is one of the dialog's bytes.
  maximum_size(static_cast<int>(FIELD_TEXT_LIMIT));
}

bool FieldInput::AcceptsText(const std::string& text) {
  return IsDigits(text.data(), static_cast<int>(text.size()));
}

int FieldInput::handle(int event) {
  if (!digitsOnly_ || (event != FL_KEYBOARD && event != FL_PASTE)) return Fl_Input::handle(event);
  const char* text = Fl::event_text();
  const int length = Fl::event_length();
  const bool refused = (event == FL_KEYBOARD && Fl::focus() == this && InsertsText(text, length) &&
                        !IsDigits(text, length)) ||
                       (event == FL_PASTE && !IsDigits(text, length));
  if (refused) {
    // Eaten, so that the key does not go on to press a button as a shortcut.
    fl_beep();
    return 1;
  }
  // Other keys edit, but some of them insert too, whatever the modifier:
  // Ctrl+I, J, L and M put in their control character, Alt with a character
  // beyond ASCII that character. The input acts with its callback held
  // back, and a change that leaves anything but digits is undone unseen.
  const std::string before = value();
  const int insertAt = position();
  const int markAt = mark();
  const Fl_When notify = when();
  when(FL_WHEN_NEVER);
  clear_changed();
  const int used = Fl_Input::handle(event);
  when(notify);
  if (!changed()) return used;
  clear_changed();
  if (!IsDigits(value(), size())) {
    value(before.c_str(), static_cast<int>(before.size()));
    position(insertAt, markAt);
    fl_beep();
    return 1;
  }
  if (notify & FL_WHEN_CHANGED) do_callback();
  return used;
}

namespace {

// The edit part of a ListControl. Up and Down belong to the list (the
// single-line input would swallow them).
class ListInput : public Fl_Input {
 public:
  using Fl_Input::Fl_Input;
  int handle(int event) override {
    if (event == FL_KEYBOARD && (Fl::event_key() == FL_Up || Fl::event_key() == FL_Down)) return 0;
    return Fl_Input::handle(event);
  }
};

// The dropped part of a ListControl: a borderless pop-up holding the
// entries, which takes all input until an entry is chosen or it is left.
class DropWindow : public Fl_Menu_Window {
 public:
  DropWindow(int x, int y, int w, int h, const std::vector<std::string>& entries, int32_t selected,
             Fl_Font font, Fl_Fontsize size)
      : Fl_Menu_Window(x, y, w, h) {
    box(FL_BORDER_BOX);
    browser_ = new Fl_Hold_Browser(1, 1, w - 2, h - 2);
    browser_->box(FL_FLAT_BOX);
    browser_->textfont(font);
    browser_->textsize(size);
    browser_->has_scrollbar(Fl_Browser_::VERTICAL);
    // Entries are shown as they are, '@' and all: each begins with the
    // browser's "plain text follows" mark. Turning formatting off instead
    // (format_char 0) makes the browser read an empty entry past its end.
    for (const std::string& entry : entries) browser_->add(("@." + entry).c_str());
    if (selected >= 0) {
      // In the middle of the view where the entries allow it.
      const int line = selected + 1;
      browser_->value(line);
      browser_->topline(
          ListTopLine(line, line - VisibleRows() / 2, VisibleRows(), browser_->size()));
    }
    browser_->when(FL_WHEN_RELEASE);
    browser_->callback(
        [](Fl_Widget* browser, void* self) {
          auto* drop = static_cast<DropWindow*>(self);
          if (Fl::event() == FL_RELEASE && static_cast<Fl_Browser*>(browser)->value() > 0) {
            drop->Choose();
          }
        },
        this);
    end();
  }

  // The index chosen, or -1 when the list was left without a choice.
  int32_t Run() {
    show();
    Fl::grab(this);
    while (shown()) Fl::wait();
    Fl::grab(nullptr);
    return chosen_;
  }

  int handle(int event) override {
    if (event == FL_PUSH && !Fl::event_inside(0, 0, w(), h())) {
      hide();  // a click elsewhere leaves the list
      return 1;
    }
    if (event == FL_MOUSEWHEEL && Fl::event_dy() != 0) {
      // Three rows a notch, as the desktop has it (the browser's own
      // scroll bar moves a fixed number of pixels).
      const int top = browser_->topline() + WHEEL_ROWS * Fl::event_dy();
      browser_->topline(ListTopLine(top, top, VisibleRows(), browser_->size()));
      return 1;
    }
    if (event == FL_KEYBOARD) {
      const int key = Fl::event_key();
      if (key == FL_Escape) {
        hide();
      } else if (key == FL_Enter || key == FL_KP_Enter) {
        if (browser_->value() > 0) Choose();
        hide();
      } else if (key == FL_Up || key == FL_Down || key == FL_Page_Up || key == FL_Page_Down ||
                 key == FL_Home || key == FL_End) {
        Move(key);
      }
      return 1;
    }
    return Fl_Menu_Window::handle(event);
  }

 private:
  void Choose() {
    chosen_ = browser_->value() - 1;
    hide();
  }

  void Move(int key) {
    const int count = browser_->size();
    const int page = std::max(
        1, browser_->h() / std::max(1, fl_height(browser_->textfont(), browser_->textsize())) - 1);
    int line = browser_->value();
    if (key == FL_Up) line = line > 1 ? line - 1 : 1;
    if (key == FL_Down) line = line < count ? line + 1 : count;
    if (key == FL_Page_Up) line = std::max(1, line - page);
    if (key == FL_Page_Down) line = std::min(count, line + page);
    if (key == FL_Home) line = 1;
    if (key == FL_End) line = count;
    if (line < 1) return;
    browser_->value(line);
    // The browser's own make_visible scrolls the last line to the top,
    // leaving blank rows under it.
    browser_->topline(ListTopLine(line, browser_->topline(), VisibleRows(), count));
  }

  int VisibleRows() const {
    const int rowHeight = fl_height(browser_->textfont(), browser_->textsize()) + 2;
    return std::max(1, browser_->h() / std::max(1, rowHeight));
  }

  Fl_Hold_Browser* browser_;
  int32_t chosen_ = -1;
};

}  // namespace

int ListTopLine(int line, int top, int visibleRows, int count) {
  const int lastTop = std::max(1, count - visibleRows + 1);
  if (line < top) top = line;
  if (line >= top + visibleRows) top = line - visibleRows + 1;
  return std::clamp(top, 1, lastTop);
}

ListControl::ListControl(int x, int y, int w, int h, int dropHeight)
    : Fl_Group(x, y, w, h), dropHeight_(dropHeight) {
  box(FL_THIN_DOWN_BOX);
  const int inner = Fl::box_dx(FL_THIN_DOWN_BOX);
  const int arrow = Fl::scrollbar_size();
  input_ = new ListInput(x + inner, y + inner, w - 2 * inner - arrow, h - 2 * inner);
  input_->box(FL_FLAT_BOX);
  // Only the user's changes call back; value() from the program does not.
  input_->when(FL_WHEN_CHANGED);
  input_->callback([](Fl_Widget*, void* self) { static_cast<ListControl*>(self)->EditChanged(); },
                   this);
  input_->maximum_size(static_cast<int>(FIELD_TEXT_LIMIT));
  arrow_ = new ListArrow(x + w - inner - arrow, y + inner, arrow, h - 2 * inner, this);
  end();
}

void ListControl::Append(const std::string& bytes) { shown_.push_back(Latin1ToUtf8(bytes)); }

void ListControl::Empty() {
  shown_.clear();
  selected_ = -1;
  current_ = -1;
  input_->value("");
}

void ListControl::Select(int32_t index) {
  if (index >= 0 && index < EntryCount()) {
    selected_ = index;
    current_ = index;
    // From its first character, however narrow the edit part.
    input_->value(shown_[static_cast<size_t>(index)].c_str());
    input_->position(0);
  } else {
    selected_ = -1;
    input_->value("");
  }
}

std::optional<std::string> ListControl::EntryText(int32_t index) const {
  if (index < 0 || index >= EntryCount()) return std::nullopt;
  return FromDisplayText(shown_[static_cast<size_t>(index)]);
}

void ListControl::Pick(int32_t index) {
  if (index < 0 || index >= EntryCount()) return;
  Select(index);
  do_callback();
}

void ListControl::OnEdit(EditHandler handler, void* data) {
  onEdit_ = handler;
  onEditData_ = data;
}

void ListControl::EditChanged() {
  selected_ = -1;
  // The typed text leads to the first entry it begins, ignoring ASCII case;
  // a text that begins none leaves the current entry where it was.
  const std::string typed = FromDisplayText(input_->value());
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  for (int32_t k = 0; k < EntryCount() && !typed.empty(); ++k) {
    const std::string entry = FromDisplayText(shown_[static_cast<size_t>(k)]);
    if (entry.size() >= typed.size() &&
        std::equal(typed.begin(), typed.end(), entry.begin(),
                   [&](char a, char b) { return lower(a) == lower(b); })) {
      current_ = k;
      break;
    }
  }
  if (onEdit_) onEdit_(this, onEditData_);
}

int ListControl::DroppedWidth() const {
  fl_font(input_->textfont(), input_->textsize());
  double widest = 0;
  for (const std::string& entry : shown_) widest = std::max(widest, fl_width(entry.c_str()));
  // The browser's text margins, the pop-up's border and the scroll bar.
  const int extra = 6 + 2 * Fl::box_dw(FL_BORDER_BOX) + Fl::scrollbar_size();
  return std::max(w(), static_cast<int>(widest + 0.999) + extra);
}

void ListControl::DropDown() {
  if (shown_.empty() || !window()) return;
  fl_font(input_->textfont(), input_->textsize());
  const int rowHeight = fl_height() + 2;  // the browser's own line spacing
  const int height = std::min(dropHeight_, static_cast<int>(shown_.size()) * rowHeight + 4);
  const int width = DroppedWidth();
  int screenX = 0, screenY = 0, screenW = 0, screenH = 0;
  int left = window()->x_root() + x();
  int top = window()->y_root() + y() + h();
  Fl::screen_work_area(screenX, screenY, screenW, screenH, left, top);
  if (top + height > screenY + screenH) top = window()->y_root() + y() - height;
  // A list wider than the control keeps its left edge under the control's
  // unless that would take it off the screen.
  left = std::max(screenX, std::min(left, screenX + screenW - width));
  int32_t chosen = -1;
  {
    DropWindow drop(left, top, width, height, shown_, selected_, input_->textfont(),
                    input_->textsize());
    chosen = drop.Run();
  }
  if (chosen >= 0) Pick(chosen);
}

int ListControl::handle(int event) {
  if (event == FL_KEYBOARD && !Fl::event_state(FL_CTRL | FL_META | FL_SHIFT)) {
    const int key = Fl::event_key();
    // F4 and Alt+Down drop the list; Up and Down on the closed list pick
    // as the class comment says, as a pick in the list does.
    if (key == FL_F + 4 || (key == FL_Down && Fl::event_alt())) {
      DropDown();
      return 1;
    }
    if (!Fl::event_alt() && (key == FL_Down || key == FL_Up)) {
      // A pick also where the selection stays, at either end.
      const int32_t last = EntryCount() - 1;
      if (last < 0) return 1;
      const int32_t step = key == FL_Down ? 1 : -1;
      Pick(selected_ >= 0 ? std::clamp(selected_ + step, 0, last) : std::clamp(current_, 0, last));
      return 1;
    }
  }
  return Fl_Group::handle(event);
}

ListArrow::ListArrow(int x, int y, int w, int h, ListControl* list)
    : Fl_Button(x, y, w, h), list_(list) {
  box(FL_UP_BOX);
  visible_focus(0);
}

int ListArrow::handle(int event) {
  if (event == FL_PUSH) {
    list_->input()->take_focus();
    list_->DropDown();
    return 1;
  }
  return Fl_Button::handle(event);
}

void ListArrow::draw() {
  draw_box(FL_UP_BOX, color());
  fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
  const int cx = x() + w() / 2;
  const int cy = y() + h() / 2;
  fl_polygon(cx - 4, cy - 2, cx + 4, cy - 2, cx, cy + 2);
}

DialogLabel::DialogLabel(int x, int y, int w, int h, const char* text) : Fl_Box(x, y, w, h, text) {
  box(FL_NO_BOX);
  align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP | FL_ALIGN_WRAP);
}

void DialogLabel::draw() { draw_label(x(), y(), w(), h(), align()); }

GroupFrame::GroupFrame(int x, int y, int w, int h, const char* caption) : Fl_Box(x, y, w, h) {
  box(FL_NO_BOX);
  label(caption);
}

void GroupFrame::draw() {
  fl_font(labelfont(), labelsize());
  const int textHeight = fl_height();
  const int top = y() + textHeight / 2;
  draw_box(FL_ENGRAVED_FRAME, x(), top, w(), h() - textHeight / 2, color());
  // The caption covers the top line, with a little room either side.
  const char* caption = label() ? label() : "";
  const int captionX = x() + textHeight / 2 + 2;
  const int captionWidth = static_cast<int>(fl_width(caption));
  fl_color(color());
  fl_rectf(captionX - 2, y(), captionWidth + 4, textHeight);
  fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
  fl_draw(caption, static_cast<int>(std::strlen(caption)), captionX,
          y() + textHeight - fl_descent());
}

NoteEditor::NoteEditor(int x, int y, int w, int h) : Fl_Text_Editor(x, y, w, h) {
  buffer(new Fl_Text_Buffer());
  wrap_mode(WRAP_NONE, 0);
}

NoteEditor::~NoteEditor() {
  // The display's own destructor would still talk to the buffer; detach it
  // first so the buffer can go.
  Fl_Text_Buffer* own = mBuffer;
  own->remove_modify_callback(buffer_modified_cb, this);
  own->remove_predelete_callback(buffer_predelete_cb, this);
  mBuffer = nullptr;
  delete own;
}

int NoteEditor::handle(int event) {
  if (event == FL_KEYBOARD && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter) &&
      !Fl::event_state(FL_ALT | FL_META)) {
    // A line break is two of the dialog's bytes, CR LF.
    if (!HasRoomFor(2)) return 1;
    insert("\n");
    show_insert_position();
    return 1;
  }
  // The editor itself has no limit: a key that would insert and a paste
  // that would go past it are refused here, whole.
  const bool inserts =
      (event == FL_KEYBOARD && InsertsText(Fl::event_text(), Fl::event_length())) ||
      event == FL_PASTE;
  if (inserts) {
    const std::string adding = FromEditorLines(FromDisplayText(std::string(
        Fl::event_text() ? Fl::event_text() : "", static_cast<size_t>(Fl::event_length()))));
    if (!HasRoomFor(adding.size())) {
      fl_beep();
      return 1;
    }
  }
  return Fl_Text_Editor::handle(event);
}

bool NoteEditor::HasRoomFor(size_t adding) const {
  size_t replaced = 0;
  if (mBuffer->selected()) {
    char* text = mBuffer->selection_text();
    replaced = FromEditorLines(FromDisplayText(text)).size();
    std::free(text);
  }
  return FieldHasRoom(Text().size() - replaced, adding);
}

void NoteEditor::SetText(const std::string& bytes) {
  mBuffer->text(ToEditorLines(Latin1ToUtf8(bytes)).c_str());
  insert_position(0);
  scroll(1, 0);
}

std::string NoteEditor::Text() const {
  char* text = mBuffer->text();
  std::string copy = text;
  std::free(text);
  return FromDisplayText(FromEditorLines(copy));
}

}  // namespace varnoth
