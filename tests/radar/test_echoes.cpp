// Target echoes on a stand-in radar window that holds only the controls they touch.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "radar/echoes.h"
#include "radar/radar.h"
#include "radar/state.h"
#include "shell/logformat.h"
#include "ui/controls.h"
#include "ui/system.h"
#include "ui/window.h"

using namespace radar;
using shell::target_field;
using shell::TargetField;

namespace {

// Tolerance for the relative-motion results, which are compared with their expected figures to
// within a billionth.
constexpr double kTight = 1e-9;
// Counts calls to echo_beep, which SetUp points here, so tests can check how many beeps a move
// gave instead of sounding them.
int g_beeps = 0;

// Echo colours checked by expect_colours: yellow for every target not acquired, green for the
// acquired one.
const base::Colour kYellow{255, 255, 0}, kGreen{0, 255, 0};

// Names follow the numbering the echo code uses: echoes lblCel1 to lblCel5, and trail dots
// lblExo<k>_<j>, with dot j the j-th position back in target k's trail.
std::string echo(int k) {
  return "lblCel" + std::to_string(k);
}
std::string dot(int k, int j) {
  return "lblExo" + std::to_string(k) + "_" + std::to_string(j);
}
double num(const std::string& control, const char* property) {
  return ui::get_property("WinMain", control, property).num();
}
bool shown(const std::string& control) {
  return ui::get_property("WinMain", control, "Visible").flag();
}
base::Colour colour(const std::string& control) {
  return ui::get_property("WinMain", control, "BackColor").colour();
}
std::string caption(const std::string& control) {
  return ui::get_property("WinMain", control, "Caption").text();
}

// Element i of the manoeuvre record, and field f of target k's block.
double el(int i) {
  // AMAN is read 1-based here. Element 2 is the own course and element 3 the own speed, as own()
  // writes them and the collision tests read them back.
  return AMAN[i - 1].num();
}
// target_field maps target k and a field to its element index in AMAN, so each target's block sits
// in the same array as the own ship's course and speed.
double tel(int k, TargetField f) {
  return el(target_field(k, f));
}
void set_el(int i, double v) {
  AMAN[i - 1] = base::Value(v);
}
void own(double course, double speed) {
  set_el(2, course);
  set_el(3, speed);
}
// Marking ALCEL makes the target present; a target left unmarked is skipped by INITCEL and
// MOVECEL, as AbsentTargetIsNeitherPlacedNorMoved shows.
void target(int k, double course, double speed, double bearing, double distance) {
  set_el(target_field(k, TargetField::course), course);
  set_el(target_field(k, TargetField::speed), speed);
  set_el(target_field(k, TargetField::bearing), bearing);
  set_el(target_field(k, TargetField::distance), distance);
  ALCEL[k - 1] = true;
}

// M is the scale in pixels per mile, so halving NDAL doubles every echo's distance from the centre
// on screen. HWCEL is the side of each echo and dot. At the starting range the placement cases
// expect 340/12 pixels a mile and a side of 2.
void set_range(double range, int size) {
  NDAL = range;
  M = R / NDAL;
  HWCEL = size;
}

class Echoes : public ::testing::Test {
 protected:
  // The toolkit is started once for the whole suite, with no arguments.
  static void SetUpTestSuite() {
    static int argc = 0;
    ui::toolkit_init(argc, nullptr);
  }

