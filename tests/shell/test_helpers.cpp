#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shell/helpers.h"
#include "ui/draw.h"
#include "ui/system.h"
#include "ui/testing.h"
#include "ui/window.h"

using namespace shell;

namespace {

TEST(Vektor, EndPointFollowsTheBearingClockwiseFromUp) {
  const struct {
    double angle, value, scale, row, col;
  } cases[] = {
      {0, 10, 1, 90, 100},
      {90, 10, 1, 100, 110},
      {180, 10, 1, 110, 100},
      {270, 10, 1, 100, 90},
      {-90, 10, 1, 100, 90},   // as 270
      {450, 10, 1, 100, 110},  // as 90
      {-720, 5, 2, 90, 100},
      {45, 10, 1, 92.928932188134524, 107.07106781186548},  // fractions kept
      {0, 0, 1, 100, 100},
      {0, -10, 1, 110, 100},  // a negative length points the other way
      {90, 4, 2.5, 100, 110},
      {30, 2, 0, 100, 100},
  };
  for (const auto& c : cases) {
    const base::Array end = VEKTOR(100, 100, c.angle, c.value, c.scale);
    ASSERT_EQ(end.size(), 2u);
    EXPECT_NEAR(end[0].num(), c.row, 1e-9) << c.angle << " " << c.value;
    EXPECT_NEAR(end[1].num(), c.col, 1e-9) << c.angle << " " << c.value;
  }
}

class VektorDrawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test_helpers";
    static char* argv[] = {name, nullptr};
    ui::toolkit_init(argc, argv);
    ui::WindowSpec spec;
    spec.name = "WinVektor";
    spec.width = 200;
    spec.height = 200;
    ui::define_window(spec);
  }
  void SetUp() override { ui::erase_stored_drawings("WinVektor"); }
};

TEST_F(VektorDrawing, ModeDecidesRayAndMark) {
  const struct {
    int mode;
    double value;
    int lines;
  } cases[] = {
      {0, 10, 0}, {-1, 10, 0}, {1, 10, 1}, {1, 0, 1},  // a ray of no length is still drawn
      {2, 10, 3}, {2, 3, 3},   {3, 10, 1},
  };
  for (const auto& c : cases) {
    ui::erase_stored_drawings("WinVektor");
    const base::Array end = VEKTOR(100, 100, 90, c.value, 1, {255, 0, 0}, 2, c.mode, "winvektor");
    EXPECT_EQ(ui::stored_drawing_count("WinVektor"), c.lines) << "mode " << c.mode;
    EXPECT_NEAR(end[1].num(), 100 + c.value, 1e-9);
  }
}

TEST_F(VektorDrawing, MarkThickensTheTenPixelsBeforeTheTip) {
  using Lines = std::vector<std::vector<int>>;
  const struct {
    double value;
    Lines lines;
  } cases[] = {
      // Pointing right from (100, 100): the ray, then P(L-15)..P(L-10)..P(L-5) at width + 2.
      {30, {{100, 100, 100, 130, 2}, {100, 115, 100, 120, 4}, {100, 120, 100, 125, 4}}},
      {10, {{100, 100, 100, 110, 2}, {100, 95, 100, 100, 4}, {100, 100, 100, 105, 4}}},
      {3, {{100, 100, 100, 103, 2}, {100, 88, 100, 93, 4}, {100, 93, 100, 98, 4}}},
  };
  for (const auto& c : cases) {
    ui::erase_stored_drawings("WinVektor");
    VEKTOR(100, 100, 90, c.value, 1, {0, 0, 255}, 2, 2, "WinVektor");
    EXPECT_EQ(ui::testing::stored_lines("WinVektor"), c.lines) << "value " << c.value;
  }
}

