#include "app/start.h"

#include <filesystem>

#include "analysis/analysis.h"
#include "base/text.h"
#include "board/board.h"
#include "radar/exercise.h"
#include "shell/buttonpaint.h"
#include "shell/chrome.h"
#include "shell/globals.h"
#include "tables/table.h"
#include "testing/testing.h"
#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/system.h"

namespace app {

using namespace shell;

namespace {

// Makes a folder current, creating it when it cannot be made current. Empty when the
// folder is there; else what the user is told: the folder and the system's reason.
std::string ensure_folder(const std::string& folder) {
  if (ui::change_folder(folder) == 0) return {};
  std::string why;
  if (ui::make_folder(folder, &why)) return {};
  // One that exists but cannot be entered meets its failures where it is used.
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return {};
  return "Не удаётся создать папку " + folder + ":\r\n" + why;
}

// The fresh scratch folder that this run made, its user's own being unusable; no later
// run finds it again, so it goes at the end of this one, whatever is in it.
std::string fresh_scratch;

void remove_fresh_scratch() {
  std::error_code ec;
  std::filesystem::remove_all(fresh_scratch, ec);
}

// The scratch folder private to the user; without one the program cannot run: the stop
// box says why, and the program ends in failure.
void make_scratch_folder() {
  const std::string root = ui::temp_folder();
  const std::string stem = "rdr-" + ui::user_id_text();
  PATHTMP = root + "/" + stem + "/";
  std::string unmade;
  if (ui::change_folder(PATHTMP) != 0) ui::make_private_folder(PATHTMP, &unmade);
  if (ui::private_folder_usable(PATHTMP)) return;
  std::string why;
  const std::string fresh = ui::make_unique_private_folder(root, stem, &why);
  if (!fresh.empty()) {
    PATHTMP = fresh + "/";
    fresh_scratch = fresh;
    return;
  }
  // Exit empties the scratch folder: in a folder that is not the user's own that would
  // delete someone else's files.
  const std::string fault = ui::private_folder_fault(PATHTMP);
  const std::string text =
      fault.empty() ? "Временная папка " + PATHTMP +
                          " не может быть создана: " + (unmade.empty() ? why : unmade) + "."
                    : "Временная папка " + PATHTMP + " не может быть использована: " + fault +
                          ", а новую создать не удалось (" + why + ").";
  // Ended by the system while the box is open, the start has failed all the same.
  ui::set_termination_status(1);
  ui::stop_message_box(CNAMEAPP, text + "\nРабота программы завершена.");
  ui::end_process(1);
}

// The desktop's program for help files, else the viewer the program is installed with;
// a help that cannot be shown says why instead of doing nothing.
void open_help() {
  ui::open_document("Orvex.chm", "application/vnd.ms-htmlhelp", {"xchm"},
                    [](const std::string& why) {
                      MSG2(CNAMEAPP, "Справка не может быть показана:\r\n" + why + ".");
                    });
}

}  // namespace

void MAIN() {
  ui::CallFrame frame("MAIN");
  base::set_date_format("dd.mm.yyyy");
  ui::set_balloon_tooltips();
  // No HTML error log is written: run-time errors go to the stop box alone.

  if (ui::instance_already_running()) {
    ui::stop_message_box("Stop", "Программа уже запущена");
    ui::end_process(0);
  }
  // What the start could not do but the program can run without, told once it shows.
  std::string troubles;
  const auto tell = [&troubles](const std::string& text) {
    if (!text.empty()) troubles += (troubles.empty() ? "" : "\r\n") + text;
  };
  const std::string unlocked = ui::instance_lock_fault();
  if (!unlocked.empty()) tell("Не удаётся проверить, не запущена ли программа уже:\r\n" + unlocked);

  CNAMEAPP = "Orvex";
  CCOPY = "© 2026 Orvex";
  PATHAPP = ui::executable_folder();
  if (PATHAPP == "/") PATHAPP = "";

  PATHSTD = PATHAPP + "/MVR/";
  PATHEXERC = PATHAPP + "/EXERCISE/";
  for (const std::string& folder : {PATHSTD, PATHEXERC}) tell(ensure_folder(folder));
  make_scratch_folder();
  ui::change_folder(PATHAPP.empty() ? "/" : PATHAPP);

  set_run_look();
  NHWIN = 220;
  ui::add_shutdown_action([] { tables::close_all(); });
  if (!fresh_scratch.empty()) ui::add_shutdown_action(remove_fresh_scratch);

  ui::WindowSpec win;
  win.name = "WinSpl";
  win.title = CNAMEAPP;
  win.width = 520;
  win.height = NHWIN;
  win.back = {0, 0, 255};
  win.icon = "MAIN";
  win.main = true;
  win.on_init = [troubles] {
    ui::rounded_window_region("WinSpl", 0, 0, 520, 220, 20, 20);
    if (!troubles.empty()) MSG2(CNAMEAPP, troubles);
  };
  ui::define_window(win);

  ui::define_image(
      "WinSpl", {.name = "img1", .row = 0, .col = 0, .width = 300, .height = 220, .bitmap = "TOP"});
  ui::define_image(
      "WinSpl",
      {.name = "img2", .row = 0, .col = 300, .width = 220, .height = 220, .bitmap = "TOP_"});

  ui::Font title{"Verdana", 28, true};
  ui::Font sub{"Times", 16};
  Colour shadow{72, 98, 98};
  define_centred_label("WinSpl", "Lbl1", 25, 30, 250, 40, CNAMEAPP, title, {255, 255, 255});
  define_centred_label("WinSpl", "Lbl11", 26, 31, 250, 40, CNAMEAPP, title, shadow);
  define_centred_label("WinSpl", "Lbl2", 70, 30, 250, 30, "(Orvex)", sub, CLRTIT);
  define_centred_label("WinSpl", "Lbl21", 71, 31, 250, 30, "(Orvex)", sub, shadow);
  define_centred_label("WinSpl", "Lbl3", 105, 30, 250, 40,
                       "Интерактивное учебное пособие для судоводителей", {"Arial", 10}, CLRTIT, {},
                       true);
  define_centred_label("WinSpl", "lblWWW", 155, 30, 250, 24, CCOPY, {"Arial", 9}, {128, 128, 128});

  auto button = [](const char* name, double row, const char* caption, ui::Action action) {
    define_caption_button("WinSpl", name, row, 300, 180, 22, caption, {"Times", 11},
                          std::move(action));
  };
  button("TitbtnR", 25, "Имитатор радара", [] { STARTRAZDEL(1); });
  button("TitbtnA", 50, "Анализ маневрирования", [] { analysis::ANALIZMAN(); });
  button("TitbtnP", 75, "Маневренный планшет", [] { STARTRAZDEL(3); });
  button("TitbtnT", 100, "Экспресс-тестирование", [] { STARTRAZDEL(4); });
  button("TitbtnS", 125, "Описание программы", [] { open_help(); });
  button("TitbtnC", 150, "Завершение работы", [] { RELEASEAPP(); });

  const std::string site = "orvex.example.org";
  ui::HyperlinkSpec link;
  link.name = "hlWWW";
  link.row = NHWIN - 20;
  link.col = 250;
  link.width = 220;
  link.height = 16;
  link.text = "Домашняя страница " + site;
  link.url = "https://" + site + "/";
  link.font = {"Times", 9};
  link.fore = CLRTIT;
  ui::define_hyperlink("WinSpl", link);

  ui::set_focus("WinSpl", "lblWWW");
  ui::centre_window("WinSpl");
  ui::run_nested_message_loop("WinSpl");
}

void STARTRAZDEL(int section) {
  ui::CallFrame frame("STARTRAZDEL");
  ui::set_property("WinSpl", "", "Width", 1);
  ui::set_property("WinSpl", "", "Height", 2);
  switch (section) {
    case 1:
      radar::LOADDATA();
      break;
    case 2:
      analysis::ANALIZMAN();
      break;
    case 3:
      board::PLANSHET();
      break;
    case 4:
      express::TESTER();
      break;
    default:
      break;
  }
  AOBCLR = {start_scheme()};
  ui::set_property("WinSpl", "", "Width", 520);
  ui::set_property("WinSpl", "", "Height", NHWIN);
  ui::drain_message_queue();
}

void RELEASEAPP() {
  ui::CallFrame frame("RELEASEAPP");
  ui::set_property("WinSpl", "", "Width", 1);
  ui::set_property("WinSpl", "", "Height", 2);
  for (const auto& f : ui::list_files(PATHTMP, "*.*")) ui::delete_file(PATHTMP + f.name);
  ui::release_window("WinSpl");
}

}  // namespace app
