// The help text: its line form, the lines it must hold as they stand, and
// its tables of initial values, which must follow the model.
#include "ui/help_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/class_tables.h"
#include "model/initial_statpoints.h"

namespace varnoth {
namespace {

// Checks the help text as a list of lines: its form, the lines it must hold, and the numbers in
// its tables. Lines cuts HELP_TEXT at each CR LF and keeps the rest as the last line, so a break
// at the very end would show up as one more, empty line. IndexOf then finds a block by its head
// line, and the tests read on from there by fixed offsets. Expected table rows are built from
// StartStatpointRange through Grouped and Range, so a change in the model or in the text alone
// makes them differ. The last test holds the text against the tables folder on disk.
std::vector<std::string> Lines() {
  std::vector<std::string> lines;
  const std::string text = HELP_TEXT;
  size_t from = 0;
  for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) {
    lines.push_back(text.substr(from, at - from));
  }
  lines.push_back(text.substr(from));
  return lines;
}

// Gives lines.size() when no line is equal to the one asked for, so a caller must check the result
// against the size before it indexes with it. Only whole lines count, not a part of a longer one.
size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

std::string Grouped(uint32_t value) {
  std::string digits = std::to_string(value);
  // Commas go in from the right, so the positions still to come are not moved by those already
  // set: 1638400 becomes 1638,400 at position 4, then 1,638,400 at position 1. A number of three
  // digits starts at 0 and takes no comma.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return digits;
}

std::string Range(uint32_t lowest, uint32_t highest) {
  return "(" + Grouped(lowest) + ".." + Grouped(highest) + ")";
}

TEST(HelpText, LinesAreSeparatedByCrLfWithNoBreakAfterTheLast) {
  const std::string text = HELP_TEXT;
  ASSERT_FALSE(text.empty());
  for (size_t at = 0; at < text.size(); ++at) {
    // Both halves of the pair are checked, since Lines cuts only at a whole CR LF and would leave
    // a lone CR or LF inside a line.
    if (text[at] == '\n') {
      EXPECT_TRUE(at > 0 && text[at - 1] == '\r') << "bare LF at " << at;
    }
    if (text[at] == '\r') {
      EXPECT_TRUE(at + 1 < text.size() && text[at + 1] == '\n') << "bare CR at " << at;
    }
    EXPECT_NE(text[at], '\t');
  }
  EXPECT_NE(text.back(), '\n');
  // For an empty line the search gives npos, and npos + 1 wraps to 0, which equals its size, so it
  // passes. A line of blanks alone also gives 0 but has a greater size, so it fails.
  for (const std::string& line : Lines())
    EXPECT_EQ(line.find_last_not_of(' ') + 1, line.size()) << "trailing blank: " << line;
}

TEST(HelpText, HoldsItsFixedLinesInOrder) {
  const std::vector<std::string> lines = Lines();
  const std::vector<std::string> fixed = {
      "How to use the program quickly:",
      "1.  Choose a proper base class.",
      "2.  Choose a proper gender. There are actually",
      "3.  Press Base Class button.",
      "4.  Press the Start button once or as many times.",
      "5.  Change the level by going to the Lvl Change",
      "6.  Press the Update Current Stats button to update",
      "7.  Press Reset to Start over if you want.",
      std::string(29, '-'),
      "..More notes",
      std::string(34, '_'),
      "Note: Statpoint can't go over 16777215",
      "   initial values",
      "Gender   SpP     PAP     MAP",
      "Gender    initial PAP        initial MAP",
      "Gender    initial HPP          initial MPP",
      std::string(26, '/'),
      "Bonus is calculated using",
      "     bonus = current_xP / (C + Lv)",
      "*current_xp are the statpoints(hpp, mpp, ...)",
      "decrement is calculated using",
      "     decrement = current_xP / (Lv + C)",
      "*Lv is the level you are leveling down to",
      "*C is the C value",
      std::string(27, '/'),
  };
  // Each line is looked for after the one before, so lines that repeat
  // (the C line of both formula blocks) are found in their own place.
  auto from = lines.begin();
  for (const std::string& line : fixed) {
    from = std::find(from, lines.end(), line);
    // Must stop the test here: with from at the end, each later line would be told as missing too.
    ASSERT_NE(from, lines.end()) << "missing or out of order: " << line;
  }
  // The decrement block repeats the statpoints line; the end has two slash lines.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "*current_xp are the statpoints(hpp, mpp, ...)"),
            2);
  // Whole lines are compared, so the line of 26 slashes that opens the bonus block is not counted
  // among these.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(27, '/')), 2);
  // Two lines follow the last slashes. The subtraction cannot wrap, as the search above has
  // already found more than three different lines.
  const size_t lastSlashes = lines.size() - 3;
  EXPECT_EQ(lines[lastSlashes], std::string(27, '/'));
  EXPECT_EQ(lines[lastSlashes - 1], std::string(27, '/'));
}

