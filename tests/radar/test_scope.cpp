// The scope overlays on the real radar window: bearing scale, range rings, VRM, range
// switching, orientation and the antenna sweep, read back from the window's pixels.
#include <QImage>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <functional>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "../test_util.h"
#include "radar/exercise.h"
#include "radar/radar.h"
#include "radar/state.h"
#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "tables/table.h"
#include "ui/controls.h"
#include "ui/system.h"
#include "ui/testing.h"

#include "radar_fixture.h"

using namespace shell;
using namespace radar;

namespace fs = std::filesystem;

namespace {

using namespace radar_fixture;

const QColor kGreen(0, 255, 0);
const QColor kRings(128, 128, 64);
const QColor kLine(100, 200, 100);
const QColor kErase(0, 0, 132);

QColor at(const QImage& img, int row, int col) {
  return img.pixelColor(col, row);
}

// Counts the moves of the widgets it watches.
struct MoveCount : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Move) ++count;
    return false;
  }
};

// The scale's green, also where the text is smoothed against its black box.
bool greenish(const QColor& c) {
  return c.green() >= 100 && c.red() < 60 && c.blue() < 60;
}

// Whether the scale's green shows within one pixel of (row, col).
bool green_near(const QImage& img, int row, int col) {
  for (int r = row - 1; r <= row + 1; ++r)
    for (int c = col - 1; c <= col + 1; ++c)
      if (greenish(at(img, r, c))) return true;
  return false;
}

// Bounding box {top, left} of the pixels of a colour in rows [r0, r1], columns [c0, c1];
// {-1, -1} when there are none.
std::pair<int, int> top_left(const QImage& img, const QColor& colour, int r0, int r1, int c0,
                             int c1) {
  int top = -1, left = -1;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      if (colour == kGreen ? greenish(at(img, r, c)) : at(img, r, c) == colour) {
        if (top < 0 || r < top) top = r;
        if (left < 0 || c < left) left = c;
      }
  return {top, left};
}

// Whether a colour shows on column col between rows r0 and r1, or on row row between
// columns c0 and c1.
bool on_column(const QImage& img, const QColor& colour, int col, int r0, int r1) {
  for (int r = r0; r <= r1; ++r)
    if (at(img, r, col) == colour) return true;
  return false;
}
bool on_row(const QImage& img, const QColor& colour, int row, int c0, int c1) {
  for (int c = c0; c <= c1; ++c)
    if (at(img, row, c) == colour) return true;
  return false;
}

// The outermost green row of the tick straight up (column 410, disc edge at row 40).
int top_tick_end(const QImage& img) {
  int end = 41;
  for (int r = 40; r >= 25; --r)
    if (at(img, r, 410) == kGreen) end = r;
  return end;
}

}  // namespace

class ScopeTest : public QObject {
  Q_OBJECT

  testutil::ProcessFolder root_{"orvex-scope-test"};

