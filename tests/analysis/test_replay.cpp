// Tracks and replay on the real analysis window: the drawing checked against dead
// reckoning done here from the recorded courses and speeds, the replay's states, zoom
// and panning, and a round trip from a run on the real radar window.
#include <QElapsedTimer>
#include <QTest>

#include <cmath>
#include <numbers>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "analysis_fixture.h"
#include "radar_fixture.h"
#include "shell/helpers.h"
#include "tables/table.h"
#include "ui/draw.h"

using namespace shell;

using namespace analysis_fixture;

namespace {

struct P {
  double row, col;
};

P ray(P from, double degrees, double miles, double m) {
  const double a = degrees * std::numbers::pi / 180;
  return {from.row - miles * m * std::cos(a), from.col + miles * m * std::sin(a)};
}

int secs(const std::string& clock) {
  return std::stoi(clock.substr(0, 2)) * 3600 + std::stoi(clock.substr(3, 2)) * 60 +
         std::stoi(clock.substr(6, 2));
}

// Dead reckoning of the own ship (k = 0) or of target k over the records, from the start
// point; the course and speed of a record hold over the interval that ends at it.
std::vector<P> track(const std::vector<Record>& recs, int k, P start, double m) {
  std::vector<P> out;
  P p = start;
  if (k > 0) {
    const Target& t = recs[0].targets[std::size_t(k - 1)];
    p = ray(start, t.bearing, t.distance, m);
  }
  out.push_back(p);
  for (std::size_t i = 1; i < recs.size(); ++i) {
    const double dt = secs(recs[i].time) - secs(recs[i - 1].time);
    const double course = k == 0 ? recs[i].course : recs[i].targets[std::size_t(k - 1)].course;
    const double speed = k == 0 ? recs[i].speed : recs[i].targets[std::size_t(k - 1)].speed;
    p = ray(p, course, speed * dt / 3600, m);
    out.push_back(p);
  }
  return out;
}

// Whether the colour lies within one pixel of the point on the image.
bool near_colour(const QImage& img, P p, QColor c) {
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) {
      const int x = int(p.col) + dc, y = int(p.row) + dr;
      if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && img.pixelColor(x, y) == c)
        return true;
    }
  return false;
}

std::string own_line(const Record& r) {
  return r.time + "     Кн = " + base::trim(base::number_to_text(r.course, 5, 1)) + "°" +
         "    Vн = " + base::trim(base::number_to_text(r.speed, 4, 1));
}

// The log's records with a course change each record, so every line differs.
std::vector<Record> turning(int n) {
  auto recs = steady(n, 45, 12, {1, 3});
  for (int i = 0; i < n; ++i) recs[std::size_t(i)].course = 45 + 10 * i;
  return recs;
}

// The replay's steps are taken by the tests themselves.
void slow_timer() {
  ui::set_property(kPlan, "TmrPlan", "Interval", 3600000);
}

void ticks(int n) {
  for (int i = 0; i < n; ++i) ui::fire_timer(kPlan, "TmrPlan");
}

std::string own() {
  return caption(kSet, "lblOwn");
}

int grid_lines() {
  // 1024 x 748: the rows and columns of the grid by repeated addition of a fifteenth.
  int n = 0;
  for (double r = 748.0 / 15; r <= 748; r += 748.0 / 15) ++n;
  for (double c = 1024.0 / 15; c <= 1024; c += 1024.0 / 15) ++n;
  return n;
}

const double kMiles[] = {20, 15, 10, 6, 4, 3, 1};  // over 400 pixels, by scale step

