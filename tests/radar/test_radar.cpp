// The radar window: its controls at opening, the two states and which command acts in
// which, on the real window.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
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

using namespace radar_fixture;

// Reads a boolean property of a control on the radar window, for example whether a timer is
// enabled or a label is visible.
bool flag(const char* control, const char* property) {
  return ui::get_property(kWin, control, property).flag();
}

// A click as the window system gives it: a window blocked by a modal box never gets it.
void system_click(const char* window, const char* control) {
  // The click goes to the top-level window's native handle at the control's centre in window
  // coordinates, not to the widget, so the window system's modal blocking applies to it.
  QWidget* w = ui::testing::control_widget(window, control);
  QVERIFY2(w, control);
  QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {},
                    w->mapTo(w->window(), w->rect().center()));
}

// Trail dot names go by target and dot index: dot(3, 7) gives "lblExo3_7"; targets run 1 to 5,
// dots 1 to 10.
std::string dot(int target, int i) {
  return "lblExo" + std::to_string(target) + "_" + std::to_string(i);
}

// Nothing of the echoes, the sweep or the trails shows in the standby picture: no
// control of theirs is visible on the window, and the corners where they were made
// show the border and the background.
void no_echo_sweep_or_trail() {
  for (int i = 1; i <= 20; ++i) QVERIFY(!flag(("lblA_" + std::to_string(i)).c_str(), "Visible"));
  for (int k = 1; k <= 5; ++k) {
    QVERIFY(!flag(("lblCel" + std::to_string(k)).c_str(), "Visible"));
    // Row 800 lies below the 768-pixel-high window, which is where unused trail dots are parked.
    for (int i = 1; i <= 10; ++i) QCOMPARE(ui::get_property(kWin, dot(k, i), "Row").num(), 800.0);
  }
  const QImage img = ui::testing::grab(kWin);
  // Pixels (0..1, 0..1) are the grey border and pixels (5..6, 5..6) are the black background; an
  // echo, sweep or trail drawn at the origin would change them.
  for (int r = 0; r <= 1; ++r)
    for (int c = 0; c <= 1; ++c) QCOMPARE(img.pixelColor(c, r), QColor(128, 128, 128));
  for (int r = 5; r <= 6; ++r)
    for (int c = 5; c <= 6; ++c) QCOMPARE(img.pixelColor(c, r), QColor(0, 0, 0));
}

// Returns the first visible message box among the top-level widgets, or null if none is open; the
// poll timer in the end-box test calls it every 5 ms.
QMessageBox* open_box() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) return b;
  return nullptr;
}

}  // namespace

class RadarTest : public QObject {
  Q_OBJECT

  testutil::ProcessFolder root_{"orvex-radar-test"};

