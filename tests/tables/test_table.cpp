/*
 * Checks the dBase III table layer end to end through the bytes it leaves on disk. Tests write
 * tables through the work-area calls (create_and_use, append_blank, field_put, close) and read the
 * raw file back to check header offsets, record bytes and end bytes. Other tests reopen the file
 * through use or Table::open. FileSizeLimit makes writes fail part way, which shows that a
 * cut-short record leaves the file and the record count as they were. Each test gets its own
 * scratch folder, and TearDown closes every work area so no table stays open or locked into the
 * next test.
 */
#include "tables/table.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <random>

#include "../test_util.h"
#include "base/text.h"
#include "tables/storage.h"

using base::Value;
using testutil::read_bytes;
using testutil::write_bytes;

namespace {

class Tables : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so a table left open by one test cannot make the next
  // test's open of the same path throw InUse.
  void TearDown() override { tables::close_all(); }
  // A fresh temporary folder per test, removed with all its files when the fixture goes.
  testutil::ScratchDir dir;
};

// Each spec is name, type, width and decimals. The record is therefore 1 + 6 + 5 + 3 + 1 + 8 = 24
// bytes, with the leading 1 being the deletion mark.
const std::vector<tables::FieldSpec> kMixed = {
    {"NAME", 'C', 6, 0}, {"SPEED", 'N', 5, 1}, {"COUNT", 'N', 3, 0},
    {"ON", 'L', 1, 0},   {"DAY", 'D', 8, 0},
};

// Expects the call to throw a table error whose message holds every fragment.
template <class F>
void expect_error(F&& f, std::initializer_list<std::string> fragments) {
  // Only std::runtime_error and types derived from it are caught here. Any other exception leaves
  // the lambda and gtest reports it as a failure of the test.
  try {
    f();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    for (const auto& part : fragments)
      EXPECT_NE(std::string(e.what()).find(part), std::string::npos)
          << e.what() << " lacks " << part;
  }
}

// 32 bytes of file header, 32 per field descriptor, and 2 more bytes: 32 + 160 + 2 = 194.
// TolerantReading shows the standard header is one byte shorter.
const std::size_t kMixedHeader = 32 + 32 * 5 + 2;
const std::size_t kMixedRecord = 1 + 6 + 5 + 3 + 1 + 8;

// A valid file of kMixed with the given records, through the layer.
std::string make_mixed(const std::string& path, int records) {
  // create_and_use selects the new table, so the unqualified calls below act on it. Closing writes
  // everything out before the bytes are read back.
  tables::create_and_use(path, kMixed, "MIX");
  for (int i = 1; i <= records; ++i) {
    tables::append_blank();
    tables::field_put("NAME", "r" + std::to_string(i));
    tables::field_put("COUNT", i);
  }
  tables::close("MIX");
  return read_bytes(path);
}

}  // namespace

TEST_F(Tables, FieldsKeepTheirValuesThroughTheFile) {
  const std::string path = dir / "mixed.dbf";
  tables::create_and_use(path, kMixed, "mix");
  tables::append_blank();
  // Field numbers start at 1, so 1 is NAME. Field names match without regard to case, as "speed"
  // shows.
  tables::field_put(1, "Пуск");
  tables::field_put("speed", 12.25);
  tables::field_put("COUNT", -7);
  tables::field_put("ON", true);
  tables::field_put("DAY", "20240229");
  // Left unfilled, so it checks what a blank record reads as.
  tables::append_blank();  // a blank record reads as blank values
  tables::close("MIX");

  tables::use(path, "MIX");
  EXPECT_EQ(tables::reccount(), 2u);
  // The four letters take four of the six stored bytes, so the value comes back padded with two
  // spaces to the field width.
  EXPECT_EQ(tables::field_get("NAME"), Value("Пуск  "));
  // 12.25 in an N 5.1 field is stored as "12.3", rounded half away from zero like the 2.5 case in
  // FieldTextForms, and reads back as that number.
  EXPECT_EQ(tables::field_get(2), Value(12.3));
  // Numeric fields always read back as doubles, whatever type was put.
  EXPECT_EQ(tables::field_get("count"), Value(-7.0));
  EXPECT_EQ(tables::field_get("ON"), Value(true));
  EXPECT_EQ(tables::field_get("DAY"), Value("20240229"));
  tables::skip();
  // A blank record's fields read as spaces for text and dates, zero for numbers and false for
  // logicals.
  EXPECT_EQ(tables::field_get("NAME"), Value("      "));
  EXPECT_EQ(tables::field_get("SPEED"), Value(0.0));
  EXPECT_EQ(tables::field_get("ON"), Value(false));
  EXPECT_EQ(tables::field_get("DAY"), Value("        "));
}

