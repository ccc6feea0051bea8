// Window chrome shared by the sections: caption bar, label frames, dragging, message box.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/value.h"
#include "ui/controls.h"

namespace shell {

void SETWINTOP(const std::string& window, const std::string& title, bool withclose = false,
               bool withframe = true);
void LBLBOX(const std::string& stem, int top, int left, int bottom, int right, int thickness,
            const std::pair<base::Colour, base::Colour>& colours);
void MOVEACTIVEWINDOW(const std::string& window = "");
// A transparent label with its text centred in its rectangle: the titles of the start,
// testing and results windows and the testing's option marks.
void define_centred_label(const std::string& window, const std::string& name, double row,
                          double col, double width, double height, const std::string& text,
                          const ui::Font& font, base::Colour fore, ui::Action click = {},
                          bool wrap = false);
int MSG2(const std::string& title, const std::string& text,
         const std::vector<std::string>& buttons = {});
// The size of the box "WinMsg" for a text shown in the font: 20 pixels a line; 320 wide,
// or 9 pixels a character of its widest line when those make 300 or more, or, for letters
// wider than that, the widest line in the font with a margin each side. The box counts the
// non-empty lines; the blank lines between them, which the label shows all the same, add
// theirs. No box is wider than the screen: a line too long for it, in characters or in the
// font, is broken at a word, and the box shows the text so broken.
struct BoxSize {
  int lines, width, height;
  std::string text;
};
BoxSize box_size(const std::string& text, const ui::Font& font = {});
// The buttons of the box "WinMsg", w wide, below its n lines of text: "Ok" alone, or the
// pair given, whose first sets the result to 1 and second to 2; each releases the box.
void define_box_buttons(int n, int w, const ui::Font& font, const std::vector<std::string>& pair,
                        const std::shared_ptr<int>& result);

}  // namespace shell
