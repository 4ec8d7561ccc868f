// The in-memory dialog and its window services. The rules that a real
// window keeps for the controller (a write into a single-line field notifies
// before it returns, list operations never notify, disabled controls take no
// input) are kept here in the same places.
#include "ui/headless/dialog_services.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace varnoth {

namespace {

// Ends the program instead of returning an error. Being noreturn, it lets the lookups below carry
// on without a branch for the failed case.
[[noreturn]] void Misuse(const char* what, int32_t id) {
  std::fprintf(stderr, "headless dialog: %s (control %d)\n", what, static_cast<int>(id));
  std::abort();
}

HeadlessControl& Control(HeadlessDialog& dialog, int32_t id) {
  auto found = dialog.controls.find(id);
  if (found == dialog.controls.end()) Misuse("no such control", id);
  return found->second;
}

// Accepts the multi-line Note as well as the single-line fields, since both are of kind Edit;
// multiLine tells them apart where it matters.
HeadlessControl& Field(HeadlessDialog& dialog, int32_t id) {
  HeadlessControl& control = Control(dialog, id);
  if (control.kind != ControlKind::Edit) Misuse("not an edit field", id);
  return control;
}

HeadlessControl& List(HeadlessDialog& dialog, int32_t id) {
  HeadlessControl& control = Control(dialog, id);
  if (control.kind != ControlKind::ComboBox) Misuse("not a list", id);
  return control;
}

// The entry a list's edit text leads to: the first that begins with it,
// ignoring ASCII case; -1 for none (an empty text leads nowhere).
int32_t FirstEntryStartingWith(const std::vector<std::string>& entries, const std::string& text) {
  // Only A to Z are folded, by adding 32 ('A' is 65, 'a' is 97); a byte outside ASCII matches only
  // itself.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  if (text.empty()) return -1;
  for (size_t k = 0; k < entries.size(); ++k) {
    const std::string& entry = entries[k];
    // The length test comes first because std::equal reads text.size() bytes of the entry and
    // would run past the end of a shorter one.
    if (entry.size() >= text.size() &&
        std::equal(text.begin(), text.end(), entry.begin(),
                   [&](char a, char b) { return lower(a) == lower(b); })) {
      return static_cast<int32_t>(k);
    }
  }
  return -1;
}

// A user's input goes only to a control that a window would let take it.
HeadlessControl* InputTarget(HeadlessDialog& dialog, int32_t id, ControlKind kind) {
  if (dialog.ended) return nullptr;
  // Unlike Control(), this answers an unknown id or a wrong kind with nullptr, so stray user input
  // is dropped where a service call would abort.
  auto found = dialog.controls.find(id);
  if (found == dialog.controls.end()) return nullptr;
  HeadlessControl& control = found->second;
  if (control.kind != kind || !control.enabled || !control.visible) return nullptr;
  return &control;
}

// The procedure runs inside this call and may read or write fields itself, so callers store the
// new text first. A change to a multi-line field stays silent.
void NotifyChanged(HeadlessDialog& dialog, const HeadlessControl& field) {
  if (!field.multiLine) {
    DeliverMessage(dialog, MSG_COMMAND, CommandParam(field.id, NOTIFY_EN_CHANGE));
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True for an empty text, which lets UserSetText() clear a digits-only field.
bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

void AfterUserAction(HeadlessDialog& dialog) { HandlePosted(dialog); }

}  // namespace

// Writes by code skip the digit, length and enabled checks that user input goes through. A handler
// that answers the notification by writing the same field comes back in here before the first call
// returns.
void HeadlessDialog::setFieldText(int32_t id, const std::string& text) {
  HeadlessControl& field = Field(*this, id);
  field.text = text;
  NotifyChanged(*this, field);
}

void HeadlessDialog::setFieldNumber(int32_t id, uint32_t value) {
  setFieldText(id, std::to_string(value));
}

uint32_t HeadlessDialog::readFieldNumber(int32_t id) {
  return ReadDialogNumber(Field(*this, id).text);
}

void HeadlessDialog::listAppend(int32_t id, const std::string& text) {
  List(*this, id).entries.push_back(text);
}

void HeadlessDialog::listEmpty(int32_t id) {
  HeadlessControl& list = List(*this, id);
  list.entries.clear();
  list.selected = -1;
  // The old index would refer to entries that are gone. At -1, Up or Down starts from the first
  // entry once the list is filled again.
  list.current = -1;
  list.text.clear();
}

void HeadlessDialog::listSelect(int32_t id, int32_t index) {
  HeadlessControl& list = List(*this, id);
  // With three entries, 0 to 2 name one; 3 or -1 clears both the selection and the edit text.
  const bool names = index >= 0 && static_cast<size_t>(index) < list.entries.size();
  list.selected = names ? index : -1;
  // Clearing the selection leaves the list's current entry where it was.
  if (names) list.current = index;
  list.text = names ? list.entries[static_cast<size_t>(index)] : std::string();
}

int32_t HeadlessDialog::listSelected(int32_t id) { return List(*this, id).selected; }

std::optional<std::string> HeadlessDialog::listEntryText(int32_t id, int32_t index) {
  const HeadlessControl& list = List(*this, id);
  if (index < 0 || static_cast<size_t>(index) >= list.entries.size()) return std::nullopt;
  return list.entries[static_cast<size_t>(index)];
}

void HeadlessDialog::enableControl(int32_t id, bool on) { Control(*this, id).enabled = on; }

// Runs the procedure before returning, so a handler that calls this has the command's handler
// nested inside it. postClose() instead queues its message for HandlePosted().
void HeadlessDialog::sendCommand(int32_t id, uint32_t code) {
  DeliverMessage(*this, MSG_COMMAND, CommandParam(id, code));
}

void HeadlessDialog::postClose() { posted.push_back(MSG_CLOSE); }

// The box is dismissed with OK at once; the answer is not asked for.
void HeadlessDialog::showMessage(const std::string& text, const std::string& caption) {
  messages.push_back(ShownMessage{caption, text});
}

void HeadlessDialog::endDialog(intptr_t value) {
  if (ended) return;  // the first end counts, as a modal run returns once
  ended = true;
  result = value;
}

HeadlessDialog MakeHeadlessDialog(DialogProcedure& procedure) {
  HeadlessDialog dialog;
  dialog.procedure = &procedure;
  for (const ControlLayout& layout : MAIN_CONTROLS) {
    if (layout.id == NO_ID) continue;
    HeadlessControl control;
    control.id = layout.id;
    control.kind = layout.kind;
    control.digitsOnly = layout.digitsOnly;
    control.multiLine = layout.multiLine;
    control.visible = !layout.hidden;
    // Were an id to occur twice in the table, emplace would keep the first control and ignore the
    // second.
    dialog.controls.emplace(layout.id, std::move(control));
  }
  return dialog;
}

intptr_t DeliverMessage(HeadlessDialog& dialog, uint32_t message, uintptr_t wParam) {
  if (!dialog.procedure) return 0;
  return dialog.procedure->handle(dialog, message, wParam);
}

void OpenHeadlessDialog(HeadlessDialog& dialog) {
  DeliverMessage(dialog, MSG_INITDIALOG, 0);
  HandlePosted(dialog);
}

void HandlePosted(HeadlessDialog& dialog) {
  while (!dialog.ended && !dialog.posted.empty()) {
    const uint32_t message = dialog.posted.front();
    // Taken off the queue before delivery, so a message the handler posts lands behind the waiting
    // ones and is still handled by this loop.
    dialog.posted.pop_front();
    DeliverMessage(dialog, message, 0);
  }
  if (dialog.ended) dialog.posted.clear();
}

void UserPick(HeadlessDialog& dialog, int32_t id, int32_t index) {
  HeadlessControl* list = InputTarget(dialog, id, ControlKind::ComboBox);
  if (!list || index < 0 || static_cast<size_t>(index) >= list->entries.size()) return;
  // The choice is stored before the message goes out, so the handler reads the new entry. Picking
  // the entry that is already selected notifies again.
  list->selected = index;
  list->current = index;
  list->text = list->entries[static_cast<size_t>(index)];
  DeliverMessage(dialog, MSG_COMMAND, CommandParam(id, NOTIFY_CBN_SELCHANGE));
  AfterUserAction(dialog);
}

void UserClick(HeadlessDialog& dialog, int32_t id) {
  if (!InputTarget(dialog, id, ControlKind::PushButton)) return;
  DeliverMessage(dialog, MSG_COMMAND, CommandParam(id, NOTIFY_BN_CLICKED));
  AfterUserAction(dialog);
}

void UserSetText(HeadlessDialog& dialog, int32_t id, std::string_view text) {
  HeadlessControl* field = InputTarget(dialog, id, ControlKind::Edit);
  // One bad character makes a digits-only field refuse the whole text: "12a" leaves it as it was.
  // The check covers the full text, before it is cut to the limit.
  if (!field || (field->digitsOnly && !AllDigits(text))) return;
  field->text = std::string(CutToFieldLimit(text));
  NotifyChanged(dialog, *field);
  AfterUserAction(dialog);
}

void UserTypeText(HeadlessDialog& dialog, int32_t id, std::string_view text) {
  for (char c : text) {
    // Looked up again for every key: a handler may have ended the dialog.
    HeadlessControl* field = InputTarget(dialog, id, ControlKind::Edit);
    if (!field) return;
    // A refused key is skipped and the rest go on: "12a3" typed into an empty digits-only field
    // gives "123" and three notifications, if the handler leaves the field alone.
    if ((field->digitsOnly && !IsDigit(c)) || !FieldHasRoom(field->text.size())) continue;
    field->text.push_back(c);
    NotifyChanged(dialog, *field);
    AfterUserAction(dialog);
  }
}

// With entries "Ann" and "Bob" and an empty edit part, typing "b" sets current to 1 and leaves
// nothing selected. Typing "x" next makes "bx", which begins no entry, so current stays 1 and a
// later Up or Down picks "Bob".
void UserEditList(HeadlessDialog& dialog, int32_t id, std::string_view text) {
  for (char c : text) {
    HeadlessControl* list = InputTarget(dialog, id, ControlKind::ComboBox);
    if (!list) return;
    if (!FieldHasRoom(list->text.size())) continue;
    list->text.push_back(c);
    list->selected = -1;
    // A text that begins no entry leaves the current entry where it was.
    const int32_t led = FirstEntryStartingWith(list->entries, list->text);
    if (led >= 0) list->current = led;
    DeliverMessage(dialog, MSG_COMMAND, CommandParam(id, NOTIFY_CBN_EDITCHANGE));
    AfterUserAction(dialog);
  }
}

void UserListKey(HeadlessDialog& dialog, int32_t id, int32_t step) {
  HeadlessControl* list = InputTarget(dialog, id, ControlKind::ComboBox);
  if (!list || list->entries.empty()) return;
  const auto last = static_cast<int32_t>(list->entries.size()) - 1;
  // With three entries, selected 2 and step 1 stays at 2, and selected 0 and step -1 stays at 0.
  // With none selected the step is not applied: current 1 picks entry 1, and current -1 is clamped
  // to entry 0.
  const int32_t index = list->selected >= 0 ? std::clamp(list->selected + step, 0, last)
                                            : std::clamp(list->current, 0, last);
  list->selected = index;
  list->current = index;
  list->text = list->entries[static_cast<size_t>(index)];
  // Sent even when the key could not move the selection, as at either end of the list.
  DeliverMessage(dialog, MSG_COMMAND, CommandParam(id, NOTIFY_CBN_SELCHANGE));
  AfterUserAction(dialog);
}

void UserPressEnter(HeadlessDialog& dialog) {
  if (dialog.ended) return;
  // The command goes straight to the procedure with code 0. No control is looked up, so the
  // enabled state of a button plays no part.
  DeliverMessage(dialog, MSG_COMMAND, CommandParam(ID_OK, 0));
  AfterUserAction(dialog);
}

void UserPressEscape(HeadlessDialog& dialog) {
  if (dialog.ended) return;
  DeliverMessage(dialog, MSG_COMMAND, CommandParam(ID_CANCEL, 0));
  AfterUserAction(dialog);
}

void UserClose(HeadlessDialog& dialog) {
  if (dialog.ended) return;
  // The message alone does not end the dialog; that happens when endDialog() is called in answer
  // to it.
  DeliverMessage(dialog, MSG_CLOSE, 0);
  AfterUserAction(dialog);
}

DialogSnapshot SnapshotHeadless(const HeadlessDialog& dialog) {
  DialogSnapshot snapshot;
  snapshot.ended = dialog.ended;
  snapshot.result = dialog.result;
  snapshot.messages = dialog.messages;
  // at() throws std::out_of_range for an id the dialog lacks, so the ids listed for snapshots must
  // all have a row in the layout table.
  for (int32_t id : SnapshotFieldIds()) snapshot.fields[id] = dialog.controls.at(id).text;
  snapshot.note = dialog.controls.at(IDC_NOTE).text;
  for (int32_t id : SnapshotListIds()) {
    const HeadlessControl& list = dialog.controls.at(id);
    snapshot.lists[id] = ListSnapshot{list.entries, list.selected};
  }
  for (int32_t id : SnapshotEnabledIds()) snapshot.enabled[id] = dialog.controls.at(id).enabled;
  return snapshot;
}

}  // namespace varnoth