// Where the picture of the log disagrees with dead reckoning from the start point at the
// scale, with record iarr on screen: the stored lines after the grid (initial-course line,
// then per record the own line and the present targets' lines, nothing else) and the
// markers. Empty when it agrees.
std::string picture_error(const std::vector<Record>& recs, const std::vector<int>& present,
                          P centre, double m, int iarr) {
  const auto lines = ui::testing::stored_lines(kPlan);
  const std::size_t g = std::size_t(grid_lines());
  const std::size_t want = g + 1 + (recs.size() - 1) * (1 + present.size());
  if (lines.size() != want)
    return std::to_string(lines.size()) + " lines, not " + std::to_string(want);
  auto line_at = [&](std::size_t i, P a, P b) -> std::string {
    const auto& l = lines[i];
    const double got[] = {double(l[0]), double(l[1]), double(l[2]), double(l[3])};
    const double exp[] = {std::trunc(a.row), std::trunc(a.col), std::trunc(b.row),
                          std::trunc(b.col)};
    for (int j = 0; j < 4; ++j)
      if (std::fabs(got[j] - exp[j]) > 1)
        return "line " + std::to_string(i) + ": " + std::to_string(l[0]) + "," +
               std::to_string(l[1]) + " - " + std::to_string(l[2]) + "," + std::to_string(l[3]) +
               ", not " + std::to_string(a.row) + "," + std::to_string(a.col) + " - " +
               std::to_string(b.row) + "," + std::to_string(b.col);
    return {};
  };
  const double t = secs(recs.back().time);
  std::string e = line_at(g, centre, ray(centre, recs[0].course, recs[0].speed * t / 3600, m));
  std::vector<std::vector<P>> tracks = {track(recs, 0, centre, m)};
  for (int k : present) tracks.push_back(track(recs, k, centre, m));
  std::size_t i = g + 1;
  for (std::size_t r = 1; r < recs.size() && e.empty(); ++r)
    for (std::size_t j = 0; j < tracks.size() && e.empty(); ++j, ++i)
      e = line_at(i, tracks[j][r - 1], tracks[j][r]);
  if (!e.empty()) return e;
  auto marker_at = [](const std::string& name, P p) -> std::string {
    const double row = ui::get_property(kPlan, name, "Row").num();
    const double col = ui::get_property(kPlan, name, "Col").num();
    if (std::fabs(row - p.row) < 1e-9 && std::fabs(col - p.col) < 1e-9 && visible(kPlan, name))
      return {};
    return name + " at " + std::to_string(row) + "," + std::to_string(col) + ", not " +
           std::to_string(p.row) + "," + std::to_string(p.col);
  };
  const std::size_t on = std::size_t(iarr - 1);
  e = marker_at("lblCel0", tracks[0][on]);
  for (std::size_t j = 0; j < present.size() && e.empty(); ++j) {
    const std::string name = "lblCel" + std::to_string(present[j]);
    const P p = tracks[j + 1][on], first = tracks[j + 1][0];
    e = marker_at(name, {p.row - 1, p.col - 1});
    if (e.empty()) e = marker_at(name + "CS", {first.row - 7, first.col - 7});
  }
  return e;
}

}  // namespace

class ReplayTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    settings("replay");
    ui::set_screen_size_for_tests(1280, 1024);
  }
  void init() { clear_logs(); }

  void fewer_than_four_records_data() {
    QTest::addColumn<int>("records");
    QTest::newRow("nothing loaded") << -1;
    QTest::newRow("three records") << 3;
  }
  void fewer_than_four_records() {
    QFETCH(int, records);
    if (records > 0) write_log("SHORT", steady(records));
    std::string message;
    int drawings = 0, grid = 0;
    bool started = true;
    with_analysis([&] {
      if (records > 0) choose(1);
      grid = ui::stored_drawing_count(kPlan);
      ui::set_property(kSet, "", "Row", 200);
      message = answer_box(1, [] { click(kSet, "cmdStart"); });
      drawings = ui::stored_drawing_count(kPlan);
      started = analysis::LSTART || timer_on() || visible(kPlan, "lblCel0");
      QCOMPARE(ui::get_property(kSet, "", "Row").num(), 5);
    });
    const std::string count = records > 0 ? "         3" : "         0";
    QCOMPARE(message, "Недостаточно данных маневрирования !\r\n" + count);
    QCOMPARE(drawings, grid);
    QCOMPARE(grid, grid_lines());
    QVERIFY(!started);
  }

  void four_records_replay_in_real_time() {
    const auto recs = turning(4);
    write_log("FOUR", recs);
    std::vector<std::string> lines;
    qint64 first_step = 0;
    bool ended_on_3 = false;
    with_analysis([&] {
      choose(1);
      QElapsedTimer clock;
      click(kSet, "cmdStart");
      clock.start();
      lines.push_back(own());
      QTRY_COMPARE_WITH_TIMEOUT(analysis::IARR, 2, 30000);
      first_step = clock.elapsed();
      lines.push_back(own());
      QTRY_COMPARE_WITH_TIMEOUT(analysis::IARR, 3, 30000);
      lines.push_back(own());
      QTRY_VERIFY_WITH_TIMEOUT(!timer_on(), 30000);
      ui::testing::run_past_a_tick(kPlan, "TmrPlan");
      ended_on_3 = analysis::IARR == 3 && !timer_on() && own() == lines.back();
    });
    QCOMPARE(lines,
             (std::vector<std::string>{own_line(recs[0]), own_line(recs[1]), own_line(recs[2])}));
    QVERIFY2(first_step >= 550, std::to_string(first_step).c_str());
    QVERIFY(ended_on_3);
  }

  void own_line_form() {
    auto recs = steady(4);
    recs[1].time = "00:12:36";
    write_log("LINE", recs);
    std::string line;
    with_analysis([&] {
      choose(1);
      click(kSet, "cmdStart");
      slow_timer();
      ticks(3);
      line = own();
    });
    QCOMPARE(line, std::string("00:12:36     Кн = 45.0°    Vн = 12.0"));
  }

  // Loaded, Automatic, Ended and Manual, and the steps of the manual mode.
  void replay_states() {
    const auto recs = turning(6);
    write_log("SIX", recs);
    struct Seen {
      bool lstart, lshowline, lavt, timer;
      int iarr;
      std::string avt;
      bool stepping;
    };
    std::vector<Seen> seen;
    auto note = [&] {
      seen.push_back({analysis::LSTART, analysis::LSHOWLINE, analysis::LAVT, timer_on(),
                      analysis::IARR, caption(kSet, "cmdAvt"),
                      ui::get_property(kSet, "cmdHome", "Enabled").flag()});
    };
    std::vector<std::string> shown;
    with_analysis([&] {
      choose(1);
      note();  // 0 Loaded
      click(kSet, "cmdStart");
      slow_timer();
      note();  // 1 Automatic, record 1
      // Manual within the first 600 ms: "cmdPrev" shows record 2.
      click(kSet, "cmdAvt");
      note();  // 2 Manual
      click(kSet, "cmdPrev");
      shown.push_back(own());
      click(kSet, "cmdHome");
      shown.push_back(own());
      click(kSet, "cmdEnd");
      shown.push_back(own());
      click(kSet, "cmdNext");
      shown.push_back(own());
      // Back to automatic: it steps no further than record N - 1 = 5.
      click(kSet, "cmdAvt");
      note();  // 3 Automatic again
      ticks(3);
      note();  // 4 Ended
      click(kSet, "cmdAvt");
      click(kSet, "cmdPrev");
      shown.push_back(own());
      click(kSet, "cmdAvt");
      for (int round = 0; round < 3; ++round) {
        ticks(6);
        note();  // 5, 6, 7 ended again on record 5, however often
        click(kSet, "cmdAvt");
        click(kSet, "cmdAvt");
      }
      // A new load returns to Loaded.
      choose(1);
      note();  // 8
    });
    QCOMPARE(seen.size(), 9u);
    auto state = [&](std::size_t i, bool a, bool b, bool c, bool d) {
      QVERIFY2(
          seen[i].lstart == a && seen[i].lshowline == b && seen[i].lavt == c && seen[i].timer == d,
          std::to_string(i).c_str());
    };
    state(0, false, false, true, false);
    state(1, true, true, true, true);
    QCOMPARE(seen[1].iarr, 1);
    QVERIFY(!seen[1].stepping);
    state(2, true, true, false, false);
    QCOMPARE(seen[2].avt, std::string("Ручное"));
    QVERIFY(seen[2].stepping);
    state(3, true, true, true, true);
    QCOMPARE(seen[3].avt, std::string("Автомат."));
    state(4, true, true, true, false);
    QCOMPARE(seen[4].iarr, 5);
    for (std::size_t i = 5; i <= 7; ++i) {
      state(i, true, true, true, false);
      QCOMPARE(seen[i].iarr, 5);
    }
    state(8, false, false, true, false);
    QCOMPARE(shown,
             (std::vector<std::string>{own_line(recs[1]), own_line(recs[1]), own_line(recs[4]),
                                       own_line(recs[4]), own_line(recs[3])}));
  }

  void four_records_manual_ends() {
    const auto recs = turning(4);
    write_log("FOUR", recs);
    std::string home, end;
    with_analysis([&] {
      choose(1);
      click(kSet, "cmdStart");
      slow_timer();
      click(kSet, "cmdAvt");
      click(kSet, "cmdHome");
      home = own();
      click(kSet, "cmdEnd");
      end = own();
    });
    QCOMPARE(home, own_line(recs[1]));
    QCOMPARE(end, own_line(recs[2]));
  }

  // Every press of a zoom or pan button redraws the tracks and moves the markers to where
  // the new scale or start point puts them; the limits refuse a press and keep the picture.
  void zoom_and_pan_redraw_within_limits() {
    // Two-minute records with a turn each, so that every segment moves with the scale.
    auto recs = turning(6);
    for (std::size_t i = 0; i < recs.size(); ++i)
      recs[i].time = base::seconds_to_clock(120 * int(i));
    for (std::size_t i = 0; i < recs.size(); ++i) recs[i].targets[2] = {270, 8, 90, 5, 0, 0};
    const std::vector<int> present = {1, 3};
    write_log("ZOOM", recs);
    struct Press {
      const char* button;
      int times;
    };
    const Press presses[] = {{"cmdLupaP", 7}, {"cmdLupaM", 7}, {"cmdLupaP", 2}, {"cmdUp", 7},
                             {"cmdDown", 15}, {"cmdLeft", 7},  {"cmdRight", 19}};
    std::string failure;
    int before_start = 0;
    std::vector<int> scales;
    std::vector<std::vector<double>> centres;
    bool kept = false;
    with_analysis([&] {
      choose(1);
      // Before a start, nothing.
      click(kSet, "cmdLupaP");
      click(kSet, "cmdUp");
      before_start = ui::stored_drawing_count(kPlan);
      scales.push_back(analysis::NMAS);
      centres.push_back(analysis::ARCCENT);
      click(kSet, "cmdStart");
      slow_timer();
      ticks(3);
      int nmas = 1;
      P centre{400, 400};
      for (const Press& p : presses)
        for (int i = 0; i < p.times && failure.empty(); ++i) {
          click(kSet, p.button);
          const std::string b = p.button;
          if (b == "cmdLupaP") nmas = std::min(nmas + 1, 7);
          if (b == "cmdLupaM") nmas = std::max(nmas - 1, 1);
          if (b == "cmdUp") centre.row = std::max(centre.row - 50, 100.0);
          if (b == "cmdDown") centre.row = std::min(centre.row + 50, 800.0);
          if (b == "cmdLeft") centre.col = std::max(centre.col - 50, 100.0);
          if (b == "cmdRight") centre.col = std::min(centre.col + 50, 1000.0);
          const double m = 400 / kMiles[nmas - 1];
          const std::string at = b + " " + std::to_string(i + 1) + ": ";
          if (analysis::NMAS != nmas || analysis::M != m)
            failure = at + "scale step " + std::to_string(analysis::NMAS);
          else if (analysis::ARCCENT != std::vector<double>{centre.row, centre.col})
            failure = at + "start point " + std::to_string(analysis::ARCCENT[0]) + "," +
                      std::to_string(analysis::ARCCENT[1]);
          else if (const std::string e = picture_error(recs, present, centre, m, 2); !e.empty())
            failure = at + e;
        }
      // The redraw keeps the replay's mode and record.
      kept = analysis::IARR == 2 && timer_on() && analysis::LAVT;
      // A new load: nothing again.
      choose(1);
      click(kSet, "cmdLupaP");
      click(kSet, "cmdLeft");
      scales.push_back(analysis::NMAS);
      centres.push_back(analysis::ARCCENT);
    });
    QVERIFY2(failure.empty(), failure.c_str());
    QCOMPARE(before_start, grid_lines());
    QCOMPARE(scales, (std::vector<int>{1, 3}));
    using C = std::vector<double>;
    QCOMPARE(centres, (std::vector<C>{{400, 400}, {800, 1000}}));
    QVERIFY(kept);
  }

  void same_clock_text_adds_nothing() {
    auto recs = steady(5);
    recs[2].time = recs[1].time;
    write_log("SAME", recs);
    std::vector<base::Array> rows_seen;
    with_analysis([&] {
      choose(1);
      click(kSet, "cmdStart");
      rows_seen = analysis::AMANEVR;
    });
    QCOMPARE(rows_seen[2][43], rows_seen[1][43]);
    QCOMPARE(rows_seen[2][44], rows_seen[1][44]);
    QCOMPARE(rows_seen[2][10], rows_seen[1][10]);
    QVERIFY(rows_seen[3][43] != rows_seen[2][43]);
  }

  void initial_course_line_data() {
    QTest::addColumn<QString>("first");
    QTest::newRow("first record at 00:00:00") << "00:00:00";
    QTest::newRow("first record at 00:10:00") << "00:10:00";
  }
  void initial_course_line() {
    QFETCH(QString, first);
    auto recs = steady(6, 60, 15);
    const int t0 = secs(first.toStdString());
    for (std::size_t i = 0; i < recs.size(); ++i)
      recs[i].time = base::seconds_to_clock(t0 + 12 * int(i));
    write_log("INIT", recs);
    std::vector<std::vector<int>> lines;
    std::vector<base::Array> rows_seen;
    with_analysis([&] {
      choose(1);
      click(kSet, "cmdStart");
      lines = ui::testing::stored_lines(kPlan);
      rows_seen = analysis::AMANEVR;
    });
    const int g = grid_lines();
    QVERIFY(int(lines.size()) > g);
    const std::vector<int>& grey = lines[std::size_t(g)];
    // Over the seconds up to the last record, counted from 00:00:00.
    const P end = ray({400, 400}, 60, 15.0 * secs(recs.back().time) / 3600, 20);
    QCOMPARE(grey[0], 400);
    QCOMPARE(grey[1], 400);
    QVERIFY(std::abs(grey[2] - end.row) <= 1 && std::abs(grey[3] - end.col) <= 1);
    if (t0 == 0) {
      // An own ship that never turns ends on the far end of the line.
      QVERIFY(std::abs(rows_seen.back()[43].num() - end.row) < 1e-6);
      QVERIFY(std::abs(rows_seen.back()[44].num() - end.col) < 1e-6);
    }
  }

  // The picture after Start: the tracks where dead reckoning puts them.
  void tracks_on_the_picture() {
    auto recs = steady(8, 30, 14, {1, 3, 4});
    for (std::size_t i = 0; i < recs.size(); ++i) {
      recs[i].course = i < 4 ? 30 : 120;
      recs[i].targets[0].course = 200;
      recs[i].targets[0].speed = 18;
      recs[i].targets[2].course = i < 3 ? 300 : 10;
      // Target 2 is absent in the first record: its later values are never drawn.
      if (i > 0) recs[i].targets[1] = {90, 20, 180, 3, 90, 20};
    }
    recs[0].targets[0].bearing = 10;
    recs[0].targets[0].distance = 6;
    recs[0].targets[2].bearing = 270;
    recs[0].targets[2].distance = 5;
    recs[0].targets[3].bearing = 140;
    recs[0].targets[3].distance = 7;
    write_log("PIX", recs);
    QImage img;
    bool marker2 = true;
    with_analysis([&] {
      choose(1);
      click(kSet, "cmdStart");
      slow_timer();
      img = ui::testing::grab(kPlan);
      marker2 = visible(kPlan, "lblCel2") || visible(kPlan, "lblCel2CS");
    });
    QVERIFY(!img.isNull());
    const P centre{400, 400};
    auto midpoints = [](const std::vector<P>& t) {
      std::vector<P> out;
      for (std::size_t i = 1; i < t.size(); ++i)
        out.push_back({(t[i - 1].row + t[i].row) / 2, (t[i - 1].col + t[i].col) / 2});
      return out;
    };
    for (P p : midpoints(track(recs, 0, centre, 20)))
      QVERIFY2(near_colour(img, p, QColor(0, 0, 0)), "own track");
    const double t = secs(recs.back().time);
    QVERIFY2(near_colour(img, ray(centre, 30, 14 * t / 3600 * 0.9, 20), QColor(128, 128, 128)),
             "initial-course line");
    const QColor colour[] = {{200, 0, 0}, {0, 120, 0}, {0, 0, 200}, {200, 0, 200}, {0, 180, 100}};
    for (int k : {1, 3, 4})
      for (P p : midpoints(track(recs, k, centre, 20)))
        QVERIFY2(near_colour(img, p, colour[k - 1]), std::to_string(k).c_str());
    // Target 2, as it would have been drawn from its second record on.
    std::vector<Record> later(recs.begin() + 1, recs.end());
    for (P p : midpoints(track(later, 2, centre, 20)))
      QVERIFY2(!near_colour(img, p, colour[1]), "absent target drawn");
    QVERIFY(!marker2);
  }

  // A run on the real radar window writes the log that the analysis then draws.
  void round_trip_from_a_radar_run() {
    radar_fixture::with_radar(45, 12, [] {
      radar_fixture::click("cmdStOn");
      for (int i = 0; i < 120; ++i) ui::fire_timer(radar_fixture::kWin, "TmrRad");
      // "Full Sea" on the telegraph: the speed grows over the next records.
      QWidget* full = ui::testing::control_widget("SplShip", "lblTel1");
      QVERIFY(full);
      QTest::mouseClick(full, Qt::LeftButton, {}, full->rect().center());
      for (int i = 0; i < 480; ++i) {
        ui::fire_timer("SplShip", "TmrShip");
        ui::fire_timer(radar_fixture::kWin, "TmrRad");
      }
    });
    const auto files = ui::list_files(PATHSTD, "*.mvr");
    QCOMPARE(int(files.size()), 1);
    const std::string path = PATHSTD + files[0].name;
    // Dead reckoning from the courses and speeds read back from the file.
    std::vector<Record> recs;
    {
      auto table = tables::Table::open(path);
      for (table->go_top(); !table->eof(); table->skip())
        recs.push_back({table->get(1).text(), table->get(2).num(), table->get(3).num(), {}});
    }
    QVERIFY(recs.size() >= 4);
    QCOMPARE(recs.back().time, std::string("00:10:00"));
    QVERIFY(recs.front().speed == 12 && recs.back().speed > 12);
    const P end = track(recs, 0, {400, 400}, 20).back();
    std::vector<std::vector<int>> lines;
    int present = 0;
    with_analysis([&] {
      choose(1);
      click(kSet, "cmdStart");
      lines = ui::testing::stored_lines(kPlan);
      for (bool b : analysis::ALCEL) present += b;
    });
    QCOMPARE(present, 1);
    // The grid, the initial-course line, then per record the own line and the target's.
    const std::size_t last = std::size_t(grid_lines() + 1 + (int(recs.size()) - 2) * (1 + present));
    QVERIFY(last < lines.size());
    QVERIFY2(std::abs(lines[last][2] - end.row) <= 1 && std::abs(lines[last][3] - end.col) <= 1,
             (std::to_string(lines[last][2]) + "," + std::to_string(lines[last][3]) + " vs " +
              std::to_string(end.row) + "," + std::to_string(end.col))
                 .c_str());
    QVERIFY(std::abs(end.row - 400) > 20);
  }
};

ORVEX_QTEST_MAIN(ReplayTest)
#include "test_replay.moc"
