// Controls defined on a named window. Positions are (row, column) in window pixels;
// fractional positions are kept as given and drawn truncated.
#pragma once

#include <string>
#include <vector>

#include "ui/window.h"

namespace ui {

struct Font {
  std::string name = "Arial";
  double size = 9;
  bool bold = false, italic = false, underline = false;
};

// The width in pixels of one line of text in the font, as a label draws it.
int text_width(const Font& font, const std::string& line);

enum class Align { left, centre, right };

struct LabelSpec {
  std::string name;
  double row = 0, col = 0, width = 0, height = 0;
  std::string text;
  Font font;
  Colour fore{0, 0, 0};
  Colour back{255, 255, 255};
  bool transparent = false;
  Align align = Align::left;
  bool wrap = false;
  bool autosize = false;  // sized to its text
  bool border = false;    // a one-pixel black frame
  bool sunken = false;    // the client edge: a two-pixel sunken edge, the text inset by it
  bool blink = false;     // shown and hidden every 500 ms
  std::string tooltip;
  Action on_click;  // runs on the left button going down
};

struct ImageSpec {
  std::string name;
  double row = 0, col = 0, width = 0, height = 0;
  std::string bitmap;  // resource name
  bool stretch = true;
  Action on_click;
};

// Layout options of owner-drawn buttons.
enum ButtonLayout : unsigned {
  kLayoutVertical = 1,
  kLayoutTextLeft = 2,
  kLayoutTextAbove = 4,
  kLayoutAdjust = 8,
  kLayoutNoTransparency = 16,
};

struct OwnerButtonSpec {
  std::string name;
  double row = 0, col = 0, width = 0, height = 0;
  std::string caption;
  Font font;
  std::string picture;  // bitmap resource name; empty for none
  bool picture_is_icon = false;
  unsigned layout = 0;
  bool hot_lighting = true;
  bool has_back = false;
  Colour back{};
  Colour fore{};
  std::string tooltip;
  Action on_click;
};

struct HyperlinkSpec {
  std::string name;
  double row = 0, col = 0, width = 0, height = 0;
  std::string text;
  std::string url;  // a mail address opens as mailto:
  Font font;
  Colour fore{0, 0, 255};
  bool transparent = true;
};

struct TimerSpec {
  std::string name;
  int interval_ms = 1000;
  bool enabled = false;
  Action on_tick;
};

// Drop-down list of choices only. Setting the chosen item by program runs no change
// action; a user's choice runs it, even when it picks the item already shown.
struct DropDownSpec {
  std::string name;
  double row = 0, col = 0, width = 100, height = 22;
  int dropdown_height = 200;  // of the dropped list, in pixels
  std::vector<std::string> items;
  int chosen = 0;  // 1-based; 0 none
  Font font;
  Colour back{255, 255, 255}, fore{0, 0, 0};
  Action on_change;
  Action on_got_focus, on_lost_focus;
};

struct ListBoxSpec {
  std::string name;
  double row = 0, col = 0, width = 100, height = 100;
  std::vector<std::string> items;
  Font font;
  Colour back{255, 255, 255}, fore{0, 0, 0};
  Action on_change, on_double_click;
};

struct TextFieldSpec {
  std::string name;
  double row = 0, col = 0, width = 100, height = 22;
  std::string text;
  Font font;
  Colour back{255, 255, 255}, fore{0, 0, 0};
  bool border = true;
  bool upper = false;     // letters turned to upper case as typed
  int max_length = 0;     // 0: no limit
  bool password = false;  // masking characters shown instead of the text
  Action on_got_focus, on_lost_focus;
};

// Spinner: a number field with up-down arrows; the change action runs on every change.
struct SpinnerSpec {
  std::string name;
  double row = 0, col = 0, width = 40, height = 22;
  double value = 0, minimum = 0, maximum = 100, step = 1;
  bool wrap = false;
  Font font;
  Colour back{255, 255, 255}, fore{0, 0, 0};
  Action on_change;
};

void define_label(const std::string& window, const LabelSpec& spec);
void define_image(const std::string& window, const ImageSpec& spec);
void define_owner_button(const std::string& window, const OwnerButtonSpec& spec);
void define_hyperlink(const std::string& window, const HyperlinkSpec& spec);
void define_timer(const std::string& window, const TimerSpec& spec);
void define_drop_down(const std::string& window, const DropDownSpec& spec);
void define_list_box(const std::string& window, const ListBoxSpec& spec);
void define_text_field(const std::string& window, const TextFieldSpec& spec);
void define_spinner(const std::string& window, const SpinnerSpec& spec);

// Runs a timer's action once, as a tick would (for stepping time).
void fire_timer(const std::string& window, const std::string& timer);

// Slider: horizontal (minimum at the left) or vertical (minimum at the top), whole
// values from minimum to maximum. Setting the
// value by program runs the change action; a user's movement runs the scroll action
// while the thumb moves and the change action when the movement ends.
struct SliderSpec {
  std::string name;
  double row = 0, col = 0, width = 100, height = 25;
  int minimum = 0, maximum = 10, value = 0;
  bool vertical = false;
  bool ticks = false;  // tick marks above (horizontal) or to the left (vertical)
  Colour back{196, 196, 196};
  Action on_change, on_scroll;
};

void define_slider(const std::string& window, const SliderSpec& spec);

}  // namespace ui
