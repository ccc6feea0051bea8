// The details window of a target: the speed triangle and six values of the record on
// screen, kept up to date by the replay.
#include <tuple>

#include "analysis/analysis.h"
#include "analysis/state.h"
#include "base/diagnostics.h"
#include "base/text.h"
#include "shell/chrome.h"
#include "shell/helpers.h"
#include "shell/logformat.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/system.h"

namespace analysis {

using namespace shell;

namespace {

const double kScale = 6;  // pixels per knot
const double kRow = 130, kCol = 120;

std::string details_window(int k) {
  return "frmCel" + std::to_string(k);
}

Colour details_colour(int k) {
  const Colour c = ACLRC[std::size_t(k - 1)];
  auto ch = [](int v) { return v == 0 ? 180 : 200; };
  return {ch(c.r), ch(c.g), ch(c.b)};
}

}  // namespace

// GCC 12 at -O3 takes the string members of the specs built here in place for maybe
// uninitialised; every member of a spec has its initialiser, so the warning is false.
ORVEX_GCC_FALSE_WARNING_BEGIN("-Wmaybe-uninitialized")
void SHOWDETALS(int k) {
  ui::CallFrame frame("SHOWDETALS");
  if (k < 1 || k > 5) return;
  const Colour back = details_colour(k);
  const std::string w = details_window(k);
  if (ui::window_exists(w)) return;
  ui::define_window({.name = w,
                     .title = "",
                     .row = 20.0 * k,
                     .col = 20.0 * k,
                     .width = 250,
                     .height = 300,
                     .back = back,
                     .topmost = true,
                     .on_init = [k] { UPDATEDETAL(k); },
                     .on_click = [w] { ui::release_window(w); }});
  ui::define_label(w, {.name = "lblTitl",
                       .width = 250,
                       .height = 20,
                       .text = "Цель №" + std::to_string(k),
                       .font = {"Arial", 14, true},
                       .fore = {255, 255, 255},
                       .back = ACLRC[std::size_t(k - 1)],
                       .align = ui::Align::centre,
                       .on_click = [w] { MOVEACTIVEWINDOW(w); }});
  // A press on the separator or a value does nothing: only the bare surface closes.
  ui::define_label(w, {.name = "lblline2",
                       .row = 250,
                       .width = 250,
                       .height = 1,
                       .back = {128, 128, 128},
                       .on_click = [] {}});
  const ui::Font bold{"Arial", 9, true};
  for (auto [name, row, col] :
       {std::tuple{"lblK", 255, 40}, std::tuple{"lblV", 255, 150}, std::tuple{"lblP", 270, 40},
        std::tuple{"lblD", 270, 150}, std::tuple{"lblOK", 285, 40}, std::tuple{"lblOV", 285, 150}})
    ui::define_label(w, {.name = name,
                         .row = double(row),
                         .col = double(col),
                         .width = 70,
                         .height = 15,
                         .font = bold,
                         .back = back,
                         .on_click = [] {}});
  ui::run_nested_message_loop(w);
}
ORVEX_GCC_FALSE_WARNING_END

void UPDATEDETAL(int k) {
  ui::CallFrame frame("UPDATEDETAL");
  const std::string w = details_window(k);
  if (!ui::window_exists(w)) return;
  ui::erase_stored_drawings(w);
  const char* labels[] = {"lblK", "lblV", "lblP", "lblD", "lblOK", "lblOV"};
  // After a log without records there is no record on screen to show.
  if (IARR < 1 || std::size_t(IARR) > AMANEVR.size()) {
    for (const char* l : labels) ui::set_property(w, l, "Caption", "");
    return;
  }
  const base::Array& row = AMANEVR[std::size_t(IARR - 1)];
  auto el = [&row](int e) { return row[std::size_t(e - 1)].num(); };
  auto field = [&el, k](TargetField f) { return el(target_field(k, f)); };
  const double course = field(TargetField::course), speed = field(TargetField::speed);
  const double rcourse = field(TargetField::relative_course);
  const double rspeed = field(TargetField::relative_speed);
  const base::Array t = VEKTOR(kRow, kCol, el(2), el(3), kScale, {0, 0, 0}, 2, 2, w);
  VEKTOR(kRow, kCol, course, speed, kScale, ACLRC[std::size_t(k - 1)], 2, 2, w);
  VEKTOR(t[0].num(), t[1].num(), rcourse, rspeed, kScale, {255, 255, 255}, 2, 2, w);
  auto num = [](double v, int width) { return base::number_to_text(v, width, 1); };
  ui::set_property(w, "lblK", "Caption", "Кц " + num(course, 5) + "°");
  ui::set_property(w, "lblV", "Caption", "Vц " + num(speed, 4));
  ui::set_property(w, "lblP", "Caption", "Пц " + num(field(TargetField::bearing), 5) + "°");
  ui::set_property(w, "lblD", "Caption", "Dц " + num(field(TargetField::distance), 4));
  ui::set_property(w, "lblOK", "Caption", "Ко " + num(rcourse, 5) + "°");
  ui::set_property(w, "lblOV", "Caption", "Vо " + num(rspeed, 4));
}

void RELEASEWINCEL() {
  ui::CallFrame frame("RELEASEWINCEL");
  for (int k = 1; k <= 5; ++k)
    if (ui::window_exists(details_window(k))) ui::release_window(details_window(k));
}

}  // namespace analysis
