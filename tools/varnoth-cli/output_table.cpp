// Formatting of the commands' tables. Each form is built whole in a string so
// that a command prints everything or nothing.
#include "tools/varnoth-cli/output_table.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "road/bug_check.h"
#include "tools/varnoth-cli/cli_input.h"

namespace varnoth {

namespace {

// Characters, not bytes: what a terminal column holds.
std::size_t DisplayWidth(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string CellText(const Cell& cell, std::string_view empty) {
  if (const auto* number = std::get_if<int64_t>(&cell)) return std::to_string(*number);
  if (const auto* text = std::get_if<std::string>(&cell)) return DisplayText(*text);
  return std::string(empty);
}

// A column is right-aligned when it holds numbers and no text.
std::vector<bool> NumberColumns(const Table& table) {
  std::vector<bool> numeric(table.columns.size(), true);
  for (const auto& row : table.rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (std::holds_alternative<std::string>(row[i])) numeric[i] = false;
    }
  }
  return numeric;
}

std::string Pad(const std::string& text, std::size_t width, bool right) {
  const std::string fill(width - std::min(width, DisplayWidth(text)), ' ');
  return right ? fill + text : text + fill;
}

std::string FormatText(const Table& table) {
  const std::vector<bool> numeric = NumberColumns(table);
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> heading;
  for (const Column& column : table.columns) heading.push_back(column.label);
  lines.push_back(heading);
  for (const auto& row : table.rows) {
    std::vector<std::string> line;
    for (const Cell& cell : row) line.push_back(CellText(cell, "-"));
    lines.push_back(line);
  }
  std::vector<std::size_t> widths(table.columns.size(), 0);
  for (const auto& line : lines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      widths[i] = std::max(widths[i], DisplayWidth(line[i]));
    }
  }
  std::string out;
  if (!table.caption.empty()) out += DisplayText(table.caption) + "\n";
  for (const auto& line : lines) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (i != 0) text += "  ";
      text += Pad(line[i], widths[i], numeric[i]);
    }
    // Left-aligned last columns would otherwise leave trailing blanks.
    text.erase(text.find_last_not_of(' ') + 1);
    out += text + "\n";
  }
  return out;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string FormatCsv(const Table& table) {
  std::string out;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    out += (i ? "," : "") + CsvField(table.columns[i].key);
  }
  out += "\n";
  for (const auto& row : table.rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      out += (i ? "," : "") + CsvField(CellText(row[i], ""));
    }
    out += "\n";
  }
  return out;
}

std::string FormatJson(const Table& table) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const auto& row : table.rows) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < row.size(); ++i) {
      const Cell& cell = row[i];
      nlohmann::ordered_json& value = object[table.columns[i].key];
      if (const auto* number = std::get_if<int64_t>(&cell)) {
        value = *number;
      } else if (const auto* text = std::get_if<std::string>(&cell)) {
        // JSON escapes control characters itself, so every byte is kept.
        value = Latin1ToUtf8(*text);
      }
    }
    rows.push_back(std::move(object));
  }
  nlohmann::ordered_json document = {{"caption", Latin1ToUtf8(table.caption)},
                                     {"rows", std::move(rows)}};
  return document.dump(2) + "\n";
}

std::string MarkdownCell(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '|' || c == '\\' || c == '*' || c == '_' || c == '`') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string FormatMarkdown(const Table& table) {
  const std::vector<bool> numeric = NumberColumns(table);
  std::string out;
  if (!table.caption.empty()) out += MarkdownCell(DisplayText(table.caption)) + "\n\n";
  out += "|";
  for (const Column& column : table.columns) out += " " + MarkdownCell(column.label) + " |";
  out += "\n|";
  for (std::size_t i = 0; i < table.columns.size(); ++i) out += numeric[i] ? "---:|" : "---|";
  out += "\n";
  for (const auto& row : table.rows) {
    out += "|";
    for (const Cell& cell : row) out += " " + MarkdownCell(CellText(cell, "")) + " |";
    out += "\n";
  }
  return out;
}

}  // namespace

OutputFormat ParseOutputFormat(std::string_view argument, std::string_view text) {
  if (text == "text") return OutputFormat::Text;
  if (text == "csv") return OutputFormat::Csv;
  if (text == "json") return OutputFormat::Json;
  if (text == "markdown") return OutputFormat::Markdown;
  throw BadInput(std::string(argument), "\"" + DisplayText(text) +
                                            "\" is not a format, expected text, csv, json or "
                                            "markdown");
}

std::string FormatTable(const Table& table, OutputFormat format) {
  for (const auto& row : table.rows) {
    CheckBug(row.size() == table.columns.size(), "a table row without a cell per column");
  }
  switch (format) {
    case OutputFormat::Text:
      return FormatText(table);
    case OutputFormat::Csv:
      return FormatCsv(table);
    case OutputFormat::Json:
      return FormatJson(table);
    case OutputFormat::Markdown:
      return FormatMarkdown(table);
  }
  return FormatText(table);
}

}  // namespace varnoth
