// The fields of the two table files, read from their bytes by the tables'
// own text rules rather than by the C library's formatted input. The bytes
// come in pieces, so that a file is read as far as the fields need and no
// further.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace varnoth {

// The next piece of a table's text. A piece stays valid until the next call;
// an empty piece ends the text.
using TablePieces = std::function<std::string_view()>;

// A read position in the text of a table file. Carriage returns are skipped
// wherever they stand, so they never split a word or a number; a byte 26
// ends the text and nothing after it is read.
struct TableScanner {
  std::string_view piece;    // the bytes in hand
  std::size_t position = 0;  // in piece
  TablePieces more;          // the pieces after this one; none when the text is all in hand
  bool ended = false;        // the end of the text was met: nothing more is asked for
};

// Starts at the first byte of text held in memory.
TableScanner StartTableScan(std::string_view fileBytes);
// Starts at the first byte of the first piece.
TableScanner StartTableScan(TablePieces pieces);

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
