/*
 * Keeps one open table file per Table, with the current record held in a buffer read from its
 * Storage and written back only by commit(), which every move, append and close runs first. A new
 * record is counted in records_ at once but reaches the file, together with the end-of-file byte
 * and any trailer, in one write; only then does the header count, taken from stored_, follow. The
 * work areas are one process-wide list of alias and Table pairs plus a selected index, and the
 * free functions act on the selected one. The file helpers create and remove files, deleting a
 * new_only file again when it cannot be set up.
 */
#include "tables/table.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "tables/storage.h"

namespace tables {
namespace {

std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = base::ascii_upper(c);
  return out;
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return base::ascii_upper(x) == base::ascii_upper(y);
         });
}

bool numeric(char type) {
  return type == 'N' || type == 'F';
}

// Text longer than the width is cut and shorter text is padded with spaces, so "AB" at width 4
// gives "AB  ".
void copy_padded(std::string_view text, char* out, int width) {
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(width));
  std::memcpy(out, text.data(), n);
  std::memset(out + n, ' ', static_cast<std::size_t>(width) - n);
}

// One field of a record appended from another table: kept as stored when both fields
// have the same type, else carried over through its text.
void carry_field(const std::string& file, const Field& from, std::string_view raw, const Field& to,
                 char* out) {
  // A character, date or logical field of the same type is copied raw. A numeric field is copied
  // raw only at the same width and decimals; otherwise, as with N width 5 decimals 2 into F width
  // 8 decimals 3, it is decoded to a value and encoded again.
  if (from.type == to.type || (numeric(from.type) && numeric(to.type))) {
    if (!numeric(to.type) || (from.width == to.width && from.decimals == to.decimals))
      copy_padded(raw, out, to.width);
    else
      encode_field(file, to, decode_field(from, raw), out);
    return;
  }
  // From here on the types differ, so the source field is carried over through its trimmed text.
  std::string text = base::trim(raw);
  switch (to.type) {
    case 'C':
      copy_padded(text, out, to.width);
      return;
    case 'L': {
      // Empty text is false; any text whose first character is T, t, Y or y is true.
      bool yes = !text.empty() && std::strchr("TtYy", text[0]) != nullptr;
      encode_field(file, to, yes, out);
      return;
    }
    case 'D': {
      // The text is kept only when it is exactly eight digits; anything else leaves the date
      // blank.
      bool date = text.size() == 8 && std::all_of(text.begin(), text.end(),
                                                  [](char c) { return c >= '0' && c <= '9'; });
      copy_padded(date ? text : std::string(), out, to.width);
      return;
    }
    default:
      // Numeric and any other target types take the number read from the text.
      encode_field(file, to, base::text_number_value(text), out);
  }
}

}  // namespace

// ---- Table -------------------------------------------------------------------------

std::unique_ptr<Table> Table::open(const std::string& path) {
  return open(open_storage(path, Access::exclusive));
}

std::unique_ptr<Table> Table::open(std::unique_ptr<Storage> storage) {
  Layout layout = read_layout(*storage);
  return std::unique_ptr<Table>(new Table(std::move(storage), std::move(layout)));
}

Table::Table(std::unique_ptr<Storage> storage, Layout layout)
    : storage_(std::move(storage)), path_(storage_->name()), layout_(std::move(layout)) {
  // Both counters start at the header's count. The buffer is one record long, and go_top() reads
  // the first visible record or goes to the end.
  records_ = stored_ = layout_.records;
  record_.assign(layout_.record_length, ' ');
  go_top();
}

Table::~Table() {
  try {
    close();
  } catch (...) {
    // A destructor cannot report; close() explicitly to see write errors.
  }
}

const std::string& Table::path() const {
  return path_;
}

// Record numbers are 1-based, so with a header of 98 bytes and records of 20, record 3 starts at
// 98 + 2 * 20 = 138; stored_ + 1 gives where the end-of-file byte stands.
std::uint64_t Table::record_offset(std::uint32_t recno) const {
  return layout_.header_length + std::uint64_t{recno - 1} * layout_.record_length;
}

