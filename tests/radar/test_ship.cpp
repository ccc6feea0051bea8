// The own ship's panel and its one-second tick, on a radar window holding just the
// label that the tick writes.
#include <QApplication>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>
#include <string>
#include <vector>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "base/text.h"
#include "radar/radar.h"
#include "radar/ship.h"
#include "radar/state.h"
#include "ui/controls.h"
#include "ui/testing.h"

using namespace radar;

namespace {

// "SplShip" names the ship panel that INITSHIP builds, and "WinMain" names the radar window that
// initTestCase defines. Each helper below addresses one of these two by name.
const char* const P = "SplShip";
const char* const W = "WinMain";

// An empty control name reads a property of the panel window itself, as built_panel does for
// "TopMost", "Row" and the size.
base::Value prop(const std::string& control, const std::string& name) {
  return ui::get_property(P, control, name);
}

// This is the caption that TIMERSHIP writes on the radar window: "Maneuvering" or empty.
std::string maneuv() {
  return ui::get_property(W, "lblManeuv", "Caption").text();
}

// Press and release are sent as two separate events. With no position given, QTest aims at the
// centre of the label's widget.
void click_label(const std::string& control) {
  QTest::mousePress(ui::testing::control_widget(P, control), Qt::LeftButton);
  QTest::mouseRelease(ui::testing::control_widget(P, control), Qt::LeftButton);
}

void click_button(const std::string& control) {
  QTest::mouseClick(ui::testing::control_widget(P, control), Qt::LeftButton);
}

// qobject_cast gives null if the "SldTel" widget is not a QSlider, so every caller assumes the
// lever is one.
QSlider* lever() {
  return qobject_cast<QSlider*>(ui::testing::control_widget(P, "SldTel"));
}

// Centre of the lever's thumb, in the lever's pixels, were it standing on a position
// (the style option as the slider itself fills it).
QPoint thumb_at(int position) {
  // The option is filled field by field so the style places the handle as the slider would for any
  // position, not just its current value.
  QSlider* s = lever();
  QStyleOptionSlider opt;
  opt.initFrom(s);
  opt.orientation = s->orientation();
  opt.minimum = s->minimum();
  opt.maximum = s->maximum();
  opt.tickPosition = s->tickPosition();
  opt.tickInterval = s->tickInterval();
  // For a vertical slider Qt draws the minimum at the bottom unless invertedAppearance is set.
  // Position 1 ("Full Sea") can stand at the top only when the lever is inverted, which the lever
  // test checks band by band.
  opt.upsideDown = !s->invertedAppearance();  // vertical
  opt.direction = Qt::LeftToRight;
  opt.sliderPosition = position;
  opt.sliderValue = position;
  opt.singleStep = s->singleStep();
  opt.pageStep = s->pageStep();
  // This is the handle's rectangle at that position, in the lever's own coordinates, so it can be
  // passed straight to QTest mouse calls.
  return s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s).center();
}

// Which telegraph label is lit, and the row of the pointer.
int lit() {
  // The result is 0 when no label is white, and the index when exactly one is. It is -1 when two
  // or more are: a second white label turns 2 into -1, and a later one leaves -1, since -1 is
  // truthy.
  int found = 0;
  for (int i = 1; i <= 6; ++i)
    if (prop("lblTel" + std::to_string(i), "BackColor").colour() == base::Colour{255, 255, 255})
      found = found ? -1 : i;
  return found;
}

// Expected state after a given number of ticks.
struct Check {
  // This counts the TIMERSHIP calls made since the case was set up, not seconds.
  int tick;
  // The course is compared with AMAN[1] within 1e-9. It may stand briefly outside 0..360 on the
  // tick that crosses north.
  double course;
  double speed;
  // This is compared with the radar window's "lblManeuv" caption.
  bool maneuvering;  // "Maneuvering" shown on the radar window
  bool turning;      // LSETCURS
  bool changing;     // LSETV
};

