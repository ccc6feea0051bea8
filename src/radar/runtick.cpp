// The run tick, the exercise schedule and the manoeuvre log of a radar run.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "base/text.h"
#include "radar/radar.h"
#include "radar/state.h"
#include "shell/chrome.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/logformat.h"
#include "shell/records.h"
#include "tables/cp1251.h"
#include "tables/storage.h"
#include "tables/table.h"
#include "ui/controls.h"
#include "ui/system.h"

namespace radar {

using namespace shell;

namespace {

const char* const kWindow = "WinMain";
const char* const kLog = "MANEVR";
const int kEndSeconds = 3600;

// Counts the logs created, so that a tick or a stop box can tell whether the run it
// belongs to is still the one in progress.
int logs_created = 0;
// The number in the name of the run's log (X_NN.mvr).
int log_number = 0;

void set_caption(const std::string& control, const std::string& text) {
  ui::set_property(kWindow, control, "Caption", text);
}

void set_run_timer(bool on) {
  ui::set_property(kWindow, "TmrRad", "Enabled", on);
}

// The own course and speed readouts in the start sequence's form.
void own_readouts() {
  set_caption("lblOwnCurs", course_readout(AMAN[1].num()));
  set_caption("lblOwnSp", speed_readout(AMAN[2].num()));
}

// A value that its number field cannot hold is stored as the nearest one it can, so
// that every reader still finds a number there.
double fit_field(double value, int width, int decimals) {
  const tables::NumberLimits limits = tables::number_limits(width, decimals);
  if (!std::isfinite(value)) return 0;
  return std::clamp(value, limits.least, limits.greatest);
}

// The stem of the log names: a file name made of the trainee name.
std::string log_stem(const std::string& name) {
  std::string s = name;
  for (char& c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '.' || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|' || u < 0x20 || u == 0x7F)
      c = '_';
  }
  const auto first = s.find_first_not_of(' ');
  s = first == std::string::npos ? std::string()
                                 : s.substr(first, s.find_last_not_of(' ') - first + 1);
  for (char& c : s)
    if (c == ' ') c = '_';
  std::string stem;
  for (std::size_t i = 0; i < s.size(); ++i) {
    stem += s[i];
    if (s[i] == '_' && i + 1 < s.size() && s[i + 1] == '_') ++i;
  }
  return stem;
}

// The stem cut so that the whole name with its suffix fits the folder's longest file
// name; never inside a character.
std::string fitted_stem(const std::string& stem, const std::string& suffix) {
  const std::size_t most = ui::longest_file_name(PATHSTD);
  return base::text_left_bytes(stem, most > suffix.size() ? most - suffix.size() : 0);
}

// The log of number n for the trainee's stem, in the log folder.
std::string log_path(const std::string& stem, int n) {
  // Appended, not "_" + number: GCC 12 at -O3 sees a false overlap in the latter.
  std::string suffix = "_";
  suffix += base::zero_padded(n, 2) + ".mvr";
  return PATHSTD + fitted_stem(stem, suffix) + suffix;
}

// The trailer behind a log's table: "#" and the exercise title, the radar window's title
// label in the code page of the logs, at most 50 characters.
std::string trailer() {
  // Appended, not "#" + title: GCC 12 at -O3 sees a false overlap in the latter.
  std::string trailer = "#";
  if (!ui::control_exists(kWindow, "lblExe")) return trailer;
  std::string title =
      tables::cp1251::from_utf8(base::trim(ui::get_property(kWindow, "lblExe", "Caption").text()));
  if (title.size() > 50) title.resize(50);
  trailer += title;
  return trailer;
}

// What the trainee is told of the log's failures, gathered so that one failure that
// stops a run and then spoils its title makes one message, at the end of the stop.
std::string log_trouble;

void note_log_trouble(const std::string& text) {
  log_trouble += (log_trouble.empty() ? "" : "\r\n") + text;
}

// The system's reason of a table error, else the table layer's own words for it.
std::string reason_of(const tables::Error& e) {
  return e.system_error() != 0 ? std::strerror(e.system_error()) : e.what();
}

// The run's log is on disk nowhere: its file went from the folder, and what became of
// putting it back, if that was tried.
void note_log_gone(const std::string& unput = {}) {
  note_log_trouble("Данные маневрирования не сохранены: файла " +
                   ui::file_name_without_folder(FILEMANEVR) + " больше нет в папке " + PATHSTD +
                   (unput.empty() ? "" : ",\r\nа " + unput));
}

void tell_log_trouble() {
  if (log_trouble.empty()) return;
  const std::string text = std::move(log_trouble);
  log_trouble.clear();
  MSG2(CNAMEAPP, text);
}

// The title could not be kept behind the log's records; they stay, without it.
void note_untitled(const tables::Error& e) {
  note_log_trouble("Данные маневрирования сохранены без названия задачи\r\n" +
                   ui::file_name_without_folder(FILEMANEVR) + ": " + reason_of(e));
}

// A log that went from its folder while the run held it (an instructor tidying the
// folder, or removing the folder itself) is written there again whole, as closed: under
// its own name or, where another file took that since, under the next free number, in
// the folder made again as the start makes it where it went; the trainee is told where.
void put_back(const std::string& log) {
  const std::string gone = ui::file_name_without_folder(FILEMANEVR);
  const std::string stem = log_stem(CFIO);
  std::string path = FILEMANEVR;
  bool taken = false, folder_made = false;
  for (int n = log_number;;) {
    try {
      tables::create_file(path, log);
      break;
    } catch (const tables::Exists&) {
      taken = taken || path == FILEMANEVR;
      path = log_path(stem, ++n);
    } catch (const tables::Error& e) {
      const int error = e.system_error();
      if (!folder_made && (error == ENOENT || error == ENOTDIR)) {
        std::string why;
        if (!ui::make_folder(PATHSTD, &why))
          return note_log_trouble("Данные маневрирования не сохранены: папки " + PATHSTD +
                                  " больше нет,\r\nа создать её заново не удалось: " + why);
        folder_made = true;
        continue;
      }
      return note_log_gone("записать их заново в " + ui::file_name_without_folder(path) +
                           " не удалось: " + reason_of(e));
    }
  }
  FILEMANEVR = path;
  const std::string written =
      ":\r\nданные маневрирования записаны заново в " + ui::file_name_without_folder(path);
  if (folder_made)
    note_log_trouble("Папки данных маневрирования " + PATHSTD +
                     " больше не было, она создана заново" + written);
  else if (taken)
    note_log_trouble("Под именем " + gone + " в папке " + PATHSTD + " теперь другой файл" +
                     written);
  else
    note_log_trouble("Файла данных маневрирования " + gone + " больше нет в папке " + PATHSTD +
                     written);
}

// A log of fewer than two records is no log of a run, and goes, unless it went from its
// folder already. When the log itself cut the run that short, the trainee is told that
// nothing of it was kept.
void discard_log(bool gone) {
  const std::string name = ui::file_name_without_folder(FILEMANEVR);
  std::string why;
  try {
    // What stands at its name now is no longer this run's.
    if (!gone) tables::drop_table(FILEMANEVR);
  } catch (const tables::Error& e) {
    why = reason_of(e);
  }
  if (!log_trouble.empty())
    note_log_trouble(why.empty() && !gone
                         ? "Данные маневрирования не сохранены, файл " + name + " удалён"
                         : "Данные маневрирования не сохранены");
  if (!why.empty())
    note_log_trouble("Не удаётся удалить неполные данные маневрирования " + name + ": " + why);
}

}  // namespace

void RDRSTARTER() {
  ui::CallFrame frame("RDRSTARTER");
  tables::select("EXES");
  tables::locate([](const tables::Table& t) { return t.get("ID_EXES").text() == IDEXES; });
  AMAN[1] = tables::field_get("CURS_SH").num();
  AMAN[2] = tables::field_get("V_SH").num();
  OLDCURS = AMAN[1].num();
  for (int k = 1; k <= 5; ++k) {
    const std::string d = std::to_string(k);
    const double dist = tables::field_get("DIST_" + d).num();
    if (dist == 0) continue;
    target_element(k, TargetField::bearing) = tables::field_get("PEL_" + d).num();
    target_element(k, TargetField::distance) = dist;
    ALCEL[static_cast<std::size_t>(k - 1)] = true;
  }

  AEXES.clear();
  tables::select("EXESCEL");
  const auto ours = [](const tables::Table& t) { return t.get("ID_EXES").text() == IDEXES; };
  if (tables::locate(ours)) {
    for (; !tables::eof(); tables::skip()) {
      if (!ours(tables::current())) continue;
      AEXES.push_back({tables::field_get("TIME_").text(), tables::field_get("N_C").num(),
                       tables::field_get("CURS_").num(), tables::field_get("V_").num()});
    }
  }
  ASORTA(AEXES, 1);
  // The radar window takes its title from the exercise record.
  tables::select("EXES");
  EXES2MAN("00:00:00");
}

void EXES2MAN(const std::string& clock) {
  for (const base::Array& order : AEXES) {
    if (order[0].text() != clock) continue;
    const double n = order[1].num();
    if (n < 1 || n > 5 || n != std::floor(n)) continue;
    const int k = static_cast<int>(n);
    if (!ALCEL[static_cast<std::size_t>(k - 1)]) continue;
    target_element(k, TargetField::course) = order[2].num();
    target_element(k, TargetField::speed) = order[3].num();
  }
}

void TIMERRADAR() {
  ui::CallFrame frame("TIMERRADAR");
  set_run_timer(false);
  // A tick left over from a run already stopped has nothing to advance.
  if (!tables::used(kLog)) return;
  const int run = logs_created;

  ++NSECEXERS;
  const std::string clock = base::seconds_to_clock(NSECEXERS);
  set_caption("lblTime", clock);
  EXES2MAN(clock);

  if (LSETCURS1) {
    if (CORIENT == "North") {
      LINEKURS(OLDCURS, ACLRRAD);
      OLDCURS = AMAN[1].num();
      LINEKURS(OLDCURS, ACLRKURS);
    } else if (CORIENT == "Course") {
      PAINTGRAD(AMAN[1].num());
    }
    LSETCURS1 = LSETCURS;
  }
  own_readouts();

  if (NSECEXERS % 6 == 0) {
    AMAN[0] = clock;
    // A log that takes no more records stops the run: nothing goes on unrecorded.
    if (NSECEXERS % 12 == 0 && !write_log_record()) {
      STBYOFF();
      close_log();  // for a stop refused while another sequence runs
      return;
    }
    for (int k = 1; k <= 5; ++k) {
      if (!ALCEL[static_cast<std::size_t>(k - 1)]) continue;
      if (LEXO) MOVEEXO(k);
      MOVECEL(k);
    }
    if (NZAXVAT > 0) {
      const double bearing = target_element(NZAXVAT, TargetField::bearing).num();
      const double distance = target_element(NZAXVAT, TargetField::distance).num();
      set_caption("lblPel", "BRG: " + base::trim(base::number_to_text(bearing, 5, 1)) + "°");
      set_caption("lblDist", "DTG: " + base::trim(base::number_to_text(distance, 4, 1)));
      set_caption("lblCel", "№" + std::to_string(NZAXVAT));
    }
    if (NSECEXERS > kEndSeconds) {
      ui::stop_message_box(CNAMEAPP, "The end of exercise");
      // "Stand-By" may have stopped this run while the box was open, and "Pulse" may
      // even have started another: only this run, still going, is stopped here.
      if (LSTART && run == logs_created && tables::used(kLog)) STBYOFF();
      return;
    }
    REFRESHRADAR();
  }
  // A stop that ran nested inside this tick has switched the run off for good.
  if (run == logs_created && tables::used(kLog)) set_run_timer(true);
}

bool create_log() {
  ui::CallFrame frame("create_log");
  // One log per run: a start nested inside another finds it open already.
  if (tables::used(kLog)) return true;
  const std::string stem = log_stem(CFIO);
  const std::string selected = tables::selected_alias();
  std::string path;
  int n = 1;
  for (;; ++n) {
    path = log_path(stem, n);
    // Made only where nothing stands, so that a run of another program, or of another
    // user of the folder, that takes the name first keeps its log.
    try {
      tables::create_new_and_use(path, manoeuvre_log_fields(), kLog);
      break;
    } catch (const tables::Exists&) {
      continue;
    } catch (const tables::Error& e) {
      if (!selected.empty()) tables::select(selected);
      note_log_trouble("Маневрирование не может быть записано: не удаётся создать " +
                       ui::file_name_without_folder(path) + "\r\nв папке " + PATHSTD + ": " +
                       reason_of(e));
      tell_log_trouble();
      return false;
    }
  }
  FILEMANEVR = path;
  log_number = n;
  ++logs_created;
  // The title stands behind the records from the first one on, so that the file is the
  // log of the run whatever ends it.
  tables::area(kLog).set_trailer(trailer());
  if (!selected.empty()) tables::select(selected);
  return true;
}

bool write_log_record() {
  ui::CallFrame frame("write_log_record");
  const std::vector<tables::FieldSpec>& fields = manoeuvre_log_fields();
  base::Array record = AMAN;
  for (std::size_t i = 1; i < record.size() && i < fields.size(); ++i)
    record[i] = fit_field(record[i].num(), fields[i].width, fields[i].decimals);
  try {
    tables::area(kLog).append_blank();
    ARRAY2REC(kLog, record);
  } catch (const tables::TrailerLost& e) {
    note_untitled(e);
  } catch (const tables::Error& e) {
    // The table layer gave the record up and left the log as its header counts.
    note_log_trouble("Запись маневрирования остановлена: не удаётся записать " +
                     ui::file_name_without_folder(FILEMANEVR) + "\r\n" + reason_of(e));
    return false;
  }
  return true;
}

void close_log() {
  ui::CallFrame frame("close_log");
  // Closed once: a second stop finds nothing to finish.
  if (!tables::used(kLog)) return;
  const std::uint32_t records = tables::area(kLog).reccount();
  bool gone = !tables::area(kLog).still_named();
  std::optional<std::string> kept;
  try {
    kept = tables::close_keeping_gone(kLog);
  } catch (const tables::Error& e) {
    note_log_trouble("Данные маневрирования " + ui::file_name_without_folder(FILEMANEVR) +
                     " не закрыты: " + reason_of(e));
  }
  gone = gone || kept;
  if (records <= 1)
    discard_log(gone);
  else if (kept)
    put_back(*kept);
  else if (gone)
    note_log_gone();
  tell_log_trouble();
}

}  // namespace radar
