// Formatting of the commands' tables, a row at a time: text and Markdown look
// at every row once to fit the columns and once more to write them.
#include "tools/varnoth-cli/output_table.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "answers/answer_json.h"
#include "answers/question_words.h"
#include "data/byte_text.h"
#include "tools/varnoth-cli/bad_input.h"

namespace varnoth {

namespace {

// Characters, not bytes: what a terminal column holds.
std::size_t DisplayWidth(std::string_view utf8) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the two bytes C3 A9
  // (é) count as one. Each code point counts as one, even where a terminal draws it wider.
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// At most MAX_CELL_WIDTH characters of a UTF-8 text, the last an ellipsis
// when it was cut.
std::string Cut(std::string utf8) {
  if (DisplayWidth(utf8) <= MAX_CELL_WIDTH) return utf8;
  std::size_t characters = 0;
  std::size_t end = 0;
  while (end < utf8.size()) {
    // Only a byte that begins a character raises the count, so the loop stops in front of the last
    // character allowed and never inside one. With a limit of 5, "abcdefg" stops at "e" and
    // becomes "abcd" and the ellipsis, five characters in all.
    if ((static_cast<unsigned char>(utf8[end]) & 0xC0) != 0x80 && ++characters == MAX_CELL_WIDTH) {
      break;
    }
    ++end;
  }
  utf8.resize(end);
  return utf8 + "\xE2\x80\xA6";  // U+2026
}

// A column is right-aligned when it holds numbers and no text.
void NoteTextColumns(const Row& row, std::vector<bool>& numeric) {
  // A flag only ever goes from true to false, so one text cell decides for its whole column, and a
  // column without rows stays right-aligned. numeric must be at least as long as row.
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (std::holds_alternative<std::string>(row[i])) numeric[i] = false;
  }
}

std::string Pad(const std::string& text, std::size_t width, bool right) {
  // The min keeps the unsigned subtraction from wrapping: a text of 5 in a width of 3 gets no fill
  // instead of a huge one.
  const std::string fill(width - std::min(width, DisplayWidth(text)), ' ');
  return right ? fill + text : text + fill;
}

// Walks the rows twice, so ForEachRow must give the same rows both times for the widths to fit.
void WriteText(const Table& table, Output& out) {
  std::vector<bool> numeric(table.columns.size(), true);
  std::vector<std::size_t> widths;
  for (const Column& column : table.columns) widths.push_back(DisplayWidth(column.label));
  ForEachRow(table, [&](const Row& row) {
    NoteTextColumns(row, numeric);
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Measured as it will be printed, cut and with "-" for an empty cell; measuring the full
      // text would widen the column for characters that are never shown.
      widths[i] = std::max(widths[i], DisplayWidth(Cut(CellText(row[i], "-"))));
    }
  });
  // The heading goes through here too and so takes its column's alignment. A line of blanks alone
  // is erased whole, since npos + 1 is 0.
  auto writeLine = [&](const std::vector<std::string>& line) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (i != 0) text += "  ";
      text += Pad(line[i], widths[i], numeric[i]);
    }
    // Left-aligned last columns would otherwise leave trailing blanks.
    text.erase(text.find_last_not_of(' ') + 1);
    out.Write(text + "\n");
  };
  if (!table.caption.empty()) out.Write(DisplayText(table.caption) + "\n");
  std::vector<std::string> heading;
  for (const Column& column : table.columns) heading.push_back(column.label);
  writeLine(heading);
  ForEachRow(table, [&](const Row& row) {
    // After a failed write the remaining rows are still walked, but no longer formatted.
    if (out.Failed()) return;
    std::vector<std::string> line;
    for (const Cell& cell : row) line.push_back(Cut(CellText(cell, "-")));
    writeLine(line);
  });
}

std::string CsvField(const std::string& text) {
  // A field is quoted only if it holds a comma, a quote or a line break, and quotes inside it are
  // doubled: a "b" becomes "a ""b""".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The heading holds the columns' keys, not their labels; cells are never cut and an empty one is
// an empty field.
void WriteCsv(const Table& table, Output& out) {
  std::string line;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    line += (i ? "," : "") + CsvField(table.columns[i].key);
  }
  out.Write(line + "\n");
  ForEachRow(table, [&](const Row& row) {
    if (out.Failed()) return;
    line.clear();
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += (i ? "," : "") + CsvField(CellText(row[i], ""));
    }
    out.Write(line + "\n");
  });
}

