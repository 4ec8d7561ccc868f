// The FLTK window against the window-services contract, with a recording
// procedure in place of the controller. Needs a display (run under Xvfb).

// clang-format off
// GoogleTest first: the toolkit's headers bring in X11's macros (None).
#include <gtest/gtest.h>
// clang-format on

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <functional>
#include <string>
#include <vector>

#include "tests/ui/services_contract_gtest.h"
#include "ui/control_ids.h"
#include "ui/fltk/dialog_driver.h"
#include "ui/fltk/main_window.h"
#include "ui/layout.h"

namespace varnoth {
namespace {

struct Received {
  uint32_t message;
  int32_t id;
  uint32_t code;
  std::string fieldText;  // the field's text when its EN_CHANGE arrived
};

// Records every message; `react` runs on each, as the controller would.
struct Recorder final : DialogProcedure {
  std::vector<Received> received;
  std::function<void(DialogServices&, uint32_t, uintptr_t)> react;
  MainWindow* window = nullptr;

  intptr_t handle(DialogServices& dialog, uint32_t message, uintptr_t wParam) override {
    Received r{message, static_cast<int32_t>(wParam & 0xFFFF), static_cast<uint32_t>(wParam >> 16),
               ""};
    if (message == MSG_COMMAND && r.code == NOTIFY_EN_CHANGE && window) {
      if (FieldInput* field = window->Field(r.id)) r.fieldText = field->value();
    }
    received.push_back(r);
    if (react) react(dialog, message, wParam);
    return 1;
  }
  std::vector<Received> Commands() const {
    std::vector<Received> commands;
    for (const Received& r : received) {
      if (r.message == MSG_COMMAND) commands.push_back(r);
    }
    return commands;
  }
};

// One key press through the toolkit's dispatch, as the display reports it.
void PressKey(MainWindow& window, int keysym, const std::string& text, int state = 0) {
  std::string keyText = text;
  Fl::e_keysym = keysym;
  Fl::e_state = state;
  Fl::e_text = keyText.data();
  Fl::e_length = static_cast<int>(keyText.size());
  Fl::handle(FL_KEYBOARD, &window);
  Fl::e_state = 0;
}

void Paste(Fl_Widget* target, const std::string& text) {
  std::string pasted = text;
  Fl::e_text = pasted.data();
  Fl::e_length = static_cast<int>(pasted.size());
  target->handle(FL_PASTE);
}

class FltkWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<MainWindow>(recorder);
    recorder.window = window.get();
    window->Open();
    window->ShowWithFocus();
    Fl::check();
    recorder.received.clear();
  }
  void TearDown() override {
    window->Destroy();
    window.reset();
    Fl::check();
  }
  DialogServices& services() { return window->services(); }

  Recorder recorder;
  std::unique_ptr<MainWindow> window;
};

TEST_P(ServicesContractTest, Holds) { Run({OpenFltkDriver}); }
INSTANTIATE_TEST_SUITE_P(Fltk, ServicesContractTest, ::testing::ValuesIn(ServicesContract()),
                         ContractCaseName);

TEST(DisplayText, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(FromDisplayText(Latin1ToUtf8(all)), all);
  EXPECT_EQ(Latin1ToUtf8("\xE9"), "\xC3\xA9");
  // A character no single byte holds reads back as '?'.
  EXPECT_EQ(FromDisplayText("a\xE2\x82\xAC"
                            "b"),
            "a?b");
  EXPECT_EQ(FromEditorLines(ToEditorLines("one\r\ntwo\r\n\r\nthree")), "one\r\ntwo\r\n\r\nthree");
}

