// Where a target's fields stand in a manoeuvre log record, and the log file that the
// table layer writes with them.
#include "shell/logformat.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "../test_util.h"
#include "tables/table.h"

using namespace shell;
using base::Value;
using testutil::le;
using testutil::read_bytes;

namespace {

// Each test gets its own scratch folder, and TearDown closes every open table so that a test
// stopped by a failed assertion leaves no MANEVR table open for the next one.
class LogFile : public ::testing::Test {
 protected:
  void TearDown() override { tables::close_all(); }
  testutil::ScratchDir dir;
};

// target_field numbers fields from 1, and each of the five targets has the same eight fields,
// named by a prefix followed by the target number.
TEST(LogFormat, EveryTargetFieldIsTheFieldOfItsNameAndNumber) {
  const struct {
    TargetField field;
    const char* name;
  } cases[] = {
      {TargetField::course, "CURS_"},
      {TargetField::speed, "V_"},
      {TargetField::bearing, "PEL_"},
      {TargetField::distance, "DIST_"},
      {TargetField::relative_course, "OCURS_"},
      {TargetField::relative_speed, "OV_"},
      {TargetField::row, "ROW_"},
      {TargetField::column, "COL_"},
  };
  const auto& fields = manoeuvre_log_fields();
  for (int k = 1; k <= 5; ++k)
    for (const auto& c : cases) {
      const int at = target_field(k, c.field);
      ASSERT_GE(at, 1);
      ASSERT_LE(at, int(fields.size()));
      // The 1-based field number is shifted down by one to index the field list.
      EXPECT_EQ(fields[std::size_t(at - 1)].name, c.name + std::to_string(k)) << at;
    }
  // The blocks lie between V_SH (3) and ROW_0 (44).
  EXPECT_EQ(target_field(1, TargetField::course), 4);
  // Eight fields for each of five targets make 40, so the blocks run from field 4 to field 4 + 40
  // - 1 = 43.
  EXPECT_EQ(target_field(5, TargetField::column), 43);
}

TEST_F(LogFile, HasTheLayoutOfTheLog) {
  const auto& fields = manoeuvre_log_fields();
  ASSERT_EQ(fields.size(), 45u);
  // 301 is above 255, so with that many records the count in bytes 4 to 7 needs more than its low
  // byte.
  for (int n : {0, 1, 2, 301}) {
    const std::string path = dir / ("log" + std::to_string(n) + ".mvr");
    // Taken before the file exists, so the date in bytes 1 to 3 can be checked against a window of
    // time.
    const std::time_t before = std::time(nullptr);
    tables::create_and_use(path, fields, "MANEVR");
    for (int i = 0; i < n; ++i) {
      tables::append_blank();
      // Field 1 is set by number and the rest by name; every record gets the same values, so
      // checking the last record covers them all.
      tables::field_put(1, "00:00:24");
      tables::field_put("CURS_SH", 45);
      tables::field_put("V_SH", 12);
      tables::field_put("PEL_1", -0.1);
      // ROW_1 has no decimals, so 123.6 is written rounded as " 124".
      tables::field_put("ROW_1", 123.6);
      tables::field_put("COL_5", -999);
    }
    tables::close("MANEVR");
    const std::string f = read_bytes(path);
    // The header is 32 bytes, then 45 descriptors of 32 bytes and two end bytes: 32 + 1440 + 2 =
    // 1474; each record takes 201 bytes and one end mark follows the last.
    ASSERT_EQ(f.size(), 1474u + 201u * n + 1u) << n;

    EXPECT_EQ(f[0], 0x03);
    EXPECT_TRUE(testutil::dated_between(f, before, std::time(nullptr)))
        << int(f[1]) << " " << int(f[2]) << " " << int(f[3]);
    // Little-endian record count in four bytes, then the header size and the record size in two
    // bytes each.
    EXPECT_EQ(le(f, 4, 4), static_cast<unsigned>(n));
    EXPECT_EQ(le(f, 8, 2), 1474u);
    EXPECT_EQ(le(f, 10, 2), 201u);
    EXPECT_EQ(f.substr(12, 20), std::string(20, '\0'));
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // Descriptor i starts at 32 + 32 * i: the name padded with zero bytes to 11, the type at 11,
      // the width at 16 and the decimals at 17, with zeros everywhere else.
      const std::string d = f.substr(32 + 32 * i, 32);
      std::string name = fields[i].name;
      EXPECT_EQ(d.substr(0, 11), name + std::string(11 - name.size(), '\0')) << name;
      EXPECT_EQ(d[11], fields[i].type) << name;
      EXPECT_EQ(d.substr(12, 4), std::string(4, '\0')) << name;
      EXPECT_EQ(d[16], fields[i].width) << name;
      EXPECT_EQ(d[17], fields[i].decimals) << name;
      EXPECT_EQ(d.substr(18, 14), std::string(14, '\0')) << name;
    }
    // The descriptors end at 32 + 32 * 45 = 1472.
    EXPECT_EQ(f[1472], 0x0D);
    EXPECT_EQ(f[1473], 0x00);
    EXPECT_EQ(f.back(), 0x1A);
    if (n == 0) continue;
    const std::string rec = f.substr(1474 + 201 * (n - 1), 201);
    // Byte 0 is a blank before the first field, " 00:00:24" ends at byte 8, then CURS_SH takes
    // five bytes as " 45.0" and V_SH four as "12.0".
    EXPECT_EQ(rec.substr(0, 18), " 00:00:24 45.012.0");
    EXPECT_EQ(rec.substr(18, 5), "     ");  // CURS_1 left blank
    EXPECT_EQ(rec.substr(27, 5), " -0.1");  // PEL_1 after CURS_1 (5) and V_1 (4)
    EXPECT_EQ(rec.substr(45, 4), " 124");   // ROW_1: bytes 45 to 48 of target 1's block
    // Target blocks are (193 - 18) / 5 = 35 bytes each, so target 5's block starts at 158 and its
    // last field ends the block.
    EXPECT_EQ(rec.substr(189, 4), "-999");  // COL_5 ends at byte 192
    EXPECT_EQ(rec.substr(193, 8), std::string(8, ' '));  // ROW_0, COL_0
  }
}

