#include "radar/radar.h"

// The scope overlays, the knobs and the own-ship panel are not in this build yet: their
// routines do nothing.
void PAINTGRAD(double) {}
void LINEKURS(double, const ui::Colour&) {}
void NKD(int) {}
void SETRANGE(int) {}
void SETORIENT(int) {}
void SETEBL() {}
void SETVRM() {}
void REFRESHRADAR() {}
void ANTENNA() {}
void MYEVENTS() {}
void TIMERDU(const std::string&, double) {}
void INITSHIP() {}
void CHANGERU() {}