  // radar_state resets the exercise state before each test, so flags such as LZONEALARM, LEXO and
  // NZAXVAT start afresh.
  void SetUp() override {
    radar_state("T01       ", "TRAINEE");
    g_beeps = 0;
    echo_beep = [] { ++g_beeps; };
    // The window holds just the controls the echo code reads or writes: readouts, the zone label,
    // two icons, 50 trail dots and five echoes.
    ui::define_window({.name = "WinMain", .width = 1024, .height = 768, .back = ACLRBACK});
    for (const char* name : {"lblCel", "lblPel", "lblDist"})
      ui::define_label("WinMain", {.name = name, .width = 100, .height = 20, .text = ""});
    // The zone alarm compares a target's distance with the number in this caption; tests overwrite
    // it.
    ui::define_label(
        "WinMain",
        {.name = "lblZoneA", .row = 390, .col = 840, .width = 50, .height = 28, .text = " 3.0"});
    ui::define_image(
        "WinMain",
        {.name = "imgAlarm", .row = 85, .col = 35, .width = 16, .height = 16, .bitmap = "ALARM"});
    ui::define_image(
        "WinMain",
        {.name = "imgEcho", .row = 85, .col = 60, .width = 16, .height = 16, .bitmap = "ECHO"});
    // Both icons start hidden, so SETALARM and CLOSEEXO can be seen to change them.
    ui::set_property("WinMain", "imgAlarm", "Visible", false);
    ui::set_property("WinMain", "imgEcho", "Visible", false);
    // Ten dots for each of the five targets, each HWCEL square, at row 5 and column 5 until
    // CLOSEEXO parks them.
    for (int j = 1; j <= 10; ++j)
      for (int k = 1; k <= 5; ++k) {
        // Dots fade with age: dot 1 has level 155 and dot 10 has level 110. expect_colours checks
        // the same levels.
        const int level = 160 - 5 * j;
        ui::LabelSpec dot_spec{.name = dot(k, j),
                               .row = 5,
                               .col = 5,
                               .width = double(HWCEL),
                               .height = double(HWCEL),
                               .text = " "};
        dot_spec.back = {level, level, 0};
        ui::define_label("WinMain", dot_spec);
      }
    for (int k = 1; k <= 5; ++k) {
      ui::LabelSpec echo_spec{
          .name = echo(k), .width = double(HWCEL), .height = double(HWCEL), .text = " "};
      echo_spec.back = kYellow;
      ui::define_label("WinMain", echo_spec);
    }
  }

