// Direction rays and bearings, clock texts and row sorting shared by the sections.
#pragma once

#include <string>
#include <vector>

#include "base/value.h"

namespace shell {

// End point {row, column} of a ray of length value x scale at angle degrees
// clockwise from screen-up. Mode 1 draws it as a stored line on window, mode 2
// adds a thicker mark over the 10 pixels that end 5 short of the tip.
base::Array VEKTOR(double row, double col, double angle, double value, double scale,
                   base::Colour pen = {0, 0, 0}, int width = 1, int mode = 0,
                   const std::string& window = "");

// Bearing in degrees, 0 up to below 360 clockwise from screen-up, of the screen vector
// from (r0, c0) to (r1, c1); a vector along a column, or of no length, is 0 when it
// points up (or nowhere) and 180 when it points down. A component within rounding of
// zero beside the vector's length counts as zero, so the axes read exactly 0, 90, 180
// and 270.
double VectorBearing(double r0, double c0, double r1, double c1);

// "hh:mm:ss" to seconds, read from characters 1-2, 4-5 and the last two; not validated.
int TIME2SEC(const std::string& clock);

// Sorts rows ascending by column (from 1), ties by column tie when given (> 0);
// returns the same rows.
std::vector<base::Array>& ASORTA(std::vector<base::Array>& rows, int column, int tie = 0);

}  // namespace shell