// A linear scan; the first field whose name matches wins.
int Table::field_index(std::string_view name) const {
  for (std::size_t i = 0; i < layout_.fields.size(); ++i)
    if (same_name(layout_.fields[i].name, name)) return static_cast<int>(i) + 1;
  return 0;
}

const Field& Table::field(int index) const {
  if (index < 1 || index > field_count())
    throw Error(path(), "has no field number " + std::to_string(index));
  return layout_.fields[static_cast<std::size_t>(index - 1)];
}

base::Value Table::get(int index) const {
  const Field& f = field(index);
  // At the end, to_end() has blanked the buffer, so this decodes spaces.
  return decode_field(f, std::string_view(record_).substr(static_cast<std::size_t>(f.offset),
                                                          static_cast<std::size_t>(f.width)));
}

base::Value Table::get(std::string_view name) const {
  int index = field_index(name);
  if (index == 0) throw Error(path(), "has no field " + std::string(name));
  return get(index);
}

void Table::put(int index, const base::Value& value) {
  const Field& f = field(index);
  if (eof_) throw Error(path(), "has no current record to write field " + f.name + " into");
  if (!storage_->writable()) throw Error(path(), "is read-only");
  // Only the buffer changes; the file sees it at the next commit().
  encode_field(path(), f, value, record_.data() + f.offset);
  dirty_ = true;
}

void Table::put(std::string_view name, const base::Value& value) {
  int index = field_index(name);
  if (index == 0) throw Error(path(), "has no field " + std::string(name));
  put(index, value);
}

// eof_ and bof_ are left alone; each caller sets them.
void Table::load(std::uint32_t recno) {
  storage_->read(record_offset(recno), record_.data(), record_.size());
  recno_ = recno;
}

// The buffer is blanked so that get() reads blank fields at the end.
void Table::to_end() {
  recno_ = records_ + 1;
  record_.assign(layout_.record_length, ' ');
  eof_ = true;
}

// The filter reads the record just loaded through *this.
bool Table::visible() {
  return !filter_ || filter_(*this);
}

bool Table::seek_forward(std::uint32_t from) {
  // The n >= 1 test stops the scan at 0, whether from is 0 or n wraps past UINT32_MAX; a from of
  // records_ + 1 goes straight to the end.
  for (std::uint32_t n = from; n >= 1 && n <= records_; ++n) {
    load(n);
    eof_ = false;
    if (visible()) return true;
  }
  to_end();
  return false;
}

void Table::write_count() {
  // The header count is stored_, so a new record still in the buffer is not counted until it is on
  // file.
  storage_->write(1, date_and_count(stored_));
}

std::string Table::end_bytes() const {
  return kEndOfFile + trailer_;
}

// The end-of-file byte and the trailer behind the last record.
void Table::write_end() {
  // The end bytes go right after the last stored record.
  storage_->write(record_offset(stored_ + 1), end_bytes());
  end_written_ = true;
}

namespace {
std::size_t written_of(const Error& e) {
  // Only WriteFailed reports a count; any other Error counts as no bytes reached.
  const auto* failed = dynamic_cast<const WriteFailed*>(&e);
  return failed ? failed->written() : 0;
}
}  // namespace