struct Case {
  const char* name;
  // These are the starting AMAN[1] and AMAN[2] given to INITSHIP.
  double course, speed;
  // When this is false, SETAVTO switches the autopilot off and the rudder value below is applied.
  // Otherwise the rudder is ignored.
  bool autopilot;
  // For example, 110 puts 11.0 degrees on the spinner before "Set" is clicked.
  int set_course = -1;  // tenths of a degree, "Set" pressed; -1 none
  int rudder = 0;
  int order = 0;                   // telegraph label clicked before the first tick; 0 none
  // The second label is clicked after order2_at ticks, just before the next tick runs. With
  // order2_at 10, it lands between ticks 10 and 11.
  int order2_at = -1, order2 = 0;  // another order after this many ticks
  // Checks must run in rising tick order, because the tick loop only moves forward.
  std::vector<Check> checks;
  const char* readout = nullptr;  // "lblCurs" after the last check
};

const std::vector<Case>& cases() {
  // The table is built once and shared by dynamics_data and dynamics. Speeds move 0.05 knots a
  // tick: 12 to 15 takes 60 ticks, and 18 to 9 takes 180. The autopilot turns 0.5 degrees a tick,
  // so 0.2 reads -0.3 and then wraps to 359.5 on the next tick. The rudder figures show 1.3
  // degrees a tick at ±2 and 15–18 knots, 0.3 at -1 and 12 knots, and none at zero speed.
  static const std::vector<Case> table = {
      {"10.0 to 11.0 at Full Sea",
       10.0,
       18.0,
       true,
       110,
       0,
       0,
       -1,
       0,
       {{1, 10.5, 18, true, true, false},
        {2, 11.0, 18, true, false, false},
        {3, 11.0, 18, false, false, false}},
       "11.0"},
      {"0.2 to 350.0 across north",
       0.2,
       18.0,
       true,
       3500,
       0,
       0,
       -1,
       0,
       {{1, -0.3, 18, true, true, false},
        {2, 359.5, 18, true, true, false},
        {3, 359.0, 18, true, true, false},
        {20, 350.5, 18, true, true, false},
        {21, 350.0, 18, true, false, false},
        {22, 350.0, 18, false, false, false}},
       "350.0"},
      {"359.8 to 10.0 across north",
       359.8,
       18.0,
       true,
       100,
       0,
       0,
       -1,
       0,
       {{1, 360.3, 18, true, true, false},
        {2, 0.5, 18, true, true, false},
        {3, 1.0, 18, true, true, false},
        {21, 10.0, 18, true, false, false},
        {22, 10.0, 18, false, false, false}},
       "10.0"},
      {"set course equal to the course",
       45.0,
       12.0,
       true,
       450,
       0,
       0,
       -1,
       0,
       {{1, 45.0, 12, true, false, false}, {2, 45.0, 12, false, false, false}},
       "45.0"},
      {"rudder -2 at Full Sea wraps 0.3 to 359.0",
       0.3,
       18.0,
       false,
       -1,
       -2,
       0,
       -1,
       0,
       {{1, 359.0, 18, false, true, false}, {2, 358.0, 18, true, true, false}},
       "358.0"},
      {"rudder +2 at Full wraps 359.5 to 0.8",
       359.5,
       15.0,
       false,
       -1,
       2,
       0,
       -1,
       0,
       {{1, 0.8, 15, false, true, false}, {2, 1.6, 15, true, true, false}},
       "1.6"},
      {"rudder -1 at Half",
       20.0,
       12.0,
       false,
       -1,
       -1,
       0,
       -1,
       0,
       {{1, 19.7, 12, false, true, false}, {3, 19.1, 12, true, true, false}},
       "19.1"},
      {"autopilot turn at STOP stays pending",
       10.0,
       0.0,
       true,
       200,
       0,
       0,
       -1,
       0,
       {{1, 10.0, 0, true, true, false}, {30, 10.0, 0, true, true, false}},
       "10.0"},
      {"rudder over at STOP",
       90.0,
       0.0,
       false,
       -1,
       2,
       0,
       -1,
       0,
       {{1, 90.0, 0, false, true, false}, {5, 90.0, 0, true, true, false}},
       "90.0"},
      {"Half to Full and back to Half",
       0.0,
       12.0,
       true,
       -1,
       0,
       2,
       10,
       3,
       {{1, 0, 12.05, true, false, true},
        {10, 0, 12.5, true, false, true},
        {11, 0, 12.45, true, false, true},
        {25, 0, 12.0, false, false, false}},
       nullptr},
      {"Half to Full in 60 ticks",
       0.0,
       12.0,
       true,
       -1,
       0,
       2,
       -1,
       0,
       {{59, 0, 14.95, true, false, true},
        {60, 0, 15.0, true, false, false},
        {61, 0, 15.0, false, false, false}},
       nullptr},
      {"0 to 6 knots in 121 ticks",
       0.0,
       0.0,
       true,
       -1,
       0,
       5,
       -1,
       0,
       {{1, 0, 0.05, true, false, true},
        {120, 0, 6.0, true, false, true},
        {121, 0, 6.0, true, false, false},
        {122, 0, 6.0, false, false, false}},
       nullptr},
      {"Full Sea down to Slow",
       0.0,
       18.0,
       true,
       -1,
       0,
       4,
       -1,
       0,
       {{1, 0, 17.95, true, false, true}, {180, 0, 9.0, true, false, false}},
       nullptr},
  };
  return table;
}

}  // namespace