// Each case is a one-field table with one record, so the field's bytes sit at a known offset.
TEST_F(Tables, FieldTextForms) {
  struct Case {
    tables::FieldSpec field;
    Value value;
    std::string stored;
  } cases[] = {
      {{"F", 'N', 5, 1}, 45, " 45.0"},
      {{"F", 'N', 4, 1}, 12, "12.0"},
      {{"F", 'N', 5, 1}, -0.1, " -0.1"},
      {{"F", 'N', 4, 0}, 123.6, " 124"},
      {{"F", 'N', 3, 0}, 2.5, "  3"},
      {{"F", 'N', 3, 0}, -2.5, " -3"},
      {{"F", 'N', 4, 1}, 0.05, " 0.1"},
      {{"F", 'N', 4, 1}, -0.04, " 0.0"},
      {{"F", 'N', 3, 0}, 1000, "***"},
      {{"F", 'N', 4, 1}, 99.95, "****"},
      {{"F", 'N', 4, 0}, -999, "-999"},
      {{"F", 'N', 4, 0}, -1000, "****"},
      {{"F", 'C', 5, 0}, "abc", "abc  "},
      {{"F", 'C', 5, 0}, "abcdefg", "abcde"},
      {{"F", 'C', 6, 0}, "Пуск", "\xCF\xF3\xF1\xEA  "},
      {{"F", 'L', 1, 0}, true, "T"},
      {{"F", 'L', 1, 0}, false, "F"},
      {{"F", 'D', 8, 0}, "19991231", "19991231"},
      {{"F", 'D', 8, 0}, "", "        "},
  };
  for (const auto& c : cases) {
    const std::string path = dir / "form.dbf";
    tables::create_and_use(path, {c.field}, "FORM");
    tables::append_blank();
    tables::field_put(1, c.value);
    tables::close("FORM");
    std::string file = read_bytes(path);
    // 32 bytes of header, one 32-byte descriptor, 2 more header bytes and the deletion mark give
    // 67, where the field's text starts.
    EXPECT_EQ(file.substr(32 + 32 + 2 + 1, c.stored.size()), c.stored)
        << c.field.type << c.field.width << "." << c.field.decimals << " " << c.value.text();
  }
}

TEST_F(Tables, ValuesOfTheWrongKindAreRefused) {
  const std::string path = dir / "kinds.dbf";
  tables::create_and_use(path, kMixed, "K");
  tables::append_blank();
  struct Case {
    const char* field;
    Value value;
  } cases[] = {{"NAME", 5},           {"SPEED", "5"},    {"ON", 1},
               {"DAY", "2024-01-01"}, {"DAY", 20240101}, {"COUNT", Value()}};
  for (const auto& c : cases)
    expect_error([&] { tables::field_put(c.field, c.value); }, {path, c.field});
  expect_error([&] { tables::field_put("NOPE", 1); }, {path, "NOPE"});
  // kMixed has five fields, so field number 6 is past the end.
  expect_error([&] { tables::field_get(6); }, {path, "6"});
}

TEST_F(Tables, FieldListsAreChecked) {
  struct Case {
    std::vector<tables::FieldSpec> fields;
    std::string fault;
  } cases[] = {
      {{}, "at least one field"},
      {{{"", 'C', 1, 0}}, "name"},
      {{{"TOOLONGNAME1", 'C', 1, 0}}, "name"},
      {{{"1ST", 'C', 1, 0}}, "name"},
      {{{"A", 'C', 1, 0}, {"a", 'N', 2, 0}}, "twice"},
      {{{"A", 'M', 10, 0}}, "type"},
      {{{"A", 'C', 0, 0}}, "width"},
      {{{"A", 'C', 255, 0}}, "width"},
      {{{"A", 'N', 4, 3}}, "decimals"},
      {{{"A", 'L', 2, 0}}, "width"},
      {{{"A", 'D', 10, 0}}, "width"},
  };
  for (const auto& c : cases)
    expect_error([&] { tables::create_table(dir / "bad.dbf", c.fields); }, {"bad.dbf", c.fault});
}

