// The painter of every owner-drawn button: colours from the scheme list in force,
// skins with a hot picture, relief for disabled buttons, picture and caption layout.
#pragma once

#include <string>

#include "ui/paint.h"

// Paints one owner-drawn button; 1 in every case, so the toolkit paints nothing more.
int OWNBUTTONPAINT(ui::DrawRequest& req);

// The number of CR LF pairs in text; a caption has COUNTIT + 1 lines.
int COUNTIT(const std::string& text);
