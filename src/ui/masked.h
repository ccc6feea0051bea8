// Masked fields and group frames.
#pragma once

#include <string>

#include "ui/controls.h"

namespace ui {

// A text field that accepts what its mask allows: "9" a digit, "#" a digit or sign,
// "A" a letter, "N" a letter or digit, "X" and "!" any character (upper case for "!"),
// anything else stands as it is ("999.9", "99:99"). A numeric field reads and takes
// numbers: its text shows the value right-aligned with the mask's decimals, a minus in
// the nearest "#" place to the left of the digits, and is put back in that form, with
// the digits typed, when the field loses the focus, before the lost-focus action runs;
// a "," typed there is the point, as "." is. A value the mask cannot hold shows as the
// nearest one it holds (123.4 in "99.9" as 99.9). A clock field ("99:99", "99:99:99")
// is put in the form it is read in when it loses the focus: "6 :  " as "06:00". Text
// pasted, middle-clicked or dropped into any masked field goes in as if typed key by key.
// In date mode the mask follows the date format in force and "Value" is the date text,
// empty while the text is no complete date. Any other field reads and takes its text as
// shown. "Text" is the text as shown, "CARETPOS" the caret position (0 before the first
// character). The whole text is selected when the field takes the focus, so typing
// replaces it.
struct MaskedFieldSpec {
  std::string name;
  double row = 0, col = 0, width = 100, height = 24;
  std::string mask;
  bool date = false;
  bool numeric = false;
  Value value;  // a number for a numeric field, else its text
  Font font;
  Colour back{255, 255, 255}, fore{0, 0, 0};
  Action on_change, on_got_focus, on_lost_focus;
};

// A group frame without caption: an etched rectangle that takes no input.
struct FrameSpec {
  std::string name;
  double row = 0, col = 0, width = 100, height = 100;
};

void define_masked_field(const std::string& window, const MaskedFieldSpec& spec);
void define_frame(const std::string& window, const FrameSpec& spec);

}  // namespace ui
