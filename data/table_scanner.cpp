// The scanner under both table loaders: words and numbers of the text form.
#include "data/table_scanner.h"

namespace varnoth {

namespace {

constexpr char CARRIAGE_RETURN = '\r';
constexpr char END_OF_TEXT = '\x1a';

// The byte at the position after any carriage returns, or nothing at the end.
std::optional<char> Peek(TableScanner& scanner) {
  while (scanner.position < scanner.text.size() &&
         scanner.text[scanner.position] == CARRIAGE_RETURN) {
    ++scanner.position;
  }
  if (scanner.position == scanner.text.size()) {
    return std::nullopt;
  }
  return scanner.text[scanner.position];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// False when only white space was left.
bool SkipSpace(TableScanner& scanner) {
  for (;;) {
    const std::optional<char> c = Peek(scanner);
    if (!c) {
      return false;
    }
    if (!IsTableSpace(*c)) {
      return true;
    }
    ++scanner.position;
  }
}

}  // namespace

TableScanner StartTableScan(std::string_view fileBytes) {
  return TableScanner{fileBytes.substr(0, fileBytes.find(END_OF_TEXT)), 0};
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
  const std::string_view text = scanner.text;
  std::size_t& at = scanner.position;
  for (;;) {
    const std::size_t start = at;
    while (at < text.size() && !IsTableSpace(text[at])) {
      ++at;
    }
    word.append(text.substr(start, at - start));
    // A carriage return is white space to the test above, but it is dropped
    // rather than ending the word.
    if (at == text.size() || text[at] != CARRIAGE_RETURN) {
      return word;
    }
    ++at;
  }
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
