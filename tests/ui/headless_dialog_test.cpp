// The in-memory dialog against the services contract, and its user input
// with a recording procedure in place of the controller.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/ui/services_contract_gtest.h"
#include "ui/control_ids.h"
#include "ui/headless/dialog_driver.h"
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

TEST_P(ServicesContractTest, Holds) { Run({OpenHeadlessDriver}); }
INSTANTIATE_TEST_SUITE_P(Headless, ServicesContractTest, ::testing::ValuesIn(ServicesContract()),
                         ContractCaseName);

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
