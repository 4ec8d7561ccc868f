// The tables the commands print, in the four output forms: aligned text,
// CSV, JSON and Markdown; and the safe display of bytes read from a table file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/byte_text.h"

namespace varnoth {

enum class OutputFormat { Text, Csv, Json, Markdown };

// text, csv, json or markdown; BadInput naming argument otherwise.
OutputFormat ParseOutputFormat(std::string_view argument, std::string_view text);

// An empty cell, a number or a text of table bytes.
using Cell = std::variant<std::monostate, int64_t, std::string>;

struct Column {
  std::string label;  // the heading in text and Markdown
  std::string key;    // the name in CSV and JSON
};

struct Table {
  std::string caption;  // what the rows are; a line above text and Markdown, a key in JSON
  std::vector<Column> columns;
  std::vector<std::vector<Cell>> rows;  // each as long as columns
};

// Text: caption, then columns aligned with numbers to the right. CSV: a header
// of keys, no caption. JSON: {"caption": ..., "rows": [{key: value, ...}]},
// empty cells as null. Markdown: the caption, a blank line and a pipe table.
// Every form ends with a line end.
std::string FormatTable(const Table& table, OutputFormat format);

}  // namespace varnoth
