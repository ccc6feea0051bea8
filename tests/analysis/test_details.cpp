// The details windows of the targets on the real windows: colours, place, the speed
// triangle, the six values, and every way a window closes.
#include <QTest>

#include <cmath>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "analysis_fixture.h"
#include "ui/draw.h"

using namespace analysis_fixture;

namespace {

// Target k's values in every record; target 3 with the values of the text forms.
std::vector<Record> log_records(double own_speed = 12) {
  auto recs = steady(6, 90, own_speed, {1, 2, 3, 4, 5});
  for (std::size_t i = 0; i < recs.size(); ++i)
    recs[i].targets[2] = {359.9, 7.5 + double(i), 45, 5.5, 123.4, 12.5};
  return recs;
}

// Opens target k's window by a click on its marker and runs fn in its loop; the window
// is released after fn whatever it found.
void with_details(int k, std::function<void(const std::string&)> fn, const char* marker = "") {
  const std::string w = "frmCel" + std::to_string(k);
  QPointer<QTimer> poll = when_open(w, [w, fn] {
    fn(w);
    if (ui::window_exists(w)) ui::release_window(w);
  });
  click(kPlan, "lblCel" + std::to_string(k) + marker);
  if (poll) poll->deleteLater();
}

struct P {
  double row, col;
};

// The stored lines of a vector of the given length drawn with its tip mark, as whole
// pixels toward zero: the ray, then the mark from 15 to 10 and from 10 to 5 pixels short
// of the tip, two pixels wider. Also gives the unrounded tip.
std::vector<std::vector<int>> vector_lines(P from, double degrees, double length, int width,
                                           P* tip = nullptr) {
  const double a = std::fmod(degrees, 360.0) * M_PI / 180;
  auto at = [&](double d) { return P{from.row - d * std::cos(a), from.col + d * std::sin(a)}; };
  auto line = [](P p, P q, int w) {
    return std::vector<int>{int(std::trunc(p.row)), int(std::trunc(p.col)), int(std::trunc(q.row)),
                            int(std::trunc(q.col)), w};
  };
  if (tip) *tip = at(length);
  return {line(from, at(length), width), line(at(length - 15), at(length - 10), width + 2),
          line(at(length - 10), at(length - 5), width + 2)};
}

// The triangle of target k for a record: own vector and target vector from (130, 120),
// the relative vector from the own vector's tip, 6 pixels per knot, and their pens.
std::vector<std::vector<int>> triangle(const Record& r, int k) {
  const Target& t = r.targets[std::size_t(k - 1)];
  P tip{};
  auto out = vector_lines({130, 120}, r.course, r.speed * 6, 2, &tip);
  for (auto& l : vector_lines({130, 120}, t.course, t.speed * 6, 2)) out.push_back(l);
  for (auto& l : vector_lines(tip, t.rcourse, t.rspeed * 6, 2)) out.push_back(l);
  return out;
}

void start_replay() {
  choose(1);
  click(kSet, "cmdStart");
  ui::set_property(kPlan, "TmrPlan", "Interval", 3600000);
}

}  // namespace

class DetailsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    settings("details");
    ui::set_screen_size_for_tests(1024, 768);
  }
  void init() { clear_logs(); }

  void colours_title_and_place_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::newRow("1") << 1 << 200 << 180 << 180;
    QTest::newRow("2") << 2 << 180 << 200 << 180;
    QTest::newRow("3") << 3 << 180 << 180 << 200;
    QTest::newRow("4") << 4 << 200 << 180 << 200;
    QTest::newRow("5") << 5 << 180 << 200 << 200;
  }
  void colours_title_and_place() {
    QFETCH(int, k);
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    write_log("DET", log_records());
    base::Colour back, value_back, title_back, title_fore;
    std::string title;
    QPoint place;
    QSize size;
    bool topmost = false;
    QColor surface;
    with_analysis([&] {
      start_replay();
      with_details(
          k,
          [&](const std::string& w) {
            back = ui::get_property(w, "", "BackColor").colour();
            value_back = ui::get_property(w, "lblOV", "BackColor").colour();
            title_back = ui::get_property(w, "lblTitl", "BackColor").colour();
            title_fore = ui::get_property(w, "lblTitl", "FontColor").colour();
            title = caption(w, "lblTitl");
            place = ui::testing::window_widget(w)->pos();
            size = ui::testing::window_widget(w)->size();
            topmost = ui::get_property(w, "", "TopMost").flag();
            surface = ui::testing::grab(w).pixelColor(5, 240);
          },
          k == 3 ? "CS" : "");
    });
    const base::Colour want{r, g, b};
    QCOMPARE(back, want);
    QCOMPARE(value_back, want);
    QCOMPARE(title_back, analysis::ACLRC[std::size_t(k - 1)]);
    QCOMPARE(title_fore, (base::Colour{255, 255, 255}));
    QCOMPARE(title, "Цель №" + std::to_string(k));
    QCOMPARE(place, QPoint(20 * k, 20 * k));
    QCOMPARE(size, QSize(250, 300));
    QVERIFY(topmost);
    QCOMPARE(surface, QColor(r, g, b));
  }

  void values_and_triangle_data() {
    QTest::addColumn<double>("own_speed");
    QTest::newRow("own speed 12") << 12.0;
    QTest::newRow("own speed 0") << 0.0;
  }
  void values_and_triangle() {
    QFETCH(double, own_speed);
    const auto recs = log_records(own_speed);
    write_log("DET", recs);
    std::vector<std::string> texts, later;
    std::vector<std::vector<std::vector<int>>> pictures;
    std::vector<QColor> pens;
    with_analysis([&] {
      start_replay();
      with_details(3, [&](const std::string& w) {
        for (const char* l : {"lblK", "lblV", "lblP", "lblD", "lblOK", "lblOV"})
          texts.push_back(caption(w, l));
        pictures.push_back(ui::testing::stored_lines(w));
        pens = ui::testing::stored_line_pens(w);
        // The replay's next record updates the window.
        for (int i = 0; i < 3; ++i) ui::fire_timer(kPlan, "TmrPlan");
        later.push_back(caption(w, "lblV"));
        pictures.push_back(ui::testing::stored_lines(w));
        click(kSet, "cmdAvt");
        click(kSet, "cmdEnd");
        later.push_back(caption(w, "lblV"));
        pictures.push_back(ui::testing::stored_lines(w));
      });
    });
    QCOMPARE(texts, (std::vector<std::string>{"Кц 359.9°", "Vц  7.5", "Пц  45.0°", "Dц  5.5",
                                              "Ко 123.4°", "Vо 12.5"}));
    QCOMPARE(later, (std::vector<std::string>{"Vц  8.5", "Vц 11.5"}));
    // Records 1, 2 and 5: each picture only the triangle of its record, every line where
    // the vectors' formula puts it; the relative vector starts at the own vector's tip,
    // the origin for a ship at rest.
    QCOMPARE(pictures.size(), 3u);
    QCOMPARE(pictures[0], triangle(recs[0], 3));
    QCOMPARE(pictures[1], triangle(recs[1], 3));
    QCOMPARE(pictures[2], triangle(recs[4], 3));
    const QColor black(0, 0, 0), blue(0, 0, 200), white(255, 255, 255);
    QCOMPARE(pens,
             (std::vector<QColor>{black, black, black, blue, blue, blue, white, white, white}));
  }

  void start_closes_every_details_window() {
    write_log("DET", log_records());
    bool both_open = false, both_closed = false;
    with_analysis([&] {
      start_replay();
      with_details(1, [&](const std::string&) {
        with_details(2, [&](const std::string&) {
          both_open = ui::window_exists("frmCel1") && ui::window_exists("frmCel2");
          click(kSet, "cmdStart");
          both_closed = !ui::window_exists("frmCel1") && !ui::window_exists("frmCel2");
        });
      });
    });
    QVERIFY(both_open);
    QVERIFY(both_closed);
  }

  void clicks_on_the_window() {
    write_log("DET", log_records());
    bool after_value = false, after_separator = false, after_surface = true, second = true;
    QPoint before, after;
    with_analysis([&] {
      start_replay();
      with_details(4, [&](const std::string& w) {
        // A second click on the same target's marker opens nothing more.
        click(kPlan, "lblCel4CS");
        second = ui::window_exists(w);
        click(w, "lblD");
        after_value = ui::window_exists(w);
        click(w, "lblline2");
        after_separator = ui::window_exists(w);
        QWidget* title = ui::testing::control_widget(w, "lblTitl");
        QWidget* win = ui::testing::window_widget(w);
        before = win->pos();
        QTest::mousePress(title, Qt::LeftButton, {}, QPoint(30, 5));
        QTest::mouseMove(title, QPoint(70, 35));
        QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(70, 35));
        QTRY_VERIFY(win->pos() != before);
        after = win->pos();
        QTest::mouseClick(win, Qt::LeftButton, {}, QPoint(10, 150));
        after_surface = ui::window_exists(w);
      });
    });
    QVERIFY(second);
    QVERIFY(after_value);
    QVERIFY(after_separator);
    QCOMPARE(after, before + QPoint(40, 30));
    QVERIFY(!after_surface);
  }

  void alt_f4_closes_it() {
    write_log("DET", log_records());
    bool closed = false, section = false;
    with_analysis([&] {
      start_replay();
      with_details(5, [&](const std::string& w) {
        QVERIFY(alt_f4(w));
        closed = !ui::window_exists(w);
        section = ui::window_exists(kPlan) && ui::window_exists(kSet);
      });
    });
    QVERIFY(closed);
    QVERIFY(section);
  }

  void closing_the_analysis_closes_them() {
    write_log("DET", log_records());
    bool all_closed = false;
    with_analysis([&] {
      start_replay();
      with_details(1, [&](const std::string&) {
        with_details(3, [&](const std::string&) {
          QVERIFY(alt_f4(kSet));
          all_closed = !ui::window_exists("frmCel1") && !ui::window_exists("frmCel3") &&
                       !ui::window_exists(kPlan) && !ui::window_exists(kSet);
        });
      });
    });
    QVERIFY(all_closed);
  }

  void a_new_load_leaves_it_open() {
    write_log("DET", log_records());
    bool open = false;
    std::string text;
    with_analysis([&] {
      start_replay();
      with_details(2, [&](const std::string& w) {
        text = caption(w, "lblK");
        choose(1);
        open = ui::window_exists(w) && caption(w, "lblK") == text;
      });
    });
    QVERIFY(open);
  }
};

ORVEX_QTEST_MAIN(DetailsTest)
#include "test_details.moc"