TEST(VectorBearing, QuadrantsColumnsAndNoLength) {
  struct Case {
    double r1, c1, bearing;
  } cases[] = {
      {90, 100, 0},
      {110, 100, 180},
      {100, 110, 90},
      {100, 90, 270},
      {90, 110, 45},
      {110, 110, 135},
      {110, 90, 225},
      {90, 90, 315},
      {100, 100, 0},
      {100 - std::sqrt(3.0), 101, 30},
      {101, 100 - std::sqrt(3.0), 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to (" << c.r1 << ", " << c.c1 << ")");
    const double b = VectorBearing(100, 100, c.r1, c.c1);
    EXPECT_NEAR(b, c.bearing, 1e-9);
    EXPECT_GE(b, 0.0);
    EXPECT_LT(b, 360.0);
  }
  // A column difference far too small for the arc tangent: up folds from 360 to 0.
  EXPECT_EQ(VectorBearing(100, 0, 99, -1e-300), 0.0);
  EXPECT_EQ(VectorBearing(100, 0, 101, -1e-300), 180.0);
}

// Points that VEKTOR puts on one line through a centre lie a rounding step beside it; the
// vector between two of them still has the bearing of the line, while a vector a ten
// millionth of a radian off north keeps its own.
TEST(VectorBearing, VectorsAlongAnAxisReadTheAxis) {
  for (double axis : {0.0, 90.0, 180.0, 270.0})
    for (int d1 = 1; d1 <= 10; ++d1)
      for (int d2 = 1; d2 <= 10; ++d2) {
        if (d1 == d2) continue;
        const base::Array t1 = VEKTOR(320, 320, axis, d1, 30), t2 = VEKTOR(320, 320, axis, d2, 30);
        const double outwards = VectorBearing(t1[0].num(), t1[1].num(), t2[0].num(), t2[1].num());
        EXPECT_EQ(outwards, d2 > d1 ? axis : std::fmod(axis + 180, 360))
            << "along " << axis << " from " << d1 << " to " << d2 << " miles";
      }
  EXPECT_NEAR(VectorBearing(100, 100, 0, 100 - 1e-5), 360 - 1e-7 * 180 / std::numbers::pi, 1e-9);
  EXPECT_NEAR(VectorBearing(100, 100, 100 - 1e-5, 0), 270 + 1e-7 * 180 / std::numbers::pi, 1e-9);
}

TEST(Time2Sec, ReadsHoursMinutesAndTheLastTwoCharacters) {
  const struct {
    const char* clock;
    int seconds;
  } cases[] = {
      {"00:00:00", 0},      {"01:00:00", 3600},  {"00:06:00", 360},
      {"23:59:59", 86399},  {"14:25:00", 51900},  // a board time with ":00" appended
      {"00:99:99", 6039},                         // not validated
      {" 1:02:03", 3723},   {"ab:cd:ef", 0},     {"", 0},
      {"00:00:0000:07", 7},  // the last two characters, wherever they are
  };
  for (const auto& c : cases) EXPECT_EQ(TIME2SEC(c.clock), c.seconds) << c.clock;
}

std::vector<base::Array> rows_of(std::initializer_list<base::Array> rows) {
  return rows;
}

std::vector<std::string> column_texts(const std::vector<base::Array>& rows, int column) {
  std::vector<std::string> out;
  for (const base::Array& r : rows) out.push_back(r[column - 1].text());
  return out;
}

TEST(Asorta, SortsRowsInPlaceByColumn) {
  const struct {
    const char* what;
    std::vector<base::Array> rows;
    int column, tie;
    std::vector<std::string> order;  // column 1 of the sorted rows
  } cases[] = {
      {"clock texts",
       rows_of({{"00:10:00", 1}, {"00:00:00", 2}, {"00:05:00", 3}}),
       1,
       0,
       {"00:00:00", "00:05:00", "00:10:00"}},
      {"numbers by value", rows_of({{10}, {9}, {100}, {-1.5}}), 1, 0, {"-1.5", "9", "10", "100"}},
      {"second column", rows_of({{"x", 3}, {"y", 1}, {"z", 2}}), 2, 0, {"y", "z", "x"}},
      {"shorter text first",
       rows_of({{"ABC"}, {"AB "}, {"A"}, {"AB"}}),
       1,
       0,
       {"A", "AB", "AB ", "ABC"}},
      {"bytes unsigned", rows_of({{"я"}, {"z"}, {"A"}}), 1, 0, {"A", "z", "я"}},
      // The texts' Windows-1251 bytes: the dash, "Ё", "ё" and "№" before the letters,
      // capitals before small ones.
      {"Windows-1251 order",
       rows_of(
           {{"яблоко"}, {"ёлка"}, {"арбуз"}, {"№ 5"}, {"Арбуз"}, {"— тире"}, {"Ёж"}, {"zebra"}}),
       1,
       0,
       {"zebra", "— тире", "Ёж", "ёлка", "№ 5", "Арбуз", "арбуз", "яблоко"}},
  };
  for (auto c : cases) {
    std::vector<base::Array>& sorted = ASORTA(c.rows, c.column, c.tie);
    EXPECT_EQ(&sorted, &c.rows) << c.what;
    EXPECT_EQ(column_texts(sorted, 1), c.order) << c.what;
  }
}

TEST(Asorta, TieColumnOrdersEqualKeysOnly) {
  std::vector<base::Array> rows = {{1, "b"}, {0, "z"}, {1, "a"}, {2, "a"}, {1, "c"}};
  ASORTA(rows, 1, 2);
  EXPECT_EQ(column_texts(rows, 2), (std::vector<std::string>{"z", "a", "b", "c", "a"}));

  // A text that begins another still goes first, whatever the tie column says.
  rows = {{"ABC", 0}, {"AB", 1}};
  ASORTA(rows, 1, 2);
  EXPECT_EQ(column_texts(rows, 1), (std::vector<std::string>{"AB", "ABC"}));
}

TEST(Asorta, EmptyTableAndShortRowsAreSafe) {
  std::vector<base::Array> none;
  EXPECT_TRUE(ASORTA(none, 1).empty());

  // A sort column beyond a row reads as no value, before every number.
  std::vector<base::Array> rows = {{"a", 2}, {"b"}, {"c", 1}};
  ASORTA(rows, 2);
  EXPECT_EQ(column_texts(rows, 1), (std::vector<std::string>{"b", "c", "a"}));
}

}  // namespace