TEST_F(FltkWindowTest, FrameIsFixedAtItsPlaceWithItsCaption) {
  const DialogBaseUnits units = MeasureDialogBaseUnits();
  const PixelRect frame =
      DialogRectToPixels(MAIN_FRAME.x, MAIN_FRAME.y, MAIN_FRAME.width, MAIN_FRAME.height, units);
  EXPECT_STREQ(window->label(), "VARNOTH");
  EXPECT_EQ(window->w(), frame.width);
  EXPECT_EQ(window->h(), frame.height);
  EXPECT_EQ(window->x(), frame.x);
  EXPECT_EQ(window->y(), frame.y);
  // The unit follows the font: a quarter of its average character width.
  EXPECT_GE(units.x, 5);
  EXPECT_LE(units.x, 8);
  window->resize(window->x(), window->y(), window->w() + 50, window->h() + 50);
  Fl::check();
  EXPECT_EQ(window->w(), frame.width + 50);  // only the program can; the user cannot
  EXPECT_FALSE(window->resizable() != nullptr && window->resizable() != window.get());
}

TEST_F(FltkWindowTest, EveryControlSitsWhereTheLayoutPutsItAndItsTextFits) {
  const DialogBaseUnits units = MeasureDialogBaseUnits();
  for (const ControlLayout& layout : MAIN_CONTROLS) {
    if (layout.id == NO_ID) continue;
    const Fl_Widget* widget = window->Control(layout.id);
    ASSERT_NE(widget, nullptr) << layout.name;
    const int height = layout.kind == ControlKind::ComboBox ? CLOSED_LIST_HEIGHT : layout.height;
    const PixelRect r = DialogRectToPixels(layout.x, layout.y, layout.width, height, units);
    EXPECT_EQ(widget->x(), r.x) << layout.name;
    EXPECT_EQ(widget->y(), r.y) << layout.name;
    EXPECT_EQ(widget->w(), r.width) << layout.name;
    EXPECT_EQ(widget->h(), r.height) << layout.name;
  }
  fl_font(DIALOG_FONT, DIALOG_FONT_SIZE);
  for (const ControlLayout& layout : MAIN_CONTROLS) {
    if (layout.text[0] == '\0' || layout.hidden) continue;
    const PixelRect r = DialogRectToPixels(layout.x, layout.y, layout.width, layout.height, units);
    std::string shown = layout.text;
    if (const auto amp = shown.find('&'); amp != std::string::npos) shown.erase(amp, 1);
    int w = r.width - (layout.kind == ControlKind::PushButton ? 4 : 0);
    int h = 0;
    // Base Class may wrap; everything else must fit on one line.
    fl_measure(shown.c_str(), w, h, 0);
    const int lines = h / fl_height();
    EXPECT_LE(w, r.width) << layout.text;
    EXPECT_LE(lines, layout.id == IDC_BASE_CLASS ? 2 : 1) << layout.text;
    EXPECT_LE(h, r.height) << layout.text;
  }
}

TEST_F(FltkWindowTest, TextsSetIntoFieldsAndListsShowFromTheirFirstCharacter) {
  DialogServices& d = services();
  d.setFieldNumber(IDC_PA, 2092);
  FieldInput* pa = window->Field(IDC_PA);
  EXPECT_STREQ(pa->value(), "2092");
  EXPECT_EQ(pa->position(), 0);
  EXPECT_EQ(pa->mark(), 0);
  for (const char* g : {"Male", "Zodiac Beast"}) d.listAppend(IDC_GENDER, g);
  d.listSelect(IDC_GENDER, 1);
  ListControl* gender = window->List(IDC_GENDER);
  EXPECT_STREQ(gender->input()->value(), "Zodiac Beast");
  EXPECT_EQ(gender->input()->position(), 0);
  gender->Pick(1);
  EXPECT_EQ(gender->input()->position(), 0);

  // The dropped list is wide enough for "Zodiac Beast" beside a scroll bar;
  // one whose entries all fit is as wide as the control.
  fl_font(gender->input()->textfont(), gender->input()->textsize());
  const int text = static_cast<int>(fl_width("Zodiac Beast"));
  EXPECT_GT(gender->DroppedWidth(), gender->w());
  EXPECT_GE(gender->DroppedWidth(), text + Fl::scrollbar_size());
  ListControl* level = window->List(IDC_LEVEL_TO);
  d.listAppend(IDC_LEVEL_TO, "9");
  EXPECT_EQ(level->DroppedWidth(), level->w()) << "the width of 9: " << fl_width("9");
}

