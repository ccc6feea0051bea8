// The overlays of the radar scope: bearing scale, heading line, range rings, EBL, VRM,
// range switching, picture orientation and the antenna sweep. All of them are drawn
// straight onto the radar window's immediate layer and erased by drawing them again in
// the erase colour.
#include <cmath>
#include <string>

#include "base/text.h"
#include "radar/radar.h"
#include "radar/state.h"
#include "shell/helpers.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/system.h"
#include "ui/window.h"

namespace radar {

using namespace shell;

namespace {

const base::Colour SCALEGREEN{0, 255, 0};

// The radar window is there to draw on and to write into; without it the routines only
// keep the section state.
bool over_scope() {
  return !MAIHANDLE.empty() && ui::window_exists(MAIHANDLE);
}

void draw_scope_line(double row1, double col1, double row2, double col2,
                     const base::Colour& colour) {
  if (over_scope()) ui::draw_line_now(MAIHANDLE, row1, col1, row2, col2, colour);
}

void set_caption(const char* control, const std::string& text) {
  if (over_scope() && ui::control_exists(MAIHANDLE, control))
    ui::set_property(MAIHANDLE, control, "Caption", text);
}

// End point {row, column} of a ray from (row, col) at screen angle a and length len.
base::Array ray_end(double row, double col, double a, double len) {
  return VEKTOR(row, col, a, len, 1);
}

void line_from_centre(double angle, double len, const base::Colour& colour) {
  base::Array p = ray_end(ROWCENT, COLCENT, angle, len);
  draw_scope_line(ROWCENT, COLCENT, p[0].num(), p[1].num(), colour);
}

// An unfilled 1-pixel circle about the scope centre.
void vrm_circle(double radius, const base::Colour& colour) {
  const int left = int(std::trunc(COLCENT - radius)), top = int(std::trunc(ROWCENT - radius));
  const int right = int(std::trunc(COLCENT + radius)) + 1;
  const int bottom = int(std::trunc(ROWCENT + radius)) + 1;
  if (over_scope()) ui::draw_ellipse_now(MAIHANDLE, left, top, right, bottom, colour);
}

// The range as a whole number, with the ring spacing when the rings are on.
std::string range_text(bool rings) {
  std::string t = std::to_string(int(NDAL));
  if (rings) t += " (" + std::to_string(int(NDAL / 3)) + ")";
  return t;
}

void heading_line(const base::Colour& colour) {
  LINEKURS(CORIENT == "North" ? OLDCURS : 0, colour);
}

void every_echo() {
  for (int k = 1; k <= 5; ++k)
    if (k <= int(ALCEL.size()) && ALCEL[k - 1]) INITCEL(k);
}

// The 35-pixel wipe of the scale ring (centre 380, 410, radius 358): the band from
// radius 341 to 375 laid down as 1-pixel circles, doubled one pixel over so that no
// pixel between neighbouring circles stays unwiped.
void wipe_scale() {
  const int rc = int(ROWCENTR), cc = int(COLCENTR);
  for (int r = 358 - 17; r <= 358 + 17; ++r)
    for (auto [dr, dc] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}})
      ui::draw_ellipse_now(MAIHANDLE, cc - r + dc, rc - r + dr, cc + r + 1 + dc, rc + r + 1 + dr,
                           ACLRBACK);
}

}  // namespace

void PAINTGRAD(double angle) {
  ui::CallFrame frame("PAINTGRAD");
  if (!over_scope()) return;
  const int c0 = int(std::round(angle));
  wipe_scale();
  const ui::Font arial9{"Arial", 9};
  for (int a = 0; a <= 359; ++a) {
    const int v = c0 + a <= 360 ? c0 + a : c0 + a - 360;
    base::Array p = ray_end(ROWCENTR, COLCENTR, a, R);
    const double pr = p[0].num(), pc = p[1].num();
    if (v % 10 == 0) {
      base::Array q = ray_end(ROWCENTR, COLCENTR, a, R + 10);
      const double qr = q[0].num(), qc = q[1].num();
      draw_scope_line(pr, pc, qr, qc, SCALEGREEN);
      double row, col;
      if (a <= 90) {
        row = qr - 20 + a / 10.0;
        col = qc + a / 10.0 - 5;
      } else if (a <= 180) {
        row = qr - 10 + a / 15.0;
        col = qc + 20 - a / 6.0;
      } else if (a <= 270) {
        row = qr + 15 - a / 14.0;
        col = qc - 10 - a / 20.0;
      } else {
        row = qr - 15;
        col = qc - 22;
      }
      const int r0 = int(std::trunc(row)), col0 = int(std::trunc(col));
      ui::fill_rect_now(MAIHANDLE, col0, r0, col0 + 20, r0 + 8, ACLRBACK);
      ui::draw_text_now(MAIHANDLE, row, col, v == 360 ? " 0" : std::to_string(v), arial9,
                        SCALEGREEN);
    } else {
      base::Array q = ray_end(ROWCENTR, COLCENTR, a, R + (v % 5 == 0 ? 7 : 3));
      draw_scope_line(pr, pc, q[0].num(), q[1].num(), SCALEGREEN);
    }
  }
}

