// Reading a manoeuvre log as the analysis loads it, and the list line of a log file.
// Plain C++ over the table layer, so that it can be fuzzed on its own.
#include "analysis/analysis.h"
#include "base/text.h"
#include "tables/cp1251.h"
#include "tables/storage.h"
#include "tables/table.h"

namespace {

const int kFields = 45;
const std::size_t kFileHeader = 32;

// The whole file, through the table layer's storage, so in-memory names read alike.
std::string read_whole_file(const std::string& path) {
  const auto storage = tables::open_storage(path, tables::Access::shared_read);
  std::string bytes(static_cast<std::size_t>(storage->size()), '\0');
  storage->read(0, bytes.data(), bytes.size());
  return bytes;
}

}  // namespace

ManoeuvreLog read_manoeuvre_log(const std::string& path) {
  ManoeuvreLog log;
  std::string text = read_whole_file(path);
  if (!text.empty() && text.back() == tables::kEndOfFile) text.pop_back();
  // The title follows the last "#". The 32-byte file header holds binary counts (35
  // records are a "#" there), so a log that never got its trailer is not read as one.
  const std::size_t hash = text.size() > kFileHeader ? text.rfind('#') : std::string::npos;
  if (hash != std::string::npos && hash >= kFileHeader)
    log.title = cp1251::to_utf8(text.substr(hash + 1));

  auto table = tables::Table::open(path);
  if (table->field_count() < kFields)
    throw tables::Error(path, "has " + std::to_string(table->field_count()) +
                                  " fields, not the 45 of a manoeuvre log");
  for (table->go_top(); !table->eof(); table->skip()) {
    base::Array row;
    row.reserve(kFields);
    for (int i = 1; i <= kFields; ++i) row.push_back(table->get(i));
    log.rows.push_back(std::move(row));
  }
  table->close();
  return log;
}

std::string list_line(const std::string& name, long long mtime) {
  const std::size_t dot = name.rfind('.');
  std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  for (char& c : stem)
    if (c == '_') c = ' ';
  // Cut and padded by characters, not bytes: the names may hold Cyrillic letters.
  std::string line;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < stem.size() && chars < 35;) {
    std::size_t len = 1;
    const auto lead = static_cast<unsigned char>(stem[i]);
    if (lead >= 0xF0)
      len = 4;
    else if (lead >= 0xE0)
      len = 3;
    else if (lead >= 0xC0)
      len = 2;
    line += stem.substr(i, len);
    i += len;
    ++chars;
  }
  line.append(35 - chars, ' ');
  return line + "| " + base::date_text(mtime);
}
