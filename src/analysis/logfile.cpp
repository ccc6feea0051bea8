// Reading a manoeuvre log as the analysis loads it, the dead reckoning of its tracks,
// and the list line of a log file. Plain C++ over the table layer, so that it can be
// fuzzed on its own.
#include "analysis/analysis.h"
#include "base/text.h"
#include "shell/helpers.h"
#include "shell/logformat.h"
#include "tables/cp1251.h"
#include "tables/storage.h"
#include "tables/table.h"
#include "ui/draw.h"

namespace analysis {

using namespace shell;

namespace {

const int kFields = 45;
const std::size_t kFileHeader = 32;
// Sixteen full runs' worth: a longer file is no log that a run wrote.
const std::uint64_t kLargestLog = 1 << 20;

// The whole file in one read, through the table layer's storage, so in-memory names
// read alike; the title and the rows then come from the same bytes.
std::string read_whole_file(const std::string& path) {
  const auto storage = tables::open_storage(path, tables::Access::shared_read);
  const std::uint64_t size = storage->size();
  if (size > kLargestLog)
    throw tables::Error(path, "has " + std::to_string(size) +
                                  " bytes, more than any manoeuvre log (" +
                                  std::to_string(kLargestLog) + ")");
  std::string bytes(static_cast<std::size_t>(size), '\0');
  storage->read(0, bytes.data(), bytes.size());
  return bytes;
}

// A number that the log's own field could not show is no value a run wrote; the
// pictures made from it would leave every range of pixels.
void check_value(const std::string& path, int record, int field, const base::Value& value) {
  const tables::FieldSpec& spec = manoeuvre_log_fields()[std::size_t(field - 1)];
  if (spec.type != 'N' || !value.is_number()) return;
  const tables::NumberLimits limits = tables::number_limits(spec.width, spec.decimals);
  const double v = value.num();
  if (v >= limits.least && v <= limits.greatest) return;
  throw tables::Error(path, "record " + std::to_string(record) + " holds in " + spec.name +
                                " a value that its width of " + std::to_string(spec.width) +
                                " cannot hold");
}

}  // namespace

ManoeuvreLog read_manoeuvre_log(const std::string& path) {
  ManoeuvreLog log;
  std::string bytes = read_whole_file(path);
  std::string_view text = bytes;
  if (!text.empty() && text.back() == tables::kEndOfFile) text.remove_suffix(1);
  // The title follows the last "#". The 32-byte file header holds binary counts (35
  // records are a "#" there), so a log that never got its trailer is not read as one.
  const std::size_t hash = text.size() > kFileHeader ? text.rfind('#') : std::string::npos;
  if (hash != std::string::npos && hash >= kFileHeader)
    log.title = tables::cp1251::to_utf8(std::string(text.substr(hash + 1)));

  auto table = tables::Table::open(tables::bytes_storage(path, std::move(bytes)));
  if (table->field_count() < kFields)
    throw tables::Error(path, "has " + std::to_string(table->field_count()) +
                                  " fields, not the 45 of a manoeuvre log");
  for (table->go_top(); !table->eof(); table->skip()) {
    base::Array row;
    row.reserve(kFields);
    for (int i = 1; i <= kFields; ++i) {
      row.push_back(table->get(i));
      check_value(path, int(log.rows.size()) + 1, i, row.back());
    }
    log.rows.push_back(std::move(row));
  }
  return log;
}

void reckon_tracks(std::vector<base::Array>& rows, const std::vector<bool>& present,
                   const std::vector<double>& start, double scale,
                   const std::vector<base::Colour>& colours, const std::string& window) {
  const std::size_t n = rows.size();
  if (n == 0) return;
  auto num = [&rows](std::size_t i, int e) { return rows[i][std::size_t(e - 1)].num(); };
  auto tnum = [&num](std::size_t i, int k, TargetField f) { return num(i, target_field(k, f)); };
  auto clock = [&rows](std::size_t i) { return TIME2SEC(rows[i][0].text()); };
  // The track point that a ray ends at becomes the row's two elements from e.
  auto place = [&rows](std::size_t i, int e, const base::Array& point) {
    rows[i][std::size_t(e - 1)] = point[0];
    rows[i][std::size_t(e)] = point[1];
  };
  // A target's track point goes where its echo point was, row then column.
  auto track = [](int k) { return target_field(k, TargetField::row); };
  const double row0 = start[0], col0 = start[1];
  const double t = clock(n - 1);
  VEKTOR(row0, col0, num(0, 2), num(0, 3) * t / 3600, scale, {128, 128, 128}, 1, 1, window);
  place(0, 44, {row0, col0});
  const int r = int(row0), c = int(col0);
  ui::draw_filled_ellipse_stored(window, c - 6, r - 6, c + 6, r + 6, {0, 0, 0});
  for (int k = 1; k <= 5; ++k) {
    if (present[std::size_t(k - 1)])
      place(0, track(k),
            VEKTOR(row0, col0, tnum(0, k, TargetField::bearing), tnum(0, k, TargetField::distance),
                   scale));
  }
  for (std::size_t i = 1; i < n; ++i) {
    const double dt = clock(i) - clock(i - 1);
    place(i, 44,
          VEKTOR(num(i - 1, 44), num(i - 1, 45), num(i, 2), num(i, 3) * dt / 3600, scale, {0, 0, 0},
                 1, 1, window));
    for (int k = 1; k <= 5; ++k) {
      if (!present[std::size_t(k - 1)]) continue;
      place(i, track(k),
            VEKTOR(tnum(i - 1, k, TargetField::row), tnum(i - 1, k, TargetField::column),
                   tnum(i, k, TargetField::course), tnum(i, k, TargetField::speed) * dt / 3600,
                   scale, colours[std::size_t(k - 1)], 1, 1, window));
    }
  }
}

std::string list_line(const std::string& name, long long mtime) {
  const std::size_t dot = name.rfind('.');
  // A log copied from a Windows disk keeps its name in that system's code page.
  std::string stem =
      tables::cp1251::utf8_or_cp1251(dot == std::string::npos ? name : name.substr(0, dot));
  for (char& c : stem)
    if (c == '_') c = ' ';
  // Cut and padded by characters, not bytes: the names may hold Cyrillic letters.
  std::string line = base::text_left(stem, 35);
  line.append(35 - base::text_length(line), ' ');
  return line + "| " + base::date_text(mtime);
}

}  // namespace analysis