// A record that a full disk or the file size limit cuts short is given up: the file
// keeps the records its header counts and its end byte, the error says why, and the
// table takes records again once there is room.
TEST_F(Tables, ARecordCutShortLeavesTheTableAsItWas) {
  const std::string path = dir / "full.dbf";
  // Three records give 194 + 3 × 24 + 1 end byte = 267 bytes.
  const std::string before = make_mixed(path, 3);
  tables::use(path, "MIX");
  int error = 0;
  {
    // A limit of 272 lets five bytes of the fourth record's 24 be written before the write fails
    // with EFBIG.
    testutil::FileSizeLimit small(before.size() + 5);  // room for a few bytes of one more record
    try {
      tables::append_blank();
      tables::field_put("NAME", "r4");
      tables::commit();
    } catch (const tables::Error& e) {
      error = e.system_error();
    }
  }
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(read_bytes(path), before);
  // The failed record is neither counted nor current: the table stays at three records, past the
  // last.
  EXPECT_EQ(tables::reccount(), 3u);
  EXPECT_TRUE(tables::eof());
  // The limit is gone by here, so the same table must accept a record again without being
  // reopened.
  tables::append_blank();
  tables::field_put("NAME", "again");
  tables::close("MIX");
  auto table = tables::Table::open(path);
  ASSERT_EQ(table->reccount(), 4u);
  table->go_bottom();
  EXPECT_EQ(base::rtrim(table->get("NAME").text()), "again");
}

// A trailer set on a table stands behind the end-of-file byte of every new record, so
// the file carries it at each moment; the close leaves it as it stands.
TEST_F(Tables, ATrailerStandsBehindEachNewRecord) {
  const std::string path = dir / "trailer.dbf";
  const std::string empty = make_mixed(path, 0);
  tables::use(path, "MIX");
  // Setting the trailer writes nothing by itself; it first appears with the next record written.
  tables::current().set_trailer("#Title");
  EXPECT_EQ(read_bytes(path), empty);  // nothing written before a record
  for (int n = 1; n <= 3; ++n) {
    tables::append_blank();
    tables::field_put("COUNT", n);
    tables::commit();
    const std::string now = read_bytes(path);
    // The empty file is 195 bytes: the 194-byte header and the end byte. After n records it is 195
    // + 24n + 6 for "#Title", so 225 after the first.
    ASSERT_EQ(now.size(), empty.size() + n * kMixedRecord + 6) << n;
    EXPECT_EQ(now.substr(now.size() - 7), "\x1A#Title");
    // Bytes 4 to 7 hold the record count, little-endian. It must match after every commit, not
    // only at close.
    EXPECT_EQ(testutil::le(now, 4, 4), std::uint32_t(n));
  }
  const std::string open = read_bytes(path);
  {
    // Nothing goes past what stands at the close.
    testutil::FileSizeLimit none(open.size());
    tables::close("MIX");
  }
  EXPECT_EQ(read_bytes(path), open);
  auto table = tables::Table::open(path);
  EXPECT_EQ(table->reccount(), 3u);
}

