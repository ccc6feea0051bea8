/*
 * Builds and runs the exercise chooser: LOADDATA creates the in-memory EXES and EXESCEL tables,
 * fills the drop-down with the .pcg sets found in PATHEXERC and runs the window's nested loop.
 * Picking a set runs CHANGELISTEXERC, which unpacks that set's .erc and .cel tables into PATHTMP,
 * checks that they open, refills both tables from them and lists the exercises. Their ID_EXES keys
 * go into AIDEXES in list order. The go button runs GORADAR, which needs a name and a chosen
 * exercise, releases the window, enters the radar with the key and clears LEXIT so that LOADDATA
 * keeps the tables open afterwards.
 */
#include "radar/exercise.h"

#include <filesystem>

#include "base/diagnostics.h"
#include "base/text.h"
#include "radar/radar.h"
#include "shell/archive.h"
#include "shell/chrome.h"
#include "shell/globals.h"
#include "tables/table.h"
#include "ui/controls.h"
#include "ui/system.h"

namespace radar {

using namespace shell;

// Built once on first call: four header fields, then a PEL_i and DIST_i pair for each i from 1 to
// 5, then COMENT_, which makes 15 fields in that order.
const std::vector<tables::FieldSpec>& exes_fields() {
  static const std::vector<tables::FieldSpec> fields = [] {
    std::vector<tables::FieldSpec> f = {{"ID_EXES", 'C', 10, 0},
                                        {"EXES_", 'C', 50, 0},
                                        {"CURS_SH", 'N', 5, 1},
                                        {"V_SH", 'N', 2, 0}};
    for (int i = 1; i <= 5; ++i) {
      f.push_back({"PEL_" + std::to_string(i), 'N', 5, 1});
      f.push_back({"DIST_" + std::to_string(i), 'N', 4, 1});
    }
    f.push_back({"COMENT_", 'C', 200, 0});
    return f;
  }();
  return fields;
}

// One row per target event, tied to its exercise by ID_EXES.
const std::vector<tables::FieldSpec>& exescel_fields() {
  static const std::vector<tables::FieldSpec> fields = {{"ID_EXES", 'C', 10, 0},
                                                        {"TIME_", 'C', 8, 0},
                                                        {"N_C", 'N', 1, 0},
                                                        {"CURS_", 'N', 5, 1},
                                                        {"V_", 'N', 2, 0}};
  return fields;
}

// Set names without their extension; drop-down item i is APCG[i - 1].
std::vector<std::string> APCG;
// Kept parallel to the ListExerc items, so list position n maps to AIDEXES[n - 1];
// empty_exercise_list clears both together.
std::vector<std::string> AIDEXES;
// True while no exercise has been started; LOADDATA closes and drops the tables only when it is
// still true after the window's loop.
bool LEXIT = true;

namespace {

// Why a member table of the set cannot be read; empty when it opens cleanly. A missing
// one is what a damaged set gives too: the archive writes what it can read.
std::string table_fault(const std::string& pcg, const std::string& path) {
  const std::string name = ui::file_name_without_folder(path);
  if (!std::filesystem::is_regular_file(path))
    return "файл " + pcg + " повреждён или в нём нет таблицы " + name;
  // Any std::exception from opening counts as a damaged table; a file that opens gives an empty
  // reason.
  try {
    auto t = tables::Table::open(path);
    return {};
  } catch (const std::exception&) {
    return "таблица " + name + " в файле " + pcg + " повреждена";
  }
}

void empty_exercise_list() {
  ui::call_method("frmExerc", "ListExerc", "Clear");
  AIDEXES.clear();
}

}  // namespace

void LOADDATA() {
  ui::CallFrame frame("LOADDATA");
  tables::create_and_use("mem:EXES", exes_fields(), "EXES");
  tables::create_and_use("mem:EXESCEL", exescel_fields(), "EXESCEL");
  // Set again on every entry so that a previous run's false does not carry over.
  LEXIT = true;

  ButtonScheme picture{1,         2, CLRWIN,      CLRWIN, CLRWIN, CLRWIN, {255, 255, 255},
                       {0, 0, 0}, 0, {255, 0, 0}, ACLR[2]};
  AOBCLR = {section_scheme(), picture};
  AOBUTTON = {{"frmExercButGo", 1, "GO2"}};

  AIDEXES.clear();
  APCG.clear();
  std::string unlisted;
  // On a folder read failure the reason lands in unlisted and the list comes back with whatever
  // was read. A name such as "a.b.pcg" keeps "a.b" because the last dot is cut.
  for (const auto& f : ui::list_files(PATHEXERC, "*.pcg", &unlisted)) {
    auto dot = f.name.rfind('.');
    APCG.push_back(dot == std::string::npos ? f.name : f.name.substr(0, dot));
  }

  ui::WindowSpec win;
  win.name = "frmExerc";
  win.title = "Выбор упражнения " + CNAMEAPP;
  win.width = 400;
  win.height = 450;
  win.back = CLRWIN;
  // A folder of sets that cannot be read is told over the window that lists none.
  if (!unlisted.empty())
    win.on_init = [unlisted] {
      MSG2(CNAMEAPP,
           "Не удаётся прочитать папку комплектов упражнений " + PATHEXERC + ":\r\n" + unlisted);
    };
  ui::define_window(win);
  SETWINTOP("frmExerc", "Выбор упражнения " + CNAMEAPP, true, true);

  const ui::Font arial{"Arial", 9};
  const base::Colour white{255, 255, 255};
  // With no width the label autosizes on one line; with a width it wraps inside that size, as
  // "Ваше имя" does in 40 by 30.
  auto caption = [&](const char* name, double row, double col, const char* text, double w = 0,
                     double h = 0) {
    ui::define_label("frmExerc", {.name = name,
                                  .row = row,
                                  .col = col,
                                  .width = w,
                                  .height = h,
                                  .text = text,
                                  .font = arial,
                                  .fore = white,
                                  .transparent = true,
                                  .wrap = w != 0,
                                  .autosize = w == 0});
  };
  caption("lbl1", 50, 15, "Комплекты упражнений");
  ui::define_drop_down("frmExerc", {.name = "cboPCG",
                                    .row = 70,
                                    .col = 5,
                                    .width = 390,
                                    .dropdown_height = 200,
                                    .items = APCG,
                                    .chosen = APCG.empty() ? 0 : 1,
                                    .font = arial,
                                    .on_change = [] { CHANGELISTEXERC(); }});
  caption("lbl2", 105, 15, "Список упражнений в комплекте");
  ui::define_list_box(
      "frmExerc",
      {.name = "ListExerc", .row = 125, .col = 5, .width = 390, .height = 285, .font = arial});
  caption("lbl3", 415, 10, "Ваше имя", 40, 30);
  ui::define_text_field("frmExerc", {.name = "txtFIO",
                                     .row = 420,
                                     .col = 50,
                                     .width = 300,
                                     .height = 25,
                                     .font = arial,
                                     .upper = true});
  ui::define_owner_button("frmExerc", {.name = "ButGo",
                                       .row = 422,
                                       .col = 360,
                                       .width = 25,
                                       .height = 20,
                                       .font = arial,
                                       .picture = "GO1",
                                       .has_back = true,
                                       .back = white,
                                       .on_click = [] { GORADAR(); }});

  ui::set_focus("frmExerc", "txtFIO");
  ui::centre_window("frmExerc");
  // Returns once the window is released, which GORADAR does when an exercise starts.
  ui::run_nested_message_loop("frmExerc");

  if (LEXIT) {
    tables::close("EXES");
    tables::close("EXESCEL");
    tables::drop_table("mem:EXES");
    tables::drop_table("mem:EXESCEL");
  }
}

// GCC 12 at -O3 sees overlapping copies in a text put before a string (" " + name);
// the two never overlap, so the warning is false.
ORVEX_GCC_FALSE_WARNING_BEGIN("-Wrestrict")
void CHANGELISTEXERC() {
  ui::CallFrame frame("CHANGELISTEXERC");
  // The choice is 1-based; 0 or anything past the list returns without touching the list or the
  // tables.
  int chosen = int(ui::get_property("frmExerc", "cboPCG", "Value").num());
  if (chosen < 1 || chosen > int(APCG.size())) return;
  const std::string set = APCG[chosen - 1];
  const std::string pcg = PATHEXERC + set + ".pcg";
  std::string why;
  // EXTRFILE writes its reason for failing into why. Each later check runs only while why is still
  // empty, so the first fault found is the one reported.
  EXTRFILE(pcg, std::nullopt, false, PATHTMP, &why);
  const std::string erc = PATHTMP + set + ".erc", cel = PATHTMP + set + ".cel";
  if (why.empty()) why = table_fault(pcg, erc);
  if (why.empty()) why = table_fault(pcg, cel);

  // Emptied on both paths, so a failed set leaves AIDEXES empty as well and GORADAR then refuses
  // to start.
  empty_exercise_list();
  // A set that cannot be read, or lacks one of its tables, lists nothing and leaves the
  // exercise tables as they were; the trainee is told which set and why, and may choose
  // another.
  if (why.empty()) {
    tables::select("EXES");
    // Zapping before appending replaces the contents rather than adding to the previous set's
    // rows.
    tables::zap();
    tables::append_from(erc);
    tables::select("EXESCEL");
    tables::zap();
    tables::append_from(cel);
    tables::select("EXES");
    for (tables::go_top(); !tables::eof(); tables::skip()) {
      ui::call_method("frmExerc", "ListExerc", "AddItem",
                      {" " + tables::field_get("EXES_").text()});
      AIDEXES.push_back(tables::field_get("ID_EXES").text());
    }
    // Leaves EXES on its first record after the listing loop has run it to the end.
    tables::go_top();
  }
  // The unpacked files are temporaries and are removed whether or not the set could be read.
  ui::delete_file(erc);
  ui::delete_file(cel);
  if (!why.empty())
    MSG2(CNAMEAPP, "Комплект упражнений «" + set + "» не может быть прочитан:\r\n" + why);
}
ORVEX_GCC_FALSE_WARNING_END

namespace {
RadarEntry g_radar_entry;
}

void replace_radar_entry_for_tests(RadarEntry entry) {
  g_radar_entry = std::move(entry);
}

void GORADAR() {
  ui::CallFrame frame("GORADAR");
  const std::string name = ui::get_property("frmExerc", "txtFIO", "Value").text();
  const int n = int(ui::get_property("frmExerc", "ListExerc", "Value").num());
  // A blank or all-space name, or no valid selection, returns silently and the window stays open.
  if (n < 1 || n > int(AIDEXES.size()) || base::trim(name).empty()) return;
  const std::string key = AIDEXES[n - 1];
  // The chooser goes away before the radar runs; the radar gets the trimmed name.
  ui::release_window("frmExerc");
  // Tests swap in their own entry through replace_radar_entry_for_tests; when none is set, RADAR
  // runs.
  if (g_radar_entry)
    g_radar_entry(key, base::trim(name));
  else
    RADAR(key, base::trim(name));
  // Cleared after the radar returns, so LOADDATA leaves EXES and EXESCEL open.
  LEXIT = false;
  ui::set_property("WinSpl", "", "Width", 520);
  ui::set_property("WinSpl", "", "Height", 220);
  AOBCLR = {start_scheme()};
}

}  // namespace radar
