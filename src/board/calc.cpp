// The board's two calculations: the target's relative and true motion with its CPA from
// two sightings, and the avoiding manoeuvre with its new CPA. Everything is measured on
// the construction that is drawn, in window pixels, and never rounded to whole pixels.
#include <cmath>
#include <string>

#include "base/text.h"
#include "board/board.h"
#include "shell/helpers.h"
#include "ui/window.h"

namespace board {

using namespace shell;

namespace {

const char* const W = "WinPlan";
const base::Colour RED{255, 0, 0};
const base::Colour BLUE{0, 0, 255};
const base::Colour BLACK{0, 0, 0};
const base::Colour MAGENTA{255, 0, 255};
constexpr double VSCALE = 3;  // pixels per knot: the run of six minutes
constexpr int STEP = 12;      // seconds between two samples of a track
// Points built from tenths of a mile and 12-second steps land exactly on the square's edge
// in decimal but a few ulps outside it in binary; a millionth of a pixel takes them in.
constexpr double SLACK = 1e-6;

// Half away from zero; the nudge absorbs binary error of values such as 10.05.
double round_to(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double scaled = std::fabs(value) * scale;
  return std::copysign(std::floor(scaled + 0.5 + 1e-9 * std::max(1.0, scaled)) / scale, value);
}

double field_value(const char* field) {
  return ui::get_property(W, field, "Value").num();
}

std::string number_text(double value, int decimals) {
  return base::trim(base::number_to_text(value, 12, decimals));
}

void set_caption(const char* label, const std::string& text) {
  ui::set_property(W, label, "Caption", text);
}

BoardPoint ray(const BoardPoint& from, double angle, double value, double scale,
               base::Colour pen = BLACK, int width = 1, int mode = 0) {
  const base::Array end = VEKTOR(from.row, from.col, angle, value, scale, pen, width, mode, W);
  return {end[0].num(), end[1].num()};
}

double distance(const BoardPoint& a, const BoardPoint& b) {
  return std::hypot(a.row - b.row, a.col - b.col);
}

double bearing(const BoardPoint& a, const BoardPoint& b) {
  return VectorBearing(a.row, a.col, b.row, b.col);
}

bool in_working_square(const BoardPoint& p) {
  const auto within = [](double x) { return x >= 25 - SLACK && x <= 615 + SLACK; };
  return within(p.row) && within(p.col);
}

// Miles as the fields hold them, in whole tenths: 4.1 × 30 in binary falls short of 123.
long long tenths(double miles) {
  return std::llround(miles * 10);
}

void move_marker(const char* marker, double row, double col) {
  ui::set_property(W, marker, "Row", row);
  ui::set_property(W, marker, "Col", col);
}

// "Dкр=" and "Tкр=" with the CPA, or bare when the track has no sample.
void set_cpa_labels(const char* dist, const char* time, const std::optional<CpaResult>& cpa) {
  set_caption(dist, "Dкр=" + (cpa ? number_text(cpa->dist, 1) : std::string()));
  set_caption(time, "Tкр=" + (cpa ? base::seconds_to_clock(cpa->t) : std::string()));
}

}  // namespace

RelativeMotion CVOTN() {
  const int s1 = TIME2SEC(ui::get_property(W, "txtT1", "Value").text() + ":00");
  const int s2 = TIME2SEC(ui::get_property(W, "txtT2", "Value").text() + ":00");
  const int dt = s2 - s1;
  const double course = bearing(T1, T2);
  const double speed = dt == 0 ? 0.0 : (3600 * distance(T1, T2) / MPL) / dt;
  AOTNPL = RelativeMotion{round_to(course, 1), round_to(speed, 1)};
  return *AOTNPL;
}

std::optional<CpaResult> RASDKR(int kind) {
  const BoardPoint start = kind == 1 ? T1 : TM;
  const RelativeMotion motion = kind == 1 ? *AOTNPL : *AOTNPL2;
  const base::Colour pen = kind == 1 ? RED : MAGENTA;
  const int horizon = motion.speed > 10 ? 3600 : 7200;
  const BoardPoint centre{ROWCENTPL, COLCENTPL};
  std::vector<TrackSample> samples;
  samples.reserve(std::size_t(horizon / STEP));
  for (int t = STEP; t <= horizon; t += STEP) {
    const BoardPoint p = ray(start, motion.course, motion.speed * t / 3600, MPL, pen, 1, 1);
    if (!in_working_square(p)) break;
    // Whole pixels, halves away from zero, also for a half that binary puts just below.
    samples.push_back({t, int(round_to(distance(centre, p), 0)), p.row, p.col});
  }
  if (samples.empty()) return std::nullopt;  // the first step already left the square
  const TrackSample* cpa = &samples.front();
  for (const TrackSample& s : samples)
    if (s.d < cpa->d) cpa = &s;
  ADKR = CpaResult{cpa->t, round_to(cpa->d / MPL, 1)};
  if (kind == 1) ADKRO = std::move(samples);
  return ADKR;
}

TargetMotion TREUGOBR() {
  const double kn = field_value("txtCurs"), vn = field_value("txtV");
  const BoardPoint r = ray(T1, AOTNPL->course, AOTNPL->speed, VSCALE, RED, 2, 2);
  const BoardPoint o = ray(T1, kn + 180, vn, VSCALE);
  ray(o, kn, vn, VSCALE, BLUE, 2, 2);
  const double speed = distance(o, r) / VSCALE, course = bearing(o, r);
  ray(o, course, speed, VSCALE, BLACK, 2, 2);
  return {round_to(course, 1), round_to(speed, 1)};
}

bool RASPC() {
  const double kn = field_value("txtCurs"), vn = field_value("txtV");
  const double d1 = field_value("txtDist1"), d2 = field_value("txtDist2");
  if (vn == 0 || d1 < 1 || d2 < 1) return false;
  const BoardPoint centre{ROWCENTPL, COLCENTPL};
  ray(centre, kn, vn, VSCALE, BLUE, 2, 2);
  T1 = ray(centre, field_value("txtPel1"), d1, MPL);
  T2 = ray(centre, field_value("txtPel2"), d2, MPL);
  move_marker("lblT1", T1.row, T1.col);
  move_marker("lblT2", T2.row, T2.col);
  CVOTN();
  const std::optional<CpaResult> cpa = RASDKR(1);
  ACELPL = TREUGOBR();
  set_cpa_labels("lblDk", "lblTk", cpa);
  set_caption("lblKc", "Кц=" + number_text(ACELPL->course, 1) + "°");
  set_caption("lblVc", "Vц=" + number_text(ACELPL->speed, 1));
  set_caption("lblKo", "Кo=" + number_text(AOTNPL->course, 1) + "°");
  set_caption("lblVo", "Vo=" + number_text(AOTNPL->speed, 1));
  // Without a sample there is no track to manoeuvre from.
  ui::set_property(W, "cmdRM", "Enabled", cpa.has_value());
  if (!cpa) return false;
  DKR = cpa->dist;
  return true;
}

RelativeMotion RASM() {
  AOTNPL2 = RelativeMotion{};
  long long dm = tenths(field_value("txtDM"));
  const long long dkr = tenths(DKR), d1 = tenths(field_value("txtDist1"));
  if (dm < dkr)
    dm = dkr;
  else if (dm > d1)
    dm = d1;
  ui::set_property(W, "txtDM", "Value", double(dm) / 10);
  if (ADKRO.empty() || !ACELPL) return *AOTNPL2;  // no observed track yet

  // The earliest sample within the distance, not the last one of a longer track; when
  // none lies within it (DKR was rounded down), the CPA sample.
  std::size_t at = ADKRO.size();
  for (std::size_t i = 0; i < ADKRO.size(); ++i)
    if (ADKRO[i].d * 10 <= dm * MPL) {
      at = i;
      break;
    }
  if (at == ADKRO.size()) {
    at = 0;
    for (std::size_t i = 0; i < ADKRO.size(); ++i)
      if (ADKRO[i].d < ADKRO[at].d) at = i;
  } else if (at + 1 == ADKRO.size() && ADKRO.size() > 1) {
    --at;
  }
  TM = {ADKRO[at].row, ADKRO[at].col};
  ui::set_property(W, "lblTM", "Row", TM.row - 2);
  ui::set_property(W, "lblTM", "Col", TM.col - 2);

  const double kn2 = field_value("txtCurs2"), vn2 = field_value("txtV2");
  const BoardPoint centre{ROWCENTPL, COLCENTPL};
  ray(centre, kn2, vn2, VSCALE, BLUE, 2, 2);
  const BoardPoint o2 = ray(TM, kn2 + 180, vn2, VSCALE);
  ray(o2, kn2, vn2, VSCALE, BLUE, 2, 2);
  const BoardPoint r2 = ray(o2, ACELPL->course, ACELPL->speed, VSCALE, BLACK, 2, 2);
  const double course = bearing(TM, r2), length = distance(TM, r2);
  ray(TM, course, length, 1, MAGENTA, 2, 2);
  AOTNPL2 = RelativeMotion{course, length / VSCALE};
  const std::optional<CpaResult> cpa = RASDKR(2);
  set_cpa_labels("lblDk2", "lblTk2", cpa);
  set_caption("lblKo2", "Кo=" + number_text(AOTNPL2->course, 2) + "°");
  set_caption("lblVo2", "Vo=" + number_text(AOTNPL2->speed, 2));
  return *AOTNPL2;
}

}  // namespace board
