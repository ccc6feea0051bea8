// A radar run of a full hour, headless: 3600 run ticks with five targets, the manoeuvre
// log written every 12 seconds and finished by the stop sequence.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "radar/radar.h"
#include "radar/state.h"
#include "shell/globals.h"
#include "tables/table.h"
#include "ui/controls.h"
#include "ui/system.h"

namespace fs = std::filesystem;

namespace {

const char* const W = "WinMain";
const std::string KEY = "HOUR      ";

void label(const std::string& name, const std::string& text = "") {
  ui::LabelSpec l;
  l.name = name;
  l.width = 60;
  l.height = 20;
  l.text = text;
  ui::define_label(W, l);
}

// The radar window's controls that a run touches.
void define_radar_window() {
  ui::WindowSpec w;
  w.name = W;
  w.width = 1024;
  w.height = 768;
  ui::define_window(w);
  for (const char* n : {"lblTime", "lblOwnCurs", "lblOwnSp", "lblManeuv", "lblOrient", "lblCel",
                        "lblPel", "lblDist", "imgEcho", "imgAlarm"})
    label(n);
  label("lblZoneA", " 3.0");
  label("lblExe", "One hour with five targets");
  for (int k = 1; k <= 5; ++k) label("lblCel" + std::to_string(k));
  for (int k = 1; k <= 5; ++k)
    for (int j = 1; j <= 10; ++j) label("lblExo" + std::to_string(k) + "_" + std::to_string(j));
  for (int i = 1; i <= 20; ++i) label("lblA_" + std::to_string(i));
  ui::define_timer(W, {.name = "TmrRad", .interval_ms = 1000, .on_tick = [] {}});
  ui::define_timer(W, {.name = "tmrAnt", .interval_ms = 100, .on_tick = [] {}});
}

void open_exercise_tables() {
  std::vector<tables::FieldSpec> exes = {
      {"ID_EXES", 'C', 10, 0}, {"EXES_", 'C', 50, 0}, {"CURS_SH", 'N', 5, 1}, {"V_SH", 'N', 2, 0}};
  for (int i = 1; i <= 5; ++i) {
    exes.push_back({"PEL_" + std::to_string(i), 'N', 5, 1});
    exes.push_back({"DIST_" + std::to_string(i), 'N', 4, 1});
  }
  tables::create_and_use("mem:EXES", exes, "EXES");
  tables::append_blank();
  const ui::Array row = {KEY, "One hour", 45.0, 12.0,  10.0, 8.0,   80.0,
                         9.0, 170.0,      7.0,  260.0, 11.0, 330.0, 6.0};
  for (std::size_t i = 0; i < row.size(); ++i) tables::field_put(int(i) + 1, row[i]);
  tables::commit();
  tables::create_and_use("mem:EXESCEL",
                         {{"ID_EXES", 'C', 10, 0},
                          {"TIME_", 'C', 8, 0},
                          {"N_C", 'N', 1, 0},
                          {"CURS_", 'N', 5, 1},
                          {"V_", 'N', 2, 0}},
                         "EXESCEL");
  for (int k = 1; k <= 5; ++k)
    for (const char* time : {"00:00:00", "00:20:00", "00:40:00"}) {
      tables::append_blank();
      const ui::Array order = {KEY, time, double(k), 72.0 * k, 8.0 + k};
      for (std::size_t i = 0; i < order.size(); ++i) tables::field_put(int(i) + 1, order[i]);
    }
  tables::commit();
}

void BM_RadarHour(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / "orvex-bench-hour";
  fs::remove_all(folder);
  fs::create_directories(folder);
  PATHSTD = folder.string() + "/";
  for (auto _ : state) {
    RADARSTATE(KEY, "BENCH");
    RDRSTARTER();
    STARTR();
    for (int i = 0; i < 3600; ++i) TIMERRADAR();
    STBYOFF();
    state.PauseTiming();
    fs::remove(FILEMANEVR);
    state.ResumeTiming();
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_RadarHour)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ui::toolkit_init(argc, argv);
  CNAMEAPP = "Orvex";
  define_radar_window();
  open_exercise_tables();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