void Table::commit() {
  if (!dirty_) return;
  // A record number past stored_ means the buffer holds a new record that is not on file yet.
  if (recno_ > stored_) {
    // The record, the end-of-file byte and the trailer go in one write, then the header's
    // count, so the file is a complete table, its trailer behind it, at every moment.
    std::string bytes = record_;
    bytes += end_bytes();
    try {
      storage_->write(record_offset(recno_), bytes);
    } catch (const Error& e) {
      const std::size_t written = written_of(e);
      // With a 20-byte record and a 10-byte trailer, 31 bytes go out. If 20 reached the file, the
      // end byte is missing and the record is given up. If 25 reached it, the record and its end
      // byte stand, and only the trailer is lost.
      if (trailer_.empty() || written <= record_.size()) {
        drop_unwritten_record(written);
        throw;
      }
      // The record and its end byte are on file: the table ends there, without trailer.
      trailer_.clear();
      try {
        // record_offset(recno_ + 1) is where the end byte was written; the + 1 keeps it.
        storage_->truncate(record_offset(recno_ + 1) + 1);
      } catch (const Error&) {
        // What the failed write left behind the end byte is read as trailing bytes.
      }
      // From here the record counts as committed, yet TrailerLost is still thrown.
      stored_ = recno_;
      end_written_ = true;
      write_count();
      dirty_ = false;
      changed_ = true;
      throw TrailerLost(e.file(), "has no room for what stands behind its end", e.system_error());
    }
    stored_ = recno_;
    end_written_ = true;
    write_count();
  } else {
    // An existing record is rewritten in place, and the header count stays the same.
    storage_->write(record_offset(recno_), record_);
  }
  dirty_ = false;
  changed_ = true;
}

// A new record cut short (a full disk, a file size limit) leaves part of it where the
// end-of-file byte and the trailer stood: the bytes that stood there are put back, in
// the room the file already had (those the write reached), and the file cut to them, so
// that it is what it was before; the record is given up.
void Table::drop_unwritten_record(std::size_t written) {
  // end is where the end-of-file byte stood. Without end_written_ only that one byte is taken to
  // have stood there.
  const std::uint64_t end = record_offset(stored_ + 1);
  const std::string before = end_written_ ? end_bytes() : std::string(1, kEndOfFile);
  // Only the bytes the failed write reached are put back; with end_written_ and 0 written, the
  // file is only cut.
  const std::size_t overwritten = end_written_ ? std::min(written, before.size()) : 1;
  try {
    storage_->truncate(end + before.size());
    if (overwritten > 0) storage_->write(end, std::string_view(before).substr(0, overwritten));
  } catch (const Error&) {
    // The write's own failure is the one to report; the close tries the end again.
    end_written_ = false;
  }
  // The buffered record is given up; dirty_ is cleared so that nothing writes it later.
  records_ = stored_;
  dirty_ = false;
  to_end();
}

void Table::append_blank() {
  // The record before goes to the file first, so at most one record is ever pending.
  commit();
  if (!storage_->writable()) throw Error(path(), "is read-only");
  if (records_ == UINT32_MAX) throw Error(path(), "cannot hold more records");
  ++records_;
  // recno_ above stored_ is what makes commit() treat it as new.
  recno_ = records_;
  record_.assign(layout_.record_length, ' ');
  eof_ = bof_ = false;
  dirty_ = true;
}

