// The painter of every owner-drawn button: colours from the scheme list in force,
// skins with a hot picture, relief for disabled buttons, picture and caption layout.
#pragma once

#include <string>

#include "ui/controls.h"
#include "ui/paint.h"

namespace shell {

// Paints one owner-drawn button; 1 in every case, so the toolkit paints nothing more.
int OWNBUTTONPAINT(ui::DrawRequest& req);

// The number of CR LF pairs in text; a caption has COUNTIT + 1 lines.
int COUNTIT(const std::string& text);

// An owner-drawn button with a caption and no picture: the sections' command buttons.
void define_caption_button(const std::string& window, const std::string& name, double row,
                           double col, double width, double height, const std::string& caption,
                           const ui::Font& font, ui::Action action,
                           const std::string& tooltip = "");

}  // namespace shell
