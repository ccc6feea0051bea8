#include "shell/helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "base/text.h"
#include "tables/cp1251.h"
#include "ui/draw.h"

namespace shell {

namespace {

struct Point {
  double row, col;
};

Point point_along(double row, double col, double radians, double d) {
  return {row - d * std::cos(radians), col + d * std::sin(radians)};
}

// Characters from position from (1-based), as many as there are up to count.
std::string_view part_of(std::string_view s, std::size_t from, std::size_t count) {
  if (from > s.size()) return {};
  return s.substr(from - 1, count);
}

// Rank of a value's kind, so that a column of mixed kinds still sorts safely.
int kind_of(const base::Value& v) {
  if (v.is_bool()) return 1;
  if (v.is_number()) return 2;
  if (v.is_text()) return 3;
  if (v.is_colour()) return 4;
  return 0;
}

// -1, 0 or 1. Texts compare byte by byte, a text before a longer one that begins
// with it; treating that pair as unequal in both directions keeps the order strict
// and weak, which the sort relies on.
int compare_values(const base::Value& a, const base::Value& b) {
  const int ka = kind_of(a), kb = kind_of(b);
  if (ka != kb) return ka < kb ? -1 : 1;
  switch (ka) {
    case 1:
      return int(a.flag()) - int(b.flag());
    case 2: {
      const double x = a.num(), y = b.num();
      // NaN goes after every number so the order stays strict.
      if (std::isnan(x) || std::isnan(y)) return int(std::isnan(x)) - int(std::isnan(y));
      return x < y ? -1 : y < x ? 1 : 0;
    }
    case 3: {
      // In the order of the bytes the texts are held in, not of their UTF-8 form:
      // "ё" goes before "а" there, "№" and "—" before every letter.
      return tables::cp1251::compare(a.text(), b.text());
    }
    case 4: {
      const base::Colour x = a.colour(), y = b.colour();
      if (x.r != y.r) return x.r < y.r ? -1 : 1;
      if (x.g != y.g) return x.g < y.g ? -1 : 1;
      return x.b < y.b ? -1 : x.b > y.b ? 1 : 0;
    }
    default:
      return 0;
  }
}

// A column the row does not have reads as no value.
const base::Value& cell_of(const base::Array& row, int column) {
  static const base::Value none;
  if (column < 1 || static_cast<std::size_t>(column) > row.size()) return none;
  return row[column - 1];
}

}  // namespace

base::Array VEKTOR(double row, double col, double angle, double value, double scale,
                   base::Colour pen, int width, int mode, const std::string& window) {
  const double len = value * scale;
  const double a = std::fmod(angle, 360.0) * std::numbers::pi / 180.0;
  const Point end = point_along(row, col, a, len);
  if (mode > 0) ui::draw_line_stored(window, row, col, end.row, end.col, pen, width);
  if (mode == 2) {
    const Point p15 = point_along(row, col, a, len - 15);
    const Point p10 = point_along(row, col, a, len - 10);
    const Point p5 = point_along(row, col, a, len - 5);
    ui::draw_line_stored(window, p15.row, p15.col, p10.row, p10.col, pen, width + 2);
    ui::draw_line_stored(window, p10.row, p10.col, p5.row, p5.col, pen, width + 2);
  }
  return {end.row, end.col};
}

double VectorBearing(double r0, double c0, double r1, double c1) {
  double dr = r0 - r1, dc = c0 - c1;
  // Points placed along an axis by cosines and sines land a rounding step beside it
  // (about 1e-13 px on vectors of a pixel and more); a component that small beside the
  // vector's length is no direction, and reading it as one turns due north into 360.
  // A true direction this close to an axis would be 6e-9 degrees off it.
  const double noise = 1e-10 * std::hypot(dr, dc);
  if (std::fabs(dc) <= noise) dc = 0;
  if (std::fabs(dr) <= noise) dr = 0;
  if (dc == 0) return dr >= 0 ? 0.0 : 180.0;
  const double turn = std::atan(dr / dc) * 180.0 / std::numbers::pi;
  const double bearing = (dc > 0 ? 270.0 : 90.0) + turn;
  // atan of a huge ratio can round to a full 90 degrees; the result stays below 360.
  return bearing >= 360.0 ? bearing - 360.0 : bearing;
}

int TIME2SEC(const std::string& clock) {
  const std::string_view s = clock;
  const std::string_view last = s.size() < 2 ? s : s.substr(s.size() - 2);
  return static_cast<int>(base::text_number_value(part_of(s, 1, 2)) * 3600 +
                          base::text_number_value(part_of(s, 4, 2)) * 60 +
                          base::text_number_value(last));
}

std::vector<base::Array>& ASORTA(std::vector<base::Array>& rows, int column, int tie) {
  std::stable_sort(rows.begin(), rows.end(),
                   [column, tie](const base::Array& x, const base::Array& y) {
                     const int c = compare_values(cell_of(x, column), cell_of(y, column));
                     if (c != 0 || tie < 1) return c < 0;
                     return compare_values(cell_of(x, tie), cell_of(y, tie)) < 0;
                   });
  return rows;
}

}  // namespace shell
