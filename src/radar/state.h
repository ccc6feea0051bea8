// The radar section's state, created afresh by RADAR on every entry and read and
// written by name by every routine of the section.
#pragma once

#include <string>
#include <vector>

#include "base/value.h"
#include "shell/logformat.h"

namespace radar {

using base::Colour;

extern std::string IDEXES;                // key of the exercise being run, ten characters
extern std::string CFIO;                  // trainee name, stem of the log file name
extern bool LSTART;                       // transmitting
extern int NSECEXERS;                     // exercise clock, seconds since "Pulse"
extern base::Array AMAN;                  // the manoeuvre record; element i is AMAN[i - 1]
extern std::vector<bool> ALCEL;           // target k present is ALCEL[k - 1]
extern std::vector<base::Array> AEXES;    // the schedule: {time, target, course, speed}
extern std::string FILEMANEVR;            // full path of the run's manoeuvre log
extern double NDAL;                       // range in nautical miles: 3, 6 or 12
extern double R;                          // scope radius in pixels
extern double M;                          // pixels per nautical mile
extern double ROWCENT, COLCENT;           // scope centre: the own ship's screen point
extern double ROWCENTR, COLCENTR;         // centre of the bearing scale
extern int HWCEL;                         // side of echoes and trail dots in pixels
extern std::vector<std::string> AORIENT;  // "North", "Course", "Head"
extern std::string CORIENT;               // orientation in force
extern double OLDCURS;                    // own course of the last North-up heading line
extern bool LEXO;                         // echo trails on
extern bool LNKD;                         // range rings shown
extern bool LZONEALARM;                   // zone alarm on
extern int NZAXVAT;                       // acquired target, 0 none
extern std::vector<double> AEBLVRM;       // {EBL bearing, VRM distance}
extern bool LEBL, LVRM;                   // EBL shown, VRM shown
extern std::string CIMGDU;                // knob being held
extern double NINCRDU;                    // its step per repeat
extern double NANT;                       // antenna angle in degrees
extern std::vector<base::Array> AV;       // engine telegraph table, fastest first
extern int VALTEL;                        // telegraph position in effect
extern bool LAVTO;                        // autopilot on
extern bool LSETCURS;                     // the own ship is turning
extern bool LSETCURS1;                    // heading line or Course-up scale to redraw
extern bool LSETV;                        // the own speed is changing
extern std::string MAIHANDLE;             // the radar window: target of immediate drawing

// Target k's field f in the manoeuvre record AMAN.
base::Value& target_element(int k, shell::TargetField f);

// Colours of the section.
inline const Colour ACLRBACK{0, 0, 0};
inline const Colour ACLRBUT{64, 64, 64};
inline const Colour ACLRRAD{0, 0, 132};
inline const Colour ACLRLINE{100, 200, 100};
inline const Colour ACLRNKD{128, 128, 64};
inline const Colour ACLRKURS{230, 230, 180};

// Sets the whole section state to its values at entry.
void radar_state(const std::string& exercise, const std::string& trainee);

}  // namespace radar
