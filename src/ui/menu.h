// Menus painted from the layer's menu colour table: pop-up menus and window menu bars,
// reached by handle as the system's native routines reach them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ui/window.h"

namespace ui {

// 28 colour numbers (red + 256 green + 65536 blue): bar background from/to, bar text,
// selected and disabled bar text, selected bar item from/to; item text, selected and
// disabled item text, item background from/to, selected item from/to, disabled item
// from/to, picture column from/to; separator dark and light line; the selected item's
// frame top, bottom, left and right; check mark, check background, selected check mark,
// selected check background.
using MenuColours = std::array<long, 28>;
MenuColours menu_colour_table();
void set_menu_colour_table(const MenuColours& colours);  // menus painted afterwards use it
long colour_number(Colour c);
Colour colour_of_number(long number);

struct MenuItemSpec {
  std::string caption;  // "&" marks the access key
  int command = 0;      // delivered to the owning window's menu command action
  bool separator = false;
  bool enabled = true;
  bool checked = false;
  std::string picture;  // bitmap resource shown in the picture column
  std::vector<MenuItemSpec> submenu;
};

// Handles of windows, controls and menus, as the native routines pass them; 0 is none.
using Handle = long long;
Handle window_handle(const std::string& window);
Handle control_handle(const std::string& window, const std::string& control);

Handle define_popup_menu(const std::vector<MenuItemSpec>& items);
void release_menu(Handle menu);
// The window's menu bar along its top edge; its commands go to that window.
void define_menu_bar(const std::string& window, const std::vector<MenuItemSpec>& items);
Handle menu_bar(Handle window);  // 0 when the window has none

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
// A control's or window's rectangle in screen pixels, right and bottom exclusive.
Rect screen_rectangle(Handle handle);

// Brings the window to the front and opens the menu with its top-left corner at the
// screen point; the chosen item's command goes to that window.
void show_popup_menu(Handle menu, const std::string& window, int x, int y);
// A solid background for a menu (bar or pop-up), and for its submenus when asked.
void set_menu_background(Handle menu, Colour colour, bool submenus);
void redraw_menu_bar(Handle window);

}  // namespace ui