// The first line a dropped list shows: a line moved to comes into view, and
// no blank row is left below the last line (100 levels, 10 rows in view).
TEST(DroppedList, TopLineKeepsTheLineInViewAndNoBlankRowsBelow) {
  struct Case {
    int line, top, rows, count, expected;
    const char* what;
  } cases[] = {
      {100, 1, 10, 100, 91, "End: the last line at the bottom"},
      {1, 91, 10, 100, 1, "Home"},
      {50, 45, 10, 100, 45, "a line in view keeps the view"},
      {56, 45, 10, 100, 47, "a line below comes in at the bottom"},
      {40, 45, 10, 100, 40, "a line above comes in at the top"},
      {4, 4, 10, 100, 4, "a wheel notch down from the top moves three rows"},
      {94, 94, 10, 100, 91, "the wheel stops at the last full view"},
      {-2, -2, 10, 100, 1, "and at the first"},
      {4, 1, 10, 4, 1, "a list shorter than its view never scrolls"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ListTopLine(c.line, c.top, c.rows, c.count), c.expected) << c.what;
  EXPECT_EQ(WHEEL_ROWS, 3);
}

// A list's edit part shows the selected entry as it is, the toolkit's menu
// marks and all, and nothing once the selection is cleared.
TEST_F(FltkWindowTest, AListsEditPartShowsItsSelectedEntry) {
  DialogServices& d = services();
  for (const char* entry : {"4A Tinker Tinkerer", "a/b &c @d _e"}) d.listAppend(IDC_CLASS, entry);
  d.listSelect(IDC_CLASS, 1);
  EXPECT_STREQ(window->List(IDC_CLASS)->input()->value(), "a/b &c @d _e");
  d.listSelect(IDC_CLASS, 7);
  EXPECT_STREQ(window->List(IDC_CLASS)->input()->value(), "");
  d.listEmpty(IDC_CLASS);
  EXPECT_EQ(window->List(IDC_CLASS)->EntryCount(), 0);
}

TEST_F(FltkWindowTest, TypingRaisesOneChangePerAcceptedCharacter) {
  FieldInput* hpp = window->Field(IDC_HPP);
  Fl::focus(hpp);
  for (const char* key : {"1", "a", "2", " ", "-", "\xC3\xA9"}) PressKey(*window, key[0], key);
  EXPECT_STREQ(hpp->value(), "12");
  EXPECT_EQ(recorder.Commands().size(), 2u);
  for (const Received& r : recorder.Commands()) EXPECT_EQ(r.code, NOTIFY_EN_CHANGE);

  // A refused letter is eaten: it does not go on to press Exit as a shortcut.
  recorder.received.clear();
  PressKey(*window, 'x', "x");
  EXPECT_TRUE(recorder.received.empty());

  // The level fields take any text.
  FieldInput* level = window->Field(IDC_LEVEL);
  Fl::focus(level);
  level->position(level->size());
  for (const char* key : {"a", "1"}) PressKey(*window, key[0], key);
  EXPECT_STREQ(level->value(), "a1");
  EXPECT_EQ(recorder.Commands().size(), 2u);
}

// Keys that insert a character whatever the modifier: the input takes
// Ctrl+I, J, L and M as their control characters, and composes a character
// beyond ASCII with Alt or Ctrl held. Editing keys still edit.
TEST_F(FltkWindowTest, DigitsOnlyFieldsRefuseEveryOtherCharacterWhateverTheModifier) {
  FieldInput* hpp = window->Field(IDC_HPP);
  Fl::focus(hpp);
  for (const char* key : {"1", "0", "0"}) PressKey(*window, key[0], key);
  recorder.received.clear();
  struct Key {
    int keysym;
    const char* text;
    int state;
  };
  const Key refused[] = {{'i', "\t", FL_CTRL},
                         {'l', "\f", FL_CTRL},
                         {'j', "\n", FL_CTRL},
                         {'m', "\r", FL_CTRL},
                         {'i', "\t", FL_CTRL | FL_SHIFT},
                         {0xe9, "\xC3\xA9", FL_ALT},
                         {0xe9, "\xC3\xA9", FL_CTRL},
                         {'a', "a", FL_SHIFT}};
  for (const Key& key : refused) {
    PressKey(*window, key.keysym, key.text, key.state);
    EXPECT_STREQ(hpp->value(), "100") << key.keysym << " " << key.state;
  }
  EXPECT_TRUE(recorder.Commands().empty());

  PressKey(*window, FL_BackSpace, "\b");
  EXPECT_STREQ(hpp->value(), "10");
  PressKey(*window, 'h', "\b", FL_CTRL);
  EXPECT_STREQ(hpp->value(), "1");
  ASSERT_EQ(recorder.Commands().size(), 2u);
  EXPECT_EQ(recorder.Commands()[1].fieldText, "1");

  // The other fields take such characters as the toolkit gives them.
  FieldInput* level = window->Field(IDC_LEVEL);
  Fl::focus(level);
  PressKey(*window, 'i', "\t", FL_CTRL);
  EXPECT_STREQ(level->value(), "\t");
}

// What a person types into the Note stops at the field limit, as in every
// other field; the program's own text is not limited.
TEST_F(FltkWindowTest, TheNoteTakesTypedTextUpToTheFieldLimit) {
  NoteEditor* note = window->Note();
  note->SetText(std::string(FIELD_TEXT_LIMIT - 3, 'n') + "\r\n");
  Fl::focus(note);
  note->insert_position(note->buffer()->length());
  for (const char* key : {"a", "b", "c"}) PressKey(*window, key[0], key);
  EXPECT_EQ(note->Text().size(), FIELD_TEXT_LIMIT);
  EXPECT_EQ(note->Text().substr(FIELD_TEXT_LIMIT - 3), "\r\na");
  Paste(note, "z");
  EXPECT_EQ(note->Text().size(), FIELD_TEXT_LIMIT);

  note->SetText(std::string(FIELD_TEXT_LIMIT + 10, 'p'));
  EXPECT_EQ(note->Text().size(), FIELD_TEXT_LIMIT + 10);
}

TEST_F(FltkWindowTest, DigitsOnlyFieldsRefusePastesHoldingAnythingElse) {
  FieldInput* mult = window->Field(IDC_MULT_HP);
  Fl::focus(mult);
  struct Case {
    const char* pasted;
    const char* shown;
    size_t changes;
  } cases[] = {{"12x", "", 0}, {"-3", "", 0}, {"345", "345", 1}, {"6 7", "345", 0}};
  for (const Case& c : cases) {
    recorder.received.clear();
    Paste(mult, c.pasted);
    EXPECT_STREQ(mult->value(), c.shown) << c.pasted;
    EXPECT_EQ(recorder.Commands().size(), c.changes) << c.pasted;
  }
  FieldInput* level = window->Field(IDC_PREV_LEVEL);
  Fl::focus(level);
  Paste(level, "Lv 9");
  EXPECT_STREQ(level->value(), "Lv 9");
}

TEST_F(FltkWindowTest, PicksRaiseSelChangeOnlyOnAnEnabledList) {
  DialogServices& d = services();
  for (const char* g : {"Male", "Female", "Zodiac Beast", "Monster"})
    d.listAppend(IDC_GENDER, g);
  int32_t selectedWhenRaised = -2;
  recorder.react = [&](DialogServices& dialog, uint32_t message, uintptr_t) {
    if (message == MSG_COMMAND) selectedWhenRaised = dialog.listSelected(IDC_GENDER);
  };
  ListControl* gender = window->List(IDC_GENDER);
  gender->Pick(2);
  ASSERT_EQ(recorder.Commands().size(), 1u);
  EXPECT_EQ(recorder.Commands()[0].id, IDC_GENDER);
  EXPECT_EQ(recorder.Commands()[0].code, NOTIFY_CBN_SELCHANGE);
  EXPECT_EQ(selectedWhenRaised, 2);
  EXPECT_STREQ(gender->input()->value(), "Zodiac Beast");
  gender->Pick(2);  // the same entry again is a pick all the same
  EXPECT_EQ(recorder.Commands().size(), 2u);

  // Up and Down on the closed list pick the neighbours, and at an end the
  // same entry again: a Windows list tells the dialog each time.
  Fl::focus(gender->input());
  recorder.received.clear();
  for (const int key : {FL_Down, FL_Down, FL_Down, FL_Up}) PressKey(*window, key, "");
  EXPECT_EQ(gender->Selected(), gender->EntryCount() - 2);
  ASSERT_EQ(recorder.Commands().size(), 4u);
  for (const Received& r : recorder.Commands()) EXPECT_EQ(r.code, NOTIFY_CBN_SELCHANGE);

  d.enableControl(IDC_GENDER, false);
  recorder.received.clear();
  // A disabled list takes no clicks: the toolkit sends it no events.
  EXPECT_FALSE(gender->arrow()->active_r());
  EXPECT_FALSE(gender->input()->active_r());
}

// As USER32 has it for a closed list: each typed character changes the edit
// text, clears the selection (the entries stay) and raises CBN_EDITCHANGE.
TEST_F(FltkWindowTest, TypingIntoAListsEditPartClearsItsSelection) {
  DialogServices& d = services();
  for (const char* level : {"0", "5", "50"}) d.listAppend(IDC_LEVEL_TO, level);
  d.listSelect(IDC_LEVEL_TO, 1);
  ListControl* list = window->List(IDC_LEVEL_TO);
  Fl::focus(list->input());
  list->input()->position(list->input()->size());
  int32_t selectedWhenRaised = -2;
  recorder.react = [&](DialogServices& dialog, uint32_t message, uintptr_t) {
    if (message == MSG_COMMAND)
      selectedWhenRaised = dialog.listSelected(IDC_LEVEL_TO);
  };
  PressKey(*window, '0', "0");
  EXPECT_STREQ(list->input()->value(), "50");
  EXPECT_EQ(list->Selected(), -1);
  EXPECT_EQ(list->EntryCount(), 3);
  EXPECT_EQ(selectedWhenRaised, -1);
  PressKey(*window, FL_BackSpace, "\b");
  ASSERT_EQ(recorder.Commands().size(), 2u);
  for (const Received& r : recorder.Commands()) {
    EXPECT_EQ(r.id, IDC_LEVEL_TO);
    EXPECT_EQ(r.code, NOTIFY_CBN_EDITCHANGE);
  }
  // The program's own writes raise nothing.
  recorder.received.clear();
  d.listSelect(IDC_LEVEL_TO, 2);
  EXPECT_TRUE(recorder.received.empty());
}

// Up and Down in a closed list's edit part, as a Windows list takes them:
// each picks (one CBN_SELCHANGE), also where the selection stays.
TEST_F(FltkWindowTest, ArrowKeysInAClosedListPickAsAWindowsListDoes) {
  struct Case {
    int32_t selected;    // selected by the program first
    bool cleared;        // then the selection cleared by the program
    const char* typed;   // then typed into the emptied edit part
    int key;
    int32_t picked;
  };
  const Case cases[] = {
      {10, false, "", FL_Down, 11},  {10, false, "", FL_Up, 9},
      {0, false, "", FL_Up, 0},      {99, false, "", FL_Down, 99},
      {30, true, "50", FL_Down, 50}, {30, true, "50", FL_Up, 50},
      {30, true, "9", FL_Down, 9},   {30, true, "abc", FL_Down, 30},
      {30, true, "5a", FL_Down, 5},
      {30, true, "", FL_Down, 30},   {30, true, "", FL_Up, 30},
  };
  DialogServices& d = services();
  for (int level = 0; level < 100; ++level) {
    d.listAppend(IDC_LEVEL_TO, std::to_string(level));
  }
  ListControl* list = window->List(IDC_LEVEL_TO);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("from ") + std::to_string(c.selected) + " typed '" + c.typed + "'");
    d.listSelect(IDC_LEVEL_TO, c.selected);
    if (c.cleared) d.listSelect(IDC_LEVEL_TO, -1);
    Fl::focus(list->input());
    for (const char* ch = c.typed; *ch != '\0'; ++ch) PressKey(*window, *ch, std::string(1, *ch));
    recorder.received.clear();
    PressKey(*window, c.key, "");
    EXPECT_EQ(list->Selected(), c.picked);
    EXPECT_EQ(list->input()->value(), std::to_string(c.picked));
    ASSERT_EQ(recorder.Commands().size(), 1u);
    EXPECT_EQ(recorder.Commands()[0].id, IDC_LEVEL_TO);
    EXPECT_EQ(recorder.Commands()[0].code, NOTIFY_CBN_SELCHANGE);
  }
}

