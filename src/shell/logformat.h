// The manoeuvre log's record layout, which the radar writes and the analysis reads.
#pragma once

#include <vector>

#include "tables/dbf.h"

namespace shell {

// The 45 fields of a log record in file order: TIME_, CURS_SH, V_SH, the eight fields
// of each of the five target blocks, ROW_0 and COL_0.
const std::vector<tables::FieldSpec>& manoeuvre_log_fields();

}  // namespace shell