// commit, with no close, must leave the count, the new record and the end mark on disk each time.
TEST_F(LogFile, AppendingKeepsTheFileCompleteAfterEveryRecord) {
  const std::string path = dir / "durable.mvr";
  tables::create_and_use(path, manoeuvre_log_fields(), "MANEVR");
  for (unsigned n = 1; n <= 5; ++n) {
    tables::append_blank();
    tables::field_put("TIME_", "00:00:0" + std::to_string(n));
    tables::commit();
    const std::string f = read_bytes(path);
    ASSERT_EQ(le(f, 4, 4), n);
    ASSERT_EQ(f.size(), 1474u + 201u * n + 1u);
    // The + 1 skips the record's leading byte, since TIME_ is field 1.
    EXPECT_EQ(f.substr(1474 + 201 * (n - 1) + 1, 8), "00:00:0" + std::to_string(n));
    EXPECT_EQ(f.back(), 0x1A);
  }
}

// The child writes seven committed records and leaves by _exit, so only commit can have put them
// in the file.
TEST_F(LogFile, AProcessThatDiesMidRunLeavesEveryRecordItWrote) {
  const std::string path = dir / "crash.mvr";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    tables::create_and_use(path, manoeuvre_log_fields(), "MANEVR");
    for (int i = 1; i <= 7; ++i) {
      tables::append_blank();
      tables::field_put("CURS_SH", i * 10);
      tables::commit();
    }
    _exit(0);  // no close, no destructors
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Only a child that exited normally proves the records were all written before it ended.
  ASSERT_TRUE(WIFEXITED(status));
  auto table = tables::Table::open(path);
  ASSERT_EQ(table->reccount(), 7u);
  table->go_bottom();
  // The seventh record holds 7 * 10 = 70, read back as a number.
  EXPECT_EQ(table->get("CURS_SH"), Value(70.0));
}

}  // namespace
