// The manoeuvring analysis: its entry, the analysis and control windows, loading and
// deleting logs, and closing the section.
#include "analysis/analysis.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "analysis/state.h"
#include "base/diagnostics.h"
#include "base/text.h"
#include "shell/buttonpaint.h"
#include "shell/chrome.h"
#include "shell/globals.h"
#include "shell/logformat.h"
#include "tables/cp1251.h"
#include "tables/error.h"
#include "tables/table.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/system.h"

namespace analysis {

using namespace shell;

namespace {

const char* const PLAN = "frmPlan";
const char* const SET = "FrmSet";
const Colour WHITE{255, 255, 255};
const Colour GREY{128, 128, 128};
const Colour GROUPTEXT{96, 96, 96};

// A log that the radar still writes is held by it.
const char* const kBeingWritten = "Файл занят: идёт запись маневрирования";

std::string clock_text(long long epoch) {
  std::time_t t = static_cast<std::time_t>(epoch);
  std::tm tm{};
  localtime_r(&t, &tm);
  return base::seconds_to_clock(tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec);
}

// Why the folder of the logs could not be listed at entry; empty when it was.
std::string unlisted;

void read_log_folder() {
  unlisted.clear();
  for (const ui::FileEntry& f : ui::list_files(PATHSTD, "*.mvr", &unlisted)) {
    ADIRSTD.push_back({f.name, double(f.size), base::date_text(f.mtime), clock_text(f.mtime), "A"});
    ASTD.push_back(list_line(f.name, f.mtime));
  }
}

void define_plan() {
  ui::define_window({.name = PLAN,
                     .title = "",
                     .row = 0,
                     .col = 0,
                     .width = double(NMAINWIDTH),
                     .height = double(NMAINHEIGHT),
                     .back = BCLR,
                     .icon = "MAIN",
                     .on_init = [] { INITCONTROL(); },
                     .on_release = [] { RELEASEWINCEL(); }});
  ui::set_property(PLAN, "", "Cursor", "CROSS");
  const double side = HWCEL;
  ui::define_label(
      PLAN, {.name = "lblCel0", .width = side, .height = side, .text = " ", .back = {0, 0, 0}});
  ui::set_property(PLAN, "lblCel0", "Visible", false);
  const double cols[] = {0, 20, 20, 30, 30};
  for (int k = 1; k <= 5; ++k) {
    const std::string n = std::to_string(k);
    const Colour c = ACLRC[std::size_t(k - 1)];
    ui::define_label(PLAN, {.name = "lblCel" + n,
                            .row = 50,
                            .col = cols[k - 1],
                            .width = side,
                            .height = side,
                            .text = " ",
                            .back = c,
                            .on_click = [k] { SHOWDETALS(k); }});
    ui::define_label(PLAN, {.name = "lblCel" + n + "CS",
                            .row = 60,
                            .col = 0,
                            .width = 14,
                            .height = 14,
                            .text = base::char_text(char32_t(0x8C + k - 1)),
                            .font = {"WingDings", 12},
                            .fore = c,
                            .transparent = true,
                            .align = ui::Align::centre,
                            .on_click = [k] { SHOWDETALS(k); }});
    ui::set_property(PLAN, "lblCel" + n, "Visible", false);
    ui::set_property(PLAN, "lblCel" + n + "CS", "Visible", false);
  }
  ui::define_timer(PLAN, {.name = "TmrPlan", .interval_ms = 200, .on_tick = [] { TIMERPLAN(); }});
  ui::set_property(PLAN, "TmrPlan", "Enabled", false);
  // The analysis window closes only with the control window.
  ui::define_hot_key(PLAN, "Alt+F4", [] {});
}

void set_button(const char* name, double row, double col, double w, double h,
                const std::string& caption, ui::Font font, ui::Action action,
                const std::string& tooltip = "") {
  define_caption_button(SET, name, row, col, w, h, caption, font, std::move(action), tooltip);
}

void group_title(const char* name, double col, const char* text) {
  ui::define_label(SET, {.name = name,
                         .row = 75,
                         .col = col,
                         .text = text,
                         .fore = GROUPTEXT,
                         .transparent = true,
                         .autosize = true});
}

void enable_stepping(bool enabled) {
  for (const char* b : {"cmdHome", "cmdPrev", "cmdNext", "cmdEnd"})
    ui::set_property(SET, b, "Enabled", enabled);
}

// Why a log cannot be read or deleted, for the user: the system's reason, the run that
// still writes it, or else the fault given.
std::string reason_of(const tables::Error& e, const std::string& otherwise) {
  if (dynamic_cast<const tables::InUse*>(&e)) return kBeingWritten;
  if (e.system_error() != 0) return std::strerror(e.system_error());
  return otherwise;
}

// Takes entry n off the list, so that every entry number keeps naming the file whose
// line it shows.
void remove_entry(int n) {
  ui::call_method(SET, "cboMan", "RemoveItem", {n});
  ASTD.erase(ASTD.begin() + (n - 1));
  ADIRSTD.erase(ADIRSTD.begin() + (n - 1));
}

// A log that cannot be read changes nothing but says so, and why; one that is gone
// from the folder leaves the list as well.
bool load_log(std::string name) {
  ManoeuvreLog log;
  try {
    log = read_manoeuvre_log(PATHSTD + name);
  } catch (const tables::Error& e) {
    std::string text = "Не удаётся прочитать данные маневрирования\r\n" +
                       tables::cp1251::utf8_or_cp1251(name) + "\r\n" +
                       reason_of(e, "Файл повреждён или это не данные маневрирования");
    const auto entry = std::find_if(ADIRSTD.begin(), ADIRSTD.end(),
                                    [&](const base::Array& f) { return f[0].text() == name; });
    if (e.system_error() == ENOENT && entry != ADIRSTD.end() && ui::control_exists(SET, "cboMan")) {
      remove_entry(int(entry - ADIRSTD.begin()) + 1);
      ui::set_property(SET, "cboMan", "Value", 0);
      text += "\r\nФайла больше нет в папке, он убран из списка";
    }
    MSG2(CNAMEAPP, text);
    return false;
  }
  EXERNAME = log.title;
  AMANEVR = std::move(log.rows);
  if (AMANEVR.empty()) return true;
  for (int k = 1; k <= 5; ++k) {
    const int distance = target_field(k, TargetField::distance);
    ALCEL[std::size_t(k - 1)] = AMANEVR[0][std::size_t(distance - 1)].num() != 0;
  }
  LSTART = false;
  ui::set_property(PLAN, "TmrPlan", "Enabled", false);
  for (int k = 1; k <= 5; ++k) {
    ui::set_property(PLAN, "lblCel" + std::to_string(k), "Visible", false);
    ui::set_property(PLAN, "lblCel" + std::to_string(k) + "CS", "Visible", false);
  }
  ui::set_property(PLAN, "lblCel0", "Visible", false);
  ui::set_property(SET, "lblExer", "Caption", EXERNAME);
  ui::erase_stored_drawings(PLAN);
  CREATEGRIDLINE();
  return true;
}

// Deletes a log file as a table file, so that a log that a radar run holds open is
// kept. The reason it could not be deleted, or an empty text when it is gone.
std::string delete_log(const std::string& path) {
  try {
    tables::drop_table(path);
  } catch (const tables::Error& e) {
    return reason_of(e, e.what());
  }
  return "";
}

// A log that cannot be read stays chosen, so that "delete" acts on it.
void choose_log() {
  const int n = int(ui::get_property(SET, "cboMan", "Value").num());
  if (n <= 0 || std::size_t(n) > ADIRSTD.size()) return;
  if (load_log(ADIRSTD[std::size_t(n - 1)][0].text())) LSHOWLINE = false;
}

}  // namespace

void ANALIZMAN() {
  ui::CallFrame frame("ANALIZMAN");
  // The start window stays reachable while the analysis is open: a second press of its
  // button brings the open analysis to the front instead of defining it twice.
  if (ui::window_exists(PLAN)) {
    ui::show_window_without_waiting(PLAN);
    return;
  }
  analysis_state();
  AOBCLR = {section_scheme(),
            {1,
             4,
             CLRWIN,
             CLRWIN,
             CLRWIN,
             {134, 166, 166},
             WHITE,
             {0, 0, 0},
             0,
             {255, 0, 0},
             ACLR.size() > 2 ? ACLR[2] : Colour{99, 133, 133}}};
  AOBUTTON = {{"FrmSetcmdStart", 1, "GAUGE2"}, {"FrmSetcmdDel", 1, "DELR2"}};
  read_log_folder();
  define_plan();
  CREATEGRIDLINE();
  ui::set_focus(PLAN, "lblCel0");
  ui::run_nested_message_loop(PLAN);
}

// GCC 12 at -O3 takes the string members of the specs built here in place for maybe
// uninitialised; every member of a spec has its initialiser, so the warning is false.
ORVEX_GCC_FALSE_WARNING_BEGIN("-Wmaybe-uninitialized")
void INITCONTROL() {
  ui::CallFrame frame("INITCONTROL");
  if (ui::window_exists(SET)) {
    ui::show_window_without_waiting(SET);
    return;
  }
  ui::define_window({.name = SET,
                     .title = "",
                     .row = 5,
                     .col = 500,
                     .width = 470,
                     .height = 150,
                     .back = CLRWIN,
                     .icon = "MAIN",
                     .topmost = true,
                     // A folder of logs that cannot be read is told over the list that
                     // shows none, so that the logs are not taken for lost.
                     .on_init =
                         [] {
                           if (unlisted.empty()) return;
                           MSG2(CNAMEAPP, "Не удаётся прочитать папку данных маневрирования " +
                                              PATHSTD + ":\r\n" + unlisted);
                         },
                     .on_release =
                         [] {
                           RELEASEWINCEL();
                           RELEASEANAL();
                         }});
  SETWINTOP(SET, CNAMEAPP + "  Анализ маневрирования", true, true);
  ui::define_hot_key(SET, "Alt+F4", [] { ui::release_window(SET); });
  ui::define_owner_button(SET, {.name = "cmdStart",
                                .row = 30,
                                .col = 5,
                                .width = 24,
                                .height = 24,
                                .picture = "GAUGE1",
                                .has_back = true,
                                .back = CLRWIN,
                                .tooltip = "Проиграть маневр",
                                .on_click = [] { STARTA(); }});
  ui::define_drop_down(SET, {.name = "cboMan",
                             .row = 30,
                             .col = 30,
                             .width = 405,
                             .dropdown_height = 420,
                             .items = ASTD,
                             .chosen = 0,
                             .font = {"Courier", 11},
                             .on_change = [] { choose_log(); }});
  ui::define_owner_button(SET, {.name = "cmdDel",
                                .row = 30,
                                .col = 440,
                                .width = 20,
                                .height = 20,
                                .picture = "DELR1",
                                .tooltip = "Удалить из списка",
                                .on_click = [] { DELMANEVR(); }});
  ui::define_label(SET, {.name = "lblOwn",
                         .row = 55,
                         .col = 5,
                         .width = 460,
                         .height = 15,
                         .text = "",
                         .fore = WHITE,
                         .transparent = true,
                         .align = ui::Align::centre});
  ui::define_image(
      SET, {.name = "Upr", .row = 70, .col = 10, .width = 230, .height = 60, .bitmap = "F2T"});
  LBLBOX("lblW1", 70, 10, 130, 240, 1, {GREY, GREY});
  group_title("lbl1", 80, " Управление ");
  const ui::Font webdings{"WebDings", 14}, symbol{"Symbol", 14, true}, wingdings{"WingDings", 18};
  set_button("cmdHome", 95, 20, 29, 25, "9", webdings, [] { MOVEHAND(1); });
  set_button("cmdPrev", 95, 50, 29, 25, "7", webdings, [] { MOVEHAND(2); });
  set_button("cmdNext", 95, 80, 29, 25, "8", webdings, [] { MOVEHAND(3); });
  set_button("cmdEnd", 95, 110, 29, 25, ":", webdings, [] { MOVEHAND(4); });
  set_button(
      "cmdAvt", 95, 150, 80, 25, "Автомат.", {"Times", 12}, [] { CLICKAUTO(); },
      "Ручное/автоматическое");
  ui::define_image(
      SET, {.name = "Rasp", .row = 70, .col = 255, .width = 205, .height = 60, .bitmap = "F2T"});
  LBLBOX("lblW2", 70, 255, 130, 460, 1, {GREY, GREY});
  group_title("lbl2", 310, " Расположение ");
  set_button("cmdLeft", 95, 265, 29, 25, base::char_text(0xAC), symbol, [] { MOVECENT(3); });
  set_button("cmdUp", 95, 295, 29, 25, base::char_text(0xAD), symbol, [] { MOVECENT(1); });
  set_button("cmdDown", 95, 325, 29, 25, base::char_text(0xAF), symbol, [] { MOVECENT(2); });
  set_button("cmdRight", 95, 355, 29, 25, base::char_text(0xAE), symbol, [] { MOVECENT(4); });
  set_button("cmdLupaM", 95, 390, 29, 25, base::char_text(0xB1), wingdings, [] { ZOOM(2); });
  set_button("cmdLupaP", 95, 420, 29, 25, base::char_text(0xB0), wingdings, [] { ZOOM(1); });
  ui::define_label(SET, {.name = "lblExer",
                         .row = 135,
                         .col = 0,
                         .width = 470,
                         .height = 25,
                         .text = "Задача",
                         .transparent = true,
                         .align = ui::Align::centre});
  enable_stepping(false);
  ui::set_focus(SET, "cboMan");
  ui::run_nested_message_loop(SET);
}
ORVEX_GCC_FALSE_WARNING_END

void OPENMAN(const std::string& name) {
  ui::CallFrame frame("OPENMAN");
  load_log(name);
}

void DELMANEVR() {
  ui::CallFrame frame("DELMANEVR");
  const int n = int(ui::get_property(SET, "cboMan", "Value").num());
  if (n <= 0 || std::size_t(n) > ADIRSTD.size()) return;
  ui::set_property(SET, "", "Row", 5);
  const std::string& line = ASTD[std::size_t(n - 1)];
  const std::string name = base::trim(line.substr(0, line.find('|')));
  if (MSG2(CNAMEAPP, "Удалить данные маневрирования\r\n" + name, {"Продолжить", "Отмена"}) != 1)
    return;
  if (!ui::window_exists(SET)) return;
  // A log still on disk stays in the list, and the user is told why.
  const std::string file = ADIRSTD[std::size_t(n - 1)][0].text();
  const std::string why = delete_log(PATHSTD + file);
  if (!why.empty()) {
    MSG2(CNAMEAPP, "Не удаётся удалить данные маневрирования\r\n" +
                       tables::cp1251::utf8_or_cp1251(file) + "\r\n" + why);
    return;
  }
  remove_entry(n);
  ui::set_property(SET, "cboMan", "Value", std::size_t(n) <= ASTD.size() ? n : 0);
}

void RELEASEANAL() {
  ui::CallFrame frame("RELEASEANAL");
  AOBCLR = {start_scheme()};
  // The logs are read through a table of the load's own, closed when the load ends, so
  // no work area of the analysis is open here, and other sections' tables stay open.
  ui::release_window(PLAN);
}

}  // namespace analysis
