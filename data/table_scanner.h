// The fields of the two table files, read from their bytes in memory by the
// tables' own text rules rather than by the C library's formatted input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnoth {

// A read position in the text of a table file. Carriage returns are skipped
// wherever they stand, so they never split a word or a number.
struct TableScanner {
  std::string_view text;  // ends before the first byte 26
  std::size_t position = 0;
};

// Starts at the first byte; a byte 26 ends the text and nothing after it
// is read.
TableScanner StartTableScan(std::string_view fileBytes);

// Bytes 9 to 13, 32 and 0.
bool IsTableSpace(char c);

// Skips white space and reads the run of other bytes that follows, however
// long. Nothing at the end of the text.
std::optional<std::string> ScanTableWord(TableScanner& scanner);

// Skips white space and reads an optional "+" or "-" and the digits after
// it, stopping before the first byte that is not a digit. The value is taken
// modulo 2^32, a "-" negating it, so -1 gives 4294967295. Nothing at the end
// of the text or when no digit follows the sign; the sign stays consumed and
// the position rests on the byte that was not a digit, where the next record
// of the table begins.
std::optional<uint32_t> ScanTableNumber(TableScanner& scanner);

}  // namespace varnoth