 private slots:
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
    fs::create_directories(root_ / "MVR");
    PATHSTD = (root_ / "MVR").string() + "/";
    CNAMEAPP = "Orvex";
    set_run_look();
  }

  // The top of the scale: tick length and the number's left edge, by course.
  void bearing_scale_top_data() {
    QTest::addColumn<double>("course");
    QTest::addColumn<int>("tickEnd");  // outermost row of the tick at the top
    QTest::addColumn<bool>("number");  // a number stands at the top
    QTest::addColumn<bool>("blank");   // and it is " 0"
    QTest::newRow("0") << 0.0 << 30 << true << false;
    QTest::newRow("45") << 45.0 << 33 << false << false;
    QTest::newRow("359.6") << 359.6 << 30 << true << true;
    QTest::newRow("360") << 360.0 << 30 << true << true;
    QTest::newRow("2.4") << 2.4 << 37 << false << false;
  }

  void bearing_scale_top() {
    QFETCH(double, course);
    QFETCH(int, tickEnd);
    QFETCH(bool, number);
    QFETCH(bool, blank);
    with_radar(45, 12, [=] {
      PAINTGRAD(45);  // something to wipe first
      PAINTGRAD(course);
      QImage img = ui::testing::grab(kWin);
      QCOMPARE(top_tick_end(img), tickEnd);
      // The top number's box has its corner at row 10, column 405.
      auto [top, left] = top_left(img, kGreen, 10, 24, 399, 428);
      if (!number) {
        QCOMPARE(left, -1);
        return;
      }
      QVERIFY(top >= 10 && top <= 16);
      QCOMPARE(top_left(img, kGreen, 10, 24, 399, 404).second, -1);
      if (blank)
        QVERIFY2(left >= 408 && left <= 412, qPrintable(QString::number(left)));
      else
        QVERIFY2(left >= 405 && left <= 407, qPrintable(QString::number(left)));
    });
  }

  void course_45_puts_50_five_degrees_clockwise() {
    with_radar(45, 12, [] {
      PAINTGRAD(45);
      QImage img = ui::testing::grab(kWin);
      // Screen angle 5: 10-pixel tick from radius 340 to 350.
      const double s = std::sin(5 * M_PI / 180), c = std::cos(5 * M_PI / 180);
      QVERIFY(green_near(img, int(380 - 349 * c), int(410 + 349 * s)));
      // Screen angle 10 (number 55): only a 7-pixel tick.
      const double s10 = std::sin(10 * M_PI / 180), c10 = std::cos(10 * M_PI / 180);
      QVERIFY(green_near(img, int(380 - 345 * c10), int(410 + 345 * s10)));
      QVERIFY(!green_near(img, int(380 - 350 * c10), int(410 + 350 * s10)));
      // The label of "50": Q = (380 - 350 cos 5, 410 + 350 sin 5), row Q - 19.5, col Q - 4.5.
      const int row = int(380 - 350 * c - 19.5), col = int(410 + 350 * s - 4.5);
      auto [top, left] = top_left(img, kGreen, row, row + 14, col - 6, col + 22);
      QVERIFY(top >= row && top <= row + 6);
      QVERIFY2(left >= col && left <= col + 3, qPrintable(QString::number(left)));
    });
  }

  // The label points of the four quarters, with course 0.
  void label_points_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("0") << 10 << 405;
    QTest::newRow("90") << 369 << 764;
    QTest::newRow("180") << 732 << 400;
    QTest::newRow("270") << 375 << 36;
  }

  void label_points() {
    QFETCH(int, row);
    QFETCH(int, col);
    with_radar(45, 12, [=] {
      QImage img = ui::testing::grab(kWin);  // the scale drawn by the window's opening
      auto [top, left] = top_left(img, kGreen, row, row + 9, col - 6, col + 24);
      QVERIFY2(top >= row && top <= row + 6, qPrintable(QString::number(top)));
      QVERIFY2(left >= col && left <= col + 3, qPrintable(QString::number(left)));
    });
  }

  void rings_at_a_third_and_two_thirds() {
    with_radar(45, 12, [] {
      click("cmdStOn");
      QVERIFY(LSTART);
      click("cmdRing1");
      QCOMPARE(text("lblRange"), std::string("12 (4)"));
      QVERIFY(LNKD);
      QImage img = ui::testing::grab(kWin);
      // Radius 113.3 and 226.7 about (380, 410), straight up and to the left.
      QVERIFY(on_column(img, kRings, 410, 265, 268));
      QVERIFY(on_column(img, kRings, 410, 152, 155));
      QVERIFY(on_row(img, kRings, 380, 295, 298));
      QVERIFY(on_row(img, kRings, 380, 182, 185));
      QVERIFY(!on_column(img, kRings, 410, 200, 250));
      click("cmdRange1");
      QCOMPARE(text("lblRange"), std::string("6 (2)"));
      QCOMPARE(HWCEL, 3);
      click("cmdRing2");
      QCOMPARE(text("lblRange"), std::string("6"));
      QVERIFY(!LNKD);
      img = ui::testing::grab(kWin);
      QVERIFY(!on_column(img, kRings, 410, 265, 268));
      QVERIFY(on_column(img, kErase, 410, 265, 268));
      click("cmdRange1");
      click("cmdRange1");
      QCOMPARE(NDAL, 3.0);
      QCOMPARE(text("lblRange"), std::string("3"));
      QCOMPARE(HWCEL, 4);
      QCOMPARE(M, 340.0 / 3);
    });
  }

  void vrm_readout_and_range_change() {
    with_radar(45, 12, [] {
      click("cmdStOn");
      AEBLVRM[1] = 3;
      click("cmdVRM");
      QVERIFY(LVRM);
      QCOMPARE(text("lblVRM"), std::string("VRM  3.0"));
      QImage img = ui::testing::grab(kWin);
      QVERIFY(on_column(img, kLine, 410, 293, 296));  // 3 x 28.33 = 85 pixels up
      click("cmdEcho1");
      QVERIFY(LEXO);
      click("cmdRange2");  // at 12 the range stays 12
      QCOMPARE(NDAL, 12.0);
      QVERIFY(!LVRM);
      QVERIFY(!LEXO);
      QCOMPARE(text("lblVRM"), std::string(""));
      QCOMPARE(AEBLVRM[1], 2.0);
      img = ui::testing::grab(kWin);
      QVERIFY(!on_column(img, kLine, 410, 293, 296));
      click("cmdVRM");
      QCOMPARE(text("lblVRM"), std::string("VRM  2.0"));
      click("cmdVRM");
      QCOMPARE(text("lblVRM"), std::string(""));
      QVERIFY(!LVRM);
      // The EBL at 45 degrees and its erasure.
      click("cmdEBL");
      QVERIFY(LEBL);
      img = ui::testing::grab(kWin);
      QCOMPARE(at(img, int(380 - 200 * M_SQRT1_2), int(410 + 200 * M_SQRT1_2)), kLine);
      click("cmdEBL");
      QVERIFY(!LEBL);
    });
  }

  void orientation() {
    with_radar(45, 12, [] {
      click("cmdStOn");
      click("cmdEcho1");
      QVERIFY(LEXO);
      const double northRow = ui::get_property(kWin, "lblCel1", "Row").num();
      const double northCol = ui::get_property(kWin, "lblCel1", "Col").num();
      click("cmdOrient1");  // already North Up: nothing at all
      QVERIFY(LEXO);
      QCOMPARE(CORIENT, std::string("North"));
      click("cmdOrient2");
      QVERIFY(!LEXO);
      QCOMPARE(text("lblOrient"), std::string("Course Up"));
      QImage img = ui::testing::grab(kWin);
      QCOMPARE(top_tick_end(img), 33);  // course 45 on top: a 7-pixel tick, no number
      QCOMPARE(top_left(img, kGreen, 10, 24, 399, 428).second, -1);
      QCOMPARE(at(img, 100, 410), QColor(230, 230, 180));  // heading line straight up
      const double courseRow = ui::get_property(kWin, "lblCel1", "Row").num();
      const double courseCol = ui::get_property(kWin, "lblCel1", "Col").num();
      QVERIFY(courseRow != northRow || courseCol != northCol);
      click("cmdEcho1");
      click("cmdOrient2");  // in force: trails stay on
      QVERIFY(LEXO);
      click("cmdOrient3");
      QVERIFY(!LEXO);
      QCOMPARE(text("lblOrient"), std::string("Head Up"));
      QCOMPARE(ui::get_property(kWin, "lblCel1", "Row").num(), courseRow);
      QCOMPARE(ui::get_property(kWin, "lblCel1", "Col").num(), courseCol);
      img = ui::testing::grab(kWin);
      // Head Up: "0" at the top; the scale differs from Course Up only in its numbers.
      QCOMPARE(top_tick_end(img), 30);
      auto [top, left] = top_left(img, kGreen, 10, 24, 399, 428);
      QVERIFY(left >= 405 && left <= 407);
      click("cmdOrient1");
      QCOMPARE(text("lblOrient"), std::string("North Up"));
      img = ui::testing::grab(kWin);
      QVERIFY(at(img, 100, 410) != QColor(230, 230, 180));
      QCOMPARE(at(img, int(380 - 200 * M_SQRT1_2), int(410 + 200 * M_SQRT1_2)),
               QColor(230, 230, 180));
      QCOMPARE(ui::get_property(kWin, "lblCel1", "Row").num(), northRow);
    });
  }

  // In Course Up the run tick turns the scale with the own ship: ordered from 45 to 50,
  // the top loses the 7-pixel tick of 45 and carries 50 on a 10-pixel tick.
  void a_turn_in_course_up_turns_the_scale() {
    with_radar(45, 12, [] {
      click("cmdStOn");
      const char* panel = "SplShip";
      QVERIFY(ui::window_exists(panel));
      ui::set_property(panel, "spnSetC", "Value", 500);
      QTest::mouseClick(ui::testing::control_widget(panel, "cmdSetC"), Qt::LeftButton);
      QVERIFY(LSETCURS);
      click("cmdOrient2");
      QCOMPARE(CORIENT, std::string("Course"));
      QImage img = ui::testing::grab(kWin);
      QCOMPARE(top_tick_end(img), 33);
      QCOMPARE(top_left(img, kGreen, 10, 24, 399, 428).second, -1);
      // The panel's tick turns the ship, the run tick draws what the turn left.
      for (int second = 0; second < 60 && (LSETCURS || LSETCURS1); ++second) {
        ui::fire_timer(panel, "TmrShip");
        ui::fire_timer(kWin, "TmrRad");
      }
      QCOMPARE(AMAN[1].num(), 50.0);
      QVERIFY(!LSETCURS1);
      img = ui::testing::grab(kWin);
      QCOMPARE(top_tick_end(img), 30);
      auto [top, left] = top_left(img, kGreen, 10, 24, 399, 428);
      QVERIFY2(top >= 10 && top <= 16, qPrintable(QString::number(top)));
      QVERIFY2(left >= 405 && left <= 407, qPrintable(QString::number(left)));
    });
  }

  void sweep_shows_north_twice() {
    with_radar(45, 12, [] {
      click("cmdStOn");
      NANT = 356;
      const double want[] = {358, 360, 0, 2};
      double rows[4], cols[4];
      for (int s = 0; s < 4; ++s) {
        ui::fire_timer(kWin, "tmrAnt");
        QCOMPARE(NANT, want[s]);
        QVERIFY(ui::get_property(kWin, "tmrAnt", "Enabled").flag());
        rows[s] = ui::get_property(kWin, "lblA_1", "Row").num();
        cols[s] = ui::get_property(kWin, "lblA_1", "Col").num();
      }
      QCOMPARE(rows[1], rows[2]);
      QCOMPARE(cols[1], cols[2]);
      QVERIFY(std::abs(rows[1] - (378 - std::sqrt(5400.0))) < 1e-6);
      QVERIFY(std::abs(cols[1] - 409) < 1e-6);
      const double row20 = ui::get_property(kWin, "lblA_20", "Row").num();
      QVERIFY2(std::abs(row20 - (378 - std::sqrt(5400.0 * 20) * std::cos(2 * M_PI / 180))) < 1e-6,
               qPrintable(QString::number(row20)));
      QCOMPARE(ui::get_property(kWin, "lblA_20", "Width").num(), 1);
      QVERIFY(cols[0] < cols[1] && cols[3] > cols[2]);
    });
  }

  // Each step of the sweep moves each dot straight to its new place: no stop on the way
  // (at the new row in the old column) that the window would repaint for nothing.
  void sweep_moves_each_dot_once_a_step() {
    with_radar(45, 12, [] {
      click("cmdStOn");
      MoveCount moves;
      for (int i = 1; i <= 20; ++i)
        ui::testing::control_widget(kWin, ("lblA_" + std::to_string(i)).c_str())
            ->installEventFilter(&moves);
      for (int step = 1; step <= 3; ++step) {
        const QPoint before = ui::testing::control_widget(kWin, "lblA_20")->pos();
        ui::fire_timer(kWin, "tmrAnt");
        QCOMPARE(moves.count, 20 * step);
        const QPoint after = ui::testing::control_widget(kWin, "lblA_20")->pos();
        QVERIFY(after != before);
        QCOMPARE(after, QPoint(int(ui::get_property(kWin, "lblA_20", "Col").num()),
                               int(ui::get_property(kWin, "lblA_20", "Row").num())));
      }
    });
  }
};

ORVEX_QTEST_MAIN(ScopeTest)
#include "test_scope.moc"
