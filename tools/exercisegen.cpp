// Writes the shipped exercise library: each text source becomes one exercise set.
//
//   exercisegen OUTDIR SOURCE...
//
// A source NAME.txt (format in resources/exercises/HEADON.txt) becomes OUTDIR/NAME.pcg,
// a member archive of the two tables NAME.erc (exercises) and NAME.cel (target
// orders), written with the system's own table layer and archive writer so that the
// program reads exactly what its writers produce. Every source is read and checked
// before anything is written; a fault is reported as "FILE:LINE: message" and the
// program exits with 1 (2 for a wrong command line).
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/value.h"
#include "shell/archive.h"
#include "tables/cp1251.h"
#include "tables/table.h"

using namespace shell;

namespace fs = std::filesystem;

namespace {

// Number of target slots per exercise. Target number N (1 to 5) lives at `targets[N-1]` and is
// written to the fields PEL_N and DIST_N.
constexpr int kTargets = 5;
// Matches the width of the ID_EXES field in both tables, so a key accepted by `plain_name` always
// fits.
constexpr int kKeyWidth = 10;
// Matches the width of the EXES_ field. `field_text` counts it in Windows-1251 bytes.
constexpr int kTitleWidth = 50;
// Matches the width of the COMENT_ field.
constexpr int kCommentWidth = 200;
constexpr double kMaxStartDistance = 12.0;  // the radar's longest range
// Length of the simulated run in seconds. Orders after it are refused, and `approach` samples
// every second from 0 to this value inclusive.
constexpr int kRunSeconds = 3600;
// The only speeds accepted for the own ship.
constexpr std::array<int, 6> kTelegraph{0, 6, 9, 12, 15, 18};

// Close quarters: the range at which the trainee is expected to have acted already;
// the first one must come after some minutes of watching and within the first half
// hour, and some target must pass close enough to demand a manoeuvre.
constexpr double kCloseQuarters = 2.0;
// Five minutes in seconds, the lower bound for the first close-quarters second found by
// `approach`.
constexpr int kEarliestCloseQuarters = 5 * 60;
// Thirty minutes in seconds, the upper bound for the same second.
constexpr int kLatestCloseQuarters = 30 * 60;
// Some present target's least range must be below this, or the exercise is refused.
constexpr double kDangerousCpa = 1.0;

// One EXES record per exercise. The numeric widths fit what the parser lets through: CURS_SH and
// PEL_n hold up to 359.9, DIST_n up to 12.0, V_SH up to 18.
const std::vector<tables::FieldSpec> kExesFields = {
    {"ID_EXES", 'C', 10, 0}, {"EXES_", 'C', 50, 0}, {"CURS_SH", 'N', 5, 1},   {"V_SH", 'N', 2, 0},
    {"PEL_1", 'N', 5, 1},    {"DIST_1", 'N', 4, 1}, {"PEL_2", 'N', 5, 1},     {"DIST_2", 'N', 4, 1},
    {"PEL_3", 'N', 5, 1},    {"DIST_3", 'N', 4, 1}, {"PEL_4", 'N', 5, 1},     {"DIST_4", 'N', 4, 1},
    {"PEL_5", 'N', 5, 1},    {"DIST_5", 'N', 4, 1}, {"COMENT_", 'C', 200, 0},
};

// One EXESCEL record per order, tied to its exercise by ID_EXES. TIME_ holds the 8-character clock
// text, N_C the single-digit target number 1 to 5, and V_ speeds up to 99.
const std::vector<tables::FieldSpec> kExescelFields = {
    {"ID_EXES", 'C', 10, 0}, {"TIME_", 'C', 8, 0}, {"N_C", 'N', 1, 0},
    {"CURS_", 'N', 5, 1},    {"V_", 'N', 2, 0},
};

// Thrown only through `fail`. Its message already carries "FILE:LINE:", and `main` prints it with
// any other `std::exception`.
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A slot with `present` false was never placed. It is written as bearing and distance 0.
struct Target {
  bool present = false;
  double bearing = 0, distance = 0;
};

// `time` keeps the clock text as written, which `clock_seconds` has made canonical. `seconds` is
// the same moment as a number for comparisons, and `line` points error messages at the order.
struct Order {
  std::string time;
  int seconds = 0;
  int target = 0;
  double course = 0;
  int speed = 0;
  int line = 0;
};

// The optionals stay empty until their directive appears, which lets the parser refuse a second
// title, comment or "own" and lets `check_exercise` refuse a missing one.
struct Exercise {
  std::string key;
  int line = 0;
  std::optional<std::string> title, comment;
  std::optional<std::pair<double, int>> own;  // course, speed
  std::array<Target, kTargets> targets;
  std::vector<Order> orders;
};

// `line` and `file` let later checks and write failures point back at the source.
struct Set {
  std::string file;
  int line = 0;  // of "set NAME"
  std::string name;
  std::optional<std::string> description;
  std::vector<Exercise> exercises;
};

[[noreturn]] void fail(const std::string& file, int line, const std::string& message) {
  throw SourceError(file + ":" + std::to_string(line) + ": " + message);
}

// Splits on spaces and tabs only, collapsing runs, so "own  course\t90" gives "own", "course",
// "90" and never an empty word. The views point into `text`, which must outlive them.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Digits with at most `decimals` places after the point: more places would be rounded
// away silently by the table field, so they are refused instead.
std::optional<double> decimal(std::string_view text, int decimals) {
  // For example, with `decimals` 1: "12.5" passes, while "12.55", "12." and ".5" are refused. A
  // sign such as "-3" fails the digit test, so results are never negative.
  std::size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  // With no point, `substr(0, npos)` is the whole text and the fraction is empty.
  std::string_view part = point == std::string_view::npos ? "" : text.substr(point + 1);
  auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || !digits(whole) || !digits(part)) return std::nullopt;
  if (point != std::string_view::npos && (part.empty() || int(part.size()) > decimals))
    return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A text for a Windows-1251 field: every character must survive the code page.
std::string field_text(const std::string& file, int line, std::string_view what,
                       std::string_view text, int width) {
  // The value is converted to Windows-1251 and back; any character the code page lacks makes the
  // round trip differ. The width is compared in converted bytes, and a width of 0 means no limit.
  // The trimmed UTF-8 text is returned.
  std::string value(trimmed(text));
  if (value.empty()) fail(file, line, std::string(what) + " is empty");
  std::string bytes = tables::cp1251::from_utf8(value);
  if (tables::cp1251::to_utf8(bytes) != value)
    fail(file, line, std::string(what) + " has characters outside Windows-1251");
  if (width > 0 && int(bytes.size()) > width)
    fail(file, line,
         std::string(what) + " has " + std::to_string(bytes.size()) + " characters, at most " +
             std::to_string(width) + " fit");
  return value;
}

// Upper case only. `read_source` passes 32 for set names and `kKeyWidth` for exercise keys.
bool plain_name(std::string_view name, std::size_t limit) {
  if (name.empty() || name.size() > limit) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// The exercise clock shows "hh:mm:ss" with leading zeros, and an order applies only when
// the clock text equals its time, so anything else would never apply.
std::optional<int> clock_seconds(std::string_view text) {
  // For example, "00:05:30" gives 330, while "5:30:00" is refused by its length. Hours are not
  // capped here; `read_source` refuses anything past `kRunSeconds`.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  for (int i : {0, 1, 3, 4, 6, 7})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  auto two = [&](int at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  int h = two(0), m = two(3), s = two(6);
  if (m > 59 || s > 59) return std::nullopt;
  return h * 3600 + m * 60 + s;
}

// Accepts 0 to 359.9 with at most one decimal. Negative values cannot get through `decimal`.
double course_value(const std::string& file, int line, std::string_view text,
                    std::string_view what) {
  auto v = decimal(text, 1);
  if (!v || *v >= 360.0)
    fail(file, line,
         std::string(what) + " must be degrees 0 to 359.9 with one decimal at most, not \"" +
             std::string(text) + "\"");
  return *v;
}

// "own course C speed V", "target N bearing B distance D", "order T N course C speed V":
// the keywords keep the numbers readable in a diff and are checked in place.
void expect_keywords(const std::string& file, int line, const std::vector<std::string_view>& w,
                     const std::vector<std::pair<std::size_t, std::string_view>>& keys,
                     std::string_view form) {
  // The number after the last keyword must be the final word, so the word count is the last
  // keyword's index plus 2. For "order", whose last key is at 5, that means exactly 7 words.
  // `keys` must be non-empty with its highest index last.
  bool ok = w.size() == keys.back().first + 2;
  for (const auto& [at, key] : keys) ok = ok && at < w.size() && w[at] == key;
  if (!ok) fail(file, line, "expected \"" + std::string(form) + "\"");
}

Set read_source(const std::string& file) {
  // Binary mode keeps a trailing '\r', which is stripped further down so CRLF sources read like LF
  // ones.
  std::ifstream in(file, std::ios::binary);
  if (!in) fail(file, 0, "cannot be read");
  Set set;
  set.file = file;
  std::string stem = fs::path(file).stem().string();
  // Always points at the last exercise, because it is reset right after each `push_back`. Earlier
  // exercises are never reached through it, so reallocation does no harm.
  Exercise* ex = nullptr;
  std::set<std::string> keys;
  std::string raw;
  int line = 0;
  auto need_exercise = [&](std::string_view directive) {
    if (!ex) fail(file, line, "\"" + std::string(directive) + "\" outside an exercise");
  };
  while (std::getline(in, raw)) {
    ++line;
    std::string_view text(raw);
    // A UTF-8 byte-order mark is dropped, only at the start of the first line.
    if (line == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    text = trimmed(text);
    // Only whole lines starting with '#' are comments. A '#' later on a line is part of its text.
    if (text.empty() || text.front() == '#') continue;
    auto w = words(text);
    // `w` has at least one word here, since blank lines were skipped and the text is trimmed.
    std::string_view directive = w[0];
    // Everything after the directive, kept with its inner spacing for the free-text directives.
    std::string_view rest = trimmed(text.substr(directive.size()));
    if (set.name.empty() && directive != "set")
      fail(file, line, "the source must begin with \"set NAME\"");
    if (directive == "set") {
      if (!set.name.empty()) fail(file, line, "a second \"set\"");
      if (w.size() != 2 || !plain_name(w[1], 32))
        fail(file, line, "set name must be 1 to 32 of A-Z, 0-9, \"_\", \"-\"");
      // Tying the set name to the file stem keeps NAME.txt, the NAME.erc/NAME.cel members and
      // NAME.pcg under one name.
      if (w[1] != stem)
        fail(file, line,
             "set name \"" + std::string(w[1]) + "\" differs from the file name \"" + stem + "\"");
      set.name = std::string(w[1]);
      set.line = line;
    } else if (directive == "description") {
      // A description is refused once any exercise has begun.
      if (ex || set.description) fail(file, line, "\"description\" belongs once after \"set\"");
      set.description = field_text(file, line, "description", rest, 0);
    } else if (directive == "exercise") {
      if (w.size() != 2 || !plain_name(w[1], kKeyWidth))
        fail(file, line, "exercise key must be 1 to 10 of A-Z, 0-9, \"_\", \"-\"");
      if (!keys.insert(std::string(w[1])).second)
        fail(file, line, "exercise key \"" + std::string(w[1]) + "\" used twice in the set");
      set.exercises.push_back({});
      ex = &set.exercises.back();
      ex->key = std::string(w[1]);
      ex->line = line;
    } else if (directive == "title") {
      need_exercise(directive);
      if (ex->title) fail(file, line, "a second title");
      ex->title = field_text(file, line, "title", rest, kTitleWidth);
    } else if (directive == "comment") {
      need_exercise(directive);
      if (ex->comment) fail(file, line, "a second comment");
      ex->comment = field_text(file, line, "comment", rest, kCommentWidth);
    } else if (directive == "own") {
      need_exercise(directive);
      if (ex->own) fail(file, line, "a second \"own\"");
      expect_keywords(file, line, w, {{1, "course"}, {3, "speed"}}, "own course C speed V");
      double course = course_value(file, line, w[2], "own course");
      // Zero decimals makes the value whole, so the `int` casts below are exact.
      auto speed = decimal(w[4], 0);
      if (!speed ||
          std::find(kTelegraph.begin(), kTelegraph.end(), int(*speed)) == kTelegraph.end())
        fail(file, line,
             "own speed must be a telegraph speed 0, 6, 9, 12, 15 or 18, not \"" +
                 std::string(w[4]) + "\"");
      ex->own = {course, int(*speed)};
    } else if (directive == "target") {
      need_exercise(directive);
      expect_keywords(file, line, w, {{2, "bearing"}, {4, "distance"}},
                      "target N bearing B distance D");
      auto n = decimal(w[1], 0);
      // "0", "6" and "2.0" are all refused, the last because a point needs at least one decimal
      // allowed.
      if (!n || *n < 1 || *n > kTargets) fail(file, line, "target number must be 1 to 5");
      Target& t = ex->targets[int(*n) - 1];
      if (t.present) fail(file, line, "target " + std::string(w[1]) + " placed twice");
      t.present = true;
      t.bearing = course_value(file, line, w[3], "bearing");
      auto d = decimal(w[5], 1);
      if (!d || *d <= 0 || *d > kMaxStartDistance)
        fail(file, line,
             "distance must be above 0 and at most 12 miles with one decimal at most, not \"" +
                 std::string(w[5]) + "\"");
      t.distance = *d;
    } else if (directive == "order") {
      need_exercise(directive);
      expect_keywords(file, line, w, {{3, "course"}, {5, "speed"}},
                      "order HH:MM:SS N course C speed V");
      Order o;
      o.line = line;
      o.time = std::string(w[1]);
      auto seconds = clock_seconds(w[1]);
      if (!seconds)
        fail(file, line, "order time must be a clock text \"hh:mm:ss\", not \"" + o.time + "\"");
      // "01:00:00" is exactly 3600 seconds and is still accepted.
      if (*seconds > kRunSeconds) fail(file, line, "order time " + o.time + " is after the run");
      o.seconds = *seconds;
      auto n = decimal(w[2], 0);
      if (!n || *n < 1 || *n > kTargets) fail(file, line, "target number must be 1 to 5");
      o.target = int(*n);
      o.course = course_value(file, line, w[4], "course");
      auto v = decimal(w[6], 0);
      if (!v || *v > 99) fail(file, line, "target speed must be whole knots 0 to 99");
      o.speed = int(*v);
      // Orders may appear in any time order. Only the same target at the same second is refused,
      // since both would set its motion at once.
      for (const Order& other : ex->orders)
        if (other.seconds == o.seconds && other.target == o.target)
          fail(file, line,
               "a second order for target " + std::to_string(o.target) + " at " + o.time);
      ex->orders.push_back(o);
    } else {
      fail(file, line, "unknown directive \"" + std::string(directive) + "\"");
    }
  }
  // End-of-file faults are reported at the last line read.
  if (set.name.empty()) fail(file, line, "no \"set NAME\"");
  if (set.exercises.empty()) fail(file, line, "the set has no exercise");
  return set;
}

// `close_quarters` stays empty if the target never comes within `kCloseQuarters`.
struct Approach {
  std::optional<int> close_quarters;  // first second at or inside kCloseQuarters
  double cpa = 1e9;                   // least range within the run
};

// The trainee's ship standing on at the start course and speed, each target following
// its orders: what the echoes do if nobody acts.
Approach approach(const Exercise& ex, int k) {
  // Works in miles relative to the own ship, with x east and y north from the bearing. Each second
  // it adds target velocity minus own velocity, in knots divided by 3600. Orders for that second
  // are applied before the range is taken. For example, a target at 6 miles dead ahead with own
  // course 0 speed 12 and target order course 180 speed 6 closes at 18 knots and reaches 2 miles
  // near second 800. `ex.own` must be set and the target placed.
  const double pi = std::acos(-1.0);
  auto rad = [&](double deg) { return deg * pi / 180.0; };
  const Target& t = ex.targets[k];
  double x = t.distance * std::sin(rad(t.bearing)), y = t.distance * std::cos(rad(t.bearing));
  double ox = ex.own->second * std::sin(rad(ex.own->first));
  double oy = ex.own->second * std::cos(rad(ex.own->first));
  // A target stands still until an order applies. `check_exercise` requires an order at second 0
  // for every placed target, so this zero is never used for a placed one.
  double course = 0, speed = 0;
  Approach a;
  for (int s = 0; s <= kRunSeconds; ++s) {
    for (const Order& o : ex.orders)
      if (o.seconds == s && o.target == k + 1) course = o.course, speed = o.speed;
    double range = std::hypot(x, y);
    a.cpa = std::min(a.cpa, range);
    if (!a.close_quarters && range <= kCloseQuarters) a.close_quarters = s;
    x += (speed * std::sin(rad(course)) - ox) / 3600.0;
    y += (speed * std::cos(rad(course)) - oy) / 3600.0;
  }
  return a;
}

// The checks run in dependency order: the own ship, start orders and placed targets are confirmed
// before `approach` uses them. The first failure ends the whole run.
void check_exercise(const Set& set, const Exercise& ex) {
  const std::string& file = set.file;
  if (!ex.title) fail(file, ex.line, "exercise " + ex.key + " has no title");
  if (!ex.own) fail(file, ex.line, "exercise " + ex.key + " has no \"own course C speed V\"");
  if (!ex.comment) fail(file, ex.line, "exercise " + ex.key + " has no comment");
  bool any = false;
  for (int k = 0; k < kTargets; ++k) {
    if (!ex.targets[k].present) continue;
    any = true;
    bool started = std::any_of(ex.orders.begin(), ex.orders.end(),
                               [&](const Order& o) { return o.seconds == 0 && o.target == k + 1; });
    if (!started)
      fail(file, ex.line,
           "exercise " + ex.key + ": target " + std::to_string(k + 1) +
               " has no order at 00:00:00 (its start course and speed)");
  }
  if (!any) fail(file, ex.line, "exercise " + ex.key + " has no target");
  for (const Order& o : ex.orders)
    if (!ex.targets[o.target - 1].present)
      fail(file, o.line, "order for target " + std::to_string(o.target) + ", which is not placed");

  // `first` is the earliest close-quarters second over all placed targets; `closest` is the least
  // range over them.
  std::optional<int> first;
  double closest = 1e9;
  for (int k = 0; k < kTargets; ++k) {
    if (!ex.targets[k].present) continue;
    Approach a = approach(ex, k);
    closest = std::min(closest, a.cpa);
    if (a.close_quarters && (!first || *a.close_quarters < *first)) first = a.close_quarters;
  }
  if (!first) fail(file, ex.line, "exercise " + ex.key + ": no target comes within 2 miles");
  // For example, a first value of 250 is reported as "4 min 10 s" and refused, being under 300.
  if (*first < kEarliestCloseQuarters || *first > kLatestCloseQuarters)
    fail(file, ex.line,
         "exercise " + ex.key + ": first target within 2 miles after " +
             std::to_string(*first / 60) + " min " + std::to_string(*first % 60) +
             " s, not within 5 to 30 minutes");
  if (closest >= kDangerousCpa)
    fail(file, ex.line, "exercise " + ex.key + ": no target passes within 1 mile");
}

// A scratch folder beside the output, removed whatever happens.
class ScratchFolder {
 public:
  // `mkdtemp` replaces the X's in `pattern` in place and creates the folder, so `path_` names a
  // new, empty folder.
  explicit ScratchFolder(const fs::path& parent) {
    std::string pattern = (parent / ".exercisegen-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      throw std::runtime_error("cannot create a folder in " + parent.string());
    path_ = pattern;
  }
  // The `error_code` overload keeps the destructor from throwing, including while an exception
  // from `write_set` unwinds.
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Copying is deleted so only one object ever removes the folder.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// EXES gets one record per exercise, and EXESCEL one per order, carrying its exercise's key. Both
// keep source order. EXES is closed before EXESCEL is created.
void write_tables(const Set& set, const std::string& erc, const std::string& cel) {
  tables::create_and_use(erc, kExesFields, "EXES");
  for (const Exercise& ex : set.exercises) {
    tables::append_blank();
    tables::field_put("ID_EXES", ex.key);
    tables::field_put("EXES_", *ex.title);
    tables::field_put("CURS_SH", ex.own->first);
    tables::field_put("V_SH", ex.own->second);
    for (int k = 0; k < kTargets; ++k) {
      const Target& t = ex.targets[k];
      std::string n = std::to_string(k + 1);
      tables::field_put("PEL_" + n, t.present ? t.bearing : 0.0);
      tables::field_put("DIST_" + n, t.present ? t.distance : 0.0);
    }
    tables::field_put("COMENT_", *ex.comment);
  }
  tables::close("EXES");
  tables::create_and_use(cel, kExescelFields, "EXESCEL");
  for (const Exercise& ex : set.exercises) {
    for (const Order& o : ex.orders) {
      tables::append_blank();
      tables::field_put("ID_EXES", ex.key);
      tables::field_put("TIME_", o.time);
      tables::field_put("N_C", o.target);
      tables::field_put("CURS_", o.course);
      tables::field_put("V_", o.speed);
    }
  }
  tables::close("EXESCEL");
}

// The number of EXESCEL records `write_tables` produces, which `verify` expects to read back.
std::size_t order_count(const Set& set) {
  std::size_t n = 0;
  for (const Exercise& ex : set.exercises) n += ex.orders.size();
  return n;
}

// The archive is read back the way the program reads it, so a writer fault stops the
// build instead of reaching the trainee.
void verify(const Set& set, const fs::path& archive, const fs::path& scratch) {
  // Extracts the members into their own subfolder of the scratch folder. The check compares record
  // counts against the parsed set.
  fs::path back = scratch / "back";
  fs::create_directory(back);
  EXTRFILE(archive.string(), std::nullopt, false, back.string() + "/");
  auto count = [&](const std::string& member) {
    auto table = tables::Table::open((back / member).string());
    return std::size_t(table->reccount());
  };
  if (count(set.name + ".erc") != set.exercises.size() ||
      count(set.name + ".cel") != order_count(set))
    throw std::runtime_error(archive.string() + ": the archive does not read back as written");
}

// Tables, archive and read-back all happen inside the scratch folder; only a verified archive is
// renamed into OUTDIR. A failure leaves sets written earlier in place, and the scratch folder is
// removed either way.
void write_set(const Set& set, const fs::path& outdir) {
  ScratchFolder scratch(outdir);
  std::string erc = (scratch.path() / (set.name + ".erc")).string();
  std::string cel = (scratch.path() / (set.name + ".cel")).string();
  write_tables(set, erc, cel);
  fs::path archive = scratch.path() / (set.name + ".pcg");
  // An empty value is passed when the set has no description.
  base::Value comment = set.description ? base::Value(*set.description) : base::Value();
  if (!MERGEFILE(archive.string(), {erc, cel}, false, comment))
    fail(set.file, set.line, "the archive " + archive.string() + " could not be written");
  verify(set, archive, scratch.path());
  // Renamed within one folder tree, so a reader never sees half an archive.
  fs::rename(archive, outdir / (set.name + ".pcg"));
}

}  // namespace

// Every source is parsed and checked before OUTDIR is created, so a fault in any source writes
// nothing.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: exercisegen OUTDIR SOURCE...\n");
    return 2;
  }
  try {
    std::vector<Set> sets;
    std::map<std::string, std::string> names;
    for (int i = 2; i < argc; ++i) {
      Set set = read_source(argv[i]);
      for (const Exercise& ex : set.exercises) check_exercise(set, ex);
      // Two sources with the same set name would both produce NAME.pcg. `names[set.name]` below
      // already exists, so it returns the first file.
      if (!names.emplace(set.name, set.file).second)
        fail(set.file, set.line, "set " + set.name + " also comes from " + names[set.name]);
      sets.push_back(std::move(set));
    }
    fs::path outdir = argv[1];
    // Creates any missing parents and does nothing if OUTDIR exists.
    fs::create_directories(outdir);
    for (const Set& set : sets) write_set(set, outdir);
  } catch (const std::exception& e) {
    // Source faults print as "exercisegen: FILE:LINE: message". Filesystem and archive errors
    // print their own text.
    std::fprintf(stderr, "exercisegen: %s\n", e.what());
    return 1;
  }
  return 0;
}
