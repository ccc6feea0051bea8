// Exercise sets and the exercise selection window.
#pragma once

#include <string>
#include <vector>

#include "tables/dbf.h"

// Fields of the exercise tables EXES and EXESCEL, in order.
const std::vector<tables::FieldSpec>& EXESFIELDS();
const std::vector<tables::FieldSpec>& EXESCELFIELDS();

void CHANGELISTEXERC();
void GORADAR();

// Selection state while the selection window is open.
extern std::vector<std::string> APCG;     // set names, the items of the set list
extern std::vector<std::string> AIDEXES;  // exercise keys, one per line of the list
extern bool LEXIT;                        // no run started from the window yet
