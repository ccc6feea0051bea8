// Target echoes in relative motion: placement, 6-second moves, trails, acquisition,
// zone alarm and the collision rule, on the radar window's labels.
#include "radar/echoes.h"

#include <cmath>
#include <string>

#include "base/text.h"
#include "radar/radar.h"
#include "radar/state.h"
#include "shell/helpers.h"
#include "shell/logformat.h"
#include "ui/system.h"
#include "ui/window.h"

namespace radar {

using namespace shell;

void (*echo_beep)() = ui::warning_beep;

namespace {

const char* const kWin = "WinMain";

// Echo points are fractional pixels, so a distance laid off as a limit reads back a
// few ulps either side of it; comparisons treat anything this close as the limit.
constexpr double kSlack = 1e-9;

bool below(double value, double limit) {
  return value < limit - kSlack;
}
bool at_most(double value, double limit) {
  return value <= limit + kSlack;
}

// The system's division: by zero it yields 0.
double divide(double a, double b) {
  return b == 0 ? 0 : a / b;
}

// Elements of the manoeuvre record, numbered from 1.
double element(int number) {
  return AMAN[number - 1].num();
}
void set_element(int element, double value) {
  AMAN[element - 1] = base::Value(value);
}

bool present(int target) {
  return target >= 1 && target <= static_cast<int>(ALCEL.size()) && ALCEL[target - 1];
}

std::string echo_name(int target) {
  return "lblCel" + std::to_string(target);
}
std::string dot_name(int target, int dot) {
  return "lblExo" + std::to_string(target) + "_" + std::to_string(dot);
}

// Moves a label keeping the fractional position as given.
void move_label(const std::string& control, double row, double col, double width, double height) {
  ui::set_properties(kWin, control,
                     {{"Row", row}, {"Col", col}, {"Width", width}, {"Height", height}});
}

base::Colour dot_colour(int dot) {
  const int level = 160 - 5 * dot;
  return {level, level, 0};
}

// Where target k's echo shows in the orientation in force, from its true bearing and
// distance; Course up and Head up stand it at its bearing relative to the own course.
base::Array display_point(int target, double bearing, double distance) {
  if (CORIENT == "North")
    return {target_element(target, TargetField::row).num(),
            target_element(target, TargetField::column).num()};
  return VEKTOR(ROWCENT, COLCENT, bearing - element(2), distance, M);
}

void show_echo(int target, double bearing, double distance, bool visible) {
  const base::Array at = display_point(target, bearing, distance);
  move_label(echo_name(target), at[0].num(), at[1].num(), HWCEL, HWCEL);
  ui::set_property(kWin, echo_name(target), "Visible", visible);
}

}  // namespace

base::Array PELDIST(int target) {
  const double row = target_element(target, TargetField::row).num();
  const double col = target_element(target, TargetField::column).num();
  const double dr = ROWCENT - row, dc = COLCENT - col;
  return {VectorBearing(ROWCENT, COLCENT, row, col), divide(std::sqrt(dr * dr + dc * dc), M)};
}

base::Array TREUG(double course, double speed) {
  const double own_course = element(2), own_speed = element(3);
  // Both velocities from the centre at one pixel per knot.
  const base::Array own = VEKTOR(ROWCENT, COLCENT, own_course, own_speed, 1);
  const base::Array tgt = VEKTOR(ROWCENT, COLCENT, course, speed, 1);
  if (speed == 0) {
    double reciprocal = own_course + 180;
    if (reciprocal > 360) reciprocal -= 360;
    return {reciprocal, own_speed};
  }
  const double r0 = own[0].num(), c0 = own[1].num(), r1 = tgt[0].num(), c1 = tgt[1].num();
  const double dr = r0 - r1, dc = c0 - c1;
  return {VectorBearing(r0, c0, r1, c1), std::sqrt(dr * dr + dc * dc)};
}

void INITCEL(int target) {
  ui::CallFrame frame("INITCEL");
  // Only present targets are placed: an absent one would sit on the own ship.
  if (!present(target)) return;
  const base::Array point =
      VEKTOR(ROWCENT, COLCENT, target_element(target, TargetField::bearing).num(),
             target_element(target, TargetField::distance).num(), M);
  const base::Array rel = TREUG(target_element(target, TargetField::course).num(),
                                target_element(target, TargetField::speed).num());
  target_element(target, TargetField::relative_course) = rel[0].num();
  target_element(target, TargetField::relative_speed) = rel[1].num();
  target_element(target, TargetField::row) = point[0].num();
  target_element(target, TargetField::column) = point[1].num();
  const base::Array pd = PELDIST(target);
  const double distance = pd[1].num();
  show_echo(target, pd[0].num(), distance, below(distance, NDAL));
}

void MOVECEL(int target) {
  ui::CallFrame frame("MOVECEL");
  if (!present(target)) return;
  const base::Array rel = TREUG(target_element(target, TargetField::course).num(),
                                target_element(target, TargetField::speed).num());
  target_element(target, TargetField::relative_course) = rel[0].num();
  target_element(target, TargetField::relative_speed) = rel[1].num();
  // Six seconds are 1/600 hour.
  const base::Array point = VEKTOR(target_element(target, TargetField::row).num(),
                                   target_element(target, TargetField::column).num(), rel[0].num(),
                                   rel[1].num() / 600, M);
  target_element(target, TargetField::row) = point[0].num();
  target_element(target, TargetField::column) = point[1].num();
  const base::Array pd = PELDIST(target);
  const double bearing = pd[0].num(), distance = pd[1].num();
  target_element(target, TargetField::bearing) = bearing;
  target_element(target, TargetField::distance) = distance;

  if (LZONEALARM) {
    const double zone =
        base::text_number_value(ui::get_property(kWin, "lblZoneA", "Caption").text());
    if (at_most(distance, zone)) echo_beep();
  }
  if (at_most(distance, 0.1)) {
    // The own ship stops; the run goes on and later targets see it stopped.
    set_element(2, -0.1);
    set_element(3, 0);
    echo_beep();
  }
  show_echo(target, bearing, distance, below(distance, NDAL - 0.1));
}

void MOVEEXO(int target) {
  ui::CallFrame frame("MOVEEXO");
  // The whole trail follows the echo's visibility, not its own.
  const bool visible = ui::get_property(kWin, echo_name(target), "Visible").flag();
  for (int j = 10; j >= 2; --j) {
    const std::string older = dot_name(target, j), newer = dot_name(target, j - 1);
    move_label(older, ui::get_property(kWin, newer, "Row").num(),
               ui::get_property(kWin, newer, "Col").num(), HWCEL, HWCEL);
    ui::set_property(kWin, older, "Visible", visible);
  }
  const std::string echo = echo_name(target), first = dot_name(target, 1);
  move_label(first, ui::get_property(kWin, echo, "Row").num(),
             ui::get_property(kWin, echo, "Col").num(), HWCEL, HWCEL);
  ui::set_property(kWin, first, "Visible", visible);
}

void CLOSEEXO() {
  ui::CallFrame frame("CLOSEEXO");
  LEXO = false;
  ui::set_property(kWin, "imgEcho", "Visible", false);
  // Parked below the window's bottom edge; visibility is left alone.
  for (int k = 1; k <= 5; ++k)
    for (int j = 1; j <= 10; ++j) move_label(dot_name(k, j), 800, 5, HWCEL, HWCEL);
}

void SETZAXVAT(int target) {
  ui::CallFrame frame("SETZAXVAT");
  NZAXVAT = target;
  for (int k = 1; k <= 5; ++k) {
    for (int j = 1; j <= 10; ++j)
      ui::set_property(kWin, dot_name(k, j), "BackColor", dot_colour(j));
    ui::set_property(kWin, echo_name(k), "BackColor", base::Colour{255, 255, 0});
  }
  const bool acquired = target != 0;
  if (acquired) {
    ui::set_property(kWin, echo_name(target), "BackColor", base::Colour{0, 255, 0});
    for (int j = 1; j <= 10; ++j)
      ui::set_property(kWin, dot_name(target, j), "BackColor", base::Colour{0, 160 - 5 * j, 0});
  }
  // The readouts keep their texts; the next 6-second move writes them.
  for (const char* readout : {"lblCel", "lblPel", "lblDist"})
    ui::set_property(kWin, readout, "Visible", acquired);
}

void SETALARM() {
  ui::CallFrame frame("SETALARM");
  ui::set_property(kWin, "imgAlarm", "Visible", !LZONEALARM);
  LZONEALARM = !LZONEALARM;
}

}  // namespace radar
