// The testing window on a bare X server with no window manager, driven by real presses
// sent through the X server: presses that arrive while an action is still busy.
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "../test_util.h"
#include "app/start.h"
#include "bank_fixture.h"
#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "tables/table.h"
#include "tester_fixture.h"
#include "testing/testing.h"
#include "ui/browser.h"
#include "ui/controls.h"
#include "ui/system.h"
#include "ui/testing.h"

using namespace shell;
using namespace express;
using namespace app;

namespace fs = std::filesystem;
using namespace bank_fixture;
using namespace tester_fixture;

namespace {

// The screen point at the middle of a control of the testing window.
QPoint centre_of(const std::string& control) {
  QWidget* w = ui::testing::control_widget(kWin, control);
  return w ? w->mapToGlobal(w->rect().center()) : QPoint();
}

// Real input through the X server's test extension; xdotool has sent all of it when
// this returns, so it waits in the program's queue together.
bool xdotool(const QStringList& args) {
  return QProcess::execute("xdotool", args) == 0;
}
QStringList move_to(const std::string& control) {
  QPoint at = centre_of(control);
  return {"mousemove", QString::number(at.x()), QString::number(at.y())};
}
bool real_click(const std::string& control) {
  return xdotool(move_to(control) + QStringList{"click", "1"});
}

bool enabled(const std::string& control) {
  return ui::get_property(kWin, control, "Enabled").flag();
}

// Opens the question and marks its option 2, the right answer in this bank, by real
// clicks; true once the question is open with that option marked.
bool open_and_mark(const Question& q) {
  if (!real_click("BQ" + q.shown)) return false;
  if (!run_until([] { return enabled("OtR"); }, 15000)) return false;
  if (!real_click("LOt2")) return false;
  return run_until([] { return ABUTOT[1] == "1"; }, 5000);
}

// Runs the section from the start window, the scenario inside its window's loop once
// the window shows its first page; whatever the scenario finds, the window goes.
void run_section(std::function<void()> scenario) {
  QTimer::singleShot(0, [scenario] {
    if (QTest::qWaitForWindowExposed(ui::testing::window_widget(kWin)) &&
        run_until([] { return ui::browser_ready_state(kWin, "Browser") == 4; }, 15000))
      scenario();
    else
      QTest::qFail("the testing window did not show its page", __FILE__, __LINE__);
    for (const char* w : {"WinMsg", "WinRez", kWin})
      if (ui::window_exists(w)) ui::release_window(w);
  });
  STARTRAZDEL(4);
}

}  // namespace

class TesterPressesTest : public QObject {
  Q_OBJECT

  testutil::ProcessFolder root_{"orvex-tester-presses-test"};
  std::unique_ptr<InstalledBank> bank_;

