// Entry texts of the class lists, the job window, and finding the rows of a
// list entry by the first two characters of its text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/class_tables.h"

namespace varnoth {
namespace {

// Builds rows in the order of the codes, so an index into the list is also the expected row
// number. The names are derived from the code and the multipliers are all zero, which leaves the
// code as the part under test.
ClassTable ClassesWithCodes(const std::vector<std::string>& codes) {
  ClassTable table;
  for (const std::string& code : codes) {
    table.rows.push_back(ClassRecord{code, "Name" + code, "Second" + code, {}});
  }
  return table;
}

// The counterpart for C values; given the same codes, both tables must answer a lookup with the
// same row number.
CValueTable CValuesWithCodes(const std::vector<std::string>& codes) {
  CValueTable table;
  for (const std::string& code : codes) {
    table.rows.push_back(CValueRecord{code, {}});
  }
  return table;
}

TEST(ClassEntryTexts, JoinTheWholeWordsWithSingleSpaces) {
  const ClassRecord tinker{"4A", "Tinker", "Tinkerer", {120, 75, 120, 80, 100}};
  EXPECT_EQ(ClassEntryText(tinker), "4A Tinker Tinkerer");
  EXPECT_EQ(JobEntryText(tinker), "4A Tinker");

  // Neither part is cut and the one-character code is not padded: the class entry has 1 + 1 + 26 +
  // 1 + 33 = 62 characters.
  const ClassRecord longRow{
      "7", "Ropewalkerofthelongestrope", "Ropewalkerofallthetownsofthecoast", {}};
  EXPECT_EQ(ClassEntryText(longRow),
            "7 Ropewalkerofthelongestrope Ropewalkerofallthetownsofthecoast");
  EXPECT_EQ(JobEntryText(longRow), "7 Ropewalkerofthelongestrope");
}

TEST(ClassLookups, TheExampleTables) {
  const ClassTable classes = ParseClassTable(
      "4A Tinker Tinkerer 120 75 120 80 100 0 0 x\n"
      "4B Lamplighter Wickman 110 90 100 100 90 0 0 x\n"
      "4C Ropewalker Ropewalker 130 60 110 70 110 0 0 x\n");
  // There is no 4C row here, so a class can be found in one table and be absent from the other.
  // For 4C the C value comparison in the loop is between two empty results; the last check of the
  // test states that result outright.
  const CValueTable cValues = ParseCValueTable(
      "4A Tinker Tinkerer 12 16 100 50 50\n"
      "4B Lamplighter Wickman 11 15 90 60 50\n");
  for (const ClassRecord& row : classes.rows) {
    // An entry of the job list finds what the class list entry finds.
    EXPECT_EQ(FindClassRow(classes, JobEntryText(row)), FindClassRow(classes, ClassEntryText(row)));
    EXPECT_EQ(FindCValueRow(cValues, JobEntryText(row)),
              FindCValueRow(cValues, ClassEntryText(row)));
  }
  EXPECT_EQ(FindClassRow(classes, "4B Lamplighter Wickman"), 1);
  EXPECT_EQ(FindCValueRow(cValues, "4B Lamplighter Wickman"), 1);
  EXPECT_EQ(FindClassRow(classes, "4B Lamplighter"), 1);
  EXPECT_EQ(FindCValueRow(cValues, "4B Lamplighter"), 1);
  EXPECT_EQ(FindClassRow(classes, "4C Ropewalker Ropewalker"), 2);
  EXPECT_EQ(FindCValueRow(cValues, "4C Ropewalker Ropewalker"), std::nullopt);
}

TEST(ClassLookups, CompareExactlyTheFirstTwoCharacters) {
  // The one expected row serves both tables; nullopt means that no row matches.
  struct Case {
    const char* what;
    std::vector<std::string> codes;
    std::string text;
    std::optional<int32_t> row;
  };
  // A match needs two characters on both sides. The entry "7 Drover Herdsman" begins with "7" and
  // a space, while its code has no second character, so even a row's own entry fails to find it.
  // The zero byte case gives its length explicitly, since a plain literal would end at the zero;
  // it rules out taking a string's terminator for a second character.
  const std::vector<Case> cases = {
      {"a two-character code", {"41", "4A", "4B"}, "4A Tinker Tinkerer", 1},
      {"the first of two rows sharing two characters", {"4A", "4AX", "4A"}, "4A Tinker", 0},
      {"a longer code matches every text with its first two", {"4AX"}, "4A Tinker", 0},
      {"the rest of the text does not count", {"4A"}, "4AZ", 0},
      {"case counts", {"4B"}, "4b Lamplighter", std::nullopt},
      {"case counts the other way", {"4b"}, "4B Lamplighter", std::nullopt},
      {"a code is characters, not a number", {"07"}, "7  Drover", std::nullopt},
      {"a one-character code and its entry", {"7"}, "7 Drover Herdsman", std::nullopt},
      {"a one-character code and a one-character text", {"7"}, "7", std::nullopt},
      {"a one-character code and a text with a zero byte",
       {"7"},
       std::string("7\0", 2),
       std::nullopt},
      {"a one-character text against a two-character code", {"7A"}, "7", std::nullopt},
      {"an empty text", {"4A"}, "", std::nullopt},
      {"bytes above 127 compare as they are", {"\xe9\xe8"}, "\xe9\xe8 Name", 0},
      {"no rows", {}, "4A Tinker", std::nullopt},
  };
  // Running each case against both tables keeps the two lookups to one rule.
  for (const Case& c : cases) {
    EXPECT_EQ(FindClassRow(ClassesWithCodes(c.codes), c.text), c.row) << c.what;
    EXPECT_EQ(FindCValueRow(CValuesWithCodes(c.codes), c.text), c.row) << c.what;
  }
}

TEST(JobWindow, OpensAtTheFirstFourBRow) {
  struct Case {
    const char* what;
    std::vector<std::string> codes;
    std::optional<int32_t> first;
    size_t rows;
  };
  // Together with the loop this gives 34 rows: 4B stands at index 4 and again at index 9. The
  // window must run from 4 to 22, so the second 4B neither moves nor restarts it, and the rows
  // from 23 on are left out.
  std::vector<std::string> many = {"00", "01", "4b", "4A"};
  for (int i = 0; i < 30; ++i) {
    many.push_back(i == 0 ? "4B" : i == 5 ? "4B" : "Z" + std::to_string(i));
  }
  // The expected count is the smaller of 19 and the rows from the first match to the end: for
  // {"00", "4B", "4C", "4D"} that is 4 - 1 = 3. As in the lookups, the first two characters
  // decide, so 4BX opens the window while the one-character code 4 does not.
  const std::vector<Case> cases = {
      {"19 rows from the first 4B row of a longer table, a lower-case 4b skipped", many, 4, 19},
      {"fewer than 19 rows after it: the rows there are", {"00", "4B", "4C", "4D"}, 1, 3},
      {"4B as the last row", {"00", "4B"}, 1, 1},
      {"a code that begins with 4B", {"00", "4BX", "4B"}, 1, 2},
      {"no 4B row", {"00", "4b", "4", "B4", "41"}, std::nullopt, 0},
      {"an empty table", {}, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const ClassTable table = ClassesWithCodes(c.codes);
    EXPECT_EQ(JobWindow(table), c.first) << c.what;
    const std::vector<int32_t> rows = JobWindowRows(table);
    // This must stop the test on a mismatch. Where no window is expected the count is 0, so the
    // loop below does not run and the empty c.first is not dereferenced.
    ASSERT_EQ(rows.size(), c.rows) << c.what;
    for (size_t i = 0; i < rows.size(); ++i) {
      // The rows are consecutive indices into the table, starting at the window's first row.
      EXPECT_EQ(rows[i], *c.first + static_cast<int32_t>(i)) << c.what;
    }
  }
}

}  // namespace
}  // namespace varnoth
