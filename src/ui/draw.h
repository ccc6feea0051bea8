// Drawing on windows. Stored drawings are replayed on every repaint until erased;
// immediate drawings go into the window's surface layer and stay until drawn over.
#pragma once

#include <string>

#include "ui/controls.h"

namespace ui {

void draw_line_stored(const std::string& window, double row1, double col1, double row2, double col2,
                      Colour pen, int width = 1);
void draw_gradient_stored(const std::string& window, int left, int top, int right, int bottom,
                          Colour from, Colour to, bool vertical);
void draw_filled_ellipse_stored(const std::string& window, int left, int top, int right, int bottom,
                                Colour colour);
void erase_stored_drawings(const std::string& window);
int stored_drawing_count(const std::string& window);

void draw_line_now(const std::string& window, double row1, double col1, double row2, double col2,
                   Colour pen, int width = 1);
// Outline (filled=false) or filled ellipse in the bounding box, right/bottom exclusive.
void draw_ellipse_now(const std::string& window, int left, int top, int right, int bottom,
                      Colour pen, bool filled = false, Colour fill = {});
void fill_rect_now(const std::string& window, int left, int top, int right, int bottom,
                   Colour colour);
void draw_text_now(const std::string& window, double row, double col, const std::string& text,
                   const Font& font, Colour fore, bool opaque = false, Colour back = {});

}  // namespace ui
