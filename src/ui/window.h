// Named windows: definition, nested loops, release, properties by name.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "base/value.h"

namespace ui {

// The layer passes the program's own values and colours.
using base::Array;
using base::Colour;
using base::Value;

using Action = std::function<void()>;

struct WindowSpec {
  std::string name;
  std::string title;
  double row = 0, col = 0;
  double width = 100, height = 100;
  Colour back{192, 192, 192};
  std::string icon;  // bitmap/icon resource name; empty for none
  bool topmost = false;
  bool modal = false;    // the program's other windows take no input while it is open
  bool main = false;     // the application's main window; others are owned by it
  bool caption = false;  // the window system's caption bar with the title, no system menu
  Action on_init, on_release, on_click;
  std::function<void(int)> on_menu_command;  // the command of a chosen menu item
};

void define_window(const WindowSpec& spec);
// The window whose definition is under way: the one defined last.
std::string window_being_defined();
bool window_exists(const std::string& window);

// Shows the window, runs its on-init action and dispatches messages until it is released.
void run_nested_message_loop(const std::string& window);
void show_window_without_waiting(const std::string& window);
// Runs the window's release action and destroys it; the main window ends the process.
void release_window(const std::string& window);
void centre_window(const std::string& window);
void rounded_window_region(const std::string& window, int left, int top, int right, int bottom,
                           int ellipse_w, int ellipse_h);
void drag_window(const std::string& window);  // empty name: the active window
std::string active_window();
void drain_message_queue();

struct Size {
  int width = 0, height = 0;
};
Size screen_size();

// Properties and methods by name; control "" addresses the window itself. Every control
// has the method "BringToFront": it then lies above the other controls (an image above
// the other images only, beneath the drawings).
Value get_property(const std::string& window, const std::string& control, const std::string& name);
void set_property(const std::string& window, const std::string& control, const std::string& name,
                  const Value& value);
Value call_method(const std::string& window, const std::string& control, const std::string& name,
                  const Array& args = {});
// Several properties of one control set in order, as set_property would one after the
// other; the control is moved and sized once, after the last of them.
void set_properties(const std::string& window, const std::string& control,
                    std::initializer_list<std::pair<std::string, Value>> values);
// Properties addressed with an index, whose values are arrays (a grid's "ITEM").
Array get_property_at(const std::string& window, const std::string& control,
                      const std::string& name, int index);
void set_property_at(const std::string& window, const std::string& control, const std::string& name,
                     int index, const Array& value);
bool control_exists(const std::string& window, const std::string& control);
void set_focus(const std::string& window, const std::string& control);

struct EventContext {
  std::string window, control;
};
// The window and control whose event runs now.
EventContext event_context();

// Hot keys belong to their window and act only while it is active. The key text is
// Qt's portable form, such as "Alt+F4". Alt+F4 (and a close request) runs the window's
// own Alt+F4 action, or releases the window when it has none.
void define_hot_key(const std::string& window, const std::string& key, Action action);

// The program-wide event function: sees the left button going down (513) and up (514)
// on the program's windows' own surfaces before they are dispatched, and returns the
// default dispatcher's result, which lets the toolkit handle the message as usual.
enum Message { kLeftButtonDown = 513, kLeftButtonUp = 514 };
using EventFunction =
    std::function<int(const std::string& window, int message, long long wparam, long long lparam)>;
void set_event_function(EventFunction function);
int default_event_function(const std::string& window, int message, long long wparam,
                           long long lparam);

// The mouse pointer in screen pixels: of the mouse message being handled, else the
// cursor's position.
struct Point {
  double row = 0, col = 0;
};
Point cursor_position();
// The window frame's sizes; the program's windows have no frame.
Size frame_size();

}  // namespace ui
