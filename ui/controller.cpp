// The dialog controller: the opening, the two stages of command handling
// and the button handlers, working the dialog only through its services.
// Many writes below re-enter MainDialogProc through EN_CHANGE before they
// return; the order of every step is what keeps those cascades harmless.
#include "ui/controller.h"

#include <array>
#include <string>
#include <utility>

#include "model/level_change.h"
#include "model/stat_formula.h"
#include "ui/control_ids.h"
#include "ui/help_text.h"

namespace varnoth {

namespace {

using FieldGroup = std::array<int32_t, 5>;

// Every group in the order HP, MP, PA, MA, SP, which is also its writing order.
constexpr FieldGroup STATPOINT_FIELDS = {IDC_HPP, IDC_MPP, IDC_PAP, IDC_MAP, IDC_SPP};
constexpr FieldGroup CURRENT_STAT_FIELDS = {IDC_HP, IDC_MP, IDC_PA, IDC_MA, IDC_SP};
constexpr FieldGroup PREVIEW_STAT_FIELDS = {IDC_PREV_HP, IDC_PREV_MP, IDC_PREV_PA, IDC_PREV_MA,
                                            IDC_PREV_SP};
constexpr FieldGroup PREVIEW_STATPOINT_FIELDS = {IDC_PREV_HPP, IDC_PREV_MPP, IDC_PREV_PAP,
                                                 IDC_PREV_MAP, IDC_PREV_SPP};
constexpr FieldGroup MULTIPLIER_FIELDS = {IDC_MULT_HP, IDC_MULT_MP, IDC_MULT_PA, IDC_MULT_MA,
                                          IDC_MULT_SP};
constexpr FieldGroup CVALUE_FIELDS = {IDC_C_HP, IDC_C_MP, IDC_C_PA, IDC_C_MA, IDC_C_SP};

constexpr const char* GENDER_ENTRIES[] = {"Male", "Female", "Zodiac Beast", "Monster"};

struct Controller {
  SimState& state;
  DialogServices& dialog;

  void SetNumber(int32_t id, uint32_t value) const {
    dialog.setFieldNumber(id, value);
  }
  void SetText(int32_t id, const std::string& text) const {
    dialog.setFieldText(id, text);
  }
  uint32_t ReadNumber(int32_t id) const { return dialog.readFieldNumber(id); }
  void Enable(int32_t id, bool on) const { dialog.enableControl(id, on); }
  void Select(int32_t id, int32_t index) const { dialog.listSelect(id, index); }
  int32_t Selected(int32_t id) const { return dialog.listSelected(id); }
  std::optional<std::string> EntryText(int32_t id, int32_t index) const {
    return dialog.listEntryText(id, index);
  }
  void Append(int32_t id, const std::string& text) const {
    dialog.listAppend(id, text);
  }

  StatRow ReadGroup(const FieldGroup& fields) const {
    StatRow row{};
    for (size_t k = 0; k < fields.size(); ++k) row[k] = ReadNumber(fields[k]);
    return row;
  }
  void WriteGroup(const FieldGroup& fields, const StatRow& row) const {
    for (size_t k = 0; k < fields.size(); ++k) SetNumber(fields[k], row[k]);
  }
  void BlankGroup(const FieldGroup& fields) const {
    for (int32_t id : fields) SetText(id, "");
  }

  Gender CurrentGender() const { return static_cast<Gender>(state.gender); }
  bool StartHasRun() const { return state.currentStatpoints[HP] > 1; }
  bool PreviewShown() const { return ReadNumber(IDC_PREV_HP) != 0; }

  // Levels are never negative once shown: 0 before Start, 1..99 after.
  void WriteLevel(int32_t id, int32_t level) const { SetNumber(id, static_cast<uint32_t>(level)); }

  void ShowCurrentStats() const {
    state.currentStats =
        ComputeStats(state.currentStatpoints, ReadGroup(MULTIPLIER_FIELDS), CurrentGender());
    WriteLevel(IDC_LEVEL, state.currentLevel);
    WriteGroup(CURRENT_STAT_FIELDS, state.currentStats);
  }

  void ShowPreviewStats() const {
    state.previewStats =
        ComputeStats(state.previewStatpoints, ReadGroup(MULTIPLIER_FIELDS), CurrentGender());
    WriteLevel(IDC_PREV_LEVEL, state.previewLevel);
    WriteGroup(PREVIEW_STAT_FIELDS, state.previewStats);
  }

  void ShowStatpoints() const { WriteGroup(STATPOINT_FIELDS, state.currentStatpoints); }
  void ShowPreviewStatpoints() const {
    WriteGroup(PREVIEW_STATPOINT_FIELDS, state.previewStatpoints);
  }

