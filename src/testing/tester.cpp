// The testing window: passes of twenty questions drawn from the bank, each opened as a
// page in the browser, judged when its answer is accepted, and the results window at
// the end of a pass.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

#include "base/text.h"
#include "shell/chrome.h"
#include "shell/globals.h"
#include "tables/table.h"
#include "testing/bankkey.h"
#include "testing/testing.h"
#include "ui/browser.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/pushbutton.h"
#include "ui/random.h"
#include "ui/system.h"

namespace express {

using namespace shell;

std::string QVCHAR;
std::string CHTMLHEAD, CHTMLBODY, CHTMLEND, CHTMBLANK;
std::string CZAGHTML, TEXTTEST, TEXTQUE;
std::vector<std::string> ABUTOT;
std::vector<int> AKOLOTV;
int NTMR1 = 0;
int KOLQUETEST = 0;
std::string OBROWSER;

namespace {

constexpr const char* kWin = "WinTest";
constexpr const char* kCaption = "Экспресс - тестирование";
constexpr int kDrawn = 130;
constexpr int kQuestionButtons = 20;
constexpr int kOptions = 4;
constexpr int kFlags = 9;
constexpr int kMaxAttempts = 9;  // one digit in the table
const base::Colour kOptionOff{72, 72, 72}, kOptionOn{128, 128, 128};
const base::Colour kFrameGrey{128, 128, 128};
const base::Colour kText{32, 32, 32};

std::string whole(double v) {
  return base::trim(base::number_to_text(v, 10, 0));
}

void image(const std::string& name, double row, double col, double w, double h) {
  ui::ImageSpec i;
  i.name = name;
  i.row = row;
  i.col = col;
  i.width = w;
  i.height = h;
  i.bitmap = "F1T";
  i.stretch = true;
  ui::define_image(kWin, i);
}

// Counts the openings of questions and the accepted answers: an opening that a later one
// overtook while it let pending messages run leaves the window to that one.
int g_openings = 0;

// The number of the question whose page the browser shows, or is loading; empty for none.
std::string g_question_shown;

// The browser could not bring back the page it lost with the process that drew it. A
// question on it is no longer open: it takes no answer, and another, or the same one
// again, may be opened.
void page_not_shown(const std::string& why) {
  // The box is the only one on screen: one open already goes first.
  while (ui::window_exists("WinMsg")) ui::drain_message_queue_waiting(20);
  if (!ui::window_exists(kWin)) return;
  const std::string after =
      "\r\nпосле " + std::to_string(ui::kBrowserReloads) + " повторных загрузок страницы.";
  if (g_question_shown.empty()) {
    MSG2(kCaption, "Страница не может быть показана:\r\n" + why + after);
    return;
  }
  const std::string shown = g_question_shown;
  g_question_shown.clear();
  ++g_openings;  // an opening that waits for this page gives up and enables nothing
  ui::set_property(kWin, "OtR", "Enabled", false);
  ui::set_property(kWin, "lblNQ", "Caption", "");
  MSG2(kCaption, "Вопрос " + shown + " не может быть показан:\r\n" + why + after +
                     "\r\nВыберите этот или другой вопрос либо закройте окно тестирования.");
}

void define_testing_window() {
  ui::WindowSpec win;
  win.name = kWin;
  win.title = CNAMEAPP;
  win.width = 800;
  win.height = 600;
  win.back = CLRWIN;
  win.on_release = [] { ALTX(); };
  ui::define_window(win);
  SETWINTOP(kWin, CNAMEAPP + "  Экспресс-тестирование", true, true);

  ui::define_browser(kWin, {.name = "Browser",
                            .row = 40,
                            .col = 10,
                            .width = 780,
                            .height = 390,
                            .on_lost = [](const std::string& why) { page_not_shown(why); }});
  image("Que", 430, 10, 780, 15);
  LBLBOX("lblBr", 39, 9, 445, 790, 1, {kFrameGrey, kFrameGrey});
  for (int i = 1; i <= kQuestionButtons; ++i) {
    ui::PushButtonSpec b;
    b.name = "BQ" + std::to_string(i);
    b.row = 435;
    b.col = 40 + 36 * (i - 1);
    b.width = 30;
    b.height = 25;
    b.caption = std::to_string(i);
    b.font = {"Times", 14, true};
    b.on_click = [] {
      CLICKBIL(ui::get_property(kWin, ui::event_context().control, "Caption").text());
    };
    ui::define_push_button(kWin, b);
  }
  define_centred_label(kWin, "lblQT", 465, 20, 760, 20, "---- В ы б о р   в о п р о с а ---",
                       {"Times", 12, true}, kText);
  define_centred_label(kWin, "lblNQ", 495, 150, 500, 20, "", {"Times", 12}, kText);
  image("Otv", 515, 150, 500, 40);
  for (int i = 1; i <= kOptions; ++i) {
    define_centred_label(kWin, "LOt" + std::to_string(i), 513, 170 + 50 * (i - 1), 50, 45,
                         base::char_text(char32_t(139 + i)), {"WingDings", 32}, kOptionOff,
                         [] { CLICKBUTOT(ui::event_context().control); });
  }
  ui::PushButtonSpec ok;
  ok.name = "OtR";
  ok.row = 525;
  ok.col = 450;
  ok.width = 180;
  ok.height = 22;
  ok.caption = "Принять ответ";
  ok.font = {"Arial", 12, true};
  ok.on_click = [] { OTREADY(); };
  ui::define_push_button(kWin, ok);
  LBLBOX("lblO", 515, 150, 555, 650, 1, {kFrameGrey, kFrameGrey});
  ui::LabelSpec descr;
  descr.name = "lblDescr";
  descr.row = 580;
  descr.col = 10;
  descr.width = 780;
  descr.height = 20;
  descr.text =
      "Вопросы можно выбирать в произвольном порядке. После выбора варианта ответа нажать "
      "кнопку \"Принять ответ\"";
  descr.transparent = true;
  descr.align = ui::Align::centre;
  ui::define_label(kWin, descr);
  ui::define_timer(kWin, {.name = "TmrTst", .interval_ms = 60000, .on_tick = [] { TIMERTST(); }});
  ui::set_property(kWin, "TmrTst", "Enabled", false);
}

void define_results_window(const std::string& result) {
  const char* rez = "WinRez";
  ui::WindowSpec win;
  win.name = rez;
  win.title = CNAMEAPP;
  win.width = 350;
  win.height = 265;
  win.back = CLRWIN;
  win.modal = true;
  ui::define_window(win);
  ui::draw_gradient_stored(rez, 0, 0, 350, 220, ACLR[2], CLRWIN, true);
  define_centred_label(rez, "lblTit", 20, 1, 350, 30, "Результат тестирования", {"Arial", 16, true},
                       {255, 255, 255});
  define_centred_label(rez, "lbl1", 60, 1, 350, 25, "Распределение ответов", {"Times", 14, true},
                       {255, 255, 128});
  // Four lines of "Times" 14 need more than 80 pixels; the label reaches down to the time.
  define_centred_label(rez, "lbl2", 90, 1, 350, 100, result, {"Times", 14}, {255, 255, 0});
  define_centred_label(rez, "lblTime", 190, 1, 350, 30,
                       "Затраченное время - " + std::to_string(NTMR1) + " мин.", {"Times", 12},
                       {0, 0, 255});
  ui::OwnerButtonSpec ok;
  ok.name = "ButStart";
  ok.row = 265 - 30;
  ok.col = 115;
  ok.width = 120;
  ok.height = 20;
  ok.caption = "Ok";
  ok.has_back = true;
  ok.back = {255, 255, 255};
  ok.on_click = [] { ui::release_window("WinRez"); };
  ui::define_owner_button(rez, ok);
  LBLBOX("lblWH", 0, 0, 264, 349, 1, {ACLR[2], ACLR[2]});
}

// A page that never finishes loading holds the window this long at most.
std::chrono::milliseconds g_page_wait{10000};

int field_number(const char* name) {
  return int(tables::field_get(name).num());
}

// The options marked until now, their flags already cleared, so that nothing that runs
// while their labels are repainted finds them set.
std::vector<int> clear_option_flags() {
  std::vector<int> marked;
  for (int i = 1; i <= kOptions; ++i)
    if (ABUTOT[std::size_t(i - 1)] == "1") marked.push_back(i);
  ABUTOT.assign(kFlags, "0");
  return marked;
}

// Pending messages run before each label is repainted; an option marked again meanwhile
// keeps its look, and a window closed meanwhile is left alone.
void repaint_cleared_options(const std::vector<int>& marked) {
  for (int i : marked) {
    ui::drain_message_queue();
    if (!ui::window_exists(kWin)) return;
    if (ABUTOT[std::size_t(i - 1)] == "0")
      ui::set_property(kWin, "LOt" + std::to_string(i), "FontColor", kOptionOff);
  }
}

}  // namespace

int draw_position(int n) {
  // The nearest whole number, halves going up, so the first and the last position
  // come up half as often as each of the others.
  auto k = int(std::floor(ui::random_in_range(1, double(n)) + 0.5));
  return std::clamp(k, 1, std::max(n, 1));
}

std::vector<int> draw_out_of_pass() {
  std::vector<int> numbers(kBankSize), drawn;
  std::iota(numbers.begin(), numbers.end(), 1);
  for (int n = 0; n < kDrawn; ++n) {
    int k = draw_position(int(numbers.size()));
    drawn.push_back(numbers[std::size_t(k - 1)]);
    numbers.erase(numbers.begin() + (k - 1));
  }
  return drawn;
}

std::chrono::milliseconds page_wait() {
  return g_page_wait;
}

void set_page_wait(std::chrono::milliseconds bound) {
  g_page_wait = bound;
}

std::string bank_key() {
  return ORVEX_BANK_KEY;
}

void set_page_templates() {
  CHTMLBODY =
      "<body bgcolor=\"#ffffff\" ondragstart=\"return false\" onselectstart=\"return false\" "
      "oncontextmenu=\"return false\">\r\n<pre><span>";
  CHTMLEND = "</span></pre></body></html>";
  CHTMLHEAD =
      "<html><head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
      "charset=windows-1251\">\r\n";
  CHTMBLANK = "<body oncontextmenu=\"return false\" bgcolor=\"ffffff\"></body>";
}

void TESTER() {
  ui::CallFrame frame("TESTER");
  QVCHAR = bank_key();
  CZAGHTML.clear();
  TEXTTEST.clear();
  TEXTQUE.clear();
  g_question_shown.clear();
  ABUTOT.assign(kFlags, "0");
  AKOLOTV = {0, 0, 0};
  NTMR1 = 0;
  KOLQUETEST = 0;
  set_page_templates();
  AOBCLR = {section_scheme()};
  define_testing_window();
  ui::set_property(kWin, "TmrTst", "Enabled", false);
  OBROWSER = "Browser";
  ui::browser_navigate(kWin, OBROWSER, "about:" + CHTMBLANK);
  ui::set_property(kWin, "OtR", "Enabled", false);
  ui::centre_window(kWin);
  if (!LOADTEST()) {
    const std::string why = bank_fault();
    MSG2(kCaption, why.empty()
                       ? "Банк вопросов недоступен:\r\nпрограмма собрана без него или он повреждён"
                       : "Банк вопросов не может быть открыт:\r\n" + why);
    ui::release_window(kWin);
    return;
  }
  ui::run_nested_message_loop(kWin);
}

void STARTTEST() {
  ui::CallFrame frame("STARTTEST");
  tables::select("TEST");
  tables::clear_filter();
  for (tables::go_top(); !tables::eof(); tables::skip()) {
    tables::recall();
    tables::field_put("TYPE_OTVET", 0);
  }
  KOLQUETEST = 20;
  g_question_shown.clear();
  for (int number : draw_out_of_pass())
    if (tables::locate(
            [number](const tables::Table& t) { return int(t.get("Q_NUM").num()) == number; }))
      tables::delete_record();
  tables::set_filter([](const tables::Table& t) { return !t.deleted(); });
  int shown = 0;
  for (tables::go_top(); !tables::eof(); tables::skip())
    tables::field_put("SHOW_Q", std::to_string(++shown));
  tables::go_top();
  NTMR1 = 0;
  ui::set_property(kWin, "OtR", "Enabled", false);
  ui::set_property(kWin, "TmrTst", "Enabled", false);
  ui::set_property(kWin, "TmrTst", "Enabled", true);
  ui::browser_navigate(kWin, OBROWSER, PATHTMP + "sh.html");
  for (int i = 1; i <= kQuestionButtons; ++i)
    ui::set_property(kWin, "BQ" + std::to_string(i), "Enabled", true);
}

void CLICKBIL(const std::string& caption) {
  ui::CallFrame frame("CLICKBIL");
  tables::select("TEST");
  if (!tables::locate([&](const tables::Table& t) {
        return base::text_begins(t.get("SHOW_Q").text(), caption);
      }))
    return;
  const int mine = ++g_openings;
  const std::string number = whole(tables::field_get("Q_NUM").num());
  const std::string shown = base::trim(tables::field_get("SHOW_Q").text());
  // Until this question's page shows, nothing may be accepted, nor may options marked
  // for another question count for it.
  ui::set_property(kWin, "OtR", "Enabled", false);
  RESETBUTOT();
  if (!ui::window_exists(kWin) || mine != g_openings) return;
  TEXTQUE = EXTRTAGHTML("[QUE" + number + "]", TEXTTEST);
  ui::set_property(kWin, "lblNQ", "Caption", "Ваш ответ на вопрос");
  std::string page = CZAGHTML + TEXTQUE + CHTMLEND;
  g_question_shown = shown;
  SHOWHTML(&page);
  if (ui::window_exists(kWin) && mine == g_openings) ui::set_property(kWin, "OtR", "Enabled", true);
}

void SHOWHTML(const std::string* html) {
  ui::CallFrame frame("SHOWHTML");
  const int mine = g_openings;
  ui::browser_navigate(kWin, OBROWSER, "about:" + CHTMBLANK);
  ui::drain_message_queue();
  // A question opened, or answered, by a click that waited here is now the one shown;
  // writing this older page over it would show one question and judge another.
  if (!html || !ui::window_exists(kWin) || mine != g_openings) return;
  ui::browser_write_document(kWin, OBROWSER, *html);
  // A page that never finishes loading must not hold the window: after a while the
  // wait gives up and the page shows as far as it came.
  auto until = std::chrono::steady_clock::now() + g_page_wait;
  while (ui::window_exists(kWin) && ui::browser_ready_state(kWin, OBROWSER) != 4 &&
         std::chrono::steady_clock::now() < until)
    ui::drain_message_queue_waiting(20);
}

void CLICKBUTOT(const std::string& name) {
  ui::CallFrame frame("CLICKBUTOT");
  if (name.empty()) return;
  char digit = name.back();
  int n = digit - '0';
  if (n < 1 || n > kFlags) return;
  std::string& flag = ABUTOT[std::size_t(n - 1)];
  flag = flag == "1" ? "0" : "1";
  ui::set_property(kWin, std::string("LOt") + digit, "FontColor",
                   flag == "0" ? kOptionOff : kOptionOn);
}

void RESETBUTOT() {
  ui::CallFrame frame("RESETBUTOT");
  repaint_cleared_options(clear_option_flags());
}

void OTREADY() {
  ui::CallFrame frame("OTREADY");
  // A question that is not on the page (loading again after the browser lost it) takes
  // no answer; one still loading shows as far as it came, and takes it.
  if (ui::browser_page_lost(kWin, OBROWSER)) return;
  tables::select("TEST");
  if (tables::eof()) return;
  std::string pattern = base::upper(base::trim(tables::field_get("A_TRUE").text()));
  std::string answer;
  for (std::size_t i = 0; i < pattern.size(); ++i)
    answer += i < ABUTOT.size() ? ABUTOT[i] : std::string("0");
  if (answer.find('1') == std::string::npos) {
    MSG2(kCaption, "Не выбран ответ");
    return;
  }
  bool right = answer == pattern;
  // The question is answered: while pending messages run below, nothing may accept it
  // again, nor take its options for another question.
  ++g_openings;
  g_question_shown.clear();
  ui::set_property(kWin, "OtR", "Enabled", false);
  const std::vector<int> marked = clear_option_flags();
  std::string shown = base::trim(tables::field_get("SHOW_Q").text());
  ui::set_property(kWin, "BQ" + shown, "Enabled", false);
  ui::set_property(kWin, "lblNQ", "Caption", "");
  tables::field_put("TYPE_OTVET", right ? 2 : 1);
  tables::field_put("ATT_Q", std::min(field_number("ATT_Q") + 1, kMaxAttempts));
  std::string given = base::rtrim(tables::field_get("FACT_ANS").text());
  tables::field_put("FACT_ANS", given.empty() ? answer : given + "-" + answer);
  tables::commit();
  ui::browser_navigate(kWin, OBROWSER,
                       std::string("about:<body oncontextmenu=\"return false\" bgcolor=\"ffffff\">"
                                   "<CENTER><BR><BR><BR><BR><BR><FONT SIZE=6 COLOR=") +
                           (right ? "BLUE>Правильный ответ" : "RED>Неправильный ответ") +
                           "</FONT></CENTER></body>");
  if (!tables::locate([](const tables::Table& t) { return t.get("TYPE_OTVET").num() == 0; }))
    ENDTEMA();
  if (ui::window_exists(kWin)) repaint_cleared_options(marked);
}

void ENDTEMA() {
  ui::CallFrame frame("ENDTEMA");
  ui::set_property(kWin, "TmrTst", "Enabled", false);
  AKOLOTV = {0, 0, 0};
  tables::select("TEST");
  for (tables::go_top(); !tables::eof(); tables::skip()) {
    int verdict = field_number("TYPE_OTVET");
    if (verdict >= 0 && verdict <= 2) ++AKOLOTV[std::size_t(verdict)];
  }
  double percentage = KOLQUETEST > 0 ? double(AKOLOTV[2]) / KOLQUETEST * 100 : 0;
  std::string result = "Верно    - " + std::to_string(AKOLOTV[2]) + "\r\nНеверно  - " +
                       std::to_string(AKOLOTV[1]) + "\r\n\r\nПроцент правильных ответов - " +
                       base::number_to_text(percentage, 5, 0) + "%";
  define_results_window(result);
  ui::set_focus("WinRez", "lblTit");
  ui::centre_window("WinRez");
  ui::run_nested_message_loop("WinRez");
  if (ui::window_exists(kWin)) STARTTEST();
}

void TIMERTST() {
  ui::CallFrame frame("TIMERTST");
  ui::set_property(kWin, "TmrTst", "Enabled", false);
  ++NTMR1;
  ui::set_property(kWin, "TmrTst", "Enabled", true);
}

void ALTX() {
  ui::CallFrame frame("ALTX");
  if (tables::used("TEST")) tables::close("TEST");
  for (const auto& f : ui::list_files(PATHTMP, "*.*")) ui::delete_file(PATHTMP + f.name);
  tables::drop_table("mem:test.dbf");
}

}  // namespace express
