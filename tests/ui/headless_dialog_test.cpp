// The in-memory dialog against the services contract, with a recording
// procedure in place of the controller.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ui/control_ids.h"
#include "ui/headless/dialog_services.h"

namespace varnoth {
namespace {

TEST(ReadDialogNumber, FollowsTheFieldNumberRule) {
  struct Case {
    const char* text;
    uint32_t value;
  };
  const Case cases[] = {
      {"", 0},
      {"0", 0},
      {"42", 42},
      {"007", 7},
      {"   15", 15},  // leading spaces are skipped
      {"12abc", 12},  // digits up to the first other character
      {"12 34", 12},
      {"abc", 0},  // no digit
      {"  ", 0},
      {"4294967295", 4294967295u},
      {"4294967296", 0},  // above 32 bits
      {"99999999999999999999", 0},
      {"00000000000004294967295", 4294967295u},
      {"-5", 0},  // no sign is taken
      {"+5", 0},
      {"\t5", 0},  // only blanks are skipped
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDialogNumber(c.text), c.value) << '"' << c.text << '"';
}

// Records what reaches the procedure and lets a test react to it.
struct Recorder final : DialogProcedure {
  struct Event {
    uint32_t message;
    int32_t id;
    uint32_t code;
  };
  std::vector<Event> events;
  std::function<void(DialogServices&, const Event&)> react;

  intptr_t handle(DialogServices& dialog, uint32_t message, uintptr_t wParam) override {
    const Event event{message, static_cast<int32_t>(wParam & 0xFFFF),
                      static_cast<uint32_t>(wParam >> 16)};
    events.push_back(event);
    if (react) react(dialog, event);
    return 1;
  }
};

class HeadlessDialogTest : public ::testing::Test {
 protected:
  Recorder recorder;
  HeadlessDialog dialog = MakeHeadlessDialog(recorder);
  DialogServices& services = dialog;

  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const auto& event : recorder.events) codes.push_back(event.code);
    return codes;
  }
};

TEST_F(HeadlessDialogTest, EveryWriteIntoASingleLineFieldNotifiesBeforeItReturns) {
  std::vector<std::string> seenDuringWrite;
  recorder.react = [&](DialogServices& d, const Recorder::Event& event) {
    if (event.code == NOTIFY_EN_CHANGE) {
      seenDuringWrite.push_back(std::to_string(d.readFieldNumber(event.id)));
    }
  };
  services.setFieldNumber(IDC_HPP, 500000);
  services.setFieldNumber(IDC_HPP, 500000);  // the same text notifies too
  services.setFieldText(IDC_LEVEL, "");
  services.setFieldText(IDC_NOTE, "line one\r\nline two");  // multi-line: silent
  ASSERT_EQ(recorder.events.size(), 3u);
  EXPECT_EQ(recorder.events[0].id, IDC_HPP);
  EXPECT_EQ(recorder.events[2].id, IDC_LEVEL);
  for (const auto& event : recorder.events) EXPECT_EQ(event.code, NOTIFY_EN_CHANGE);
  EXPECT_EQ(seenDuringWrite, (std::vector<std::string>{"500000", "500000", "0"}));
  EXPECT_EQ(dialog.controls.at(IDC_NOTE).text, "line one\r\nline two");
}

TEST_F(HeadlessDialogTest, ListOperationsRaiseNothingAndOutOfRangeClearsTheSelection) {
  services.listAppend(IDC_GENDER, "Male");
  services.listAppend(IDC_GENDER, "Female");
  services.listSelect(IDC_GENDER, 1);
  EXPECT_EQ(services.listSelected(IDC_GENDER), 1);
  EXPECT_EQ(services.listEntryText(IDC_GENDER, 1), "Female");
  EXPECT_EQ(services.listEntryText(IDC_GENDER, 2), std::nullopt);
  EXPECT_EQ(services.listEntryText(IDC_GENDER, -1), std::nullopt);
  services.listSelect(IDC_GENDER, 2);
  EXPECT_EQ(services.listSelected(IDC_GENDER), -1);
  services.listSelect(IDC_GENDER, 0);
  services.listEmpty(IDC_GENDER);
  EXPECT_EQ(services.listSelected(IDC_GENDER), -1);
  EXPECT_TRUE(recorder.events.empty());
}

