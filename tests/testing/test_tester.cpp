// The testing window on a bank written by the test: passes, judging, the results
// window, the minute count, and the scratch folder and table around a visit; pages
// checked as the browser shows them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "../test_util.h"
#include "app/start.h"
#include "bank_fixture.h"
#include "base/text.h"
#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "tables/table.h"
#include "tester_fixture.h"
#include "testing/testing.h"
#include "ui/browser.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/random.h"
#include "ui/system.h"
#include "ui/testing.h"

using namespace shell;
using namespace express;
using namespace app;

namespace fs = std::filesystem;
using namespace bank_fixture;
using namespace tester_fixture;

namespace {

void click(const std::string& win, const std::string& control) {
  QWidget* w = ui::testing::control_widget(win, control);
  QVERIFY2(w, control.c_str());
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// A click as the platform delivers it: to the window, at the control's place.
void click_through_window(const std::string& control) {
  QWidget* win = ui::testing::window_widget(kWin);
  QWidget* w = ui::testing::control_widget(kWin, control);
  QVERIFY2(win && w, control.c_str());
  QTest::mouseClick(win->windowHandle(), Qt::LeftButton, {}, w->mapTo(win, w->rect().center()));
}

std::string caption(const std::string& win, const std::string& control) {
  return ui::get_property(win, control, "Caption").text();
}

base::Colour colour(const std::string& control) {
  return ui::get_property(kWin, control, "FontColor").colour();
}

bool enabled(const std::string& control) {
  return ui::get_property(kWin, control, "Enabled").flag();
}

// Runs the action once the window is open; whatever it finds, the window is released.
void when_open(const std::string& window, std::function<void()> action) {
  auto* timer = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [=] {
    if (ui::window_exists(window) && ui::testing::window_widget(window)->isVisible()) {
      timer->stop();
      timer->deleteLater();
      action();
      if (ui::window_exists(window)) ui::release_window(window);
    } else if (started->elapsed() > 15000) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

QImage browser_image() {
  return ui::testing::control_widget(kWin, "Browser")->grab().toImage();
}

int pixels(const QImage& img, const std::function<bool(QColor)>& which) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += which(QColor(img.pixel(x, y)));
  return n;
}
bool dark(QColor c) {
  return qGray(c.rgb()) < 100;
}
bool blue(QColor c) {
  return c.blue() > 150 && c.red() < 80 && c.green() < 80;
}
bool red(QColor c) {
  return c.red() > 150 && c.green() < 80 && c.blue() < 80;
}

// A listening socket on the loopback that never answers: a page with a picture from it
// never finishes loading.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
        ::listen(fd_, 16) == 0 && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  bool ok() const { return port_ > 0; }
  std::string picture() const {
    return "<img src=\"http://127.0.0.1:" + std::to_string(port_) + "/x.gif\">";
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Notes every message box that opens, its title and text, and closes it with its first
// button, unless hold, told the text, keeps it open (then something else closes it).
class MessageBoxes {
 public:
  MessageBoxes() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start(5);
  }
  std::function<bool(const std::string& text)> hold;
  std::vector<std::pair<std::string, std::string>> seen;

 private:
  void look() {
    QWidget* box = ui::window_exists("WinMsg") ? ui::testing::window_widget("WinMsg") : nullptr;
    if (!box || !box->isVisible() || box == last_) return;
    last_ = box;
    seen.push_back({caption("WinMsg", "LblWin"), caption("WinMsg", "lblMess")});
    if (!hold || !hold(seen.back().second)) click("WinMsg", "But1");
  }
  QTimer timer_;
  QPointer<QWidget> last_;
};

// The text of the page that the browser shows, as far as it came, once it shows a
// question; what it shows at the end of the time otherwise. The engine hands over the
// plain text of a page only once it has finished loading; the page's own script reads
// it at any time, and is asked again until a question comes.
std::string text_so_far(int timeout_ms = 10000) {
  auto* view = qobject_cast<QWebEngineView*>(ui::testing::control_widget(kWin, "Browser"));
  if (!view) return {};
  auto text = std::make_shared<std::string>();
  auto asked = std::make_shared<bool>(false);
  run_until(
      [&] {
        if (text->rfind("Вопрос ", 0) == 0) return true;
        if (!*asked) {
          *asked = true;
          view->page()->runJavaScript("document.body ? document.body.innerText : ''",
                                      [text, asked](const QVariant& v) {
                                        *text = v.toString().toStdString();
                                        *asked = false;
                                      });
        }
        return false;
      },
      timeout_ms);
  return *text;
}

// Ends the engine's process that draws the browser's page; false when there is none.
bool end_renderer(QWebEngineView* view) {
  const qint64 renderer = view->page()->renderProcessPid();
  return renderer > 0 && ::kill(pid_t(renderer), SIGKILL) == 0;
}

std::string page_title() {
  auto* view = qobject_cast<QWebEngineView*>(ui::testing::control_widget(kWin, "Browser"));
  return view ? view->title().toStdString() : std::string();
}

// Opens the question and marks the options of the answer; right answers mark the
// pattern's options, wrong ones the first option (never right in this bank).
std::string answer(const Question& q, bool right) {
  click(kWin, "BQ" + q.shown);
  std::string given(q.pattern.size(), '0');
  if (right) {
    for (std::size_t i = 0; i < q.pattern.size(); ++i)
      if (q.pattern[i] == '1') {
        click(kWin, "LOt" + std::to_string(i + 1));
        given[i] = '1';
      }
  } else {
    click(kWin, "LOt1");
    given[0] = '1';
  }
  return given;
}

// The judging cases of the first pass, in the order they run. The question is the nth
// of those with the pattern; it is opened first, or the options are marked on the
// question left open. The answer button then records the answer given and shows the
// verdict in the page's shade, or refuses the answer with a message.
struct Judging {
  const char* what;
  const char* pattern;  // "0100" (odd numbers) or "010" (even ones)
  int nth;
  bool opens;
  std::vector<int> options;
  int verdict;  // TYPE_OTVET: 2 right, 1 wrong, 0 not taken
  const char* given;
  bool (*shade)(QColor);
  const char* refused;
};
const Judging kJudging[] = {
    // "0100" with option 2: right, shown in blue; on the question opened before.
    {"right", "0100", 0, false, {2}, 2, "0100", blue, nullptr},
    // Options 2 and 3: wrong, shown in red.
    {"wrong", "0100", 1, true, {2, 3}, 1, "0110", red, nullptr},
    // "010": option 4 alone lies beyond the pattern, so nothing is chosen.
    {"beyond the pattern", "010", 0, true, {4}, 0, nullptr, nullptr, "Не выбран ответ"},
    // Options 2 and 4 then: right, the fourth takes no part.
    {"beyond the pattern and right", "010", 0, false, {2}, 2, "010", blue, nullptr},
};

// Names the judging case in the log when one of its checks has failed.
struct CaseNote {
  const char* what;
  ~CaseNote() {
    if (QTest::currentTestFailed()) qInfo("in the judging case: %s", what);
  }
};

// Runs a judging case on its question, marked holding the options marked on the question
// open; the answer recorded goes into given.
void judge(const Judging& j, const Question& q, std::vector<int>& marked,
           std::map<int, std::vector<std::string>>& given) {
  const CaseNote note{j.what};
  if (j.opens) {
    click(kWin, "BQ" + q.shown);
    marked.clear();
  }
  for (int o : j.options) {
    click(kWin, "LOt" + std::to_string(o));
    QCOMPARE(colour("LOt" + std::to_string(o)), (base::Colour{128, 128, 128}));
    marked.push_back(o);
  }
  // The box's text and title; kept by the poll, which may outlive a failed case.
  auto box = std::make_shared<std::pair<std::string, std::string>>();
  if (j.refused)
    when_open("WinMsg", [box] {
      *box = {caption("WinMsg", "lblMess"), caption("WinMsg", "LblWin")};
      click("WinMsg", "But1");
    });
  click(kWin, "OtR");
  QCOMPARE(field(q.number, "TYPE_OTVET").num(), double(j.verdict));
  if (j.refused) {
    QCOMPARE(box->first, std::string(j.refused));
    QCOMPARE(box->second, std::string("Экспресс - тестирование"));
    QVERIFY(enabled("OtR"));
    for (int o : marked) QCOMPARE(colour("LOt" + std::to_string(o)), (base::Colour{128, 128, 128}));
    return;
  }
  given[q.number].push_back(j.given);
  const std::string answer_given = j.given;
  QCOMPARE(field(q.number, "FACT_ANS").text().substr(0, answer_given.size()), answer_given);
  QVERIFY(!enabled("BQ" + q.shown));
  QVERIFY(!enabled("OtR"));
  QCOMPARE(caption(kWin, "lblNQ"), std::string());
  for (int o : marked) QCOMPARE(colour("LOt" + std::to_string(o)), (base::Colour{72, 72, 72}));
  QVERIFY(run_until([&] { return pixels(browser_image(), j.shade) > 300; }, 10000));
}

struct Place {
  const char* window;
  const char* control;
  double row, col, width, height;
};

// Where the controls of both windows stand (row, column, width x height).
const Place kPlaces[] = {
    {"WinTest", "Browser", 40, 10, 780, 390},  {"WinTest", "Que", 430, 10, 780, 15},
    {"WinTest", "lblBr1", 39, 9, 781, 1},      {"WinTest", "lblBr4", 39, 790, 1, 407},
    {"WinTest", "BQ1", 435, 40, 30, 25},       {"WinTest", "BQ20", 435, 724, 30, 25},
    {"WinTest", "lblQT", 465, 20, 760, 20},    {"WinTest", "lblNQ", 495, 150, 500, 20},
    {"WinTest", "Otv", 515, 150, 500, 40},     {"WinTest", "LOt1", 513, 170, 50, 45},
    {"WinTest", "LOt4", 513, 320, 50, 45},     {"WinTest", "OtR", 525, 450, 180, 22},
    {"WinTest", "lblO3", 555, 150, 500, 1},    {"WinTest", "lblDescr", 580, 10, 780, 20},
    {"WinRez", "lblTit", 20, 1, 350, 30},      {"WinRez", "lbl1", 60, 1, 350, 25},
    {"WinRez", "lbl2", 90, 1, 350, 100},       {"WinRez", "lblTime", 190, 1, 350, 30},
    {"WinRez", "ButStart", 235, 115, 120, 20}, {"WinRez", "lblWH4", 0, 349, 1, 265},
};

// The places of one window's controls that differ from the table, as text.
std::string misplaced(const char* window) {
  std::string out;
  for (const Place& p : kPlaces) {
    if (std::string(p.window) != window) continue;
    if (!ui::control_exists(window, p.control)) {
      out += std::string(p.control) + " missing; ";
      continue;
    }
    double got[] = {ui::get_property(window, p.control, "Row").num(),
                    ui::get_property(window, p.control, "Col").num(),
                    ui::get_property(window, p.control, "Width").num(),
                    ui::get_property(window, p.control, "Height").num()};
    double want[] = {p.row, p.col, p.width, p.height};
    if (!std::equal(std::begin(got), std::end(got), std::begin(want)))
      out += std::string(p.control) + "; ";
  }
  return out;
}

// Runs the action at the n-th pass of pending events from now on, while the testing
// window lives: an opening of a question lets them run once before it writes its page,
// then at every look while the page loads.
void at_pass_of_events(int n, std::function<void()> action) {
  auto* timer = new QTimer(ui::testing::window_widget(kWin));
  auto passes = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [=] {
    if (++*passes < n) return;
    timer->stop();
    timer->deleteLater();
    action();
  });
  timer->start(0);
}

// Enters the testing as the start window's button does; the text of the box it shows
// instead of its window, closed with Ok.
std::string message_on_entry() {
  std::string message;
  when_open("WinMsg", [&] {
    message = caption("WinMsg", "lblMess");
    click("WinMsg", "But1");
  });
  define_start_window();
  STARTRAZDEL(4);
  return message;
}

void run_tester(std::function<void()> scenario, bool from_start_window = false) {
  QTimer::singleShot(0, [scenario] {
    scenario();
    for (const char* w : {"WinMsg", "WinRez", kWin})
      if (ui::window_exists(w)) ui::release_window(w);
  });
  if (from_start_window)
    STARTRAZDEL(4);
  else
    TESTER();
}

}  // namespace

class TesterTest : public QObject {
  Q_OBJECT

