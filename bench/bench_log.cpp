// A whole run's manoeuvre log: 301 records appended through ARRAY2REC, each one written
// with the header's record count (goal: under 5 ms in all).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/logformat.h"
#include "shell/records.h"
#include "tables/table.h"

using namespace shell;

namespace {

void BM_Append301LogRecords(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "orvex-bench-log.mvr").string();
  const auto& fields = manoeuvre_log_fields();
  base::Array aman(43);
  for (int i = 4; i <= 43; ++i) aman[static_cast<std::size_t>(i - 1)] = base::Value(i * 3.7 - 20);
  aman[2] = base::Value(12.0);
  for (auto _ : state) {
    state.PauseTiming();
    tables::create_and_use(path, fields, "MANEVR");
    state.ResumeTiming();
    for (int n = 0; n < 301; ++n) {
      aman[0] = base::Value(n % 2 ? "00:00:12" : "00:00:24");
      aman[1] = base::Value(45.0 + n * 0.1);
      tables::append_blank();
      ARRAY2REC("MANEVR", aman);
    }
    state.PauseTiming();
    tables::close("MANEVR");
    state.ResumeTiming();
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_Append301LogRecords)->Unit(benchmark::kMillisecond);

}  // namespace