TEST_F(HeadlessDialogTest, UserInputReachesOnlyEnabledVisibleControlsOfTheRightKind) {
  services.listAppend(IDC_CLASS, "4A Tinker Tinkerer");
  UserClick(dialog, IDC_PREVIEW);  // hidden
  UserPick(dialog, IDC_CLASS, 1);  // names no entry
  UserPick(dialog, IDC_CLASS, -1);
  UserClick(dialog, IDC_CLASS);  // not a button
  UserSetText(dialog, IDC_START, "x");
  UserClick(dialog, 4242);  // no such control
  services.enableControl(IDC_START, false);
  UserClick(dialog, IDC_START);
  EXPECT_TRUE(recorder.events.empty());

  services.enableControl(IDC_START, true);
  UserClick(dialog, IDC_START);
  UserPick(dialog, IDC_CLASS, 0);
  ASSERT_EQ(recorder.events.size(), 2u);
  EXPECT_EQ(recorder.events[0].id, IDC_START);
  EXPECT_EQ(recorder.events[0].code, NOTIFY_BN_CLICKED);
  EXPECT_EQ(recorder.events[1].id, IDC_CLASS);
  EXPECT_EQ(recorder.events[1].code, NOTIFY_CBN_SELCHANGE);
  EXPECT_EQ(dialog.controls.at(IDC_CLASS).selected, 0);
}

TEST_F(HeadlessDialogTest, DigitsOnlyFieldsRefuseOtherCharacters) {
  UserSetText(dialog, IDC_HPP, "12a");    // refused whole
  UserTypeText(dialog, IDC_HPP, "1x2");   // each key on its own
  UserTypeText(dialog, IDC_LEVEL, "a1");  // any text
  UserSetText(dialog, IDC_MPP, "");
  EXPECT_EQ(dialog.controls.at(IDC_HPP).text, "12");
  EXPECT_EQ(dialog.controls.at(IDC_LEVEL).text, "a1");
  EXPECT_EQ(Codes(), std::vector<uint32_t>(5, NOTIFY_EN_CHANGE));
}

TEST_F(HeadlessDialogTest, APostedCloseWaitsForTheCurrentEventAndEndingStopsInput) {
  std::vector<std::string> order;
  recorder.react = [&](DialogServices& d, const Recorder::Event& event) {
    if (event.message == MSG_INITDIALOG) {
      d.postClose();
      d.showMessage("MISSING A FILE!!", "ERROR");
      order.push_back("opening ran on");
    } else if (event.message == MSG_CLOSE) {
      order.push_back("close");
      d.endDialog(0);
    }
  };
  OpenHeadlessDialog(dialog);
  EXPECT_EQ(order, (std::vector<std::string>{"opening ran on", "close"}));
  EXPECT_TRUE(dialog.ended);
  EXPECT_EQ(dialog.result, 0);
  ASSERT_EQ(dialog.messages.size(), 1u);
  EXPECT_EQ(dialog.messages[0].caption, "ERROR");

  const size_t before = recorder.events.size();
  UserPressEnter(dialog);
  UserClose(dialog);
  UserTypeText(dialog, IDC_LEVEL, "1");
  EXPECT_EQ(recorder.events.size(), before);
}

TEST_F(HeadlessDialogTest, EnterAndEscArriveAsCommandsOneAndTwo) {
  UserPressEnter(dialog);
  UserPressEscape(dialog);
  ASSERT_EQ(recorder.events.size(), 2u);
  EXPECT_EQ(recorder.events[0].id, ID_OK);
  EXPECT_EQ(recorder.events[1].id, ID_CANCEL);
  for (const auto& event : recorder.events) {
    EXPECT_EQ(event.message, MSG_COMMAND);
    EXPECT_EQ(event.code, 0u);
  }
}

}  // namespace
}  // namespace varnoth
