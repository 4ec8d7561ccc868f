// The main dialog as one FLTK window: built from the layout table, turning
// its widgets' events into the dialog procedure's messages, and providing the
// window services over those widgets.
#pragma once

#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/dialog_services.h"
#include "ui/dialog_units.h"
#include "ui/fltk/widgets.h"
#include "ui/layout.h"

namespace varnoth {

// The dialog font: sans-serif at a pixel size close to the 8 point font the
// layout was drawn for.
inline constexpr Fl_Font DIALOG_FONT = FL_HELVETICA;
inline constexpr Fl_Fontsize DIALOG_FONT_SIZE = 11;

// The dialog font's base units; opens the display if it is not open yet.
DialogBaseUnits MeasureDialogBaseUnits();

// Called once, when the window's first frame has been handed to the display.
using FirstDrawHook = void (*)();
void SetFirstDrawHook(FirstDrawHook hook);

class MainWindow final : public Fl_Double_Window, public DialogServices {
 public:
  // Where message boxes go instead of the screen (scripted runs).
  using MessageSink = void (*)(void* context, const std::string& text, const std::string& caption);

  // Procedure must outlive the window.
  explicit MainWindow(DialogProcedure& procedure);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // MSG_INITDIALOG, then the messages it posted. Once only.
  void Open();
  // Shows the window with the focus on the first control that takes it.
  void ShowWithFocus();
  // Hands the procedure every close request posted so far.
  void HandlePosted();
  bool HasPosted() const { return postedCloses_ > 0; }
  // Hides the window and sends MSG_DESTROY. Once only.
  void Destroy();

  bool ended() const { return ended_; }
  intptr_t result() const { return result_; }
  DialogServices& services() { return *this; }
  void SendMessagesTo(MessageSink sink, void* context);

  // The widgets, by control id; nullptr when the id names none of that kind.
  Fl_Widget* Control(int32_t id) const;
  FieldInput* Field(int32_t id) const;
  ListControl* List(int32_t id) const;
  Fl_Button* Button(int32_t id) const;
  NoteEditor* Note() const { return note_; }
  // The tab stops in tab order, as their focus widgets.
  std::vector<Fl_Widget*> TabStops() const;

  int handle(int event) override;
  void flush() override;

  // What the procedure gets for user actions.
  void RaiseCommand(int32_t id, uint32_t code);
  void RaiseClose();
  // A user's click on button `id`: raised only while it is enabled and shown.
  void ClickButton(Fl_Button* button);

  // The window services over the widgets.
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

 private:
  MainWindow(DialogProcedure& procedure, DialogBaseUnits units);
  void Build(DialogBaseUnits units);
  int32_t IdOf(const Fl_Widget* widget) const;
  void MoveFocus(int step);

  DialogProcedure& procedure_;
  std::map<int32_t, Fl_Widget*> byId_;
  std::map<const Fl_Widget*, int32_t> idOf_;
  std::vector<Fl_Widget*> templateOrder_;  // every control, nullptr-free
  std::vector<bool> tabStop_;              // parallel to templateOrder_
  NoteEditor* note_ = nullptr;
  MessageSink messageSink_ = nullptr;
  void* messageContext_ = nullptr;
  int postedCloses_ = 0;
  bool opened_ = false;
  bool destroyed_ = false;
  bool ended_ = false;
  bool drawn_ = false;
  intptr_t result_ = 0;
};

}  // namespace varnoth
