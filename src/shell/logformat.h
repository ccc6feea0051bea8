// The manoeuvre log's record layout, which the radar writes and the analysis reads.
#pragma once

#include <vector>

#include "tables/dbf.h"

namespace shell {

// The 45 fields of a log record in file order: TIME_, CURS_SH, V_SH, the eight fields
// of each of the five target blocks, ROW_0 and COL_0.
const std::vector<tables::FieldSpec>& manoeuvre_log_fields();

// The eight fields of a target's block, in their order in the block: the target's true
// course and speed, its bearing and distance from the own ship, the course and speed of
// its relative motion, and the row and column of its echo point (the analysis puts the
// target's track point there instead).
enum class TargetField {
  course = 1,
  speed,
  bearing,
  distance,
  relative_course,
  relative_speed,
  row,
  column
};

// Where field f of target k (1 to 5) stands in a log record, counted from 1 as the
// fields are; the manoeuvre record and the analysis's rows number their elements alike.
// The five blocks follow TIME_, CURS_SH and V_SH back to back, eight fields each.
constexpr int target_field(int k, TargetField f) {
  return 4 + 8 * (k - 1) + static_cast<int>(f) - 1;
}

}  // namespace shell