// The steps' further lines are indented by four blanks; blank lines
// separate the steps.
TEST(HelpText, StepsKeepTheirLineForm) {
  const std::vector<std::string> lines = Lines();
  const size_t first = IndexOf(lines, "1.  Choose a proper base class.");
  const size_t last = IndexOf(lines, "7.  Press Reset to Start over if you want.");
  ASSERT_LT(last, lines.size());
  int steps = 0;
  bool inStep = false;
  // If the first step is missing, first is lines.size() and the loop does not run, so the count of
  // steps at the end fails instead.
  for (size_t k = first; k <= last; ++k) {
    const std::string& line = lines[k];
    // A blank line closes the step, so text after it is held to the indent only once a new
    // numbered line has opened the next one.
    if (line.empty()) {
      inStep = false;
    } else if (line.size() > 3 && line[0] >= '1' && line[0] <= '7' &&
               line.compare(1, 3, ".  ") == 0) {
      // The number must follow from the steps counted so far: after two steps only 3 is accepted,
      // so a skipped, repeated or swapped number fails.
      EXPECT_EQ(line[0], static_cast<char>('1' + steps)) << line;
      ++steps;
      inStep = true;
    } else if (inStep) {
      // Four blanks and then something else: a deeper indent fails as well as a shallower one.
      EXPECT_EQ(line.compare(0, 4, "    "), 0) << line;
      EXPECT_NE(line[4], ' ') << line;
    }
  }
  EXPECT_EQ(steps, 7);
}

// Each table: head, a line of hyphens, one row per gender; the second and
// third open with a line of 46 underscores right after the table before.
TEST(HelpText, InitialValueTablesFollowTheModel) {
  const std::vector<std::string> lines = Lines();
  const size_t first = IndexOf(lines, "Gender   SpP     PAP     MAP");
  // The last row read is first + 14, the fifteenth entry of form. The check also catches a missing
  // head line, for which first is already lines.size().
  ASSERT_LT(first + 14, lines.size());
  const std::string underscores(46, '_');
  // Only the start of each line is compared here, which settles where the rows are. The hyphen
  // lines may therefore be longer than shown, and the values are checked below.
  const std::vector<std::string> form = {"Gender   SpP     PAP     MAP",
                                         "---",
                                         "Male",
                                         "Female",
                                         "Monster",
                                         underscores,
                                         "Gender    initial PAP",
                                         "---",
                                         "Monster",
                                         underscores,
                                         "Gender    initial HPP",
                                         "----",
                                         "Male",
                                         "Female",
                                         "Monster"};
  for (size_t k = 0; k < form.size(); ++k) {
    EXPECT_EQ(lines[first + k].compare(0, form[k].size(), form[k]), 0)
        << "line " << k << ": " << lines[first + k];
  }

  // All three ranges are taken for the same class code, so the expected rows differ by gender
  // alone.
  const ClassCode ordinary{'4', 'B'};
  const StatpointRange male = StartStatpointRange(Male, ordinary);
  const StatpointRange female = StartStatpointRange(Female, ordinary);
  const StatpointRange monster = StartStatpointRange(Monster, ordinary);
  // Fixed values come out as a range of one value.
  for (const StatpointRange* fixed : {&male, &female}) {
    // The first table prints one number per stat for these two genders, and fixedRow takes it from
    // lowest. That is right only while lowest and highest agree.
    for (int stat : {PA, MA, SP}) EXPECT_EQ(fixed->lowest[stat], fixed->highest[stat]);
  }
  EXPECT_EQ(monster.lowest[SP], monster.highest[SP]);

  // Fills with blanks up to the column's width and never cuts, because the new size is at least
  // the old one: Male at width 9 gets five blanks. A value as wide as its column would touch the
  // next.
  const auto pad = [](std::string text, size_t width) {
    text.resize(std::max(width, text.size()), ' ');
    return text;
  };
  // The order is SP, PA, MA, as in the table's head, with columns at 9, 17 and 25. The last value
  // is not padded, since lines may not end in blanks.
  const auto fixedRow = [&](const char* gender, const StatpointRange& range) {
    return pad(gender, 9) + pad(Grouped(range.lowest[SP]), 8) + pad(Grouped(range.lowest[PA]), 8) +
           Grouped(range.lowest[MA]);
  };
  EXPECT_EQ(lines[first + 2], fixedRow("Male", male));
  EXPECT_EQ(lines[first + 3], fixedRow("Female", female));
  EXPECT_EQ(lines[first + 4],
            pad("Monster", 9) + pad(Grouped(monster.lowest[SP]), 8) + "random  random");

  // The stats are passed in because two tables share this form: PA and MA with a first column 19
  // wide, HP and MP with one 21 wide. Both widths match the heads, where the second title starts
  // at 29 and 31.
  const auto rangeRow = [&](const char* gender, const StatpointRange& range, int left, int right,
                            size_t width) {
    return pad(gender, 10) + pad(Range(range.lowest[left], range.highest[left]), width) +
           Range(range.lowest[right], range.highest[right]);
  };
  EXPECT_EQ(lines[first + 8], rangeRow("Monster", monster, PA, MA, 19));
  EXPECT_EQ(lines[first + 12], rangeRow("Male", male, HP, MP, 21));
  EXPECT_EQ(lines[first + 13], rangeRow("Female", female, HP, MP, 21));
  EXPECT_EQ(lines[first + 14], rangeRow("Monster", monster, HP, MP, 21));
}

