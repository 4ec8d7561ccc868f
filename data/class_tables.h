// The two class tables: rows of the class file and of the C value file,
// their loading from the bundled text form, entry texts, job window, lookups.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/stat_row.h"

namespace varnoth {

inline constexpr int32_t TABLE_CAPACITY = 150;
inline constexpr int32_t JOB_WINDOW_SIZE = 19;

struct ClassRecord {
  std::string code;
  std::string name;
  std::string secondName;
  StatRow multipliers{};  // HP, MP, PA, MA, SP
};

struct CValueRecord {
  std::string code;
  StatRow cValues{};  // HP, MP, PA, MA, SP
};

// Rows in file order, at most TABLE_CAPACITY of them.
struct ClassTable {
  std::vector<ClassRecord> rows;
};
struct CValueTable {
  std::vector<CValueRecord> rows;
};

// The tables from text already in memory (the whole file's bytes).
ClassTable ParseClassTable(std::string_view text);
CValueTable ParseCValueTable(std::string_view text);

// The whole content of a file, or nothing when it cannot be opened. A read
// error ends the reading; what was read stays.
std::optional<std::string> ReadTableFile(const std::filesystem::path& path);
// The same from a file already opened (or nothing for none), which it closes.
// Plain stdio: a file stream or a path object would bring the whole locale
// machinery into the Windows program, which names its tables bare.
std::optional<std::string> ReadOpenedFile(std::FILE* opened);

// The table from a file's content, or empty when there was none; the row count.
int32_t StoreClassTable(const std::optional<std::string>& text, ClassTable& table);
int32_t StoreCValueTable(const std::optional<std::string>& text, CValueTable& table);

inline constexpr const char* CLASS_FILE_NAME = "classxp.txt";
inline constexpr const char* CVALUE_FILE_NAME = "cvalue.txt";

// Read "classxp.txt" / "cvalue.txt" from the current directory into the
// table and return the row count; 0 for a missing or empty file.
int32_t LoadClassTable(ClassTable& table);
int32_t LoadCValueTable(CValueTable& table);

// The same from the files in another directory (for tools).
int32_t LoadClassTableFrom(const std::filesystem::path& directory, ClassTable& table);
int32_t LoadCValueTableFrom(const std::filesystem::path& directory, CValueTable& table);

// "code name secondName" and "code name".
std::string ClassEntryText(const ClassRecord& row);
std::string JobEntryText(const ClassRecord& row);

// The first row whose code begins with "4B", or nothing.
std::optional<int32_t> JobWindow(const ClassTable& table);
// The rows of the job window in table order: the JobWindow row and up to
// JOB_WINDOW_SIZE - 1 rows after it, as many as the table holds; empty when
// there is no window.
std::vector<int32_t> JobWindowRows(const ClassTable& table);

// The first row whose code has the same first two characters as text.
std::optional<int32_t> FindClassRow(const ClassTable& table, std::string_view text);
std::optional<int32_t> FindCValueRow(const CValueTable& table, std::string_view text);

}  // namespace varnoth
