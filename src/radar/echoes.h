// Target echoes: the bearing rule they share with other sections, and the beep seam.
#pragma once

// Bearing in degrees, 0 up to below 360 clockwise from screen-up, of the screen vector
// from (r0, c0) to (r1, c1); a vector along a column, or of no length, is 0 when it
// points up (or nowhere) and 180 when it points down.
double VectorBearing(double r0, double c0, double r1, double c1);

// Sounds one warning beep of the zone alarm or the collision rule. The system sound
// cannot be observed, so tests put a counter here; the default is the platform beep.
extern void (*echo_beep)();
