// The own ship: its control panel "SplShip", the autopilot, the rudder, the engine
// telegraph, and the one-second tick that turns the ship and changes its speed.
#include <cmath>
#include <string>

#include "base/text.h"
#include "radar/radar.h"
#include "radar/ship.h"
#include "radar/state.h"
#include "shell/buttonpaint.h"
#include "shell/chrome.h"
#include "ui/controls.h"
#include "ui/system.h"

namespace radar {

using namespace shell;

namespace {

// Window name of the own-ship panel; every property call in this file goes through it except those
// made on RADARWIN.
const char* const P = "SplShip";
const char* const RADARWIN = "WinMain";
const base::Colour WHITE{255, 255, 255};
const base::Colour BLACK{0, 0, 0};
const base::Colour GREY{196, 196, 196};
const base::Colour RED{200, 0, 0};
const base::Colour GREENRU{0, 200, 0};
const base::Colour READOUT{0, 255, 0};
const base::Colour SETRED{255, 0, 0};
const base::Colour SETDARK{128, 0, 0};
const base::Colour INDGREY{164, 164, 164};

// Reads a panel control's "Value" as a number: the telegraph lever, the set-course spinner or the
// rudder slider.
double value_of(const char* control) {
  return ui::get_property(P, control, "Value").num();
}

// The ordered telegraph position: the lever's value.
int lever_position() {
  // The lever runs from 1 to 6 and is rounded so that it can pick a telegraph row.
  return int(std::lround(value_of("SldTel")));
}

// Position p names AV row p-1, whose column 1 is the speed and column 2 the course change per
// tick, so position 3 gives 12.0 and 0.3; AV must be filled and p must lie in 1..6.
double telegraph_speed(int position) {
  return AV[std::size_t(position - 1)][1].num();
}
double telegraph_rate(int position) {
  return AV[std::size_t(position - 1)][2].num();
}

void set_caption(const char* control, const std::string& text) {
  ui::set_property(P, control, "Caption", text);
}

// The spinner holds tenths of a degree, so a value of 1235 shows as 123.5.
void show_set_course() {
  set_caption("lblSetC", base::number_to_text(value_of("spnSetC") / 10, 5, 1));
}

// Asks the autopilot to steer to the spinner's course on the following ticks, and turns the
// picture to AORIENT's first entry, North as radar_state sets it.
void set_course() {
  LSETCURS = true;
  SETORIENT(1);
}

// A click on a telegraph row moves the lever there and gives the order, so the speed starts to
// change when the row differs from VALTEL.
void telegraph_click(int position) {
  ui::set_property(P, "SldTel", "Value", position);
  CHANGETEL(1);
}

void define_panel_label(const char* name, double row, double col, double w, double h,
                        const std::string& text, ui::Font font, base::Colour fore,
                        base::Colour back, bool transparent, bool sunken, ui::Action click = {}) {
  ui::define_label(P, {.name = name,
                       .row = row,
                       .col = col,
                       .width = w,
                       .height = h,
                       .text = text,
                       .font = font,
                       .fore = fore,
                       .back = back,
                       .transparent = transparent,
                       .align = ui::Align::centre,
                       .sunken = sunken,
                       .on_click = std::move(click)});
}

void define_button(const char* name, double row, double col, const char* caption,
                   ui::Action action) {
  define_caption_button(P, name, row, col, 40, 40, caption, {}, std::move(action));
}

// Builds the panel from the current course AMAN[1] and speed AMAN[2]; INITSHIP calls it only when
// the panel window does not exist yet.
void define_ship_panel() {
  const double course = AMAN[1].num(), speed = AMAN[2].num();
  ui::define_window({.name = P,
                     .row = 50,
                     .col = 785,
                     .width = 220,
                     .height = 520,
                     .back = {128, 128, 128},
                     .topmost = false,
                     .on_init = [] { ui::rounded_window_region(P, 0, 0, 220, 520, 30, 30); }});
  ui::define_hot_key(P, "Alt+F4", [] { RELEASERADAR(); });

  const ui::Font arial12b{"Arial", 12, true}, course18{"Courier New", 18, true, true},
      course16{"Courier New", 16, true, true};
  LBLBOX("lblBRu", 20, 15, 220, 205, 1, {WHITE, WHITE});
  define_panel_label("lblZ1", 30, 40, 135, 24, "C o u r s e", arial12b, BLACK, BLACK, true, false);
  define_panel_label("lblCurs", 60, 30, 115, 30, base::number_to_text(course, 5, 1), course18,
                     READOUT, {64, 96, 64}, false, true);
  define_panel_label("lblSetC", 95, 30, 95, 30, base::number_to_text(course, 5, 1), course16,
                     SETRED, {96, 64, 64}, false, true);
  // Holds the set course in tenths from 0 to 3599 and wraps, so one step up from 359.9 gives 0.0.
  ui::define_spinner(P, {.name = "spnSetC",
                         .row = 95,
                         .col = 125,
                         .width = 20,
                         .height = 30,
                         .value = std::round(course * 10),
                         .minimum = 0,
                         .maximum = 3599,
                         .step = 1,
                         .wrap = true,
                         .font = {"Arial", 2},
                         .on_change = show_set_course});
  define_button("cmdSetC", 70, 155, "Set", set_course);
  // Columns of the four rudder cells lblRu1 to lblRu4 that CHANGERU colours.
  const double rucols[] = {30, 58, 88, 115};
  for (int i = 0; i < 4; ++i)
    ui::define_label(P, {.name = "lblRu" + std::to_string(i + 1),
                         .row = 150,
                         .col = rucols[i],
                         .width = 28,
                         .height = 10,
                         .text = " ",
                         .back = WHITE});
  // Rudder angle in five steps; TIMERSHIP multiplies the turn rate by it, so negative values bring
  // the course down.
  ui::define_slider(P, {.name = "sldRu",
                        .row = 170,
                        .col = 30,
                        .width = 115,
                        .height = 25,
                        .minimum = -2,
                        .maximum = 2,
                        .value = 0,
                        .vertical = false,
                        .ticks = true,
                        .back = GREY,
                        .on_change = CHANGERU});
  define_panel_label("lblInd", 195, 30, 115, 15, "\u00E7 \u00E8", {"WingDings", 12}, INDGREY,
                     INDGREY, true, false);
  define_button("cmdAvto", 155, 155, "Auto", SETAVTO);

  LBLBOX("lblBTel", 240, 15, 500, 205, 1, {BLACK, BLACK});
  define_panel_label("lblZ2", 250, 40, 135, 24, "S p e e d", arial12b, BLACK, BLACK, true, false);
  define_panel_label("lblV", 280, 60, 100, 30, base::number_to_text(speed, 4, 1), course18, READOUT,
                     {64, 96, 64}, false, true);
  // The lever's six steps line up with the six telegraph rows drawn 25 pixels apart from row 330
  // beside it.
  ui::define_slider(P, {.name = "SldTel",
                        .row = 330,
                        .col = 40,
                        .width = 25,
                        .height = 149,
                        .minimum = 1,
                        .maximum = 6,
                        .value = VALTEL,
                        .vertical = true,
                        .ticks = false,
                        .back = GREY,
                        .on_change = [] { CHANGETEL(1); },
                        .on_scroll = [] { CHANGETEL(1); }});
  // Marker that CHANGETEL moves beside the ordered row.
  ui::define_label(P, {.name = "lblTelInd1",
                       .row = 330,
                       .col = 65,
                       .width = 25,
                       .height = 30,
                       .text = "\u00D8",
                       .font = {"WingDings", 20, true},
                       .fore = {220, 220, 220},
                       .transparent = true});
  for (int i = 1; i <= 6; ++i)
    define_panel_label(("lblTel" + std::to_string(i)).c_str(), 330 + 25 * (i - 1), 90, 90, 25,
                       AV[std::size_t(i - 1)][0].text(), {"Times", 12}, BLACK, GREY, false, false,
                       [i] { telegraph_click(i); });
  ui::define_timer(P,
                   {.name = "TmrShip", .interval_ms = 1000, .enabled = true, .on_tick = TIMERSHIP});
}

}  // namespace

// Rows hold name, speed and course change per tick, fastest first; nothing is done when AV already
// has rows, so INITSHIP and TIMERSHIP can both call it.
void fill_telegraph_table() {
  if (!AV.empty()) return;
  AV = {{"Full Sea", 18.0, 0.5}, {"Full", 15.0, 0.4},     {"Half", 12.0, 0.3},
        {"Slow", 9.0, 0.2},      {"Dead Slow", 6.0, 0.1}, {"STOP", 0.0, 0.0}};
}

void INITSHIP() {
  ui::CallFrame frame("INITSHIP");
  fill_telegraph_table();
  const double course = AMAN[1].num(), speed = AMAN[2].num();
  // VALTEL becomes the 1-based row whose speed equals the ship's speed exactly, and stays 0 when
  // no row matches.
  VALTEL = 0;
  for (std::size_t i = 0; i < AV.size(); ++i)
    if (AV[i][1].num() == speed) {
      VALTEL = int(i) + 1;
      break;
    }
  // With the panel already open, only its readouts, spinner, lever and telegraph highlight are
  // brought up to date.
  if (ui::window_exists(P)) {
    set_caption("lblCurs", base::number_to_text(course, 5, 1));
    set_caption("lblSetC", base::number_to_text(course, 5, 1));
    ui::set_property(P, "spnSetC", "Value", std::round(course * 10));
    CHANGETEL(0);
    set_caption("lblV", base::number_to_text(speed, 4, 1));
    ui::set_property(P, "SldTel", "Value", VALTEL);
    return;
  }
  define_ship_panel();
  // A new panel starts with the rudder disabled, matching LAVTO's starting value of true.
  ui::set_property(P, "sldRu", "Enabled", false);
  CHANGETEL(0);
  ui::show_window_without_waiting(P);
  // The radar window is activated again and stays in front where they overlap.
  if (ui::window_exists(RADARWIN)) ui::set_property(RADARWIN, "", "TopMost", true);
  // Draws the bearing scale unrotated, as for North Up.
  PAINTGRAD(0);
}

void TIMERSHIP() {
  ui::CallFrame frame("TIMERSHIP");
  fill_telegraph_table();
  // The timer is off while the tick runs and on again at its end, so the next tick starts only
  // after this one has finished.
  ui::set_property(P, "TmrShip", "Enabled", false);
  if (ui::control_exists(RADARWIN, "lblManeuv"))
    ui::set_property(RADARWIN, "lblManeuv", "Caption",
                     LSETCURS || LSETV ? std::string("Maneuvering") : std::string());
  // Turn rate and target speed come from the lever position p, not VALTEL; at STOP the rate is 0,
  // so a set course is held but never reached.
  const int p = lever_position();
  double c = AMAN[1].num();
  if (LAVTO) {
    // The autopilot turns by r per tick toward s the shorter way. With r = 0.5, c = 10 and s = 50
    // rise by 0.5 a tick and snap to 50 once it is passed. For c = 10 and s = 300, c falls to 0,
    // jumps to 359.5 and then falls toward 300 through the s < c branch. For c = 350 and s = 20, c
    // rises to 360, restarts at 0.5 and rises toward 20.
    if (LSETCURS) {
      const double r = telegraph_rate(p), s = value_of("spnSetC") / 10;
      LSETCURS1 = true;
      bool reached = false;
      if (s == c) {
        reached = true;
      } else if (s > c && s <= c + 180) {
        c += r;
        reached = c >= s;
      } else if (s > c + 180) {
        if (c > 0) {
          c -= r;
        } else {
          c = 360 - r;
          reached = c <= s;
        }
      } else if (s < c && s >= c - 180) {
        c -= r;
        reached = c <= s;
      } else {
        if (c < 360) {
          c += r;
        } else {
          c = r;
          reached = c >= s;
        }
      }
      // Once the set course is passed it is taken exactly, and clearing LSETCURS ends the
      // manoeuvre.
      if (reached) {
        c = s;
        LSETCURS = false;
      }
      AMAN[1] = c;
      set_caption("lblCurs", base::trim(base::number_to_text(c, 5, 1)));
    }
  } else {
    // Without the autopilot, the course changes each tick by rate times rudder: at Half (0.3) with
    // rudder -2 it loses 0.6 per tick, and rudder 0 ends the manoeuvre.
    const int d = int(std::lround(value_of("sldRu")));
    if (d == 0) {
      LSETCURS = false;
      LSETCURS1 = false;
    } else {
      LSETCURS = true;
      LSETCURS1 = true;
      const double s = telegraph_rate(p) * d;
      // Crossing 0 gives 360 + s, so 0 with s = -0.6 becomes 359.4; passing 360 restarts at s, so
      // 360 with s = 0.6 becomes 0.6.
      if (s < 0) {
        c += s;
        if (c < 0) c = 360 + s;
      } else if (s > 0) {
        c += s;
        if (c > 360) c = s;
      }
      AMAN[1] = c;
      set_caption("lblCurs", base::trim(base::number_to_text(c, 5, 1)));
    }
  }
  // Speed moves 0.05 a tick toward the lever's speed. A lever row lower than VALTEL is faster
  // because AV runs fastest first; on the same row the speeds are compared. From Half (row 3,
  // 12.0) to Full (row 2, 15.0) it takes about 60 ticks, after which VALTEL becomes 2 and LSETV
  // clears.
  if (LSETV) {
    double v = AMAN[2].num();
    const double target = telegraph_speed(p);
    bool up;
    if (VALTEL > p)
      up = true;
    else if (VALTEL < p)
      up = false;
    else
      up = v < target;
    if (VALTEL == p && v == target) {
      LSETV = false;
    } else if (up) {
      v += 0.05;
      if (v >= target) {
        v = target;
        VALTEL = p;
        LSETV = false;
      }
    } else {
      v -= 0.05;
      if (v <= target) {
        v = target;
        VALTEL = p;
        LSETV = false;
      }
    }
    AMAN[2] = v;
    set_caption("lblV", base::trim(base::number_to_text(v, 4, 1)));
  }
  ui::set_property(P, "TmrShip", "Enabled", true);
}

// Colours the cells outward from the middle: negative angles paint red from cell 2 to cell 1 and
// positive ones green from cell 3 to cell 4, so -2 gives red, red, white, white. It does nothing
// until the panel's slider exists.
void CHANGERU() {
  ui::CallFrame frame("CHANGERU");
  if (!ui::control_exists(P, "sldRu")) return;
  const int d = int(std::lround(value_of("sldRu")));
  base::Colour cells[4] = {WHITE, WHITE, WHITE, WHITE};
  if (d <= -1) cells[1] = RED;
  if (d <= -2) cells[0] = RED;
  if (d >= 1) cells[2] = GREENRU;
  if (d >= 2) cells[3] = GREENRU;
  for (int i = 0; i < 4; ++i)
    ui::set_property(P, "lblRu" + std::to_string(i + 1), "BackColor", cells[i]);
}

// The speed change is armed only when the lever differs from VALTEL. The ordered row turns white
// and the marker moves to 330 + 25(p-1) - 1, which is row 379 for p = 3.
void CHANGETEL(int order) {
  ui::CallFrame frame("CHANGETEL");
  const int p = lever_position();
  if (order != 0 && p != VALTEL) LSETV = true;
  for (int i = 1; i <= 6; ++i)
    ui::set_property(P, "lblTel" + std::to_string(i), "BackColor", i == p ? WHITE : GREY);
  ui::set_property(P, "lblTelInd1", "Row", 330 + 25 * (p - 1) - 1);
}

// Switching on zeroes the rudder and repaints its cells before disabling it, and drops any turn in
// progress, so a course must be set again with Set. Switching off turns the picture North Up,
// disables Set and enables the rudder.
void SETAVTO() {
  ui::CallFrame frame("SETAVTO");
  LAVTO = !LAVTO;
  if (LAVTO) {
    ui::set_property(P, "cmdSetC", "Enabled", true);
    ui::set_property(P, "sldRu", "Value", 0);
    ui::set_property(P, "lblSetC", "FontColor", SETRED);
    ui::set_property(P, "lblInd", "FontColor", INDGREY);
    CHANGERU();
    ui::set_property(P, "sldRu", "Enabled", false);
    LSETCURS = false;
    LSETCURS1 = false;
  } else {
    SETORIENT(1);
    ui::set_property(P, "cmdSetC", "Enabled", false);
    ui::set_property(P, "sldRu", "Enabled", true);
    ui::set_property(P, "lblSetC", "FontColor", SETDARK);
    ui::set_property(P, "lblInd", "FontColor", base::Colour{0, 255, 0});
  }
}

}  // namespace radar