void LINEKURS(double course, const base::Colour& colour) {
  ui::CallFrame frame("LINEKURS");
  line_from_centre(course, R, colour);
}

void NKD(int on) {
  ui::CallFrame frame("NKD");
  LNKD = on == 1;
  const base::Colour colour = LNKD ? ACLRNKD : ACLRRAD;
  set_caption("lblRange", range_text(LNKD));
  vrm_circle(R / 3, colour);
  vrm_circle(2 * R / 3, colour);
}

void SETRANGE(int direction) {
  ui::CallFrame frame("SETRANGE");
  if (direction == 1 && NDAL != 3) NDAL /= 2;
  if (direction == 2 && NDAL != 12) NDAL *= 2;
  CLOSEEXO();
  HWCEL = NDAL == 3 ? 4 : NDAL == 6 ? 3 : 2;
  set_caption("lblRange", range_text(LNKD));
  if (LVRM) SETVRM();
  AEBLVRM[1] = 2;
  M = R / NDAL;
  REFRESHRADAR();
  if (LSTART) every_echo();
}

void ebl_line(double bearing, const base::Colour& colour) {
  line_from_centre(bearing, R, colour);
}

void vrm_ring(double range, const base::Colour& colour) {
  vrm_circle(range * M, colour);
}

void SETEBL() {
  ui::CallFrame frame("SETEBL");
  ebl_line(AEBLVRM[0], LEBL ? ACLRRAD : ACLRLINE);
  LEBL = !LEBL;
}

void SETVRM() {
  ui::CallFrame frame("SETVRM");
  if (!LVRM) {
    set_caption("lblVRM", "VRM " + base::number_to_text(AEBLVRM[1], 4, 1));
    vrm_ring(AEBLVRM[1], ACLRLINE);
  } else {
    set_caption("lblVRM", "");
    vrm_ring(AEBLVRM[1], ACLRRAD);
  }
  LVRM = !LVRM;
}

void SETORIENT(int orientation) {
  ui::CallFrame frame("SETORIENT");
  if (orientation < 1 || orientation > int(AORIENT.size())) return;
  const std::string& wanted = AORIENT[orientation - 1];
  if (CORIENT == wanted) return;
  PAINTGRAD(wanted == "Course" ? AMAN[1].num() : 0);
  heading_line(ACLRRAD);
  CORIENT = wanted;
  set_caption("lblOrient", CORIENT + " Up");
  CLOSEEXO();
  LINEKURS(OLDCURS, ACLRRAD);
  REFRESHRADAR();
  every_echo();
}

void REFRESHRADAR() {
  ui::CallFrame frame("REFRESHRADAR");
  if (LEBL) ebl_line(AEBLVRM[0], ACLRLINE);
  if (LVRM) vrm_ring(AEBLVRM[1], ACLRLINE);
  if (LNKD) {
    vrm_circle(R / 3, ACLRNKD);
    vrm_circle(2 * R / 3, ACLRNKD);
  }
  heading_line(ACLRKURS);
}

void ANTENNA() {
  ui::CallFrame frame("ANTENNA");
  if (!over_scope()) return;
  const bool timer = ui::control_exists(MAIHANDLE, "tmrAnt");
  if (timer) ui::set_property(MAIHANDLE, "tmrAnt", "Enabled", false);
  NANT = NANT >= 360 ? 0 : NANT + 2;
  for (int i = 1; i <= 20; ++i) {
    base::Array p = ray_end(ROWCENT - 2, COLCENT - 1, NANT, std::sqrt(5400.0 * i));
    const std::string dot = "lblA_" + std::to_string(i);
    if (!ui::control_exists(MAIHANDLE, dot)) continue;
    ui::set_properties(MAIHANDLE, dot,
                       {{"Row", p[0].num()}, {"Col", p[1].num()}, {"Width", 1}, {"Height", 1}});
  }
  if (timer) ui::set_property(MAIHANDLE, "tmrAnt", "Enabled", true);
}

}  // namespace radar
