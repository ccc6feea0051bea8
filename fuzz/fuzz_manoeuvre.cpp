// Loading a manoeuvre log of any bytes as the analysis does, then drawing its tracks:
// rows of 45 values and the exercise title, or a refusal that names the file; every
// line and marker of the picture turned into pixels as the window layer does.
#include <cstdint>
#include <string>

#include "analysis/analysis.h"
#include "tables/storage.h"
#include "tables/table.h"
#include "ui/draw.h"
#include "ui/pixels.h"

using namespace analysis;

namespace {

// Keeps the pixels from being optimised away.
volatile unsigned g_sink = 0;

void sink(int pixel) {
  g_sink = g_sink + static_cast<unsigned>(pixel);
}

}  // namespace

// The window layer's stored drawings, without a window: a line is clipped and turned
// into pixels exactly as the layer does before it stores it.
namespace ui {
void draw_line_stored(const std::string&, double row1, double col1, double row2, double col2,
                      Colour, int) {
  if (const auto line = pixel_line(row1, col1, row2, col2))
    for (int p : {line->row1, line->col1, line->row2, line->col2}) sink(p);
}
void draw_filled_ellipse_stored(const std::string&, int left, int top, int, int, Colour) {
  sink(left);
  sink(top);
}
}  // namespace ui

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = "mem:fuzz.mvr";
  tables::create_storage(name)->write(0,
                                      std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    ManoeuvreLog log = read_manoeuvre_log(name);
    for (const base::Array& row : log.rows)
      if (row.size() != 45) __builtin_trap();
    // Every target drawn, at the smallest and the largest scale and the far start
    // points that panning reaches; the markers stand on the track points.
    const std::vector<bool> all(5, true);
    const std::vector<base::Colour> colours(5);
    const struct {
      double row, col, scale;
    } views[] = {{400, 400, 20}, {100, 100, 400}, {800, 1000, 400}};
    for (const auto& view : views) {
      reckon_tracks(log.rows, all, {view.row, view.col}, view.scale, colours, "frmPlan");
      for (const base::Array& row : log.rows)
        for (int e : {44, 10, 18, 26, 34, 42})
          for (int i : {e - 1, e}) sink(ui::pixel(row[std::size_t(i)].num() - 1));
    }
  } catch (const tables::Error&) {
    // Refused with a message naming the file: what a damaged log should get.
  }
  tables::drop_table(name);
  return 0;
}
