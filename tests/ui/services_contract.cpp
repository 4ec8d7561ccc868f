// The window-services contract's cases. Each opens its own dialog through
// the target's driver, so no case sees another's state.
#include "services_contract.h"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "ui/control_ids.h"
#include "ui/dialog_services.h"

namespace varnoth {
namespace {

// Holds the checks that every back end of the dialog must pass, whatever draws it. Bench opens a
// dialog through the target with a Recorder as its procedure. A case then calls the services the
// Recorder was handed or plays the user through the driver, and compares the recorded events and a
// snapshot of what is shown. Two flags of the target switch off checks that do not apply to it.
// Failures go to the callback passed in and do not stop the case; ServicesContract lists the cases
// for the test runner.
struct Event {
  uint32_t message;
  int32_t id;
  uint32_t code;
  bool operator==(const Event&) const = default;
};

// Passed to endDialog on a close, so that a result of 7 in the snapshot shows the value came
// through unchanged.
constexpr intptr_t CLOSED_RESULT = 7;

// Records what the controller would be told, ends the dialog on a close as
// the controller does, and keeps the services it was handed.
class Recorder final : public DialogProcedure {
 public:
  std::vector<Event> events;
  // Null until the first message arrives, which is how Bench tells that the opening reached the
  // procedure.
  DialogServices* services = nullptr;
  std::function<void(DialogServices&, const Event&)> react;

  intptr_t handle(DialogServices& dialog, uint32_t message, uintptr_t wParam) override {
    services = &dialog;
    // Only a command's wParam names a control; the opening's is a window
    // system's own handle.
    const bool command = message == MSG_COMMAND;
    // The low 16 bits are the control's id and the next 16 the notification code: 0x000203E8 gives
    // id 1000 and code 2.
    const Event event{message, command ? static_cast<int32_t>(wParam & 0xFFFFu) : 0,
                      command ? static_cast<uint32_t>((wParam >> 16) & 0xFFFFu) : 0};
    // Other messages are neither recorded nor passed to react, so the exact event lists below hold
    // on back ends that send more. The event is recorded before react runs, so events caused by
    // the reaction come after it.
    if (Counts(event)) {
      events.push_back(event);
      if (react) react(dialog, event);
    }
    if (message == MSG_CLOSE) dialog.endDialog(CLOSED_RESULT);
    return message == MSG_INITDIALOG || message == MSG_COMMAND || message == MSG_CLOSE;
  }

 private:
  // A window system tells of focus and of edits about to be drawn too; the
  // controller takes only these.
  static bool Counts(const Event& event) {
    if (event.message == MSG_INITDIALOG || event.message == MSG_CLOSE) return true;
    if (event.message != MSG_COMMAND) return false;
    return event.code == NOTIFY_BN_CLICKED || event.code == NOTIFY_CBN_SELCHANGE ||
           event.code == NOTIFY_CBN_EDITCHANGE || event.code == NOTIFY_EN_CHANGE;
  }
};

std::string Text(const std::string& value) { return '"' + value + '"'; }
// Needed for literals: without it a const char* would convert to bool rather than to std::string
// and print as true.
std::string Text(const char* value) { return Text(std::string(value)); }
std::string Text(bool value) { return value ? "true" : "false"; }
template <typename T>
  requires std::is_integral_v<T>
std::string Text(T value) {
  return std::to_string(value);
}
std::string Text(const Event& e) {
  return "(" + Text(e.message) + " " + Text(e.id) + " " + Text(e.code) + ")";
}
// Has to come after the overloads above. For numbers and standard types the template finds only
// the Text functions declared before it.
template <typename T>
std::string Text(const std::optional<T>& value) {
  return value ? Text(*value) : "none";
}
template <typename T>
std::string Text(const std::vector<T>& values) {
  std::string out = "{";
  // The size is still 1, the opening brace, at the first value, so the comma goes only between
  // values: {500000, 0}.
  for (const T& value : values) out += (out.size() > 1 ? ", " : "") + Text(value);
  return out + "}";
}

// One case's dialog: opened, its opening's events set aside.
struct Bench {
  // Opening must bring the first message before it returns, or there are no services to test. The
  // failure is told here, but a constructor cannot end the case, so each case asks Ready first and
  // returns if it is false.
  Bench(const ContractTarget& target, const ContractFailure& fail) : fail(fail) {
    driver = target.open(recorder);
    if (recorder.services == nullptr) Fail("the opening hands the procedure no services");
    recorder.events.clear();
  }