TEST_F(FltkWindowTest, ButtonsRaiseClicksOnlyWhileEnabledAndShown) {
  DialogServices& d = services();
  window->ClickButton(window->Button(IDC_START));
  d.enableControl(IDC_RESET, false);
  window->ClickButton(window->Button(IDC_RESET));
  window->ClickButton(window->Button(IDC_PREVIEW));
  ASSERT_EQ(recorder.Commands().size(), 1u);
  EXPECT_EQ(recorder.Commands()[0].id, IDC_START);
  EXPECT_EQ(recorder.Commands()[0].code, NOTIFY_BN_CLICKED);
  EXPECT_FALSE(window->Button(IDC_PREVIEW)->visible());
}

TEST_F(FltkWindowTest, AltXPressesExit) {
  Fl::focus(window->Field(IDC_HPP));
  PressKey(*window, 'x', "x", FL_ALT);
  ASSERT_EQ(recorder.Commands().size(), 1u);
  EXPECT_EQ(recorder.Commands()[0].id, IDC_EXIT);
  EXPECT_EQ(recorder.Commands()[0].code, NOTIFY_BN_CLICKED);
}

TEST_F(FltkWindowTest, EnterAndEscapeAreCommandsAndCloseNothing) {
  struct Case {
    int key;
    const char* text;
    Fl_Widget* focus;
    int32_t id;
  } cases[] = {
      {FL_Escape, "\033", window->List(IDC_CLASS)->input(), ID_CANCEL},
      {FL_Enter, "\r", window->List(IDC_CLASS)->input(), ID_OK},
      {FL_Enter, "\r", window->Field(IDC_HPP), ID_OK},
      {FL_Escape, "\033", window->Note(), ID_CANCEL},
      {FL_Escape, "\033", nullptr, ID_CANCEL},
      {FL_Enter, "\r", window->Button(IDC_START), IDC_START},  // a focused button is pressed
  };
  for (const Case& c : cases) {
    recorder.received.clear();
    Fl::focus(c.focus);
    PressKey(*window, c.key, c.text);
    ASSERT_EQ(recorder.received.size(), 1u) << c.id;
    EXPECT_EQ(recorder.received[0].message, MSG_COMMAND);
    EXPECT_EQ(recorder.received[0].id, c.id);
    EXPECT_TRUE(window->shown());
  }
  // Enter in the Note makes a new line where the caret is, and no command.
  NoteEditor* note = window->Note();
  note->SetText("ab");
  note->insert_position(1);
  recorder.received.clear();
  Fl::focus(note);
  PressKey(*window, FL_Enter, "\r");
  PressKey(*window, FL_KP_Enter, "\r");
  EXPECT_EQ(note->Text(), "a\r\n\r\nb");
  EXPECT_TRUE(recorder.received.empty());
  // The window's close command is the only close.
  recorder.received.clear();
  Fl::handle(FL_CLOSE, window.get());
  ASSERT_EQ(recorder.received.size(), 1u);
  EXPECT_EQ(recorder.received[0].message, MSG_CLOSE);
  EXPECT_TRUE(window->shown());  // the procedure decides, not the toolkit
}

