// The run tick, the schedule and the manoeuvre log, on a radar window holding just the
// controls that the run touches, with the section's real start and stop sequences.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>

#include "../message_boxes.h"
#include "../qtest_main.h"
#include "../qtest_text.h"
#include "../test_util.h"
#include "base/text.h"
#include "radar/exercise.h"
#include "radar/radar.h"
#include "radar/state.h"
#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "shell/logformat.h"
#include "tables/cp1251.h"
#include "tables/storage.h"
#include "tables/table.h"
#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/system.h"

using namespace shell;
using namespace radar;

namespace fs = std::filesystem;

namespace {

const char* const W = "WinMain";
const std::string KEY = "EX1       ";
const std::string TITLE = "Crossing # Пересечение";

void label(const std::string& name, const std::string& text = "") {
  ui::LabelSpec l;
  l.name = name;
  l.width = 60;
  l.height = 20;
  l.text = text;
  ui::define_label(W, l);
}

void define_radar_window() {
  ui::WindowSpec w;
  w.name = W;
  w.width = 1024;
  w.height = 768;
  ui::define_window(w);
  for (const char* n : {"lblTime", "lblOwnCurs", "lblOwnSp", "lblManeuv", "lblOrient", "lblCel",
                        "lblPel", "lblDist", "imgEcho", "imgAlarm"})
    label(n);
  label("lblZoneA", " 3.0");
  label("lblExe", "  " + TITLE + " ");
  for (int k = 1; k <= 5; ++k) label("lblCel" + std::to_string(k));
  for (int k = 1; k <= 5; ++k)
    for (int j = 1; j <= 10; ++j) label("lblExo" + std::to_string(k) + "_" + std::to_string(j));
  for (int i = 1; i <= 20; ++i) label("lblA_" + std::to_string(i));
  // The tests step the clock themselves.
  ui::define_timer(W, {.name = "TmrRad", .interval_ms = 1000, .on_tick = [] {}});
  ui::define_timer(W, {.name = "tmrAnt", .interval_ms = 100, .on_tick = [] {}});
}

void fill(const std::string& path, const std::string& alias,
          const std::vector<tables::FieldSpec>& fields,
          const std::vector<std::vector<base::Value>>& rows) {
  tables::create_and_use(path, fields, alias);
  for (const auto& row : rows) {
    tables::append_blank();
    for (std::size_t i = 0; i < row.size(); ++i) tables::field_put(int(i) + 1, row[i]);
  }
  tables::commit();
}

// The exercise tables as the selection leaves them open: EX1 has targets 1 and 3.
void open_exercise_tables() {
  fill("mem:EXES", "EXES", exes_fields(),
       {{"EX0", "Other", 100.0, 5.0, 10.0, 3.0, 20.0, 4.0},
        {KEY, TITLE, 45.0, 12.0, 30.0, 8.5, 0.0, 0.0, 300.4, 6.2}});
  fill("mem:EXESCEL", "EXESCEL", exescel_fields(),
       {{"EX0", "00:00:00", 1.0, 11.0, 1.0},
        {KEY, "00:00:24", 3.0, 100.0, 16.0},
        {KEY, "01:30:00", 1.0, 1.0, 1.0},
        {KEY, "00:00:05", 1.0, 200.0, 11.0},
        {"EX0", "00:00:05", 1.0, 12.0, 2.0},
        {KEY, "00:00:00", 1.0, 225.0, 10.0},
        {KEY, "00:00:05", 2.0, 77.0, 7.0},
        {KEY, "00:00:10", 7.0, 66.0, 6.0},
        {KEY, "0:00:10", 1.0, 55.0, 5.0},
        {KEY, "00:00:00", 3.0, 90.0, 15.0}});
}

void close_exercise_tables() {
  for (const char* alias : {"EXES", "EXESCEL"})
    if (tables::used(alias)) tables::close(alias);
  tables::drop_table("mem:EXES");
  tables::drop_table("mem:EXESCEL");
}

// The window's opening as RADAR does it, without its own window and loop.
void open_section(const std::string& trainee) {
  radar_state(KEY, trainee);
  MAIHANDLE = "WinMain";
  RDRSTARTER();
}

void ticks(int n) {
  for (int i = 0; i < n; ++i) TIMERRADAR();
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

double el(int i) {
  return AMAN[std::size_t(i - 1)].num();
}

// Record bytes of a log's record n (from 1), deletion flag included.
std::string record_bytes(const std::string& file, int n) {
  return file.substr(1474 + 201 * std::size_t(n - 1), 201);
}

const int kWidths[43] = {8, 5, 4, 5, 4, 5, 4, 5, 4, 4, 4, 5, 4, 5, 4, 5, 4, 4, 4, 5, 4, 5,
                         4, 5, 4, 4, 4, 5, 4, 5, 4, 5, 4, 4, 4, 5, 4, 5, 4, 5, 4, 4, 4};

int decimals(int field) {
  if (field == 1) return 0;
  if (field <= 3) return 1;
  return (field - 4) % 8 >= 6 ? 0 : 1;
}

// The record that these 43 values make, as the file must hold it.
std::string expected_record(const std::vector<double>& v, const std::string& time) {
  std::string r = " " + time;
  for (int f = 2; f <= 43; ++f)
    r += base::number_to_text(v[std::size_t(f - 1)], kWidths[f - 1], decimals(f));
  return r + "        ";
}

std::vector<double> snapshot() {
  std::vector<double> v;
  for (const base::Value& x : AMAN) v.push_back(x.num());
  return v;
}

// Clicks OK on the stop box once it shows, running what the trainee does meanwhile.
struct StopBoxAnswer {
  QTimer poll;
  QString title, text;
  std::string clock;
  int seconds = -1;
  std::function<void()> meanwhile;
  StopBoxAnswer() {
    QObject::connect(&poll, &QTimer::timeout, [this] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) {
          poll.stop();
          title = b->windowTitle();
          text = b->text();
          clock = ui::get_property(W, "lblTime", "Caption").text();
          seconds = NSECEXERS;
          if (meanwhile) meanwhile();
          b->button(QMessageBox::Ok)->click();
          return;
        }
    });
    poll.start(5);
  }
};

