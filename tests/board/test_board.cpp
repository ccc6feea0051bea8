// The manoeuvring board on its real window: typing into the masked fields, leaving
// them, pressing the buttons, and reading back results, markers, drawings and pixels.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "board/board.h"
#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/system.h"
#include "ui/testing.h"

using namespace shell;
using namespace board;

namespace {

const char* const kWin = "WinPlan";

const std::vector<std::string> kFields = {"txtCurs",  "txtV",  "txtT1",   "txtPel1",
                                          "txtDist1", "txtT2", "txtPel2", "txtDist2",
                                          "txtCurs2", "txtV2", "txtDM"};
const std::vector<std::string> kResults = {"lblDk", "lblTk",  "lblKc",  "lblVc",  "lblKo",
                                           "lblVo", "lblDk2", "lblTk2", "lblKo2", "lblVo2"};

QWidget* widget(const std::string& control) {
  return ui::testing::control_widget(kWin, control);
}

std::string caption(const std::string& label) {
  return ui::get_property(kWin, label, "Caption").text();
}

double value(const std::string& field) {
  return ui::get_property(kWin, field, "Value").num();
}

double pos(const std::string& control, const char* which) {
  return ui::get_property(kWin, control, which).num();
}

bool enabled(const std::string& control) {
  return ui::get_property(kWin, control, "Enabled").flag();
}

// Clicks a field, which selects its text.
void select(const std::string& field) {
  QWidget* w = widget(field);
  QVERIFY2(w, field.c_str());
  // A click into the field that has the focus only places the cursor.
  const bool had = w->hasFocus();
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
  QTRY_VERIFY2(w->hasFocus(), field.c_str());
  if (had) QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  QVERIFY2(static_cast<QLineEdit*>(w)->hasSelectedText(), field.c_str());
}

// Types over a field's text with key clicks.
void type(const std::string& field, const std::string& text) {
  select(field);
  QTest::keyClicks(widget(field), QString::fromStdString(text));
}

// Pastes over a field's text with Ctrl+V.
void paste(const std::string& field, const std::string& text) {
  select(field);
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  QTest::keyClick(widget(field), Qt::Key_V, Qt::ControlModifier);
}

void press(const std::string& button) {
  QWidget* w = widget(button);
  QVERIFY2(w, button.c_str());
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Runs the board with the scenario inside its window's loop; then "Закрыть".
bool with_board(const std::function<void()>& scenario) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ui::testing::window_widget(kWin)->activateWindow();
    scenario();
    ran = true;
    if (ui::window_exists(kWin)) press("cmdClose");
  });
  PLANSHET();
  return ran && !ui::window_exists(kWin);
}

// A number as typed, a comma standing for the point.
double number(QString typed) {
  return typed.replace(',', '.').toDouble();
}

struct Sighting {
  const char* time;
  const char* bearing;
  const char* distance;
};

// Own course and speed and the two sightings, typed, then "Рассчитать".
void target(const char* course, const char* speed, Sighting s1, Sighting s2) {
  type("txtCurs", course);
  type("txtV", speed);
  type("txtT1", s1.time);
  type("txtPel1", s1.bearing);
  type("txtDist1", s1.distance);
  type("txtT2", s2.time);
  type("txtPel2", s2.bearing);
  type("txtDist2", s2.distance);
  press("cmdRC");
}

void manoeuvre(const char* course, const char* speed, const char* distance) {
  type("txtCurs2", course);
  type("txtV2", speed);
  type("txtDM", distance);
  press("cmdRM");
}

struct Point {
  double row, col;
};

Point ray(Point from, double degrees, double pixels) {
  const double a = degrees * std::numbers::pi / 180;
  return {from.row - pixels * std::cos(a), from.col + pixels * std::sin(a)};
}

// Whether a pixel within one of (row, col) of the grabbed window has the colour.
bool near_colour(const QImage& img, Point p, QColor colour) {
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc)
      if (img.pixelColor(int(p.col) + dc, int(p.row) + dr) == colour) return true;
  return false;
}

std::map<std::string, std::string> snapshot() {
  std::map<std::string, std::string> out;
  for (const auto& f : kFields) out[f] = ui::get_property(kWin, f, "Text").text();
  for (const auto& l : kResults) out[l] = caption(l);
  return out;
}

}  // namespace

class BoardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
    set_run_look();
  }

  void opening_shows_the_initial_inputs_and_bare_results() {
    QVERIFY(with_board([] {
      QCOMPARE(ui::get_property(kWin, "", "Width").num(), 850);
      QCOMPARE(ui::get_property(kWin, "", "Height").num(), 640);
      const ui::Size screen = ui::screen_size();
      QCOMPARE(
          ui::testing::window_widget(kWin)->pos(),
          QPoint(std::max(0, (screen.width - 850) / 2), std::max(0, (screen.height - 640) / 2)));
      QCOMPARE(value("txtCurs"), 0.0);
      QCOMPARE(value("txtV"), 12.0);
      QCOMPARE(ui::get_property(kWin, "txtT1", "Value").text(), std::string("00:00"));
      QCOMPARE(ui::get_property(kWin, "txtT2", "Value").text(), std::string("00:06"));
      for (const char* f :
           {"txtPel1", "txtDist1", "txtPel2", "txtDist2", "txtCurs2", "txtV2", "txtDM"})
        QCOMPARE(value(f), 0.0);
      QCOMPARE(ui::get_property(kWin, "txtCurs", "Text").text(), std::string("  0.0"));
      QCOMPARE(ui::get_property(kWin, "txtV", "Text").text(), std::string("12.0"));
      const std::vector<std::string> bare = {
          "Dкр=", "Tкр=", "Кц=", "Vц=", "Кo=", "Vo=", "Dкр=", "Tкр=", "Кo=", "Vo="};
      for (std::size_t i = 0; i < kResults.size(); ++i) QCOMPARE(caption(kResults[i]), bare[i]);
      for (const auto& f : kFields)
        QCOMPARE(ui::get_property(kWin, f, "BackColor").colour(), base::Colour(240, 240, 240));
      // The markers wait off the visible area, blinking.
      QCOMPARE(pos("lblT1", "Row"), 0.0);
      QCOMPARE(pos("lblT1", "Col"), -10.0);
      QCOMPARE(pos("lblT2", "Col"), -10.0);
      QCOMPARE(pos("lblTM", "Row"), 30.0);
      QCOMPARE(pos("lblTM", "Col"), -10.0);
      QVERIFY(ui::get_property(kWin, "lblTM", "Blink").flag());
      QVERIFY(!enabled("cmdRM"));
      press("cmdRM");
      QCOMPARE(ui::stored_drawing_count(kWin), 0);
      QCOMPARE(caption("lblDk2"), std::string("Dкр="));
    }));
  }

  void markers_blink_every_half_second() {
    QVERIFY(with_board([] {
      // A loaded machine may hold a phase back, never bring it forward: the phases are
      // waited for as long as it takes. It may also see the first change late, which
      // shortens the first phase as measured: four phases are timed together, and they
      // may not be shorter than four half seconds, less the timer's 5% of slack and up to
      // 300 ms of such lateness.
      for (const char* m : {"lblT1", "lblT2", "lblTM"}) {
        bool shown = ui::get_property(kWin, m, "BlinkShown").flag();
        QTRY_COMPARE_WITH_TIMEOUT(ui::get_property(kWin, m, "BlinkShown").flag(), !shown, 10000);
        QElapsedTimer phases;
        phases.start();
        for (int phase = 0; phase < 4; ++phase) {
          QTRY_COMPARE_WITH_TIMEOUT(ui::get_property(kWin, m, "BlinkShown").flag(), shown, 10000);
          shown = !shown;
        }
        QVERIFY2(phases.elapsed() >= 1600, std::to_string(phases.elapsed()).c_str());
      }
    }));
  }

  void worked_examples_data() {
    QTest::addColumn<QStringList>("inputs");   // course, speed, t1, p1, d1, t2, p2, d2
    QTest::addColumn<QStringList>("results");  // the six texts after the prefixes
    QTest::addColumn<int>("samples");
    QTest::addColumn<QList<double>>("sightings");  // T1 and T2 where given, else empty
    QTest::addColumn<QStringList>("moves");        // new course, new speed, Dм typed; or empty
    QTest::addColumn<QList<double>>("after");      // Dм clamped, sample number, t, d, TM
    QTest::addColumn<QStringList>("results2");     // Dкр, Tкр, Кo, Vo of the manoeuvre

    const QStringList a = {"0", "12", "0000", "45", "8", "0006", "44", "7"};
    const QStringList ra = {"1.0", "00:46:36", "306.0", "9.8", "232.0", "10.1"};
    const QList<double> ta = {150.2944, 489.7056, 168.9386, 465.8783};
    const QStringList g = {"0", "30", "0000", "180", "5", "0001", "180", "5.5"};
    const QStringList rg = {"5.1", "00:00:12", "0.0", "0.0", "180.0", "30.0"};
    QTest::newRow("A") << a << ra << 300 << ta << QStringList{} << QList<double>{} << QStringList{};
    QTest::newRow("B") << QStringList{"0", "12", "0000", "0", "8", "0006", "0", "6"}
                       << QStringList{"0.0", "00:24:00", "180.0", "8.0", "180.0", "20.0"} << 267
                       << QList<double>{80, 320, 140, 320} << QStringList{} << QList<double>{}
                       << QStringList{};
    QTest::newRow("C") << QStringList{"0", "12", "0000", "0", "8", "0012", "0", "6"}
                       << QStringList{"0.0", "00:48:00", "0.0", "2.0", "180.0", "10.0"} << 535
                       << QList<double>{} << QStringList{} << QList<double>{} << QStringList{};
    QTest::newRow("D") << QStringList{"0", "12", "0000", "180", "3", "0006", "180", "4"}
                       << QStringList{"3.0", "00:00:12", "0.0", "2.0", "180.0", "10.0"} << 205
                       << QList<double>{} << QStringList{} << QList<double>{} << QStringList{};
    QTest::newRow("E") << QStringList{"30", "12", "0010", "90", "5", "0010", "60", "6"}
                       << QStringList{"5.0", "00:00:12", "30.0", "12.0", "3.7", "0.0"} << 600
                       << QList<double>{} << QStringList{} << QList<double>{} << QStringList{};
    QTest::newRow("F") << QStringList{"0", "12", "0006", "45", "8", "0000", "44", "7"}
                       << QStringList{"8.0", "00:00:12", "23.6", "19.9", "232.0", "-10.1"} << 157
                       << QList<double>{} << QStringList{} << QList<double>{} << QStringList{};
    QTest::newRow("G") << g << rg << 48 << QList<double>{470, 320, 485, 320} << QStringList{}
                       << QList<double>{} << QStringList{};
    // The first sample, 247.5 pixels out, counts as 248: 8.3 miles, not 8.2.
    QTest::newRow("opening ahead, half a pixel")
        << QStringList{"0", "12", "0000", "0", "8.2", "0006", "0", "9.7"}
        << QStringList{"8.3", "00:00:12", "0.0", "27.0", "0.0", "15.0"} << 32
        << QList<double>{74, 320, 29, 320} << QStringList{} << QList<double>{} << QStringList{};
    // The Russian desktop's decimal comma, typed, is the point.
    const QStringList r = {"1.3", "00:29:24", "316.9", "29.7", "314.4", "15.3"};
    QTest::newRow("decimal points")
        << QStringList{"319.5", "14.4", "0000", "144.2", "7.7", "0006", "146.6", "6.2"} << r << 300
        << QList<double>{} << QStringList{} << QList<double>{} << QStringList{};
    QTest::newRow("decimal commas")
        << QStringList{"319,5", "14,4", "0000", "144,2", "7,7", "0006", "146,6", "6,2"} << r << 300
        << QList<double>{} << QStringList{} << QList<double>{} << QStringList{};
    QTest::newRow("A, 60/12 at 4") << a << ra << 300 << ta << QStringList{"60", "12", "4"}
                                   << QList<double>{4, 121, 1452, 120, 225.5344, 393.4028}
                                   << QStringList{"3.1", "00:08:12", "269.25", "18.32"};
    QTest::newRow("A, 60/12 at 0") << a << ra << 300 << ta << QStringList{"60", "12", "0"}
                                   << QList<double>{1.0, 228, 2736, 30, 292.0689, 308.2425}
                                   << QStringList{"1.0", "00:00:12", "269.25", "18.32"};
    QTest::newRow("A, 60/12 at 9") << a << ra << 300 << ta << QStringList{"60", "12", "9"}
                                   << QList<double>{8, 1, 12, 239, 150.9162, 488.9097}
                                   << QStringList{"5.6", "00:17:12", "269.25", "18.32"};
    // A manoeuvre distance in tenths that binary multiplication puts just below its pixel
    // count: 4.1 miles are 123 pixels, 8.2 miles 246.
    QTest::newRow("A, 60/12 at 4.1") << a << ra << 300 << ta << QStringList{"60", "12", "4.1"}
                                     << QList<double>{4.1, 118, 1416, 123, 223.6689, 395.7905}
                                     << QStringList{"3.2", "00:07:48", "269.25", "18.32"};
    QTest::newRow("ahead, 90/12 at 8.2")
        << QStringList{"0", "12", "0000", "0", "9", "0006", "0", "7"}
        << QStringList{"0.0", "00:27:00", "180.0", "8.0", "180.0", "20.0"} << 282
        << QList<double>{50, 320, 110, 320} << QStringList{"90", "12", "8.2"}
        << QList<double>{8.2, 12, 144, 246, 74, 320}
        << QStringList{"6.8", "00:16:24", "236.31", "14.42"};
    QTest::newRow("G, 90/10 at 0")
        << g << rg << 48 << QList<double>{470, 320, 485, 320} << QStringList{"90", "10", "0"}
        << QList<double>{5.1, 1, 12, 153, 473, 320}
        << QStringList{"5.1", "00:00:12", "270.00", "10.00"};
  }

  void worked_examples() {
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, results);
    QFETCH(int, samples);
    QFETCH(QList<double>, sightings);
    QFETCH(QStringList, moves);
    QFETCH(QList<double>, after);
    QFETCH(QStringList, results2);
    QVERIFY(with_board([&] {
      const auto in = [&](int i) { return inputs[i].toStdString(); };
      target(in(0).c_str(), in(1).c_str(), {in(2).c_str(), in(3).c_str(), in(4).c_str()},
             {in(5).c_str(), in(6).c_str(), in(7).c_str()});
      // The numbers typed, read as the calculation reads them.
      for (int i : {0, 1, 3, 4, 6, 7}) QCOMPARE(value(kFields[i]), number(inputs[i]));
      const char* labels[] = {"lblDk", "lblTk", "lblKc", "lblVc", "lblKo", "lblVo"};
      const char* prefixes[] = {"Dкр=", "Tкр=", "Кц=", "Vц=", "Кo=", "Vo="};
      const char* suffixes[] = {"", "", "°", "", "°", ""};
      for (int i = 0; i < 6; ++i)
        QCOMPARE(caption(labels[i]),
                 prefixes[i] + results[i].toStdString() + std::string(suffixes[i]));
      QCOMPARE(int(ADKRO.size()), samples);
      QVERIFY(enabled("cmdRM"));
      // The markers' top-left corners on the sightings, fractions kept.
      const Point c{320, 320};
      const Point t1 = ray(c, number(inputs[3]), number(inputs[4]) * 30);
      const Point t2 = ray(c, number(inputs[6]), number(inputs[7]) * 30);
      QCOMPARE(pos("lblT1", "Row"), t1.row);
      QCOMPARE(pos("lblT1", "Col"), t1.col);
      QCOMPARE(pos("lblT2", "Row"), t2.row);
      QCOMPARE(pos("lblT2", "Col"), t2.col);
      if (!sightings.isEmpty()) {
        QVERIFY(std::fabs(pos("lblT1", "Row") - sightings[0]) < 5e-5);
        QVERIFY(std::fabs(pos("lblT1", "Col") - sightings[1]) < 5e-5);
        QVERIFY(std::fabs(pos("lblT2", "Row") - sightings[2]) < 5e-5);
        QVERIFY(std::fabs(pos("lblT2", "Col") - sightings[3]) < 5e-5);
      }
      if (moves.isEmpty()) return;

      const int lines = ui::stored_drawing_count(kWin);
      const auto m = [&](int i) { return moves[i].toStdString(); };
      manoeuvre(m(0).c_str(), m(1).c_str(), m(2).c_str());
      QVERIFY(ui::stored_drawing_count(kWin) > lines);
      QCOMPARE(value("txtDM"), after[0]);
      const TrackSample& s = ADKRO[std::size_t(after[1]) - 1];
      QCOMPARE(s.t, int(after[2]));
      QCOMPARE(s.d, int(after[3]));
      QVERIFY(std::fabs(s.row - after[4]) < 5e-5);
      QVERIFY(std::fabs(s.col - after[5]) < 5e-5);
      QCOMPARE(pos("lblTM", "Row"), s.row - 2);
      QCOMPARE(pos("lblTM", "Col"), s.col - 2);
      QCOMPARE(caption("lblDk2"), "Dкр=" + results2[0].toStdString());
      QCOMPARE(caption("lblTk2"), "Tкр=" + results2[1].toStdString());
      QCOMPARE(caption("lblKo2"), "Кo=" + results2[2].toStdString() + "°");
      QCOMPARE(caption("lblVo2"), "Vo=" + results2[3].toStdString());
      // The target block stays as the target calculation left it.
      QCOMPARE(caption("lblDk"), "Dкр=" + results[0].toStdString());
      QCOMPARE(int(ADKRO.size()), samples);
    }));
  }

  // The stored drawings of case A and its first manoeuvre: every element of the
  // construction in order, with its ends, colour, width and tip mark.
  void drawings_come_in_the_order_of_the_construction() {
    QVERIFY(with_board([] {
      target("0", "12", {"0000", "45", "8"}, {"0006", "44", "7"});
      manoeuvre("60", "12", "4");
      const auto lines = ui::testing::stored_lines(kWin);
      const auto pens = ui::testing::stored_line_pens(kWin);
      const QColor red(255, 0, 0), blue(0, 0, 255), black(0, 0, 0), magenta(255, 0, 255);
      const Point c{320, 320}, t1{150.2943725152286, 489.7056274847714};
      const Point tm{225.53436141477727, 393.4028332864939};
      const Point r = ray(t1, 232.0, 10.1 * 3), o = ray(t1, 180, 36);
      const Point o2 = ray(tm, 240, 36), r2 = ray(o2, 306.0, 9.8 * 3);
      std::size_t i = 0;
      auto at = [](Point p, int row, int col) {
        return std::abs(int(p.row) - row) <= 1 && std::abs(int(p.col) - col) <= 1;
      };
      // A vector: its line of width 2 and the two strokes of its tip mark, width 4,
      // over the 10 pixels that end 5 short of the tip.
      auto vector = [&](const char* what, Point from, Point to, QColor pen) {
        QVERIFY2(i + 3 <= lines.size(), what);
        const auto& l = lines[i];
        QVERIFY2(at(from, l[0], l[1]) && at(to, l[2], l[3]), what);
        QVERIFY2(l[4] == 2 && pens[i] == pen, what);
        const double len = std::hypot(to.row - from.row, to.col - from.col);
        const Point tip5{to.row + (from.row - to.row) * 5 / len,
                         to.col + (from.col - to.col) * 5 / len};
        const auto& m2 = lines[i + 2];
        QVERIFY2(lines[i + 1][4] == 4 && m2[4] == 4 && pens[i + 1] == pen && pens[i + 2] == pen,
                 what);
        QVERIFY2(at(tip5, m2[2], m2[3]), what);
        i += 3;
      };
      // A track: one line of width 1 from its start to each step.
      auto track = [&](const char* what, Point from, int steps, QColor pen) {
        QVERIFY2(i + std::size_t(steps) <= lines.size(), what);
        for (int k = 0; k < steps; ++k, ++i) {
          QVERIFY2(lines[i][0] == int(from.row) && lines[i][1] == int(from.col), what);
          QVERIFY2(lines[i][4] == 1 && pens[i] == pen, what);
        }
      };
      vector("own vector at the centre", c, ray(c, 0, 36), blue);
      track("observed track", t1, 300, red);
      QVERIFY(at(ray(t1, 232.0, 10.1 * 30), lines[i - 1][2], lines[i - 1][3]));
      vector("relative vector", t1, r, red);
      vector("own vector of the triangle", o, t1, blue);
      vector("target vector", o, r, black);
      vector("new own vector at the centre", c, ray(c, 60, 36), blue);
      vector("new own vector of the triangle", o2, tm, blue);
      vector("target vector of the new triangle", o2, r2, black);
      vector("new relative vector", tm, r2, magenta);
      track("manoeuvre track", tm, 202, magenta);
      QCOMPARE(i, lines.size());
    }));
  }

  // Of several samples at the smallest distance the earliest is the CPA; of several
  // within the manoeuvre distance the earliest starts the manoeuvre.
  void ties_go_to_the_earliest_sample() {
    QVERIFY(with_board([] {
      target("0", "12", {"0000", "45", "8"}, {"0006", "44", "7"});
      std::vector<int> at29, at30;
      for (const auto& s : ADKRO) {
        if (s.d == 29) at29.push_back(s.t);
        if (s.d == 30) at30.push_back(s.t);
      }
      QVERIFY(at29.size() > 1);
      QCOMPARE(at29.front(), 2796);
      QCOMPARE(ADKR->t, 2796);
      QCOMPARE(caption("lblTk"), std::string("Tкр=00:46:36"));
      QVERIFY(at30.size() > 1);
      manoeuvre("60", "12", "0");
      QCOMPARE(pos("lblTM", "Row"), ADKRO[227].row - 2);
      QCOMPARE(ADKRO[227].t, at30.front());
    }));
  }

  void guards_change_nothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::newRow("own speed 0") << "txtV"
                                 << "0";
    QTest::newRow("D1 0.9") << "txtDist1"
                            << "0.9";
    QTest::newRow("D2 0.9") << "txtDist2"
                            << "0.9";
  }

  void guards_change_nothing() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QVERIFY(with_board([&] {
      // A guard on a fresh board leaves the manoeuvre button disabled.
      type("txtDist1", "8");
      type("txtDist2", "7");
      type(field.toStdString(), typed.toStdString());
      press("cmdRC");
      QCOMPARE(ui::stored_drawing_count(kWin), 0);
      QVERIFY(!enabled("cmdRM"));
      QCOMPARE(caption("lblDk"), std::string("Dкр="));
      QCOMPARE(pos("lblT1", "Col"), -10.0);

      // After a completed calculation a guard keeps everything it left.
      type("txtV", "12");
      type("txtDist1", "8");
      type("txtDist2", "7");
      type("txtPel1", "45");
      type("txtPel2", "44");
      press("cmdRC");
      const auto before = snapshot();
      const int lines = ui::stored_drawing_count(kWin);
      const double row = pos("lblT1", "Row"), dkr = DKR;
      const std::size_t samples = ADKRO.size();
      type("txtPel1", "100");
      type(field.toStdString(), typed.toStdString());
      press("cmdRC");
      QCOMPARE(ui::stored_drawing_count(kWin), lines);
      QCOMPARE(pos("lblT1", "Row"), row);
      QCOMPARE(DKR, dkr);
      QCOMPARE(ADKRO.size(), samples);
      QVERIFY(enabled("cmdRM"));
      auto now = snapshot();
      for (const auto& l : kResults) QCOMPARE(now[l], before.at(l));
    }));
  }

  // Distances of exactly 1 pass; samples on rows and columns 25 and 615 count; the four
  // axis bearings; a relative speed of exactly 10.0 takes the 7200-second horizon.
  void boundaries_data() {
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("ko");
    QTest::addColumn<QString>("vo");
    QTest::addColumn<int>("samples");
    QTest::addColumn<double>("row");  // of the last sample
    QTest::addColumn<double>("col");
    QTest::addColumn<bool>("left");  // the track left the square before its horizon
    QTest::newRow("north to row 25")
        << QStringList{"0", "12", "0000", "0", "1", "0006", "0", "1.5"} << "0.0"
        << "5.0" << 530 << 25.0 << 320.0 << true;
    QTest::newRow("south to row 615")
        << QStringList{"0", "12", "0000", "0", "1.5", "0003", "0", "1"} << "180.0"
        << "10.0" << 340 << 615.0 << 320.0 << true;
    QTest::newRow("east to column 615")
        << QStringList{"0", "12", "0000", "90", "1", "0006", "90", "1.5"} << "90.0"
        << "5.0" << 530 << 320.0 << 615.0 << true;
    QTest::newRow("west to column 25")
        << QStringList{"0", "12", "0000", "90", "1.5", "0003", "90", "1"} << "270.0"
        << "10.0" << 340 << 320.0 << 25.0 << true;
    // Row 25 reached through steps whose binary sum falls just short of it.
    QTest::newRow("north to row 25 from 1.5 miles")
        << QStringList{"0", "12", "0000", "0", "1.5", "0006", "0", "2.5"} << "0.0"
        << "10.0" << 250 << 25.0 << 320.0 << true;
    // Exactly 10.0 knots keeps the track for 7200 seconds; 10.1 for 3600.
    QTest::newRow("10.0 knots, 7200 s")
        << QStringList{"0", "12", "0000", "315", "9.8", "0006", "315", "8.8"} << "135.0"
        << "10.0" << 600 << 536.3746750430836 << 536.3746750430835 << false;
    QTest::newRow("10.1 knots, 3600 s")
        << QStringList{"0", "12", "0000", "315", "9.8", "0006", "316", "8.8"} << "126.3"
        << "10.1" << 300 << 291.4905995073186 << 356.3068758524553 << false;
  }

  void boundaries() {
    QFETCH(QStringList, inputs);
    QFETCH(QString, ko);
    QFETCH(QString, vo);
    QFETCH(int, samples);
    QFETCH(double, row);
    QFETCH(double, col);
    QFETCH(bool, left);
    QVERIFY(with_board([&] {
      const auto in = [&](int i) { return inputs[i].toStdString(); };
      target(in(0).c_str(), in(1).c_str(), {in(2).c_str(), in(3).c_str(), in(4).c_str()},
             {in(5).c_str(), in(6).c_str(), in(7).c_str()});
      QCOMPARE(caption("lblKo"), "Кo=" + ko.toStdString() + "°");
      QCOMPARE(caption("lblVo"), "Vo=" + vo.toStdString());
      QCOMPARE(int(ADKRO.size()), samples);
      QVERIFY(std::fabs(ADKRO.back().row - row) < 1e-9);
      QVERIFY(std::fabs(ADKRO.back().col - col) < 1e-9);
      if (left) {
        const auto on = [](double x) {
          return std::fabs(x - 25) < 1e-9 || std::fabs(x - 615) < 1e-9;
        };
        QVERIFY(on(ADKRO.back().row) || on(ADKRO.back().col));
      } else {
        QCOMPARE(ADKRO.back().t, samples * 12);
      }
      // Own vector, the steps (with the one out of the square), triangle.
      QCOMPARE(ui::stored_drawing_count(kWin), 3 + samples + (left ? 1 : 0) + 9);
    }));
  }

  // Sightings on one line through the centre make a relative vector along an axis; the
  // points that the cosines and sines give lie a rounding step beside it, which must not
  // turn due north into 360.0. From 359.95 up a course does read 360.0.
  void relative_courses_along_the_axes_read_their_axis_data() {
    QTest::addColumn<QString>("bearing1");
    QTest::addColumn<QString>("bearing2");
    QTest::addColumn<QList<double>>("distances");  // pairs D1, D2 in whole miles
    QTest::addColumn<QString>("ko");
    // Every pair of whole miles from 1 to 10, closing in or opening out.
    const auto pairs = [](bool closing) {
      QList<double> out;
      for (int d1 = 1; d1 <= 10; ++d1)
        for (int d2 = 1; d2 <= 10; ++d2)
          if (closing ? d2 < d1 : d2 > d1) out << d1 << d2;
      return out;
    };
    QTest::newRow("0, closing from the south") << "180"
                                               << "180" << pairs(true) << "0.0";
    QTest::newRow("0, opening to the north") << "0"
                                             << "0" << pairs(false) << "0.0";
    QTest::newRow("90, closing from the west") << "270"
                                               << "270" << pairs(true) << "90.0";
    QTest::newRow("90, opening to the east") << "90"
                                             << "90" << pairs(false) << "90.0";
    QTest::newRow("180, closing from the north") << "0"
                                                 << "0" << pairs(true) << "180.0";
    QTest::newRow("180, opening to the south") << "180"
                                               << "180" << pairs(false) << "180.0";
    QTest::newRow("270, closing from the east") << "90"
                                                << "90" << pairs(true) << "270.0";
    QTest::newRow("270, opening to the west") << "270"
                                              << "270" << pairs(false) << "270.0";
    // 359.975 degrees: a real course just west of north.
    QTest::newRow("359.975") << "180"
                             << "180.1" << QList<double>{5, 1} << "360.0";
  }

  void relative_courses_along_the_axes_read_their_axis() {
    QFETCH(QString, bearing1);
    QFETCH(QString, bearing2);
    QFETCH(QList<double>, distances);
    QFETCH(QString, ko);
    QVERIFY(with_board([&] {
      const std::string p1 = bearing1.toStdString(), p2 = bearing2.toStdString();
      for (qsizetype i = 0; i + 1 < distances.size(); i += 2) {
        const std::string d1 = std::to_string(int(distances[i]));
        const std::string d2 = std::to_string(int(distances[i + 1]));
        target("0", "12", {"0000", p1.c_str(), d1.c_str()}, {"0006", p2.c_str(), d2.c_str()});
        const std::string seen = caption("lblKo");
        QVERIFY2(seen == "Кo=" + ko.toStdString() + "°",
                 (d1 + " to " + d2 + " miles: " + seen).c_str());
        press("cmdCM");  // the next pair on a clear sheet
      }
    }));
  }

  void clamps_on_leaving_a_field_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("kept");
    QTest::addColumn<bool>("pasted");  // by Ctrl+V, not typed
    QTest::newRow("course 360") << "txtCurs"
                                << "360" << 0.0 << false;
    QTest::newRow("course 359.9") << "txtCurs"
                                  << "359.9" << 359.9 << false;
    QTest::newRow("bearing 1 360") << "txtPel1"
                                   << "360" << 0.0 << false;
    QTest::newRow("bearing 2 360") << "txtPel2"
                                   << "360" << 0.0 << false;
    QTest::newRow("new course 360") << "txtCurs2"
                                    << "360" << 0.0 << false;
    QTest::newRow("new course 359.9") << "txtCurs2"
                                      << "359.9" << 359.9 << false;
    QTest::newRow("distance 1 10.5") << "txtDist1"
                                     << "10.5" << 10.0 << false;
    QTest::newRow("distance 1 10.0") << "txtDist1"
                                     << "10.0" << 10.0 << false;
    QTest::newRow("distance 2 10.5") << "txtDist2"
                                     << "10.5" << 10.0 << false;
    QTest::newRow("distance 2 99.9") << "txtDist2"
                                     << "99.9" << 10.0 << false;
    QTest::newRow("manoeuvre distance 12") << "txtDM"
                                           << "12" << 12.0 << false;
    QTest::newRow("own speed 99.9") << "txtV"
                                    << "99.9" << 99.9 << false;
    QTest::newRow("new speed 45.5") << "txtV2"
                                    << "45.5" << 45.5 << false;
    QTest::newRow("new speed 45,5") << "txtV2"
                                    << "45,5" << 45.5 << false;
    QTest::newRow("distance 1 7,25") << "txtDist1"
                                     << "7,25" << 7.2 << false;
    // A comma from the clipboard is the point as a typed one is: not 455, 72.5 and 41.
    QTest::newRow("bearing 1 45,5 pasted") << "txtPel1"
                                           << "45,5" << 45.5 << true;
    QTest::newRow("distance 1 7,25 pasted") << "txtDist1"
                                            << "7,25" << 7.2 << true;
    QTest::newRow("manoeuvre distance 4,1 pasted") << "txtDM"
                                                   << "4,1" << 4.1 << true;
  }

  void clamps_on_leaving_a_field() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, kept);
    QFETCH(bool, pasted);
    QVERIFY(with_board([&] {
      (pasted ? paste : type)(field.toStdString(), typed.toStdString());
      type("txtT1", "");  // leave by clicking into another field
      QCOMPARE(value(field.toStdString()), kept);
    }));
  }

  // Case A with its first sighting's bearing and distance pasted in Russian form.
  void case_a_with_the_first_sighting_pasted() {
    QVERIFY(with_board([] {
      type("txtCurs", "0");
      type("txtV", "12");
      type("txtT1", "0000");
      paste("txtPel1", "45,0");
      paste("txtDist1", "8,0");
      type("txtT2", "0006");
      type("txtPel2", "44");
      type("txtDist2", "7");
      press("cmdRC");
      QCOMPARE(value("txtPel1"), 45.0);
      QCOMPARE(value("txtDist1"), 8.0);
      QCOMPARE(caption("lblDk"), std::string("Dкр=1.0"));
      QCOMPARE(caption("lblTk"), std::string("Tкр=00:46:36"));
    }));
  }

  void a_field_is_white_exactly_while_it_has_the_focus() {
    QVERIFY(with_board([] {
      const base::Colour white{255, 255, 255}, grey{240, 240, 240};
      for (const auto& f : kFields) {
        type(f, "");
        for (const auto& other : kFields)
          QCOMPARE(ui::get_property(kWin, other, "BackColor").colour(), other == f ? white : grey);
        QWidget* w = widget(f);
        const QImage img = ui::testing::grab(kWin);
        QCOMPARE(img.pixelColor(w->x() + w->width() / 2, w->y() + 3), QColor(255, 255, 255));
      }
      press("cmdCM");  // the button takes the focus
      for (const auto& f : kFields) QCOMPARE(ui::get_property(kWin, f, "BackColor").colour(), grey);
      QWidget* w = widget("txtV");
      QCOMPARE(ui::testing::grab(kWin).pixelColor(w->x() + w->width() / 2, w->y() + 3),
               QColor(240, 240, 240));
    }));
  }

  // Case A and its first manoeuvre on the grabbed window, then "Очистить".
  void drawings_show_and_clearing_removes_them() {
    QVERIFY(with_board([] {
      target("0", "12", {"0000", "45", "8"}, {"0006", "44", "7"});
      manoeuvre("60", "12", "4");
      const QColor red(255, 0, 0), blue(0, 0, 255), magenta(255, 0, 255);
      const Point t1{ADKRO.front().row, ADKRO.front().col};
      const Point tm{225.53436141477727, 393.4028332864939};
      // The red track halfway, the blue own vector 8 pixels up from the centre, the
      // magenta manoeuvre track 20 and 100 pixels from TM.
      const Point track = ray(t1, 232.0, 10.1 * 1800 / 3600 * 30);
      const Point own = ray({320, 320}, 0, 8);
      const Point m1 = ray(tm, 269.25, 20), m2 = ray(tm, 269.25, 100);
      auto check = [&](bool shown) {
        const QImage img = ui::testing::grab(kWin);
        QCOMPARE(near_colour(img, track, red), shown);
        QCOMPARE(near_colour(img, own, blue), shown);
        QCOMPARE(near_colour(img, m1, magenta), shown);
        QCOMPARE(near_colour(img, m2, magenta), shown);
      };
      check(true);

      const auto before = snapshot();
      press("cmdCM");
      QCOMPARE(ui::stored_drawing_count(kWin), 0);
      check(false);
      QCOMPARE(snapshot(), before);
      QCOMPARE(pos("lblT1", "Row"), 0.0);
      QCOMPARE(pos("lblT1", "Col"), -10.0);
      QCOMPARE(pos("lblT2", "Row"), 0.0);
      QCOMPARE(pos("lblT2", "Col"), -10.0);
      QCOMPARE(pos("lblTM", "Row"), 30.0);
      QCOMPARE(pos("lblTM", "Col"), -10.0);
      QVERIFY(!enabled("cmdRM"));
      press("cmdRM");
      QCOMPARE(ui::stored_drawing_count(kWin), 0);
      // A new target calculation enables the manoeuvre again.
      press("cmdRC");
      QVERIFY(enabled("cmdRM"));
      QCOMPARE(snapshot(), before);
    }));
  }

  void alt_f4_closes_like_the_close_button() {
    bool closed = false;
    QTimer::singleShot(0, [&] {
      ui::testing::window_widget(kWin)->activateWindow();
      type("txtV", "5");
      QTest::keyClick(widget("txtV"), Qt::Key_F4, Qt::AltModifier);
      closed = !ui::window_exists(kWin);
      if (!closed) CLOSEPLANSH();
    });
    PLANSHET();
    QVERIFY(closed);
  }

  void sec2time5_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "00:00:00";
    QTest::newRow("3661") << 3661 << "01:01:01";
    QTest::newRow("90000") << 90000 << "25:00:00";
    QTest::newRow("hundred hours") << 360000 << "10:00:00";
  }

  void sec2time5() {
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(SEC2TIME5(seconds), text.toStdString());
  }

  // The first sighting outside the working square: no sample, no CPA, no manoeuvre.
  void an_observed_track_without_samples() {
    QVERIFY(with_board([] {
      target("0", "12", {"0000", "45", "8"}, {"0006", "44", "7"});
      const CpaResult adkr = *ADKR;
      const double dkr = DKR;
      const std::size_t samples = ADKRO.size();
      const int lines = ui::stored_drawing_count(kWin);
      // T1 at row 20, moving south at 5 knots: the first step ends on row 21.
      target("0", "12", {"0000", "0", "10"}, {"0012", "0", "9"});
      QCOMPARE(caption("lblDk"), std::string("Dкр="));
      QCOMPARE(caption("lblTk"), std::string("Tкр="));
      QCOMPARE(caption("lblKo"), std::string("Кo=180.0°"));
      QCOMPARE(caption("lblVo"), std::string("Vo=5.0"));
      QCOMPARE(caption("lblKc"), std::string("Кц=0.0°"));
      QCOMPARE(caption("lblVc"), std::string("Vц=7.0"));
      QCOMPARE(pos("lblT1", "Row"), 20.0);
      QCOMPARE(DKR, dkr);
      QCOMPARE(ADKR->t, adkr.t);
      QCOMPARE(ADKR->dist, adkr.dist);
      QCOMPARE(ADKRO.size(), samples);
      QVERIFY(!enabled("cmdRM"));
      // Own vector, the one step out of the square, and the triangle.
      QCOMPARE(ui::stored_drawing_count(kWin), lines + 3 + 1 + 9);
    }));
  }

  void a_manoeuvre_track_without_samples() {
    QVERIFY(with_board([] {
      // The observed track enters the square at row 26.8; the new motion leads north.
      target("0", "12", {"0000", "0", "9.8"}, {"0006", "0", "9"});
      QVERIFY(std::fabs(ADKRO.front().row - 26.8) < 1e-9);
      const CpaResult adkr = *ADKR;
      manoeuvre("180", "30", "9.8");
      QCOMPARE(pos("lblTM", "Row"), ADKRO.front().row - 2);
      QCOMPARE(caption("lblDk2"), std::string("Dкр="));
      QCOMPARE(caption("lblTk2"), std::string("Tкр="));
      QCOMPARE(caption("lblKo2"), std::string("Кo=0.00°"));
      QCOMPARE(caption("lblVo2"), std::string("Vo=34.00"));
      QCOMPARE(ADKR->t, adkr.t);
      QCOMPARE(ADKR->dist, adkr.dist);
    }));
  }

  // The CPA of 82 pixels shows as 2.7 miles, within which no sample lies: the manoeuvre
  // starts from the CPA sample.
  void a_manoeuvre_distance_without_a_sample_starts_at_the_cpa() {
    QVERIFY(with_board([] {
      target("0", "12", {"0000", "45", "8"}, {"0006", "42", "7"});
      QCOMPARE(caption("lblDk"), std::string("Dкр=2.7"));
      manoeuvre("60", "12", "0");
      QCOMPARE(value("txtDM"), 2.7);
      const TrackSample* cpa = &ADKRO.front();
      for (const auto& s : ADKRO)
        if (s.d < cpa->d) cpa = &s;
      QCOMPARE(cpa->d, 82);
      QCOMPARE(cpa->t, 2412);
      QCOMPARE(pos("lblTM", "Row"), cpa->row - 2);
      QCOMPARE(pos("lblTM", "Col"), cpa->col - 2);
    }));
  }

  // The only sample within the distance is the last one: the one before it is taken.
  void the_last_sample_gives_way_to_the_one_before() {
    QVERIFY(with_board([] {
      target("0", "12", {"0000", "115.1", "9.9"}, {"0012", "116.4", "9.2"});
      QCOMPARE(int(ADKRO.size()), 600);
      QCOMPARE(ADKRO.back().d, 105);
      QCOMPARE(ADKRO[598].d, 106);
      QCOMPARE(caption("lblDk"), std::string("Dкр=3.5"));
      QCOMPARE(caption("lblTk"), std::string("Tкр=02:00:00"));
      manoeuvre("60", "12", "0");
      QCOMPARE(pos("lblTM", "Row"), ADKRO[598].row - 2);
      QCOMPARE(pos("lblTM", "Col"), ADKRO[598].col - 2);
    }));
  }

  void the_sheet_has_the_board_geometry() {
    const QImage sheet(":/BITMAP/PL");
    QCOMPARE(sheet.size(), QSize(600, 600));
    QCOMPARE(sheet.depth(), 1);
    const QColor ink(0, 80, 0), paper(255, 255, 255);
    auto polar = [](double r, double degrees) {
      const double a = degrees * std::numbers::pi / 180;
      return QPoint(int(std::lround(300 + r * std::sin(a))),
                    int(std::lround(300 - r * std::cos(a))));
    };
    auto inked = [&](QPoint p, int reach) {
      int n = 0;
      for (int y = p.y() - reach; y <= p.y() + reach; ++y)
        for (int x = p.x() - reach; x <= p.x() + reach; ++x)
          n += x >= 0 && y >= 0 && x < 600 && y < 600 && sheet.pixelColor(x, y) == ink;
      return n;
    };
    // The solid 5-mile ring at 150 around (300, 300), clear a little inside and outside.
    for (double a = 5; a < 360; a += 10) {
      QVERIFY(inked(polar(150, a), 1) > 0);
      QCOMPARE(inked(polar(145, a), 1), 0);
      QCOMPARE(inked(polar(155, a), 1), 0);
    }
    // The 10-mile ring at 300: touching the top and the left edge, clear just inside
    // between two degree ticks.
    QCOMPARE(sheet.pixelColor(300, 0), ink);
    QCOMPARE(sheet.pixelColor(0, 300), ink);
    for (double a = 5.5; a < 360; a += 10) {
      QVERIFY(inked(polar(300, a), 1) > 0);
      QCOMPARE(inked(polar(295, a), 0), 0);
    }
    // Inside the 1-mile circle only the small cross at the centre.
    QCOMPARE(sheet.pixelColor(300, 300), ink);
    QCOMPARE(sheet.pixelColor(305, 300), ink);
    QCOMPARE(inked({312, 312}, 4), 0);
    QCOMPARE(inked({288, 290}, 4), 0);
    // The north-south diameter is solid between the rings; between radials it is clear.
    for (int y = 40; y < 270; y += 7) QCOMPARE(sheet.pixelColor(300, y), ink);
    QCOMPARE(inked(polar(100, 5), 1), 0);
    // Degree figures: 0 at the top, 90 at the right, 180 at the bottom, 270 at the left.
    QVERIFY(inked(polar(278, 0), 3) > 8);
    QVERIFY(inked(polar(278, 90), 3) > 8);
    QVERIFY(inked(polar(278, 180), 3) > 8);
    QVERIFY(inked(polar(278, 270), 3) > 8);
    // Mile figures above the east-west diameter, on both halves.
    for (int mile = 3; mile <= 9; ++mile) {
      QVERIFY(inked({300 + mile * 30 - 6, 293}, 2) > 4);
      QVERIFY(inked({300 - mile * 30 + 6, 293}, 2) > 4);
    }
    // The sheet shows unscaled at (20, 20) of the window, under the board centre.
    QVERIFY(with_board([&] {
      QCOMPARE(widget("img1")->geometry(), QRect(20, 20, 600, 600));
      const QImage shown = ui::testing::grab(kWin);
      QCOMPARE(shown.pixelColor(320, 20), ink);
      QCOMPARE(shown.pixelColor(320, 320), ink);
      QCOMPARE(shown.pixelColor(20, 320), ink);
    }));
  }

  // The state lives only while the window is open; the next visit starts afresh.
  void the_state_ends_with_the_window() {
    QVERIFY(with_board([] {
      target("30", "15", {"0000", "45", "8"}, {"0006", "44", "7"});
      manoeuvre("60", "12", "4");
      QVERIFY(ADKR.has_value());
    }));
    QVERIFY(!ui::window_exists(kWin));
    QVERIFY(!ADKR.has_value());
    QVERIFY(ADKRO.empty());
    QCOMPARE(DKR, 0.0);
    QVERIFY(with_board([] {
      QCOMPARE(value("txtCurs"), 0.0);
      QCOMPARE(value("txtV"), 12.0);
      QCOMPARE(value("txtDist1"), 0.0);
      QCOMPARE(value("txtDM"), 0.0);
      QCOMPARE(caption("lblDk"), std::string("Dкр="));
      QCOMPARE(caption("lblVo2"), std::string("Vo="));
      QCOMPARE(ui::stored_drawing_count(kWin), 0);
      QCOMPARE(pos("lblTM", "Row"), 30.0);
      QVERIFY(!enabled("cmdRM"));
    }));
  }
};

ORVEX_QTEST_MAIN(BoardTest)
#include "test_board.moc"
