#include "radar/radar.h"

#include <cmath>

#include "base/text.h"
#include "radar/state.h"
#include "shell/buttonpaint.h"
#include "shell/chrome.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "tables/table.h"
#include "ui/controls.h"
#include "ui/system.h"

namespace radar {

using namespace shell;

namespace {

const char* const W = "WinMain";
const base::Colour GREEN{0, 255, 0};
const base::Colour GREY{196, 196, 196};
const base::Colour WHITE{255, 255, 255};

// A start or stop sequence in progress: a command queued meanwhile must not open a
// second log, close one twice, or drop the tables under it.
bool in_sequence = false;

struct Sequence {
  Sequence() { in_sequence = true; }
  ~Sequence() { in_sequence = false; }
};

// Whether a run ends with the program that the system or the session ends.
bool ends_with_the_program = false;

void show_control(const std::string& control, bool visible) {
  ui::set_property(W, control, "Visible", visible);
}

void scope_label(const char* name, double row, double col, double w, double h,
                 const std::string& text, ui::Font font, bool autosize = false,
                 ui::Align align = ui::Align::left) {
  ui::define_label(W, {.name = name,
                       .row = row,
                       .col = col,
                       .width = w,
                       .height = h,
                       .text = text,
                       .font = font,
                       .fore = GREEN,
                       .back = ACLRBACK,
                       .align = align,
                       .autosize = autosize});
}

void define_button(const char* name, double row, double col, double w, double h,
                   const char* caption, ui::Action action, ui::Font font = {"Arial", 9}) {
  define_caption_button(W, name, row, col, w, h, caption, font, std::move(action));
}

// A command that acts only while transmitting.
ui::Action transmitting(void (*action)()) {
  return [action] {
    if (LSTART) action();
  };
}

void column_label(const char* name, double row, const char* text, ui::Font font = {"Arial", 9}) {
  ui::define_label(W, {.name = name,
                       .row = row,
                       .col = 835,
                       .width = 180,
                       .height = 24,
                       .text = text,
                       .font = font,
                       .fore = GREY,
                       .back = ACLRBACK,
                       .align = ui::Align::centre});
}

void separator_line(const char* name, double row) {
  ui::define_label(
      W,
      {.name = name, .row = row, .col = 830, .width = 190, .height = 1, .back = {128, 128, 128}});
}

void zone_spin() {
  double v = ui::get_property(W, "spnZoneA", "Value").num();
  ui::set_property(W, "lblZoneA", "Caption", base::number_to_text(v / 10, 4, 1));
}

void trails_on() {
  LEXO = true;
  show_control("imgEcho", true);
}

void zone_on() {
  show_control("imgAlarm", true);
  LZONEALARM = true;
}

void zone_off() {
  show_control("imgAlarm", false);
  LZONEALARM = false;
}

void ship_to_front() {
  if (ui::window_exists("SplShip")) ui::set_property("SplShip", "", "TopMost", true);
}

// The scope disc and, around it, the readouts and their boxes.
void define_scope_area() {
  const ui::Font arial11{"Arial", 11}, arial12{"Arial", 12}, arial12b{"Arial", 12, true},
      arial14{"Arial", 14};
  ui::define_image(
      W, {.name = "imgKrug", .row = 40, .col = 70, .width = 680, .height = 680, .bitmap = "KRUG"});
  ui::define_label(
      W, {.name = "lblRC", .row = 0, .col = 825, .width = 1, .height = 768, .back = GREY});
  scope_label("lblRange", 20, 30, 60, 24, "12", arial14);
  scope_label("lblVRM", 20, 100, 120, 24, "VRM ", arial14);
  scope_label("lblOrient", 50, 30, 120, 24, CORIENT + " Up", arial12b);
  LBLBOX("lblIndBox", 80, 30, 105, 105, 1, {GREEN, GREEN});
  for (auto [name, col] : {std::pair{"lblIndI1", 55}, std::pair{"lblIndI2", 80}})
    ui::define_label(
        W, {.name = name, .row = 80, .col = double(col), .width = 1, .height = 25, .back = GREEN});
  ui::define_image(
      W, {.name = "imgAlarm", .row = 85, .col = 35, .width = 16, .height = 16, .bitmap = "ALARM"});
  ui::define_image(
      W, {.name = "imgEcho", .row = 85, .col = 60, .width = 16, .height = 16, .bitmap = "ECHO"});
  show_control("imgAlarm", false);
  show_control("imgEcho", false);
  LBLBOX("lblMessBox", 670, 30, 750, 150, 1, {GREEN, GREEN});
  scope_label("lblMessTit", 675, 65, 0, 0, "Message", arial11, true);
  scope_label("lblTime", 20, 740, 0, 0, "00:00:00", arial12, true);
  LBLBOX("lblCS", 50, 670, 110, 800, 1, {GREEN, GREEN});
  scope_label("lblOwnCurs", 55, 690, 0, 0, "Course:", arial12, true);
  scope_label("lblOwnSp", 80, 690, 0, 0, "Speed :", arial12, true);
  scope_label("lblManeuv", 115, 690, 0, 0, "", arial12b, true);
  LBLBOX("lblPD", 670, 670, 750, 800, 1, {GREEN, GREEN});
  scope_label("lblCel", 675, 690, 100, 20, "", arial12, false, ui::Align::centre);
  scope_label("lblPel", 700, 690, 100, 20, "", arial12);
  scope_label("lblDist", 720, 690, 100, 20, "", arial12);
}

// The antenna sweep's dots, along the line where the sweep stands.
void define_sweep_dots() {
  for (int i = 1; i <= 20; ++i) {
    const base::Array at = VEKTOR(ROWCENT - 2, COLCENT - 1, NANT, std::sqrt(5400.0 * i), 1);
    ui::define_label(W, {.name = "lblA_" + std::to_string(i),
                         .row = at[0].num(),
                         .col = at[1].num(),
                         .width = 1,
                         .height = 1,
                         .text = " ",
                         .back = GREY});
    show_control("lblA_" + std::to_string(i), false);
  }
}

// Dot by dot, the five targets' dot i before dot i + 1, fading from the echo.
void define_trail_dots() {
  for (int i = 1; i <= 10; ++i)
    for (int k = 1; k <= 5; ++k) {
      int c = 160 - 5 * i;
      ui::define_label(W, {.name = "lblExo" + std::to_string(k) + "_" + std::to_string(i),
                           .row = 800,
                           .col = 5,
                           .width = double(HWCEL),
                           .height = double(HWCEL),
                           .text = " ",
                           .back = {c, c, 0},
                           .on_click = [k] { SETZAXVAT(k); }});
    }
}

void define_echoes() {
  for (int k = 1; k <= 5; ++k) {
    ui::define_label(W, {.name = "lblCel" + std::to_string(k),
                         .row = 0,
                         .col = 0,
                         .width = double(HWCEL),
                         .height = double(HWCEL),
                         .text = " ",
                         .back = {255, 255, 0},
                         .on_click = [k] { SETZAXVAT(k); }});
    show_control("lblCel" + std::to_string(k), false);
  }
}

// Range, rings, trails and orientation: each switch under its separator and title.
void define_display_switches() {
  const ui::Font courier{"Courier", 16, true};
  separator_line("lblLine1", 30);
  column_label("lblRang", 40, "RANGE");
  define_button("cmdRange1", 70, 865, 50, 30, "-", transmitting([] { SETRANGE(1); }), courier);
  define_button("cmdRange2", 70, 935, 50, 30, "+", transmitting([] { SETRANGE(2); }), courier);
  separator_line("lblLine2", 110);
  column_label("lblRings", 120, "RINGS");
  define_button("cmdRing1", 150, 865, 50, 30, "On", transmitting([] { NKD(1); }));
  define_button("cmdRing2", 150, 935, 50, 30, "Off", transmitting([] { NKD(0); }));
  separator_line("lblLine3", 190);
  column_label("lblEcho", 200, "ECHO TRAILS", {"Arial", 9});
  define_button("cmdEcho1", 230, 865, 50, 30, "On", transmitting(trails_on));
  define_button("cmdEcho2", 230, 935, 50, 30, "Off", transmitting(CLOSEEXO));
  separator_line("lblLine4", 270);
  column_label("lblOrnt", 280, "ORIENTETION");
  define_button("cmdOrient1", 310, 840, 50, 30, "North", transmitting([] { SETORIENT(1); }));
  define_button("cmdOrient2", 310, 900, 50, 30, "Course", transmitting([] { SETORIENT(2); }));
  define_button("cmdOrient3", 310, 960, 50, 30, "Head", transmitting([] { SETORIENT(3); }));
}

// The threshold, set by its spinner in either state, and the alarm's switch.
void define_zone_alarm() {
  separator_line("lblLine5", 350);
  column_label("lblAlarm", 360, "ZONE ALARM");
  ui::define_label(W, {.name = "lblZoneA",
                       .row = 390,
                       .col = 840,
                       .width = 50,
                       .height = 28,
                       .text = " 3.0",
                       .font = {"Arial", 14},
                       .fore = WHITE,
                       .back = ACLRBUT,
                       .align = ui::Align::centre,
                       .sunken = true});
  ui::define_spinner(W, {.name = "spnZoneA",
                         .row = 390,
                         .col = 890,
                         .width = 35,
                         .height = 28,
                         .value = 30,
                         .minimum = 0,
                         .maximum = 120,
                         .step = 1,
                         .wrap = true,
                         .font = {"Arial", 2},
                         .on_change = [] { zone_spin(); }});
  define_button("cmdZoneOn", 390, 925, 40, 30, "On", transmitting(zone_on));
  define_button("cmdZoneOff", 390, 970, 40, 30, "Off", transmitting(zone_off));
}

// The knobs, turned through the message filter, and the buttons that show their lines.
void define_ebl_and_vrm() {
  separator_line("lblLine6", 430);
  ui::define_image(
      W, {.name = "imgEBL", .row = 445, .col = 855, .width = 50, .height = 50, .bitmap = "RU_C"});
  ui::define_image(
      W, {.name = "imgVRM", .row = 445, .col = 945, .width = 50, .height = 50, .bitmap = "RU_C"});
  define_button("cmdEBL", 505, 845, 70, 30, "EBL", transmitting(SETEBL));
  define_button("cmdVRM", 505, 935, 70, 30, "VRM", transmitting(SETVRM));
}

// "Pulse", "Stand-By" and "Power Off", each in its own state, and the call of the panel.
void define_state_commands() {
  separator_line("lblLine7", 545);
  define_button("cmdStOn", 575, 840, 80, 25, "Pulse", [] {
    if (!LSTART) STARTR();
  });
  define_button("cmdStOff", 575, 930, 80, 25, "Stand-By", transmitting(STBYOFF));
  define_button("cmdPWOff", 610, 885, 80, 25, "Power Off", [] { RELEASERADAR(); });
  define_button("cmdShip", 660, 840, 170, 25, "Control panel by a vessel",
                transmitting(ship_to_front));
}

void define_exercise_title() {
  ui::define_label(
      W, {.name = "lblBot2", .row = 700, .col = 825, .width = 200, .height = 1, .back = GREY});
  ui::define_label(W, {.name = "lblExe",
                       .row = 705,
                       .col = 830,
                       .width = 190,
                       .height = 50,
                       .text = base::trim(tables::area("EXES").get("EXES_").text()),
                       .font = {"Arial", 9},
                       .fore = WHITE,
                       .transparent = true,
                       .align = ui::Align::centre,
                       .wrap = true});
}

// The column of radar controls right of the scope, top to bottom.
void define_control_column() {
  ui::define_label(W, {.name = "lblTit",
                       .row = 5,
                       .col = 835,
                       .width = 180,
                       .height = 22,
                       .text = "Radar simulator",
                       .font = {"Arial", 12, true},
                       .fore = WHITE,
                       .back = ACLRBACK,
                       .align = ui::Align::centre});
  define_display_switches();
  define_zone_alarm();
  define_ebl_and_vrm();
  define_state_commands();
  define_exercise_title();
}

// The window and its controls. Of two overlapping controls (pictures aside, which lie
// lowest) the one defined first lies on top, so the order of definition stays as it
// is, the border last.
void define_radar_window() {
  ui::define_window({.name = W,
                     .title = CNAMEAPP,
                     .row = 0,
                     .col = 0,
                     .width = 1024,
                     .height = 768,
                     .back = ACLRBACK,
                     .topmost = true,
                     .on_init = [] { PAINTGRAD(0); }});
  ui::define_hot_key(W, "Alt+F4", [] { RELEASERADAR(); });
  define_scope_area();
  ui::define_timer(W, {.name = "TmrRad", .interval_ms = 1000, .on_tick = [] { TIMERRADAR(); }});
  // The moving marks, above the disc. Standby shows no sweep, no echo and no trail: the
  // sweep dots wait hidden for "Pulse", the echoes hidden for their placement (an absent
  // target's never comes), and the trail dots parked below the window until a trail step
  // brings them in.
  define_sweep_dots();
  define_trail_dots();
  define_echoes();
  ui::define_timer(W, {.name = "tmrAnt", .interval_ms = 100, .on_tick = [] { ANTENNA(); }});
  define_control_column();
  ui::define_timer(
      W, {.name = "tmrDU", .interval_ms = 50, .on_tick = [] { TIMERDU(CIMGDU, NINCRDU); }});
  LBLBOX("lblW", 0, 0, 766, 1022, 2, {{128, 128, 128}, {128, 128, 128}});
}

}  // namespace

std::string course_readout(double course) {
  return "Course:" + base::number_to_text(course, 5, 1) + "°";
}

std::string speed_readout(double speed) {
  return "Speed: " + base::number_to_text(speed, 4, 1);
}

void RADAR(const std::string& exercise, const std::string& trainee) {
  ui::CallFrame frame("RADAR");
  ui::set_event_function(MYEVENTS);
  // A run that a shutdown or a logout ends keeps its log as "Stand-By" leaves it, title
  // and all; a stop refused under another sequence still closes the log.
  if (!ends_with_the_program) {
    ui::add_termination_action([] {
      if (LSTART) STBYOFF();
      close_log();
    });
    ends_with_the_program = true;
  }
  radar_state(exercise, trainee);
  AOBCLR = {{0, 4, ACLRBUT, ACLRBUT, ACLRBUT, ACLRBUT, WHITE, WHITE, 1, {128, 128, 128}, WHITE}};
  AOBUTTON.clear();
  RDRSTARTER();
  define_radar_window();
  MAIHANDLE = W;
  ui::set_property(W, "", "HandCursor", true);
  ui::run_nested_message_loop(W);
}

void STARTR() {
  ui::CallFrame frame("STARTR");
  if (LSTART || in_sequence) return;
  bool logged = false;
  {
    Sequence sequence;
    PAINTGRAD(0);
    RDRSTARTER();
    // A run that cannot keep its log stays in Stand-By; the trainee has been told why.
    if (!create_log()) return;
    for (int k = 1; k <= 5; ++k)
      if (ALCEL[k - 1]) INITCEL(k);
    for (int i = 1; i <= 20; ++i) show_control("lblA_" + std::to_string(i), true);
    ui::set_property(W, "TmrRad", "Enabled", true);
    logged = write_log_record();
    LINEKURS(AMAN[1].num(), ACLRKURS);
    ui::set_property(W, "lblOwnCurs", "Caption", course_readout(AMAN[1].num()));
    ui::set_property(W, "lblOwnSp", "Caption", speed_readout(AMAN[2].num()));
    LSTART = true;
    ui::set_property(W, "tmrAnt", "Enabled", true);
    INITSHIP();
  }
  // Not even its first record: the run stops as it began, and the stop says why.
  if (!logged && ui::window_exists(W)) STBYOFF();
}

void STBYOFF() {
  ui::CallFrame frame("STBYOFF");
  if (!LSTART || in_sequence) return;
  Sequence sequence;
  ui::set_property(W, "TmrRad", "Enabled", false);
  ui::set_property(W, "tmrAnt", "Enabled", false);
  LSETCURS = false;
  LSETV = false;
  if (ui::control_exists("SplShip", "sldRu")) {
    ui::set_property("SplShip", "sldRu", "Value", 0);
    CHANGERU();
  }
  ui::set_property(W, "lblManeuv", "Caption", "");
  CLOSEEXO();
  NKD(0);
  SETORIENT(1);
  LINEKURS(OLDCURS, ACLRRAD);
  if (LEBL) SETEBL();
  if (LVRM) SETVRM();
  LSETCURS = LSETCURS1 = LSETV = LSTART = LZONEALARM = false;
  for (int k = 1; k <= 5; ++k) show_control("lblCel" + std::to_string(k), false);
  NSECEXERS = 0;
  ui::set_property(W, "lblTime", "Caption", "00:00:00");
  AMAN[0] = base::Value("00:00:00");
  ui::set_property(W, "lblOwnCurs", "Caption", "Course:");
  ui::set_property(W, "lblOwnSp", "Caption", "Speed :");
  ui::set_property(W, "lblOrient", "Caption", CORIENT + " Up");
  ui::set_property(W, "TmrRad", "Enabled", false);
  show_control("imgEcho", false);
  show_control("imgAlarm", false);
  SETZAXVAT(0);
  close_log();
  // A log whose title could not be written says so in a box first.
  if (!ui::window_exists(W)) return;
  for (int i = 1; i <= 20; ++i) show_control("lblA_" + std::to_string(i), false);
}

void RELEASERADAR() {
  ui::CallFrame frame("RELEASERADAR");
  if (LSTART || in_sequence) return;
  for (const char* alias : {"EXES", "EXESCEL"})
    if (tables::used(alias)) tables::close(alias);
  tables::drop_table("mem:EXES");
  tables::drop_table("mem:EXESCEL");
  if (ui::window_exists("SplShip")) ui::release_window("SplShip");
  ui::release_window(W);
}

}  // namespace radar