  void ClearCurrentStats() const {
    BlankGroup(CURRENT_STAT_FIELDS);
    SetText(IDC_LEVEL, "");
  }
  void ClearPreviewStats() const {
    BlankGroup(PREVIEW_STAT_FIELDS);
    SetText(IDC_PREV_LEVEL, "");
  }
  void ClearStatpoints() const { BlankGroup(STATPOINT_FIELDS); }
  void ClearPreviewStatpoints() const { BlankGroup(PREVIEW_STATPOINT_FIELDS); }

  void DropPreview() const {
    ClearPreviewStats();
    ClearPreviewStatpoints();
    Enable(IDC_UPDATE, false);
  }

  // The text of the selected class entry; with none selected, the text this
  // lookup read the time before.
  const std::string& LookupText(std::string& last) const {
    if (std::optional<std::string> text = EntryText(IDC_CLASS, Selected(IDC_CLASS))) {
      last = std::move(*text);
    }
    return last;
  }

  void ShowCValues() const {
    const std::optional<int32_t>& row = state.cValueRowIndex;
    WriteGroup(CVALUE_FIELDS,
               row ? state.tables.cValues.rows[static_cast<size_t>(*row)].cValues : StatRow{});
  }

  void ShowClassMultipliers() const {
    const std::optional<int32_t>& row = state.classRowIndex;
    WriteGroup(MULTIPLIER_FIELDS,
               row ? state.tables.classes.rows[static_cast<size_t>(*row)].multipliers : StatRow{});
  }

  // C values first: their writes may run previews that read the multiplier
  // fields, which still show the old class until the second half.
  void ShowClassValues() const {
    state.cValueRowIndex =
        FindCValueRow(state.tables.cValues, LookupText(state.lastCValueLookupText));
    ShowCValues();
    state.classRowIndex = FindClassRow(state.tables.classes, LookupText(state.lastClassLookupText));
    ShowClassMultipliers();
  }

  void FillLevelList() const {
    for (int32_t level = 0; level <= MAX_LEVEL; ++level) {
      Append(IDC_LEVEL_TO, std::to_string(level));
    }
  }

  void FillClassList() const {
    for (const ClassRecord& row : state.tables.classes.rows) Append(IDC_CLASS, ClassEntryText(row));
  }

  // Sent, not posted: the preview has run when the send returns.
  void SendPreview() const { dialog.sendCommand(IDC_PREVIEW, NOTIFY_BN_CLICKED); }

  void Opening() const {
    state.currentStatpoints[HP] = 0;
    LoadedTables loaded = state.givenTables ? *state.givenTables : LoadTables();
    state.tables = std::move(loaded.tables);
    if (loaded.missing) {
      dialog.showMessage("MISSING A FILE!!", "ERROR");
      // Queued: the opening still runs to its end, then the loop ends the dialog.
      dialog.postClose();
    }
    FillLevelList();
    for (int32_t id : {IDC_RESET, IDC_LEVEL_TO, IDC_UPDATE, IDC_START}) Enable(id, false);
    for (const char* gender : GENDER_ENTRIES) Append(IDC_GENDER, gender);
    FillClassList();
    Select(IDC_CLASS, 0);
    Select(IDC_GENDER, 0);
    SetText(IDC_NOTE, HELP_TEXT);
    ShowClassValues();
  }

  void RunPreview() const {
    state.targetLevel = Selected(IDC_LEVEL_TO);
    std::optional<LevelPreview> preview;
    // The C value fields are read only when a level loop is to run.
    if (HasLevelLoop(state.currentLevel, state.targetLevel)) {
      state.cValues = ReadGroup(CVALUE_FIELDS);
      preview = PreviewLevelChange(state.currentLevel, state.targetLevel, state.currentStatpoints,
                                   state.cValues);
    }
    if (!preview) {
      DropPreview();
      return;
    }
    state.previewLevel = preview->level;
    state.previewStatpoints = preview->statpoints;
    ShowPreviewStatpoints();
    ShowPreviewStats();
    Enable(IDC_UPDATE, true);
  }

  void BaseClass() const {
    state.chosenClassIndex = Selected(IDC_CLASS);
    state.gender = Selected(IDC_GENDER);
    // With no entry selected the text chosen before stands.
    if (std::optional<std::string> text = EntryText(IDC_CLASS, state.chosenClassIndex)) {
      state.chosenClassText = std::move(*text);
    }
    ApplyBaseClass(CurrentGender(), ClassCodeOf(state.chosenClassText), state.currentStatpoints);
    Enable(IDC_GENDER, false);
    dialog.listEmpty(IDC_CLASS);
    Append(IDC_CLASS, state.chosenClassText);
    Enable(IDC_START, true);
    Enable(IDC_RESET, true);
    // Signed: a gender list with nothing selected (-1) gets the job entries too.
    if (state.gender < ZodiacBeast) {
      for (int32_t row : JobWindowRows(state.tables.classes)) {
        Append(IDC_CLASS, JobEntryText(state.tables.classes.rows[static_cast<size_t>(row)]));
      }
    }
    Select(IDC_CLASS, 0);
    Enable(IDC_BASE_CLASS, false);
  }