TEST_F(FltkWindowTest, TabVisitsTheTabStopsInTemplateOrder) {
  const std::vector<int32_t> order = {
      IDC_CLASS,      IDC_GENDER,  IDC_START,   IDC_EXIT,    IDC_LEVEL_TO, IDC_RESET,   IDC_UPDATE,
      IDC_BASE_CLASS, IDC_MULT_HP, IDC_MULT_MP, IDC_MULT_PA, IDC_MULT_MA,  IDC_MULT_SP, IDC_C_HP,
      IDC_C_MP,       IDC_C_PA,    IDC_C_MA,    IDC_C_SP,    IDC_CLASS};
  auto focusOf = [&](int32_t id) -> Fl_Widget* {
    if (ListControl* list = window->List(id)) return list->input();
    return window->Control(id);
  };
  EXPECT_EQ(Fl::focus(), focusOf(IDC_CLASS));  // where the dialog opens
  for (size_t i = 1; i < order.size(); ++i) {
    PressKey(*window, FL_Tab, "\t");
    EXPECT_EQ(Fl::focus(), focusOf(order[i])) << "step " << i << ", expected " << order[i];
  }
  PressKey(*window, FL_Tab, "\t", FL_SHIFT);
  EXPECT_EQ(Fl::focus(), focusOf(IDC_C_SP));
  // Disabled controls are passed over.
  DialogServices& d = services();
  d.enableControl(IDC_GENDER, false);
  d.enableControl(IDC_START, false);
  Fl::focus(focusOf(IDC_CLASS));
  PressKey(*window, FL_Tab, "\t");
  EXPECT_EQ(Fl::focus(), focusOf(IDC_EXIT));
  // A field without a tab stop is left for the next stop after it.
  Fl::focus(window->Field(IDC_HPP));
  PressKey(*window, FL_Tab, "\t");
  EXPECT_EQ(Fl::focus(), focusOf(IDC_CLASS));
  EXPECT_TRUE(recorder.received.empty());
}

