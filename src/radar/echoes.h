// Target echoes: the beep seam.
#pragma once

namespace radar {

// Sounds one warning beep of the zone alarm or the collision rule. The system sound
// cannot be observed, so tests put a counter here; the default is the platform beep.
extern void (*echo_beep)();

}  // namespace radar