void WriteJson(const Table& table, Output& out) {
  JsonWriter json = ToolJson(out);
  WriteTableJson(table, json);
  out.Write("\n");
}

std::string MarkdownCell(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    // An unescaped | would end the cell and the others could be read as markup; a|b becomes a\|b.
    if (c == '|' || c == '\\' || c == '*' || c == '_' || c == '`') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// The alignment row comes before the data, so a first pass must find the text columns. A text
// column followed by a number column gives |---|---:|.
void WriteMarkdown(const Table& table, Output& out) {
  std::vector<bool> numeric(table.columns.size(), true);
  ForEachRow(table, [&](const Row& row) { NoteTextColumns(row, numeric); });
  std::string text;
  if (!table.caption.empty()) text += MarkdownCell(DisplayText(table.caption)) + "\n\n";
  text += "|";
  for (const Column& column : table.columns) text += " " + MarkdownCell(column.label) + " |";
  text += "\n|";
  for (std::size_t i = 0; i < table.columns.size(); ++i) text += numeric[i] ? "---:|" : "---|";
  out.Write(text + "\n");
  ForEachRow(table, [&](const Row& row) {
    if (out.Failed()) return;
    std::string line = "|";
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::string text = CellText(row[i], "");
      const bool whole = i < table.columns.size() && table.columns[i].whole;
      // Cut before escaping, so that added backslashes do not count towards the width and no
      // escape is split.
      line += " " + MarkdownCell(whole ? text : Cut(text)) + " |";
    }
    out.Write(line + "\n");
  });
}

}  // namespace

// The returned writer refers to out, which must outlive it.
JsonWriter ToolJson(Output& out) {
  JsonWriter json;
  json.write = [&out](std::string_view piece) { out.Write(piece); };
  // The digits the tool has always printed, which are not always the fewest.
  json.realText = [](double value) { return nlohmann::json(value).dump(); };
  return json;
}

std::string ToolJsonText(const std::function<void(JsonWriter&)>& document) {
  std::string text;
  Output out{[&](std::string_view piece) -> std::optional<std::string> {
               text += piece;
               return std::nullopt;
             },
             std::nullopt};
  JsonWriter json = ToolJson(out);
  document(json);
  return text + "\n";
}

void Output::Write(std::string_view text) {
  // The first failure is kept and later pieces are dropped, so callers may go on writing without
  // checking each call.
  if (failure || text.empty()) return;
  failure = writer(text);
}

OutputFormat ParseOutputFormat(std::string_view argument, std::string_view text) {
  // Only the comparison is in lower case; the message shows the word as it was given.
  const std::string word = LowerCase(text);
  if (word == "text") return OutputFormat::Text;
  if (word == "csv") return OutputFormat::Csv;
  if (word == "json") return OutputFormat::Json;
  if (word == "markdown") return OutputFormat::Markdown;
  throw BadInput(std::string(argument), "\"" + DisplayText(text) +
                                            "\" is not a format, expected text, csv, json or "
                                            "markdown");
}

void WriteTable(const Table& table, OutputFormat format, Output& out) {
  switch (format) {
    case OutputFormat::Text:
      return WriteText(table, out);
    case OutputFormat::Csv:
      return WriteCsv(table, out);
    case OutputFormat::Json:
      return WriteJson(table, out);
    case OutputFormat::Markdown:
      return WriteMarkdown(table, out);
  }
  // Reached only by a value outside the four formats, which is written as text.
  WriteText(table, out);
}

// Collects the pieces in memory through a writer that never reports a failure, so there is none to
// check here.
std::string FormatTable(const Table& table, OutputFormat format) {
  std::string text;
  Output out{[&](std::string_view piece) -> std::optional<std::string> {
               text += piece;
               return std::nullopt;
             },
             std::nullopt};
  WriteTable(table, format, out);
  return text;
}

}  // namespace varnoth
