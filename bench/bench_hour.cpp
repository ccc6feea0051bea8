// A radar run of a full hour on the real radar window, headless: 3606 run ticks with
// the sweep steps between them, five targets, trails on, the log written every 12 s.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "radar/exercise.h"
#include "radar/radar.h"
#include "radar/state.h"
#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "tables/table.h"
#include "ui/controls.h"
#include "ui/system.h"
#include "ui/testing.h"

using namespace shell;
using namespace radar;

namespace fs = std::filesystem;

namespace {

const char* const W = "WinMain";
const std::string KEY = "HOUR      ";

void open_exercise_tables() {
  tables::create_and_use("mem:EXES", exes_fields(), "EXES");
  tables::append_blank();
  const base::Array row = {KEY, "One hour", 45.0, 12.0,  10.0, 8.0,   80.0,
                           9.0, 170.0,      7.0,  260.0, 11.0, 330.0, 6.0};
  for (std::size_t i = 0; i < row.size(); ++i) tables::field_put(int(i) + 1, row[i]);
  tables::commit();
  tables::create_and_use("mem:EXESCEL", exescel_fields(), "EXESCEL");
  for (int k = 1; k <= 5; ++k)
    for (const char* time : {"00:00:00", "00:20:00", "00:40:00"}) {
      tables::append_blank();
      const base::Array order = {KEY, time, double(k), 72.0 * k, 8.0 + k};
      for (std::size_t i = 0; i < order.size(); ++i) tables::field_put(int(i) + 1, order[i]);
    }
  tables::commit();
}

// Clicks the exercise-end box away whenever it shows, as the trainee would.
void answer_boxes() {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
        box->button(QMessageBox::Ok)->click();
  });
  poll->start(1);
}

void click(const char* control) {
  QWidget* w = ui::testing::control_widget(W, control);
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Pulse, trails on, then the hour: ten sweep steps between run ticks, to the
// exercise's end and its stop box.
void BM_RadarHour(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / "orvex-bench-hour";
  fs::remove_all(folder);
  fs::create_directories(folder);
  PATHSTD = folder.string() + "/";
  for (auto _ : state) {
    click("cmdStOn");
    click("cmdEcho1");
    for (int tick = 0; tick < 3606 && LSTART; ++tick) {
      for (int step = 0; step < 10; ++step) ANTENNA();
      TIMERRADAR();
    }
    state.PauseTiming();
    if (LSTART) click("cmdStOff");
    fs::remove(FILEMANEVR);
    state.ResumeTiming();
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_RadarHour)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  ui::toolkit_init(argc, argv);
  CNAMEAPP = "Orvex";
  set_run_look();
  open_exercise_tables();
  benchmark::Initialize(&argc, argv);
  answer_boxes();
  QTimer::singleShot(0, [] {
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    click("cmdPWOff");
  });
  RADAR(KEY, "BENCH");
  return 0;
}