std::uint32_t Table::append_from(const std::string& source_path) {
  // The source's layout is read before anything here changes, so a bad source leaves this table as
  // it was.
  auto source = open_storage(source_path, Access::shared_read);
  const Layout from = read_layout(*source);
  commit();
  if (!storage_->writable()) throw Error(path(), "is read-only");
  // The sum is taken in 64 bits, so it cannot wrap before the test.
  if (std::uint64_t{records_} + from.records > UINT32_MAX)
    throw Error(path(), "cannot hold more records");

  std::vector<int> match;  // per target field: the source field's position, or -1
  for (const auto& f : layout_.fields) {
    int j = -1;
    for (std::size_t i = 0; i < from.fields.size(); ++i)
      if (same_name(from.fields[i].name, f.name)) j = static_cast<int>(i);
    match.push_back(j);
  }

  // The batches overwrite the end byte and the trailer, so they count as not written until
  // write_end() below.
  end_written_ = false;  // the records go where it stands
  // About 1 MiB of target records per write, at least one; records of 100 bytes give 10485 per
  // batch.
  const std::size_t batch = std::max<std::size_t>(1, (1u << 20) / layout_.record_length);
  std::string in(from.record_length, '\0'), out;
  std::uint32_t done = 0;
  while (done < from.records) {
    std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(batch, from.records - done));
    out.assign(std::size_t{n} * layout_.record_length, ' ');
    for (std::uint32_t k = 0; k < n; ++k) {
      source->read(from.header_length + std::uint64_t{done + k} * from.record_length, in.data(),
                   in.size());
      char* rec = out.data() + std::size_t{k} * layout_.record_length;
      // The deletion mark is carried over; the rest of the record starts as spaces.
      if (in[0] == kDeleted) rec[0] = kDeleted;
      for (std::size_t t = 0; t < match.size(); ++t) {
        if (match[t] < 0) continue;
        const Field& sf = from.fields[static_cast<std::size_t>(match[t])];
        const Field& tf = layout_.fields[t];
        carry_field(path(), sf,
                    std::string_view(in).substr(static_cast<std::size_t>(sf.offset),
                                                static_cast<std::size_t>(sf.width)),
                    tf, rec + tf.offset);
      }
    }
    storage_->write(record_offset(stored_ + 1), out);
    // stored_ and records_ advance per batch, but the header count is written once, after the end
    // bytes.
    stored_ += n;
    records_ = stored_;
    done += n;
  }
  write_end();
  write_count();
  changed_ = true;
  // With nothing appended the record pointer stays where it was.
  if (done > 0) go_to(records_);
  return done;
}

void Table::zap() {
  if (!storage_->writable()) throw Error(path(), "is read-only");
  // Pending changes to the buffer are dropped, not written, before the file is cut back to its
  // header.
  dirty_ = false;
  storage_->truncate(layout_.header_length);
  records_ = stored_ = 0;
  write_end();
  write_count();
  changed_ = true;
  to_end();
  bof_ = true;
}

void Table::go_top() {
  commit();
  // bof_ is true only when no record is visible.
  bof_ = !seek_forward(1);
}

void Table::go_bottom() {
  commit();
  // n stops at 0 after record 1; with no records the loop does not run.
  for (std::uint32_t n = records_; n >= 1; --n) {
    load(n);
    eof_ = bof_ = false;
    if (visible()) return;
  }
  to_end();
  bof_ = true;
}

void Table::go_to(std::uint32_t recno) {
  commit();
  bof_ = false;
  // Out of range, 0 included, goes to the end with bof_ false; the filter is not consulted.
  if (recno >= 1 && recno <= records_) {
    load(recno);
    eof_ = false;
  } else {
    to_end();
  }
}

void Table::skip(long count) {
  commit();
  if (count == 0) {
    // A skip of 0 rereads the current record from the file.
    if (!eof_) load(recno_);
    return;
  }
  if (count > 0) {
    bof_ = false;
    while (count-- > 0 && !eof_) seek_forward(recno_ + 1);
    return;
  }
  // At the end the backward scan starts below records_ + 1, so skip(-1) lands on the last visible
  // record.
  std::uint32_t at = eof_ ? records_ + 1 : recno_;
  while (count++ < 0) {
    bool moved = false;
    // n < at ends the scan when n wraps below 0. With at 3, record 2 hidden and record 1 visible,
    // at becomes 1.
    for (std::uint32_t n = at - 1; n >= 1 && n < at; --n) {
      load(n);
      eof_ = false;
      if (visible()) {
        moved = true;
        at = n;
        break;
      }
    }
    if (!moved) {
      // With no visible record before, the pointer rests on the first visible one with bof_ set.
      go_top();
      bof_ = true;
      return;
    }
  }
  bof_ = false;
}

bool Table::locate(const Predicate& predicate) {
  go_top();
  found_ = false;
  while (!eof_) {
    // The predicate sees only visible records, as go_top() and seek_forward() pass over hidden
    // ones; found_ is reset on each call.
    if (predicate(*this)) return found_ = true;
    seek_forward(recno_ + 1);
  }
  return false;
}