  testutil::ProcessFolder root_{"orvex-tester-test"};
  std::string tpp_;
  std::unique_ptr<InstalledBank> bank_;

  std::vector<std::string> scratch_files() {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(root_ / "rdr"))
      if (e.is_regular_file()) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private slots:
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
    ui::testing::fail_on_program_error();
    section_settings(root_ / "rdr");
    // Odd questions have "0100", even ones "010": the judging cases of both lengths.
    tpp_ = build_bank(root_ / "src",
                      question_source(150, [](int n) { return n % 2 ? "0100" : "010"; }),
                      bank_key(), 150);
    bank_ = std::make_unique<InstalledBank>(root_ / "res", tpp_);
    QVERIFY(bank_->ok());
    ui::seed_random_for_tests(20261215);
  }
  void cleanupTestCase() { bank_.reset(); }

  void passes_judged_and_summed_up() {
    std::map<int, std::vector<std::string>> given;  // question number -> answers
    std::vector<Question> first, second;
    std::string rez_text, rez_time, rez_time2, rez_text2, rez_places;
    bool timer_during_results = true;
    base::Colour blocked_option{};
    QColor rez_top, rez_bottom, rez_below;
    run_tester([&] {
      QCOMPARE(ui::get_property(kWin, "", "Width").num(), 800);
      QCOMPARE(ui::get_property(kWin, "", "Height").num(), 600);
      QCOMPARE(caption(kWin, "LblWin"), std::string("Orvex  Экспресс-тестирование"));
      QVERIFY(ui::control_exists(kWin, "WinClose") && ui::control_exists(kWin, "lblW4"));
      QCOMPARE(AOBCLR.size(), std::size_t(1));
      QCOMPARE(AOBCLR[0].fill, 4);
      QVERIFY(!enabled("OtR"));
      QVERIFY(ui::get_property(kWin, "TmrTst", "Enabled").flag());
      QCOMPARE(caption(kWin, "BQ20"), std::string("20"));
      QCOMPARE(caption(kWin, "lblNQ"), std::string());
      QCOMPARE(ui::get_property(kWin, "LOt1", "Caption").text(), std::string("\u008C"));
      QCOMPARE(misplaced(kWin), std::string());
      QCOMPARE(ui::testing::control_widget(kWin, "Browser")->contextMenuPolicy(),
               Qt::NoContextMenu);
      if (::geteuid() == 0) QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));
      // The description page, read as the page declares itself: Windows-1251.
      run_until([] { return ui::browser_ready_state(kWin, "Browser") == 4; }, 10000);
      QCOMPARE(ui::browser_ready_state(kWin, "Browser"), 4);
      run_until([] { return page_title() == "Тест"; }, 10000);
      QCOMPARE(page_title(), std::string("Тест"));
      QVERIFY(run_until([] { return pixels(browser_image(), dark) > 200; }, 10000));

      first = pass();
      QCOMPARE(first.size(), std::size_t(20));
      for (std::size_t i = 0; i < first.size(); ++i) {
        QCOMPARE(first[i].shown, std::to_string(i + 1));
        if (i) QVERIFY(first[i].number > first[i - 1].number);
      }
      std::vector<Question> odd, even;
      for (const auto& q : first) (q.number % 2 ? odd : even).push_back(q);
      QVERIFY(odd.size() >= 4 && !even.empty());

      // An option marked with no question open is cleared by the next opening.
      click(kWin, "LOt3");
      QCOMPARE(colour("LOt3"), (base::Colour{128, 128, 128}));
      QCOMPARE(ABUTOT[2], std::string("1"));

      // The first judging case's question; opening it clears that option.
      const Question& a = odd[0];
      click(kWin, "BQ" + a.shown);
      QCOMPARE(colour("LOt3"), (base::Colour{72, 72, 72}));
      QCOMPARE(ABUTOT[2], std::string("0"));
      // Opening it again reloads the page and clears the options.
      click(kWin, "LOt1");
      click(kWin, "BQ" + a.shown);
      QCOMPARE(colour("LOt1"), (base::Colour{72, 72, 72}));
      QCOMPARE(ABUTOT[0], std::string("0"));
      QCOMPARE(ui::browser_ready_state(kWin, "Browser"), 4);
      QCOMPARE(caption(kWin, "lblNQ"), std::string("Ваш ответ на вопрос"));
      QVERIFY(enabled("OtR"));
      run_until([] { return page_title() == "Тест"; }, 10000);
      QCOMPARE(page_title(), std::string("Тест"));
      QVERIFY(run_until([] { return pixels(browser_image(), dark) > 500; }, 10000));
      QCOMPARE(TEXTQUE.rfind("Вопрос " + std::to_string(a.number) + ": ", 0), std::size_t(0));
      // The judging cases, the first of them on the question open now.
      std::vector<int> marked;
      for (const Judging& j : kJudging) {
        judge(j, (j.pattern == std::string("0100") ? odd : even).at(std::size_t(j.nth)), marked,
              given);
        if (QTest::currentTestFailed()) return;
      }

      // An option clicked twice is unselected again.
      click_through_window("LOt1");
      QCOMPARE(colour("LOt1"), (base::Colour{128, 128, 128}));
      click(kWin, "LOt1");
      QCOMPARE(colour("LOt1"), (base::Colour{72, 72, 72}));
      QCOMPARE(ABUTOT[0], std::string("0"));

      // Two minutes pass.
      QCOMPARE(NTMR1, 0);
      ui::fire_timer(kWin, "TmrTst");
      ui::fire_timer(kWin, "TmrTst");
      QCOMPARE(NTMR1, 2);

      // A click that waits while another question opens opens its own question, and
      // its page is the one shown.
      {
        const Question& x = odd[2];
        const Question& y = odd[3];
        QTimer::singleShot(0, [&] { click(kWin, "BQ" + y.shown); });
        click(kWin, "BQ" + x.shown);
        QCOMPARE(TEXTQUE.rfind("Вопрос " + std::to_string(y.number) + ": ", 0), std::size_t(0));
        QCOMPARE(int(tables::field_get("Q_NUM").num()), y.number);
        QCOMPARE(ui::browser_ready_state(kWin, "Browser"), 4);
        QCOMPARE(shown_page_text().rfind("Вопрос " + std::to_string(y.number) + ": ", 0),
                 std::size_t(0));
      }

      std::vector<Question> rest;  // those not answered yet
      for (const auto& q : first)
        if (!given.count(q.number)) rest.push_back(q);
      // A question answered nine times already keeps its count at 9.
      {
        tables::select("TEST");
        QVERIFY(tables::locate(
            [&](const tables::Table& t) { return int(t.get("Q_NUM").num()) == rest[0].number; }));
        tables::field_put("ATT_Q", 9);
        tables::commit();
      }
      when_open("WinRez", [&] {
        rez_places = misplaced("WinRez");
        rez_text = caption("WinRez", "lbl2");
        rez_time = caption("WinRez", "lblTime");
        timer_during_results = ui::get_property(kWin, "TmrTst", "Enabled").flag();
        // The testing window takes no input meanwhile: a click as the platform delivers
        // it, to the window.
        click_through_window("LOt1");
        blocked_option = colour("LOt1");
        QImage img = ui::testing::grab("WinRez");
        rez_top = img.pixelColor(100, 1);
        rez_bottom = img.pixelColor(100, 218);
        rez_below = img.pixelColor(100, 228);
        click("WinRez", "ButStart");
      });
      for (std::size_t i = 0; i < rest.size(); ++i) {
        bool right = i >= 2;  // 15 right and 2 wrong: 17 and 3 in all
        given[rest[i].number].push_back(answer(rest[i], right));
        click(kWin, "OtR");
      }
      QCOMPARE(rez_text, std::string("Верно    - 17\r\nНеверно  - 3\r\n\r\n"
                                     "Процент правильных ответов -    85%"));
      QCOMPARE(rez_time, std::string("Затраченное время - 2 мин."));
      QVERIFY(!timer_during_results);
      QCOMPARE(blocked_option, (base::Colour{72, 72, 72}));
      QCOMPARE(rez_places, std::string());
      QCOMPARE(field(rest[0].number, "ATT_Q").num(), 9);

      // The next pass: a new draw, nothing answered, the clock at 0.
      second = pass();
      QCOMPARE(second.size(), std::size_t(20));
      QVERIFY(std::any_of(second.begin(), second.end(), [&](const Question& q) {
        return std::none_of(first.begin(), first.end(),
                            [&](const Question& f) { return f.number == q.number; });
      }));
      for (const auto& q : second) QCOMPARE(field(q.number, "TYPE_OTVET").num(), 0);
      for (int i = 1; i <= 20; ++i) QVERIFY(enabled("BQ" + std::to_string(i)));
      QCOMPARE(NTMR1, 0);
      QVERIFY(!enabled("OtR"));
      QVERIFY(ui::get_property(kWin, "TmrTst", "Enabled").flag());

      // All right within the first minute.
      when_open("WinRez", [&] {
        rez_text2 = caption("WinRez", "lbl2");
        rez_time2 = caption("WinRez", "lblTime");
        click("WinRez", "ButStart");
      });
      for (const auto& q : second) {
        given[q.number].push_back(answer(q, true));
        click(kWin, "OtR");
      }
      QCOMPARE(rez_text2, std::string("Верно    - 20\r\nНеверно  - 0\r\n\r\n"
                                      "Процент правильных ответов -   100%"));
      QCOMPARE(rez_time2, std::string("Затраченное время - 0 мин."));

      // Attempts and answers collect over both passes.
      int twice = 0;
      for (const auto& [number, answers] : given) {
        std::string joined;
        for (const auto& s : answers) joined += (joined.empty() ? "" : "-") + s;
        int attempts = number == rest[0].number ? 9 : int(answers.size());
        QCOMPARE(field(number, "ATT_Q").num(), double(attempts));
        QCOMPARE(base::rtrim(field(number, "FACT_ANS").text()), joined);
        twice += answers.size() > 1;
      }
      QVERIFY(twice > 0);
      click(kWin, "WinClose");
    });
    QCOMPARE(rez_top, QColor(99, 133, 133));
    QVERIFY(std::abs(rez_bottom.green() - 166) <= 2);
    QCOMPARE(rez_below, QColor(134, 166, 166));
    QVERIFY(!ui::window_exists(kWin));
    QVERIFY(scratch_files().empty());
    QVERIFY(!tables::used("TEST") && !tables::table_exists("mem:test.dbf"));
  }

  // The minute tick switches its timer off while it counts and on again after, so the
  // next minute is a whole one from the tick, wherever in the minute the tick came.
  void a_minute_tick_starts_a_whole_minute() {
    int minute = 0, before = -1, after = -1, minutes = -1;
    bool on = false;
    run_tester([&] {
      minute = int(ui::get_property(kWin, "TmrTst", "Interval").num());
      // A second of the minute goes by.
      QVERIFY(run_until(
          [&] { return ui::testing::timer_remaining_ms(kWin, "TmrTst") <= minute - 1000; }, 10000));
      before = ui::testing::timer_remaining_ms(kWin, "TmrTst");
      ui::fire_timer(kWin, "TmrTst");
      after = ui::testing::timer_remaining_ms(kWin, "TmrTst");
      on = ui::get_property(kWin, "TmrTst", "Enabled").flag();
      minutes = NTMR1;
    });
    QCOMPARE(minute, 60000);
    QCOMPARE(minutes, 1);
    QVERIFY(on);
    QVERIFY2(after > minute - 500,
             qPrintable(QString("%1 ms left before the tick, %2 after").arg(before).arg(after)));
  }

  void a_second_visit_unpacks_anew() {
    std::vector<std::string> files;
    std::uint32_t records = 0;
    qint64 waited = 0;
    int state = 0;
    bool open_after = false;
    auto silent = std::make_unique<SilentServer>();
    QVERIFY(silent->ok());
    // Ten seconds unless set otherwise; a short bound keeps the test short.
    QCOMPARE(page_wait(), std::chrono::milliseconds(10000));
    const std::chrono::milliseconds bound(300);
    set_page_wait(bound);
    define_start_window();
    ui::Size during{};
    run_tester(
        [&] {
          during = start_window_size();
          files = scratch_files();
          records = tables::area("TEST").reccount();
          std::string page = CZAGHTML + silent->picture() + CHTMLEND;
          // A wait that ignored its bound would end only when the window went.
          QTimer give_up;
          give_up.setSingleShot(true);
          QObject::connect(&give_up, &QTimer::timeout, [] { ui::release_window(kWin); });
          give_up.start(60000);
          QElapsedTimer t;
          t.start();
          SHOWHTML(&page);
          waited = t.elapsed();
          give_up.stop();
          open_after = ui::window_exists(kWin);
          if (!open_after) return;
          state = ui::browser_ready_state(kWin, "Browser");
          QTest::keyClick(ui::testing::window_widget(kWin), Qt::Key_F4, Qt::AltModifier);
        },
        true);
    set_page_wait(std::chrono::milliseconds(10000));
    QCOMPARE(during.width, 1);
    QCOMPARE(during.height, 2);
    QCOMPARE(start_window_size().width, 520);
    QCOMPARE(start_window_size().height, 220);
    QCOMPARE(files, (std::vector<std::string>{"ENGL.GIF", "sh.html"}));
    QCOMPARE(records, std::uint32_t(150));
    // The wait lasted its bound, and the bound ended it: the page had not finished and
    // the window was still open when the wait gave up.
    QVERIFY2(waited >= bound.count(), std::to_string(waited).c_str());
    QVERIFY(state != 4);
    QVERIFY(open_after);
    silent.reset();
    QVERIFY(!ui::window_exists(kWin));
    QVERIFY(scratch_files().empty());
  }

  // Presses that wait while an action lets pending messages run: the second press of a
  // double click on "Принять ответ", and "Принять ответ" pressed while a question opens.
  void presses_while_busy_answer_only_the_open_question() {
    const struct {
      const char* name;
      bool double_press;  // else the press comes while another question opens
    } cases[] = {{"a double press on accept", true}, {"accept while a question opens", false}};
    for (const auto& c : cases) {
      std::vector<Question> questions;
      std::map<int, double> verdicts, attempts;
      std::map<std::string, bool> buttons;
      bool accept = false;
      int current = 0;
      std::string options;
      run_tester([&] {
        questions = pass();
        // Neither is the first unanswered question of the pass.
        const Question& a = questions[4];
        const Question& b = questions[9];
        answer(a, true);
        QTimer::singleShot(0, [] { click(kWin, "OtR"); });
        click(kWin, c.double_press ? "OtR" : "BQ" + b.shown);
        tables::select("TEST");
        current = int(tables::field_get("Q_NUM").num());
        for (const auto& q : questions) {
          verdicts[q.number] = field(q.number, "TYPE_OTVET").num();
          attempts[q.number] = field(q.number, "ATT_Q").num();
          buttons[q.shown] = enabled("BQ" + q.shown);
        }
        accept = enabled("OtR");
        for (const auto& f : ABUTOT) options += f;
      });
      QCOMPARE(questions.size(), std::size_t(20));
      const Question& a = questions[4];
      const Question& b = questions[9];
      for (const auto& q : questions) {
        bool answered = c.double_press && q.number == a.number;
        QVERIFY2(verdicts[q.number] == (answered ? 2 : 0), (c.name + (": " + q.shown)).c_str());
        QVERIFY2(attempts[q.number] == (answered ? 1 : 0), (c.name + (": " + q.shown)).c_str());
        QVERIFY2(buttons[q.shown] == !answered, (c.name + (": " + q.shown)).c_str());
      }
      // A double press leaves no question open; a question opened stays open, cleared.
      QVERIFY2(accept == !c.double_press, c.name);
      if (!c.double_press) QCOMPARE(current, b.number);
      QCOMPARE(options, std::string(9, '0'));
    }
  }

  // A question opened and answered while the opening of another lets pending messages
  // run: that opening then ends with no question open, and "Принять ответ" answers
  // nothing more. A real press lands there only in the moment between the inner page
  // being ready and the outer wait's next look (before it the button is off, after it
  // the outer wait is over), so the presses run at a pass of the outer opening's events.
  void an_answer_accepted_inside_another_opening_leaves_no_question_open() {
    const struct {
      const char* name;
      int pass;
    } cases[] = {{"before the page is written", 1}, {"while the page loads", 2}};
    for (const auto& c : cases) {
      std::vector<Question> questions;
      std::map<int, double> verdicts;
      bool opening = false, inside = false, accept = true;
      run_tester([&] {
        questions = pass();
        // Neither is the first unanswered question of the pass.
        const Question& outer = questions[4];
        const Question& inner = questions[9];
        at_pass_of_events(c.pass, [&] {
          inside = opening;
          click(kWin, "BQ" + inner.shown);
          click(kWin, "LOt2");
          click(kWin, "OtR");
        });
        opening = true;
        click(kWin, "BQ" + outer.shown);
        opening = false;
        accept = enabled("OtR");
        // Whatever is marked and accepted now answers nothing.
        click(kWin, "LOt2");
        click(kWin, "OtR");
        for (const auto& q : questions) verdicts[q.number] = field(q.number, "TYPE_OTVET").num();
      });
      QVERIFY2(inside, c.name);
      QCOMPARE(questions.size(), std::size_t(20));
      for (const auto& q : questions) {
        const bool answered = q.number == questions[9].number;
        QVERIFY2(verdicts[q.number] == (answered ? 2 : 0), (c.name + (": " + q.shown)).c_str());
      }
      QVERIFY2(!accept, c.name);
    }
  }

  // A close that waits while an action lets pending messages run closes the section; the
  // program goes on with the start window.
  void a_close_while_busy_closes_the_section() {
    const struct {
      const char* name;
      bool accept;  // else a question opens with options marked
    } cases[] = {{"right after accept", true}, {"right after opening a question", false}};
    define_start_window();
    for (const auto& c : cases) {
      bool closed = false;
      run_tester(
          [&] {
            std::vector<Question> questions = pass();
            answer(questions[4], true);
            QTimer::singleShot(0, [] {
              QTest::keyClick(ui::testing::window_widget(kWin), Qt::Key_F4, Qt::AltModifier);
            });
            click(kWin, c.accept ? "OtR" : "BQ" + questions[9].shown);
            closed = !ui::window_exists(kWin);
          },
          true);
      QVERIFY2(closed, c.name);
      QCOMPARE(start_window_size().width, 520);
      QCOMPARE(start_window_size().height, 220);
      QCOMPARE(AOBCLR[0].fill, 3);  // the start window's scheme again
      QVERIFY(scratch_files().empty());
      QVERIFY(!tables::used("TEST") && !tables::table_exists("mem:test.dbf"));
    }
  }

  // The percentage, the fourth line of the results, shows whole: its rows look exactly
  // as the same line drawn alone three lines (of the font's cell height) lower.
  void results_window_shows_all_four_lines() {
    QImage rez, alone;
    std::string text;
    run_tester([&] {
      when_open("WinRez", [&] {
        rez = ui::testing::grab("WinRez");
        text = caption("WinRez", "lbl2");
        click("WinRez", "ButStart");
      });
      ENDTEMA();
    });
    QCOMPARE(rez.size(), QSize(350, 265));
    const auto lines = base::text_lines(text);
    QCOMPARE(lines.size(), std::size_t(4));
    QCOMPARE(lines[3].rfind("Процент правильных ответов - ", 0), std::size_t(0));

    ui::WindowSpec spec;
    spec.name = "WinAlone";
    spec.width = 350;
    spec.height = 265;
    spec.back = CLRWIN;
    ui::define_window(spec);
    ui::draw_gradient_stored("WinAlone", 0, 0, 350, 220, ACLR[2], CLRWIN, true);
    ui::define_label("WinAlone", {.name = "lblLine",
                                  .row = 90 + 3 * 21,
                                  .col = 1,
                                  .width = 350,
                                  .height = 60,
                                  .text = lines[3],
                                  .font = {"Times", 14},
                                  .fore = {255, 255, 0},
                                  .transparent = true,
                                  .align = ui::Align::centre});
    alone = ui::testing::grab("WinAlone");
    ui::release_window("WinAlone");
    for (int r = 90 + 3 * 21 - 5; r < 190; ++r)
      for (int c = 1; c < 349; ++c)
        QVERIFY2(rez.pixel(c, r) == alone.pixel(c, r),
                 qPrintable(QString("row %1, column %2").arg(r).arg(c)));
  }

  // The engine's process that draws the page ends while a question is shown: the page
  // is blank, and a press then takes no answer; the question comes back, and is
  // answered as ever.
  void a_question_lost_with_its_page_is_shown_again_before_an_answer() {
    double before = -1, after = -1;
    std::string again;
    run_tester([&] {
      const Question q = pass()[3];
      click(kWin, "BQ" + q.shown);
      const std::string question = "Вопрос " + std::to_string(q.number) + ": ";
      QCOMPARE(shown_page_text().rfind(question, 0), std::size_t(0));
      auto* view = qobject_cast<QWebEngineView*>(ui::testing::control_widget(kWin, "Browser"));
      QVERIFY(view);
      const qint64 renderer = view->page()->renderProcessPid();
      QVERIFY(renderer > 0);
      QCOMPARE(::kill(pid_t(renderer), SIGKILL), 0);
      QVERIFY(run_until([] { return ui::browser_ready_state(kWin, "Browser") != 4; }, 10000));
      click(kWin, "LOt2");
      click(kWin, "OtR");
      before = field(q.number, "TYPE_OTVET").num();
      QVERIFY(run_until([] { return ui::browser_ready_state(kWin, "Browser") == 4; }, 20000));
      again = shown_page_text();
      click(kWin, "OtR");
      after = field(q.number, "TYPE_OTVET").num();
      QVERIFY(again.rfind(question, 0) == 0);
    });
    QCOMPARE(before, 0.0);
    QVERIFY2(after != 0, again.c_str());
  }

  // A question whose page never finishes loading (a picture that never comes) shows as
  // far as it came once the wait gives up, and takes its answer.
  void a_question_whose_page_never_finishes_loading_takes_its_answer() {
    const SilentServer silent;
    QVERIFY(silent.ok());
    set_page_wait(std::chrono::milliseconds(300));
    const std::string head = CZAGHTML;
    Question q;
    int state = -1;
    bool accept = false;
    double verdict = -1;
    std::string text;
    run_tester([&] {
      q = pass()[2];
      CZAGHTML += silent.picture();
      click(kWin, "BQ" + q.shown);
      CZAGHTML = head;
      text = text_so_far();
      accept = enabled("OtR");
      for (std::size_t i = 0; i < q.pattern.size(); ++i)
        if (q.pattern[i] == '1') click(kWin, "LOt" + std::to_string(i + 1));
      state = ui::browser_ready_state(kWin, "Browser");
      click(kWin, "OtR");
      verdict = field(q.number, "TYPE_OTVET").num();
    });
    CZAGHTML = head;
    set_page_wait(std::chrono::milliseconds(10000));
    QVERIFY2(text.rfind("Вопрос " + std::to_string(q.number) + ": ", 0) == 0, text.c_str());
    QVERIFY(accept);
    QVERIFY(state != 4);  // still loading when the answer was given
    QCOMPARE(verdict, 2.0);
  }

  // The engine's process that draws the page ends again after each new load: after the
  // last of them the trainee is told that the page cannot be shown and why, a question
  // on it is open no more, and the next question opens and takes its answer. Also when
  // the browser gives up while another box is open, which is closed first.
  void a_page_the_browser_cannot_bring_back_is_said_so() {
    const struct {
      const char* name;
      bool question;  // else the description page at the start of the pass
      bool box_open;  // the last end comes while "Не выбран ответ" is open
    } cases[] = {{"a question", true, false},
                 {"a question, with a box open", true, true},
                 {"the description page", false, false}};
    // The lines after the first: what ended, and how, after the new loads.
    const std::string reason =
        "\r\nпроцесс браузера, показывавший страницу, остановлен сигналом 9 (" +
        std::string(::strsignal(SIGKILL)) + ")\r\nпосле 3 повторных загрузок страницы.";
    for (const auto& c : cases) {
      Question q, next;
      std::vector<std::pair<std::string, std::string>> seen;  // title, text
      bool came_back = true, accept = true, button = false;
      std::string note, hint;
      double verdict = -1, next_verdict = -1;
      run_tester([&] {
        const std::vector<Question> questions = pass();
        q = questions[3];
        next = questions[4];
        const std::string question = "Вопрос " + std::to_string(q.number) + ": ";
        MessageBoxes boxes;
        if (c.question) {
          click(kWin, "BQ" + q.shown);
          QCOMPARE(shown_page_text().rfind(question, 0), std::size_t(0));
        } else {
          QVERIFY(run_until([] { return page_title() == "Тест"; }, 10000));
        }
        auto* view = qobject_cast<QWebEngineView*>(ui::testing::control_widget(kWin, "Browser"));
        QVERIFY(view);
        // Three ends, each followed by the page loaded again.
        for (int end = 1; end <= 3 && came_back; ++end) {
          const qint64 renderer = view->page()->renderProcessPid();
          QVERIFY(end_renderer(view));
          QVERIFY(run_until([] { return ui::browser_page_lost(kWin, "Browser"); }, 10000));
          came_back = run_until(
              [&] {
                const qint64 now = view->page()->renderProcessPid();
                return !ui::browser_page_lost(kWin, "Browser") &&
                       ui::browser_ready_state(kWin, "Browser") == 4 && now > 0 && now != renderer;
              },
              20000);
          if (came_back && c.question) came_back = shown_page_text().rfind(question, 0) == 0;
          if (!came_back) note = "the page did not come back after end " + std::to_string(end);
        }
        if (!boxes.seen.empty()) note = "a box before the last end: " + boxes.seen[0].second;
        if (!note.empty()) return;
        // The fourth.
        if (c.box_open) {
          // Closed once the browser has given up on the page, while its word waits.
          boxes.hold = [view](const std::string& text) {
            if (text != "Не выбран ответ" || !end_renderer(view)) return false;
            auto* poll = new QTimer;
            QObject::connect(poll, &QTimer::timeout, [poll] {
              if (ui::window_exists(kWin) && !ui::browser_page_lost(kWin, "Browser")) return;
              poll->stop();
              poll->deleteLater();
              // After what the browser queued when it lost the page.
              QMetaObject::invokeMethod(
                  qApp, [] { click("WinMsg", "But1"); }, Qt::QueuedConnection);
            });
            poll->start(5);
            return true;
          };
          click(kWin, "OtR");
        } else {
          QVERIFY(end_renderer(view));
        }
        run_until([&] { return boxes.seen.size() == (c.box_open ? 2u : 1u); }, 20000);
        seen = boxes.seen;
        accept = enabled("OtR");
        hint = caption(kWin, "lblNQ");
        verdict = field(q.number, "TYPE_OTVET").num();
        button = enabled("BQ" + q.shown);
        // Another question.
        answer(next, true);
        if (shown_page_text().rfind("Вопрос " + std::to_string(next.number) + ": ", 0) != 0)
          note = "the next question is not shown";
        click(kWin, "OtR");
        next_verdict = field(next.number, "TYPE_OTVET").num();
      });
      QVERIFY2(came_back && note.empty(), (c.name + (": " + note)).c_str());
      QVERIFY2(!seen.empty(), (c.name + std::string(": no word of the page")).c_str());
      if (c.box_open) QCOMPARE(seen.front().second, std::string("Не выбран ответ"));
      QCOMPARE(seen.size(), std::size_t(c.box_open ? 2 : 1));
      QCOMPARE(seen.back().first, std::string("Экспресс - тестирование"));
      if (c.question)
        QCOMPARE(seen.back().second, "Вопрос " + q.shown + " не может быть показан:" + reason +
                                         "\r\nВыберите этот или другой вопрос либо закройте окно "
                                         "тестирования.");
      else
        QCOMPARE(seen.back().second, "Страница не может быть показана:" + reason);
      QVERIFY2(!accept, c.name);
      QCOMPARE(hint, std::string());
      QCOMPARE(verdict, 0.0);
      QVERIFY2(button, c.name);  // it may be opened again
      QCOMPARE(next_verdict, 2.0);
    }
  }

  void a_scratch_folder_that_takes_no_file_of_the_bank_says_which() {
    const fs::path blocked = root_ / "rdr" / "mp";
    fs::create_directory(blocked);  // where the bank's archive would go
    const std::string message = message_on_entry();
    fs::remove(blocked);
    QCOMPARE(message, "Банк вопросов не может быть открыт:\r\nне удаётся создать " +
                          blocked.string() + ": " + std::strerror(EISDIR));
    QVERIFY(!ui::window_exists(kWin));
    QVERIFY(scratch_files().empty());
  }

  void without_a_bank_the_section_says_so() {
    bank_.reset();
    // An archive cut short, and none at all.
    const fs::path cut = root_ / "cut";
    fs::create_directories(cut);
    fs::copy_file(tpp_, cut / "TPP");
    fs::resize_file(cut / "TPP", fs::file_size(cut / "TPP") * 9 / 10);
    auto damaged = std::make_unique<InstalledBank>(cut / "res", (cut / "TPP").string());
    QVERIFY(damaged->ok());
    for (const char* name : {"damaged", "missing"}) {
      const std::string message = message_on_entry();
      QVERIFY2(message.rfind("Банк вопросов недоступен", 0) == 0, name);
      QCOMPARE(start_window_size().width, 520);
      QCOMPARE(start_window_size().height, 220);
      QCOMPARE(AOBCLR.size(), std::size_t(1));
      QCOMPARE(AOBCLR[0].fill, 3);  // the start window's scheme again
      QVERIFY(!ui::window_exists(kWin));
      QVERIFY(!tables::table_exists("mem:test.dbf"));
      QVERIFY(scratch_files().empty());
      damaged.reset();
    }
  }
};

ORVEX_QTEST_MAIN(TesterTest)
#include "test_tester.moc"
