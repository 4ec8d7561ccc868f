// The stats, start and classes questions, answered as every front end shows them.
#include "answers/class_answers.h"

#include <algorithm>
#include <utility>

#include "answers/road_refusals.h"
#include "model/initial_statpoints.h"
#include "model/stat_formula.h"

namespace varnoth {

namespace {

// Upper bound given to the parsers of statpoints, multipliers and seeds: the largest value a
// uint32_t holds.
constexpr uint32_t U32_MAX = 4294967295u;

// A refusal leaves with a default-made table, which keeps the rule of TableAnswer that a set
// refusal means an empty table.
TableAnswer Refused(const Reading& reading) { return TableAnswer{reading.refusal, {}}; }

}  // namespace

// The statpoints come from the words, the multipliers either from the words or from the class's
// entry; ComputeStats turns the two rows and the gender into the stats, and the table sets all
// three side by side.
TableAnswer AnswerStats(const StatsWords& words, const StatsFieldNames& names,
                        const TablesLoader& load) {
  Reading reading;
  const StatRow statpoints =
      ParseStatpoints(reading, names.statpoints, words.statpoints, 0, U32_MAX);
  const Gender gender = ParseGender(reading, names.gender, words.gender);
  // The two tests are equal when both words are empty and when both are filled, so one comparison
  // refuses both cases.
  if (words.classCode.empty() == words.multipliers.empty()) {
    reading.Refuse(names.classOrMultipliers, names.exactlyOne);
  }
  // The branches below rely on exactly one of the two words being given, and no table is loaded
  // for a question already refused.
  if (reading.Refused()) return Refused(reading);
  StatRow multipliers{};
  std::string source;
  if (!words.multipliers.empty()) {
    multipliers = ParseStatRow(reading, names.multipliers, words.multipliers, 0, U32_MAX);
    source = "multipliers " + FormatRow(multipliers);
  } else {
    // Held by value here, so that the row reference taken below stays valid after what load
    // returned is gone.
    const ClassTable classes = load(reading).classes;
    const int32_t code = RequireClassCode(reading, classes, names.classCode, words.classCode);
    // The code indexes the rows next, so a refusal has to return before that.
    if (reading.Refused()) return Refused(reading);
    const ClassRecord& row = classes.rows[code];
    // The multipliers the dialog shows for the class's entry.
    multipliers = ClassValuesOf(classes, CValueTable{}, ClassEntryText(row)).multipliers;
    source = "class " + ClassEntryText(row);
  }
  // Catches multipliers that did not parse; the class branch has returned on its own refusals by
  // now.
  if (reading.Refused()) return Refused(reading);
  const StatRow stats = ComputeStats(statpoints, multipliers, gender);

  TableAnswer answer;
  Table& table = answer.table;
  table.caption = "stats: " + GenderWord(gender) + ", " + source;
  table.columns = {{"stat", "stat"},
                   {"statpoint", "statpoint"},
                   {"multiplier", "multiplier"},
                   {"value", "value"}};
  // One index runs through labels, statpoints, multipliers and stats, so all four must keep the
  // same order. The braces widen without loss: 4294967295 stays positive in an int64_t.
  for (std::size_t i = 0; i < stats.size(); ++i) {
    table.rows.push_back({std::string(STAT_LABELS[i]), int64_t{statpoints[i]},
                          int64_t{multipliers[i]}, int64_t{stats[i]}});
  }
  return answer;
}

TableAnswer AnswerStart(const StartWords& words, const StartFieldNames& names,
                        const TablesLoader& load, std::function<bool()> stopped) {
  Reading reading;
  const Gender gender = ParseGender(reading, names.gender, words.gender);
  // Kept apart from the number, because a typed seed of 0 is a real seed while an empty word asks
  // for the clock.
  const bool seeded = !words.seed.empty();
  const uint32_t seed = seeded ? ParseNumber(reading, names.seed, words.seed, 0, U32_MAX) : 0;
  // A typed count of 1 still brings the press column; an empty count also means one press, but
  // without the column.
  const bool counted = !words.count.empty();
  const uint32_t count =
      counted ? ParseNumber(reading, names.count, words.count, 1, MAX_START_COUNT) : 1;
  if (reading.Refused()) return Refused(reading);
  const ClassTable classes = load(reading).classes;
  const int32_t code = RequireClassCode(reading, classes, names.classCode, words.classCode);
  if (reading.Refused()) return Refused(reading);
  // A copy, since moreRows keeps it and runs after this function, and its table, are gone.
  const ClassRecord row = classes.rows[code];
  const StatRow multipliers =
      ClassValuesOf(classes, CValueTable{}, ClassEntryText(row)).multipliers;

  TableAnswer answer;
  Table& table = answer.table;
  table.caption = "Base Class and Start: " + GenderWord(gender) + ", class " + ClassEntryText(row);
  if (words.range) {
    table.caption += ", the lowest and highest draws";
    table.columns = {{"bound", "bound"}};
  } else {
    table.columns = {{"seed", "seed"}};
    if (counted) {
      table.caption += ", Start pressed " + std::to_string(count) + " times";
      table.columns.push_back({"start", "start"});
    }
  }
  // Statpoints first, then stats: statRow appends its cells in this same order, so the two must
  // change together.
  AddStatRowColumns(table, STATPOINT_LABELS, STATPOINT_KEYS);
  AddStatRowColumns(table, STAT_LABELS, STAT_KEYS);

  // Captures by value because it is copied into moreRows, which outlives this call. The leading
  // cells come in as a parameter, so bound rows and press rows share the rest.
  auto statRow = [multipliers, gender](Row cells, const StatRow& statpoints) {
    AppendStatRow(cells, statpoints);
    AppendStatRow(cells, ComputeStats(statpoints, multipliers, gender));
    return cells;
  };
  // The two bounds are stored as plain rows, and moreRows stays unset.
  if (words.range) {
    const StatpointRange range = BaseClassAndStartRange(gender, row);
    table.rows.push_back(statRow({std::string("lowest")}, range.lowest));
    table.rows.push_back(statRow({std::string("highest")}, range.highest));
  } else {
    // Without a seed, the clock seeds the source as the program itself does;
    // the seed is shown so that the draws can be had again.
    const uint32_t used = seeded ? seed : ClockSeed();
    // Each reading makes a new source from the same stored seed and counts presses from 1 again,
    // so reading the rows twice gives the same draws. Seed, count and row are copied in; only the
    // inner callback refers to locals, and those live as long as the reading.
    table.moreRows = [=, stopped = std::move(stopped)](const RowVisitor& visit) {
      RandomSource source;
      SeedRandom(source, used);
      int64_t press = 0;
      BaseClassAndStarts(gender, row, source, count, [&](const StatRow& statpoints) {
        if (stopped && stopped()) return;
        Row first{int64_t{used}};
        if (counted) first.emplace_back(++press);
        visit(statRow(std::move(first), statpoints));
      });
    };
  }
  return answer;
}

// Each row's own entry text is used to look up its values, as a front end would do with a chosen
// entry, so the table shows what that lookup finds rather than the raw record.
TableAnswer AnswerClasses(const TablesLoader& load) {
  Reading reading;
  const TablePair tables = load(reading);
  if (reading.Refused()) return Refused(reading);
  const ClassTable& classes = tables.classes;
  const CValueTable& cValues = tables.cValues;
  // Holds row indexes, not class codes, which is why the loop below searches it for i.
  const std::vector<int32_t> window = JobWindowRows(classes);
  TableAnswer answer;
  Table& table = answer.table;
  table.caption =
      "classes: the multipliers and C values each entry shows; every class can start (Base "
      "Class), those of the job window can also be changed to";
  table.columns = {{"class", "class"}, {"name", "name"}, {"second name", "second_name"}};
  // The header order has to match the cells below: three identity columns, the multipliers, the C
  // values, then job window and note.
  for (std::size_t i = 0; i < STAT_LABELS.size(); ++i) {
    table.columns.push_back({STAT_LABELS[i], std::string("multiplier_") + STAT_KEYS[i]});
  }
  for (std::size_t i = 0; i < STAT_LABELS.size(); ++i) {
    table.columns.push_back(
        {std::string("C ") + STAT_LABELS[i], std::string("c_value_") + STAT_KEYS[i]});
  }
  table.columns.push_back({"job window", "job_window"});
  table.columns.push_back({"note", "note"});
  for (std::size_t i = 0; i < classes.rows.size(); ++i) {
    const ClassRecord& row = classes.rows[i];
    const std::string entry = ClassEntryText(row);
    const ClassValues values = ClassValuesOf(classes, cValues, entry);
    const bool inWindow =
        std::find(window.begin(), window.end(), static_cast<int32_t>(i)) != window.end();
    Row cells{row.code, row.name, row.secondName};
    AppendStatRow(cells, values.multipliers);
    AppendStatRow(cells, values.cValues);
    cells.emplace_back(std::string(inWindow ? "yes" : "no"));
    // The note is made from whether the entry finds a row in each of the two tables.
    cells.emplace_back(DataNote(FindClassRow(classes, entry).has_value(),
                                FindCValueRow(cValues, entry).has_value()));
    table.rows.push_back(std::move(cells));
  }
  return answer;
}

}  // namespace varnoth
