// A person at the dialog, for scripted runs: the user actions of a session
// script and a snapshot of what the dialog shows. Every back end that can be
// driven implements DialogDriver over its own dialog.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dialog_services.h"

namespace varnoth {

struct ShownMessage {
  std::string caption;
  std::string text;
};

struct ListSnapshot {
  std::vector<std::string> entries;
  int32_t selected = -1;
};

// What the dialog shows, read back from the dialog itself.
struct DialogSnapshot {
  bool ended = false;
  std::optional<intptr_t> result;         // set once ended
  std::vector<ShownMessage> messages;     // every message box so far, oldest first
  std::map<int32_t, std::string> fields;  // every single-line edit field by id
  std::string note;                       // the Note field, line breaks as CR LF
  std::map<int32_t, ListSnapshot> lists;  // IDC_CLASS, IDC_GENDER, IDC_LEVEL_TO
  std::map<int32_t, bool> enabled;        // the lists and the buttons
};

// The user actions. Each does nothing once the dialog has ended; after each,
// the messages the dialog posted to itself are handled before it returns.
// Message boxes are recorded and dismissed with OK at once.
// - pick: if list `id` is enabled and `index` names an entry, selects it and
//   sends CBN_SELCHANGE; otherwise nothing.
// - click: if button `id` is enabled and visible, BN_CLICKED; otherwise nothing.
// - setText: replaces the whole text in one edit (one EN_CHANGE), cut at
//   FIELD_TEXT_LIMIT bytes; a digits-only field refuses a text holding
//   anything but 0 to 9.
// - typeText: appends the characters one by one, each raising EN_CHANGE; a
//   digits-only field refuses each non-digit, and a full field (at
//   FIELD_TEXT_LIMIT bytes) every character.
// - editList: types the characters one by one into the edit part of the
//   closed list `id`, if it is enabled: each is appended to the edit text,
//   clears the selection (the entries stay) and raises CBN_EDITCHANGE; a
//   character that would take the edit text past FIELD_TEXT_LIMIT bytes is
//   refused.
// - pressListKey: Down (step 1) or Up (step -1) in the edit part of the
//   closed list `id`, if it is enabled and holds entries. With an entry
//   selected, the list selects the one after (before) it, staying at the
//   ends. With none, it selects its current entry: the one last selected,
//   or the one typing led to since (each typed character that leaves an
//   edit text some entry begins with, ignoring ASCII case, leads to the
//   first such entry; other texts lead nowhere new); entry 0 when neither
//   names one. Either way the edit part shows the entry and CBN_SELCHANGE
//   follows, also when the selection stays where it was.
// - pressEnter / pressEscape: command ID_OK / ID_CANCEL with code 0.
// - closeWindow: the window's close command (MSG_CLOSE).
class DialogDriver {
 public:
  virtual void pick(int32_t id, int32_t index) = 0;
  virtual void click(int32_t id) = 0;
  virtual void setText(int32_t id, const std::string& text) = 0;
  virtual void typeText(int32_t id, const std::string& text) = 0;
  virtual void editList(int32_t id, const std::string& text) = 0;
  virtual void pressListKey(int32_t id, int32_t step) = 0;
  virtual void pressEnter() = 0;
  virtual void pressEscape() = 0;
  virtual void closeWindow() = 0;
  virtual DialogSnapshot snapshot() = 0;

  // Releases the dialog.
  virtual ~DialogDriver() = default;
};

// The ids a snapshot reports, in id order.
inline const std::vector<int32_t>& SnapshotFieldIds() {
  static const std::vector<int32_t> ids = {1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010,
                                           1011, 1012, 1013, 1014, 1019, 1020, 1021, 1022,
                                           1023, 1025, 1026, 1030, 1031, 1032, 1038, 1039,
                                           1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047};
  return ids;
}
inline const std::vector<int32_t>& SnapshotListIds() {
  static const std::vector<int32_t> ids = {1015, 1016, 1027};
  return ids;
}
inline const std::vector<int32_t>& SnapshotEnabledIds() {
  static const std::vector<int32_t> ids = {1015, 1016, 1017, 1018, 1024, 1027, 1029, 1036};
  return ids;
}

}  // namespace varnoth