// Where a new record does not fit, the file stays as it was, trailer and all. Where the
// record and its end byte fit and the trailer behind them does not, the record is kept,
// the table ends at its end byte, and the caller learns that the trailer is lost; the
// records after it go without one.
TEST_F(Tables, ARecordComesBeforeTheTrailerBehindIt) {
  // 194 + 3 × 24 = 266, the offset of record 3's end byte. Keeping record 3 therefore needs a file
  // of at least 267 bytes.
  const std::size_t end3 = kMixedHeader + 3 * kMixedRecord;  // where record 3's end byte goes
  struct Case {
    const char* what;
    std::size_t room;  // bytes the file may grow to
    bool kept;
  } cases[] = {
      {"no room past the file", kMixedHeader + 2 * kMixedRecord + 7, false},
      {"room for part of the record", kMixedHeader + 2 * kMixedRecord + 12, false},
      {"room for the record without its end byte", end3, false},
      {"room for the record and its end byte", end3 + 1, true},
      {"room for part of the trailer too", end3 + 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "room.dbf";
    make_mixed(path, 0);
    tables::use(path, "MIX");
    tables::current().set_trailer("#Title");
    for (int n = 1; n <= 2; ++n) {
      tables::append_blank();
      tables::field_put("COUNT", n);
    }
    // Commits the two records so that before holds them with the trailer on disk.
    tables::commit();
    const std::string before = read_bytes(path);
    int error = 0;
    bool lost = false;
    {
      testutil::FileSizeLimit limit(c.room);
      try {
        tables::append_blank();
        tables::field_put("COUNT", 3);
        tables::commit();
      } catch (const tables::TrailerLost& e) {
        lost = true;
        error = e.system_error();
      } catch (const tables::Error& e) {
        error = e.system_error();
      }
    }
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(lost, c.kept);
    const std::string now = read_bytes(path);
    if (!c.kept) {
      EXPECT_EQ(now, before);
      EXPECT_EQ(tables::reccount(), 2u);
    } else {
      // The file ends exactly at record 3's end byte, with no part of the trailer left behind it.
      EXPECT_EQ(now.size(), end3 + 1);
      EXPECT_EQ(now.substr(kMixedHeader, 2 * kMixedRecord),
                before.substr(kMixedHeader, 2 * kMixedRecord));
      EXPECT_EQ(now.back(), '\x1A');
      EXPECT_EQ(testutil::le(now, 4, 4), 3u);
      // The next record, with room, goes without the trailer.
      tables::append_blank();
      tables::field_put("COUNT", 4);
      tables::commit();
      // 266 + 24 + 1 = 291: record 4 and its end byte, with no trailer added.
      EXPECT_EQ(read_bytes(path).size(), end3 + kMixedRecord + 1);
    }
    tables::close("MIX");
    const std::string closed = read_bytes(path);
    EXPECT_EQ(closed.size(), c.kept ? end3 + kMixedRecord + 1 : before.size());
    EXPECT_EQ(tables::Table::open(path)->reccount(), c.kept ? 4u : 2u);
  }
}

TEST_F(Tables, TolerantReading) {
  const std::string good = make_mixed(dir / "good.dbf", 2);
  // 194, the header length this layer writes.
  const std::size_t header = 32 + 32 * kMixed.size() + 2;
  // The standard dBase header, one byte shorter, with its terminator only.
  std::string standard = good.substr(0, header - 1) + good.substr(header);
  // The header length is a little-endian 16-bit value at bytes 8 and 9, set to 193 here to match
  // the shortened header.
  standard[8] = static_cast<char>(header - 1);
  standard[9] = static_cast<char>((header - 1) >> 8);
  // 263 zero bytes make the header 457 bytes long, so its length needs the high byte: 457 is 201
  // in byte 8 and 1 in byte 9.
  std::string bigger = good.substr(0, header) + std::string(263, '\0') + good.substr(header);
  bigger[8] = static_cast<char>((header + 263) & 0xFF);
  bigger[9] = static_cast<char>((header + 263) >> 8);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"as written", good},
      {"standard header length", standard},
      {"a longer header", bigger},
      {"no end-of-file byte", good.substr(0, good.size() - 1)},
      {"bytes after the end-of-file byte", good + "#Exercise 1"},
  };
  for (const auto& c : cases) {
    const std::string path = dir / "tolerant.dbf";
    write_bytes(path, c.bytes);
    auto t = tables::Table::open(path);
    ASSERT_EQ(t->reccount(), 2u) << c.what;
    // The reader starts on record 1, as the check of NAME before any move shows.
    EXPECT_EQ(t->get("NAME"), Value("r1    ")) << c.what;
    t->skip();
    EXPECT_EQ(t->get("COUNT"), Value(2.0)) << c.what;
  }
}

TEST_F(Tables, DamagedFilesAreRefusedWithTheirFault) {
  const std::string good = make_mixed(dir / "good.dbf", 3);
  // Returns a copy of the good file with bytes overwritten at the offset, keeping its length.
  auto with = [&](std::size_t at, std::string bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string fault;
  } cases[] = {
      {"empty file", "", "too short"},
      {"shorter than a header", good.substr(0, 20), "too short"},
      {"not a dBase III file", with(0, "\x30"), "not a dBase III"},
      {"text file", std::string(200, 'x'), "not a dBase III"},
      {"header length past the end", with(8, std::string("\xFF\xFF", 2)), "header length"},
      {"header length too small", with(8, std::string("\x10\x00", 2)), "header length"},
      {"record length does not match the fields", with(10, std::string("\x05\x00", 2)),
       "record length"},
      {"more records than the file holds", with(4, std::string("\x04\x00\x00\x00", 4)),
       "truncated"},
      {"a huge record count", with(4, "\xFF\xFF\xFF\xFF"), "truncated"},
      {"cut inside the records", good.substr(0, good.size() - 30), "truncated"},
      {"cut inside the header", good.substr(0, 100), "header length"},
      {"unknown field type", with(32 + 11, "X"), "unknown type"},
      {"memo field", with(32 + 11, "M"), "memo"},
      {"field of width 0", with(32 + 16, std::string(1, '\0')), "width 0"},
      {"field without a name", with(32, std::string(11, '\0')), "no name"},
      {"no field descriptors", with(32, "\x0D"), "no field"},
  };
  for (const auto& c : cases) {
    const std::string path = dir / "damaged.dbf";
    write_bytes(path, c.bytes);
    expect_error([&] { tables::use(path, "D"); }, {path, c.fault});
    // A refused file must not leave its alias in use.
    EXPECT_FALSE(tables::used("D")) << c.what;
  }
  expect_error([&] { tables::use(dir / "missing.dbf"); }, {"missing.dbf", "cannot be opened"});
}

