// The controls of the desktop window that FLTK has no exact match for: edit
// fields that may take digits only, drop-down lists with an edit part, group
// frames and the Note editor. They render and report; the window decides.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/byte_text.h"

namespace varnoth {

// The dialog's texts are single bytes; FLTK shows UTF-8 (Latin1ToUtf8 one
// way). Back again, a typed character beyond one byte reads back as '?'.
std::string FromDisplayText(const std::string& utf8);

// Line breaks are CR LF in the dialog's texts and LF in FLTK's editor.
std::string ToEditorLines(const std::string& text);
std::string FromEditorLines(const std::string& text);

// A single-line edit field. A digits-only field refuses a typed key or a
// pasted (or dropped) text holding anything but 0 to 9, and beeps.
class FieldInput : public Fl_Input {
 public:
  FieldInput(int x, int y, int w, int h, bool digitsOnly);
  int handle(int event) override;
  bool digitsOnly() const { return digitsOnly_; }
  // Whether a digits-only field takes this text (the empty text included).
  static bool AcceptsText(const std::string& text);

 private:
  bool digitsOnly_;
};

class ListArrow;

// The rows a notch of the mouse wheel scrolls a dropped list.
inline constexpr int WHEEL_ROWS = 3;

// The first line (from 1) a dropped list of `count` lines, `visibleRows` of
// them in view and `top` the first, shows so that `line` is in view while
// no blank row shows below the last line.
int ListTopLine(int line, int top, int visibleRows, int count);

// A drop-down list with an editable text part. Entries and the selection are
// changed by code without any callback; the widget's own callback runs only
// when the user picks an entry, after the entry is selected. The dropped
// list stands below the control (above it where the screen ends), as high
// as the layout gives it, with a vertical scroll bar when the entries need
// one. Up and Down pick without dropping the list: the entry before or
// after the selected one (staying at the ends), or, with none selected, the
// current entry (the one last selected, or the one typing led to since; the
// first when neither names one), as a Windows list does.
class ListControl : public Fl_Group {
 public:
  ListControl(int x, int y, int w, int h, int dropHeight);

  void Append(const std::string& bytes);
  void Empty();
  // An index that names no entry clears the selection and the edit part.
  void Select(int32_t index);
  int32_t Selected() const { return selected_; }
  int32_t EntryCount() const { return static_cast<int32_t>(shown_.size()); }
  std::optional<std::string> EntryText(int32_t index) const;

  Fl_Input* input() const { return input_; }
  ListArrow* arrow() const { return arrow_; }
  // A user's choice of entry `index`: selects it, then the callback.
  void Pick(int32_t index);
  // Typing into the edit part works as in a closed Windows list: each change
  // of its text clears the selection (the entries stay), then `handler` runs.
  using EditHandler = void (*)(ListControl* list, void* data);
  void OnEdit(EditHandler handler, void* data);
  // Drops the list as a click on its arrow does, and waits for the choice.
  void DropDown();
  // The dropped list's width: the control's, or more where the longest entry
  // needs it.
  int DroppedWidth() const;
  int handle(int event) override;

 private:
  void EditChanged();

  Fl_Input* input_;
  ListArrow* arrow_;
  int dropHeight_;
  std::vector<std::string> shown_;  // UTF-8, as the list shows it
  int32_t selected_ = -1;
  int32_t current_ = -1;  // where Up and Down start from when nothing is selected
  EditHandler onEdit_ = nullptr;
  void* onEditData_ = nullptr;
};

// The arrow of a ListControl.
class ListArrow : public Fl_Button {
 public:
  ListArrow(int x, int y, int w, int h, ListControl* list);
  int handle(int event) override;
  void draw() override;

 private:
  ListControl* list_;
};

// A left-aligned static text, drawn from its box's very edge as a dialog's
// label is (FLTK's own labels keep a margin that would clip short boxes).
class DialogLabel : public Fl_Box {
 public:
  DialogLabel(int x, int y, int w, int h, const char* text);
  void draw() override;
};

// A captioned frame around a set of controls; its caption sits on the top
// line, as a dialog's group box has it.
class GroupFrame : public Fl_Box {
 public:
  GroupFrame(int x, int y, int w, int h, const char* caption);
  void draw() override;
};

// The multi-line Note field: both scroll bars, no wrapping. It owns its
// buffer.
class NoteEditor : public Fl_Text_Editor {
 public:
  NoteEditor(int x, int y, int w, int h);
  ~NoteEditor() override;
  // Enter (and Ctrl+Enter) starts a new line, as in the Windows build; it
  // never reaches the dialog as a command from here.
  int handle(int event) override;
  void SetText(const std::string& bytes);
  std::string Text() const;

 private:
  // Whether the text, less what is selected, takes `adding` more bytes.
  bool HasRoomFor(size_t adding) const;
};

}  // namespace varnoth