// A control that disables itself while it has the focus (Base Class, Reset,
// Update) first hands the focus to the next enabled tab stop, so the
// keyboard goes on from there.
TEST_F(FltkWindowTest, DisablingTheFocusedControlMovesTheFocusToTheNextTabStop) {
  DialogServices& d = services();
  struct Case {
    int32_t focused;
    Fl_Widget* expected;
  } cases[] = {
      {IDC_RESET, window->Button(IDC_UPDATE)},
      {IDC_UPDATE, window->Button(IDC_BASE_CLASS)},  // Reset, now disabled, is passed over
      {IDC_BASE_CLASS, window->Field(IDC_MULT_HP)},
      {IDC_CLASS, window->List(IDC_GENDER)->input()},
  };
  for (const Case& c : cases) {
    Fl_Widget* widget = window->Control(c.focused);
    if (ListControl* list = window->List(c.focused)) widget = list->input();
    Fl::focus(widget);
    d.enableControl(c.focused, false);
    EXPECT_EQ(Fl::focus(), c.expected) << "after disabling " << c.focused;
  }
  // Disabling a control without the focus leaves the focus where it is.
  d.enableControl(IDC_EXIT, false);
  EXPECT_EQ(Fl::focus(), window->List(IDC_GENDER)->input());
  EXPECT_TRUE(recorder.received.empty());
}

