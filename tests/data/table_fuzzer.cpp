// Feeds arbitrary bytes to both table parsers and checks what must hold for
// any file: the row limit, whole words, and lookups that find their rows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/class_tables.h"
#include "data/table_scanner.h"

namespace varnoth {
namespace {

// Stops the process with a trap, since libFuzzer reports a crash as a finding and keeps the input
// that caused it. Unlike assert, the check stays active under NDEBUG.
void Require(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

// An empty string passes, because a record cut by the end of the text leaves its later words
// empty. Callers that need a nonempty word test for that themselves.
bool IsWord(const std::string& text) {
  for (char c : text) {
    if (IsTableSpace(c) || c == '\x1a') {
      return false;
    }
  }
  return true;
}

bool SameRows(const ClassTable& a, const ClassTable& b) {
  // Equal sizes keep b.rows[i] in range in the loop below.
  if (a.rows.size() != b.rows.size()) {
    return false;
  }
  for (size_t i = 0; i < a.rows.size(); ++i) {
    const ClassRecord& x = a.rows[i];
    const ClassRecord& y = b.rows[i];
    if (x.code != y.code || x.name != y.name || x.secondName != y.secondName ||
        x.multipliers != y.multipliers) {
      return false;
    }
  }
  return true;
}

bool SameRows(const CValueTable& a, const CValueTable& b) {
  if (a.rows.size() != b.rows.size()) {
    return false;
  }
  for (size_t i = 0; i < a.rows.size(); ++i) {
    if (a.rows[i].code != b.rows[i].code || a.rows[i].cValues != b.rows[i].cValues) {
      return false;
    }
  }
  return true;
}

std::string WithoutCarriageReturns(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c != '\r') {
      result += c;
    }
  }
  return result;
}

// The text in pieces of the sizes the seed picks, from 1 byte up: a file is
// read that way, and a piece may end anywhere, inside a word or a number.
TablePieces Pieces(std::string_view text, size_t seed) {
  return [text, seed, at = size_t{0}, n = size_t{0}]() mutable {
    // The sizes cycle through 1 to 7: seed 10 gives 4, 5, 6, 7, 1, 2, 3, then 4 again. At the end
    // of the text min yields 0, so this and later calls return an empty piece. The closure holds a
    // view, so the bytes must outlive it.
    const size_t size = std::min(text.size() - at, 1 + (seed + n++) % 7);
    const std::string_view piece = text.substr(at, size);
    at += size;
    return piece;
  };
}

void CheckClassTable(std::string_view text) {
  const ClassTable table = ParseClassTable(text);
  Require(table.rows.size() <= static_cast<size_t>(TABLE_CAPACITY));
  for (size_t i = 0; i < table.rows.size(); ++i) {
    const ClassRecord& row = table.rows[i];
    Require(!row.code.empty() && IsWord(row.code));
    Require(IsWord(row.name) && IsWord(row.secondName));
    const std::optional<int32_t> found = FindClassRow(table, ClassEntryText(row));
    Require(found == FindClassRow(table, JobEntryText(row)));
    // A code shorter than two characters must not be found. For a longer one an earlier row may
    // answer, as when two rows share a code, so the index is at most i.
    if (row.code.size() >= 2) {
      Require(found && *found <= static_cast<int32_t>(i));
    } else {
      Require(!found);
    }
  }
  const std::vector<int32_t> window = JobWindowRows(table);
  Require(window.size() <= static_cast<size_t>(JOB_WINDOW_SIZE));
  // Both window functions must agree on whether there is a window. Its rows must be consecutive: a
  // first row of 3 is followed by 4 and 5.
  Require(window.empty() == !JobWindow(table).has_value());
  for (size_t i = 0; i < window.size(); ++i) {
    Require(window[i] == window[0] + static_cast<int32_t>(i));
    Require(window[i] < static_cast<int32_t>(table.rows.size()));
  }
  // Carriage returns and trailing white space never change the rows.
  Require(SameRows(table, ParseClassTable(WithoutCarriageReturns(text))));
  Require(SameRows(table, ParseClassTable(std::string(text) + " \r\n")));
  // Seeding with the text's length makes the split depend on the input alone, so a failing input
  // fails again when replayed.
  Require(SameRows(table, ParseClassTablePieces(Pieces(text, text.size()))));
}

void CheckCValueTable(std::string_view text) {
  const CValueTable table = ParseCValueTable(text);
  Require(table.rows.size() <= static_cast<size_t>(TABLE_CAPACITY));
  for (size_t i = 0; i < table.rows.size(); ++i) {
    const CValueRecord& row = table.rows[i];
    Require(!row.code.empty() && IsWord(row.code));
    const std::optional<int32_t> found = FindCValueRow(table, row.code + " x");
    Require(row.code.size() >= 2 ? found && *found <= static_cast<int32_t>(i) : !found);
  }
  Require(SameRows(table, ParseCValueTable(WithoutCarriageReturns(text))));
  Require(SameRows(table, ParseCValueTable(std::string(text) + "\n\t ")));
  Require(SameRows(table, ParseCValueTablePieces(Pieces(text, text.size() / 3))));
}

}  // namespace
}  // namespace varnoth

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The explicit size keeps zero bytes in the text instead of ending it at the first one.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  varnoth::CheckClassTable(text);
  varnoth::CheckCValueTable(text);
  return 0;
}
