// The tables read from a path or a named directory, for the tools. Apart from
// the program's own loading so that the program never links the path library.
#include "data/class_tables.h"

namespace varnoth {

ClassTableFile ReadClassTableFile(const std::filesystem::path& path) {
  return ReadClassTableFile(path.string().c_str());
}

CValueTableFile ReadCValueTableFile(const std::filesystem::path& path) {
  return ReadCValueTableFile(path.string().c_str());
}

LoadedTables LoadTablesFrom(const std::filesystem::path& directory) {
  return LoadedTablesOf(ReadClassTableFile(directory / CLASS_FILE_NAME),
                        ReadCValueTableFile(directory / CVALUE_FILE_NAME));
}

int32_t LoadClassTableFrom(const std::filesystem::path& directory, ClassTable& table) {
  table = ReadClassTableFile(directory / CLASS_FILE_NAME).table;
  return static_cast<int32_t>(table.rows.size());
}

int32_t LoadCValueTableFrom(const std::filesystem::path& directory, CValueTable& table) {
  table = ReadCValueTableFile(directory / CVALUE_FILE_NAME).table;
  return static_cast<int32_t>(table.rows.size());
}

}  // namespace varnoth