class ShipTest : public QObject {
  Q_OBJECT

 private slots:
  // The radar window and its label must exist, and MAIHANDLE must name them, before INITSHIP, so
  // the tick has a label to write. Qt Test runs these slots in declaration order, so later tests
  // start from the state each earlier one leaves.
  void initTestCase() {
    radar_state("EX1       ", "TRAINEE");
    ui::define_window({.name = W, .width = 1024, .height = 768});
    ui::define_label(W, {.name = "lblManeuv", .width = 100, .height = 20});
    MAIHANDLE = W;
    AMAN[1] = 45.0;
    AMAN[2] = 12.0;
    // With 45.0 degrees and 12 knots, INITSHIP lands on telegraph position 3 ("Half") with the set
    // course at 450 tenths, as built_panel expects.
    INITSHIP();
    QVERIFY(ui::window_exists(P));
  }

  void built_panel() {
    QCOMPARE(VALTEL, 3);
    QVERIFY(LAVTO);
    QCOMPARE(prop("sldRu", "Enabled").flag(), false);
    QCOMPARE(prop("cmdSetC", "Enabled").flag(), true);
    QCOMPARE(prop("SldTel", "Value").num(), 3.0);
    QCOMPARE(prop("spnSetC", "Value").num(), 450.0);
    QCOMPARE(prop("lblCurs", "Caption").text(), std::string(" 45.0"));
    QCOMPARE(prop("lblV", "Caption").text(), std::string("12.0"));
    // 379 is 329 + 25 × (3 − 1), the pointer row for position 3, matching the formula in
    // telegraph_labels.
    QCOMPARE(prop("lblTelInd1", "Row").num(), 379.0);
    const char* names[] = {"Full Sea", "Full", "Half", "Slow", "Dead Slow", "STOP"};
    for (int i = 1; i <= 6; ++i) {
      const std::string l = "lblTel" + std::to_string(i);
      QCOMPARE(prop(l, "Caption").text(), std::string(names[i - 1]));
      const base::Colour want = i == 3 ? base::Colour{255, 255, 255} : base::Colour{196, 196, 196};
      QVERIFY(prop(l, "BackColor").colour() == want);
    }
    QCOMPARE(prop("TmrShip", "Enabled").flag(), true);
    // Not topmost: it stays behind the topmost radar window until brought to the front.
    QCOMPARE(prop("", "TopMost").flag(), false);
    QCOMPARE(ui::get_property(W, "", "TopMost").flag(), true);
    QCOMPARE(prop("", "Row").num(), 50.0);
    QCOMPARE(prop("", "Col").num(), 785.0);
    QCOMPARE(prop("", "Width").num(), 220.0);
    QCOMPARE(prop("", "Height").num(), 520.0);
    QCOMPARE(prop("lblInd", "Caption").text(), std::string("\u00E7 \u00E8"));
    QCOMPARE(prop("lblTelInd1", "Caption").text(), std::string("\u00D8"));
  }

