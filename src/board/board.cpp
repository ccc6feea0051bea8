// The manoeuvring board's window "WinPlan": the plotting sheet, the inputs of the
// target and manoeuvre calculations, their results and the markers.
#include "board/board.h"

#include <cmath>
#include <string>

#include "base/text.h"
#include "shell/buttonpaint.h"
#include "shell/chrome.h"
#include "shell/globals.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/masked.h"
#include "ui/system.h"
#include "ui/window.h"

namespace board {

using namespace shell;

// Shared with the calculations, which read and write these globals. They hold meaningful values
// only after reset_board_state, which PLANSHET runs before building the window and again after it
// closes.
double DMAXPL = 0;
double ROWCENTPL = 0, COLCENTPL = 0;
double MPL = 0;
// Stay empty until RASPC and RASM fill them; CLEARPL leaves them as they are.
std::optional<RelativeMotion> AOTNPL, AOTNPL2;
std::optional<TargetMotion> ACELPL;
std::optional<CpaResult> ADKR;
// The sampled relative track from the first calculation, which RASM searches for the manoeuvre
// point.
std::vector<TrackSample> ADKRO;
double DKR = 0;
double KN = 0;
double DCOL = 0, DROW = 0;
// The fields' resting background: fields are built with it, and leaving a field restores it after
// the focus white.
base::Colour CLRTXT;
BoardPoint T1, T2, TM;

namespace {

// The radar's colour of the same name is a different one; this one stays in the window.
base::Colour ACLRLINE;

const char* const W = "WinPlan";
const base::Colour WHITE{255, 255, 255};
const base::Colour MARKER{0, 196, 0};
const base::Colour BLUETEXT{0, 0, 200};
const base::Colour RESULT{200, 0, 0};
const base::Colour RED{255, 0, 0};

const ui::Font DEFAULTFONT{"Arial", 9};

// Labels on the window's own colour are drawn transparent: they overlap their
// neighbours (a result row is 24 high on a 20-pixel pitch, "Dнач маневра=" reaches
// into its field), and an earlier label lies on top and would hide their edges.
void define_panel_label(const char* name, double row, double col, double w, double h,
                        const std::string& text, ui::Font font, base::Colour fore,
                        base::Colour back, ui::Align align = ui::Align::left) {
  // Only a label whose back is the window colour is transparent; headings, drawn on ACLRLINE, stay
  // opaque.
  ui::define_label(W, {.name = name,
                       .row = row,
                       .col = col,
                       .width = w,
                       .height = h,
                       .text = text,
                       .font = font,
                       .fore = fore,
                       .back = back,
                       .transparent = back == CLRWIN,
                       .align = align});
}

// A caption of the blue kind ("Кн=") beside a field.
void set_caption(const char* name, double row, double col, const std::string& text) {
  define_panel_label(name, row, col, 25, 24, text, DEFAULTFONT, BLUETEXT, CLRWIN);
}

void result_label(const char* name, double row, double col, const std::string& text) {
  // Bold red, 80 wide; the calculations later replace these captions with their results.
  define_panel_label(name, row, col, 80, 24, text, {"Arial", 9, true}, RESULT, CLRWIN);
}

void heading(const char* name, double row, const std::string& text) {
  // Reads ACLRLINE, so it must run after reset_board_state has set that colour.
  define_panel_label(name, row, 630, 205, 18, text, {"Arial", 10, false, false, true}, WHITE,
                     ACLRLINE, ui::Align::centre);
}

void define_marker(const char* name, double row, double side, bool border) {
  // Column -10 puts the marker left of the visible area, the same spot hide_markers returns it to.
  ui::define_label(W, {.name = name,
                       .row = row,
                       .col = -10,
                       .width = side,
                       .height = side,
                       .text = " ",
                       .back = MARKER,
                       .border = border,
                       .blink = true});
}

// Every field turns white while it has the focus; leaving it applies its clamp first.
void field_got_focus() {
  // The event context names the field that raised the event, so one handler serves every field.
  ui::set_property(W, ui::event_context().control, "BackColor", WHITE);
}

void field_lost_focus() {
  const std::string field = ui::event_context().control;
  // Lowered so the comparison does not depend on the case of the names given in
  // define_board_window.
  const std::string key = base::lower(field);
  if (key == "txtcurs" || key == "txtpel1" || key == "txtpel2" || key == "txtcurs2") {
    // Angles above 359.9 become 0 rather than wrapping; for example 400.0 is set to 0, not 40.0.
    if (ui::get_property(W, field, "Value").num() > 359.9) ui::set_property(W, field, "Value", 0);
  } else if (key == "txtdist1" || key == "txtdist2") {
    // The mask allows up to 99.9, but a distance beyond the board is capped; with DMAXPL at 10,
    // 12.5 becomes 10.
    if (ui::get_property(W, field, "Value").num() > DMAXPL)
      ui::set_property(W, field, "Value", DMAXPL);
  }
  ui::set_property(W, field, "BackColor", CLRTXT);
}

void define_field(const char* name, double row, double col, const char* mask, base::Value value) {
  // The initial value decides the kind: the time fields start from strings such as "00:00" and
  // become text fields, while the rest start from numbers.
  const bool numeric = value.is_number();
  ui::define_masked_field(W, {.name = name,
                              .row = row,
                              .col = col,
                              .width = 50,
                              .height = 24,
                              .mask = mask,
                              .numeric = numeric,
                              .value = value,
                              .font = DEFAULTFONT,
                              .back = CLRTXT,
                              .fore = {0, 0, 0},
                              .on_got_focus = field_got_focus,
                              .on_lost_focus = field_lost_focus});
}

void define_button(const char* name, double row, double col, double w, double h,
                   const char* caption, ui::Action action) {
  define_caption_button(W, name, row, col, w, h, caption, DEFAULTFONT, std::move(action));
}

void define_board_window() {
  ui::define_window({.name = W, .row = 0, .col = 0, .width = 850, .height = 640, .back = CLRWIN});
  ui::define_hot_key(W, "Alt+F4", CLOSEPLANSH);

  // A 600-pixel image at 20, 20 has its centre at 320, 320, which is ROWCENTPL and COLCENTPL. Its
  // 300-pixel radius is DMAXPL × MPL, that is 10 × 30.
  ui::define_image(
      W, {.name = "img1", .row = 20, .col = 20, .width = 600, .height = 600, .bitmap = "PL"});
  // The two sighting markers are 5 pixels and bordered; the manoeuvre marker is 4 pixels,
  // borderless, and starts at row 30, as hide_markers puts them back.
  define_marker("lblT1", 0, 5, true);
  define_marker("lblT2", 0, 5, true);
  define_marker("lblTM", 30, 4, false);

  heading("labelP", 20, "Расчет параметров цели");
  set_caption("label2", 55, 655, "Кн=");
  // Starts from KN, which reset_board_state sets to 0.
  define_field("txtCurs", 50, 680, "999.9", KN);
  set_caption("label3", 55, 735, "Vн=");
  define_field("txtV", 50, 760, "99.9", 12.0);

  ui::define_frame(W, {.name = "shape1", .row = 90, .col = 645, .width = 175, .height = 80});
  define_panel_label("label15", 100, 655, 50, 24, "Точка 1", {"Arial", 9, false, true, true},
                     {0, 0, 0}, CLRWIN);
  set_caption("label10", 105, 735, "T1=");
  // The two sighting times default to six minutes apart, so CVOTN sees 360 seconds after appending
  // ":00".
  define_field("txtT1", 100, 760, "99:99", "00:00");
  set_caption("label4", 135, 655, "П1=");
  define_field("txtPel1", 130, 680, "999.9", 0.0);
  set_caption("label5", 135, 735, "D1=");
  define_field("txtDist1", 130, 760, "99.9", 0.0);

  ui::define_frame(W, {.name = "shape2", .row = 170, .col = 645, .width = 175, .height = 80});
  define_panel_label("label16", 180, 655, 50, 24, "Точка 2", {"Arial", 9, false, true, true},
                     {0, 0, 0}, CLRWIN);
  set_caption("label11", 185, 735, "T2=");
  define_field("txtT2", 180, 760, "99:99", "00:06");
  set_caption("label6", 215, 655, "П2=");
  define_field("txtPel2", 210, 680, "999.9", 0.0);
  set_caption("label7", 215, 735, "D2=");
  define_field("txtDist2", 210, 760, "99.9", 0.0);

  // RASPC's result is discarded here; it also enables cmdRM when its track has a CPA sample.
  define_button("cmdRC", 260, 645, 175, 18, "Рассчитать", [] { RASPC(); });
  LBLBOX("lblPC", 280, 645, 355, 820, 1, {RED, RED});
  result_label("lblDk", 290, 655, "Dкр=");
  result_label("lblTk", 290, 735, "Tкр=");
  result_label("lblKc", 310, 655, "Кц=");
  result_label("lblVc", 310, 735, "Vц=");
  result_label("lblKo", 330, 655, "Кo=");
  result_label("lblVo", 330, 735, "Vo=");

  heading("labelM", 370, "Расчет маневрирования");
  ui::define_frame(W, {.name = "shape3", .row = 400, .col = 645, .width = 175, .height = 75});
  set_caption("label19", 415, 655, "Кн=");
  define_field("txtCurs2", 410, 680, "999.9", 0.0);
  set_caption("label20", 415, 735, "Vн=");
  define_field("txtV2", 410, 760, "99.9", 0.0);
  define_panel_label("label21", 445, 660, 105, 30, "Dнач маневра=", DEFAULTFONT, BLUETEXT, CLRWIN);
  define_field("txtDM", 440, 760, "99.9", 0.0);
  // Starts disabled (see PLANSHET) until RASPC has produced a track to manoeuvre from.
  define_button("cmdRM", 485, 645, 175, 18, "Рассчитать", [] { RASM(); });
  LBLBOX("lblRM", 505, 645, 560, 820, 1, {RED, RED});
  result_label("lblDk2", 515, 655, "Dкр=");
  result_label("lblTk2", 515, 735, "Tкр=");
  result_label("lblKo2", 535, 655, "Кo=");
  result_label("lblVo2", 535, 735, "Vo=");

  define_button("cmdCM", 600, 630, 100, 20, "Очистить", CLEARPL);
  define_button("cmdClose", 600, 735, 100, 20, "Закрыть", CLOSEPLANSH);
  LBLBOX("lblRP", 20, 630, 580, 835, 1, {ACLRLINE, ACLRLINE});
  LBLBOX("lblBW", 0, 0, 638, 848, 2, {ACLRLINE, ACLRLINE});
}

// Places a marker off the visible area, where it stands before any calculation.
void hide_markers() {
  ui::set_property(W, "lblT1", "Row", 0);
  ui::set_property(W, "lblT1", "Col", -10);
  ui::set_property(W, "lblT2", "Row", 0);
  ui::set_property(W, "lblT2", "Col", -10);
  ui::set_property(W, "lblTM", "Row", 30);
  ui::set_property(W, "lblTM", "Col", -10);
}

}  // namespace

void reset_board_state() {
  // Set here rather than at definition because define_board_window's headings and boxes read it.
  ACLRLINE = {72, 98, 98};
  DMAXPL = 10;
  ROWCENTPL = 320;
  COLCENTPL = 320;
  // Pixels per mile: 300 / 10 gives 30, so a 10-mile ring reaches the image's edge.
  MPL = 300 / DMAXPL;
  AOTNPL.reset();
  AOTNPL2.reset();
  ACELPL.reset();
  ADKR.reset();
  ADKRO.clear();
  DKR = 0;
  KN = 0;
  DCOL = 30;
  DROW = 20;
  CLRTXT = {240, 240, 240};
  T1 = T2 = TM = {};
}

void PLANSHET() {
  ui::CallFrame frame("PLANSHET");
  // Must come before define_board_window, which reads KN, CLRTXT and ACLRLINE.
  reset_board_state();
  AOBCLR = {section_scheme()};
  define_board_window();
  ui::set_property(W, "cmdRM", "Enabled", false);
  ui::centre_window(W);
  // Blocks until the window is released, by the Close button or Alt+F4 through CLOSEPLANSH.
  ui::run_nested_message_loop(W);
  // Reset again on exit, so no sightings or results survive into the next entry.
  reset_board_state();
}

void CLEARPL() {
  // Removes the drawn construction and parks the markers. cmdRM is disabled as on entry, so a
  // manoeuvre needs a fresh RASPC.
  ui::erase_stored_drawings(W);
  hide_markers();
  ui::set_property(W, "cmdRM", "Enabled", false);
}

void CLOSEPLANSH() {
  ui::release_window(W);
}

std::string SEC2TIME5(long long seconds) {
  // Each part is zero-padded and limited to two characters.
  auto two = [](long long n) { return base::zero_padded(n, 2).substr(0, 2); };
  // Example: 3725 seconds gives 1 hour, rest 125, then 2 minutes and 5 seconds, so "01:02:05".
  const long long rest = seconds % 3600;
  return two(seconds / 3600) + ":" + two(rest / 60) + ":" + two(rest % 60);
}

}  // namespace board
