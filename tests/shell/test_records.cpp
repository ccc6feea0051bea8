/*
 * Checks ARRAY2REC and REC2ARRAY, which copy an array into, and out of, the current record of a
 * table picked by its alias. A short array fills the leading fields and leaves the rest as they
 * were. Values are stored with their field's decimals, and neither routine changes the selected
 * area or the record pointer. Values that do not fit their fields, too many values and an unknown
 * alias each throw runtime_error.
 */
#include "shell/records.h"

#include <gtest/gtest.h>

#include "../test_util.h"
#include "shell/logformat.h"
#include "tables/table.h"

using namespace shell;

using base::Value;

namespace {

class Records : public ::testing::Test {
 protected:
  // Every table is closed after each test, so aliases such as A and MANEVR can be opened again by
  // the next one.
  void TearDown() override { tables::close_all(); }
  testutil::ScratchDir dir;
};

base::Array manoeuvre_record() {
  base::Array a(43);
  a[0] = Value("00:00:24");
  a[1] = Value(45);
  a[2] = Value(12);
  // Values from index 3 on are i + 1.25, so index 3 holds 4.25 and index 9 holds 10.25, which the
  // checks read back rounded to each field's decimals.
  for (std::size_t i = 3; i < a.size(); ++i) a[i] = Value(static_cast<double>(i) + 1.25);
  return a;
}

}  // namespace

TEST_F(Records, FortyThreeValuesIntoTheFortyFiveFieldLog) {
  const std::string path = dir / "x.mvr";
  tables::create_and_use(path, manoeuvre_log_fields(), "MANEVR");
  tables::append_blank();
  ARRAY2REC("MANEVR", manoeuvre_record());

  base::Array back = REC2ARRAY("MANEVR");
  ASSERT_EQ(back.size(), 45u);
  EXPECT_EQ(back[0], Value("00:00:24"));
  EXPECT_EQ(back[1], Value(45.0));
  EXPECT_EQ(back[3], Value(4.3));   // CURS_1, one decimal
  EXPECT_EQ(back[9], Value(10.0));  // ROW_1, no decimals: 10.25
  EXPECT_EQ(back[43], Value(0.0));
  EXPECT_EQ(back[44], Value(0.0));
  // ROW_0 and COL_0 stay blank in the file, and the record is there already.
  const std::string f = testutil::read_bytes(path);
  ASSERT_EQ(f.size(), 1474u + 201u + 1u);
  EXPECT_EQ(testutil::le(f, 4, 4), 1u);
  EXPECT_EQ(f.substr(1474 + 193, 8), std::string(8, ' '));
  EXPECT_EQ(f.substr(1474 + 1, 8), "00:00:24");
}

TEST_F(Records, NeitherSelectionNorRecordPointerMoves) {
  tables::create_and_use(dir / "a.dbf", {{"T", 'C', 4, 0}, {"N", 'N', 3, 0}}, "A");
  for (int i = 1; i <= 3; ++i) {
    tables::append_blank();
    ARRAY2REC("A", {"r" + std::to_string(i), i});
  }
  tables::go_to(2);
  tables::create_and_use("mem:other", {{"X", 'N', 1, 0}}, "OTHER");

  base::Array rec = REC2ARRAY("A");
  // Record 2 of A comes back while OTHER is selected, with T padded with blanks to its width of 4.
  EXPECT_EQ(rec, (base::Array{"r2  ", 2.0}));
  ARRAY2REC("A", {"two"});
  EXPECT_EQ(tables::selected_alias(), "OTHER");
  EXPECT_EQ(tables::area("A").recno(), 2u);
  EXPECT_EQ(REC2ARRAY("A"), (base::Array{"two ", 2.0}));
  tables::close("OTHER");
  tables::drop_table("mem:other");
}

// A number for the character field is refused, as are three values for a two-field record and an
// alias that is not open.
TEST_F(Records, ValuesThatDoNotSuitTheirFieldsAreRefused) {
  tables::create_and_use(dir / "a.dbf", {{"T", 'C', 4, 0}, {"N", 'N', 3, 0}}, "A");
  tables::append_blank();
  EXPECT_THROW(ARRAY2REC("A", {1, 2}), std::runtime_error);
  EXPECT_THROW(ARRAY2REC("A", {"a", 2, 3}), std::runtime_error);  // longer than the record
  EXPECT_THROW(REC2ARRAY("NOPE"), std::runtime_error);
}