TEST(HelpText, FormulaLinesNameEachStatInOrder) {
  const std::vector<std::string> lines = Lines();
  const size_t slashes = IndexOf(lines, std::string(26, '/'));
  // The five stat lines are read from slashes + 2 to slashes + 6, so this bound covers them and
  // also stops the test when the slash line is not found.
  ASSERT_LT(slashes + 7, lines.size());
  const char* stats[] = {"HP", "MP", "Sp", "PA", "MA"};
  for (int k = 0; k < 5; ++k) {
    const std::string& line = lines[slashes + 2 + static_cast<size_t>(k)];
    EXPECT_EQ(line.compare(0, 2, stats[k]), 0) << line;
    // The divisor is looked for without commas, unlike the numbers in the tables.
    EXPECT_NE(line.find("/ 1638400"), std::string::npos) << line;
  }
}

// Every word of the help must hold for what ships beside it: the beasts it
// names are the sample table's rows under the special codes, and the notes
// file it points to is there.
TEST(HelpText, NamesTheSampleTablesBeastsAndAShippedNotesFile) {
  const std::filesystem::path tables = VARNOTH_TABLES_DIR;
  ClassTable table;
  // Without a loaded row the loop below would check nothing, so an empty load ends the test.
  ASSERT_GT(LoadClassTableFrom(tables, table), 0);
  const std::string text = HELP_TEXT;
  std::string unspaced;  // names may be broken across lines
  for (const char c : text) unspaced += (c == '\r' || c == '\n') ? ' ' : c;
  int special = 0;
  for (const ClassRecord& row : table.rows) {
    // The name needs a blank before it and a comma, blank or full stop after it, so that Ox would
    // not be found inside Oxen.
    const bool named = unspaced.find(" " + row.name + ",") != std::string::npos ||
                       unspaced.find(" " + row.name + " ") != std::string::npos ||
                       unspaced.find(" " + row.name + ".") != std::string::npos;
    // Checked both ways: a row under a special code that the help leaves out fails, and so does an
    // ordinary row that it names.
    EXPECT_EQ(named, IsZodiacSpecialCode(ClassCodeOf(row.code))) << row.code << " " << row.name;
    special += IsZodiacSpecialCode(ClassCodeOf(row.code));
  }
  EXPECT_EQ(special, 5);
  const std::string notes = "beastlvl.txt";
  EXPECT_NE(text.find(notes), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_regular_file(tables / notes));
}

}  // namespace
}  // namespace varnoth
