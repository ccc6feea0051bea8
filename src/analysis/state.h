// The manoeuvring analysis' state, created afresh by ANALIZMAN on every entry and read
// and written by name by every routine of the section. Like every section's names they
// live in the section's namespace: the radar, which may be open beside the analysis,
// has its own R, M, LSTART and ALCEL.
#pragma once

#include <string>
#include <vector>

#include "base/value.h"

namespace analysis {

using base::Colour;

extern int NMAINWIDTH, NMAINHEIGHT;       // size of "frmPlan"
extern std::vector<double> ARCCENT;       // {row, column} of the own ship's start point
extern std::vector<double> AMAS;          // scale steps: miles shown over R pixels
extern int NMAS;                          // current scale step, 1 to 7
extern double R;                          // pixels spanned by one scale step
extern double M;                          // pixels per nautical mile, R / AMAS[NMAS]
extern Colour BCLR;                       // background of "frmPlan"
extern std::vector<Colour> ACLRC;         // colours of targets 1 to 5
extern std::vector<bool> ALCEL;           // target k present is ALCEL[k - 1]
extern int NSPEED;                        // replay ticks per record
extern int NTIME;                         // replay ticks since the last step
extern int IARR;                          // record on screen, 1-based
extern int HWCEL;                         // side of a track marker
extern bool LSTART;                       // the replay of the loaded log has been started
extern bool LAVT;                         // automatic stepping
extern bool LSHOWLINE;                    // the tracks of the loaded log are on screen
extern std::vector<base::Array> ADIRSTD;  // {name, size, date, time, attributes} per log file
extern std::vector<std::string> ASTD;     // the list lines, one per entry of ADIRSTD
extern std::vector<base::Array> AMANEVR;  // the loaded log, one row of 45 values per record
extern std::string EXERNAME;              // exercise title of the loaded log

// Sets the whole section state to its values at entry, the size from the screen.
void analysis_state();

}  // namespace analysis
