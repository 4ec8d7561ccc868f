// The tables the commands print, in the four output forms: aligned text,
// CSV, JSON and Markdown; written piece by piece to a checked output.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "answers/answer_table.h"
#include "answers/json_writer.h"

namespace varnoth {

enum class OutputFormat { Text, Csv, Json, Markdown };

// text, csv, json or markdown, in any case; BadInput naming argument otherwise.
OutputFormat ParseOutputFormat(std::string_view argument, std::string_view text);

// Takes the output piece by piece, in order; returns why a piece could not be
// written, or nothing when it was.
using OutputWriter = std::function<std::optional<std::string>(std::string_view)>;

// A command's output. After the first failed write nothing more is written and
// the reason is kept, so a long output stops costing anything once it failed.
struct Output {
  OutputWriter writer;
  std::optional<std::string> failure;
  void Write(std::string_view text);
  bool Failed() const { return failure.has_value(); }
};

// The JSON writer onto out, writing reals as the tool always has.
JsonWriter ToolJson(Output& out);
// A document written by document, collected with its line end.
std::string ToolJsonText(const std::function<void(JsonWriter&)>& document);

// The widest a cell of text or Markdown output is drawn, in characters; a
// longer one is cut and ends with an ellipsis. CSV and JSON keep every byte.
inline constexpr std::size_t MAX_CELL_WIDTH = 40;

// Text: caption, then columns aligned with numbers to the right. CSV: a header
// of keys, no caption. JSON: {"caption": ..., "columns": [{"key", "label"}],
// "rows": [{key: value, ...}]}, empty cells as null. Markdown: the caption, a blank line and a pipe
// table. Every form ends with a line end. Memory stays that of one row, whatever the number of rows
// moreRows gives.
void WriteTable(const Table& table, OutputFormat format, Output& out);
// The same, collected in a string.
std::string FormatTable(const Table& table, OutputFormat format);

}  // namespace varnoth
