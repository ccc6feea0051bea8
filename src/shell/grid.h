// Routines for a grid on one of the program's windows: sorting, searching, marks and a
// header of coloured labels whose captions sort the grid.
#pragma once

#include <string>
#include <vector>

#include "base/value.h"

namespace shell {

// The grid's rows sorted by column; with refresh the grid is rewritten in that order
// and row 1 selected.
std::vector<base::Array> GRIDSORT(const std::string& window, const std::string& grid, int column,
                                  bool refresh = true);
// Selects the next row whose cell in column begins with text; an empty text selects row 1.
void GRIDFIND(const std::string& window, const std::string& grid, int column,
              const std::string& text);
// Mode 1 toggles the mark of the selected row, any other mode the marks of all rows.
bool METGRIDALL(const std::string& window, const std::string& grid, int mode = 0);
// True when at least one row is marked.
bool CTRLMETKA(const std::string& window, const std::string& grid);
// Header labels above the grid; colours are {text, background, lines}.
void SETHGRID(const std::string& window, const std::string& grid, const std::vector<int>& widths,
              const std::vector<std::string>& captions, int height,
              const std::vector<base::Colour>& colours, bool markcolumn, bool sortable);

}  // namespace shell
