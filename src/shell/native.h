// Menus, the program's launcher and small services of the desktop.
#pragma once

#include <string>
#include <vector>

#include "base/value.h"
#include "ui/menu.h"

namespace shell {

// Sets the menu colours from three colour numbers {B1, B2, B3}; the check-mark colours
// stay as they were.
void SETMENUTHEMES(const std::vector<long>& colours);
// Opens the pop-up menu under the control; its command goes to the window.
void SHOWBTNDROPMENU(const std::string& window, const std::string& control, ui::Handle menu);
// A solid menu bar (and, when asked, submenus) for the window with that handle.
void MENUBACKCOLOR(ui::Handle window, const base::Colour& colour, bool submenus);
// A launcher file for the target, working in the program's folder. False when it
// cannot be written.
bool CREATELINK(const std::string& linkfile, const std::string& target, const std::string& hotkey,
                const std::string& iconfile, const std::string& description);
// The program's string table is empty: every number gives an empty text.
std::string RESSTRING(int number);
// The drive-type code of the folder; a value that is no text (or an empty text) asks
// for the current folder.
int GETDRIVETYPE(const base::Value& root = {});

}  // namespace shell