void Table::delete_record() {
  if (eof_) return;
  if (!storage_->writable()) throw Error(path(), "is read-only");
  // Only the buffer is marked; commit() writes it.
  record_[0] = kDeleted;
  dirty_ = true;
}

void Table::recall() {
  if (eof_ || record_[0] != kDeleted) return;
  record_[0] = ' ';
  dirty_ = true;
}

bool Table::deleted() const {
  return !eof_ && record_[0] == kDeleted;
}

void Table::set_filter(Predicate filter) {
  filter_ = std::move(filter);
}

namespace {
// Lets the file go however the close ends.
struct Release {
  // A reference to the member, so storage_ is reset even when finish() throws, and a later close()
  // returns at once.
  std::unique_ptr<Storage>& storage;
  ~Release() { storage.reset(); }
};
}  // namespace

void Table::finish() {
  commit();
  if (changed_) {
    write_count();
    // Written again only where something may have taken its place since.
    if (!end_written_) write_end();
  }
}

void Table::close() {
  if (!storage_) return;
  Release release{storage_};
  finish();
}

bool Table::still_named() const {
  return storage_ && storage_->still_named();
}

std::optional<std::string> Table::close_keeping_gone() {
  if (!storage_) return std::nullopt;
  Release release{storage_};
  finish();
  if (storage_->still_named()) return std::nullopt;
  // The whole file is read into memory after finish() and before Release lets it go.
  std::string bytes(static_cast<std::size_t>(storage_->size()), '\0');
  storage_->read(0, bytes.data(), bytes.size());
  return bytes;
}

// ---- files -------------------------------------------------------------------------

namespace {

// A table file of these fields with no records.
std::string empty_table_bytes(const std::string& path, const std::vector<FieldSpec>& fields) {
  // Header then end byte; no trailer and no records.
  std::string bytes = header_bytes(make_layout(path, fields));
  bytes += kEndOfFile;
  return bytes;
}

}  // namespace

void create_table(const std::string& path, const std::vector<FieldSpec>& fields) {
  const std::string bytes = empty_table_bytes(path, fields);
  // The storage is released at the end of this statement, so the file is not left held.
  create_storage(path)->write(0, bytes);
}

bool drop_table(const std::string& path) {
  return remove_storage(path);
}

bool table_exists(const std::string& path) {
  return storage_exists(path);
}

namespace {
// A file that a call made and could not finish goes again.
void remove_made(const std::string& path) {
  // An InUse or other Error is swallowed, leaving the file to whoever holds it.
  try {
    remove_storage(path);
  } catch (const Error&) {
    // Someone holds it by now: it is theirs.
  }
}
}  // namespace

void create_file(const std::string& path, std::string_view bytes) {
  auto storage = create_storage(path, Creation::new_only);
  try {
    storage->write(0, bytes);
  } catch (const Error&) {
    // Released first, as remove_storage() throws InUse while the file is held.
    storage.reset();
    remove_made(path);
    throw;
  }
}

// ---- work areas --------------------------------------------------------------------

namespace {

// An Area with no table is a free slot; its alias is cleared when it is freed.
struct Area {
  std::string alias;
  std::unique_ptr<Table> table;
};

struct WorkAreas {
  std::vector<Area> areas;
  std::size_t selected = 0;