  // The readouts stand in the sunken client edge: shadow and dark shadow at the top
  // left, highlight and light at the bottom right.
  void readouts_have_the_sunken_edge() {
    // Pixel positions below are in panel coordinates.
    const QImage img = ui::testing::grab(P);
    const struct {
      const char* name;
      int col, row, width, height;
    } readouts[] = {
        {"lblCurs", 30, 60, 115, 30}, {"lblSetC", 30, 95, 95, 30}, {"lblV", 60, 280, 100, 30}};
    for (const auto& l : readouts) {
      // For "lblCurs" the middle column is 30 + 57 = 87, the right column is 144 and the bottom
      // row is 89.
      const int mid = l.col + l.width / 2, right = l.col + l.width - 1;
      const int bottom = l.row + l.height - 1;
      QVERIFY2(img.pixelColor(mid, l.row) == QColor(128, 128, 128), l.name);
      QVERIFY2(img.pixelColor(mid, l.row + 1) == QColor(64, 64, 64), l.name);
      QVERIFY2(img.pixelColor(mid, bottom - 1) == QColor(192, 192, 192), l.name);
      QVERIFY2(img.pixelColor(mid, bottom) == QColor(255, 255, 255), l.name);
      QVERIFY2(img.pixelColor(l.col, l.row + 10) == QColor(128, 128, 128), l.name);
      QVERIFY2(img.pixelColor(l.col + 1, l.row + 10) == QColor(64, 64, 64), l.name);
      QVERIFY2(img.pixelColor(right - 1, l.row + 10) == QColor(192, 192, 192), l.name);
      QVERIFY2(img.pixelColor(right, l.row + 10) == QColor(255, 255, 255), l.name);
    }
  }

  // The rudder lever colours the indicator through its change action when set by program.
  void rudder_indicator() {
    // SETAVTO toggles the autopilot, so calling it only when LAVTO is set leaves the rudder lever
    // in manual mode and enabled.
    if (LAVTO) SETAVTO();
    const base::Colour w{255, 255, 255}, r{200, 0, 0}, g{0, 200, 0};
    const struct {
      int rudder;
      base::Colour cells[4];
    } rows[] = {{-2, {r, r, w, w}}, {-1, {w, r, w, w}}, {0, {w, w, w, w}},
                {1, {w, w, g, w}},  {2, {w, w, g, g}},  {0, {w, w, w, w}}};
    for (const auto& row : rows) {
      ui::set_property(P, "sldRu", "Value", row.rudder);
      for (int i = 0; i < 4; ++i)
        QVERIFY2(prop("lblRu" + std::to_string(i + 1), "BackColor").colour() == row.cells[i],
                 (std::to_string(row.rudder) + " cell " + std::to_string(i + 1)).c_str());
    }
    // Back on the autopilot: rudder amidships, lever disabled, "Set" enabled, colours back.
    ui::set_property(P, "sldRu", "Value", 2);
    SETAVTO();
    QVERIFY(LAVTO);
    QCOMPARE(prop("sldRu", "Value").num(), 0.0);
    QCOMPARE(prop("sldRu", "Enabled").flag(), false);
    QCOMPARE(prop("cmdSetC", "Enabled").flag(), true);
    QVERIFY(prop("lblRu4", "BackColor").colour() == w);
    QVERIFY(prop("lblSetC", "FontColor").colour() == (base::Colour{255, 0, 0}));
    QVERIFY(prop("lblInd", "FontColor").colour() == (base::Colour{164, 164, 164}));
    // A second toggle goes to manual, where "Set" is disabled and the colours change. The third
    // toggle restores the autopilot for the tests that follow.
    SETAVTO();
    QCOMPARE(prop("cmdSetC", "Enabled").flag(), false);
    QVERIFY(prop("lblSetC", "FontColor").colour() == (base::Colour{128, 0, 0}));
    QVERIFY(prop("lblInd", "FontColor").colour() == (base::Colour{0, 255, 0}));
    SETAVTO();
  }

