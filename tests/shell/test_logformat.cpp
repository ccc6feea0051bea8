// Where a target's fields stand in a manoeuvre log record.
#include "shell/logformat.h"

#include <gtest/gtest.h>

#include <string>

using namespace shell;

namespace {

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
      EXPECT_EQ(fields[std::size_t(at - 1)].name, c.name + std::to_string(k)) << at;
    }
  // The blocks lie between V_SH (3) and ROW_0 (44).
  EXPECT_EQ(target_field(1, TargetField::course), 4);
  EXPECT_EQ(target_field(5, TargetField::column), 43);
}

}  // namespace
