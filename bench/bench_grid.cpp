// Grid helpers on a shown window: a sort that rewrites every row and repaints, a search
// that steps through the rows, and a toggle of every mark.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>

#include "shell/grid.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/system.h"

using namespace shell;

namespace {

const char* kWin = "WinBench";
const char* kGrid = "grdRows";

// Releases any window of the same name from the previous benchmark and lets events run before
// defining it again; the final processEvents gets the first show and paint done before timing
// starts.
void make_grid(int rows) {
  ui::release_window(kWin);
  QApplication::processEvents();
  ui::define_window({.name = kWin, .width = 640, .height = 480});
  ui::GridSpec g;
  g.name = kGrid;
  g.row = 30;
  g.width = 620;
  g.height = 420;
  g.widths = {30, 200, 200, 100};
  g.pictures = {"GO1", "GO2"};
  // The name column takes (r × 7919) mod rows, so names come out scrambled: with 500 rows, row 1
  // gets "name 419". The last column holds (r × 31) mod 97, values 0 to 96.
  for (int r = 0; r < rows; ++r)
    g.rows.push_back({r % 2, "name " + std::to_string((r * 7919) % rows),
                      "town " + std::to_string(r), double((r * 31) % 97)});
  ui::define_grid(kWin, g);
  ui::show_window_without_waiting(kWin);
  QApplication::processEvents();
}

void BM_GridSortAndRepaint(benchmark::State& state) {
  make_grid(int(state.range(0)));
  int column = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GRIDSORT(kWin, kGrid, column));
    QApplication::processEvents();  // the one repaint
    // Alternates the sort key between columns 2 and 4, so each iteration sorts rows ordered by the
    // other column.
    column = column == 2 ? 4 : 2;
  }
}
BENCHMARK(BM_GridSortAndRepaint)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_GridFindToTheEnd(benchmark::State& state) {
  make_grid(int(state.range(0)));
  for (auto _ : state) {
    // Puts the current row back to 1 each iteration, so the search runs from the top to the last
    // row; with 2000 rows it looks for "town 1999" in column 3.
    ui::set_property(kWin, kGrid, "Value", 1);
    GRIDFIND(kWin, kGrid, 3, "town " + std::to_string(state.range(0) - 1));
  }
}
BENCHMARK(BM_GridFindToTheEnd)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_GridToggleAllMarks(benchmark::State& state) {
  make_grid(int(state.range(0)));
  for (auto _ : state) {
    // Column 0 holds the 0/1 marks; the event pass inside the loop puts the repaint into the
    // measured time.
    METGRIDALL(kWin, kGrid, 0);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_GridToggleAllMarks)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ui::toolkit_init(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
