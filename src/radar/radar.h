// The radar section's routines.
#pragma once

#include <string>

#include "base/value.h"

namespace radar {

// Radar window, states and commands.
void RADAR(const std::string& exercise, const std::string& trainee);
void STARTR();
void STBYOFF();
void RELEASERADAR();
// The own course and speed readouts: "Course:" and 5 characters with the degree sign,
// "Speed: " and 4 characters.
std::string course_readout(double course);
std::string speed_readout(double speed);

// Run tick, schedule and manoeuvre log.
void TIMERRADAR();
void RDRSTARTER();
void EXES2MAN(const std::string& clock);
// Names, creates and opens the run's log under "MANEVR"; false, with the trainee told
// why, when the folder of the logs does not take it.
bool create_log();
// Appends one record from AMAN, the log's trailer behind it; false when the log does not
// take the record (it then keeps the records before it), which close_log() tells, as it
// tells a trailer that no longer fits behind a record that did.
bool write_log_record();
// Closes the log, whose trailer stands already; a log of one record is deleted. Then the
// trainee is told of whatever failed since the log was created.
void close_log();

// Target echoes in relative motion.
base::Array PELDIST(int target);
base::Array TREUG(double course, double speed);
void INITCEL(int target);
void MOVECEL(int target);
void MOVEEXO(int target);
void CLOSEEXO();
void SETZAXVAT(int target);
void SETALARM();

// Scope overlays, range and orientation.
void PAINTGRAD(double angle);
void LINEKURS(double course, const base::Colour& colour);
void NKD(int on);
void SETRANGE(int direction);
void SETORIENT(int orientation);
void SETEBL();
void SETVRM();
void REFRESHRADAR();
void ANTENNA();
// The EBL line and the VRM ring: every draw and every erase of them goes through these,
// so that an erase covers exactly the pixels that the draw painted.
void ebl_line(double bearing, const base::Colour& colour);
void vrm_ring(double range, const base::Colour& colour);

// EBL and VRM knobs and the message filter.
int MYEVENTS(const std::string& window, int message, long long wparam, long long lparam);
void TIMERDU(const std::string& knob, double step);
base::Array DISPLAYCOORDS(const std::string& window, bool withtitle = false);

// Own-ship panel and dynamics.
void INITSHIP();
void CHANGERU();

}  // namespace radar
