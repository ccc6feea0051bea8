// The EBL and VRM knobs on the real radar window, pressed and released with the mouse
// and stepped by their repeat timer.
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <filesystem>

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

// The radar window that every press, release and property read below uses.
const char* kWin = "WinMain";

// The in-memory tables RADAR reads: exercise K1 and an empty order table.
void exercise_tables() {
  tables::create_and_use("mem:EXES", exes_fields(), "EXES");
  tables::append_blank();
  tables::field_put("ID_EXES", "K1");
  tables::field_put("EXES_", "Knobs");
  tables::commit();
  tables::create_and_use("mem:EXESCEL", exescel_fields(), "EXESCEL");
}

// The scenario runs inside RADAR's loop. It is followed by releasing SplShip, clearing LSTART and
// RELEASERADAR, so RADAR returns. The key is padded to the 10-character ID_EXES width.
void with_radar(std::function<void()> scenario) {
  exercise_tables();
  QTimer::singleShot(0, [scenario] {
    scenario();
    ui::release_window("SplShip");
    LSTART = false;
    RELEASERADAR();
  });
  RADAR("K1        ", "KNOB");
}

// Window points: the knobs lie at rows 445 to 495, columns 855 (EBL) and 945 (VRM).
void press(int row, int col) {
  // QPoint takes the column first, so the arguments swap.
  QTest::mousePress(ui::testing::window_widget(kWin), Qt::LeftButton, {}, QPoint(col, row));
}
// The default point is on the scope, away from both knobs.
void release(int row = 300, int col = 300) {
  QTest::mouseRelease(ui::testing::window_widget(kWin), Qt::LeftButton, {}, QPoint(col, row));
}
// The knob image's picture: RU_L, RU_C or RU_R for left half, centre and right half.
std::string picture(const char* knob) {
  return ui::get_property(kWin, knob, "Picture").text();
}
// tmrDU is enabled only while a knob counts as held.
bool repeating() {
  return ui::get_property(kWin, "tmrDU", "Enabled").flag();
}
// Fires one repeat tick without waiting for the timer.
void step() {
  ui::fire_timer(kWin, "tmrDU");
}

}  // namespace

class KnobsTest : public QObject {
  Q_OBJECT

  testutil::ProcessFolder root_{"orvex-knobs-test"};

