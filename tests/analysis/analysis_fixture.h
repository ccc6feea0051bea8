// Shared by the tests of the manoeuvring analysis: the program's settings, logs written
// by the radar's own log writer, and a visit of the section with a scenario inside its
// loops.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../qtest_text.h"
#include "../test_util.h"
#include "analysis/analysis.h"
#include "analysis/state.h"
#include "base/text.h"
#include "radar/radar.h"
#include "radar/state.h"
#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "ui/controls.h"
#include "ui/system.h"
#include "ui/testing.h"

using namespace shell;
using namespace radar;
using namespace analysis;

namespace analysis_fixture {

namespace fs = std::filesystem;

inline const char* const kPlan = "frmPlan";
inline const char* const kSet = "FrmSet";

// One target's eight recorded values.
struct Target {
  double course = 0, speed = 0, bearing = 0, distance = 0, rcourse = 0, rspeed = 0;
};

struct Record {
  std::string time;
  double course = 0, speed = 0;
  std::array<Target, 5> targets{};
};

// The settings MAIN makes, the logs in a fresh folder of the test's own, which goes when
// the test program ends.
inline fs::path settings(const std::string& test) {
  int argc = 0;
  ui::toolkit_init(argc, nullptr);
  static const testutil::ProcessFolder root("orvex-" + test);
  fs::create_directories(root / "MVR");
  PATHSTD = (root / "MVR").string() + "/";
  CNAMEAPP = "Orvex";
  set_run_look();
  base::set_date_format("dd.mm.yyyy");
  return root;
}

inline void clear_logs() {
  for (const auto& e : fs::directory_iterator(PATHSTD)) fs::remove_all(e.path());
}

// A log written by the radar's writer for the trainee, with the exercise title in the
// radar window's title label as a run leaves it. Returns the file name.
inline std::string write_log(const std::string& trainee, const std::vector<Record>& records,
                             const std::string& title = "Встречные курсы") {
  radar_state("T1        ", trainee);
  ui::define_window({.name = "WinMain", .width = 100, .height = 100});
  ui::define_label("WinMain", {.name = "lblExe", .text = title});
  create_log();
  for (const Record& r : records) {
    AMAN[0] = r.time;
    AMAN[1] = r.course;
    AMAN[2] = r.speed;
    for (int k = 0; k < 5; ++k) {
      const Target& t = r.targets[std::size_t(k)];
      const double v[] = {t.course, t.speed, t.bearing, t.distance, t.rcourse, t.rspeed, 0, 0};
      for (int j = 0; j < 8; ++j) AMAN[std::size_t(3 + 8 * k + j)] = v[j];
    }
    write_log_record();
  }
  close_log();
  ui::release_window("WinMain");
  return ui::file_name_without_folder(FILEMANEVR);
}

// Records every 12 seconds from 00:00:00 with a constant own motion and target 1 (and
// the targets given) present from the first record.
inline std::vector<Record> steady(int n, double course = 45, double speed = 12,
                                  std::vector<int> present = {1}) {
  std::vector<Record> out;
  for (int i = 0; i < n; ++i) {
    Record r{base::seconds_to_clock(12 * i), course, speed, {}};
    for (int k : present)
      r.targets[std::size_t(k - 1)] = {90.0 * k, 5.0 + k, 30.0 * k, 2.0 + k, 10.0 * k, 3.0 + k};
    out.push_back(r);
  }
  return out;
}

inline void set_mtime(const std::string& name, int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  const struct timespec times[2] = {{t, 0}, {t, 0}};
  ::utimensat(AT_FDCWD, (PATHSTD + name).c_str(), times, 0);
}

// Runs the section with the scenario inside the control window's loop; the control
// window is closed after it whatever it found.
inline void with_analysis(std::function<void()> scenario) {
  QTimer::singleShot(0, [scenario] {
    scenario();
    if (ui::window_exists(kSet)) ui::release_window(kSet);
  });
  ANALIZMAN();
}

// Alt+F4 as the user gives it: to the window made active first.
inline bool alt_f4(const std::string& window) {
  QWidget* w = ui::testing::window_widget(window);
  if (!w) return false;
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w)) return false;
  QTest::keyClick(w, Qt::Key_F4, Qt::AltModifier);
  return true;
}

inline void click(const std::string& window, const std::string& control) {
  QWidget* w = ui::testing::control_widget(window, control);
  QVERIFY2(w, control.c_str());
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The user's choice of list entry n (1-based).
inline void choose(int n) {
  auto* box = qobject_cast<QComboBox*>(ui::testing::control_widget(kSet, "cboMan"));
  QVERIFY(box);
  box->setCurrentIndex(n - 1);
  emit box->activated(n - 1);
}

// The entry number of a file in the list as the section read it.
inline int entry_of(const std::string& name) {
  for (std::size_t i = 0; i < analysis::ADIRSTD.size(); ++i)
    if (analysis::ADIRSTD[i][0].text() == name) return int(i) + 1;
  return 0;
}

inline std::string caption(const std::string& window, const std::string& control) {
  return ui::get_property(window, control, "Caption").text();
}

inline bool visible(const std::string& window, const std::string& control) {
  return ui::get_property(window, control, "Visible").flag();
}

// Runs fn inside the loop of the window once it is up (a message box, a details window).
inline QPointer<QTimer> when_open(const std::string& window, std::function<void()> fn) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, window, fn] {
    if (!ui::window_exists(window)) return;
    poll->stop();
    poll->deleteLater();
    fn();
  });
  poll->start(1);
  return poll;
}

// The title of the message box answered last.
inline std::string& last_box_title() {
  static std::string title;
  return title;
}

// The message box's text and its closing by the button given (1 or 2; 0 Alt+F4), from
// an action that opens it.
inline std::string answer_box(int button, std::function<void()> opens) {
  auto text = std::make_shared<std::string>("(no box)");
  QPointer<QTimer> poll = when_open("WinMsg", [text, button] {
    *text = ui::get_property("WinMsg", "lblMess", "Caption").text();
    last_box_title() = ui::get_property("WinMsg", "LblWin", "Caption").text();
    if (button == 0)
      QTest::keyClick(ui::testing::window_widget("WinMsg"), Qt::Key_F4, Qt::AltModifier);
    if (ui::window_exists("WinMsg")) click("WinMsg", button == 2 ? "But2" : "But1");
    if (ui::window_exists("WinMsg")) ui::release_window("WinMsg");
  });
  opens();
  // A box that never came must not be answered later by this wait.
  if (poll) poll->deleteLater();
  return *text;
}

inline int rows() {
  return int(analysis::AMANEVR.size());
}

inline bool timer_on() {
  return ui::get_property(kPlan, "TmrPlan", "Enabled").flag();
}

}  // namespace analysis_fixture