 private slots:
  // PATHSTD gets a trailing slash because log paths are made by appending the file name to it, as
  // in PATHSTD + "IVANOV_01.mvr"; the MVR folder must exist before any run creates its log there.
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
    fs::create_directories(root_ / "MVR");
    PATHSTD = (root_ / "MVR").string() + "/";
    CNAMEAPP = "Orvex";
    set_run_look();
  }

  // The radar is opened at course 45 and speed 12, as with_radar(course, speed, ...) is used in
  // the data-driven test below.
  void opening_shows_standby() {
    with_radar(45, 12, [] {
      QCOMPARE(ui::get_property(kWin, "", "Width").num(), 1024);
      QCOMPARE(ui::get_property(kWin, "", "Height").num(), 768);
      QCOMPARE(ui::testing::window_widget(kWin)->pos(), QPoint(0, 0));
      QVERIFY(ui::get_property(kWin, "", "TopMost").flag());
      QCOMPARE(text("lblRange"), std::string("12"));
      QCOMPARE(text("lblOrient"), std::string("North Up"));
      QCOMPARE(text("lblTime"), std::string("00:00:00"));
      QCOMPARE(text("lblOwnCurs"), std::string("Course:"));
      QCOMPARE(text("lblOwnSp"), std::string("Speed :"));
      QCOMPARE(text("lblExe"), std::string("Встречные курсы"));
      // The zone threshold in its sunken client edge (50 x 28 at row 390, column 840).
      const QImage img = ui::testing::grab(kWin);
      // Sunken edge of a 50 x 28 box: the outer top row 390 is dark grey and the inner row 391
      // darker; the bottom rows are 416 (inner, light) and 417 = 390 + 28 - 1 (outer, white); the
      // left column 840 is dark and the right column 889 = 840 + 50 - 1 is white.
      QCOMPARE(img.pixelColor(845, 390), QColor(128, 128, 128));
      QCOMPARE(img.pixelColor(845, 391), QColor(64, 64, 64));
      QCOMPARE(img.pixelColor(845, 416), QColor(192, 192, 192));
      QCOMPARE(img.pixelColor(845, 417), QColor(255, 255, 255));
      QCOMPARE(img.pixelColor(840, 400), QColor(128, 128, 128));
      QCOMPARE(img.pixelColor(889, 400), QColor(255, 255, 255));
      QCOMPARE(text("lblZoneA"), std::string(" 3.0"));
      for (const char* t : {"TmrRad", "tmrAnt", "tmrDU"}) QVERIFY(!flag(t, "Enabled"));
      QVERIFY(!flag("imgEcho", "Visible"));
      QVERIFY(!flag("imgAlarm", "Visible"));
      QVERIFY(ui::control_exists(kWin, "lblExo5_10"));
      QVERIFY(ui::control_exists(kWin, "lblA_20"));
      QVERIFY(ui::control_exists(kWin, "lblW4"));
      // At opening there is one colour entry with border 1, no painted buttons, and the radar is
      // not transmitting.
      QCOMPARE(AOBCLR.size(), 1u);
      QCOMPARE(AOBCLR[0].border, 1);
      QVERIFY(AOBUTTON.empty());
      QVERIFY(!LSTART);
    });
    // Closing the window must also close EXES and drop the in-memory EXESCEL schedule.
    QVERIFY(!ui::window_exists(kWin));
    QVERIFY(!tables::used("EXES") && !tables::table_exists("mem:EXESCEL"));
  }

  void standby_ignores_the_transmitting_commands() {
    with_radar(45, 12, [] {
      for (const char* b : {"cmdStOff", "cmdRange1", "cmdRange2", "cmdRing1", "cmdEcho1",
                            "cmdOrient2", "cmdZoneOn", "cmdEBL", "cmdVRM", "cmdShip"})
        click(b);
      QVERIFY(!LSTART);
      QVERIFY(!LEXO);
      QVERIFY(!LZONEALARM);
      QVERIFY(!flag("imgEcho", "Visible"));
      QVERIFY(!flag("imgAlarm", "Visible"));
      // Neither range button changed NDAL in Stand-By, so the range stays at its opening 12.
      QCOMPARE(NDAL, 12.0);
    });
  }

  // Captions are the label followed by a width-5 number with one decimal: 45.0 gives "Course:
  // 45.0°", 5.0 gives "Course:  5.0°" and 123.4 fills all five places, giving "Course:123.4°";
  // speed 12.0 gives "Speed: 12.0".
  void pulse_transmits_and_guards_the_other_commands_data() {
    QTest::addColumn<double>("course");
    QTest::addColumn<double>("speed");
    QTest::addColumn<QString>("courseText");
    QTest::addColumn<QString>("speedText");
    QTest::newRow("45 at 12") << 45.0 << 12.0 << "Course: 45.0°"
                              << "Speed: 12.0";
    QTest::newRow("5 at 6") << 5.0 << 6.0 << "Course:  5.0°"
                            << "Speed:  6.0";
    QTest::newRow("123.4 stopped") << 123.4 << 0.0 << "Course:123.4°"
                                   << "Speed:  0.0";
  }

  void pulse_transmits_and_guards_the_other_commands() {
    QFETCH(double, course);
    QFETCH(double, speed);
    QFETCH(QString, courseText);
    QFETCH(QString, speedText);
    with_radar(course, speed, [&] {
      click("cmdStOn");
      QVERIFY(LSTART);
      QVERIFY(flag("TmrRad", "Enabled"));
      QVERIFY(flag("tmrAnt", "Enabled"));
      QVERIFY(flag("lblA_1", "Visible"));
      QCOMPARE(text("lblOwnCurs"), courseText.toStdString());
      QCOMPARE(text("lblOwnSp"), speedText.toStdString());
      // FILEMANEVR holds the open log's path; an unchanged path shows that the repeated Pulse did
      // not start a new log.
      std::string log = FILEMANEVR;
      click("cmdStOn");  // a second "Pulse" while transmitting changes nothing
      QCOMPARE(FILEMANEVR, log);
      // Neither power-off nor Alt+F4 may close the window while it transmits.
      click("cmdPWOff");
      QTest::keyClick(ui::testing::control_widget(kWin, "lblTit"), Qt::Key_F4, Qt::AltModifier);
      QVERIFY(ui::window_exists(kWin));
      click("cmdEcho1");
      QVERIFY(LEXO && flag("imgEcho", "Visible"));
      click("cmdZoneOn");
      QVERIFY(LZONEALARM && flag("imgAlarm", "Visible"));
      click("cmdZoneOff");
      QVERIFY(!LZONEALARM && !flag("imgAlarm", "Visible"));
      click("cmdZoneOn");
      // The alarm zone is switched on again just before Stand-By, to check that Stand-By clears
      // it.
      click("cmdStOff");
      QVERIFY(!LSTART);
      QVERIFY(!LZONEALARM);
      QVERIFY(!flag("TmrRad", "Enabled") && !flag("tmrAnt", "Enabled"));
      QVERIFY(!flag("imgEcho", "Visible") && !flag("imgAlarm", "Visible"));
      QVERIFY(!flag("lblA_1", "Visible"));
      QCOMPARE(text("lblOwnCurs"), std::string("Course:"));
      QCOMPARE(text("lblOwnSp"), std::string("Speed :"));
      QCOMPARE(text("lblTime"), std::string("00:00:00"));
      // Stand-By resets both the clock caption and the time element of AMAN.
      QCOMPARE(AMAN[0].text(), std::string("00:00:00"));
      // A second run in the same window.
      click("cmdStOn");
      QVERIFY(LSTART);
    });
    QVERIFY(!ui::window_exists(kWin));
  }

  void a_run_on_the_window_writes_its_log() {
    std::string log;
    with_radar(45, 12, [&] {
      click("cmdStOn");
      click("cmdEcho1");
      // Each TmrRad tick advances the run one second, so 30 ticks give 00:00:30 and records at 0,
      // 12 and 24 seconds.
      for (int t = 0; t < 30; ++t) ui::fire_timer(kWin, "TmrRad");
      QCOMPARE(text("lblTime"), std::string("00:00:30"));
      log = FILEMANEVR;
      QCOMPARE(fs::path(log).filename().string(), std::string("IVANOV_01.mvr"));
      // Records at 0, 12 and 24 seconds, each on disk as it is written, the title behind.
      QCOMPARE(fs::file_size(log), std::uintmax_t(1474 + 201 * 3 + 2 + 15));
      QVERIFY(ui::get_property(kWin, "lblCel1", "Visible").flag());
      click("cmdStOff");
    });
    // Closed as it stood: "#" and the title (15 characters, a byte each) after the
    // end-of-file byte.
    QCOMPARE(fs::file_size(log), std::uintmax_t(1474 + 201 * 3 + 2 + 15));
  }

  void standby_shows_no_echo_sweep_or_trail_dot() {
    with_radar(45, 12, [] {
      no_echo_sweep_or_trail();
      click("cmdStOn");
      click("cmdEcho1");
      // Twelve ticks give two 6-second steps, after which target 1's label is visible.
      for (int i = 0; i < 12; ++i) ui::fire_timer(kWin, "TmrRad");
      QVERIFY(flag("lblCel1", "Visible"));
      click("cmdStOff");
      no_echo_sweep_or_trail();
    });
  }

  // Target 1 alone is present: the other echoes never show, and a click where they were
  // made acquires nothing.
  void an_absent_targets_echo_never_shows_nor_takes_a_click() {
    with_radar(45, 12, [] {
      click("cmdStOn");
      for (int i = 0; i < 6; ++i) ui::fire_timer(kWin, "TmrRad");
      QWindow* surface = ui::testing::window_widget(kWin)->windowHandle();
      // The two points are in the corner checked in the standby picture; NZAXVAT staying 0 means
      // no target was acquired there.
      for (QPoint at : {QPoint(0, 0), QPoint(1, 1)}) {
        QTest::mouseClick(surface, Qt::LeftButton, {}, at);
        QCOMPARE(NZAXVAT, 0);
      }
      for (int k = 2; k <= 5; ++k)
        QVERIFY(!flag(("lblCel" + std::to_string(k)).c_str(), "Visible"));
    });
  }

  // Switched on, a trail grows by one dot per 6-second step; the dots not yet reached
  // stay parked below the window.
  void older_trail_dots_stay_parked_for_the_first_nine_steps() {
    with_radar(45, 12, [] {
      click("cmdStOn");
      click("cmdEcho1");
      for (int step = 1; step <= 9; ++step) {
        for (int i = 0; i < 6; ++i) ui::fire_timer(kWin, "TmrRad");
        for (int i = 1; i <= 10; ++i) {
          const double row = ui::get_property(kWin, dot(1, i), "Row").num();
          // For step s, dots 1..s must lie inside the picture (rows 41 to 719) and the rest must
          // stay at the parked row 800.
          QVERIFY2(i <= step ? row > 40 && row < 720 : row == 800,
                   (std::to_string(step) + ": dot " + std::to_string(i)).c_str());
        }
        const QImage img = ui::testing::grab(kWin);
        for (int r = 5; r <= 6; ++r)
          for (int c = 5; c <= 6; ++c) QCOMPARE(img.pixelColor(c, r), QColor(0, 0, 0));
      }
    });
  }

  void the_end_box_of_the_panel_leaves_stand_by_usable() {
    // The results are kept in flags and checked after with_radar returns, so the box is always
    // answered with OK and the window closes even when a check fails.
    bool shown = false, owned_by_panel = false, modal_to_owner = false, stood_by = false;
    bool still_open = false;
    with_radar(45, 12, [&] {
      click("cmdStOn");
      QWidget* panel = ui::testing::window_widget("SplShip");
      QVERIFY(panel);
      panel->activateWindow();
      // The panel is made active first so that the end box is opened while the panel owns the
      // focus.
      QTRY_COMPARE(QApplication::activeWindow(), panel);
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox* box = open_box();
        if (!box) return;
        poll.stop();
        shown = true;
        owned_by_panel = box->parentWidget() == panel;
        modal_to_owner = box->windowModality() == Qt::WindowModal;
        // Pressed while the box is modal to the panel only, Stand-By must still reach the radar
        // window and take effect at once.
        system_click(kWin, "cmdStOff");
        stood_by = !LSTART;
        still_open = box->isVisible();
        box->button(QMessageBox::Ok)->click();  // whatever the checks found
      });
      poll.start(5);
      // Setting 3605 elapsed seconds makes the next tick the 3606th, 01:00:06, which ends the
      // exercise; fire_timer returns only after the poll has answered the box.
      NSECEXERS = 3605;
      ui::fire_timer(kWin, "TmrRad");  // 01:00:06: the box, until it is answered
      QVERIFY(!LSTART);
      QVERIFY(!tables::used("MANEVR"));
      QVERIFY(!flag("TmrRad", "Enabled"));
    });
    QVERIFY(shown);
    QVERIFY(stood_by);
    QVERIFY(still_open);
    QVERIFY(owned_by_panel);
    QVERIFY(modal_to_owner);
  }

  void zone_threshold_spinner_wraps_in_both_states() {
    with_radar(45, 12, [] {
      const struct {
        double value;
        const char* shown;
      } cases[] = {{0, " 0.0"}, {25, " 2.5"}, {120, "12.0"}};
      for (const auto& c : cases) {
        ui::set_property(kWin, "spnZoneA", "Value", c.value);
        QCOMPARE(text("lblZoneA"), std::string(c.shown));
      }
      ui::call_method(kWin, "spnZoneA", "StepUp");  // 120 wraps to 0
      QCOMPARE(text("lblZoneA"), std::string(" 0.0"));
      ui::call_method(kWin, "spnZoneA", "StepDown");  // 0 wraps to 120
      QCOMPARE(text("lblZoneA"), std::string("12.0"));
      click("cmdStOn");
      // Once the radar transmits, the threshold still follows the spinner: 30 gives " 3.0".
      ui::set_property(kWin, "spnZoneA", "Value", 30);
      QCOMPARE(text("lblZoneA"), std::string(" 3.0"));
    });
  }
};

ORVEX_QTEST_MAIN(RadarTest)
#include "test_radar.moc"
