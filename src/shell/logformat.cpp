/*
 * Builds the log record's layout once and hands it out by reference: the time text, own-ship
 * course and speed, five target blocks of eight numeric fields, then ROW_0 and COL_0.
 */
#include "shell/logformat.h"

#include <string>

namespace shell {

const std::vector<tables::FieldSpec>& manoeuvre_log_fields() {
  static const std::vector<tables::FieldSpec> fields = [] {
    std::vector<tables::FieldSpec> f = {
        {"TIME_", 'C', 8, 0}, {"CURS_SH", 'N', 5, 1}, {"V_SH", 'N', 4, 1}};
    // Blocks are appended in TargetField order, so target_field(1, course) gives 4, the 1-based
    // position of CURS_1.
    for (int k = 1; k <= 5; ++k) {
      const std::string d = std::to_string(k);
      f.push_back({"CURS_" + d, 'N', 5, 1});
      f.push_back({"V_" + d, 'N', 4, 1});
      f.push_back({"PEL_" + d, 'N', 5, 1});
      f.push_back({"DIST_" + d, 'N', 4, 1});
      f.push_back({"OCURS_" + d, 'N', 5, 1});
      f.push_back({"OV_" + d, 'N', 4, 1});
      f.push_back({"ROW_" + d, 'N', 4, 0});
      f.push_back({"COL_" + d, 'N', 4, 0});
    }
    f.push_back({"ROW_0", 'N', 4, 0});
    f.push_back({"COL_0", 'N', 4, 0});
    return f;
  }();
  return fields;
}

}  // namespace shell
