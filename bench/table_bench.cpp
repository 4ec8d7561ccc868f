// What reading a table file costs: the sample table, and files that are no
// table at all, whose reading the limits bound (a file far larger than any
// table, a link to an endless device).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "data/class_tables.h"

namespace varnoth {
namespace {

namespace fs = std::filesystem;

fs::path BenchDirectory() {
  const fs::path dir = fs::temp_directory_path() / "varnoth-table-bench";
  fs::create_directories(dir);
  return dir;
}

void ReadEach(benchmark::State& state, const fs::path& path) {
  for (auto _ : state) {
    const ClassTableFile read = ReadClassTableFile(path);
    benchmark::DoNotOptimize(read.table.rows.data());
  }
}

void BM_ReadClassTable_Sample(benchmark::State& state) {
  ReadEach(state, fs::path(VARNOTH_TABLES_DIR) / CLASS_FILE_NAME);
}
BENCHMARK(BM_ReadClassTable_Sample);

// Three rows, then 3 GiB of bytes 0 (white space) held as a hole in the
// file: reading ends at TABLE_READ_LIMIT.
void BM_ReadClassTable_Sparse3GiB(benchmark::State& state) {
  const fs::path path = BenchDirectory() / "sparse-classxp.txt";
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 3; ++i) file << "4A Tinker Tinkerer 120 75 120 80 100 0 0 x\n";
  }
  fs::resize_file(path, uintmax_t{3} << 30);
  ReadEach(state, path);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(TABLE_READ_LIMIT));
  std::error_code ignored;
  fs::remove(path, ignored);
}
BENCHMARK(BM_ReadClassTable_Sparse3GiB)->Unit(benchmark::kMillisecond);

void BM_ReadClassTable_LinkToDevZero(benchmark::State& state) {
  const fs::path path = BenchDirectory() / "zero-classxp.txt";
  std::error_code ignored;
  fs::remove(path, ignored);
  fs::create_symlink("/dev/zero", path);
  ReadEach(state, path);
  fs::remove(path, ignored);
}
BENCHMARK(BM_ReadClassTable_LinkToDevZero);

}  // namespace
}  // namespace varnoth

BENCHMARK_MAIN();