  // Each telegraph label moves the lever, lights itself and brings the pointer to its row.
  void telegraph_labels() {
    // With 12 knots the ship is at "Half", so every label but 3 orders a speed change and sets
    // LSETV.
    LSETV = false;
    AMAN[2] = 12.0;
    INITSHIP();
    for (int p = 1; p <= 6; ++p) {
      click_label("lblTel" + std::to_string(p));
      QCOMPARE(prop("SldTel", "Value").num(), double(p));
      // The pointer row is 329 + 25 × (p − 1): 329 for "Full Sea" and 454 for "STOP".
      QCOMPARE(prop("lblTelInd1", "Row").num(), double(329 + 25 * (p - 1)));
      for (int i = 1; i <= 6; ++i) {
        const base::Colour want =
            i == p ? base::Colour{255, 255, 255} : base::Colour{196, 196, 196};
        QVERIFY(prop("lblTel" + std::to_string(i), "BackColor").colour() == want);
      }
      QCOMPARE(LSETV, p != 3);
      // LSETV is cleared after each click, so the next click's flag is judged on its own.
      LSETV = false;
    }
    // The spinner wraps at both ends and shows the set course padded to five characters.
    ui::set_property(P, "spnSetC", "Value", 0);
    QCOMPARE(prop("lblSetC", "Caption").text(), std::string("  0.0"));
    ui::call_method(P, "spnSetC", "StepDown");
    QCOMPARE(prop("spnSetC", "Value").num(), 3599.0);
    QCOMPARE(prop("lblSetC", "Caption").text(), std::string("359.9"));
    ui::call_method(P, "spnSetC", "StepUp");
    QCOMPARE(prop("spnSetC", "Value").num(), 0.0);
  }

  // The lever's thumb stands beside the label of its position, "Full Sea" at the top;
  // dragging it, keys and wheel order the position it is moved to.
  void telegraph_lever_runs_from_full_sea_at_the_top() {
    LSETV = false;
    AMAN[2] = 15.0;  // "Full"
    // At 15 knots INITSHIP puts the lever on 2.
    INITSHIP();
    QCOMPARE(prop("SldTel", "Value").num(), 2.0);
    for (int p = 1; p <= 6; ++p) {
      // Lever and labels both start at row 330 of the panel; each label is 25 rows.
      const int row = thumb_at(p).y();
      // The thumb's row in lever pixels must fall inside the p-th 25-row band, for example 0..24
      // for "Full Sea".
      QVERIFY2(row >= 25 * (p - 1) && row < 25 * p, std::to_string(p).c_str());
    }
    QSlider* s = lever();
    // The drag starts on the handle itself, so it moves the thumb rather than paging.
    QTest::mousePress(s, Qt::LeftButton, {}, thumb_at(2));
    QTest::mouseMove(s, thumb_at(1));
    QTest::mouseRelease(s, Qt::LeftButton, {}, thumb_at(1));
    QCOMPARE(prop("SldTel", "Value").num(), 1.0);
    QCOMPARE(lit(), 1);
    QCOMPARE(prop("lblTelInd1", "Row").num(), 329.0);
    QVERIFY(LSETV);  // "Full Sea" is faster than "Full"
    // The lever needs keyboard focus before key clicks reach it.
    s->setFocus();
    // Down steps toward "STOP", to larger values; Up steps back toward "Full Sea".
    QTest::keyClick(s, Qt::Key_Down);
    QCOMPARE(prop("SldTel", "Value").num(), 2.0);
    QTest::keyClick(s, Qt::Key_Down);
    QCOMPARE(prop("SldTel", "Value").num(), 3.0);
    QTest::keyClick(s, Qt::Key_Up);
    QCOMPARE(prop("SldTel", "Value").num(), 2.0);
    QCOMPARE(lit(), 2);
    const QPoint at = thumb_at(2);
    // An angle delta of 120 is one wheel notch away from the user. From position 2 it brings the
    // lever to 1.
    QWheelEvent up(at, s->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                   false);
    QApplication::sendEvent(s, &up);
    QCOMPARE(prop("SldTel", "Value").num(), 1.0);
    QCOMPARE(lit(), 1);
  }

  // While the thumb is dragged, the lit label and the pointer follow it step by step.
  void telegraph_highlight_follows_the_dragged_thumb() {
    LSETV = false;
    AMAN[2] = 18.0;  // "Full Sea"
    INITSHIP();
    QSlider* s = lever();
    // The button is held down across every move, so each step is checked mid-drag, before any
    // release.
    QTest::mousePress(s, Qt::LeftButton, {}, thumb_at(1));
    for (int p = 2; p <= 6; ++p) {
      QTest::mouseMove(s, thumb_at(p));
      QCOMPARE(prop("SldTel", "Value").num(), double(p));
      QCOMPARE(lit(), p);
      QCOMPARE(prop("lblTelInd1", "Row").num(), double(329 + 25 * (p - 1)));
    }
    QTest::mouseRelease(s, Qt::LeftButton, {}, thumb_at(6));
    QCOMPARE(lit(), 6);
    QCOMPARE(prop("SldTel", "Value").num(), 6.0);
    // The drag ordered a speed change; it is cleared so later tests start without one.
    LSETV = false;
  }

