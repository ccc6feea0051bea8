// Exercise sets and the exercise selection window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tables/dbf.h"

namespace radar {

// Fields of the exercise tables EXES and EXESCEL, in order.
const std::vector<tables::FieldSpec>& exes_fields();
const std::vector<tables::FieldSpec>& exescel_fields();

// The section's entry: the exercise selection window, run until it closes.
void LOADDATA();

void CHANGELISTEXERC();
void GORADAR();

// Test seam: what GORADAR starts with the chosen exercise and trainee, RADAR unless
// replaced; tests of the selection alone record the hand-over here. An empty function
// puts RADAR back.
using RadarEntry = std::function<void(const std::string& exercise, const std::string& trainee)>;
void replace_radar_entry_for_tests(RadarEntry entry);

// Selection state while the selection window is open.
extern std::vector<std::string> APCG;     // set names, the items of the set list
extern std::vector<std::string> AIDEXES;  // exercise keys, one per line of the list
extern bool LEXIT;                        // no run started from the window yet

}  // namespace radar
