// The page's dialog and the window services over its elements. The page
// script owns the elements; every service is one call into it, and every
// user event comes back through the entry points at the end of this file.
#include "ui/web/dialog_services.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "ui/dialog_number.h"
#include "ui/dialog_units.h"
#include "ui/layout.h"

// The page script's side (dialog_page.js). Texts cross as bytes with their
// length; texts coming back are malloc'd, zero-ended, and freed here.
extern "C" {
void varnoth_page_begin(const char* caption, int width, int height);
int varnoth_page_font_alphabet_width();
int varnoth_page_font_height();
void varnoth_page_add_control(int id, int kind, const char* text, int x, int y, int width,
                              int height, int dropHeight, int flags);
void varnoth_page_finish();
void varnoth_page_set_text(int id, const char* bytes, size_t length);
char* varnoth_page_text(int id);
void varnoth_page_list_append(int id, const char* bytes, size_t length);
void varnoth_page_list_empty(int id);
void varnoth_page_list_select(int id, int index);
int varnoth_page_list_selected(int id);
char* varnoth_page_list_entry(int id, int index);
void varnoth_page_enable(int id, int on);
void varnoth_page_show_message(const char* text, size_t textLength, const char* caption,
                               size_t captionLength);
void varnoth_page_end(int result);
}

namespace varnoth {

namespace {

// What the page script calls each kind; it knows no other numbering.
constexpr int PAGE_LABEL = 0;
constexpr int PAGE_GROUP_BOX = 1;
constexpr int PAGE_EDIT = 2;
constexpr int PAGE_LIST = 3;
constexpr int PAGE_BUTTON = 4;
constexpr int FLAG_TAB_STOP = 1;
constexpr int FLAG_DIGITS_ONLY = 2;
constexpr int FLAG_MULTI_LINE = 4;
constexpr int FLAG_HIDDEN = 8;

class WebDialog final : public DialogServices {
 public:
  explicit WebDialog(DialogProcedure& procedure) : procedure(procedure) {}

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
  void endDialog(intptr_t value) override;

