// Reading the two table files from a directory, and the sample tables that
// come with the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "data/class_tables.h"
#include "tests/data/table_rows.h"

namespace varnoth {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A fresh directory for one test's fixture files, removed afterwards.
class TableFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    directory_ = fs::temp_directory_path() / ("varnoth-" + std::string(info->name()) + "-" +
                                              std::to_string(std::random_device{}()));
    fs::create_directories(directory_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(directory_ / name, std::ios::binary) << bytes;
  }
  fs::path directory_;
};

// Puts the working directory somewhere else for the length of a scope.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const fs::path& path) : previous_(fs::current_path()) {
    fs::current_path(path);
  }
  ~WorkingDirectory() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

TEST_F(TableFilesTest, LoadsBothFilesFromTheWorkingDirectoryByTheirBareNames) {
  Write("classxp.txt",
        "4A Tinker Tinkerer 120 75 120 80 100 0 0 x\r\n"
        "4B Lamplighter Wickman 110 90 100 100 90 0 0 x\r\n");
  Write("cvalue.txt", "4A Tinker Tinkerer 12 16 100 50 50\n");
  ClassTable classes;
  CValueTable cValues;
  {
    WorkingDirectory inside(directory_);
    EXPECT_EQ(LoadClassTable(classes), 2);
    EXPECT_EQ(LoadCValueTable(cValues), 1);
  }
  EXPECT_EQ(DescribeRows(classes),
            (std::vector<std::string>{"4A|Tinker|Tinkerer|120 75 120 80 100",
                                      "4B|Lamplighter|Wickman|110 90 100 100 90"}));
  EXPECT_EQ(DescribeRows(cValues), std::vector<std::string>{"4A|12 16 100 50 50"});
}

TEST_F(TableFilesTest, AMissingEmptyOrUnreadableFileGivesNoRows) {
  struct Case {
    const char* what;
    std::optional<std::string> classBytes;  // nothing: no file at all
  };
  const std::vector<Case> cases = {
      {"no file", std::nullopt},
      {"an empty file", ""},
      {"white space only", " \r\n\t\n\0\n"s},
      {"byte 26 first",
       "\x1a"
       "4A Tinker Tinkerer 1 2 3 4 5 0 0 x"},
  };
  for (const Case& c : cases) {
    fs::remove_all(directory_);
    fs::create_directories(directory_);
    if (c.classBytes) {
      Write("classxp.txt", *c.classBytes);
      Write("cvalue.txt", *c.classBytes);
    }
    // Rows of an earlier load do not survive a load that finds nothing.
    ClassTable classes = ParseClassTable("4A T S 1 2 3 4 5 0 0 x");
    CValueTable cValues = ParseCValueTable("4A T S 1 2 3 4 5");
    EXPECT_EQ(LoadClassTableFrom(directory_, classes), 0) << c.what;
    EXPECT_EQ(LoadCValueTableFrom(directory_, cValues), 0) << c.what;
    EXPECT_TRUE(classes.rows.empty()) << c.what;
    EXPECT_TRUE(cValues.rows.empty()) << c.what;
  }

  // A directory in place of the file cannot be read as one.
  fs::create_directories(directory_ / "nested" / "classxp.txt");
  ClassTable classes;
  EXPECT_EQ(LoadClassTableFrom(directory_ / "nested", classes), 0);
}

TEST_F(TableFilesTest, ReadTableFileKeepsEveryByte) {
  const std::string bytes = "4A\r\nT\0S\x1a\xff tail"s + std::string(200000, 'x');
  Write("classxp.txt", bytes);
  EXPECT_EQ(ReadTableFile(directory_ / "classxp.txt"), bytes);
  EXPECT_EQ(ReadTableFile(directory_ / "absent.txt"), std::nullopt);
}

TEST(SampleTables, HoldEveryCaseTheProgramKeysOn) {
  ClassTable classes;
  CValueTable cValues;
  const fs::path tables = VARNOTH_TABLES_DIR;
  const int32_t classCount = LoadClassTableFrom(tables, classes);
  ASSERT_GE(classCount, 40);
  ASSERT_LE(classCount, 60);
  ASSERT_EQ(LoadCValueTableFrom(tables, cValues), classCount);

  const std::optional<int32_t> window = JobWindow(classes);
  ASSERT_TRUE(window.has_value());
  EXPECT_EQ(JobWindowRows(classes).size(), static_cast<size_t>(JOB_WINDOW_SIZE));
  EXPECT_LE(*window + JOB_WINDOW_SIZE, classCount);

  std::set<std::string> codes;
  bool oneCharacterCode = false;
  for (size_t i = 0; i < classes.rows.size(); ++i) {
    const ClassRecord& row = classes.rows[i];
    EXPECT_TRUE(codes.insert(row.code).second) << "code twice: " << row.code;
    const CValueRecord& cRow = cValues.rows[i];
    EXPECT_EQ(cRow.code, row.code) << "C value rows follow the class rows";
    for (int s = HP; s <= SP; ++s) {
      EXPECT_GE(row.multipliers[s], 40u) << row.code;
      EXPECT_LE(row.multipliers[s], 200u) << row.code;
      EXPECT_GE(cRow.cValues[s], 5u) << row.code;
      EXPECT_LE(cRow.cValues[s], 120u) << row.code;
    }
    EXPECT_LE(ClassEntryText(row).size(), 35u) << row.code;
    if (row.code.size() == 1) {
      oneCharacterCode = true;
      EXPECT_EQ(FindCValueRow(cValues, ClassEntryText(row)), std::nullopt) << row.code;
    } else {
      EXPECT_EQ(FindClassRow(classes, ClassEntryText(row)), static_cast<int32_t>(i)) << row.code;
      EXPECT_EQ(FindCValueRow(cValues, ClassEntryText(row)), static_cast<int32_t>(i)) << row.code;
    }
  }
  EXPECT_TRUE(oneCharacterCode);
  for (const char* code :
       {"00", "01", "02", "03", "04", "05", "41", "45", "49", "3C", "97", "4B"}) {
    EXPECT_TRUE(codes.count(code)) << "no row " << code;
  }
}

}  // namespace
}  // namespace varnoth
