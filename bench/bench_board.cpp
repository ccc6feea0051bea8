// The manoeuvring board: one target calculation followed by one manoeuvre calculation,
// both tracks on the 7200-second horizon (600 samples each), drawings included; and the
// window's opening, from the section entry to its first finished paint.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

#include "board/board.h"
#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "ui/draw.h"
#include "ui/system.h"
#include "ui/testing.h"

using namespace shell;
using namespace board;

namespace {

const char* const kWin = "WinPlan";

// Runs the work inside the board window's loop, then closes the window.
void in_board(const std::function<void()>& work) {
  QTimer::singleShot(0, [work] {
    work();
    CLOSEPLANSH();
  });
  PLANSHET();
}

void set(const char* field, const base::Value& v) {
  ui::set_property(kWin, field, "Value", v);
}

void BM_TargetThenManoeuvre(benchmark::State& state) {
  in_board([&] {
    set("txtCurs", 0.0);
    set("txtV", 12.0);
    set("txtT1", "00:00");
    set("txtPel1", 86.0);
    set("txtDist1", 6.9);
    set("txtT2", "00:12");
    set("txtPel2", 86.0);
    set("txtDist2", 6.4);
    set("txtCurs2", 30.0);
    set("txtV2", 10.0);
    for (auto _ : state) {
      set("txtDM", 6.4);
      benchmark::DoNotOptimize(RASPC());
      benchmark::DoNotOptimize(RASM());
      state.PauseTiming();
      if (ADKRO.size() != 600) state.SkipWithError("the observed track is not 600 samples");
      ui::erase_stored_drawings(kWin);
      state.ResumeTiming();
    }
  });
}
BENCHMARK(BM_TargetThenManoeuvre)->Unit(benchmark::kMicrosecond);

// Notes the end of the window's first paint: a zero timer set during the paint of the
// window runs once the whole window, its controls included, has been painted.
class FirstPaint : public QObject {
 public:
  QElapsedTimer clock;
  double elapsed = -1;
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() == QEvent::Paint && elapsed < 0 && obj == ui::testing::window_widget(kWin)) {
      elapsed = 0;
      QTimer::singleShot(0, [this] {
        elapsed = clock.nsecsElapsed() / 1e9;
        CLOSEPLANSH();
      });
    }
    return false;
  }
};

void BM_OpenToFirstPaint(benchmark::State& state) {
  FirstPaint spy;
  qApp->installEventFilter(&spy);
  for (auto _ : state) {
    spy.elapsed = -1;
    spy.clock.start();
    PLANSHET();
    state.SetIterationTime(spy.elapsed);
  }
  qApp->removeEventFilter(&spy);
}
BENCHMARK(BM_OpenToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  int qargc = 1;
  ui::toolkit_init(qargc, argv);
  set_run_look();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