 private slots:
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
    PATHSTD = root_.string() + "/";
    CNAMEAPP = "Orvex";
    set_run_look();
  }

  void ebl_turns_while_held_and_wraps() {
    with_radar([] {
      LEBL = true;
      AEBLVRM[0] = 0;
      // The EBL knob spans columns 855 to 905, so 860 is left of the middle at 880.
      press(470, 860);  // left half of the EBL knob
      QCOMPARE(picture("imgEBL"), std::string("RU_L"));
      QVERIFY(repeating());
      QCOMPARE(AEBLVRM[0], 0.0);  // no step at the press itself
      // From 0 the first left step gives 359, and each later step takes 0.5.
      const double down[] = {359, 358.5, 358};
      for (double want : down) {
        step();
        QCOMPARE(AEBLVRM[0], want);
      }
      release();
      QCOMPARE(picture("imgEBL"), std::string("RU_C"));
      QVERIFY(!repeating());
      AEBLVRM[0] = 359.5;
      press(470, 880);  // left + 25 is the right half
      QCOMPARE(picture("imgEBL"), std::string("RU_R"));
      step();
      // 359.5 plus one 0.5 step gives 360, which wraps to 0.
      QCOMPARE(AEBLVRM[0], 0.0);
      release();
    });
  }

  void vrm_wraps_at_the_range_and_stops_at_the_bottom() {
    with_radar([] {
      LVRM = true;
      NDAL = 12;
      M = R / NDAL;
      // With NDAL 12, one right step from 11.9 reaches the range and wraps to 0.
      AEBLVRM[1] = 11.9;
      press(470, 990);  // right half of the VRM knob
      QCOMPARE(picture("imgVRM"), std::string("RU_R"));
      step();
      QCOMPARE(AEBLVRM[1], 0.0);
      release();
      AEBLVRM[1] = 0.1;
      // Column 950 is in the left half of the VRM knob (945 to 995).
      press(470, 950);
      step();
      QCOMPARE(AEBLVRM[1], 0.0);
      step();
      // The steps go 0.1, then 0.0, then 0.1; a tolerance is used because the 0.1 steps do not add
      // exactly.
      QVERIFY(qAbs(AEBLVRM[1] - 0.1) < 1e-9);
      QCOMPARE(ui::get_property(kWin, "lblVRM", "Caption").text(), std::string("VRM  0.1"));
      release();
    });
  }

  void a_vrm_turned_by_its_knob_and_switched_off_leaves_no_ring() {
    int left = -1;
    radar_fixture::with_radar(0, 12, [&] {
      radar_fixture::click("cmdStOn");
      radar_fixture::click("cmdVRM");
      QVERIFY(LSTART && LVRM);
      press(470, 990);  // right half of the VRM knob: the ring grows
      for (int i = 0; i < 10; ++i) step();
      release();
      QVERIFY(qAbs(AEBLVRM[1] - 3) < 1e-9);
      radar_fixture::click("cmdVRM");
      QVERIFY(!LVRM);
      const QImage img = ui::testing::grab(kWin);
      // Set only inside the scenario, so -1 remains if the scenario never ran.
      left = 0;
      for (int r = 0; r < img.height(); ++r)
        for (int c = 0; c < img.width(); ++c)
          if (img.pixelColor(c, r) == QColor(100, 200, 100)) ++left;
    });
    QCOMPARE(left, 0);
  }

  // Press and release through the window system, as a user's hand gives them: the
  // toolkit hands the release to the window that had the press.
  void a_release_off_the_radar_windows_own_area_keeps_the_knob_turning_data() {
    QTest::addColumn<QPoint>("at");  // release point, window pixels (column, row)
    QTest::addColumn<bool>("ends");
    QTest::newRow("outside the program") << QPoint(1100, 300) << false;
    QTest::newRow("over a button") << QPoint(880, 520) << false;
    QTest::newRow("over the zone spinner") << QPoint(900, 400) << false;
    QTest::newRow("over the scope") << QPoint(300, 300) << true;
    QTest::newRow("over a label without a click") << QPoint(925, 15) << true;
  }

  // The press at column 890 is in the EBL knob's right half. Both events go through the window
  // handle, so the toolkit routes the release.
  void a_release_off_the_radar_windows_own_area_keeps_the_knob_turning() {
    QFETCH(QPoint, at);
    QFETCH(bool, ends);
    with_radar([&] {
      LEBL = true;
      AEBLVRM[0] = 45;
      QWindow* surface = ui::testing::window_widget(kWin)->windowHandle();
      QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(890, 470));  // right half
      QVERIFY(repeating());
      QTest::mouseRelease(surface, Qt::LeftButton, {}, at);
      QCOMPARE(repeating(), !ends);
      QCOMPARE(picture("imgEBL"), std::string(ends ? "RU_C" : "RU_R"));
      if (!ends) {
        const double before = AEBLVRM[0];
        step();
        // A knob kept turning still steps 0.5 per tick: 45 becomes 45.5.
        QCOMPARE(AEBLVRM[0], before + 0.5);
      }
      // The next release on the window itself ends it.
      QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(300, 300));
      QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(300, 300));
      QVERIFY(!repeating());
      QCOMPARE(picture("imgEBL"), std::string("RU_C"));
    });
  }

  void edges_do_nothing_and_a_knob_off_only_swaps_its_picture_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("held");
    // Rows 445 and 495 and columns 855 and 905 are edges that do not count; row 446, column 856 is
    // the nearest point inside.
    QTest::newRow("top edge row") << 445 << 860 << false;
    QTest::newRow("bottom edge row") << 495 << 860 << false;
    QTest::newRow("left edge column") << 470 << 855 << false;
    QTest::newRow("right edge column") << 470 << 905 << false;
    QTest::newRow("inside") << 446 << 856 << true;
  }

  void edges_do_nothing_and_a_knob_off_only_swaps_its_picture() {
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(bool, held);
    with_radar([&] {
      LEBL = false;  // the EBL is off: the press still swaps the picture and repeats
      AEBLVRM[0] = 45;
      press(row, col);
      QCOMPARE(repeating(), held);
      QCOMPARE(picture("imgEBL"), std::string(held ? "RU_L" : "RU_C"));
      step();
      // With the EBL off, a tick leaves the bearing at 45 even while the knob is held.
      QCOMPARE(AEBLVRM[0], 45.0);
      release();
    });
  }

  void a_short_click_makes_no_step() {
    with_radar([] {
      LEBL = true;
      AEBLVRM[0] = 45;
      press(470, 890);
      release(470, 890);
      QCOMPARE(picture("imgEBL"), std::string("RU_C"));
      // Runs past a tick interval so a step would have landed had the release not stopped the
      // timer.
      ui::testing::run_past_a_tick(kWin, "tmrDU");
      QCOMPARE(AEBLVRM[0], 45.0);
    });
  }

  void other_windows_get_their_presses_after_the_radar_closed() {
    with_radar([] {});
    QVERIFY(!ui::window_exists(kWin));
    // The label is pressed once after the radar is gone, so exactly one on_click call shows the
    // press reached it.
    int clicks = 0;
    ui::define_window({.name = "WinOther", .width = 100, .height = 100});
    ui::define_label("WinOther",
                     {.name = "lbl", .width = 50, .height = 50, .on_click = [&] { ++clicks; }});
    ui::show_window_without_waiting("WinOther");
    QTest::mousePress(ui::testing::control_widget("WinOther", "lbl"), Qt::LeftButton);
    QCOMPARE(clicks, 1);
    ui::release_window("WinOther");
  }
};

ORVEX_QTEST_MAIN(KnobsTest)
#include "test_knobs.moc"
