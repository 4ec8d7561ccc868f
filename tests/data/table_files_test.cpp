// Reading the two table files from a directory, and the sample tables that
// come with the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "data/class_tables.h"
#include "tests/data/table_rows.h"

namespace varnoth {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A fresh directory for one test's fixture files, removed afterwards.
class TableFilesTest : public ::testing::Test {
 protected:
  // The test name and a random number together form the directory name, so that test processes
  // running side by side do not share files.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    directory_ = fs::temp_directory_path() / ("varnoth-" + std::string(info->name()) + "-" +
                                              std::to_string(std::random_device{}()));
    fs::create_directories(directory_);
  }
  // Runs even after a failed ASSERT. The error_code overload keeps a failed removal from throwing.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  // Binary mode keeps CR LF, zero bytes and byte 26 exactly as given. An existing file is
  // replaced, and the temporary stream closes at the end of the statement, so the bytes can be
  // read back at once.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(directory_ / name, std::ios::binary) << bytes;
  }
  fs::path directory_;
};

// Puts the working directory somewhere else for the length of a scope.
class WorkingDirectory {
 public:
  // The old path is saved in the initialiser, before the change. The working directory belongs to
  // the whole process, so no other thread should depend on it while this object lives.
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
    // The scope ends before TearDown, so the directory is no longer the working directory when it
    // is removed.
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
  // The s suffix keeps the text after the zero byte. The literal with byte 26 is split in two
  // because the hex escape would otherwise take in the 4A that follows it.
  const std::vector<Case> cases = {
      {"no file", std::nullopt},
      {"an empty file", ""},
      {"white space only", " \r\n\t\n\0\n"s},
      {"byte 26 first",
       "\x1a"
       "4A Tinker Tinkerer 1 2 3 4 5 0 0 x"},
  };
  for (const Case& c : cases) {
    // Starts each case from an empty directory, so that files written by the case before cannot be
    // read by mistake.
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
  // The loader is given a directory and adds the file name itself, which is why the bad entry has
  // to be named classxp.txt.
  EXPECT_EQ(LoadClassTableFrom(directory_ / "nested", classes), 0);
}

TEST_F(TableFilesTest, NamesThatAreNoRegularFileGiveNoRowsWithoutBlocking) {
  // Each kind gets its own parent directory, since the loader looks for one fixed file name.
  const fs::path fifo = directory_ / "fifo" / "classxp.txt";
  const fs::path zero = directory_ / "zero" / "classxp.txt";
  const fs::path folder = directory_ / "folder" / "classxp.txt";
  fs::create_directories(fifo.parent_path());
  fs::create_directories(zero.parent_path());
  // Creates classxp.txt itself as a directory; for the other two just the parent is made.
  fs::create_directories(folder);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The link leads to a device that yields zero bytes without end, so the reader has to judge the
  // target's type and cannot count on reaching an end of file.
  fs::create_symlink("/dev/zero", zero);

  // Should an open wait for the FIFO's writer, this writer comes and lets it
  // go on, and the state read shows it; nothing here waits for a clock.
  std::atomic<bool> done{false};
  std::thread writer([&] {
    while (!done) {
      // With O_NONBLOCK, opening a FIFO for writing fails at once while nobody has it open for
      // reading. If the reader is stuck in its open, this one succeeds and releases it; closing
      // then gives the reader an end of file, and its state would no longer be NotAFile.
      const int descriptor = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (descriptor >= 0) close(descriptor);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const ClassTableFile fromFifo = ReadClassTableFile(fifo);
  const CValueTableFile fromFifoCValues = ReadCValueTableFile(fifo);
  // The flag must be set before the join, or the writer would loop for ever. The join comes before
  // the checks so that the thread is finished whatever they find.
  done = true;
  writer.join();
  EXPECT_EQ(fromFifo.status.state, TableFileState::NotAFile);
  EXPECT_EQ(fromFifoCValues.status.state, TableFileState::NotAFile);
  EXPECT_TRUE(fromFifo.table.rows.empty());

  for (const fs::path& path : {zero, folder}) {
    const ClassTableFile read = ReadClassTableFile(path);
    EXPECT_EQ(read.status.state, TableFileState::NotAFile) << path;
    EXPECT_FALSE(read.status.reason.empty()) << path;
    EXPECT_TRUE(read.table.rows.empty()) << path;
    // The table starts with one row, so the 0 returned cannot simply be the count of what it held
    // before.
    ClassTable classes = ParseClassTable("4A T S 1 2 3 4 5 0 0 x");
    EXPECT_EQ(LoadClassTableFrom(path.parent_path(), classes), 0) << path;
  }

  // A name that does not exist is told apart from one that exists but is no regular file.
  const ClassTableFile missing = ReadClassTableFile(directory_ / "absent.txt");
  EXPECT_EQ(missing.status.state, TableFileState::NotOpened);
  EXPECT_FALSE(missing.status.reason.empty());
}

// A file far larger than any table, made sparse so the test stays small:
// valid records first, then nothing but bytes 0 (white space) to its end.
TEST_F(TableFilesTest, AHugeFileIsReadOnlyAsFarAsTheLimitOrTheLastRow) {
  const std::string record = "4A Tinker Tinkerer 120 75 120 80 100 0 0 x\n";
  // 3 x 2^30 = 3,221,225,472 bytes. The shift is done in uintmax_t because the result does not fit
  // a 32-bit int.
  const uintmax_t huge = uintmax_t{3} << 30;
  struct Case {
    int records;
    TableFileState state;
    size_t rows;
  };
  // Three records leave the table unfilled, so reading goes on through the zero bytes until the
  // limit stops it. With 20 records more than the capacity the table fills first, the surplus is
  // dropped, and the state is Read because the limit was not what ended the reading.
  for (const Case& c :
       {Case{3, TableFileState::LimitReached, 3},
        Case{TABLE_CAPACITY + 20, TableFileState::Read, static_cast<size_t>(TABLE_CAPACITY)}}) {
    std::string text;
    for (int i = 0; i < c.records; ++i) text += record;
    Write("classxp.txt", text);
    // Has to follow Write, which would cut the file back to the length of the text. Extending a
    // file this way fills the new part with zero bytes.
    fs::resize_file(directory_ / "classxp.txt", huge);
    const ClassTableFile read = ReadClassTableFile(directory_ / "classxp.txt");
    EXPECT_EQ(read.status.state, c.state) << c.records;
    EXPECT_EQ(read.table.rows.size(), c.rows) << c.records;
    // The last row must be whole: neither the padding nor the stop at capacity may damage it.
    EXPECT_EQ(DescribeRows(read.table).back(), "4A|Tinker|Tinkerer|120 75 120 80 100");
  }
}

TEST_F(TableFilesTest, AWordThatRunsPastTheLimitEndsThere) {
  std::string text = "4A T S 1 2 3 4 5 0 0 x\r\n4B ";
  // The text before the long word has 27 bytes: 22 for the first record, 2 for CR LF and 3 for "4B
  // ".
  const size_t head = text.size();
  // Brings the file to 1000 bytes more than the limit, all of the excess inside the one word.
  text += std::string(TABLE_READ_LIMIT + 1000 - head, 'w');
  Write("classxp.txt", text);
  const ClassTableFile read = ReadClassTableFile(directory_ / "classxp.txt");
  EXPECT_EQ(read.status.state, TableFileState::LimitReached);
  // The second record has no second name and no numbers, yet it still counts as a row.
  ASSERT_EQ(read.table.rows.size(), 2u);
  EXPECT_EQ(read.table.rows[1].code, "4B");
  // The name holds what fits between its start and the limit, TABLE_READ_LIMIT - 27 characters;
  // the 1000 beyond are lost.
  EXPECT_EQ(read.table.rows[1].name.size(), TABLE_READ_LIMIT - head);

  // A file of exactly the limit is read to its end.
  text.resize(TABLE_READ_LIMIT);
  Write("classxp.txt", text);
  // LimitReached therefore means that the file went on past the limit, not merely that the limit
  // was met.
  EXPECT_EQ(ReadClassTableFile(directory_ / "classxp.txt").status.state, TableFileState::Read);
}

// The limit is 16 MiB, not 16 MB: a record after 16,500,000 bytes of white
// space lies inside it and must be read.
TEST_F(TableFilesTest, TheLimitIsSixteenMebibytes) {
  // The record ends at byte 16,500,043, between 16,000,000 and 16,777,216, so a decimal limit
  // would stop before it and give no rows.
  Write("classxp.txt", std::string(16'500'000, ' ') + "4A Tinker Tinkerer 120 75 120 80 100 0 0 x\n");
  const ClassTableFile read = ReadClassTableFile(directory_ / "classxp.txt");
  EXPECT_EQ(read.status.state, TableFileState::Read);
  EXPECT_EQ(DescribeRows(read.table),
            std::vector<std::string>{"4A|Tinker|Tinkerer|120 75 120 80 100"});
}

// A regular file whose every read fails: the failure and the system's reason
// are reported, not taken for an empty table.
TEST_F(TableFilesTest, AReadThatFailsIsReportedWithItsReason) {
  std::error_code error;
  // On Linux this name passes for a regular file, but reading it from offset 0 fails with EIO
  // because nothing is mapped at that address. It therefore gets past the file type check and
  // fails in the read itself.
  fs::create_symlink("/proc/self/mem", directory_ / "classxp.txt", error);
  // Where the link cannot be made or the system has no such file, the test is skipped, as the
  // failure cannot be produced there.
  if (error || !fs::is_regular_file("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem here";
  const ClassTableFile read = ReadClassTableFile(directory_ / "classxp.txt");
  EXPECT_EQ(read.status.state, TableFileState::ReadError);
  EXPECT_EQ(read.status.reason, std::strerror(EIO));
  EXPECT_TRUE(read.table.rows.empty());
}

TEST_F(TableFilesTest, AFileReadsAsItsTextInMemoryDoes) {
  // Puts the awkward bytes into one text: a line break and a zero byte between words, signed and
  // zero-padded numbers, and byte 26 inside a word. The s suffix keeps what follows the zero.
  const std::string bytes = "4A\r\nT\0S 1 -2 +3 0004 5 6 7 x 4B Lamp\x1a Wick 1 2 3"s;
  Write("classxp.txt", bytes);
  Write("cvalue.txt", bytes);
  const ClassTableFile classes = ReadClassTableFile(directory_ / "classxp.txt");
  const CValueTableFile cValues = ReadCValueTableFile(directory_ / "cvalue.txt");
  EXPECT_EQ(classes.status.state, TableFileState::Read);
  // The expectation is the in-memory parser's own result, so this checks that both ways agree, not
  // what the rows should be.
  EXPECT_EQ(DescribeRows(classes.table), DescribeRows(ParseClassTable(bytes)));
  EXPECT_EQ(DescribeRows(cValues.table), DescribeRows(ParseCValueTable(bytes)));
}

TEST(SampleTables, HoldEveryCaseTheProgramKeysOn) {
  ClassTable classes;
  CValueTable cValues;
  const fs::path tables = VARNOTH_TABLES_DIR;
  const int32_t classCount = LoadClassTableFrom(tables, classes);
  ASSERT_GE(classCount, 40);
  ASSERT_LE(classCount, 60);
  // Must stop the test on a mismatch, since the loop below uses one index for both tables.
  ASSERT_EQ(LoadCValueTableFrom(tables, cValues), classCount);

  const std::optional<int32_t> window = JobWindow(classes);
  ASSERT_TRUE(window.has_value());
  // A window at its full size, not one cut short by the end of the table.
  EXPECT_EQ(JobWindowRows(classes).size(), static_cast<size_t>(JOB_WINDOW_SIZE));
  EXPECT_LE(*window + JOB_WINDOW_SIZE, classCount);

  std::set<std::string> codes;
  bool oneCharacterCode = false;
  for (size_t i = 0; i < classes.rows.size(); ++i) {
    const ClassRecord& row = classes.rows[i];
    // insert reports false for a code already seen. A repeated code would hide its later row,
    // because lookups return the first match.
    EXPECT_TRUE(codes.insert(row.code).second) << "code twice: " << row.code;
    const CValueRecord& cRow = cValues.rows[i];
    EXPECT_EQ(cRow.code, row.code) << "C value rows follow the class rows";
    // HP to SP, both included, index the multipliers and the C values alike.
    for (int s = HP; s <= SP; ++s) {
      EXPECT_GE(row.multipliers[s], 40u) << row.code;
      EXPECT_LE(row.multipliers[s], 200u) << row.code;
      EXPECT_GE(cRow.cValues[s], 5u) << row.code;
      EXPECT_LE(cRow.cValues[s], 120u) << row.code;
    }
    // The length takes in the code, both names and the two spaces: "4A Tinker Tinkerer" has 2 + 1
    // + 6 + 1 + 8 = 18.
    EXPECT_LE(ClassEntryText(row).size(), 35u) << row.code;
    // A one-character code cannot be found through its own entry. Any other row must be found at
    // its own index, which also shows that no earlier code shares its first two characters: a 4BX
    // after 4B would come back as the row of 4B.
    if (row.code.size() == 1) {
      oneCharacterCode = true;
      EXPECT_EQ(FindCValueRow(cValues, ClassEntryText(row)), std::nullopt) << row.code;
    } else {
      EXPECT_EQ(FindClassRow(classes, ClassEntryText(row)), static_cast<int32_t>(i)) << row.code;
      EXPECT_EQ(FindCValueRow(cValues, ClassEntryText(row)), static_cast<int32_t>(i)) << row.code;
    }
  }
  // Without such a row the first branch above would not have been tested.
  EXPECT_TRUE(oneCharacterCode);
  for (const char* code :
       {"00", "01", "02", "03", "04", "05", "41", "45", "49", "3C", "97", "4B"}) {
    // The check does not stop the loop, so one run names all the codes that are absent.
    EXPECT_TRUE(codes.count(code)) << "no row " << code;
  }
}

}  // namespace
}  // namespace varnoth
