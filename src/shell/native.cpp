/*
 * Thin wrappers over the ui layer for menu colours and placement, launcher files, string resources
 * and drive types; each opens a CallFrame named after itself for the length of the call.
 */
#include "shell/native.h"

#include "shell/globals.h"
#include "ui/native.h"
#include "ui/system.h"

namespace shell {

void SETMENUTHEMES(const std::vector<long>& colours) {
  ui::CallFrame frame("SETMENUTHEMES");
  // at() throws std::out_of_range when fewer than three colours are given.
  const long b1 = colours.at(0), b2 = colours.at(1), b3 = colours.at(2);
  const long white = 16777215, grey = 10790052, frameline = 6956042;
  ui::MenuColours t = ui::menu_colour_table();
  // Only the first 24 entries are replaced; the table is read first, so every later entry keeps
  // its value.
  const long set[24] = {b1,    b2,   0,        white, grey,      b3,        b3,        0,
                        white, grey, b1,       b2,    b3,        b3,        b1,        b2,
                        b3,    b1,   10725800, white, frameline, frameline, frameline, frameline};
  for (int i = 0; i < 24; ++i) t[std::size_t(i)] = set[i];
  ui::set_menu_colour_table(t);
}

void SHOWBTNDROPMENU(const std::string& window, const std::string& control, ui::Handle menu) {
  ui::CallFrame frame("SHOWBTNDROPMENU");
  const ui::Rect r = ui::screen_rectangle(ui::control_handle(window, control));
  const int height = int(ui::get_property(window, control, "Height").num());
  // The menu opens at the control's left edge and at its top plus its Height, just under the
  // control.
  ui::show_popup_menu(menu, window, r.left, r.top + height);
}

void MENUBACKCOLOR(ui::Handle window, const base::Colour& colour, bool submenus) {
  ui::CallFrame frame("MENUBACKCOLOR");
  const ui::Handle menu = ui::menu_bar(window);
  // A window without a menu bar is left alone.
  if (!menu) return;
  ui::set_menu_background(menu, colour, submenus);
  ui::redraw_menu_bar(window);
}

bool CREATELINK(const std::string& linkfile, const std::string& target, const std::string& hotkey,
                const std::string& iconfile, const std::string& description) {
  ui::CallFrame frame("CREATELINK");
  ui::DesktopEntry entry;
  std::string name = ui::file_name_without_folder(linkfile);
  // Drops the extension from the file name. dot > 0 keeps a name whole when it starts with its
  // only dot, so "Radar.desktop" gives "Radar" but ".hidden" stays as it is.
  if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  entry.name = name;
  entry.exec = target;
  entry.icon = iconfile;
  entry.comment = description;
  entry.path = PATHAPP;
  entry.hot_key = hotkey;
  return ui::write_desktop_entry(linkfile, entry);
}

std::string RESSTRING(int number) {
  ui::CallFrame frame("RESSTRING");
  // A string is read into a buffer of 256 bytes: longer ones are cut.
  std::string text = ui::string_resource(number);
  if (text.size() > 255) text.resize(255);
  return text;
}

int GETDRIVETYPE(const base::Value& root) {
  ui::CallFrame frame("GETDRIVETYPE");
  if (!root.is_text() || root.text().empty()) return ui::drive_type(ui::current_folder());
  return ui::drive_type(root.text());
}

}  // namespace shell
