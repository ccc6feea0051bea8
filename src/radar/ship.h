// The own-ship panel "SplShip" and the own ship's course and speed dynamics.
#pragma once

#include "radar/radar.h"

namespace radar {

// Fills the engine telegraph table AV (fastest first) when it is empty.
void fill_telegraph_table();
// One step of the own ship's course and speed: the panel's one-second tick.
void TIMERSHIP();
// order 0 repaints the telegraph only; any other number gives a telegraph order.
void CHANGETEL(int order);
// Switches the autopilot on or off.
void SETAVTO();

}  // namespace radar
