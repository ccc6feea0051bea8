// Input controls of dialogs: check box, masked field, date picker, edit box and the
// text field with a button.
#pragma once

#include <functional>
#include <string>

#include "ui/controls.h"
#include "ui/masked.h"

namespace ui {

// "Value": true when ticked.
struct CheckBoxSpec {
  std::string name;
  double row = 0, col = 0, width = 100, height = 28;
  std::string caption;
  bool checked = false;
  Font font;
  Colour back{255, 255, 255}, fore{0, 0, 0};
  Action on_change, on_got_focus, on_lost_focus;
};
void define_check_box(const std::string& window, const CheckBoxSpec& spec);

// A date field with a calendar that drops down from its button; a control 20 pixels
// wide shows only the button. "Value" is the date text in the date format in force.
// The change action runs when the user picks a date.
struct DatePickerSpec {
  std::string name;
  double row = 0, col = 0, width = 100, height = 24;
  std::string value;  // date text; empty for today
  Font font;
  Colour back{255, 255, 255}, fore{0, 0, 0};
  // The calendar's colours.
  Colour calendar_back{255, 255, 255}, calendar_fore{0, 0, 0};
  Colour title_back{0, 0, 128}, title_fore{255, 255, 255};
  Action on_change, on_got_focus, on_lost_focus;
};
void define_date_picker(const std::string& window, const DatePickerSpec& spec);

// A multi-line text box. "Value" is its text.
struct EditBoxSpec {
  std::string name;
  double row = 0, col = 0, width = 200, height = 90;
  std::string text;
  int max_length = 64738;
  bool vertical_scroll = true, horizontal_scroll = true;  // without horizontal: lines wrap
  Font font;
  Colour back{255, 255, 255}, fore{0, 0, 0};
  Action on_change, on_got_focus, on_lost_focus;
};
void define_edit_box(const std::string& window, const EditBoxSpec& spec);

// A text field with a button at its right end. "Value" is its text.
struct ButtonTextFieldSpec {
  std::string name;
  double row = 0, col = 0, width = 150, height = 24;
  std::string text;
  int max_length = 255;
  Font font;
  Colour back{255, 255, 255}, fore{0, 0, 0};
  Action on_button, on_got_focus, on_lost_focus;
};
void define_button_text_field(const std::string& window, const ButtonTextFieldSpec& spec);

}  // namespace ui