  void Start() const {
    state.currentLevel = 1;
    const std::string text = EntryText(IDC_CLASS, Selected(IDC_CLASS)).value_or("");
    RollStartStatpoints(CurrentGender(), ClassCodeOf(text), state.currentStatpoints, state.random);
    ShowStatpoints();
    ShowCurrentStats();
    Enable(IDC_LEVEL_TO, true);
    Select(IDC_LEVEL_TO, 0);
  }

  void Update() const {
    Enable(IDC_START, false);
    state.currentStatpoints = state.previewStatpoints;
    state.currentLevel = state.previewLevel;
    ShowCurrentStats();
    ShowStatpoints();
    DropPreview();
  }

  void Reset() const {
    for (int32_t id : {IDC_RESET, IDC_LEVEL_TO, IDC_UPDATE, IDC_START}) Enable(id, false);
    Enable(IDC_BASE_CLASS, true);
    Enable(IDC_GENDER, true);
    // The level goes blank before the statpoints do, so clearing them
    // stores nothing through their own reaction.
    ClearCurrentStats();
    ClearPreviewStats();
    ClearStatpoints();
    ClearPreviewStatpoints();
    dialog.listEmpty(IDC_CLASS);
    FillClassList();
    Select(IDC_CLASS, state.chosenClassIndex);
    state.currentStatpoints = StatRow{};
    ShowClassValues();
  }

  void ListPicked(int32_t id) const {
    if (id == IDC_LEVEL_TO) {
      SendPreview();
      Enable(IDC_START, false);
    } else if (id == IDC_CLASS) {
      ShowClassValues();
      if (StartHasRun()) {
        ShowCurrentStats();
        ClearPreviewStats();
        ClearPreviewStatpoints();
        Select(IDC_LEVEL_TO, 0);
        Enable(IDC_UPDATE, false);
      }
    }
    // The gender is read only at Base Class.
  }

  static int32_t GroupIndex(const FieldGroup& fields, int32_t id) {
    for (size_t k = 0; k < fields.size(); ++k) {
      if (fields[k] == id) return static_cast<int32_t>(k);
    }
    return -1;
  }

  // Three separate tests: an id is in one group at most, but each guard
  // reads what the fields show at the moment.
  void FieldChanged(int32_t id) const {
    if (GroupIndex(MULTIPLIER_FIELDS, id) >= 0 && StartHasRun()) {
      ShowCurrentStats();
      SendPreview();
    }
    if (GroupIndex(CVALUE_FIELDS, id) >= 0 && PreviewShown()) {
      SendPreview();
    }
    const int32_t statpoint = GroupIndex(STATPOINT_FIELDS, id);
    if (statpoint >= 0 && ReadNumber(IDC_LEVEL) != 0) {
      const uint32_t value = ReadNumber(id);
      if (value >= 1 && value <= STATPOINT_CAP) {
        state.currentStatpoints[static_cast<size_t>(statpoint)] = value;
        ShowCurrentStats();
        if (PreviewShown()) SendPreview();
      }
    }
  }

  void Command(int32_t id, uint32_t code) const {
    if (code == NOTIFY_CBN_SELCHANGE) {
      ListPicked(id);
    } else if (code == NOTIFY_EN_CHANGE) {
      FieldChanged(id);
    }
    switch (id) {
      case IDC_START:
        Start();
        break;
      case IDC_EXIT:
        dialog.endDialog(0);
        break;
      case IDC_RESET:
        Reset();
        break;
      case IDC_UPDATE:
        Update();
        break;
      case IDC_PREVIEW:
        RunPreview();
        break;
      case IDC_BASE_CLASS:
        BaseClass();
        break;
      default:
        // Enter (ID_OK), Esc (ID_CANCEL) and every field and list: nothing.
        break;
    }
  }
};

}  // namespace

intptr_t MainDialogProc(SimState& state, DialogServices& dialog, uint32_t message,
                        uintptr_t wParam) {
  const Controller controller{state, dialog};
  switch (message) {
    case MSG_INITDIALOG:
      controller.Opening();
      return 1;
    case MSG_COMMAND:
      controller.Command(static_cast<int32_t>(wParam & 0xFFFFu),
                         static_cast<uint32_t>((wParam >> 16) & 0xFFFFu));
      return 1;
    case MSG_CLOSE:
      dialog.endDialog(0);
      return 1;
    default:
      return 0;
  }
}

intptr_t MainDialogProcedure::handle(DialogServices& dialog, uint32_t message, uintptr_t wParam) {
  return MainDialogProc(state_, dialog, message, wParam);
}

}  // namespace varnoth