  void dynamics_data() {
    QTest::addColumn<int>("index");
    // Each row carries only an index into the static table, and the case's name becomes the row's
    // name.
    for (std::size_t i = 0; i < cases().size(); ++i) QTest::newRow(cases()[i].name) << int(i);
  }

  void dynamics() {
    QFETCH(int, index);
    const Case& c = cases()[std::size_t(index)];
    LSTART = false;  // all of it acts in standby too
    // Pending turns and speed changes left by the previous case would otherwise change the
    // expected values.
    LSETCURS = LSETCURS1 = LSETV = false;
    // Every case starts on the autopilot, so one SETAVTO below is enough to reach manual mode.
    if (!LAVTO) SETAVTO();
    AMAN[1] = c.course;
    AMAN[2] = c.speed;
    INITSHIP();  // a later "Pulse": refresh
    // The caption is emptied so a check for "" is not fooled by the previous case's "Maneuvering".
    ui::set_property(W, "lblManeuv", "Caption", "");
    QCOMPARE(LSETV, false);
    if (!c.autopilot) {
      SETAVTO();
      QCOMPARE(LAVTO, false);
      // The rudder lever is enabled only off the autopilot, so setting it earlier would not stand
      // for a helm order.
      QCOMPARE(prop("sldRu", "Enabled").flag(), true);
      ui::set_property(P, "sldRu", "Value", c.rudder);
    }
    if (c.set_course >= 0) {
      ui::set_property(P, "spnSetC", "Value", c.set_course);
      click_button("cmdSetC");
      QVERIFY(LSETCURS);
    }
    if (c.order) {
      click_label("lblTel" + std::to_string(c.order));
      QCOMPARE(prop("SldTel", "Value").num(), double(c.order));
      QVERIFY(LSETV);
    }
    // One tick counter runs across all of a case's checks, so each check advances only from where
    // the last one stopped.
    int tick = 0;
    for (const Check& k : c.checks) {
      while (tick < k.tick) {
        // For "Half to Full and back", "Half" is clicked after 10 ticks at 12.5 knots, so tick 11
        // already reads 12.45.
        if (tick == c.order2_at) click_label("lblTel" + std::to_string(c.order2));
        TIMERSHIP();
        ++tick;
      }
      const std::string at = std::string(" at tick ") + std::to_string(tick);
      // The tolerance of 1e-9 expects the tick to reproduce the table's values to within rounding,
      // not just approximately.
      QVERIFY2(std::abs(AMAN[1].num() - k.course) < 1e-9,
               (std::to_string(AMAN[1].num()) + at).c_str());
      QVERIFY2(std::abs(AMAN[2].num() - k.speed) < 1e-9,
               (std::to_string(AMAN[2].num()) + at).c_str());
      QVERIFY2(maneuv() == (k.maneuvering ? "Maneuvering" : ""), (maneuv() + at).c_str());
      QVERIFY2(LSETCURS == k.turning, at.c_str());
      QVERIFY2(LSETV == k.changing, at.c_str());
      // The timer must stay enabled through the ticks, even once a turn or speed change ends.
      QCOMPARE(prop("TmrShip", "Enabled").flag(), true);
    }
    if (c.readout) QCOMPARE(prop("lblCurs", "Caption").text(), std::string(c.readout));
    // A finished speed change leaves the ordered position in effect.
    if (!LSETV) QCOMPARE(VALTEL, int(prop("SldTel", "Value").num()));
    if (c.order)
      QCOMPARE(prop("lblV", "Caption").text(),
               base::trim(base::number_to_text(AMAN[2].num(), 4, 1)));
  }
};

ORVEX_QTEST_MAIN(ShipTest)
#include "test_ship.moc"
