// The road and the ranking, walked only through the model's own operations so
// that every number agrees with what the dialog shows for the same actions.
#include "tools/varnoth-cli/road.h"

#include <algorithm>

#include "model/level_change.h"
#include "model/stat_formula.h"
#include "tools/varnoth-cli/bug_check.h"
#include "tools/varnoth-cli/output_table.h"

namespace varnoth {

namespace {

// User input is quoted as typed; table bytes go through DisplayText.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Used only in the refusal StepClassRow throws. The span is read from the first and last entries
// of the window list, so the empty case must return before front() and back() are called.
std::string JobWindowSpan(const ClassTable& classes) {
  const std::vector<int32_t> window = JobWindowRows(classes);
  if (window.empty()) return "the class table has no job window (no code beginning with 4B)";
  return "the job window runs from " + DisplayText(classes.rows[window.front()].code) + " to " +
         DisplayText(classes.rows[window.back()].code);
}

// The row a step names, as the dialog's class list offers it after Base Class:
// the chosen entry first, then for Male and Female the job entries.
int32_t StepClassRow(const ClassTable& classes, const PlanRequest& request, const PlanStep& step,
                     const std::string& argument) {
  const ClassRecord& start = classes.rows[request.startRow];
  // The starting class is compared first, for every gender, so its code gives request.startRow
  // even when another row or the job window has the same code. Past this return, a gender other
  // than Male or Female can only be refused.
  if (start.code == step.code) return request.startRow;
  // An unknown code is reported as such, before the rules of the class list.
  RequireClassCode(classes, argument, step.code);
  const bool jobs = request.gender == Male || request.gender == Female;
  if (!jobs) {
    throw BadInput(argument, "a " + GenderWord(request.gender) +
                                 " levels only as its starting class " + DisplayText(start.code) +
                                 ", not as " + Quoted(step.code));
  }
  // Rows are tried in window order, so the first one with the code wins.
  for (const int32_t windowRow : JobWindowRows(classes)) {
    if (classes.rows[windowRow].code == step.code) return windowRow;
  }
  throw BadInput(argument, "class " + Quoted(step.code) + " is neither the starting class " +
                               DisplayText(start.code) + " nor in the job window; " +
                               JobWindowSpan(classes));
}

// The entry the dialog lists for a row after Base Class.
std::string EntryTextAfterBaseClass(const ClassTable& classes, int32_t startRow, int32_t row) {
  // ClassValuesOf looks up by this text, so the choice between the two forms also settles which
  // values a step uses.
  return row == startRow ? ClassEntryText(classes.rows[row]) : JobEntryText(classes.rows[row]);
}

// C values are unsigned 32-bit numbers: 4294967295 plus level 1 gives 0.
std::string NoResult(int32_t from, int32_t to) {
  return "the model gives no result for levelling from " + std::to_string(from) + " to " +
         std::to_string(to) + " (a C value plus a level wraps to 0)";
}

}  // namespace

// The two lookups are independent: a class found in one table but not in the other keeps the
// values found and has zeros for the rest.
ClassValues ClassValuesOf(const ClassTable& classes, const CValueTable& cValues,
                          std::string_view entryText) {
  ClassValues values;
  if (const std::optional<int32_t> row = FindCValueRow(cValues, entryText)) {
    values.cValues = cValues.rows[*row].cValues;
  }
  if (const std::optional<int32_t> row = FindClassRow(classes, entryText)) {
    values.multipliers = classes.rows[*row].multipliers;
  }
  return values;
}

// Scans in table order, so the first of several equal codes is returned. StepClassRow ignores the
// row and calls this only for its exception.
int32_t RequireClassCode(const ClassTable& classes, std::string_view argument,
                         std::string_view code) {
  for (std::size_t i = 0; i < classes.rows.size(); ++i) {
    if (classes.rows[i].code == code) return static_cast<int32_t>(i);
  }
  throw BadInput(std::string(argument), "unknown class code " + Quoted(code) + " (no row of " +
                                            CLASS_FILE_NAME + " has it; codes are case-sensitive)");
}

StatRow BaseClassAndStart(Gender gender, const ClassRecord& row, RandomSource& source) {
  // Start reads the code from the entry text, so a one-character code is
  // followed by the entry's space, exactly as the dialog passes it.
  const ClassCode code = ClassCodeOf(ClassEntryText(row));
  // The row passes through both calls in turn: Base Class writes into the zeros, then Start rolls
  // on what it left, drawing from source.
  StatRow statpoints{};
  ApplyBaseClass(gender, code, statpoints);
  RollStartStatpoints(gender, code, statpoints, source);
  return statpoints;
}

// Takes no random source, which lets RankClasses give the same order on every run.
StatpointRange BaseClassAndStartRange(Gender gender, const ClassRecord& row) {
  return StartStatpointRange(gender, ClassCodeOf(ClassEntryText(row)));
}

std::vector<RoadPoint> PlanRoad(const ClassTable& classes, const CValueTable& cValues,
                                const PlanRequest& request) {
  // The row is used as an index just below and in every step, so it is checked before anything
  // else.
  CheckBug(request.startRow >= 0 && request.startRow < static_cast<int32_t>(classes.rows.size()),
           "a starting row outside the class table");
  std::vector<RoadPoint> road;
  RoadPoint point;
  point.classRow = request.startRow;
  point.statpoints = request.startStatpoints;
  point.stats = ComputeStats(
      point.statpoints,
      ClassValuesOf(classes, cValues, ClassEntryText(classes.rows[request.startRow])).multipliers,
      request.gender);
  road.push_back(point);

  for (std::size_t i = 0; i < request.steps.size(); ++i) {
    const PlanStep& step = request.steps[i];
    const std::string argument = "step " + std::to_string(i + 1) + " " + Quoted(step.text);
    const int32_t row = StepClassRow(classes, request, step, argument);
    // The level compared is where the step before ended, or 1 for the first step, so a first step
    // to level 1 is refused.
    if (step.level == point.level) {
      throw BadInput(argument, "the road is already at level " + std::to_string(point.level) +
                                   "; a step must change the level");
    }
    const ClassValues values =
        ClassValuesOf(classes, cValues, EntryTextAfterBaseClass(classes, request.startRow, row));
    // The whole change is tried before the walk, so a step without a result throws before any of
    // its levels joins the road. Its statpoints are also the reference for the check after the
    // walk.
    const std::optional<LevelPreview> whole =
        PreviewLevelChange(point.level, step.level, point.statpoints, values.cValues);
    if (!whole) throw BadInput(argument, NoResult(point.level, step.level));

    RoadPoint next = point;
    next.step = static_cast<int32_t>(i + 1);
    next.classRow = row;
    // From level 5 to 3 the direction is -1 and the walk visits 4, then 3. With everyLevel that
    // adds two points, otherwise only the one at 3; level 5 is not added again.
    const int32_t direction = step.level > point.level ? 1 : -1;
    while (next.level != step.level) {
      const std::optional<LevelPreview> one =
          PreviewLevelChange(next.level, next.level + direction, next.statpoints, values.cValues);
      // The whole change had a result, so every single level of it has one.
      CheckBug(one.has_value(), "a single level without a result inside a change with one");
      next.level = one->level;
      // These statpoints are the input of the next single level, and the stats below are computed
      // from them, so they must be stored first.
      next.statpoints = one->statpoints;
      next.stats = ComputeStats(next.statpoints, values.multipliers, request.gender);
      if (request.everyLevel) road.push_back(next);
    }
    // The dialog commits the whole change at once; level by level must agree.
    CheckBug(next.statpoints == whole->statpoints, "level by level differs from the whole change");
    // With everyLevel the loop has already added the last level; adding it here too would double
    // it.
    if (!request.everyLevel) road.push_back(next);
    point = next;
  }
  return road;
}

std::vector<RankEntry> RankClasses(const ClassTable& classes, const CValueTable& cValues,
                                   const RankRequest& request) {
  std::vector<RankEntry> entries;
  for (std::size_t i = 0; i < classes.rows.size(); ++i) {
    const ClassRecord& row = classes.rows[i];
    const ClassValues values = ClassValuesOf(classes, cValues, ClassEntryText(row));
    RankEntry entry;
    entry.classRow = static_cast<int32_t>(i);
    // Set before any level change is tried, so a class without a result still shows its C value.
    entry.cValue = values.cValues[request.stat];

    // Copied anew for each class: given statpoints are the same for all, and without them the
    // class fills in its own.
    std::optional<StatRow> start = request.statpoints;
    if (!start) {
      start = BaseClassAndStartRange(request.gender, row).lowest;
      if (request.from != 1) {
        const std::optional<LevelPreview> there =
            PreviewLevelChange(1, request.from, *start, values.cValues);
        // Without a result up to `from`, start is emptied, the block below is skipped and the
        // entry ends up among the last.
        start = there ? std::optional<StatRow>(there->statpoints) : std::nullopt;
      }
    }
    if (start) {
      entry.start = (*start)[request.stat];
      // When this change has no result, start stays set while end and stat stay empty, and the
      // entry still counts as unranked.
      if (const std::optional<LevelPreview> end =
              PreviewLevelChange(request.from, request.to, *start, values.cValues)) {
        entry.end = end->statpoints[request.stat];
        entry.stat =
            ComputeStats(end->statpoints, values.multipliers, request.gender)[request.stat];
      }
    }
    entries.push_back(entry);
  }
  // Changes of 120, none, 300 and -50 come out as 300, 120, -50, none. Two unranked entries
  // compare as equal, so the stable sort leaves them in table order.
  std::stable_sort(entries.begin(), entries.end(), [](const RankEntry& a, const RankEntry& b) {
    const bool aRanked = a.start && a.end;
    const bool bRanked = b.start && b.end;
    if (aRanked != bRanked) return aRanked;
    // Both entries are ranked or both are not by now, so testing aRanked is enough before Change()
    // reads the start and end of each.
    return aRanked && a.Change() > b.Change();
  });
  return entries;
}

}  // namespace varnoth