  void Fail(const std::string& what) const { fail(what); }
  void That(bool holds, const std::string& what) const {
    if (!holds) fail(what);
  }
  // Both sides must have the same type, hence the int32_t{-1} and std::string(...) in the cases. A
  // bare braced list also works as the expected value, taking its type from the actual one.
  template <typename T>
  void Equal(const T& actual, const T& expected, const std::string& what) const {
    if (!(actual == expected)) fail(what + ": " + Text(actual) + ", expected " + Text(expected));
  }

  bool Ready() const { return recorder.services != nullptr; }
  DialogServices& services() const { return *recorder.services; }

  ContractFailure fail;
  // Declared before the driver and so destroyed after it: the driver's dialog was opened on this
  // recorder and must not outlive it.
  Recorder recorder;
  std::unique_ptr<DialogDriver> driver;
};

Event Change(int32_t id) { return {MSG_COMMAND, id, NOTIFY_EN_CHANGE}; }

void FieldWritesNotifyBeforeTheyReturn(const ContractTarget& target, const ContractFailure& fail) {
  Bench bench(target, fail);
  if (!bench.Ready()) return;
  DialogServices& s = bench.services();
  std::vector<uint32_t> readDuringChange;
  // Reads the field from inside the notification, which shows whether the new text was already
  // there when the change was told.
  bench.recorder.react = [&](DialogServices& dialog, const Event& event) {
    if (event.code == NOTIFY_EN_CHANGE) readDuringChange.push_back(dialog.readFieldNumber(event.id));
  };
  s.setFieldNumber(IDC_HPP, 500000);
  s.setFieldNumber(IDC_HPP, 500000);  // the same text notifies too
  s.setFieldText(IDC_LEVEL, "");
  s.setFieldText(IDC_C_SP, "abc");
  s.setFieldText(IDC_NOTE, "line one\r\nline two\r\n");
  // Five writes, four events: the second write of 500000 counts, and the Note's is not told.
  bench.Equal(bench.recorder.events,
              {Change(IDC_HPP), Change(IDC_HPP), Change(IDC_LEVEL), Change(IDC_C_SP)},
              "one EN_CHANGE per single-line write, none for the Note");
  // The empty field and abc both read as 0, as neither starts with a digit.
  bench.Equal(readDuringChange, std::vector<uint32_t>{500000, 500000, 0, 0},
              "the new text is in the field when its change arrives");
  const DialogSnapshot shot = bench.driver->snapshot();
  bench.Equal(shot.fields.at(IDC_HPP), std::string("500000"), "the number as shown");
  bench.Equal(shot.fields.at(IDC_C_SP), std::string("abc"), "the text as shown");
  bench.Equal(shot.note, std::string("line one\r\nline two\r\n"), "the Note keeps CR LF");
}

// 4294967295 comes before every value above it: Wine's reading keeps an
// overflow's error for the rest of the run.
void FieldsReadAsNumbers(const ContractTarget& target, const ContractFailure& fail) {
  Bench bench(target, fail);
  if (!bench.Ready()) return;
  DialogServices& s = bench.services();
  struct Reading {
    const char* text;
    uint32_t value;
  };
  const Reading everywhere[] = {
      {"", 0},        {"0", 0},           {"007", 7},     {"  42", 42},
      {"42abc", 42},  {"12 34", 12},      {"abc", 0},     {"ab12", 0},
      {"16777215 ", 16777215}, {"4294967295", 4294967295u}, {"4294967296", 0},
      {"99999999999", 0},
  };
  const Reading unsignedOnly[] = {{"+5", 0}, {"-5", 0}, {"\t7", 0}};
  // Every text goes through the same field, so a reading must not be affected by the one before.
  for (const Reading& reading : everywhere) {
    s.setFieldText(IDC_LEVEL, reading.text);
    bench.Equal(s.readFieldNumber(IDC_LEVEL), reading.value, "reads " + Text(reading.text));
  }
  // Only targets with this flag are held to reading a sign or a tab as no number; for the others
  // the case ends here.
  if (!target.keepsSignsAndTabs) return;
  for (const Reading& reading : unsignedOnly) {
    s.setFieldText(IDC_LEVEL, reading.text);
    bench.Equal(s.readFieldNumber(IDC_LEVEL), reading.value, "reads " + Text(reading.text));
  }
}

void ListOperationsRaiseNothing(const ContractTarget& target, const ContractFailure& fail) {
  Bench bench(target, fail);
  if (!bench.Ready()) return;
  DialogServices& s = bench.services();
  // Kept in the order given; a toolkit's menu marks and a byte above 127
  // are plain text.
  const std::vector<std::string> entries = {"b entry", "a/b &c @d _e", "\xC9t\xE9"};
  for (const std::string& entry : entries) s.listAppend(IDC_CLASS, entry);
  bench.Equal(s.listSelected(IDC_CLASS), int32_t{-1}, "a filled list has no selection yet");
  s.listSelect(IDC_CLASS, 1);
  bench.Equal(s.listSelected(IDC_CLASS), int32_t{1}, "the selected index");
  bench.Equal(s.listEntryText(IDC_CLASS, 1), std::optional<std::string>(entries[1]), "entry 1");
  bench.Equal(s.listEntryText(IDC_CLASS, 2), std::optional<std::string>(entries[2]), "entry 2");
  // An index outside the list gives no text rather than an empty one, so it differs from an entry
  // that is empty.
  bench.Equal(s.listEntryText(IDC_CLASS, 3), std::optional<std::string>(), "past the end");
  bench.Equal(s.listEntryText(IDC_CLASS, -1), std::optional<std::string>(), "before the start");
  DialogSnapshot shot = bench.driver->snapshot();
  bench.Equal(shot.lists.at(IDC_CLASS).entries, entries, "the entries as shown");
  bench.Equal(shot.lists.at(IDC_CLASS).selected, int32_t{1}, "the selection as shown");
  s.listSelect(IDC_CLASS, -1);
  bench.Equal(s.listSelected(IDC_CLASS), int32_t{-1}, "selecting -1 clears");
  if (target.outOfRangeSelectClears) {
    // The selection was just cleared, so entry 0 is selected first; otherwise -1 after the call
    // would prove nothing.
    s.listSelect(IDC_CLASS, 0);
    s.listSelect(IDC_CLASS, 5);
    bench.Equal(s.listSelected(IDC_CLASS), int32_t{-1}, "selecting past the end clears");
  }
  // Selected again so that emptying the list has a selection to drop.
  s.listSelect(IDC_CLASS, 0);
  s.listEmpty(IDC_CLASS);
  bench.Equal(s.listSelected(IDC_CLASS), int32_t{-1}, "an emptied list has no selection");
  shot = bench.driver->snapshot();
  bench.Equal(shot.lists.at(IDC_CLASS).entries, std::vector<std::string>{}, "emptied as shown");
  // Checked once at the end, which covers every append, select and empty above.
  bench.Equal(bench.recorder.events, std::vector<Event>{}, "list operations raise nothing");
}

void DisabledControlsTakeNoInput(const ContractTarget& target, const ContractFailure& fail) {
  Bench bench(target, fail);
  if (!bench.Ready()) return;
  DialogServices& s = bench.services();
  for (const char* gender : {"Male", "Female"}) s.listAppend(IDC_GENDER, gender);
  s.enableControl(IDC_START, false);
  s.enableControl(IDC_GENDER, false);
  // Neither filling the list nor disabling the controls may reach the procedure.
  bench.Equal(bench.recorder.events, std::vector<Event>{}, "enabling raises nothing");
  DialogSnapshot shot = bench.driver->snapshot();
  bench.Equal(shot.enabled.at(IDC_START), false, "Start shown disabled");
  bench.Equal(shot.enabled.at(IDC_GENDER), false, "Gender shown disabled");
  bench.Equal(shot.enabled.at(IDC_EXIT), true, "Exit still enabled");
  bench.driver->click(IDC_START);
  bench.driver->pick(IDC_GENDER, 1);
  bench.Equal(bench.recorder.events, std::vector<Event>{}, "a disabled control takes no input");

  // The same click and pick are repeated after enabling, which shows that the silence before came
  // from the disabled state and not from the driver.
  s.enableControl(IDC_START, true);
  s.enableControl(IDC_GENDER, true);
  bench.driver->click(IDC_START);
  bench.driver->pick(IDC_GENDER, 1);
  bench.Equal(bench.recorder.events,
              {{MSG_COMMAND, IDC_START, NOTIFY_BN_CLICKED},
               {MSG_COMMAND, IDC_GENDER, NOTIFY_CBN_SELCHANGE}},
              "enabled again, each takes its input");
  shot = bench.driver->snapshot();
  bench.Equal(shot.lists.at(IDC_GENDER).selected, int32_t{1}, "the pick as shown");
}

void SentCommandsRunAtOncePostedClosesWait(const ContractTarget& target,
                                           const ContractFailure& fail) {
  Bench bench(target, fail);
  if (!bench.Ready()) return;
  DialogServices& s = bench.services();
  // Sent to the preview button, which the layout hides: a sent command goes to the procedure
  // without needing a control the user can reach.
  s.sendCommand(IDC_PREVIEW, NOTIFY_BN_CLICKED);
  bench.Equal(bench.recorder.events, {{MSG_COMMAND, IDC_PREVIEW, NOTIFY_BN_CLICKED}},
              "a sent command is handled when the send returns");
  s.postClose();
  // Still only the sent command: were the close handled inside postClose, a second event would be
  // here.
  bench.Equal(bench.recorder.events.size(), size_t{1}, "a posted close waits");
  // Gives the dialog one event to work on. Enter must be handled first and the waiting close after
  // it.
  bench.driver->pressEnter();
  bench.Equal(bench.recorder.events,
              {{MSG_COMMAND, IDC_PREVIEW, NOTIFY_BN_CLICKED},
               {MSG_COMMAND, ID_OK, 0},
               {MSG_CLOSE, 0, 0}},
              "the close is handled after the next event");
  const DialogSnapshot shot = bench.driver->snapshot();
  bench.Equal(shot.ended, true, "the close ended the run");
  bench.Equal(shot.result, std::optional<intptr_t>(CLOSED_RESULT), "with the value it was given");
  bench.driver->pressEscape();
  bench.driver->click(IDC_EXIT);
  // Still the three events from before, so neither Escape nor the click got through.
  bench.Equal(bench.recorder.events.size(), size_t{3}, "an ended dialog takes no input");
}

// As the controller meets a missing table: the box, then the opening goes on
// to its end, then the posted close ends the run.
void AMessageBoxInTheOpening(const ContractTarget& target, const ContractFailure& fail) {
  // Does without Bench, because the reaction must be set before the dialog opens and Bench would
  // clear the opening's events that are checked here.
  Recorder recorder;
  recorder.react = [](DialogServices& s, const Event& event) {
    if (event.message != MSG_INITDIALOG) return;
    s.showMessage("MISSING A FILE!!", "ERROR");
    s.postClose();
    // Written after the close was posted: the text and its change event must still appear, and
    // both before the close.
    s.setFieldText(IDC_HPP, "1");
  };
  const std::unique_ptr<DialogDriver> driver = target.open(recorder);
  const DialogSnapshot shot = driver->snapshot();
  const auto equal = [&](const auto& actual, const auto& expected, const std::string& what) {
    if (!(actual == expected)) fail(what + ": " + Text(actual) + ", expected " + Text(expected));
  };
  equal(shot.messages.size(), size_t{1}, "one box shown");
  // The first box is read only if there is one, so a target that shows none fails the count
  // without reading past the end.
  if (!shot.messages.empty()) {
    equal(shot.messages[0].caption, std::string("ERROR"), "the box's caption");
    equal(shot.messages[0].text, std::string("MISSING A FILE!!"), "the box's text");
  }
  equal(shot.fields.at(IDC_HPP), std::string("1"), "the opening went on after the box");
  equal(recorder.events,
        std::vector<Event>{{MSG_INITDIALOG, 0, 0}, Change(IDC_HPP), {MSG_CLOSE, 0, 0}},
        "then the posted close");
  equal(shot.ended, true, "the close ended the run");
}

}  // namespace

// The list is built on the first call and kept for the program's run, so the reference stays
// valid. A case runs only if it is entered here, and its name is what the test is listed under.
const std::vector<ContractCase>& ServicesContract() {
  static const std::vector<ContractCase> cases = {
      {"FieldWritesNotifyBeforeTheyReturn", FieldWritesNotifyBeforeTheyReturn},
      {"FieldsReadAsNumbers", FieldsReadAsNumbers},
      {"ListOperationsRaiseNothing", ListOperationsRaiseNothing},
      {"DisabledControlsTakeNoInput", DisabledControlsTakeNoInput},
      {"SentCommandsRunAtOncePostedClosesWait", SentCommandsRunAtOncePostedClosesWait},
      {"AMessageBoxInTheOpening", AMessageBoxInTheOpening},
  };
  return cases;
}

}  // namespace varnoth