// A table made new takes only a name where nothing stands: a file there, held or not,
// a dangling link, a table in memory stay as they are. A file that it made but could not
// set up is gone again.
TEST_F(Tables, ANewTableNeverTakesTheNameOfWhatStandsThere) {
  const std::string kept = dir / "kept.mvr", held = dir / "held.mvr", link = dir / "link.mvr";
  write_bytes(kept, "kept");
  make_mixed(held, 1);
  tables::use(held, "HOLD");
  // The link's target does not exist, so the name only looks free to an existence check that
  // follows links.
  std::filesystem::create_symlink(dir / "nowhere", link);
  tables::create_and_use("mem:new.dbf", kMixed, "MEM");
  for (const std::string& path : {kept, held, link, std::string("mem:new.dbf")}) {
    SCOPED_TRACE(path);
    // Exists is thrown for a plain file, an open table, a dangling link and an in-memory table
    // alike, and no work area is left behind.
    EXPECT_THROW(tables::create_new_and_use(path, kMixed, "NEW"), tables::Exists);
    EXPECT_FALSE(tables::used("NEW"));
  }
  EXPECT_EQ(read_bytes(kept), "kept");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // The held table must still be open under HOLD and locked.
  EXPECT_THROW(tables::Table::open(held), tables::InUse);
  EXPECT_EQ(tables::area("MEM").field_count(), 5);

  const std::string fresh = dir / "fresh.mvr";
  tables::create_new_and_use(fresh, kMixed, "NEW");
  EXPECT_EQ(tables::selected_alias(), "NEW");
  EXPECT_EQ(tables::reccount(), 0u);
  // A newly created table is locked against other opens at once.
  EXPECT_THROW(tables::Table::open(fresh), tables::InUse);
  tables::close("NEW");

  const std::string cut = dir / "cut.mvr";
  int error = 0;
  try {
    // 40 bytes cannot hold the 194-byte header, so setting up the file fails part way. The file
    // must then be removed and no alias left in use.
    testutil::FileSizeLimit limit(40);  // less than the header
    tables::create_new_and_use(cut, kMixed, "NEW");
  } catch (const tables::Error& e) {
    error = e.system_error();
  }
  EXPECT_EQ(error, EFBIG);
  EXPECT_FALSE(std::filesystem::exists(cut));
  EXPECT_FALSE(tables::used("NEW"));
  tables::close("MEM");
  tables::drop_table("mem:new.dbf");
}

TEST_F(Tables, OpeningIsExclusive) {
  const std::string path = dir / "excl.dbf";
  make_mixed(path, 1);
  tables::use(path, "ONE");
  EXPECT_THROW(tables::use(path, "TWO"), tables::InUse);
  EXPECT_THROW(tables::Table::open(path), tables::InUse);
  // The lock must hold against another process too. The child exits with 7 only when InUse is
  // thrown. Any other exception or a successful open gives 0, and so does a missing child, whose
  // status stays 0.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      tables::Table::open(path);
    } catch (const tables::InUse&) {
      // _exit skips destructors and the rest of the test, so the child neither runs TearDown nor
      // removes the parent's scratch folder.
      _exit(7);
    } catch (...) {
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 7);
  // Aliases are kept in upper case, so "one" collides with the ONE already in use even for a
  // different file.
  expect_error([&] { tables::use(dir / "other.dbf", "one"); }, {"ONE"});  // alias taken
  tables::close("ONE");
  EXPECT_NO_THROW(tables::use(path, "TWO"));
}

TEST_F(Tables, WorkAreasAndAliases) {
  make_mixed(dir / "a.dbf", 1);
  make_mixed(dir / "b.dbf", 2);
  // With no alias given, the file's stem in upper case becomes the alias.
  tables::use(dir / "a.dbf");
  EXPECT_EQ(tables::selected_alias(), "A");
  tables::use(dir / "b.dbf", "Second");
  EXPECT_EQ(tables::selected_alias(), "SECOND");
  EXPECT_EQ(tables::reccount(), 2u);
  tables::select("a");
  EXPECT_EQ(tables::reccount(), 1u);
  EXPECT_EQ(tables::area("second").reccount(), 2u);
  EXPECT_THROW(tables::select("third"), std::runtime_error);
  tables::close("A");
  // Closing the selected area leaves none selected, and calls on the current table then throw.
  EXPECT_EQ(tables::selected_alias(), "");
  EXPECT_THROW(tables::reccount(), std::runtime_error);
  tables::close_all();
  EXPECT_FALSE(tables::used("SECOND"));
}

