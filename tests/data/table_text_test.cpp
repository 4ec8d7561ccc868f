// How the text form of the two table files turns into rows: white space,
// words, numbers, cut records and the limits of a table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/class_tables.h"
#include "tests/data/table_rows.h"

namespace varnoth {
namespace {

using namespace std::string_literals;

// The last record has no line end on purpose; the cases append their own endings. A class record
// has eleven fields: a code, two words, five multipliers, then two numbers and a word that are
// dropped.
const std::string EXAMPLE_CLASSES =
    "4A Tinker Tinkerer 120 75 120 80 100 0 0 x\n"
    "4B Lamplighter Wickman 110 90 100 100 90 0 0 x\n"
    "4C Ropewalker Ropewalker 130 60 110 70 110 0 0 x";
const std::vector<std::string> EXAMPLE_CLASS_ROWS = {
    "4A|Tinker|Tinkerer|120 75 120 80 100",
    "4B|Lamplighter|Wickman|110 90 100 100 90",
    "4C|Ropewalker|Ropewalker|130 60 110 70 110",
};

// Shared by both text tests. The rows are in the form DescribeRows gives, so an empty word shows
// as nothing between two bars.
struct TextCase {
  const char* what;
  std::string text;
  std::vector<std::string> rows;
};

TEST(ClassTableText, ReadsRecordsByTheTextRules) {
  // Where a number field meets a letter, the record ends with its remaining values 0, and the next
  // record starts at that letter. In "120abc 7 8 9 10 0 0 x" the first field reads 120 and the
  // second stops at "abc", which becomes a code with the words 7 and 8 and the values 9 10 0 0 0;
  // x then starts a third row. Literals are split after \x1a because a hex escape would swallow
  // following digits, and the s suffix keeps zero bytes that a plain literal would end at.
  const std::vector<TextCase> cases = {
      {"the example, ending right after its last field", EXAMPLE_CLASSES, EXAMPLE_CLASS_ROWS},
      {"ending with a line end", EXAMPLE_CLASSES + "\n", EXAMPLE_CLASS_ROWS},
      {"ending with blank lines and spaces", EXAMPLE_CLASSES + "\n\n   \n \t\n  ",
       EXAMPLE_CLASS_ROWS},
      {"CR LF line ends",
       "4A Tinker Tinkerer 120 75 120 80 100 0 0 x\r\n"
       "4B Lamplighter Wickman 110 90 100 100 90 0 0 x\r\n"
       "4C Ropewalker Ropewalker 130 60 110 70 110 0 0 x\r\n",
       EXAMPLE_CLASS_ROWS},
      {"a carriage return inside a word or number vanishes",
       "4A Tin\rker Tinkerer 1\r20 75 120 80 100 0 0 x",
       {"4A|Tinker|Tinkerer|120 75 120 80 100"}},
      {"a record over several lines, two records on one line",
       "4A\nTinker\nTinkerer 120 75\n120 80 100 0 0 x 4B Lamplighter Wickman 110 90 100 100 90 0 0 "
       "x "
       "4C Ropewalker Ropewalker 130 60 110 70 110 0 0 x",
       EXAMPLE_CLASS_ROWS},
      {"tabs, vertical tabs, form feeds and zero bytes separate fields",
       "4A\tTinker\vTinkerer\f120\0"
       "75 120 80 100 0 0 x\0\0"s,
       {"4A|Tinker|Tinkerer|120 75 120 80 100"}},
      {"byte 26 ends the text between records",
       "4A Tinker Tinkerer 120 75 120 80 100 0 0 x\n\x1a"
       "4B Lamplighter Wickman 110 90 100 100 90 0 0 x\n",
       {"4A|Tinker|Tinkerer|120 75 120 80 100"}},
      {"byte 26 inside a record cuts it there",
       "4A Tinker Tinkerer 120 7\x1a"
       "5 120 80 100",
       {"4A|Tinker|Tinkerer|120 7 0 0 0"}},
      {"empty text", "", {}},
      {"white space only", " \n\r\n\t \v\f\0 "s, {}},
      {"nothing but byte 26 and what follows it",
       "\x1a"
       "4A Tinker Tinkerer 1 2 3 4 5 0 0 x",
       {}},
      {"signs and leading zeros", "4A T S -1 +7 007 -0 +0 0 0 x", {"4A|T|S|4294967295 7 7 0 0"}},
      {"numbers beyond 32 bits keep their value modulo 2^32",
       "4A T S 4294967295 4294967296 4294967297 -2147483649 -4294967297 0 0 x",
       {"4A|T|S|4294967295 0 1 2147483647 4294967295"}},
      {"a very long number",
       "4A T S 99999999999999999999 123456789012 1 1 1 0 0 x",
       {"4A|T|S|1661992959 3197704724 1 1 1"}},
      {"bytes 128 to 255 are word characters",
       "4A T\xe9nker \xff\x80 1 2 3 4 5 0 0 x",
       {"4A|T\xe9nker|\xff\x80|1 2 3 4 5"}},
      {"words are kept whole, however long",
       "4AB Tinkerofthenorthernvalleys Tinkererofgreatrenownandskill 1 2 3 4 5 0 0 x",
       {"4AB|Tinkerofthenorthernvalleys|Tinkererofgreatrenownandskill|1 2 3 4 5"}},
      {"the end of the text inside a record still adds the row",
       "4A Tinker",
       {"4A|Tinker||0 0 0 0 0"}},
      {"... also after the numbers",
       "4A Tinker Tinkerer 120 75 120 80 100 0",
       {"4A|Tinker|Tinkerer|120 75 120 80 100"}},
      {"... also right after a sign",
       "4A Tinker Tinkerer 120 -",
       {"4A|Tinker|Tinkerer|120 0 0 0 0"}},
      {"a line without its three trailing fields takes them from the next line",
       "4A Tinker Tinkerer 120 75 120 80 100\n"
       "4B Lamplighter Wickman 110 90 100 100 90 0 0 x\n",
       {"4A|Tinker|Tinkerer|120 75 120 80 100", "B|Lamplighter|Wickman|110 90 100 100 90"}},
      {"a number that stops at a letter ends the record at the next number field",
       "4A Tinker Tinkerer 120abc 7 8 9 10 0 0 x",
       {"4A|Tinker|Tinkerer|120 0 0 0 0", "abc|7|8|9 10 0 0 0", "x|||0 0 0 0 0"}},
      {"a sign before a letter is used up; the next record starts at the letter",
       "4A Tinker Tinkerer 120 -x 1 2 3 4 5 6 7 8 9 y",
       {"4A|Tinker|Tinkerer|120 0 0 0 0", "x|1|2|3 4 5 6 7"}},
      {"a sign before white space is used up too",
       "4A T S 1 + 9 N M 1 2 3 4 5 0 0 x",
       {"4A|T|S|1 0 0 0 0", "9|N|M|1 2 3 4 5"}},
      {"a doubled sign leaves the second one to the next record",
       "4A T S 1 --5 N M 1 2 3 4 5 0 0 x",
       {"4A|T|S|1 0 0 0 0", "-5|N|M|1 2 3 4 5"}},
      {"the dropped trailing word may be anything",
       "4A T S 1 2 3 4 5 -9 +9 12345 4B T S 6 7 8 9 10",
       {"4A|T|S|1 2 3 4 5", "4B|T|S|6 7 8 9 10"}},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(DescribeRows(ParseClassTable(c.text)), c.rows) << c.what;
  }
}

TEST(CValueTableText, ReadsRecordsByTheTextRules) {
  // A C value record has eight fields: a code, two dropped words and five numbers, with nothing
  // after them. In "12 x 100 50 50" the second number fails at x, so x becomes the next code, 100
  // and 50 are dropped as its words, and the last 50 is its first value.
  const std::vector<TextCase> cases = {
      {"the example",
       "4A Tinker Tinkerer 12 16 100 50 50\n4B Lamplighter Wickman 11 15 90 60 50",
       {"4A|12 16 100 50 50", "4B|11 15 90 60 50"}},
      {"the example with CR LF and a final line end",
       "4A Tinker Tinkerer 12 16 100 50 50\r\n4B Lamplighter Wickman 11 15 90 60 50\r\n",
       {"4A|12 16 100 50 50", "4B|11 15 90 60 50"}},
      {"a word where the second number stands",
       "4A Tinker Tinkerer 12 x 100 50 50",
       {"4A|12 0 0 0 0", "x|50 0 0 0 0"}},
      {"the dropped words may look like numbers", "4A 1 -2 3 4 5 6 7", {"4A|3 4 5 6 7"}},
      {"a code of three characters is kept", "4AB T S 1 2 3 4 5", {"4AB|1 2 3 4 5"}},
      {"-1 and +7", "4A T S -1 +7 007 0 1", {"4A|4294967295 7 7 0 1"}},
      {"a record cut by the end of the text", "4A T", {"4A|0 0 0 0 0"}},
      {"white space only", "\n\n  \r\n", {}},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(DescribeRows(ParseCValueTable(c.text)), c.rows) << c.what;
  }
}

TEST(TableText, HoldsAtMostTableCapacityRows) {
  std::string classes;
  std::string cValues;
  // Five records more than fit. Each carries its index in its code and first number, so the last
  // row kept shows which were dropped: the first 150, C0 to C149, stay and C150 to C154 go.
  for (int i = 0; i < TABLE_CAPACITY + 5; ++i) {
    const std::string n = std::to_string(i);
    classes += "C" + n + " N S " + n + " 1 1 1 1 0 0 x\n";
    cValues += "C" + n + " N S " + n + " 1 1 1 1\n";
  }
  const ClassTable classTable = ParseClassTable(classes);
  const CValueTable cValueTable = ParseCValueTable(cValues);
  // These must be assertions, since back() on an empty vector is undefined.
  ASSERT_EQ(classTable.rows.size(), static_cast<size_t>(TABLE_CAPACITY));
  ASSERT_EQ(cValueTable.rows.size(), static_cast<size_t>(TABLE_CAPACITY));
  EXPECT_EQ(classTable.rows.back().code, "C149");
  EXPECT_EQ(cValueTable.rows.back().code, "C149");
  EXPECT_EQ(cValueTable.rows.back().cValues[HP], 149u);
}

// A file comes in pieces, and a piece may end anywhere: inside a word or a
// number, between a carriage return and its line feed, before a byte 26.
TEST(TableText, ReadsTheSameInPiecesOfAnySize) {
  // As class records this gives seven rows, with codes 4A, 4B, Wickman, x, y, R and z. The line
  // feed splits "Lamp" from "lighter", so Wickman lands in a number field and starts a new record
  // with the words -1 and +2 and the values 3 0 5 0 0. There 4294967296 wraps to 0, and 5 stops at
  // the x that opens the next row. The last row, z, takes 4D as its name and is cut by byte 26.
  const std::string text =
      "4A Tinker Tinkerer 120 75 120 80 100 0 0 x\r\n4B Lamp\r\nlighter Wickman -1 +2 "
      "0003 4294967296 5x 6 7 y\n\t4C R R 1 2 3 4 5 6 7 z 4D\x1a T S 1 2 3 4 5";
  const std::vector<std::string> classRows = DescribeRows(ParseClassTable(text));
  const std::vector<std::string> cValueRows = DescribeRows(ParseCValueTable(text));
  ASSERT_EQ(classRows.size(), 7u);
  // The sizes run from single bytes up to the whole text in one piece, so every position in the
  // text is a piece boundary at least once.
  for (size_t size = 1; size <= text.size(); ++size) {
    // The closure is const but its call operator is mutable, so it can be called only through a
    // copy. Each parser therefore starts at byte 0, although both are given the same object.
    const auto pieces = [&text, size, at = size_t{0}]() mutable {
      const std::string_view piece = std::string_view(text).substr(at, size);
      // Advancing by the piece's real length matters at the end: ten bytes in fours give 4, 4 and
      // 2, leaving at on 10, where substr returns an empty piece. Adding size would leave it on
      // 12, and substr would throw.
      at += piece.size();
      return piece;
    };
    EXPECT_EQ(DescribeRows(ParseClassTablePieces(pieces)), classRows) << size;
    EXPECT_EQ(DescribeRows(ParseCValueTablePieces(pieces)), cValueRows) << size;
  }
}

}  // namespace
}  // namespace varnoth
