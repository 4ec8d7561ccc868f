// What the two rankings of classes share, whether the statpoint at the start
// is one value or a set: the fields that say which class an entry is and
// whether its data is there, and the order of the groups.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "road/road.h"

namespace varnoth {

// Fills the class fields of entry for the class at row, and returns the
// values its entry text finds (zeros for what it does not find, as the
// dialog shows them).
template <typename Entry>
ClassValues FillRankClass(const ClassTable& classes, const CValueTable& cValues, std::size_t row,
                          StatIndex stat, Entry& entry) {
  const std::string entryText = ClassEntryText(classes.rows[row]);
  const ClassValues values = ClassValuesOf(classes, cValues, entryText);
  entry.classRow = static_cast<int32_t>(row);
  entry.hasMultipliers = FindClassRow(classes, entryText).has_value();
  entry.hasCValues = FindCValueRow(cValues, entryText).has_value();
  entry.cValue = values.cValues[stat];
  return values;
}

// The ranked first, better(a, b) when a goes before b; then the classes
// without a result; last those without their data. Ties keep table order.
template <typename Entry, typename Better>
void SortRanked(std::vector<Entry>& entries, Better better) {
  auto group = [](const Entry& entry) {
    if (!entry.HasData()) return 2;
    return entry.HasResult() ? 0 : 1;
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (group(a) != group(b)) return group(a) < group(b);
    if (group(a) != 0) return false;
    return better(a, b);
  });
}

}  // namespace varnoth
