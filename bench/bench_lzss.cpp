// LZSS decode throughput on text like the test bank's (goal: at least 150 MB/s).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "tables/lzss.h"

namespace {

// Concatenates 16 fixed tokens, each followed by a space, chosen by a generator seeded with 5,
// then cuts to exactly size bytes, so every run encodes the same text.
std::string bank_like_text(std::size_t size) {
  const char* words[] = {"судно", "курс", "vessel", "<p>", "обгон",  "правило",     "13",  "огни",
                         "    ",  "\r\n", "[QUE",   "]",   "сигнал", "расхождение", "the", "a"};
  std::mt19937 gen(5);
  std::uniform_int_distribution<int> pick(0, 15);
  std::string s;
  while (s.size() < size) {
    s += words[pick(gen)];
    s += ' ';
  }
  s.resize(size);
  return s;
}

void BM_LzssDecode(benchmark::State& state) {
  const std::string text = bank_like_text(1 << 20);
  const std::string stream = tables::lzss::encode(text);
  std::string out;
  for (auto _ : state) {
    tables::lzss::decode(stream, out);
    benchmark::DoNotOptimize(out.data());
  }
  // Throughput counts decoded text bytes, not stream bytes. The ratio counter is stream size over
  // text size: 0.4 would mean the stream takes 40% of the text.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["ratio"] = static_cast<double>(stream.size()) / static_cast<double>(text.size());
}
BENCHMARK(BM_LzssDecode)->Unit(benchmark::kMillisecond);

void BM_LzssEncode(benchmark::State& state) {
  const std::string text = bank_like_text(1 << 20);
  // The result is kept alive so the 1 MiB (1 << 20 = 1048576 bytes) encode is not dropped;
  // throughput counts input bytes.
  for (auto _ : state) benchmark::DoNotOptimize(tables::lzss::encode(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LzssEncode)->Unit(benchmark::kMillisecond);

}  // namespace