  DialogProcedure& procedure;
  int postedCloses = 0;
  bool messageOpen = false;
  bool ended = false;
  bool endShown = false;
  intptr_t result = 0;
};

std::unique_ptr<WebDialog> current;


[[noreturn]] void NoSuchControl(const char* service, int32_t id) {
  std::fprintf(stderr, "varnoth: %s on control %d, which cannot take it\n", service,
               static_cast<int>(id));
  std::abort();
}

const ControlLayout& ControlOfKind(int32_t id, ControlKind kind, const char* service) {
  const ControlLayout* layout = FindControl(id);
  if (!layout || layout->kind != kind) NoSuchControl(service, id);
  return *layout;
}

std::string TakeText(char* bytes) {
  std::string text = bytes ? bytes : "";
  std::free(bytes);
  return text;
}

int PageKind(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
      return PAGE_LABEL;
    case ControlKind::GroupBox:
      return PAGE_GROUP_BOX;
    case ControlKind::Edit:
      return PAGE_EDIT;
    case ControlKind::ComboBox:
      return PAGE_LIST;
    case ControlKind::PushButton:
      return PAGE_BUTTON;
  }
  return PAGE_LABEL;
}

void Raise(WebDialog& dialog, uint32_t message, uintptr_t wParam) {
  dialog.procedure.handle(dialog, message, wParam);
}

// What the message loop does between two user events: the posted closes,
// unless a message box holds them, then the end once the dialog has ended.
void Settle(WebDialog& dialog) {
  while (dialog.postedCloses > 0 && !dialog.messageOpen && !dialog.ended) {
    --dialog.postedCloses;
    Raise(dialog, MSG_CLOSE, 0);
  }
  if (dialog.ended && !dialog.endShown) {
    dialog.endShown = true;
    dialog.postedCloses = 0;
    Raise(dialog, MSG_DESTROY, 0);
    varnoth_page_end(static_cast<int>(dialog.result));
  }
}

void WebDialog::setFieldText(int32_t id, const std::string& text) {
  const ControlLayout& layout = ControlOfKind(id, ControlKind::Edit, "setFieldText");
  varnoth_page_set_text(id, text.data(), text.size());
  // Setting an element's value raises no input event, so this is the
  // write's one EN_CHANGE; the Note raises none.
  if (!layout.multiLine) Raise(*this, MSG_COMMAND, CommandParam(id, NOTIFY_EN_CHANGE));
}

void WebDialog::setFieldNumber(int32_t id, uint32_t value) {
  setFieldText(id, std::to_string(value));
}

uint32_t WebDialog::readFieldNumber(int32_t id) {
  ControlOfKind(id, ControlKind::Edit, "readFieldNumber");
  return ReadDialogNumber(TakeText(varnoth_page_text(id)));
}

void WebDialog::listAppend(int32_t id, const std::string& text) {
  ControlOfKind(id, ControlKind::ComboBox, "listAppend");
  varnoth_page_list_append(id, text.data(), text.size());
}

void WebDialog::listEmpty(int32_t id) {
  ControlOfKind(id, ControlKind::ComboBox, "listEmpty");
  varnoth_page_list_empty(id);
}

void WebDialog::listSelect(int32_t id, int32_t index) {
  ControlOfKind(id, ControlKind::ComboBox, "listSelect");
  varnoth_page_list_select(id, index);
}

int32_t WebDialog::listSelected(int32_t id) {
  ControlOfKind(id, ControlKind::ComboBox, "listSelected");
  return varnoth_page_list_selected(id);
}

std::optional<std::string> WebDialog::listEntryText(int32_t id, int32_t index) {
  ControlOfKind(id, ControlKind::ComboBox, "listEntryText");
  char* entry = varnoth_page_list_entry(id, index);
  if (!entry) return std::nullopt;
  return TakeText(entry);
}

void WebDialog::enableControl(int32_t id, bool on) {
  if (!FindControl(id) || id == NO_ID) NoSuchControl("enableControl", id);
  varnoth_page_enable(id, on ? 1 : 0);
}

void WebDialog::sendCommand(int32_t id, uint32_t code) {
  Raise(*this, MSG_COMMAND, CommandParam(id, code));
}

void WebDialog::postClose() { ++postedCloses; }

// The page cannot block inside a call, so the box stays up after this
// returns and the dialog takes no input and handles nothing posted until
// it is dismissed (varnoth_dialog_message_dismissed).
void WebDialog::showMessage(const std::string& text, const std::string& caption) {
  messageOpen = true;
  varnoth_page_show_message(text.data(), text.size(), caption.data(), caption.size());
}

void WebDialog::endDialog(intptr_t value) {
  if (ended) return;  // the first end counts, as a modal run returns once
  ended = true;
  result = value;
}

void BuildControls() {
  const DialogBaseUnits units{AverageCharWidth(varnoth_page_font_alphabet_width()),
                              varnoth_page_font_height()};
  const PixelRect frame = DialogRectToPixels(0, 0, MAIN_FRAME.width, MAIN_FRAME.height, units);
  varnoth_page_begin(MAIN_FRAME.caption, frame.width, frame.height);
  for (const ControlLayout& layout : MAIN_CONTROLS) {
    const bool list = layout.kind == ControlKind::ComboBox;
    const PixelRect r = DialogRectToPixels(layout.x, layout.y, layout.width,
                                           list ? CLOSED_LIST_HEIGHT : layout.height, units);
    const int dropHeight =
        list ? DialogRectToPixels(0, 0, 0, layout.height, units).height - r.height : 0;
    const int flags = (layout.tabStop ? FLAG_TAB_STOP : 0) |
                      (layout.digitsOnly ? FLAG_DIGITS_ONLY : 0) |
                      (layout.multiLine ? FLAG_MULTI_LINE : 0) | (layout.hidden ? FLAG_HIDDEN : 0);
    varnoth_page_add_control(layout.id, PageKind(layout.kind), layout.text, r.x, r.y, r.width,
                             r.height, dropHeight, flags);
  }
}

// Every entry point below is one user event, handled to its end.
WebDialog* Running() { return current && !current->ended ? current.get() : nullptr; }

}  // namespace

void OpenWebDialog(DialogProcedure& procedure) {
  current = std::make_unique<WebDialog>(procedure);
  BuildControls();
  Raise(*current, MSG_INITDIALOG, 0);
  varnoth_page_finish();
  Settle(*current);
}

}  // namespace varnoth

extern "C" {

EMSCRIPTEN_KEEPALIVE void varnoth_dialog_command(int id, unsigned code) {
  if (varnoth::WebDialog* dialog = varnoth::Running()) {
    varnoth::Raise(*dialog, varnoth::MSG_COMMAND, varnoth::CommandParam(id, code));
    varnoth::Settle(*dialog);
  }
}

EMSCRIPTEN_KEEPALIVE void varnoth_dialog_close() {
  if (varnoth::WebDialog* dialog = varnoth::Running()) {
    varnoth::Raise(*dialog, varnoth::MSG_CLOSE, 0);
    varnoth::Settle(*dialog);
  }
}

EMSCRIPTEN_KEEPALIVE void varnoth_dialog_message_dismissed() {
  if (varnoth::WebDialog* dialog = varnoth::current.get()) {
    dialog->messageOpen = false;
    varnoth::Settle(*dialog);
  }
}

EMSCRIPTEN_KEEPALIVE int varnoth_dialog_ended() {
  return varnoth::current && varnoth::current->ended ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int varnoth_dialog_result() {
  return varnoth::current ? static_cast<int>(varnoth::current->result) : 0;
}

}  // extern "C"
