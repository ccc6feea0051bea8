// Grid: a multi-column list of rows, optionally with a picture at the start of each row.
#pragma once

#include <string>
#include <vector>

#include "ui/controls.h"

namespace ui {

// Rows are arrays of cell values, one per column in display order. In a grid with
// pictures the first cell of a row holds the number (from 0) of the picture it shows.
//
// Properties: "ITEMCOUNT" (rows), "ITEM" with a row number (get_property_at /
// set_property_at: the row's cells), "Value" (the selected row, 0 for none; setting it
// selects the row and scrolls it into view; a number past the last row selects the
// last), "FontSize", "BackColor" and the common geometry. Methods: "AddItem" (cells),
// "DeleteItem" (row), "DeleteAllItems", "DisableUpdate" and "EnableUpdate" (drawing
// suspended until resumed, then one repaint).
struct GridSpec {
  std::string name;
  double row = 0, col = 0, width = 200, height = 100;
  std::vector<std::string> headers;   // column captions; none: no caption row
  std::vector<int> widths;            // column widths in pixels
  std::vector<std::string> pictures;  // bitmap resources; none: no picture column
  Font font;
  Colour back{255, 255, 255}, fore{0, 0, 0};
  std::vector<Array> rows;
  int value = 0;  // the row selected at definition
  Action on_change, on_double_click;
};

void define_grid(const std::string& window, const GridSpec& spec);

}  // namespace ui
