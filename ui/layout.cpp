// The main dialog's layout table. Order matters: it is the template order
// and so the tab order.
#include "layout.h"

namespace varnoth {

// The controls in the table below are placed from the dialog's own corner, not the screen's, and
// keep 7 units clear of the frame. The Note field and the Exit button end at x 353 (179 + 174 and
// 310 + 43) of 360, and the lowest group boxes end at y 269 (232 + 37) of 276. A control that
// reaches past 353 or 269 eats into that margin; past 360 or 276 it leaves the frame. The last
// three flags give a minimize box but no maximize box or sizing border, so fixed positions are
// enough.
const FrameLayout MAIN_FRAME{"VARNOTH", "MS Sans Serif", 8, 70, 30, 360, 276, true, false, false};

// {id, name, kind, text, x, y, width, height, tabStop, digitsOnly, multiLine, hidden}
const std::array<ControlLayout, CONTROL_COUNT> MAIN_CONTROLS{{
    {NO_ID, "", ControlKind::Label, "HPP", 11, 147, 16, 10, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "MPP", 11, 163, 16, 10, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "PAP", 11, 179, 16, 10, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "MAP", 11, 195, 16, 10, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "SPP", 11, 211, 16, 10, false, false, false, false},
    {IDC_HPP, "IDC_HPP", ControlKind::Edit, "", 32, 144, 52, 12, false, true, false, false},
    {IDC_MPP, "IDC_MPP", ControlKind::Edit, "", 32, 160, 52, 12, false, true, false, false},
    {IDC_PAP, "IDC_PAP", ControlKind::Edit, "", 32, 176, 52, 12, false, true, false, false},
    {IDC_MAP, "IDC_MAP", ControlKind::Edit, "", 32, 192, 52, 12, false, true, false, false},
    {IDC_SPP, "IDC_SPP", ControlKind::Edit, "", 32, 208, 52, 12, false, true, false, false},
    {NO_ID, "", ControlKind::Label, "HP", 17, 50, 11, 10, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "MP", 17, 66, 11, 10, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "PA", 17, 82, 11, 10, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "MA", 17, 98, 11, 10, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "SP", 17, 114, 11, 10, false, false, false, false},
    {IDC_HP, "IDC_HP", ControlKind::Edit, "", 33, 47, 29, 12, false, true, false, false},
    {IDC_MP, "IDC_MP", ControlKind::Edit, "", 33, 63, 29, 12, false, true, false, false},
    {IDC_PA, "IDC_PA", ControlKind::Edit, "", 33, 79, 15, 12, false, true, false, false},
    {IDC_MA, "IDC_MA", ControlKind::Edit, "", 33, 95, 15, 12, false, true, false, false},
    {IDC_SP, "IDC_SP", ControlKind::Edit, "", 33, 111, 15, 12, false, true, false, false},
    {NO_ID, "", ControlKind::Label, "Class/Character", 7, 7, 54, 9, false, false, false, false},
    {IDC_CLASS, "IDC_CLASS", ControlKind::ComboBox, "", 67, 7, 120, 187, true, false, false, false},
    {NO_ID, "", ControlKind::Label, "Gender", 190, 7, 26, 9, false, false, false, false},
    {IDC_GENDER, "IDC_GENDER", ControlKind::ComboBox, "", 216, 7, 40, 87, true, false, false, false},
    {IDC_START, "IDC_START", ControlKind::PushButton, "Start", 296, 7, 25, 15, true, false, false, false},
    {IDC_EXIT, "IDC_EXIT", ControlKind::PushButton, "E&xit", 310, 241, 43, 17, true, false, false, false},
    {NO_ID, "", ControlKind::Label, "Level:", 17, 34, 23, 10, false, false, false, false},
    {IDC_LEVEL, "IDC_LEVEL", ControlKind::Edit, "", 41, 31, 14, 12, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "HP", 95, 50, 11, 10, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "MP", 95, 66, 11, 10, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "PA", 95, 82, 11, 10, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "MA", 95, 98, 11, 10, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "SP", 95, 114, 11, 10, false, false, false, false},
    {IDC_PREV_HP, "IDC_PREV_HP", ControlKind::Edit, "", 110, 45, 29, 12, false, true, false, false},
    {IDC_PREV_MP, "IDC_PREV_MP", ControlKind::Edit, "", 110, 61, 29, 12, false, true, false, false},
    {IDC_PREV_PA, "IDC_PREV_PA", ControlKind::Edit, "", 110, 77, 15, 12, false, true, false, false},
    {IDC_PREV_MA, "IDC_PREV_MA", ControlKind::Edit, "", 110, 93, 15, 12, false, true, false, false},
    {IDC_PREV_SP, "IDC_PREV_SP", ControlKind::Edit, "", 110, 109, 15, 12, false, true, false, false},
    {NO_ID, "", ControlKind::Label, "Level:", 95, 34, 23, 10, false, false, false, false},
    {IDC_PREV_LEVEL, "IDC_PREV_LEVEL", ControlKind::Edit, "", 119, 32, 14, 12, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "Lvl Change to", 174, 26, 47, 9, false, false, false, false},
    {IDC_LEVEL_TO, "IDC_LEVEL_TO", ControlKind::ComboBox, "", 182, 37, 25, 157, true, false, false, false},
    {IDC_RESET, "IDC_RESET", ControlKind::PushButton, "Reset", 324, 7, 25, 15, true, false, false, false},
    {IDC_UPDATE, "IDC_UPDATE", ControlKind::PushButton, "Update Current stats", 215, 37, 71, 13, true, false, false, false},
    {NO_ID, "", ControlKind::GroupBox, "Statpoints", 7, 133, 81, 93, true, false, false, false},
    {NO_ID, "", ControlKind::GroupBox, "Current Stats", 7, 21, 65, 107, true, false, false, false},
    {NO_ID, "", ControlKind::GroupBox, "LvlChange Preview", 90, 21, 76, 106, true, false, false, false},
    {NO_ID, "", ControlKind::Label, "HPP", 94, 147, 16, 10, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "MPP", 94, 163, 16, 10, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "PAP", 94, 179, 16, 10, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "MAP", 94, 195, 16, 10, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "SPP", 94, 211, 16, 10, false, false, false, false},
    {IDC_PREV_HPP, "IDC_PREV_HPP", ControlKind::Edit, "", 115, 144, 52, 12, false, true, false, false},
    {IDC_PREV_MPP, "IDC_PREV_MPP", ControlKind::Edit, "", 115, 160, 52, 12, false, true, false, false},
    {IDC_PREV_PAP, "IDC_PREV_PAP", ControlKind::Edit, "", 115, 176, 52, 12, false, true, false, false},
    {IDC_PREV_MAP, "IDC_PREV_MAP", ControlKind::Edit, "", 115, 192, 52, 12, false, true, false, false},
    {IDC_PREV_SPP, "IDC_PREV_SPP", ControlKind::Edit, "", 115, 208, 52, 12, false, true, false, false},
    {NO_ID, "", ControlKind::GroupBox, "Statpoint Change Prev", 90, 133, 81, 93, true, false, false, false},
    {IDC_PREVIEW, "IDC_PREVIEW", ControlKind::PushButton, "Preview", 307, 41, 18, 11, true, false, false, true},
    {IDC_BASE_CLASS, "IDC_BASE_CLASS", ControlKind::PushButton, "Base Class", 261, 7, 30, 19, true, false, false, false},
    {NO_ID, "", ControlKind::Label, "Note:", 179, 53, 20, 8, false, false, false, false},
    {IDC_NOTE, "IDC_NOTE", ControlKind::Edit, "", 179, 61, 174, 164, false, false, true, false},
    {IDC_MULT_HP, "IDC_MULT_HP", ControlKind::Edit, "", 15, 252, 20, 12, true, true, false, false},
    {IDC_MULT_MP, "IDC_MULT_MP", ControlKind::Edit, "", 38, 252, 20, 12, true, true, false, false},
    {IDC_MULT_PA, "IDC_MULT_PA", ControlKind::Edit, "", 61, 252, 20, 12, true, true, false, false},
    {IDC_MULT_MA, "IDC_MULT_MA", ControlKind::Edit, "", 84, 252, 20, 12, true, true, false, false},
    {IDC_MULT_SP, "IDC_MULT_SP", ControlKind::Edit, "", 107, 252, 20, 12, true, true, false, false},
    {IDC_C_HP, "IDC_C_HP", ControlKind::Edit, "", 145, 251, 20, 12, true, true, false, false},
    {IDC_C_MP, "IDC_C_MP", ControlKind::Edit, "", 169, 251, 20, 12, true, true, false, false},
    {IDC_C_PA, "IDC_C_PA", ControlKind::Edit, "", 191, 251, 20, 12, true, true, false, false},
    {IDC_C_MA, "IDC_C_MA", ControlKind::Edit, "", 215, 251, 20, 12, true, true, false, false},
    {IDC_C_SP, "IDC_C_SP", ControlKind::Edit, "", 237, 251, 20, 12, true, true, false, false},
    {NO_ID, "", ControlKind::Label, "HP", 20, 242, 13, 8, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "MP", 42, 242, 13, 8, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "PA", 66, 242, 13, 8, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "MA", 87, 242, 13, 8, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "SP", 112, 242, 13, 8, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "HP", 151, 241, 13, 8, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "MP", 173, 241, 13, 8, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "PA", 196, 241, 13, 8, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "MA", 218, 241, 13, 8, false, false, false, false},
    {NO_ID, "", ControlKind::Label, "SP", 242, 241, 13, 8, false, false, false, false},
    {NO_ID, "", ControlKind::GroupBox, "Class Multiplier Values", 7, 232, 126, 37, true, false, false, false},
    {NO_ID, "", ControlKind::GroupBox, "C Values", 139, 232, 126, 37, true, false, false, false},
}};

// Walks the table from the top and stops at the first match. For IDC_HPP it passes the five labels
// HPP to SPP and returns the sixth row. If two rows ever shared an id, the earlier one would win,
// which is also the row MakeHeadlessDialog() keeps. The pointer leads into the constant table
// itself, so it stays valid while the program runs and the caller must not delete it.
const ControlLayout* FindControl(int32_t id) {
  // The loop variable has to stay a reference, because its address is what gets returned; the
  // address of a copy would dangle as soon as the function ends. A lookup compares up to 84 rows,
  // so code that needs every control does better to loop over the table once, as
  // MakeHeadlessDialog() does.
  for (const ControlLayout& control : MAIN_CONTROLS) {
    // Labels and group boxes all carry NO_ID, so that value names no single control. Without the
    // second test, FindControl(NO_ID) would match the very first row, the label HPP, and hand its
    // position and size to the caller as if they had been asked for. With the test, NO_ID runs
    // through the whole table and finds nothing, just as an unknown id does.
    if (control.id == id && id != NO_ID) return &control;
  }
  // Reached for NO_ID and for an id that no row has. Nothing aborts here, unlike in the services
  // of the in-memory dialog, so a caller has to test the pointer before reading through it unless
  // it knows the id is in the table.
  return nullptr;
}

}  // namespace varnoth
