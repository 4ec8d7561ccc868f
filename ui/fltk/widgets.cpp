// The desktop window's own controls over FLTK widgets.
#include "widgets.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <cstdlib>
#include <cstring>

namespace varnoth {

namespace {

// Entry texts come from the tables and may hold any byte, so the dropped list
// draws them as they are: no '&' underline, no '@' symbols, no '/' submenus.
constexpr Fl_Labeltype RAW_LABEL = FL_FREE_LABELTYPE;

void DrawRawLabel(const Fl_Label* label, int x, int y, int w, int h, Fl_Align) {
  fl_font(label->font, label->size);
  fl_color(label->color);
  fl_push_clip(x, y, w, h);
  const int baseline = y + (h - fl_height()) / 2 + fl_height() - fl_descent();
  fl_draw(label->value, static_cast<int>(std::strlen(label->value)), x, baseline);
  fl_pop_clip();
}

void MeasureRawLabel(const Fl_Label* label, int& w, int& h) {
  fl_font(label->font, label->size);
  w = static_cast<int>(fl_width(label->value));
  h = fl_height();
}

void RegisterRawLabel() {
  static const bool registered = [] {
    Fl::set_labeltype(RAW_LABEL, DrawRawLabel, MeasureRawLabel);
    return true;
  }();
  (void)registered;
}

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

std::string ToDisplayText(const std::string& bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  for (const char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      utf8 += ch;
    } else {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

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
}

bool FieldInput::AcceptsText(const std::string& text) {
  return IsDigits(text.data(), static_cast<int>(text.size()));
}

int FieldInput::handle(int event) {
  if (digitsOnly_) {
    const char* text = Fl::event_text();
    const int length = Fl::event_length();
    const bool refused = (event == FL_KEYBOARD && Fl::focus() == this &&
                          InsertsText(text, length) && !IsDigits(text, length)) ||
                         (event == FL_PASTE && !IsDigits(text, length));
    if (refused) {
      // Eaten, so that the key does not go on to press a button as a shortcut.
      fl_beep();
      return 1;
    }
  }
  return Fl_Input::handle(event);
}

ListControl::ListControl(int x, int y, int w, int h, int dropHeight)
    : Fl_Group(x, y, w, h), dropHeight_(dropHeight) {
  RegisterRawLabel();
  box(FL_DOWN_BOX);
  const int inner = Fl::box_dx(FL_DOWN_BOX);
  const int arrow = Fl::scrollbar_size();
  input_ = new Fl_Input(x + inner, y + inner, w - 2 * inner - arrow, h - 2 * inner);
  input_->box(FL_FLAT_BOX);
  input_->when(FL_WHEN_NEVER);
  button_ = new ListButton(x + w - inner - arrow, y + inner, arrow, h - 2 * inner, this);
  end();
  RebuildMenu();
}

ListControl::~ListControl() {
  // The menu points into items_, which goes before the base class deletes it.
  button_->menu(nullptr);
}

void ListControl::Append(const std::string& bytes) {
  shown_.push_back(ToDisplayText(bytes));
  RebuildMenu();
}

void ListControl::Empty() {
  shown_.clear();
  selected_ = -1;
  input_->value("");
  RebuildMenu();
}

void ListControl::Select(int32_t index) {
  if (index >= 0 && index < EntryCount()) {
    selected_ = index;
    input_->value(shown_[static_cast<size_t>(index)].c_str());
  } else {
    selected_ = -1;
    input_->value("");
  }
  button_->value(selected_ >= 0 ? &items_[static_cast<size_t>(selected_)] : nullptr);
}

std::optional<std::string> ListControl::EntryText(int32_t index) const {
  if (index < 0 || index >= EntryCount()) return std::nullopt;
  return FromDisplayText(shown_[static_cast<size_t>(index)]);
}

void ListControl::Pick(int32_t index) {
  if (index < 0 || index >= EntryCount()) return;
  // The same steps as a choice in the dropped list: the menu reports the item
  // and its callback selects it.
  button_->picked(&items_[static_cast<size_t>(index)]);
}

void ListControl::DropDown() {
  if (items_.size() < 2) return;  // only the terminator: nothing to show
  const Fl_Menu_Item* initial = selected_ >= 0 ? &items_[static_cast<size_t>(selected_)] : nullptr;
  const Fl_Menu_Item* chosen = items_.front().pulldown(x(), y(), w(), h(), initial, button_);
  if (chosen) button_->picked(chosen);
}

int ListControl::handle(int event) {
  // F4 and Alt+Down drop the list from the keyboard.
  if (event == FL_KEYBOARD &&
      (Fl::event_key() == FL_F + 4 || (Fl::event_key() == FL_Down && Fl::event_alt()))) {
    DropDown();
    return 1;
  }
  return Fl_Group::handle(event);
}

void ListControl::RebuildMenu() {
  items_.assign(shown_.size() + 1, Fl_Menu_Item{});
  for (size_t i = 0; i < shown_.size(); ++i) {
    items_[i].text = shown_[i].c_str();
    items_[i].labeltype_ = RAW_LABEL;
    items_[i].labelfont_ = input_->textfont();
    items_[i].labelsize_ = input_->textsize();
    items_[i].labelcolor_ = FL_FOREGROUND_COLOR;
  }
  button_->menu(items_.data());
  button_->value(selected_ >= 0 ? &items_[static_cast<size_t>(selected_)] : nullptr);
}

ListButton::ListButton(int x, int y, int w, int h, ListControl* list)
    : Fl_Menu_Button(x, y, w, h), list_(list) {
  box(FL_UP_BOX);
  visible_focus(0);
  // A pick of the entry already selected is a pick all the same.
  when(FL_WHEN_RELEASE | FL_WHEN_NOT_CHANGED);
  callback(
      [](Fl_Widget*, void* list) {
        auto* self = static_cast<ListControl*>(list);
        self->Select(self->button()->value());
        self->do_callback();
      },
      list);
}

int ListButton::handle(int event) {
  if (event == FL_PUSH) {
    list_->input()->take_focus();
    list_->DropDown();
    return 1;
  }
  return Fl_Menu_Button::handle(event);
}

void ListButton::draw() {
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
  if (event == FL_KEYBOARD && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
    if (!Fl::event_ctrl()) return 0;
    insert("\n");
    show_insert_position();
    return 1;
  }
  return Fl_Text_Editor::handle(event);
}

void NoteEditor::SetText(const std::string& bytes) {
  mBuffer->text(ToEditorLines(ToDisplayText(bytes)).c_str());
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