  // Releasing the window lets the next SetUp define it again. The beep is put back to the real
  // warning so later code does not count into g_beeps.
  void TearDown() override {
    ui::release_window("WinMain");
    echo_beep = ui::warning_beep;
  }
};

// ---- Relative motion ----

TEST_F(Echoes, RelativeMotionOfTheEdgeCases) {
  // Each case sets the own ship, then asks TREUG for the target's motion relative to it. Example:
  // own north at 10 and target west at 10 give a relative velocity of 10 west plus 10 south, so
  // course 225 and speed √200. Own course −0.1 at speed 0 is the state a collision stop leaves,
  // and it yields relative course 179.9. A stopped target seen from own course 180 comes out as
  // 360, not 0.
  struct Case {
    const char* what;
    double own_course, own_speed, course, speed, rel_course, rel_speed;
  } cases[] = {
      {"both north, target faster", 0, 10, 0, 15, 0, 5},
      {"both north, target slower", 0, 15, 0, 10, 180, 5},
      {"equal velocities north", 0, 10, 0, 10, 0, 0},
      {"equal velocities at 45", 45, 12, 45, 12, 0, 0},
      {"stopped target, own 180", 180, 10, 90, 0, 360, 10},
      {"stopped target, own 200", 200, 8, 0, 0, 20, 8},
      {"stopped target, own 90", 90, 10, 0, 0, 270, 10},
      {"stopped target after a collision stop", -0.1, 0, 33, 0, 179.9, 0},
      {"crossing from the east", 0, 10, 270, 10, 225, std::sqrt(200.0)},
      {"own ship stopped, target moving", 0, 0, 270, 12, 270, 12},
      {"head-on", 0, 12, 180, 12, 180, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    own(c.own_course, c.own_speed);
    const base::Array rel = TREUG(c.course, c.speed);
    ASSERT_EQ(rel.size(), 2u);
    EXPECT_NEAR(rel[0].num(), c.rel_course, kTight);
    EXPECT_NEAR(rel[1].num(), c.rel_speed, kTight);
  }
}

// ---- Placement ----

TEST_F(Echoes, PlacementFromBearingAndDistance) {
  // Centre is row 380, column 410. Row falls with the north component and column grows with the
  // east: row = 380 − d·M·cos b, col = 410 + d·M·sin b. Example: bearing 90, 3 miles gives column
  // 410 + 85 = 495. INITCEL shows an echo only when it is strictly inside the range, so 11.95 is
  // shown and 12 is not.
  struct Case {
    double bearing, distance, row, col, read_bearing;
    bool visible;
  } cases[] = {
      {0, 6, 380 - 6 * 340.0 / 12, 410, 0, true},      // due north: along the centre column
      {180, 6, 380 + 6 * 340.0 / 12, 410, 180, true},  // due south
      {90, 3, 380, 410 + 3 * 340.0 / 12, 90, true},
      {270, 11.95, 380, 410 - 11.95 * 340.0 / 12, 270, true},  // range - 0.05
      {45, 12, 380 - 12 * 340.0 / 12 * std::sqrt(0.5), 410 + 12 * 340.0 / 12 * std::sqrt(0.5), 45,
       false},  // at the range: not below it
      {300, 40, 380 - 40 * 340.0 / 12 * 0.5, 410 - 40 * 340.0 / 12 * std::sqrt(0.75), 300,
       false},  // far outside the window
  };
  // The own ship and the target's course and speed only affect the relative-motion fields, not the
  // placement.
  own(30, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bearing " << c.bearing << " distance " << c.distance);
    target(1, 120, 14, c.bearing, c.distance);
    INITCEL(1);
    EXPECT_NEAR(tel(1, TargetField::row), c.row, 1e-9);
    EXPECT_NEAR(tel(1, TargetField::column), c.col, 1e-9);
    EXPECT_NEAR(num(echo(1), "Row"), c.row, 1e-9);
    EXPECT_NEAR(num(echo(1), "Col"), c.col, 1e-9);
    EXPECT_EQ(num(echo(1), "Width"), 2);
    EXPECT_EQ(num(echo(1), "Height"), 2);
    EXPECT_EQ(shown(echo(1)), c.visible);
    // Bearing and distance stay as given; the relative motion is written.
    EXPECT_EQ(tel(1, TargetField::bearing), c.bearing);
    EXPECT_EQ(tel(1, TargetField::distance), c.distance);
    // Exact equality: INITCEL must store the same figures TREUG returns for the target's course
    // and speed.
    const base::Array rel = TREUG(120, 14);
    EXPECT_EQ(tel(1, TargetField::relative_course), rel[0].num());
    EXPECT_EQ(tel(1, TargetField::relative_speed), rel[1].num());
    // PELDIST reads bearing and distance back from the stored screen point.
    const base::Array pd = PELDIST(1);
    EXPECT_NEAR(pd[0].num(), c.read_bearing, 1e-9);
    EXPECT_NEAR(pd[1].num(), c.distance, 1e-9);
  }
}

// Target 3 is never given to target(), so it is absent. INITCEL and MOVECEL leave its label at row
// 0, column 0 and all eight fields at zero. An own speed still at 10 shows no collision stop took
// place.
TEST_F(Echoes, AbsentTargetIsNeitherPlacedNorMoved) {
  own(0, 10);
  ui::set_property("WinMain", echo(3), "Visible", false);
  INITCEL(3);
  MOVECEL(3);
  EXPECT_FALSE(shown(echo(3)));
  EXPECT_EQ(num(echo(3), "Row"), 0);
  EXPECT_EQ(num(echo(3), "Col"), 0);
  for (int f = 1; f <= 8; ++f) EXPECT_EQ(tel(3, TargetField(f)), 0) << f;
  EXPECT_EQ(el(3), 10);
}

// Bearings due north and due south read back as exactly 0 and 180, with no rounding residue such
// as 359.999.
TEST_F(Echoes, NorthAndSouthReadBackExactlyAlongTheColumn) {
  own(0, 10);
  target(1, 0, 10, 0, 7);
  target(2, 0, 10, 180, 7);
  INITCEL(1);
  INITCEL(2);
  EXPECT_EQ(PELDIST(1)[0].num(), 0.0);
  EXPECT_EQ(PELDIST(2)[0].num(), 180.0);
}

// CORIENT rotates only the echo label. With own course 90 and a target at bearing 90, Course-up
// and Head-up put it straight ahead at row 380 − 170 = 210. The stored row and column stay
// North-up.
TEST_F(Echoes, DisplayPointTurnsWithTheOrientation) {
  struct Case {
    const char* orientation;
    double own_course, row, col;
  } cases[] = {
      // Target at true bearing 90, 6 NM: east in North up, ahead when the own course is 90.
      {"North", 90, 380, 410 + 6 * 340.0 / 12}, {"Course", 90, 380 - 6 * 340.0 / 12, 410},
      {"Head", 90, 380 - 6 * 340.0 / 12, 410},  {"Course", 0, 380, 410 + 6 * 340.0 / 12},
      {"Head", 180, 380, 410 - 6 * 340.0 / 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << " at own course " << c.own_course);
    CORIENT = c.orientation;
    own(c.own_course, 0);
    target(1, 0, 0, 90, 6);
    INITCEL(1);
    EXPECT_NEAR(num(echo(1), "Row"), c.row, 1e-9);
    EXPECT_NEAR(num(echo(1), "Col"), c.col, 1e-9);
    // The echo point stays in the North-up picture.
    EXPECT_NEAR(tel(1, TargetField::row), 380, 1e-9);
    EXPECT_NEAR(tel(1, TargetField::column), 410 + 6 * 340.0 / 12, 1e-9);
  }
}

// Going from 12 to 6 miles doubles M, so 5 miles east moves from about 141.7 to 283.3 pixels off
// centre. The stored distance stays at 5 miles. CLOSEEXO also leaves LEXO false.
TEST_F(Echoes, RangeHalvedDoublesTheEchoDistanceOnScreen) {
  own(0, 10);
  target(1, 0, 10, 90, 5);
  INITCEL(1);
  const double before = num(echo(1), "Col") - COLCENT;
  set_range(6, 3);
  CLOSEEXO();
  INITCEL(1);
  EXPECT_NEAR(num(echo(1), "Col") - COLCENT, 2 * before, 1e-9);
  EXPECT_EQ(num(echo(1), "Width"), 3);
  EXPECT_EQ(num(echo(1), "Height"), 3);
  EXPECT_EQ(tel(1, TargetField::distance), 5);
  EXPECT_FALSE(LEXO);
}

// ---- Moves ----

TEST_F(Echoes, OneMoveStepsRelativeSpeedOver600) {
  // Each move advances the echo by relative speed / 600 miles, one six-hundredth of an hour.
  // Example: head-on at 24 knots, 5 miles ahead becomes 4.96. The own course is unchanged and
  // nothing beeps, because every case stays beyond the collision limit and no zone alarm is on.
  struct Case {
    const char* what;
    double own_course, own_speed, course, speed, bearing, distance, new_bearing, new_distance;
  } cases[] = {
      {"head-on from ahead", 0, 12, 180, 12, 0, 5, 0, 5 - 24.0 / 600},
      {"stopped target ahead to the east", 90, 12, 0, 0, 90, 4, 90, 4 - 12.0 / 600},
      {"overtaking from astern", 0, 10, 0, 16, 180, 2, 180, 2 - 6.0 / 600},
      {"equal velocities keep the echo still", 250, 9, 250, 9, 33, 8, 33, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    own(c.own_course, c.own_speed);
    target(1, c.course, c.speed, c.bearing, c.distance);
    INITCEL(1);
    const double row = tel(1, TargetField::row), col = tel(1, TargetField::column);
    MOVECEL(1);
    const base::Array rel = TREUG(c.course, c.speed);
    EXPECT_EQ(tel(1, TargetField::relative_course), rel[0].num());
    EXPECT_EQ(tel(1, TargetField::relative_speed), rel[1].num());
    const double step = rel[1].num() / 600 * M, a = rel[0].num() * std::numbers::pi / 180;
    EXPECT_NEAR(tel(1, TargetField::row), row - step * std::cos(a), 1e-9);
    EXPECT_NEAR(tel(1, TargetField::column), col + step * std::sin(a), 1e-9);
    EXPECT_NEAR(tel(1, TargetField::bearing), c.new_bearing, 1e-9);
    EXPECT_NEAR(tel(1, TargetField::distance), c.new_distance, 1e-9);
    EXPECT_NEAR(num(echo(1), "Row"), tel(1, TargetField::row), 1e-12);
    EXPECT_NEAR(num(echo(1), "Col"), tel(1, TargetField::column), 1e-12);
    EXPECT_EQ(el(2), c.own_course);
    EXPECT_EQ(g_beeps, 0);
  }
}

// Equal velocities hold the distance at range − 0.05. INITCEL shows the echo, since it is below
// the range. MOVECEL hides it, because after a move an echo is shown only below range − 0.1;
// target 2 at range − 0.15 stays shown.
TEST_F(Echoes, ShownAtRangeLessAHalfTenthThenHiddenAfterItsMove) {
  const std::pair<double, int> ranges[] = {{3.0, 4}, {6.0, 3}, {12.0, 2}};
  for (auto [range, size] : ranges) {
    SCOPED_TRACE(testing::Message() << "range " << range);
    set_range(range, size);
    own(70, 11);
    target(1, 70, 11, 200, range - 0.05);  // equal velocities: the distance holds
    target(2, 70, 11, 20, range - 0.15);   // deeper inside: stays shown
    INITCEL(1);
    INITCEL(2);
    EXPECT_TRUE(shown(echo(1)));
    EXPECT_TRUE(shown(echo(2)));
    MOVECEL(1);
    MOVECEL(2);
    EXPECT_NEAR(tel(1, TargetField::distance), range - 0.05, 1e-9);
    EXPECT_FALSE(shown(echo(1)));
    EXPECT_TRUE(shown(echo(2)));
    EXPECT_EQ(num(echo(1), "Width"), size);
  }
}

// Own ship stopped and target at 30 knots gives 0.05 miles a move. 11.90 equals range − 0.1 and
// stays hidden; 11.85 is shown.
TEST_F(Echoes, ApproachingTargetComesIntoViewInsideTheMoveRule) {
  own(0, 0);
  target(1, 180, 30, 0, 11.95);  // 0.05 NM per move toward the centre
  INITCEL(1);
  MOVECEL(1);  // 11.90: at range - 0.1, not below it
  EXPECT_NEAR(tel(1, TargetField::distance), 11.9, 1e-9);
  EXPECT_FALSE(shown(echo(1)));
  MOVECEL(1);  // 11.85
  EXPECT_TRUE(shown(echo(1)));
}

// Closing at 6 knots takes 0.11 to 0.10. A distance of at most 0.1 after a move stops the own ship
// at course −0.1, speed 0, with one beep. Target 2, moved after it in the same step, already uses
// the stopped own ship, so its relative speed is 0 and its echo stays put. The rule is checked on
// every move: moving target 1 again at 0.1 beeps a second time.
TEST_F(Echoes, CollisionStopsTheOwnShipAndKeepsApplying) {
  own(0, 6);
  target(1, 0, 0, 0, 0.11);  // stopped, closing at 6 kn: 0.01 NM per move
  target(2, 0, 0, 90, 7);    // stopped, far off
  INITCEL(1);
  INITCEL(2);
  MOVECEL(1);
  EXPECT_NEAR(tel(1, TargetField::distance), 0.1, 1e-12);
  EXPECT_EQ(el(2), -0.1);
  EXPECT_EQ(el(3), 0);
  EXPECT_EQ(g_beeps, 1);
  // A target moved after it in the same step already sees the own ship stopped.
  const double row2 = tel(2, TargetField::row), col2 = tel(2, TargetField::column);
  MOVECEL(2);
  EXPECT_NEAR(tel(2, TargetField::relative_course), 179.9, 1e-12);
  EXPECT_EQ(tel(2, TargetField::relative_speed), 0);
  EXPECT_EQ(tel(2, TargetField::row), row2);
  EXPECT_EQ(tel(2, TargetField::column), col2);
  EXPECT_EQ(g_beeps, 1);
  // The run goes on and the rule applies again while the target stays that close.
  MOVECEL(1);
  EXPECT_NEAR(tel(1, TargetField::relative_course), 179.9, 1e-12);
  EXPECT_EQ(tel(1, TargetField::relative_speed), 0);
  EXPECT_NEAR(tel(1, TargetField::distance), 0.1, 1e-12);
  EXPECT_EQ(g_beeps, 2);
}

// The limit is inclusive: 0.1 and below stop the own ship, and 0.101 does not.
TEST_F(Echoes, CollisionLimitIsAtMostATenth) {
  struct Case {
    double after_move;
    bool stop;
  } cases[] = {{0.1, true}, {0.0, true}, {0.05, true}, {0.101, false}, {0.2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.after_move);
    g_beeps = 0;
    own(45, 8);
    target(1, 45, 8, 300, c.after_move);  // equal velocities: the move keeps the distance
    INITCEL(1);
    MOVECEL(1);
    EXPECT_EQ(el(2), c.stop ? -0.1 : 45);
    EXPECT_EQ(el(3), c.stop ? 0 : 8);
    EXPECT_EQ(g_beeps, c.stop ? 1 : 0);
  }
}

// Closing at 0.04 miles a move, 22 moves leave 0.12 miles with the own speed still 12. Move 23
// reaches 0.08 and stops the own ship. Afterwards only the target's 12 knots southward remains, so
// 0.08 − 0.02 = 0.06, and it beeps again.
TEST_F(Echoes, HeadOnRunUntilTheCollisionStop) {
  own(0, 12);
  target(1, 180, 12, 0, 1);  // closing at 24 kn, 0.04 NM per move
  INITCEL(1);
  for (int n = 1; n <= 22; ++n) {
    MOVECEL(1);
    ASSERT_NEAR(tel(1, TargetField::distance), 1 - 0.04 * n, 1e-9) << "move " << n;
    ASSERT_EQ(el(3), 12) << "move " << n;
  }
  MOVECEL(1);  // 0.08 NM
  EXPECT_EQ(el(2), -0.1);
  EXPECT_EQ(el(3), 0);
  EXPECT_EQ(g_beeps, 1);
  // The target runs on at its own speed past the stopped own ship.
  MOVECEL(1);
  EXPECT_NEAR(tel(1, TargetField::relative_course), 180, 1e-9);
  EXPECT_NEAR(tel(1, TargetField::relative_speed), 12, 1e-9);
  EXPECT_NEAR(tel(1, TargetField::distance), 0.06, 1e-9);
  EXPECT_EQ(g_beeps, 2);
}

// Equal velocities keep the distance, so the check runs on the given figure. The zone beeps when
// the alarm is on and the distance is at most the caption's number: 3.0 beeps and 3.1 does not.
// Zone 0.0 at 0.05 beeps only for the collision; at 0.0 both beep.
TEST_F(Echoes, ZoneAlarmBeepsAtOrInsideTheShownDistance) {
  struct Case {
    bool alarm;
    const char* zone;
    double distance;
    int beeps;
  } cases[] = {
      {true, " 3.0", 2.9, 1},  {true, " 3.0", 3.0, 1},  {true, " 3.0", 3.1, 0},
      {false, " 3.0", 2.9, 0}, {true, "12.0", 11.9, 1}, {true, " 2.5", 2.6, 0},
      {true, " 0.0", 0.5, 0},  {true, " 0.0", 0.05, 1},  // the collision beep alone
      {true, " 0.0", 0.0, 2},                            // zone and collision
      {false, " 0.0", 0.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zone '" << c.zone << "' distance " << c.distance
                                    << (c.alarm ? " on" : " off"));
    g_beeps = 0;
    LZONEALARM = c.alarm;
    ui::set_property("WinMain", "lblZoneA", "Caption", c.zone);
    own(10, 5);
    target(1, 10, 5, 135, c.distance);
    INITCEL(1);
    EXPECT_EQ(g_beeps, 0);  // placement never beeps
    MOVECEL(1);
    EXPECT_EQ(g_beeps, c.beeps);
  }
}

// Targets at 1 and 2 miles are inside the 3.0 zone and the one at 5 is not, so there are two
// beeps, one for each target inside.
TEST_F(Echoes, ZoneAlarmBeepsOncePerTargetInside) {
  LZONEALARM = true;
  own(0, 10);
  target(1, 0, 10, 10, 1);
  target(2, 0, 10, 100, 2);
  target(3, 0, 10, 200, 5);
  for (int k = 1; k <= 3; ++k) INITCEL(k);
  for (int k = 1; k <= 3; ++k) MOVECEL(k);
  EXPECT_EQ(g_beeps, 2);
}

// ---- Trails ----

TEST_F(Echoes, TrailGrowsByOneDotPerStep) {
  // CLOSEEXO clears LEXO, so it is set again after parking the dots. Each step runs MOVEEXO before
  // MOVECEL, so dot j holds the echo position from j steps back. Dots not yet reached stay parked
  // at row 800, column 5. From step 11 the oldest position drops off the ten dots.
  own(0, 10);
  target(1, 90, 20, 0, 6);
  INITCEL(1);
  CLOSEEXO();
  LEXO = true;
  std::vector<std::pair<double, double>> seen;  // echo positions before each step
  for (int step = 1; step <= 13; ++step) {
    seen.emplace_back(num(echo(1), "Row"), num(echo(1), "Col"));
    MOVEEXO(1);
    MOVECEL(1);
    for (int j = 1; j <= 10; ++j) {
      SCOPED_TRACE(testing::Message() << "step " << step << " dot " << j);
      if (j <= step) {
        const auto& at = seen[seen.size() - j];
        EXPECT_EQ(num(dot(1, j), "Row"), at.first);
        EXPECT_EQ(num(dot(1, j), "Col"), at.second);
      } else {
        EXPECT_EQ(num(dot(1, j), "Row"), 800);
        EXPECT_EQ(num(dot(1, j), "Col"), 5);
      }
      EXPECT_EQ(num(dot(1, j), "Width"), 2);
      EXPECT_TRUE(shown(dot(1, j)));
    }
  }
  // Other targets' trails are untouched.
  EXPECT_EQ(num(dot(2, 1), "Row"), 800);
}

// MOVEEXO gives every dot of the target the echo's current visibility.
TEST_F(Echoes, TrailFollowsTheEchoVisibility) {
  own(0, 0);
  target(1, 0, 0, 45, 5);
  INITCEL(1);
  CLOSEEXO();
  MOVEEXO(1);
  for (int j = 1; j <= 10; ++j) EXPECT_TRUE(shown(dot(1, j))) << "dot " << j;
  ui::set_property("WinMain", echo(1), "Visible", false);
  MOVEEXO(1);
  for (int j = 1; j <= 10; ++j) EXPECT_FALSE(shown(dot(1, j))) << "dot " << j;
}

// CLOSEEXO parks all 50 dots at row 800, column 5, resizes them to HWCEL (4 here), clears LEXO and
// hides imgEcho. It leaves each dot's visibility as it was, so dot 3_4 stays hidden.
TEST_F(Echoes, TrailsOffParksEveryDotAndLeavesVisibility) {
  set_range(3, 4);
  LEXO = true;
  ui::set_property("WinMain", "imgEcho", "Visible", true);
  ui::set_property("WinMain", dot(3, 4), "Visible", false);
  CLOSEEXO();
  EXPECT_FALSE(LEXO);
  EXPECT_FALSE(shown("imgEcho"));
  for (int k = 1; k <= 5; ++k)
    for (int j = 1; j <= 10; ++j) {
      SCOPED_TRACE(dot(k, j));
      EXPECT_EQ(num(dot(k, j), "Row"), 800);
      EXPECT_EQ(num(dot(k, j), "Col"), 5);
      EXPECT_EQ(num(dot(k, j), "Width"), 4);
      EXPECT_EQ(num(dot(k, j), "Height"), 4);
      EXPECT_EQ(shown(dot(k, j)), !(k == 3 && j == 4));
    }
}

// ---- Acquisition ----

void expect_colours(int acquired) {
  // Acquired number 0 means no target is acquired, so every echo and dot is expected in yellow.
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(testing::Message() << "target " << k << ", acquired " << acquired);
    EXPECT_EQ(colour(echo(k)), k == acquired ? kGreen : kYellow);
    for (int j = 1; j <= 10; ++j) {
      const int level = 160 - 5 * j;
      const base::Colour want =
          k == acquired ? base::Colour{0, level, 0} : base::Colour{level, level, 0};
      EXPECT_EQ(colour(dot(k, j)), want) << "dot " << j;
    }
  }
}

// SETZAXVAT recolours every echo and its dots and shows the three readouts. Switching targets
// leaves the captions as they were, and MOVECEL writes none.
TEST_F(Echoes, AcquiringTargetTwoReleasesTargetOne) {
  SETZAXVAT(1);
  EXPECT_EQ(NZAXVAT, 1);
  expect_colours(1);
  for (const char* r : {"lblCel", "lblPel", "lblDist"}) EXPECT_TRUE(shown(r)) << r;
  // As the run tick would write them for target 1.
  ui::set_property("WinMain", "lblCel", "Caption", "№1");
  ui::set_property("WinMain", "lblPel", "Caption", "BRG: 45.0°");
  ui::set_property("WinMain", "lblDist", "Caption", "DTG: 7.5");
  SETZAXVAT(2);
  EXPECT_EQ(NZAXVAT, 2);
  expect_colours(2);
  EXPECT_EQ(caption("lblCel"), "№1");
  EXPECT_EQ(caption("lblPel"), "BRG: 45.0°");
  EXPECT_EQ(caption("lblDist"), "DTG: 7.5");
  for (const char* r : {"lblCel", "lblPel", "lblDist"}) EXPECT_TRUE(shown(r)) << r;
  // Moves write no readout: the run tick does.
  own(0, 10);
  target(2, 0, 12, 0, 4);
  INITCEL(2);
  MOVECEL(2);
  EXPECT_EQ(caption("lblPel"), "BRG: 45.0°");
}

TEST_F(Echoes, ReleasingTheAcquisitionHidesTheReadouts) {
  // Each call releases the previous target. Only 0 hides the readouts.
  for (int k : {5, 3, 0}) {
    SETZAXVAT(k);
    EXPECT_EQ(NZAXVAT, k);
    expect_colours(k);
    for (const char* r : {"lblCel", "lblPel", "lblDist"}) EXPECT_EQ(shown(r), k != 0) << r;
  }
}

// ---- Zone alarm toggle ----

TEST_F(Echoes, AlarmToggleFlipsTheFlagAndItsIcon) {
  // SETALARM flips LZONEALARM and sets the icon's visibility to match; the flag starts off after
  // radar_state.
  SETALARM();
  EXPECT_TRUE(LZONEALARM);
  EXPECT_TRUE(shown("imgAlarm"));
  SETALARM();
  EXPECT_FALSE(LZONEALARM);
  EXPECT_FALSE(shown("imgAlarm"));
}

// ---- Pictures ----

TEST(EchoPictures, ScopeDiscAndIcons) {
  // The scope disc fills the picture nearly to its edges in dark blue: points two pixels in from
  // each side are blue, while the corners and (20, 20) stay black.
  const QImage krug(":/BITMAP/KRUG");
  ASSERT_FALSE(krug.isNull());
  EXPECT_EQ(krug.size(), QSize(256, 256));
  const std::pair<int, int> inside[] = {{128, 128}, {128, 2}, {2, 128}, {253, 128}, {128, 253}};
  const std::pair<int, int> outside[] = {{0, 0}, {255, 0}, {0, 255}, {255, 255}, {20, 20}};
  for (auto [x, y] : inside) EXPECT_EQ(krug.pixelColor(x, y), QColor(0, 0, 128)) << x << "," << y;
  for (auto [x, y] : outside) EXPECT_EQ(krug.pixelColor(x, y), QColor(0, 0, 0)) << x << "," << y;
  for (const char* name : {":/BITMAP/ALARM", ":/BITMAP/ECHO"}) {
    const QImage icon(name);
    ASSERT_FALSE(icon.isNull()) << name;
    EXPECT_EQ(icon.size(), QSize(16, 16)) << name;
    // Counting non-black pixels shows each icon has a visible shape without being filled: more
    // than 12 and fewer than 200 of its 256.
    int lit = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) lit += icon.pixelColor(x, y) != QColor(0, 0, 0);
    EXPECT_GT(lit, 12) << name;
    EXPECT_LT(lit, 200) << name;
  }
}

}  // namespace
