// The layout table: the facts the controller and every back end rest on.
#include "ui/layout.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace varnoth {
namespace {

// Walks MAIN_CONTROLS and checks the facts that other code may rely on: ids, tab order, field
// styles and heights. The table's own order matters, because the tab order is read straight from
// it. FindControl must lead back to the very entry in the table, not to an equal one. Of the 84
// controls 42 have an id; the others carry NO_ID and may only be labels or group boxes, which
// FindControl must not return.
TEST(Layout, HoldsEightyFourControlsWithUniqueIds) {
  std::set<int32_t> ids;
  int32_t withId = 0;
  for (const ControlLayout& control : MAIN_CONTROLS) {
    if (control.id == NO_ID) {
      EXPECT_TRUE(control.kind == ControlKind::Label || control.kind == ControlKind::GroupBox);
      continue;
    }
    ++withId;
    EXPECT_TRUE(ids.insert(control.id).second) << control.id;
    EXPECT_EQ(FindControl(control.id), &control);
  }
  EXPECT_EQ(MAIN_CONTROLS.size(), 84u);
  EXPECT_EQ(withId, 42);
  EXPECT_EQ(FindControl(NO_ID), nullptr);
  EXPECT_EQ(FindControl(1028), nullptr);
}

// Group boxes carry the tab-stop style but take no focus.
TEST(Layout, TabOrderVisitsTheFocusableControlsInOrder) {
  std::vector<int32_t> visited;
  for (const ControlLayout& control : MAIN_CONTROLS) {
    // Hidden controls are left out because they cannot take focus, so the preview button must not
    // appear in the expected list.
    if (control.tabStop && !control.hidden && control.kind != ControlKind::GroupBox) {
      visited.push_back(control.id);
    }
  }
  const std::vector<int32_t> expected = {
      IDC_CLASS,   IDC_GENDER,     IDC_START,   IDC_EXIT,    IDC_LEVEL_TO, IDC_RESET,
      IDC_UPDATE,  IDC_BASE_CLASS, IDC_MULT_HP, IDC_MULT_MP, IDC_MULT_PA,  IDC_MULT_MA,
      IDC_MULT_SP, IDC_C_HP,       IDC_C_MP,    IDC_C_PA,    IDC_C_MA,     IDC_C_SP};
  EXPECT_EQ(visited, expected);
}

TEST(Layout, EditFieldStylesAndTheHiddenPreview) {
  // Every other edit field must take digits only, so a new free-text field has to be added here.
  const std::set<int32_t> anyText = {IDC_LEVEL, IDC_PREV_LEVEL, IDC_NOTE};
  for (const ControlLayout& control : MAIN_CONTROLS) {
    if (control.kind != ControlKind::Edit) continue;
    EXPECT_EQ(control.digitsOnly, anyText.count(control.id) == 0) << control.name;
    EXPECT_EQ(control.multiLine, control.id == IDC_NOTE) << control.name;
  }
  const ControlLayout* preview = FindControl(IDC_PREVIEW);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->hidden);
  EXPECT_EQ(preview->kind, ControlKind::PushButton);
  for (const ControlLayout& control : MAIN_CONTROLS) {
    // Holds for the whole table: the preview is the one hidden control.
    EXPECT_EQ(control.hidden, control.id == IDC_PREVIEW) << control.name;
  }
  EXPECT_STREQ(MAIN_FRAME.caption, "VARNOTH");
  EXPECT_TRUE(MAIN_FRAME.minimizeBox);
  EXPECT_FALSE(MAIN_FRAME.maximizeBox);
  EXPECT_FALSE(MAIN_FRAME.sizingBorder);
}

TEST(Layout, AClosedListIsAsHighAsAFieldAndEveryListDropsBelowIt) {
  int32_t lists = 0;
  for (const ControlLayout& control : MAIN_CONTROLS) {
    if (control.kind == ControlKind::Edit && !control.multiLine) {
      EXPECT_EQ(control.height, CLOSED_LIST_HEIGHT) << control.name;
    } else if (control.kind == ControlKind::ComboBox) {
      ++lists;
      // A combo box's height includes its dropped list, so one no higher than the closed box would
      // have no room for entries.
      EXPECT_GT(control.height, CLOSED_LIST_HEIGHT) << control.name;
    }
  }
  EXPECT_EQ(lists, 3);
}

}  // namespace
}  // namespace varnoth