TEST_F(FltkWindowTest, MessageBoxIsTheWarningBoxTitledErrorWithOneOk) {
  struct Seen {
    std::string title, icon;
    std::vector<std::string> buttons;
  } seen;
  Fl::add_timeout(
      0.2,
      [](void* data) {
        auto& seen = *static_cast<Seen*>(data);
        Fl_Widget* icon = fl_message_icon();
        Fl_Window* box = icon->window();
        seen.title = box->label() ? box->label() : "";
        seen.icon = icon->label() ? icon->label() : "";
        for (int i = 0; i < box->children(); ++i) {
          auto* button = dynamic_cast<Fl_Button*>(box->child(i));
          if (button && button->visible()) seen.buttons.push_back(button->label());
        }
        box->hide();
      },
      &seen);
  services().showMessage("MISSING A FILE!!", "ERROR");
  EXPECT_EQ(seen.title, "ERROR");
  EXPECT_EQ(seen.icon, "!");
  EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK"});
}

// The driver against a procedure that writes and enables as the controller
// does, read back through its snapshot.
TEST(FltkDriver, ActsAndReadsBackThroughTheWidgets) {
  Recorder recorder;
  recorder.react = [](DialogServices& d, uint32_t message, uintptr_t wParam) {
    if (message == MSG_INITDIALOG) {
      for (const char* g : {"Male", "Female"}) d.listAppend(IDC_GENDER, g);
      d.listSelect(IDC_GENDER, 0);
      d.enableControl(IDC_START, false);
      d.setFieldText(IDC_NOTE, "a\r\nb");
    }
    if (message == MSG_COMMAND && (wParam & 0xFFFF) == IDC_EXIT) d.endDialog(0);
  };
  std::unique_ptr<DialogDriver> driver = OpenFltkDriver(recorder);
  driver->typeText(IDC_HPP, "1a2");
  driver->setText(IDC_MPP, "9x");  // refused whole
  driver->setText(IDC_LEVEL, "L 1 ");
  driver->pick(IDC_GENDER, 1);
  driver->pick(IDC_GENDER, 5);
  driver->click(IDC_START);
  driver->pressEnter();
  driver->pressEscape();
  DialogSnapshot open = driver->snapshot();
  EXPECT_FALSE(open.ended);
  EXPECT_EQ(open.fields[IDC_HPP], "12");
  EXPECT_EQ(open.fields[IDC_MPP], "");
  EXPECT_EQ(open.fields[IDC_LEVEL], "L 1 ");
  EXPECT_EQ(open.note, "a\r\nb");
  EXPECT_EQ(open.lists[IDC_GENDER].selected, 1);
  EXPECT_EQ(open.lists[IDC_GENDER].entries, (std::vector<std::string>{"Male", "Female"}));
  EXPECT_FALSE(open.enabled[IDC_START]);
  EXPECT_TRUE(open.enabled[IDC_EXIT]);
  EXPECT_EQ(open.fields.size(), SnapshotFieldIds().size());

  std::vector<std::pair<int32_t, uint32_t>> commands;
  for (const Received& r : recorder.Commands()) commands.emplace_back(r.id, r.code);
  const std::vector<std::pair<int32_t, uint32_t>> expected = {{IDC_HPP, NOTIFY_EN_CHANGE},
                                                              {IDC_HPP, NOTIFY_EN_CHANGE},
                                                              {IDC_LEVEL, NOTIFY_EN_CHANGE},
                                                              {IDC_GENDER, NOTIFY_CBN_SELCHANGE},
                                                              {ID_OK, 0},
                                                              {ID_CANCEL, 0}};
  EXPECT_EQ(commands, expected);

  driver->click(IDC_EXIT);
  driver->click(IDC_EXIT);  // nothing once ended
  DialogSnapshot ended = driver->snapshot();
  EXPECT_TRUE(ended.ended);
  EXPECT_EQ(ended.result, std::optional<intptr_t>(0));
  EXPECT_EQ(recorder.Commands().size(), expected.size() + 1);
  EXPECT_EQ(recorder.received.back().message, MSG_DESTROY);
  driver.reset();
}

}  // namespace
}  // namespace varnoth
