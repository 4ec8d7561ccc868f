// Loading the pair of tables from a directory: which file, if any, left the
// run without rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/class_tables.h"

namespace varnoth {
namespace {

namespace fs = std::filesystem;

// Each of these two constants is one complete record, so a file holding it loads as exactly one
// row. The class record has three more fields after its five multipliers, which the parser drops.
constexpr const char* CLASS_ROW = "00 Apprentice Novice 100 100 100 100 100 0 0 base\n";
constexpr const char* CVALUE_ROW = "00 Apprentice Novice 12 16 100 50 50\n";

TEST(TablePair, MissingNamesTheFirstFileThatGaveNoRows) {
  struct Case {
    const char* what;
    std::optional<std::string> classes;  // nothing: no such file; "/": a directory
    std::optional<std::string> cValues;
    const char* missing;
    TableFileState classState;
  };
  // With neither file present the class file is the one named, because it comes first. A file can
  // be read and still count as missing: the lone line feed gives state Read but no rows. The last
  // case shows that the class file's state stays Read when the C value file is the one at fault.
  const std::vector<Case> cases = {
      {"both with rows", CLASS_ROW, CVALUE_ROW, nullptr, TableFileState::Read},
      {"no class file", std::nullopt, CVALUE_ROW, CLASS_FILE_NAME, TableFileState::NotOpened},
      {"neither file", std::nullopt, std::nullopt, CLASS_FILE_NAME, TableFileState::NotOpened},
      {"a class file without rows", "\n", CVALUE_ROW, CLASS_FILE_NAME, TableFileState::Read},
      {"a directory for the class file", "/", CVALUE_ROW, CLASS_FILE_NAME,
       TableFileState::NotAFile},
      {"no C value file", CLASS_ROW, std::nullopt, CVALUE_FILE_NAME, TableFileState::Read},
  };
  for (const Case& c : cases) {
    // A random suffix gives each case its own directory, so files from another case or a parallel
    // run don't get in.
    const fs::path directory =
        fs::temp_directory_path() / ("varnoth-pair-" + std::to_string(std::random_device{}()));
    fs::create_directories(directory);
    auto write = [&](const char* name, const std::optional<std::string>& bytes) {
      if (!bytes) return;
      if (*bytes == "/") {
        fs::create_directory(directory / name);
      } else {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before LoadTablesFrom opens it. Binary mode keeps the line ends as written.
        std::ofstream(directory / name, std::ios::binary) << *bytes;
      }
    };
    write(CLASS_FILE_NAME, c.classes);
    write(CVALUE_FILE_NAME, c.cValues);
    const LoadedTables loaded = LoadTablesFrom(directory);
    // Building a std::string from a null pointer is undefined, so null is mapped to the empty
    // string on both sides.
    EXPECT_EQ(loaded.missing ? std::string(loaded.missing) : "", c.missing ? c.missing : "")
        << c.what;
    EXPECT_EQ(loaded.classFile.state, c.classState) << c.what;
    // One row is expected just for CLASS_ROW itself; an absent file, a lone line feed and a
    // directory give none. The test of c.classes comes first so that an empty optional is not
    // dereferenced.
    EXPECT_EQ(loaded.tables.classes.rows.size(), c.classes && *c.classes == CLASS_ROW ? 1u : 0u)
        << c.what;
    // The error_code overload keeps a failed cleanup from throwing and ending the test.
    std::error_code ignored;
    fs::remove_all(directory, ignored);
  }
}

// The page hands the tables over as bytes: they must load exactly as the
// same bytes read from files would, the read limit and a missing file included.
TEST(TablePair, BytesInMemoryLoadAsTheSameFilesWould) {
  const std::string blanks(static_cast<std::size_t>(TABLE_READ_LIMIT), ' ');
  struct Case {
    const char* what;
    std::optional<std::string> classes;  // nothing: no such file
    std::optional<std::string> cValues;
    TableFileState classState;
  };
  // The last two cases sit on either side of the limit. With all the blanks in front, the row
  // starts at offset TABLE_READ_LIMIT, the first byte beyond it, and the state is LimitReached.
  // With the row in front and as many blanks cut off as it has bytes, the text is exactly
  // TABLE_READ_LIMIT long and still counts as Read.
  const std::vector<Case> cases = {
      {"both with rows", CLASS_ROW, CVALUE_ROW, TableFileState::Read},
      {"no class file", std::nullopt, CVALUE_ROW, TableFileState::NotOpened},
      {"an empty class file", "", CVALUE_ROW, TableFileState::Read},
      {"no C value file", CLASS_ROW, std::nullopt, TableFileState::Read},
      {"a row just past the read limit", blanks + CLASS_ROW, CVALUE_ROW,
       TableFileState::LimitReached},
      {"rows that end at the read limit",
       std::string(CLASS_ROW) + blanks.substr(std::string(CLASS_ROW).size()), CVALUE_ROW,
       TableFileState::Read},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path directory =
        fs::temp_directory_path() / ("varnoth-bytes-" + std::to_string(std::random_device{}()));
    fs::create_directories(directory);
    // An empty optional creates no file, while an empty string creates an empty one; the cases
    // expect NotOpened and Read for them.
    if (c.classes) std::ofstream(directory / CLASS_FILE_NAME, std::ios::binary) << *c.classes;
    if (c.cValues) std::ofstream(directory / CVALUE_FILE_NAME, std::ios::binary) << *c.cValues;
    const LoadedTables files = LoadTablesFrom(directory);
    std::error_code ignored;
    fs::remove_all(directory, ignored);
    // The views returned point into the strings of c, which outlive the load below.
    auto text = [](const std::optional<std::string>& bytes) {
      return bytes ? std::optional<std::string_view>(*bytes) : std::nullopt;
    };
    const LoadedTables bytes = LoadedTablesOfTexts(text(c.classes), text(c.cValues));
    EXPECT_EQ(bytes.missing ? std::string(bytes.missing) : "",
              files.missing ? std::string(files.missing) : "");
    EXPECT_EQ(files.classFile.state, c.classState);
    EXPECT_EQ(bytes.classFile.state, files.classFile.state);
    EXPECT_EQ(bytes.cValueFile.state, files.cValueFile.state);
    // ASSERT rather than EXPECT, because the loops below index both tables with the same k. The
    // directory is already gone by now, so leaving the test here leaves no files behind.
    ASSERT_EQ(bytes.tables.classes.rows.size(), files.tables.classes.rows.size());
    ASSERT_EQ(bytes.tables.cValues.rows.size(), files.tables.cValues.rows.size());
    for (std::size_t k = 0; k < bytes.tables.classes.rows.size(); ++k) {
      EXPECT_EQ(bytes.tables.classes.rows[k].code, files.tables.classes.rows[k].code);
      EXPECT_EQ(bytes.tables.classes.rows[k].multipliers, files.tables.classes.rows[k].multipliers);
    }
    for (std::size_t k = 0; k < bytes.tables.cValues.rows.size(); ++k) {
      EXPECT_EQ(bytes.tables.cValues.rows[k].cValues, files.tables.cValues.rows[k].cValues);
    }
  }
}

}  // namespace
}  // namespace varnoth
