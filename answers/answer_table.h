// The tables the questions answer with: rows of cells under named columns,
// the same for every front end that shows them (the tool's output forms, the
// web page's planner).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/stat_row.h"

namespace varnoth {

inline constexpr std::array<const char*, 5> STAT_KEYS = {"hp", "mp", "pa", "ma", "sp"};
inline constexpr std::array<const char*, 5> STATPOINT_KEYS = {"hpp", "mpp", "pap", "map", "spp"};

// An empty cell, a number or a text of table bytes.
using Cell = std::variant<std::monostate, int64_t, std::string>;
using Row = std::vector<Cell>;
using RowVisitor = std::function<void(const Row&)>;

struct Column {
  std::string label;   // the heading in text and Markdown
  std::string key;     // the name in CSV and JSON
  bool whole = false;  // never cut short in text and Markdown: a road is the answer itself
};

struct Table {
  std::string caption;  // what the rows are; a line above text and Markdown, a key in JSON
  std::vector<Column> columns;
  std::vector<Row> rows;  // each as long as columns
  // Rows made on demand after `rows`, for outputs too long to hold. Called
  // once for each pass over the table (text and Markdown make two, to fit the
  // columns), it must give the same rows every time.
  std::function<void(const RowVisitor&)> moreRows;
};

// Every row, `rows` then `moreRows`, each checked to hold a cell per column.
void ForEachRow(const Table& table, const RowVisitor& visit);

// A cell as a person reads it, in UTF-8 with control bytes shown as U+FFFD;
// an empty cell as empty.
std::string CellText(const Cell& cell, std::string_view empty);

// A column for each of the five labels, keyed by keys.
void AddStatRowColumns(Table& table, const std::array<const char*, 5>& labels,
                       const std::array<const char*, 5>& keys);
// The five values of row as number cells.
void AppendStatRow(Row& cells, const StatRow& row);

// HP,MP,PA,MA,SP as the tool reads and writes five values.
std::string FormatRow(const StatRow& row);

}  // namespace varnoth
