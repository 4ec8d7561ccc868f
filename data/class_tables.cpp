// Loading the class and C value tables from their text form, and the entry
// texts, job window and lookups the dialog builds on them.
#include "data/class_tables.h"

#include <algorithm>
#include <utility>

#include "data/regular_file.h"
#include "data/table_scanner.h"

namespace varnoth {

namespace {

// Each reader below answers whether the record goes on. A record ends early
// at the end of the text or at a number field that holds no digit; what it
// did not reach keeps its initial value, and the next record is read from
// where this one stopped.
bool ReadWord(TableScanner& scanner, std::string& into) {
  std::optional<std::string> word = ScanTableWord(scanner);
  if (!word) {
    return false;
  }
  into = std::move(*word);
  return true;
}

bool SkipWord(TableScanner& scanner) { return ScanTableWord(scanner).has_value(); }

bool ReadNumber(TableScanner& scanner, uint32_t& into) {
  const std::optional<uint32_t> number = ScanTableNumber(scanner);
  if (!number) {
    return false;
  }
  into = *number;
  return true;
}

bool SkipNumber(TableScanner& scanner) { return ScanTableNumber(scanner).has_value(); }

bool ReadStatRow(TableScanner& scanner, StatRow& into) {
  for (uint32_t& value : into) {
    if (!ReadNumber(scanner, value)) {
      return false;
    }
  }
  return true;
}

// False when the text held no further record. The first field of either
// record is a word, and only the end of the text can stop a word: so every
// record read consumes text and the loading ends. Once a field ends the
// record the chain stops, and the row stands as far as it got.
bool ReadClassRecord(TableScanner& scanner, ClassRecord& row) {
  if (!ReadWord(scanner, row.code)) {
    return false;
  }
  // Fields nine to eleven are read and dropped.
  static_cast<void>(ReadWord(scanner, row.name) && ReadWord(scanner, row.secondName) &&
                    ReadStatRow(scanner, row.multipliers) && SkipNumber(scanner) &&
                    SkipNumber(scanner) && SkipWord(scanner));
  return true;
}

bool ReadCValueRecord(TableScanner& scanner, CValueRecord& row) {
  if (!ReadWord(scanner, row.code)) {
    return false;
  }
  // Fields two and three (the class's names) are read and dropped.
  static_cast<void>(SkipWord(scanner) && SkipWord(scanner) && ReadStatRow(scanner, row.cValues));
  return true;
}

template <typename Row, typename ReadRecord>
std::vector<Row> ParseRows(TableScanner scanner, ReadRecord readRecord) {
  std::vector<Row> rows;
  // Records after the last row a table can hold are not read at all.
  while (rows.size() < static_cast<std::size_t>(TABLE_CAPACITY)) {
    Row row;
    if (!readRecord(scanner, row)) {
      break;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The pieces of an open file, at most TABLE_READ_LIMIT bytes in all; how the
// reading ended goes into status. Each piece is a view of the one buffer.
class FilePieces {
 public:
  FilePieces(std::FILE* file, TableFileStatus& status) : file_(file), status_(status) {}

  std::string_view operator()() {
    if (done_) return {};
    if (read_ == TABLE_READ_LIMIT) {
      // A file of exactly the limit is read whole; one byte more is too much.
      char extra = 0;
      if (std::fread(&extra, 1, 1, file_) == 1) {
        status_.state = TableFileState::LimitReached;
      } else {
        NoteError();
      }
      done_ = true;
      return {};
    }
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), TABLE_READ_LIMIT - read_));
    const std::size_t got = std::fread(buffer_.data(), 1, wanted, file_);
    read_ += got;
    if (got < wanted) {
      NoteError();
      // What came before a failed read is still handed on; the next call ends.
      done_ = true;
    }
    return std::string_view(buffer_.data(), got);
  }

 private:
  void NoteError() {
    if (std::ferror(file_)) {
      status_.state = TableFileState::ReadError;
      status_.reason = LastErrorText();
    }
  }

  std::FILE* file_;
  TableFileStatus& status_;
  std::string buffer_ = std::string(1 << 16, '\0');
  std::uint64_t read_ = 0;
  bool done_ = false;
};

template <typename Table, typename ReadRecord>
Table ReadTableFile(const char* name, TableFileStatus& status, ReadRecord readRecord) {
  status = TableFileStatus{};
  const OpenedFile opened = OpenRegularFile(name);
  if (!opened.file) {
    status.state = opened.notAFile ? TableFileState::NotAFile : TableFileState::NotOpened;
    status.reason = opened.reason;
    return Table{};
  }
  // The reads go straight into the pieces' buffer.
  std::setvbuf(opened.file.get(), nullptr, _IONBF, 0);
  FilePieces pieces(opened.file.get(), status);
  using Row = typename decltype(Table::rows)::value_type;
  return Table{ParseRows<Row>(StartTableScan([&pieces] { return pieces(); }), readRecord)};
}

// A file's bytes held in memory, handed on as its reading would hand them:
// the first TABLE_READ_LIMIT bytes, then the end, which counts as the limit
// reached only if the text goes on and the table asked for more.
template <typename Table, typename ReadRecord>
Table ReadTableText(std::optional<std::string_view> text, TableFileStatus& status,
                    ReadRecord readRecord) {
  status = TableFileStatus{};
  if (!text) {
    status.state = TableFileState::NotOpened;
    status.reason = "not given";
    return Table{};
  }
  const std::string_view bytes = text->substr(0, static_cast<std::size_t>(TABLE_READ_LIMIT));
  bool handed = false;
  auto pieces = [&]() -> std::string_view {
    if (handed) {
      if (text->size() > bytes.size()) status.state = TableFileState::LimitReached;
      return {};
    }
    handed = true;
    return bytes;
  };
  using Row = typename decltype(Table::rows)::value_type;
  return Table{ParseRows<Row>(StartTableScan(pieces), readRecord)};
}

bool SameFirstTwo(std::string_view code, std::string_view text) {
  // A one-character code stands for its character and the end of the code,
  // which no text of two characters or more holds at that place.
  return code.size() >= 2 && text.size() >= 2 && code[0] == text[0] && code[1] == text[1];
}

template <typename Row>
std::optional<int32_t> FindRow(const std::vector<Row>& rows, std::string_view text) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (SameFirstTwo(rows[i].code, text)) {
      return static_cast<int32_t>(i);
    }
  }
  return std::nullopt;
}

}  // namespace

