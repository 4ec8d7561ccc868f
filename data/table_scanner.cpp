// The scanner under both table loaders: words and numbers of the text form.
#include "data/table_scanner.h"

namespace varnoth {

namespace {

constexpr char CARRIAGE_RETURN = '\r';
constexpr char END_OF_TEXT = '\x1a';

void EndText(TableScanner& scanner) {
  scanner.ended = true;
  scanner.piece = {};
  scanner.position = 0;
}

// Whether a byte is in hand at the position, asking for the next piece when
// this one is used up. False at the end of the text.
bool Fill(TableScanner& scanner) {
  while (scanner.position == scanner.piece.size()) {
    if (scanner.ended || !scanner.more) {
      EndText(scanner);
      return false;
    }
    scanner.piece = scanner.more();
    scanner.position = 0;
    if (scanner.piece.empty()) {
      EndText(scanner);
      return false;
    }
  }
  return true;
}

// The byte at the position after any carriage returns, or nothing at the end.
std::optional<char> Peek(TableScanner& scanner) {
  while (Fill(scanner)) {
    const char c = scanner.piece[scanner.position];
    if (c == END_OF_TEXT) {
      EndText(scanner);
      return std::nullopt;
    }
    if (c != CARRIAGE_RETURN) {
      return c;
    }
    ++scanner.position;
  }
  return std::nullopt;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// False when only white space was left. Runs of white space, however long,
// are passed a piece at a time (a carriage return is white space here too,
// as it is dropped wherever it stands).
bool SkipSpace(TableScanner& scanner) {
  while (Fill(scanner)) {
    const std::string_view piece = scanner.piece;
    std::size_t at = scanner.position;
    while (at < piece.size() && IsTableSpace(piece[at])) {
      ++at;
    }
    scanner.position = at;
    if (at < piece.size()) {
      if (piece[at] != END_OF_TEXT) {
        return true;
      }
      EndText(scanner);
      return false;
    }
  }
  return false;
}

}  // namespace

TableScanner StartTableScan(std::string_view fileBytes) {
  TableScanner scanner;
  scanner.piece = fileBytes;
  return scanner;
}

TableScanner StartTableScan(TablePieces pieces) {
  TableScanner scanner;
  scanner.more = std::move(pieces);
  return scanner;
}

bool IsTableSpace(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte == 0 || byte == ' ' || (byte >= 9 && byte <= 13);
}

std::optional<std::string> ScanTableWord(TableScanner& scanner) {
  if (!SkipSpace(scanner)) {
    return std::nullopt;
  }
  std::string word;
  // Whole runs at a time, so that a long word costs one pass over its bytes.
  while (Fill(scanner)) {
    const std::string_view piece = scanner.piece;
    std::size_t at = scanner.position;
    while (at < piece.size() && !IsTableSpace(piece[at]) && piece[at] != END_OF_TEXT) {
      ++at;
    }
    word.append(piece.substr(scanner.position, at - scanner.position));
    scanner.position = at;
    if (at == piece.size()) {
      continue;  // the word may go on in the next piece
    }
    if (piece[at] == END_OF_TEXT) {
      EndText(scanner);
      break;
    }
    // A carriage return is white space to the test above, but it is dropped
    // rather than ending the word.
    if (piece[at] != CARRIAGE_RETURN) {
      break;
    }
    ++scanner.position;
  }
  return word;
}

std::optional<uint32_t> ScanTableNumber(TableScanner& scanner) {
  if (!SkipSpace(scanner)) {
    return std::nullopt;
  }
  bool negative = false;
  char c = *Peek(scanner);
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++scanner.position;
  }
  std::optional<char> next = Peek(scanner);
  if (!next || !IsDigit(*next)) {
    return std::nullopt;
  }
  uint32_t value = 0;
  for (; next && IsDigit(*next); next = Peek(scanner)) {
    // Wraps on purpose: a number too long for 32 bits keeps its value mod 2^32.
    value = value * 10u + static_cast<uint32_t>(*next - '0');
    ++scanner.position;
  }
  // Negation mod 2^32 stores -1 as 4294967295.
  return negative ? 0u - value : value;
}

}  // namespace varnoth
