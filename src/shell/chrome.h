// Window chrome shared by the sections: caption bar, label frames, dragging, message box.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/value.h"

void SETWINTOP(const std::string& window, const std::string& title, bool withclose = false,
               bool withframe = true);
void LBLBOX(const std::string& stem, int top, int left, int bottom, int right, int thickness,
            const std::pair<base::Colour, base::Colour>& colours);
void MOVEACTIVEWINDOW(const std::string& window = "");
int MSG2(const std::string& title, const std::string& text,
         const std::vector<std::string>& buttons = {});
