// Loading the pair of tables from a directory: which file, if any, left the
// run without rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/class_tables.h"

namespace varnoth {
namespace {

namespace fs = std::filesystem;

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
    const fs::path directory =
        fs::temp_directory_path() / ("varnoth-pair-" + std::to_string(std::random_device{}()));
    fs::create_directories(directory);
    auto write = [&](const char* name, const std::optional<std::string>& bytes) {
      if (!bytes) return;
      if (*bytes == "/") {
        fs::create_directory(directory / name);
      } else {
        std::ofstream(directory / name, std::ios::binary) << *bytes;
      }
    };
    write(CLASS_FILE_NAME, c.classes);
    write(CVALUE_FILE_NAME, c.cValues);
    const LoadedTables loaded = LoadTablesFrom(directory);
    EXPECT_EQ(loaded.missing ? std::string(loaded.missing) : "", c.missing ? c.missing : "")
        << c.what;
    EXPECT_EQ(loaded.classFile.state, c.classState) << c.what;
    EXPECT_EQ(loaded.tables.classes.rows.size(), c.classes && *c.classes == CLASS_ROW ? 1u : 0u)
        << c.what;
    std::error_code ignored;
    fs::remove_all(directory, ignored);
  }
}

}  // namespace
}  // namespace varnoth