 private slots:
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
    QVERIFY2(qgetenv("QT_QPA_PLATFORM") == "xcb", "runs on a real X server");
    ui::testing::fail_on_program_error();
    section_settings(root_ / "rdr");
    std::string tpp = build_bank(root_ / "src", question_source(150, [](int) { return "0100"; }),
                                 bank_key(), 150);
    bank_ = std::make_unique<InstalledBank>(root_ / "res", tpp);
    QVERIFY(bank_->ok());
    // The start window as the program has it: the main window, on the screen.
    ui::WindowSpec spl;
    spl.name = "WinSpl";
    spl.width = 520;
    spl.height = 220;
    spl.main = true;
    ui::define_window(spl);
    NHWIN = 220;
    ui::show_window_without_waiting("WinSpl");
  }
  void cleanupTestCase() { bank_.reset(); }

  void a_double_click_on_accept_answers_only_the_open_question() {
    std::vector<Question> questions;
    run_section([&] {
      questions = pass();
      // Not the first unanswered question of the pass.
      const Question& open = questions[4];
      QVERIFY(open_and_mark(open));
      QVERIFY(
          xdotool(move_to("OtR") + QStringList{"click", "--repeat", "2", "--delay", "10", "1"}));
      run_until([&] { return field(open.number, "TYPE_OTVET").num() == 2; }, 10000);
      QCOMPARE(field(open.number, "TYPE_OTVET").num(), 2.0);
      // A later press marks that every press before it has been handled.
      QVERIFY(real_click("LOt3"));
      run_until([] { return ABUTOT[2] == "1"; }, 5000);
      QCOMPARE(ABUTOT[2], std::string("1"));
      for (const auto& q : questions) {
        bool answered = q.number == open.number;
        QVERIFY2(field(q.number, "TYPE_OTVET").num() == (answered ? 2 : 0), q.shown.c_str());
        QVERIFY2(field(q.number, "ATT_Q").num() == (answered ? 1 : 0), q.shown.c_str());
        QVERIFY2(enabled("BQ" + q.shown) == !answered, q.shown.c_str());
      }
      QVERIFY(!enabled("OtR"));
    });
    QCOMPARE(questions.size(), std::size_t(20));
  }

  // A question pressed while the opening before it still clears its marked options is
  // the question that opens: its page shows, and it is the one judged.
  void a_question_pressed_while_options_clear_is_the_one_shown() {
    std::vector<Question> questions;
    std::string text_of_question, page;
    int current = 0, verdict_x = -1, verdict_y = -1;
    run_section([&] {
      questions = pass();
      const Question& x = questions[7];
      const Question& y = questions[8];
      QVERIFY(real_click("LOt1"));
      QVERIFY(run_until([] { return ABUTOT[0] == "1"; }, 5000));
      // Both presses wait in the queue when the first one starts to clear the option.
      QVERIFY(xdotool(move_to("BQ" + x.shown) + QStringList{"click", "1"} +
                      move_to("BQ" + y.shown) + QStringList{"click", "1"}));
      QVERIFY(run_until(
          [] { return enabled("OtR") && ui::browser_ready_state(kWin, "Browser") == 4; }, 15000));
      text_of_question = TEXTQUE;
      tables::select("TEST");
      current = int(tables::field_get("Q_NUM").num());
      page = shown_page_text();
      QCOMPARE(ui::get_property(kWin, "LOt1", "FontColor").colour(), (base::Colour{72, 72, 72}));
      // Option 2 is the right answer of every question of this bank.
      QVERIFY(real_click("LOt2"));
      QVERIFY(run_until([] { return ABUTOT[1] == "1"; }, 5000));
      QVERIFY(real_click("OtR"));
      run_until([&] { return field(y.number, "TYPE_OTVET").num() != 0; }, 10000);
      verdict_x = int(field(x.number, "TYPE_OTVET").num());
      verdict_y = int(field(y.number, "TYPE_OTVET").num());
    });
    QCOMPARE(questions.size(), std::size_t(20));
    const std::string y = "Вопрос " + std::to_string(questions[8].number) + ": ";
    auto start = [&](const std::string& s) {
      return QString::fromStdString(s.substr(0, y.size()));
    };
    QCOMPARE(start(text_of_question), QString::fromStdString(y));
    QCOMPARE(start(page), QString::fromStdString(y));
    QCOMPARE(current, questions[8].number);
    QCOMPARE(verdict_y, 2);
    QCOMPARE(verdict_x, 0);
  }

  void alt_f4_right_after_accept_closes_the_testing_and_the_start_window_comes_back() {
    bool closed = false;
    run_section([&] {
      std::vector<Question> questions = pass();
      QVERIFY(open_and_mark(questions[4]));
      QVERIFY(xdotool(move_to("OtR") + QStringList{"click", "1", "key", "alt+F4"}));
      closed = run_until([] { return !ui::window_exists(kWin); }, 10000);
    });
    QVERIFY(closed);
    QCOMPARE(start_window_size().width, 520);
    QCOMPARE(start_window_size().height, 220);
    QVERIFY(ui::testing::window_widget("WinSpl")->isVisible());
    QVERIFY(fs::is_empty(root_ / "rdr"));
    QVERIFY(!tables::used("TEST") && !tables::table_exists("mem:test.dbf"));
    // The program goes on: the section opens again.
    bool again = false;
    run_section([&] { again = pass().size() == 20; });
    QVERIFY(again);
  }
};

ORVEX_QTEST_MAIN(TesterPressesTest)
#include "test_tester_presses.moc"