using testutil::FileSizeLimit;

// What flock fails with while a test sets it; 0: the system's flock.
std::atomic<int> g_flock_error{0};

// The folder whose files unlink refuses, and the one that stat may not search, while a
// test sets them; as a folder without write or search rights answers an ordinary user,
// and root alike.
std::string g_undeletable_in;
std::string g_unsearchable;

bool inside(const char* path, const std::string& folder) {
  return !folder.empty() && std::string_view(path).substr(0, folder.size()) == folder;
}

template <class F>
F system_call(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// Stand in for the system's calls in this test program, as a folder without a lock
// service, or without the rights to delete or to search, would answer.
extern "C" int flock(int fd, int operation) {
  if (const int error = g_flock_error.load()) {
    errno = error;
    return -1;
  }
  static const auto system_flock = system_call<int (*)(int, int)>("flock");
  return system_flock(fd, operation);
}

extern "C" int unlink(const char* path) {
  if (inside(path, g_undeletable_in)) {
    errno = EACCES;
    return -1;
  }
  static const auto system_unlink = system_call<int (*)(const char*)>("unlink");
  return system_unlink(path);
}

extern "C" int stat(const char* __restrict path, struct stat* __restrict st) {
  if (inside(path, g_unsearchable)) {
    errno = EACCES;
    return -1;
  }
  static const auto system_stat = system_call<int (*)(const char*, struct stat*)>("stat");
  return system_stat(path, st);
}

namespace {

// The script goes into the folder given, which the test removes.
std::string python_read(const fs::path& folder, const std::string& path) {
  const std::string script =
      "import sys, dbfread\n"
      "t = dbfread.DBF(sys.argv[1], encoding='cp1251')\n"
      "rows = [list(r.values()) for r in t]\n"
      "print(len(t.fields), len(rows))\n"
      "for r in rows[:1] + rows[2:3] + rows[-1:]: print(repr(r))\n";
  const std::string py = (folder / "read.py").string();
  std::ofstream(py) << script;
  FILE* p = popen(("/usr/bin/python3 " + py + " '" + path + "' 2>&1").c_str(), "r");
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

}  // namespace

class RunTickTest : public QObject {
  Q_OBJECT

  testutil::ProcessFolder root_{"orvex-runtick-test"};

  // A run of the trainee in an empty folder of logs, going on with its records of 0, 12
  // and 24 seconds; their bytes.
  std::string run_of_three_records(const std::string& trainee) {
    fs::remove_all(root_ / "MVR");
    fs::create_directories(root_ / "MVR");
    open_section(trainee);
    STARTR();
    ticks(24);
    return slurp(FILEMANEVR).substr(1474, 201 * 3);
  }

  std::vector<std::string> logs() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_ / "MVR"))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private slots:
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
    CNAMEAPP = "Orvex";
    // What a message box of the program needs.
    set_run_look();
    define_radar_window();
  }

  void init() {
    fs::remove_all(root_ / "MVR");
    fs::create_directories(root_ / "MVR");
    PATHSTD = (root_ / "MVR").string() + "/";
    open_exercise_tables();
  }

  void cleanup() {
    if (LSTART) STBYOFF();
    close_exercise_tables();
  }

  void loading_takes_the_exercise_and_its_sorted_schedule() {
    open_section("IVANOV");
    QCOMPARE(el(2), 45.0);
    QCOMPARE(el(3), 12.0);
    QCOMPARE(OLDCURS, 45.0);
    QCOMPARE(ALCEL, (std::vector<bool>{true, false, true, false, false}));
    // Bearing and distance of the present targets; the absent ones stay all 0.
    QCOMPARE(el(6), 30.0);
    QCOMPARE(el(7), 8.5);
    QCOMPARE(el(22), 300.4);
    QCOMPARE(el(23), 6.2);
    for (int i = 12; i <= 19; ++i) QCOMPARE(el(i), 0.0);
    for (int i = 28; i <= 43; ++i) QCOMPARE(el(i), 0.0);
    // The orders due at "00:00:00" are in force; only this exercise's orders, by time.
    QCOMPARE(el(4), 225.0);
    QCOMPARE(el(5), 10.0);
    QCOMPARE(el(20), 90.0);
    QCOMPARE(el(21), 15.0);
    QCOMPARE(AEXES.size(), std::size_t{8});
    for (std::size_t i = 1; i < AEXES.size(); ++i)
      QVERIFY(AEXES[i - 1][0].text() <= AEXES[i][0].text());
    QCOMPARE(AEXES.front()[0].text(), std::string("00:00:00"));
    QCOMPARE(AEXES.back()[0].text(), std::string("0:00:10 "));
    QCOMPARE(tables::selected_alias(), std::string("EXES"));
    QCOMPARE(base::trim(tables::field_get("EXES_").text()), TITLE);
  }

  void orders_apply_at_their_second_only() {
    struct Case {
      const char* clock;
      double course1, speed1, course3, speed3;
    };
    // Target 2 is absent and number 7 does not exist: their orders never apply.
    const Case cases[] = {{"00:00:04", 225, 10, 90, 15},
                          {"00:00:05", 200, 11, 90, 15},
                          {"00:00:10", 225, 10, 90, 15},
                          {"00:00:24", 225, 10, 100, 16},
                          {"01:30:00", 1, 1, 90, 15}};
    for (const Case& c : cases) {
      open_section("IVANOV");
      EXES2MAN(c.clock);
      QCOMPARE(el(4), c.course1);
      QCOMPARE(el(5), c.speed1);
      QCOMPARE(el(20), c.course3);
      QCOMPARE(el(21), c.speed3);
      for (int i = 12; i <= 19; ++i) QCOMPARE(el(i), 0.0);
    }
    // In a run: the order at 00:00:05 takes effect at the fifth tick.
    open_section("IVANOV");
    STARTR();
    ticks(4);
    QCOMPARE(el(4), 225.0);
    ticks(1);
    QCOMPARE(el(4), 200.0);
    QCOMPARE(el(5), 11.0);
    QCOMPARE(ui::get_property(W, "lblTime", "Caption").text(), std::string("00:00:05"));
    QVERIFY(ui::get_property(W, "TmrRad", "Enabled").flag());
    ticks(5);  // "0:00:10 " is no clock text: it never applies
    QCOMPARE(el(4), 200.0);
    STBYOFF();
    // "Pulse" applies the orders at "00:00:00" again.
    STARTR();
    QCOMPARE(el(4), 225.0);
    QCOMPARE(el(5), 10.0);
  }

  void stand_by_before_the_twelfth_second_leaves_no_log() {
    open_section("IVANOV");
    STARTR();
    const std::string file = FILEMANEVR;
    QCOMPARE(file, PATHSTD + "IVANOV_01.mvr");
    ticks(11);
    // The file is there while the run lasts, with the first record only, and the title.
    QCOMPARE(slurp(file),
             slurp(file).substr(0, 1474 + 201) + "\x1A#" + tables::cp1251::from_utf8(TITLE));
    STBYOFF();
    QVERIFY(!fs::exists(file));
    QVERIFY(logs().empty());
    QVERIFY(!ui::get_property(W, "TmrRad", "Enabled").flag());

    STARTR();
    ticks(12);
    STBYOFF();
    const std::string bytes = slurp(file);
    QCOMPARE(bytes.size(), 1474 + 201 * 2 + 2 + base::text_length(TITLE));
    QCOMPARE(bytes.substr(1474 + 402), "\x1A#" + tables::cp1251::from_utf8(TITLE));
    QCOMPARE(bytes[4], '\x02');
  }

  void a_full_run_has_301_records_and_ends_at_one_hour_six() {
    const std::time_t before = std::time(nullptr);
    open_section("PETROV A.B.");
    // At the shortest range a 6-second move shifts the echo points by whole pixels.
    NDAL = 3;
    M = R / NDAL;
    STARTR();
    const std::string file = FILEMANEVR;
    QCOMPARE(fs::path(file).filename().string(), std::string("PETROV_A_B__01.mvr"));
    const std::vector<double> first = snapshot();
    // What the record at 24 seconds must hold: the move at 18 seconds, the orders at 24.
    std::vector<double> at24;
    ticks(18);
    at24 = snapshot();
    ticks(6);
    for (int i : {2, 3, 4, 5, 20, 21}) at24[std::size_t(i - 1)] = el(i);
    const std::vector<double> after24 = snapshot();
    QCOMPARE(el(20), 100.0);  // the order at 00:00:24

    // Durable: the open log reads in full in an independent reader.
    const std::string open = python_read(root_, file);
    QVERIFY2(open.rfind("45 3\n", 0) == 0, open.c_str());

    // Every record is on file, counted by the header, as soon as it is written, and the
    // title stands behind it: the log is whole at every moment, whatever ends the run.
    const std::string trailer = "\x1A#" + tables::cp1251::from_utf8(TITLE);
    for (int n = 4; n <= 301; ++n) {
      ticks(12);
      const std::string now = slurp(file);
      QCOMPARE(now.size(), 1474 + 201 * std::size_t(n) + trailer.size());
      QCOMPARE(now.substr(4, 4), std::string({char(n & 0xFF), char(n >> 8), 0, 0}));
      QCOMPARE(now.substr(now.size() - trailer.size()), trailer);
    }
    ticks(5);
    StopBoxAnswer box;
    TIMERRADAR();  // 3606: the box blocks until it is answered
    QCOMPARE(box.seconds, 3606);
    QCOMPARE(box.clock, std::string("01:00:06"));
    QCOMPARE(box.title, QString("Orvex"));
    QCOMPARE(box.text, QString("The end of exercise"));
    QVERIFY(!LSTART);
    QCOMPARE(NSECEXERS, 0);
    QVERIFY(!ui::get_property(W, "TmrRad", "Enabled").flag());
    QVERIFY(!tables::used("MANEVR"));
    // The order at 01:30:00 never came.
    QCOMPARE(el(4), 200.0);

    const std::string bytes = slurp(file);
    const std::size_t t = base::text_length(TITLE);
    QCOMPARE(bytes.size(), 1474 + 201 * 301 + 2 + t);
    // Header: dBase III, the date of the run, 301 records, 1474 and 201.
    QCOMPARE(int(static_cast<unsigned char>(bytes[0])), 3);
    QVERIFY(testutil::dated_between(bytes, before, std::time(nullptr)));
    QCOMPARE(bytes.substr(4, 8), std::string("\x2D\x01\x00\x00\xC2\x05\xC9\x00", 8));
    QCOMPARE(bytes.substr(12, 20), std::string(20, '\0'));
    QCOMPARE(bytes.substr(1472, 2), std::string("\x0D\x00", 2));
    // Descriptors: name, type, zeros, width, decimals, zeros.
    const char* names[] = {"TIME_", "CURS_SH", "V_SH"};
    for (int f = 1; f <= 45; ++f) {
      const std::string d = bytes.substr(32 + 32 * std::size_t(f - 1), 32);
      std::string name;
      if (f <= 3) {
        name = names[f - 1];
      } else if (f >= 44) {
        name = f == 44 ? "ROW_0" : "COL_0";
      } else {
        const char* kinds[] = {"CURS_", "V_", "PEL_", "DIST_", "OCURS_", "OV_", "ROW_", "COL_"};
        name = std::string(kinds[(f - 4) % 8]) + std::to_string((f - 4) / 8 + 1);
      }
      QCOMPARE(d.substr(0, 11), name + std::string(11 - name.size(), '\0'));
      QCOMPARE(d[11], f == 1 ? 'C' : 'N');
      QCOMPARE(d.substr(12, 4), std::string(4, '\0'));
      QCOMPARE(int(d[16]), f <= 43 ? kWidths[f - 1] : 4);
      QCOMPARE(int(d[17]), f <= 43 ? decimals(f) : 0);
      QCOMPARE(d.substr(18, 14), std::string(14, '\0'));
    }
    // The first record: the exercise's values and the echo placement; absent targets 0.
    const std::string r1 = record_bytes(bytes, 1);
    QCOMPARE(r1, expected_record(first, "00:00:00"));
    QCOMPARE(r1.substr(0, 53),
             std::string(" 00:00:00 45.012.0225.010.0 30.0 8.5") + r1.substr(36, 17));
    QCOMPARE(r1.substr(53, 35), std::string("  0.0 0.0  0.0 0.0  0.0 0.0   0   0"));
    QCOMPARE(r1.substr(88, 18), std::string(" 90.015.0300.4 6.2"));
    QCOMPARE(r1.substr(193), std::string(8, ' '));
    QCOMPARE(record_bytes(bytes, 3), expected_record(at24, "00:00:24"));
    QVERIFY(record_bytes(bytes, 3) != expected_record(after24, "00:00:24"));
    for (int n = 1; n <= 301; ++n)
      QCOMPARE(record_bytes(bytes, n).substr(0, 9), " " + base::seconds_to_clock(12 * (n - 1)));
    QCOMPARE(record_bytes(bytes, 301).substr(1, 8), std::string("01:00:00"));
    QCOMPARE(bytes.substr(1474 + 201 * 301), "\x1A#" + tables::cp1251::from_utf8(TITLE));

    const std::string read = python_read(root_, file);
    QVERIFY2(read.rfind("45 301\n['00:00:00', 45.0, 12.0, 225.0, 10.0, 30.0, 8.5,", 0) == 0,
             read.c_str());
    QVERIFY2(read.find("\n['00:00:24', ") != std::string::npos, read.c_str());
    QVERIFY2(read.find("\n['01:00:00', ") != std::string::npos, read.c_str());
    QVERIFY2(read.find("None, None]") != std::string::npos, read.c_str());
  }

  // The users' desktops run ru_RU.UTF-8: the same exercise and the same ticks log the same
  // bytes there as under C, the header's date aside.
  void a_run_logs_the_same_bytes_under_the_russian_locale() {
    auto run = [&](const char* locale) {
      testutil::ProcessLocale in(locale);
      if (!in.ok()) return std::string(testutil::kLocaleMissing);
      open_section("IVANOV");
      STARTR();
      const std::string file = FILEMANEVR;
      ticks(48);
      STBYOFF();
      std::string bytes = slurp(file);
      fs::remove(file);
      return bytes.replace(1, 3, 3, '\0');
    };
    const std::string under_c = run("C.UTF-8");
    const std::string under_russian = run(testutil::kRussianLocale);
    QCOMPARE(under_c.size(), std::size_t(1474 + 201 * 5 + 2 + base::text_length(TITLE)));
    QCOMPARE(record_bytes(under_c, 1).substr(0, 36),
             std::string(" 00:00:00 45.012.0225.010.0 30.0 8.5"));
    QCOMPARE(under_russian, under_c);
  }

  void stand_by_while_the_end_box_is_open_stops_once() {
    open_section("IVANOV");
    STARTR();
    ticks(3605);
    StopBoxAnswer box;
    box.meanwhile = [] { STBYOFF(); };  // from the own-ship panel's side
    TIMERRADAR();
    QCOMPARE(box.seconds, 3606);
    QVERIFY(!LSTART);
    QCOMPARE(logs(), (std::vector<std::string>{"IVANOV_01.mvr"}));
    QCOMPARE(slurp(PATHSTD + "IVANOV_01.mvr").size(),
             1474 + 201 * 301 + 2 + base::text_length(TITLE));

    // A new run started while the box was open is not stopped by the box.
    STARTR();
    ticks(3605);
    StopBoxAnswer again;
    again.meanwhile = [] {
      STBYOFF();
      STARTR();
    };
    TIMERRADAR();
    QVERIFY(LSTART);
    QCOMPARE(FILEMANEVR, PATHSTD + "IVANOV_03.mvr");
    QVERIFY(tables::used("MANEVR"));
    ticks(12);
    QCOMPARE(NSECEXERS, 12);
    QVERIFY(ui::get_property(W, "TmrRad", "Enabled").flag());
    STBYOFF();
    QCOMPARE(logs(), (std::vector<std::string>{"IVANOV_01.mvr", "IVANOV_02.mvr", "IVANOV_03.mvr"}));
  }

  // A disk that fills during a run where a record still fits and the title behind it no
  // longer does: the record stays, the log ends at its end byte, the run goes on, and the
  // trainee is told at its end that the title could not be kept.
  void a_title_that_no_longer_fits_behind_a_record_leaves_the_record_and_says_so() {
    const std::size_t table = 1474 + 201 * 4 + 1;
    const std::string full = std::strerror(EFBIG);
    const std::string untitled =
        "Данные маневрирования сохранены без названия задачи\r\nFULL_01.mvr: " + full;
    struct Case {
      const char* what;
      bool next_record;  // the run goes on to a record that does not fit at all
      std::string told;
    } cases[] = {
        {"Stand-By after it", false, untitled},
        {"the next record does not fit", true,
         untitled + "\r\nЗапись маневрирования остановлена: не удаётся записать FULL_01.mvr\r\n" +
             full},
    };
    for (const Case& c : cases) {
      const std::string records = run_of_three_records("FULL");
      const std::string file = FILEMANEVR;
      testutil::MessageAnswers boxes;
      {
        FileSizeLimit limit(table + 3);
        ticks(12);
        QVERIFY2(LSTART, c.what);
        QCOMPARE(slurp(file).size(), table);
        if (c.next_record)
          ticks(12);
        else
          STBYOFF();
      }
      QVERIFY(!LSTART);
      QCOMPARE(boxes.texts, std::vector<std::string>{c.told});
      const std::string bytes = slurp(file);
      QCOMPARE(bytes.size(), table);
      QCOMPARE(bytes.substr(1474, 201 * 3), records);
      QCOMPARE(bytes.back(), '\x1A');
      QCOMPARE(tables::Table::open(file)->reccount(), 4u);
      fs::remove(file);
    }
  }

  // A disk that fills during a run stops it at the record that does not fit: the log
  // keeps the records its header counts, its end byte and its title, the radar goes to
  // Stand-By, and one message says what happened to the log. The limit may even come
  // below what the file holds already.
  void a_log_that_fills_the_disk_stops_the_run_with_its_whole_records() {
    const std::size_t table = 1474 + 201 * 3 + 1;
    const std::string trailer = "#" + tables::cp1251::from_utf8(TITLE);
    const std::string stopped =
        "Запись маневрирования остановлена: не удаётся записать FULL_01.mvr\r\n" +
        std::string(std::strerror(EFBIG));
    struct Case {
      const char* what;
      std::size_t room;  // bytes the file may grow to
    } cases[] = {
        {"room for the log as it stands", table + trailer.size()},
        {"room for part of the next record", table + trailer.size() + 100},
        {"less room than the log holds", table + trailer.size() - 1},
    };
    for (const Case& c : cases) {
      const std::string records = run_of_three_records("FULL");
      const std::string file = FILEMANEVR;
      testutil::MessageAnswers boxes;
      {
        FileSizeLimit limit(c.room);
        ticks(12);
      }
      QVERIFY2(!LSTART, c.what);
      QCOMPARE(NSECEXERS, 0);
      QVERIFY(!ui::get_property(W, "TmrRad", "Enabled").flag());
      QVERIFY(!tables::used("MANEVR"));
      QCOMPARE(boxes.texts, std::vector<std::string>{stopped});
      const std::string bytes = slurp(file);
      QCOMPARE(bytes.size(), table + trailer.size());
      QCOMPARE(testutil::le(bytes, 4, 4), 3u);
      QCOMPARE(bytes.substr(1474, 201 * 3), records);
      QCOMPARE(bytes.substr(table - 1), "\x1A" + trailer);
      QCOMPARE(tables::Table::open(file)->reccount(), 3u);
    }
  }

  // Not even the first record: the run stops as it started, and leaves no file.
  void a_log_that_takes_no_record_ends_the_run_at_its_start() {
    open_section("FIRST");
    testutil::MessageAnswers boxes;
    {
      FileSizeLimit limit(1474 + 1 + 100);
      STARTR();
    }
    QVERIFY(!LSTART);
    QVERIFY(!ui::get_property(W, "TmrRad", "Enabled").flag());
    QVERIFY(!tables::used("MANEVR"));
    QCOMPARE(boxes.texts,
             std::vector<std::string>{"Запись маневрирования остановлена: не удаётся записать "
                                      "FIRST_01.mvr\r\n" +
                                      std::string(std::strerror(EFBIG)) +
                                      "\r\nДанные маневрирования не сохранены, файл "
                                      "FIRST_01.mvr удалён"});
    QCOMPARE(logs(), std::vector<std::string>{});
  }

  // A log given up before its second record keeps nothing of the run: the file goes, and
  // the message says so. A file that cannot go is told with the system's reason. One
  // that went from the folder before is not there to go, and whatever took its name
  // since stays.
  void a_log_given_up_before_its_second_record_says_that_none_was_kept() {
    const std::string stopped =
        "Запись маневрирования остановлена: не удаётся записать LOST_01.mvr\r\n" +
        std::string(std::strerror(EFBIG)) + "\r\n";
    const std::string none_kept = "Данные маневрирования не сохранены";
    const std::string stays = "Не удаётся удалить неполные данные маневрирования LOST_01.mvr: " +
                              std::string(std::strerror(EACCES));
    enum class Folder { as_ever, a_folder_in_the_logs_place, keeps_its_files };
    struct Case {
      const char* what;
      int record;     // the record that the disk does not take
      bool stand_by;  // the trainee stops the run before it
      Folder folder;  // what becomes of the log's folder in the meantime
      std::vector<std::string> told;
    } cases[] = {
        {"the first record",
         1,
         false,
         Folder::as_ever,
         {stopped + none_kept + ", файл LOST_01.mvr удалён"}},
        {"the second record",
         2,
         false,
         Folder::as_ever,
         {stopped + none_kept + ", файл LOST_01.mvr удалён"}},
        {"the second record, the log moved away and a folder in its place",
         2,
         false,
         Folder::a_folder_in_the_logs_place,
         {stopped + none_kept}},
        {"Stand-By before the second record, the log moved away and a folder in its place",
         2,
         true,
         Folder::a_folder_in_the_logs_place,
         {}},
        {"the second record, a folder that keeps its files",
         2,
         false,
         Folder::keeps_its_files,
         {stopped + none_kept + "\r\n" + stays}},
        {"Stand-By before the second record, a folder that keeps its files",
         2,
         true,
         Folder::keeps_its_files,
         {stays}},
    };
    const std::string file = PATHSTD + "LOST_01.mvr";
    for (const Case& c : cases) {
      fs::remove_all(root_ / "MVR");
      fs::create_directories(root_ / "MVR");
      open_section("LOST");
      testutil::MessageAnswers boxes;
      if (c.record == 1) {
        FileSizeLimit limit(1474 + 1 + 100);
        STARTR();
      } else {
        STARTR();
        ticks(11);
        if (c.folder == Folder::a_folder_in_the_logs_place) {
          fs::rename(file, root_ / "moved.mvr");
          fs::create_directories(fs::path(file) / "inside");
        }
        if (c.folder == Folder::keeps_its_files) g_undeletable_in = PATHSTD;
        FileSizeLimit limit(1474 + 201 + 1 + 100);
        if (c.stand_by)
          STBYOFF();
        else
          ticks(1);
      }
      g_undeletable_in.clear();
      fs::remove(root_ / "moved.mvr");
      QVERIFY2(!LSTART, c.what);
      QVERIFY(!tables::used("MANEVR"));
      QCOMPARE(boxes.texts, c.told);
      QCOMPARE(logs(), c.folder != Folder::as_ever ? std::vector<std::string>{"LOST_01.mvr"}
                                                   : std::vector<std::string>{});
    }
  }

  // A folder of logs that takes no file keeps the radar in Stand-By and says why; once
  // it takes files again a run starts as ever.
  void a_log_folder_that_takes_no_file_keeps_the_radar_in_stand_by() {
    const fs::path missing = root_ / "gone" / "MVR";
    PATHSTD = missing.string() + "/";
    open_section("IVANOV");
    testutil::MessageAnswers boxes;
    STARTR();
    QVERIFY(!LSTART);
    QVERIFY(!ui::get_property(W, "TmrRad", "Enabled").flag());
    QVERIFY(!tables::used("MANEVR"));
    QCOMPARE(boxes.texts,
             std::vector<std::string>{testutil::as_boxed(
                 "Маневрирование не может быть записано: не удаётся создать IVANOV_01.mvr\r\nв "
                 "папке " +
                 PATHSTD + ": " + std::strerror(ENOENT))});
    STBYOFF();
    QVERIFY(!fs::exists(root_ / "gone"));
    fs::create_directories(missing);
    STARTR();
    QVERIFY(LSTART);
    QCOMPARE(FILEMANEVR, PATHSTD + "IVANOV_01.mvr");
    STBYOFF();
    QCOMPARE(boxes.texts.size(), std::size_t{1});
  }

  // A log taken from the folder during the run (an instructor tidying it) is still the
  // run's open file: at "Stand-By" it is written there again whole, its records, its end
  // byte and its title, under its own name or, where another file took that name since,
  // under the next free number; a folder that went with it is made again as the start
  // makes it. The trainee is told where. Where it cannot be written again, the message
  // says that nothing of the run was kept, and why.
  void a_log_gone_from_its_folder_during_the_run_is_written_again() {
    enum class Then {
      nothing,
      another_file_takes_its_name,
      the_folder_goes,
      a_file_for_the_folder
    };
    const std::string folder = PATHSTD;
    const std::string again = ":\r\nданные маневрирования записаны заново в ";
    struct Case {
      const char* what;
      Then then;
      std::string kept_as;  // where the run's log is found; none: nowhere
      std::string told;
    } cases[] = {
        {"the log removed", Then::nothing, "GONE_01.mvr",
         "Файла данных маневрирования GONE_01.mvr больше нет в папке " + folder + again +
             "GONE_01.mvr"},
        {"another file made under its name", Then::another_file_takes_its_name, "GONE_02.mvr",
         "Под именем GONE_01.mvr в папке " + folder + " теперь другой файл" + again +
             "GONE_02.mvr"},
        {"the whole folder removed", Then::the_folder_goes, "GONE_01.mvr",
         "Папки данных маневрирования " + folder + " больше не было, она создана заново" + again +
             "GONE_01.mvr"},
        {"a file made where the folder stood", Then::a_file_for_the_folder, "",
         "Данные маневрирования не сохранены: папки " + folder +
             " больше нет,\r\nа создать её заново не удалось: " + std::strerror(ENOTDIR)},
    };
    const std::string trailer = "#" + tables::cp1251::from_utf8(TITLE);
    for (const Case& c : cases) {
      const std::string records = run_of_three_records("GONE");
      QVERIFY(fs::remove(FILEMANEVR));
      if (c.then == Then::another_file_takes_its_name)
        std::ofstream(root_ / "MVR" / "GONE_01.mvr") << "someone's";
      if (c.then == Then::the_folder_goes || c.then == Then::a_file_for_the_folder)
        fs::remove_all(root_ / "MVR");
      if (c.then == Then::a_file_for_the_folder) std::ofstream(root_ / "MVR") << "someone's";
      ticks(2);
      testutil::MessageAnswers boxes;
      STBYOFF();
      QVERIFY2(!LSTART, c.what);
      QCOMPARE(boxes.texts, std::vector<std::string>{testutil::as_boxed(c.told)});
      if (c.kept_as.empty()) {
        QCOMPARE(slurp((root_ / "MVR").string()), std::string("someone's"));
        fs::remove(root_ / "MVR");
        continue;
      }
      QCOMPARE(FILEMANEVR, folder + c.kept_as);
      const std::string bytes = slurp(FILEMANEVR);
      QCOMPARE(bytes.size(), 1474 + 201 * 3 + 1 + trailer.size());
      QCOMPARE(testutil::le(bytes, 4, 4), 3u);
      QCOMPARE(bytes.substr(1474, 201 * 3), records);
      QCOMPARE(bytes.substr(1474 + 201 * 3), "\x1A" + trailer);
      QCOMPARE(tables::Table::open(FILEMANEVR)->reccount(), 3u);
      if (c.then == Then::another_file_takes_its_name)
        QCOMPARE(slurp(folder + "GONE_01.mvr"), std::string("someone's"));
    }
  }

  // A log whose folder may not be searched for a while (its rights changed during the
  // run) is not known to be gone: it is closed where it stands, whole with its title, and
  // never written a second time under another name.
  void a_log_whose_name_cannot_be_looked_up_is_closed_where_it_stands() {
    const std::string records = run_of_three_records("HIDDEN");
    testutil::MessageAnswers boxes;
    g_unsearchable = PATHSTD;
    STBYOFF();
    g_unsearchable.clear();
    QVERIFY(!LSTART);
    QCOMPARE(boxes.texts, std::vector<std::string>{});
    QCOMPARE(logs(), std::vector<std::string>{"HIDDEN_01.mvr"});
    const std::string bytes = slurp(PATHSTD + "HIDDEN_01.mvr");
    QCOMPARE(bytes.substr(1474, 201 * 3), records);
    QCOMPARE(bytes.substr(1474 + 201 * 3), "\x1A#" + tables::cp1251::from_utf8(TITLE));
  }

  // A folder on a network share without a lock service refuses the lock on a new log:
  // the run stays in Stand-By, says why, and leaves no empty file behind, however often
  // "Pulse" is pressed.
  void a_log_that_cannot_be_locked_leaves_no_file() {
    open_section("NOLOCK");
    testutil::MessageAnswers boxes;
    g_flock_error = ENOLCK;
    STARTR();
    STARTR();
    g_flock_error = 0;
    QVERIFY(!LSTART);
    QVERIFY(!tables::used("MANEVR"));
    const std::string told = testutil::as_boxed(
        "Маневрирование не может быть записано: не удаётся создать NOLOCK_01.mvr\r\nв папке " +
        PATHSTD + ": " + std::strerror(ENOLCK));
    QCOMPARE(boxes.texts, (std::vector<std::string>{told, told}));
    QCOMPARE(logs(), std::vector<std::string>{});
    STARTR();
    QVERIFY(LSTART);
    QCOMPARE(FILEMANEVR, PATHSTD + "NOLOCK_01.mvr");
  }

  void trainee_names_make_stems() {
    struct Case {
      std::string name, file;
    };
    std::string zhe;
    for (int i = 0; i < 250; ++i) zhe += "Ж";
    // Names longer than a file name may be (255 bytes here) are cut to fit with the
    // number, never inside a letter.
    const Case cases[] = {{"PETROV A.B.", "PETROV_A_B__01.mvr"},
                          {"A  B", "A_B_01.mvr"},
                          {"A   B", "A__B_01.mvr"},
                          {"  ИВАНОВ И.И. ", "ИВАНОВ_И_И__01.mvr"},
                          {"A/B\\C:D*E?F\"G<H>I|J", "A_B_C_D_E_F_G_H_I_J_01.mvr"},
                          {"TAB\tX", "TAB_X_01.mvr"},
                          {std::string(250, 'A'), std::string(248, 'A') + "_01.mvr"},
                          {zhe, zhe.substr(0, 248) + "_01.mvr"},
                          {"A" + zhe, "A" + zhe.substr(0, 246) + "_01.mvr"}};
    for (const Case& c : cases) {
      open_section(c.name);
      create_log();
      QCOMPARE(FILEMANEVR, PATHSTD + c.file);
      QVERIFY(fs::exists(FILEMANEVR));
      write_log_record();
      close_log();
      close_log();  // a second close finds nothing to do
      QVERIFY(!fs::exists(FILEMANEVR));
    }
  }

  void a_second_run_numbers_after_kept_logs_only() {
    open_section("SIDOROV");
    STARTR();
    ticks(12);
    STBYOFF();
    STARTR();
    QCOMPARE(FILEMANEVR, PATHSTD + "SIDOROV_02.mvr");
    STBYOFF();  // one record: deleted, so the next run takes 02 again
    STARTR();
    QCOMPARE(FILEMANEVR, PATHSTD + "SIDOROV_02.mvr");
    STBYOFF();
    QCOMPARE(logs(), (std::vector<std::string>{"SIDOROV_01.mvr"}));
  }

  // Two runs of one trainee started at once in one folder of logs, as two users of a
  // shared folder start them: the name that the other run takes while this one creates
  // its log stays the other's, this run takes the next number, and both logs are kept.
  void runs_started_at_once_under_one_name_keep_both_logs() {
    struct Cleanup {
      ~Cleanup() {
        tables::before_next_create_for_tests(nullptr);
        if (tables::used("OTHER")) tables::close("OTHER");
      }
    } cleanup;
    // The other run creates its log and writes its first record, and holds the file as
    // a radar run does; another process's hold is the same lock.
    tables::before_next_create_for_tests([](const std::string& path) {
      tables::create_and_use(path, manoeuvre_log_fields(), "OTHER");
      tables::append_blank();
      tables::field_put(1, "00:00:00");
      tables::commit();
    });
    open_section("IVANOV");
    testutil::MessageAnswers boxes;
    STARTR();
    QVERIFY(LSTART);
    QCOMPARE(FILEMANEVR, PATHSTD + "IVANOV_02.mvr");
    QVERIFY(tables::used("OTHER"));
    ticks(12);
    STBYOFF();
    QCOMPARE(boxes.texts, std::vector<std::string>{});
    tables::close("OTHER");
    QCOMPARE(logs(), (std::vector<std::string>{"IVANOV_01.mvr", "IVANOV_02.mvr"}));
    QCOMPARE(tables::Table::open(PATHSTD + "IVANOV_01.mvr")->reccount(), 1u);
    QCOMPARE(tables::Table::open(PATHSTD + "IVANOV_02.mvr")->reccount(), 2u);
  }

  void all_99_taken_gives_the_next_free_number_and_overwrites_nothing() {
    for (int n = 1; n <= 99; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "K_%02d.mvr", n);
      std::ofstream(root_ / "MVR" / name) << "kept";
    }
    std::ofstream(root_ / "MVR" / "K_100.mvr") << "kept";
    open_section("K");
    create_log();
    QCOMPARE(FILEMANEVR, PATHSTD + "K_101.mvr");
    close_log();
    for (const std::string& n : logs()) QCOMPARE(slurp(PATHSTD + n), std::string("kept"));
    QCOMPARE(logs().size(), std::size_t{100});
  }

  void values_that_do_not_fit_still_make_numbers() {
    open_section("FIT");
    create_log();
    AMAN[6] = 150.0;     // DIST_1
    AMAN[8] = -0.1;      // OV_1
    AMAN[9] = 123.6;     // ROW_1
    AMAN[10] = 12345.0;  // COL_1
    AMAN[18] = -5000.0;  // COL_2
    write_log_record();
    const std::string r = record_bytes(slurp(FILEMANEVR), 1);
    QCOMPARE(r.substr(9, 9), std::string(" 45.012.0"));
    QCOMPARE(r.substr(18 + 14, 4), std::string("99.9"));
    QCOMPARE(r.substr(18 + 23, 4), std::string("-0.1"));
    QCOMPARE(r.substr(18 + 27, 8), std::string(" 1249999"));
    QCOMPARE(r.substr(53 + 31, 4), std::string("-999"));
    close_log();
  }

  void a_turn_redraws_the_heading_line_in_north_up_only() {
    struct Case {
      const char* orientation;
      bool turning;
      double oldcurs;  // after the tick
    };
    const Case cases[] = {
        {"North", true, 60}, {"North", false, 60}, {"Course", true, 45}, {"Head", false, 45}};
    for (const Case& c : cases) {
      open_section("IVANOV");
      STARTR();
      CORIENT = c.orientation;
      AMAN[1] = 60.0;
      LSETCURS = c.turning;
      LSETCURS1 = true;
      TIMERRADAR();
      QCOMPARE(OLDCURS, c.oldcurs);
      QCOMPARE(LSETCURS1, c.turning);
      QCOMPARE(ui::get_property(W, "lblOwnCurs", "Caption").text(), std::string("Course: 60.0°"));
      // Without a turn to draw the heading line stays where it was.
      AMAN[1] = 70.0;
      LSETCURS1 = false;
      TIMERRADAR();
      QCOMPARE(OLDCURS, c.oldcurs);
      CORIENT = "North";
      STBYOFF();
    }
  }

  void acquired_target_readouts_fill_at_the_next_six_second_tick() {
    open_section("IVANOV");
    STARTR();
    SETZAXVAT(3);
    ticks(5);
    QCOMPARE(ui::get_property(W, "lblPel", "Caption").text(), std::string(""));
    ticks(1);
    QCOMPARE(ui::get_property(W, "lblPel", "Caption").text(),
             "BRG: " + base::trim(base::number_to_text(el(22), 5, 1)) + "°");
    QCOMPARE(ui::get_property(W, "lblDist", "Caption").text(),
             "DTG: " + base::trim(base::number_to_text(el(23), 4, 1)));
    QCOMPARE(ui::get_property(W, "lblCel", "Caption").text(), std::string("№3"));
    QCOMPARE(ui::get_property(W, "lblOwnCurs", "Caption").text(), std::string("Course: 45.0°"));
    QCOMPARE(ui::get_property(W, "lblOwnSp", "Caption").text(), std::string("Speed: 12.0"));
  }
};

ORVEX_QTEST_MAIN(RunTickTest)
#include "test_runtick.moc"