ClassTable ParseClassTable(std::string_view text) {
  return ClassTable{ParseRows<ClassRecord>(StartTableScan(text), ReadClassRecord)};
}

CValueTable ParseCValueTable(std::string_view text) {
  return CValueTable{ParseRows<CValueRecord>(StartTableScan(text), ReadCValueRecord)};
}

ClassTable ParseClassTablePieces(const TablePieces& pieces) {
  return ClassTable{ParseRows<ClassRecord>(StartTableScan(pieces), ReadClassRecord)};
}

CValueTable ParseCValueTablePieces(const TablePieces& pieces) {
  return CValueTable{ParseRows<CValueRecord>(StartTableScan(pieces), ReadCValueRecord)};
}

ClassTableFile ReadClassTableFile(const char* name) {
  ClassTableFile read;
  read.table = ReadTableFile<ClassTable>(name, read.status, ReadClassRecord);
  return read;
}

CValueTableFile ReadCValueTableFile(const char* name) {
  CValueTableFile read;
  read.table = ReadTableFile<CValueTable>(name, read.status, ReadCValueRecord);
  return read;
}

// The bare name opens in the current directory.
LoadedTables LoadedTablesOf(ClassTableFile classes, CValueTableFile cValues) {
  LoadedTables loaded;
  loaded.tables.classes = std::move(classes.table);
  loaded.tables.cValues = std::move(cValues.table);
  loaded.classFile = std::move(classes.status);
  loaded.cValueFile = std::move(cValues.status);
  if (loaded.tables.classes.rows.empty()) {
    loaded.missing = CLASS_FILE_NAME;
  } else if (loaded.tables.cValues.rows.empty()) {
    loaded.missing = CVALUE_FILE_NAME;
  }
  return loaded;
}

LoadedTables LoadedTablesOfTexts(std::optional<std::string_view> classText,
                                 std::optional<std::string_view> cValueText) {
  ClassTableFile classes;
  classes.table = ReadTableText<ClassTable>(classText, classes.status, ReadClassRecord);
  CValueTableFile cValues;
  cValues.table = ReadTableText<CValueTable>(cValueText, cValues.status, ReadCValueRecord);
  return LoadedTablesOf(std::move(classes), std::move(cValues));
}

LoadedTables LoadTables() {
  return LoadedTablesOf(ReadClassTableFile(CLASS_FILE_NAME), ReadCValueTableFile(CVALUE_FILE_NAME));
}

int32_t LoadClassTable(ClassTable& table) {
  table = ReadClassTableFile(CLASS_FILE_NAME).table;
  return static_cast<int32_t>(table.rows.size());
}
int32_t LoadCValueTable(CValueTable& table) {
  table = ReadCValueTableFile(CVALUE_FILE_NAME).table;
  return static_cast<int32_t>(table.rows.size());
}

std::string ClassEntryText(const ClassRecord& row) {
  return row.code + ' ' + row.name + ' ' + row.secondName;
}

std::string JobEntryText(const ClassRecord& row) { return row.code + ' ' + row.name; }

std::optional<int32_t> JobWindow(const ClassTable& table) { return FindRow(table.rows, "4B"); }

std::vector<int32_t> JobWindowRows(const ClassTable& table) {
  std::vector<int32_t> rows;
  const std::optional<int32_t> first = JobWindow(table);
  if (!first) {
    return rows;
  }
  const auto count = static_cast<int32_t>(table.rows.size());
  for (int32_t i = *first; i < count && i < *first + JOB_WINDOW_SIZE; ++i) {
    rows.push_back(i);
  }
  return rows;
}

std::optional<int32_t> FindClassRow(const ClassTable& table, std::string_view text) {
  return FindRow(table.rows, text);
}

std::optional<int32_t> FindCValueRow(const CValueTable& table, std::string_view text) {
  return FindRow(table.rows, text);
}

}  // namespace varnoth