TEST_F(Tables, MovingThroughRecordsWithFilterAndDeletionMarks) {
  make_mixed(dir / "nav.dbf", 5);
  tables::use(dir / "nav.dbf", "NAV");
  auto count = [] { return static_cast<int>(tables::field_get("COUNT").num()); };
  EXPECT_EQ(count(), 1);
  EXPECT_FALSE(tables::bof());
  // Moving before the first record sets bof but keeps the record number at 1.
  tables::skip(-1);
  EXPECT_TRUE(tables::bof());
  EXPECT_EQ(tables::recno(), 1u);
  tables::skip(4);
  EXPECT_EQ(count(), 5);
  tables::skip();
  EXPECT_TRUE(tables::eof());
  // Moving past the last record sets eof with the record number at reccount + 1 (6 here). Fields
  // then read as blanks and puts are refused.
  EXPECT_EQ(tables::recno(), 6u);
  EXPECT_EQ(tables::field_get("NAME"), Value("      "));
  expect_error([] { tables::field_put("COUNT", 1); }, {"no current record"});
  tables::skip(-1);
  EXPECT_EQ(count(), 5);

  for (unsigned r : {2u, 4u}) {
    tables::go_to(r);
    tables::delete_record();
  }
  tables::go_to(2);
  EXPECT_TRUE(tables::deleted());
  // The filter hides records 2 and 4 from the walk, from go_bottom and from skip.
  tables::set_filter([](const tables::Table& t) { return !t.deleted(); });
  std::vector<int> seen;
  for (tables::go_top(); !tables::eof(); tables::skip()) seen.push_back(count());
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 5}));
  tables::go_bottom();
  EXPECT_EQ(count(), 5);
  tables::skip(-1);
  EXPECT_EQ(count(), 3);

  EXPECT_TRUE(tables::locate([](const tables::Table& t) { return t.get("COUNT").num() > 1; }));
  // Record 2 matches COUNT > 1 but is hidden by the filter, so the first visible match is 3.
  EXPECT_EQ(count(), 3);  // 2 is hidden
  EXPECT_FALSE(tables::locate([](const tables::Table& t) { return t.get("COUNT").num() == 4; }));
  // A failed locate leaves the table at eof.
  EXPECT_TRUE(tables::eof());

  // Without clearing the filter, the walk would skip the deleted records and recall could not
  // reach them.
  tables::clear_filter();
  for (tables::go_top(); !tables::eof(); tables::skip()) tables::recall();
  tables::set_filter([](const tables::Table& t) { return !t.deleted(); });
  seen.clear();
  for (tables::go_top(); !tables::eof(); tables::skip()) seen.push_back(count());
  EXPECT_EQ(seen.size(), 5u);
  tables::set_filter([](const tables::Table&) { return false; });
  tables::go_top();
  EXPECT_TRUE(tables::eof());
  // With every record hidden, go_top sets both bof and eof.
  EXPECT_TRUE(tables::bof());
  tables::close("NAV");

  const std::string f = read_bytes(dir / "nav.dbf");  // marks were written as blanks again
  // 32 × 6 + 2 is the 194-byte header and 24 is the record length, so each index lands on a
  // record's deletion mark.
  for (int r = 0; r < 5; ++r) EXPECT_EQ(f[32 * 6 + 2 + r * 24], ' ');
}

TEST_F(Tables, DeletionMarksAreStored) {
  make_mixed(dir / "del.dbf", 3);
  tables::use(dir / "del.dbf", "DEL");
  tables::go_to(2);
  tables::delete_record();
  tables::close("DEL");
  const std::string f = read_bytes(dir / "del.dbf");
  const std::size_t first = 32 + 32 * kMixed.size() + 2, len = 1 + 6 + 5 + 3 + 1 + 8;
  EXPECT_EQ(f[first], ' ');
  // The mark of record 2, the one deleted, is stored as '*'.
  EXPECT_EQ(f[first + len], '*');
  EXPECT_EQ(f[first + 2 * len], ' ');
}

TEST_F(Tables, ZapEmptiesTheTable) {
  const std::string path = dir / "zap.dbf";
  const std::size_t empty = make_mixed(path, 0).size();
  make_mixed(path, 4);
  tables::use(path, "Z");
  tables::zap();
  EXPECT_EQ(tables::reccount(), 0u);
  EXPECT_TRUE(tables::eof());
  tables::close("Z");
  // After a zap the file is back to the 195 bytes of an empty table.
  EXPECT_EQ(read_bytes(path).size(), empty);
  tables::use(path, "Z");
  tables::append_blank();
  tables::field_put("COUNT", 9);
  tables::close("Z");
  tables::use(path, "Z");
  EXPECT_EQ(tables::reccount(), 1u);
  EXPECT_EQ(tables::field_get("COUNT"), Value(9.0));
}

