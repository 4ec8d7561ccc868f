// The cells of the answers' tables, as every front end reads them.
#include "answers/answer_table.h"

#include "data/byte_text.h"
#include "road/bug_check.h"

namespace varnoth {

void ForEachRow(const Table& table, const RowVisitor& visit) {
  // Both sources of rows go through this one wrapper, so a visitor may use a cell's index as a
  // column's index without testing it.
  auto checked = [&](const Row& row) {
    CheckBug(row.size() == table.columns.size(), "a table row without a cell per column");
    visit(row);
  };
  for (const Row& row : table.rows) checked(row);
  // An empty std::function throws when called, so a table without rows on demand is tested for
  // first.
  if (table.moreRows) table.moreRows(checked);
}

std::string CellText(const Cell& cell, std::string_view empty) {
  if (const auto* number = std::get_if<int64_t>(&cell)) return std::to_string(*number);
  if (const auto* text = std::get_if<std::string>(&cell)) return DisplayText(*text);
  return std::string(empty);
}

void AddStatRowColumns(Table& table, const std::array<const char*, 5>& labels,
                       const std::array<const char*, 5>& keys) {
  // Column takes its label before its key, the order of the braces here.
  for (std::size_t i = 0; i < labels.size(); ++i) table.columns.push_back({labels[i], keys[i]});
}

void AppendStatRow(Row& cells, const StatRow& row) {
  // int64_t holds every uint32_t value, so no number turns negative.
  for (const uint32_t value : row) cells.emplace_back(int64_t{value});
}

std::string FormatRow(const StatRow& row) {
  std::string text;
  for (std::size_t i = 0; i < row.size(); ++i) text += (i ? "," : "") + std::to_string(row[i]);
  return text;
}

}  // namespace varnoth
