// Extracting every member of a 1 MiB archive, as stored, into a folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "shell/archive.h"

using namespace shell;

namespace fs = std::filesystem;

namespace {

// Builds 16 members of 64 KiB (16 × 65536 = 1 MiB) from a generator seeded with 9, so every run
// archives the same bytes; only the extraction inside the loop is timed.
void BM_ExtractOneMiB(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / "orvex-bench-extract";
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  std::mt19937 gen(9);
  std::vector<std::string> files;
  for (int i = 0; i < 16; ++i) {
    std::string bytes(64 << 10, '\0');
    for (char& c : bytes) c = static_cast<char>(gen());
    files.push_back((dir / ("member" + std::to_string(i) + ".dat")).string());
    std::ofstream(files.back(), std::ios::binary) << bytes;
  }
  const std::string archive = (dir / "set.pcg").string();
  // Returning before the loop leaves no iterations run once the benchmark is marked skipped.
  if (!MERGEFILE(archive, files, false, "bench")) {
    state.SkipWithError("the archive could not be written");
    return;
  }
  const std::string out = (dir / "out").string() + "/";
  // Each iteration extracts into the same out folder over the previous iteration's files.
  for (auto _ : state) EXTRFILE(archive, std::nullopt, false, out);
  // Throughput counts the archive's whole file size, its header and directory included, not only
  // the 1 MiB of members.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs::file_size(archive)));
  fs::remove_all(dir);
}
BENCHMARK(BM_ExtractOneMiB)->Unit(benchmark::kMillisecond);

}  // namespace