TEST_F(Tables, AppendFromMatchesFieldsByName) {
  const std::string source = dir / "set.erc";
  // The source has fields named in mixed case, one field the target lacks, a text field longer
  // than the target's, and a text field whose target is numeric.
  tables::create_and_use(
      source,
      {{"EXTRA", 'C', 3, 0}, {"v_sh", 'N', 4, 1}, {"ID_EXES", 'C', 12, 0}, {"CURS_SH", 'C', 6, 0}},
      "SRC");
  for (int i = 1; i <= 3; ++i) {
    tables::append_blank();
    tables::field_put("EXTRA", "zzz");
    tables::field_put("V_SH", 6.0 * i + 0.5);
    tables::field_put("ID_EXES", "EX" + std::to_string(i) + "  long tail");
    tables::field_put("CURS_SH", " 45.5");
  }
  tables::go_to(2);
  tables::delete_record();
  tables::close("SRC");

  tables::create_and_use(
      "mem:EXES",
      {{"ID_EXES", 'C', 10, 0}, {"EXES_", 'C', 50, 0}, {"CURS_SH", 'N', 5, 1}, {"V_SH", 'N', 2, 0}},
      "EXES");
  // Fields are matched by name without regard to case. The returned count, 3, includes the deleted
  // record 2.
  EXPECT_EQ(tables::append_from(source), 3u);
  EXPECT_EQ(tables::reccount(), 3u);
  tables::go_top();
  // Twelve source characters are cut to the target's ten.
  EXPECT_EQ(tables::field_get("ID_EXES"), Value("EX1  long "));
  EXPECT_EQ(tables::field_get("EXES_"), Value(std::string(50, ' ')));  // the source lacks it
  EXPECT_EQ(tables::field_get("CURS_SH"), Value(45.5));                // text to number
  // 6.5 rounds half away from zero to 7 in an N 2.0 field, and record 2's 12.5 becomes 13.
  EXPECT_EQ(tables::field_get("V_SH"), Value(7.0));                    // 6.5 in width 2
  tables::skip();
  // The deletion mark is copied with the record.
  EXPECT_TRUE(tables::deleted());
  EXPECT_EQ(tables::field_get("V_SH"), Value(13.0));
  expect_error([&] { tables::append_from(dir / "none.dbf"); }, {"none.dbf"});
}

TEST_F(Tables, InMemoryTablesLiveUntilDropped) {
  EXPECT_FALSE(tables::table_exists("mem:test.dbf"));
  tables::create_and_use("mem:test.dbf", kMixed, "TEST");
  tables::append_blank();
  tables::field_put("NAME", "q1");
  EXPECT_THROW(tables::use("mem:test.dbf", "AGAIN"), tables::InUse);
  EXPECT_THROW(tables::drop_table("mem:test.dbf"), tables::InUse);
  tables::close("TEST");
  // Names of in-memory tables also match without regard to case.
  EXPECT_TRUE(tables::table_exists("mem:TEST.DBF"));
  tables::use("mem:test.dbf", "TEST");
  EXPECT_EQ(tables::reccount(), 1u);
  EXPECT_EQ(tables::field_get("NAME"), Value("q1    "));
  tables::close("TEST");
  EXPECT_TRUE(tables::drop_table("mem:test.dbf"));
  EXPECT_FALSE(tables::table_exists("mem:test.dbf"));
  EXPECT_FALSE(tables::drop_table("mem:test.dbf"));
  // An in-memory table never creates a file under its name.
  EXPECT_FALSE(std::filesystem::exists("mem:test.dbf"));
}

