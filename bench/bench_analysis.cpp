// The manoeuvring analysis on its real windows, headless: loading a full-hour log (301
// records, five targets) and drawing it, and one zoom redraw, each with a finished
// repaint of the analysis window.
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "analysis/analysis.h"
#include "analysis/state.h"
#include "base/text.h"
#include "radar/radar.h"
#include "radar/state.h"
#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "ui/controls.h"
#include "ui/system.h"
#include "ui/testing.h"

using namespace shell;
using namespace radar;
using namespace analysis;

namespace fs = std::filesystem;

namespace {

const char* const PLAN = "frmPlan";
const char* const SET = "FrmSet";

// A run of an hour as the radar's writer leaves it: a record every 12 seconds.
std::string write_hour_log() {
  radar_state("HOUR      ", "BENCH HOUR");
  create_log();
  for (int i = 0; i <= 300; ++i) {
    AMAN[0] = base::seconds_to_clock(12 * i);
    AMAN[1] = std::fmod(45.0 + 0.5 * i, 360.0);
    AMAN[2] = 12.0;
    for (int k = 0; k < 5; ++k) {
      const double v[] = {72.0 * (k + 1), 8.0 + k, 60.0 * k + 10, 6.0 + k, 200.0, 14.0, 0, 0};
      for (int j = 0; j < 8; ++j) AMAN[std::size_t(3 + 8 * k + j)] = v[j];
    }
    write_log_record();
  }
  close_log();
  return ui::file_name_without_folder(FILEMANEVR);
}

std::string LOG;

void repaint() {
  ui::testing::window_widget(PLAN)->repaint();
}

void BM_LoadAndDraw(benchmark::State& state) {
  for (auto _ : state) {
    OPENMAN(LOG);
    analysis::LSHOWLINE = false;
    STARTA();
    repaint();
  }
  ui::set_property(PLAN, "TmrPlan", "Enabled", false);
}
BENCHMARK(BM_LoadAndDraw)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly();

void BM_ZoomRedraw(benchmark::State& state) {
  OPENMAN(LOG);
  STARTA();
  ui::set_property(PLAN, "TmrPlan", "Enabled", false);
  int direction = 1;
  for (auto _ : state) {
    if (analysis::NMAS == 7) direction = 2;
    if (analysis::NMAS == 1) direction = 1;
    ZOOM(direction);
    repaint();
  }
}
BENCHMARK(BM_ZoomRedraw)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
  ui::toolkit_init(argc, argv);
  CNAMEAPP = "Orvex";
  set_run_look();
  base::set_date_format("dd.mm.yyyy");
  // bench/cpu_analysis.sh takes the same log for the program's own folder.
  if (const char* out = std::getenv("ORVEX_HOUR_LOG_FOLDER")) {
    PATHSTD = std::string(out) + "/";
    write_hour_log();
    return 0;
  }
  const fs::path folder =
      fs::temp_directory_path() / ("orvex-bench-analysis-" + ui::user_id_text());
  fs::remove_all(folder);
  fs::create_directories(folder);
  PATHSTD = folder.string() + "/";
  LOG = write_hour_log();
  benchmark::Initialize(&argc, argv);
  QTimer::singleShot(0, [] {
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ui::release_window(SET);
  });
  ANALIZMAN();
  fs::remove_all(folder);
  return 0;
}
