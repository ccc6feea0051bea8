// True-motion tracks of a loaded log on "frmPlan", and their replay: automatic on the
// 200 ms timer or step by step, with zoom and panning.
#include "analysis/analysis.h"
#include "analysis/state.h"
#include "base/text.h"
#include "shell/chrome.h"
#include "shell/globals.h"
#include "shell/logformat.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/system.h"

namespace analysis {

using namespace shell;

namespace {

const char* const PLAN = "frmPlan";
const char* const SET = "FrmSet";

// Number of loaded records; each record is one row of AMANEVR.
int row_count() {
  return int(AMANEVR.size());
}

// Element e (1-based, as the fields are numbered) of row i (1-based).
base::Value& el(int i, int e) {
  // The indices are not checked here: callers keep i between 1 and row_count() and e within the
  // row.
  return AMANEVR[std::size_t(i - 1)][std::size_t(e - 1)];
}
double num(int i, int e) {
  // Text elements read as their leading number, and empty ones read as 0.
  return el(i, e).num();
}

// Target k's field f of row i.
double num(int i, int k, TargetField f) {
  // target_field turns target k and field f into an element number of row i.
  return num(i, target_field(k, f));
}

bool present(int k) {
  // k runs from 1 to 5, matching the five entries of ALCEL.
  return ALCEL[std::size_t(k - 1)];
}

std::string marker(int k, const char* suffix = "") {
  // marker(3, "CS") gives "lblCel3CS", and without a suffix it gives "lblCel3".
  return "lblCel" + std::to_string(k) + suffix;
}

void set_timer(bool on) {
  // A missing timer control is left alone rather than written to.
  if (ui::control_exists(PLAN, "TmrPlan")) ui::set_property(PLAN, "TmrPlan", "Enabled", on);
}

void enable_stepping(bool enabled) {
  // These are the four stepping buttons of FrmSet, and each is set only where it exists.
  for (const char* b : {"cmdHome", "cmdPrev", "cmdNext", "cmdEnd"})
    if (ui::control_exists(SET, b)) ui::set_property(SET, b, "Enabled", enabled);
}

std::string own_line(int i) {
  // Element 1 as text, then element 2 after "Кн = " in 5 places and element 3 after "Vн = " in 4,
  // each with one decimal and trimmed: 45.25 reads as "45.3".
  return el(i, 1).text() + "     Кн = " + base::trim(base::number_to_text(num(i, 2), 5, 1)) + "°" +
         "    Vн = " + base::trim(base::number_to_text(num(i, 3), 4, 1));
}

void redraw() {
  // Stored drawings are wiped first so that the grid and tracks are redrawn at the new scale or
  // centre. Markers are hidden while the tracks are drawn and shown again once MOVESHIP has placed
  // them at record IARR.
  ui::erase_stored_drawings(PLAN);
  CREATEGRIDLINE();
  VISIBLCEL(false);
  LINEKURSA();
  MOVESHIP(IARR);
  VISIBLCEL(true);
}

}  // namespace

void CREATEGRIDLINE() {
  ui::CallFrame frame("CREATEGRIDLINE");
  // The plan has fifteen equal divisions each way: a plan 600 high gets horizontal lines at rows
  // 40, 80 and so on up to 600, though the summed step may drop the last one.
  const double h = ui::get_property(PLAN, "", "Height").num();
  const double w = ui::get_property(PLAN, "", "Width").num();
  const Colour grid{230, 230, 200};
  for (double r = h / 15; r <= h; r += h / 15) ui::draw_line_stored(PLAN, r, 1, r, w, grid, 1);
  for (double c = w / 15; c <= w; c += w / 15) ui::draw_line_stored(PLAN, 1, c, h, c, grid, 1);
}

void LINEKURSA() {
  ui::CallFrame frame("LINEKURSA");
  // Nothing is drawn before STARTA or with an empty log. LSHOWLINE then stays false, which keeps
  // ZOOM, MOVECENT, CLICKAUTO and MOVEHAND inert.
  if (!LSTART || row_count() == 0) return;
  reckon_tracks(AMANEVR, ALCEL, ARCCENT, M, ACLRC, PLAN);
  for (int k = 1; k <= 5; ++k) {
    if (!present(k)) continue;
    // Each present target's CS marker sits 7 pixels up and left of its position in record 1.
    ui::set_property(PLAN, marker(k, "CS"), "Row", num(1, k, TargetField::row) - 7);
    ui::set_property(PLAN, marker(k, "CS"), "Col", num(1, k, TargetField::column) - 7);
    ui::set_property(PLAN, marker(k, "CS"), "Visible", true);
    ui::set_property(PLAN, marker(k), "Visible", true);
  }
  LSHOWLINE = true;
}

void STARTA() {
  ui::CallFrame frame("STARTA");
  const int n = row_count();
  // At least four records are needed; with fewer, FrmSet is moved to row 5 and the count is shown.
  if (n < 4) {
    ui::set_property(SET, "", "Row", 5);
    MSG2(CNAMEAPP, "Недостаточно данных маневрирования !\r\n" + base::number_to_text(n, 10, 0));
    return;
  }
  RELEASEWINCEL();
  // LSTART must be set before LINEKURSA and MOVESHIP run, because both do nothing without it.
  LSTART = true;
  LINEKURSA();
  set_timer(true);
  ui::set_property(PLAN, "lblCel0", "Visible", true);
  LAVT = true;
  ui::set_property(SET, "cmdAvt", "Caption", "Автомат.");
  enable_stepping(false);
  IARR = 1;
  MOVESHIP(IARR);
}

void TIMERPLAN() {
  ui::CallFrame frame("TIMERPLAN");
  // The timer is off while the tick runs and is turned back on only at the end.
  set_timer(false);
  ++NTIME;
  // A record is shown every NSPEED ticks: with NSPEED 3, IARR advances on every third tick.
  if (NTIME >= NSPEED) {
    NTIME = 0;
    // The replay stops with the timer left off at record n - 1: with 10 records, the last one
    // shown is 9.
    if (IARR + 1 >= row_count()) return;
    ++IARR;
    MOVESHIP(IARR);
  }
  set_timer(true);
}

void MOVESHIP(int i) {
  ui::CallFrame frame("MOVESHIP");
  // After a log without records the rows are gone while the markers stay.
  if (!LSTART || i < 1 || i > row_count()) return;
  if (ui::control_exists(SET, "lblOwn")) ui::set_property(SET, "lblOwn", "Caption", own_line(i));
  // The own ship comes from elements 44 and 45, and target markers sit one pixel up and left of
  // their positions.
  ui::set_property(PLAN, "lblCel0", "Row", num(i, 44));
  ui::set_property(PLAN, "lblCel0", "Col", num(i, 45));
  for (int k = 1; k <= 5; ++k) {
    if (!present(k)) continue;
    ui::set_property(PLAN, marker(k), "Row", num(i, k, TargetField::row) - 1);
    ui::set_property(PLAN, marker(k), "Col", num(i, k, TargetField::column) - 1);
    // Open detail windows follow the current record too.
    if (ui::window_exists("frmCel" + std::to_string(k))) UPDATEDETAL(k);
  }
}

void VISIBLCEL(bool show) {
  ui::set_property(PLAN, "lblCel0", "Visible", show);
  for (int k = 1; k <= 5; ++k)
    if (present(k)) ui::set_property(PLAN, marker(k), "Visible", show);
}

void CLICKAUTO() {
  ui::CallFrame frame("CLICKAUTO");
  if (!LSHOWLINE) return;
  LAVT = !LAVT;
  set_timer(LAVT);
  ui::set_property(SET, "cmdAvt", "Caption", LAVT ? "Автомат." : "Ручное");
  // The stepping buttons work only in manual mode, and the timer runs only in automatic mode.
  enable_stepping(!LAVT);
}

void MOVEHAND(int step) {
  ui::CallFrame frame("MOVEHAND");
  if (!LSHOWLINE || LAVT) return;
  const int n = row_count();
  // Steps 1 to 4 mean first, previous, next and last, and all stay within records 2 to n - 1. With
  // n 10 and IARR 9, next stays at 9.
  switch (step) {
    case 1:
      IARR = 2;
      break;
    case 2:
      IARR = IARR <= 2 ? 2 : IARR - 1;
      break;
    case 3:
      IARR = IARR >= n - 1 ? n - 1 : IARR + 1;
      break;
    case 4:
      IARR = n - 1;
      break;
    default:
      return;
  }
  MOVESHIP(IARR);
}

void ZOOM(int direction) {
  ui::CallFrame frame("ZOOM");
  if (!LSHOWLINE) return;
  // Direction 1 moves toward larger steps, which show fewer miles; any other direction moves back.
  // Both stop at the ends, 1 and 7.
  if (direction == 1) {
    if (NMAS == 7) return;
    ++NMAS;
  } else {
    if (NMAS == 1) return;
    --NMAS;
  }
  // NMAS 1 gives M = 400 / 20 = 20 pixels per mile, and NMAS 7 gives 400.
  M = R / AMAS[std::size_t(NMAS - 1)];
  redraw();
}

void MOVECENT(int direction) {
  ui::CallFrame frame("MOVECENT");
  if (!LSHOWLINE) return;
  double& row = ARCCENT[0];
  double& col = ARCCENT[1];
  // Each move is 50 pixels: 1 and 2 change the row between 100 and 800, and 3 and 4 change the
  // column between 100 and 1000. The equality tests rely on the centre staying a multiple of 50
  // away from its start of 400.
  switch (direction) {
    case 1:
      if (row == 100) return;
      row -= 50;
      break;
    case 2:
      if (row == 800) return;
      row += 50;
      break;
    case 3:
      if (col == 100) return;
      col -= 50;
      break;
    case 4:
      if (col == 1000) return;
      col += 50;
      break;
    default:
      return;
  }
  redraw();
}

}  // namespace analysis