TEST_F(Tables, DropDeletesTheFile) {
  const std::string path = dir / "gone.dbf";
  make_mixed(path, 1);
  tables::use(path, "G");
  EXPECT_THROW(tables::drop_table(path), tables::InUse);
  tables::close("G");
  EXPECT_TRUE(tables::drop_table(path));
  EXPECT_FALSE(std::filesystem::exists(path));
  // Dropping a table that does not exist returns false instead of throwing.
  EXPECT_FALSE(tables::drop_table(path));
  // What cannot be deleted says why, in the system's words.
  std::filesystem::create_directories(std::filesystem::path(path) / "inside");
  int error = 0;
  try {
    tables::drop_table(path);
  } catch (const tables::Error& e) {
    error = e.system_error();
  }
  EXPECT_EQ(error, EISDIR);
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(Tables, ReadingAFileLeavesItsBytesAlone) {
  const std::string path = dir / "read.mvr";
  std::string bytes = make_mixed(path, 2) + "#Exercise";
  // Byte 1 is the header's year since 1900. Setting it makes sure that reading and closing do not
  // rewrite the header's date.
  bytes[1] = 99;  // an old date
  write_bytes(path, bytes);
  tables::use(path, "R");
  for (tables::go_top(); !tables::eof(); tables::skip()) tables::field_get(1);
  tables::close("R");
  // Every byte matches, the trailing text included, so a read-only pass writes nothing at close.
  EXPECT_EQ(read_bytes(path), bytes);
}

TEST(NumberText, SameTextAsTheSystemsNumberConversion) {
  // The table layer formats numbers on its own for speed; it must never differ.
  std::mt19937_64 gen(11);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  // Widths run from 1 to 20, and magnitudes from 10^-3 to 10^12 reach values that do not fit the
  // width.
  std::uniform_int_distribution<int> magnitude(-3, 12), width(1, 20), decimals(0, 6);
  std::vector<double> values = {0,     -0.0,  0.05,   -0.05, 0.45,           2.5,  -2.5,  1.005,
                                2.675, 99.95, -999.5, 1e14,  9.999999999e14, 1e15, 1e300, -1e-300};
  for (int i = 0; i < 20000; ++i) values.push_back(mantissa(gen) * std::pow(10.0, magnitude(gen)));
  // Multiples of 0.05 between −1000 and 1000 put many values exactly halfway at one decimal.
  for (int i = 0; i < 2000; ++i) values.push_back(std::round(mantissa(gen) * 20000) / 20);
  for (double v : values) {
    // Decimals are capped at width − 2 so the point and one digit before it fit: a width of 5
    // takes at most 3 decimals, and widths 1 and 2 take none.
    int w = width(gen), d = std::min(decimals(gen), std::max(0, w - 2));
    char out[32];
    // The buffer is larger than the widest field, 20, and only the first w characters are
    // compared.
    tables::number_text(v, w, d, out);
    ASSERT_EQ(std::string(out, static_cast<std::size_t>(w)), base::number_to_text(v, w, d))
        << v << " " << w << "." << d;
  }
}

TEST(NumberText, LimitsAreTheWidestValuesWithoutAsterisks) {
  struct Case {
    int width, decimals;
    double least, greatest;
  } cases[] = {{4, 1, -9.9, 99.9}, {5, 1, -99.9, 999.9}, {4, 0, -999, 9999},
               {1, 0, 0, 9},       {3, 1, 0, 9.9},       {8, 3, -999.999, 9999.999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "." + std::to_string(c.decimals));
    const tables::NumberLimits limits = tables::number_limits(c.width, c.decimals);
    EXPECT_NEAR(limits.least, c.least, 1e-9);
    EXPECT_NEAR(limits.greatest, c.greatest, 1e-9);
    // The limits show in full; one step past them shows asterisks.
    const double step = std::pow(10.0, -c.decimals);
    for (double v : {limits.least, limits.greatest})
      EXPECT_EQ(base::number_to_text(v, c.width, c.decimals).find('*'), std::string::npos) << v;
    for (double v : {limits.least - step, limits.greatest + step})
      EXPECT_EQ(base::number_to_text(v, c.width, c.decimals), std::string(c.width, '*')) << v;
  }
}

TEST_F(Tables, BytesAlreadyReadOpenAsAReadOnlyTable) {
  const std::string path = dir / "bytes.dbf";
  const std::string bytes = make_mixed(path, 2);
  // The file is removed so the table can only come from the bytes in memory.
  std::filesystem::remove(path);
  auto table = tables::Table::open(tables::bytes_storage("named.dbf", bytes));
  // The table's path is the name given to bytes_storage, not the file the bytes came from.
  EXPECT_EQ(table->path(), "named.dbf");
  EXPECT_EQ(table->reccount(), 2u);
  table->go_to(2);
  EXPECT_EQ(table->get("NAME").text(), "r2    ");
  // A table made from bytes refuses writes, and the message names it.
  expect_error([&] { table->put("COUNT", 5); }, {"named.dbf", "read-only"});
  // 40 bytes are fewer than the 194-byte header, so opening fails and the error names the storage.
  expect_error([&] { tables::Table::open(tables::bytes_storage("cut.dbf", bytes.substr(0, 40))); },
               {"cut.dbf"});
}
