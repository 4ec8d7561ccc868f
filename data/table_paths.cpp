// The tables read from a named directory, for the tools. Apart from the
// program's own loading so that the program never links the path library.
#include "data/class_tables.h"

namespace varnoth {

std::optional<std::string> ReadTableFile(const std::filesystem::path& path) {
#ifdef _WIN32
  return ReadOpenedFile(_wfopen(path.c_str(), L"rb"));
#else
  return ReadOpenedFile(std::fopen(path.c_str(), "rb"));
#endif
}

int32_t LoadClassTableFrom(const std::filesystem::path& directory, ClassTable& table) {
  return StoreClassTable(ReadTableFile(directory / CLASS_FILE_NAME), table);
}

int32_t LoadCValueTableFrom(const std::filesystem::path& directory, CValueTable& table) {
  return StoreCValueTable(ReadTableFile(directory / CVALUE_FILE_NAME), table);
}

}  // namespace varnoth
