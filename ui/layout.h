// The main dialog's frame and its 84 controls in template order (which is
// also the tab order): the one source every back end lays out from.
// Positions and sizes are in dialog units of the dialog's font.
#pragma once

#include <array>
#include <cstdint>

#include "control_ids.h"

namespace varnoth {

enum class ControlKind { Label, GroupBox, Edit, ComboBox, PushButton };

inline constexpr int32_t NO_ID = -1;  // labels and group boxes

struct ControlLayout {
  int32_t id;          // IDC_... or NO_ID
  const char* name;    // "IDC_HPP", or "" for a control without an id
  ControlKind kind;
  const char* text;    // caption; "" for edit fields and lists
  int32_t x, y, width, height;
  bool tabStop;
  bool digitsOnly;     // edit fields that take only 0 to 9
  bool multiLine;      // the Note field: both scroll bars, never wraps
  bool hidden;         // the Preview button
};

struct FrameLayout {
  const char* caption;  // "VARNOTH"
  const char* fontName;
  int32_t fontPoints;
  int32_t x, y, width, height;  // from the screen's top-left corner
  bool minimizeBox, maximizeBox, sizingBorder;
};

inline constexpr int32_t CONTROL_COUNT = 84;

// A list's height above is the closed list and its dropped-down part
// together, as the window system's template gives it; the closed list alone
// is as high as a single-line edit field. (USER32 sizes the closed part
// itself; the other back ends take it from here.)
inline constexpr int32_t CLOSED_LIST_HEIGHT = 12;

extern const FrameLayout MAIN_FRAME;
extern const std::array<ControlLayout, CONTROL_COUNT> MAIN_CONTROLS;

// The layout of the control with this id, or nullptr.
const ControlLayout* FindControl(int32_t id);

}  // namespace varnoth
