// The two class tables: rows of the class file and of the C value file,
// their loading from the bundled text form, entry texts, job window, lookups.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/table_scanner.h"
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

// The same from text that comes in pieces. No piece is asked for after the
// last record a table can hold.
ClassTable ParseClassTablePieces(const TablePieces& pieces);
CValueTable ParseCValueTablePieces(const TablePieces& pieces);

// How much of a table file is read at most: far above any real table, and
// small enough that reading it costs next to nothing. What follows it is
// not read, as if the file ended there.
inline constexpr std::uint64_t TABLE_READ_LIMIT = 16u * 1024u * 1024u;

// How the reading of a table file went.
enum class TableFileState {
  Read,          // read to its end, or to the last record the table holds
  NotOpened,     // missing, or it could not be opened: no rows
  NotAFile,      // a directory, FIFO, device...: never opened, no rows
  ReadError,     // a read failed; the rows before it stay
  LimitReached,  // TABLE_READ_LIMIT bytes were read before the table was
                 // complete; the rows from those bytes stay
};

struct TableFileStatus {
  TableFileState state = TableFileState::Read;
  std::string reason;  // the system's words, unless Read or LimitReached
};

struct ClassTableFile {
  ClassTable table;
  TableFileStatus status;
};
struct CValueTableFile {
  CValueTable table;
  TableFileStatus status;
};

// The table in the file at path (a regular file only), read as a stream:
// memory stays small whatever the file holds. A name is the system's narrow
// (ANSI) name. The path forms live apart from the rest, so that the program,
// which names its tables bare, never links the path library and its locale
// machinery.
ClassTableFile ReadClassTableFile(const char* name);
CValueTableFile ReadCValueTableFile(const char* name);
ClassTableFile ReadClassTableFile(const std::filesystem::path& path);
CValueTableFile ReadCValueTableFile(const std::filesystem::path& path);

inline constexpr const char* CLASS_FILE_NAME = "classxp.txt";
inline constexpr const char* CVALUE_FILE_NAME = "cvalue.txt";

// The two tables a run works on.
struct TablePair {
  ClassTable classes;
  CValueTable cValues;
};

// The pair as loaded, and how each of its files was read. missing names the
// first file, the class file before the C value file, that gave no rows:
// missing, no regular file, unreadable, or holding none; nullptr when both
// gave rows. Each front end words it as it must.
struct LoadedTables {
  TablePair tables;
  TableFileStatus classFile;
  TableFileStatus cValueFile;
  const char* missing = nullptr;
};

// The pair from its two files as read.
LoadedTables LoadedTablesOf(ClassTableFile classes, CValueTableFile cValues);
// The pair from its two files' bytes, already in memory, read as the files
// would be: no more than TABLE_READ_LIMIT bytes of each. No text stands for
// a file that could not be opened.
LoadedTables LoadedTablesOfTexts(std::optional<std::string_view> classText,
                                 std::optional<std::string_view> cValueText);
// classxp.txt and cvalue.txt from the current directory.
LoadedTables LoadTables();
// The same from another directory ("" the current one), for tools.
LoadedTables LoadTablesFrom(const std::filesystem::path& directory);

// Read "classxp.txt" / "cvalue.txt" from the current directory into the
// table and return the row count; 0 for a missing or empty file, and for a
// name that is no regular file.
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