  // Free slots are skipped, so a freed alias can be taken again.
  Area* find(std::string_view alias) {
    for (auto& a : areas)
      if (a.table && same_name(a.alias, alias)) return &a;
    return nullptr;
  }
};

// The one registry of the layer: the work areas of the process.
WorkAreas& work_areas() {
  // Created on first use and kept for the whole process.
  static WorkAreas w;
  return w;
}

// "data/Orders.dbf" gives "ORDERS" and "mem:x.dbf" gives "X"; a dot at position 0 is kept, so
// ".dbf" gives ".DBF".
std::string default_alias(const std::string& path) {
  std::string_view name(path);
  if (is_memory_name(name)) name.remove_prefix(4);
  if (auto slash = name.find_last_of("/\\"); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  if (auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0)
    name = name.substr(0, dot);
  return upper_ascii(name);
}

Area& find_area(const std::string& alias) {
  Area* a = work_areas().find(alias);
  if (!a) throw std::runtime_error("no work area has the alias " + upper_ascii(alias));
  return *a;
}

// The alias that a new work area for the file takes; throws when it cannot be had.
std::string free_alias(const std::string& path, const std::string& alias) {
  // An alias given is upper-cased, so "orders" and "Orders" clash.
  std::string name = alias.empty() ? default_alias(path) : upper_ascii(alias);
  if (name.empty()) throw Error(path, "needs an alias");
  if (work_areas().find(name))
    throw Error(path, "cannot be opened under the alias " + name + ", already in use");
  return name;
}

void add_area(std::string name, std::unique_ptr<Table> table) {
  auto& w = work_areas();
  // The first free slot is reused, or a new one is added at the end.
  std::size_t slot = 0;
  while (slot < w.areas.size() && w.areas[slot].table) ++slot;
  if (slot == w.areas.size()) w.areas.emplace_back();
  w.areas[slot] = Area{std::move(name), std::move(table)};
  w.selected = slot;
}

}  // namespace

void use(const std::string& path, const std::string& alias) {
  // The alias is checked before the file is opened, so a taken alias fails without the file being
  // held.
  std::string name = free_alias(path, alias);
  add_area(std::move(name), Table::open(path));
}

void create_and_use(const std::string& path, const std::vector<FieldSpec>& fields,
                    const std::string& alias) {
  create_table(path, fields);
  use(path, alias);
}

void create_new_and_use(const std::string& path, const std::vector<FieldSpec>& fields,
                        const std::string& alias) {
  // The alias and the bytes are settled before anything is made on disk, so their errors leave no
  // file behind.
  std::string name = free_alias(path, alias);
  const std::string bytes = empty_table_bytes(path, fields);
  auto storage = create_storage(path, Creation::new_only);
  std::unique_ptr<Table> table;
  try {
    storage->write(0, bytes);
    table = Table::open(std::move(storage));
  } catch (const Error&) {
    // After a failed open, storage has already been moved out and reset does nothing; after a
    // failed write it lets the file go so remove_made() can delete it.
    storage.reset();
    remove_made(path);
    throw;
  }
  add_area(std::move(name), std::move(table));
}

void select(const std::string& alias) {
  auto& w = work_areas();
  // The slot index is the area's distance from the start of the list.
  w.selected = static_cast<std::size_t>(&find_area(alias) - w.areas.data());
}

bool used(const std::string& alias) {
  return work_areas().find(alias) != nullptr;
}

std::string selected_alias() {
  auto& w = work_areas();
  if (w.selected < w.areas.size() && w.areas[w.selected].table) return w.areas[w.selected].alias;
  return {};
}

Table& area(const std::string& alias) {
  return *find_area(alias).table;
}

Table& current() {
  auto& w = work_areas();
  if (w.selected >= w.areas.size() || !w.areas[w.selected].table)
    throw std::runtime_error("no table is open in the selected work area");
  return *w.areas[w.selected].table;
}

void close(const std::string& alias) {
  Area& a = find_area(alias);
  // The area is freed before close() runs, so a close that throws still frees it.
  auto table = std::move(a.table);
  a.alias.clear();
  table->close();
}

std::optional<std::string> close_keeping_gone(const std::string& alias) {
  Area& a = find_area(alias);
  auto table = std::move(a.table);
  a.alias.clear();
  return table->close_keeping_gone();
}

void close_all() {
  std::exception_ptr first;
  // Every area is closed even when one throws, and the first error is rethrown at the end.
  for (auto& a : work_areas().areas) {
    if (!a.table) continue;
    auto table = std::move(a.table);
    a.alias.clear();
    try {
      table->close();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace tables
