// The table layer: a dBase III engine with work areas reached by alias, and an
// in-memory file system for table names that begin with "mem:".
//
// A Table is one open table file with its record pointer. The free functions below
// keep the work areas: use() opens a file exclusively in a new work area under an
// alias and selects it, and the record operations act on the selected area.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "tables/dbf.h"
#include "tables/error.h"

namespace tables {

class Storage;
class Table;
using Predicate = std::function<bool(const Table&)>;

class Table {
 public:
  // Opens a table file exclusively; throws Error naming the file and the fault when it
  // is missing, damaged or not a dBase III table, InUse when someone else holds it.
  static std::unique_ptr<Table> open(const std::string& path);
  // The same over storage already open (bytes already read, for one).
  static std::unique_ptr<Table> open(std::unique_ptr<Storage> storage);
  ~Table();  // closes
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const std::string& path() const;
  const std::vector<Field>& fields() const { return layout_.fields; }
  int field_count() const { return static_cast<int>(layout_.fields.size()); }
  // 1-based position of a field (names compare without case); 0 when there is none.
  int field_index(std::string_view name) const;

  // Field values of the current record, by 1-based position or by name. At the end of
  // the table every field reads blank. Writing needs a current record.
  base::Value get(int index) const;
  base::Value get(std::string_view name) const;
  void put(int index, const base::Value& value);
  void put(std::string_view name, const base::Value& value);

  // A new blank record at the end becomes the current record.
  void append_blank();
  // Appends every record of another table file, fields matched by name: fields this
  // table lacks are ignored, fields the other lacks stay blank. Returns the count.
  std::uint32_t append_from(const std::string& path);
  void zap();

  // Moves honour the filter; go_to() does not.
  void go_top();
  void go_bottom();
  void go_to(std::uint32_t recno);
  void skip(long count = 1);
  // From the top, the first visible record for which the predicate holds; false (and
  // at the end) when there is none.
  bool locate(const Predicate& predicate);
  bool found() const { return found_; }

  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  std::uint32_t recno() const { return recno_; }  // reccount() + 1 at the end
  std::uint32_t reccount() const { return records_; }

  void delete_record();
  void recall();
  bool deleted() const;

  // The filter hides the records for which it is false; an empty one shows all.
  void set_filter(Predicate filter);
  void clear_filter() { filter_ = nullptr; }

  // Writes the current record if it changed; moves, appends and close() do it too. A
  // new record that cannot be written whole is given up, and the file left as it was.
  // One that fits where the trailer behind it does not is kept, and TrailerLost thrown.
  void commit();
  // Bytes that stand behind the end-of-file byte from the next new record on: each one
  // is written with them behind it in the same write, so that the file holds them at
  // every moment. When they no longer fit they are dropped, for good.
  void set_trailer(std::string bytes) {
    trailer_ = std::move(bytes);
    end_written_ = false;
  }
  // Writes the final header (date, record count) and the end-of-file byte when the
  // table changed, then releases the file. Safe to call twice.
  void close();
  // Whether its path still names the file it holds (see Storage::still_named).
  bool still_named() const;
  // close(), for a file that may have gone from its path while it was held: when it no
  // longer stands there, its bytes as closed, read back before it is released, so that
  // the caller can put them back; else nothing.
  std::optional<std::string> close_keeping_gone();

 private:
  Table(std::unique_ptr<Storage> storage, Layout layout);
  std::uint64_t record_offset(std::uint32_t recno) const;
  const Field& field(int index) const;
  void load(std::uint32_t recno);
  void to_end();
  bool visible();
  bool seek_forward(std::uint32_t from);
  void write_count();
  std::string end_bytes() const;
  void write_end();
  void drop_unwritten_record(std::size_t written);
  void finish();

  std::unique_ptr<Storage> storage_;
  std::string path_;
  Layout layout_;
  std::uint32_t records_ = 0;  // records in the table, the one in the buffer included
  std::uint32_t stored_ = 0;   // records on file and counted by its header
  std::uint32_t recno_ = 1;
  bool eof_ = true, bof_ = true, found_ = false;
  std::string record_;  // the current record's bytes
  bool dirty_ = false;
  bool changed_ = false;  // anything written since the table was opened
  std::string trailer_;
  // The end-of-file byte and the trailer stand behind the last record as end_bytes().
  bool end_written_ = false;
  Predicate filter_;
};

// ---- files -------------------------------------------------------------------------

// Creates (or empties) a table file with the fields given: a header, no records, the
// end-of-file byte. The file is not left open.
void create_table(const std::string& path, const std::vector<FieldSpec>& fields);
// Deletes a table file, or forgets an in-memory one; false when there was none. Throws
// InUse when it is held, Error with the system's reason when it cannot be deleted.
bool drop_table(const std::string& path);
bool table_exists(const std::string& path);
// A new file of the bytes given, made only where nothing stands (Exists otherwise); one
// that cannot be written whole is deleted again, unless someone holds it by then.
void create_file(const std::string& path, std::string_view bytes);

// ---- work areas --------------------------------------------------------------------

// Opens the file exclusively in a new work area and selects it. Without an alias the
// file's name without folder and extension is taken. Aliases compare without case.
void use(const std::string& path, const std::string& alias = "");
// create_table() followed by use().
void create_and_use(const std::string& path, const std::vector<FieldSpec>& fields,
                    const std::string& alias);
// A new table file in a new work area, selected, and held from the moment it is made.
// Throws Exists when anything stands at that name, so that no one's file is emptied; a
// file that it made but could not set up is deleted again, unless someone holds it.
void create_new_and_use(const std::string& path, const std::vector<FieldSpec>& fields,
                        const std::string& alias);
void select(const std::string& alias);  // throws Error when no area has that alias
bool used(const std::string& alias);
std::string selected_alias();  // empty when the selected area holds no table
Table& area(const std::string& alias);
Table& current();
void close(const std::string& alias);
// close() of the area, with its table's close_keeping_gone().
std::optional<std::string> close_keeping_gone(const std::string& alias);
void close_all();  // every work area; the toolkit calls it when the main window goes

// ---- the selected work area --------------------------------------------------------

inline void append_blank() {
  current().append_blank();
}
inline std::uint32_t append_from(const std::string& path) {
  return current().append_from(path);
}
inline void zap() {
  current().zap();
}
inline base::Value field_get(int index) {
  return current().get(index);
}
inline base::Value field_get(std::string_view name) {
  return current().get(name);
}
inline void field_put(int index, const base::Value& v) {
  current().put(index, v);
}
inline void field_put(std::string_view name, const base::Value& v) {
  current().put(name, v);
}
inline int field_count() {
  return current().field_count();
}
inline void go_top() {
  current().go_top();
}
inline void go_bottom() {
  current().go_bottom();
}
inline void go_to(std::uint32_t recno) {
  current().go_to(recno);
}
inline void skip(long count = 1) {
  current().skip(count);
}
inline bool locate(const Predicate& p) {
  return current().locate(p);
}
inline bool eof() {
  return current().eof();
}
inline bool bof() {
  return current().bof();
}
inline std::uint32_t recno() {
  return current().recno();
}
inline std::uint32_t reccount() {
  return current().reccount();
}
inline void delete_record() {
  current().delete_record();
}
inline void recall() {
  current().recall();
}
inline bool deleted() {
  return current().deleted();
}
inline void set_filter(Predicate p) {
  current().set_filter(std::move(p));
}
inline void clear_filter() {
  current().clear_filter();
}
inline void commit() {
  current().commit();
}

}  // namespace tables
