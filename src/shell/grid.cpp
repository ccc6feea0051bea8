/*
 * Works on a grid control only through its properties: ITEMCOUNT gives the row count, ITEM a row's
 * cells by 1-based index, and Value the selected row. Sorting reads every row out, orders the
 * copies with ASORTA and writes them back over the same indexes. A row counts as marked when its
 * first cell is the number 1. SETHGRID lays labels above the grid whose clicks call GRIDSORT and
 * METGRIDALL with the same window and grid names.
 */
#include "shell/grid.h"

#include "base/text.h"
#include "shell/helpers.h"
#include "ui/controls.h"
#include "ui/system.h"

namespace shell {

namespace {

int rowcount(const std::string& window, const std::string& grid) {
  return int(ui::get_property(window, grid, "ITEMCOUNT").num());
}

int selected(const std::string& window, const std::string& grid) {
  return int(ui::get_property(window, grid, "Value").num());
}

void select(const std::string& window, const std::string& grid, int row) {
  ui::set_property(window, grid, "Value", row);
}

base::Array row_of(const std::string& window, const std::string& grid, int row) {
  return ui::get_property_at(window, grid, "ITEM", row);
}

std::string cell_text(const base::Array& row, int column) {
  if (column < 1 || std::size_t(column) > row.size()) return {};
  return row[std::size_t(column - 1)].text();
}

// Only a number 1 in the first cell marks a row; a text "1", a true flag or an empty row does not.
bool marked(const base::Array& row) {
  return !row.empty() && row[0].is_number() && row[0].num() == 1;
}

}  // namespace

std::vector<base::Array> GRIDSORT(const std::string& window, const std::string& grid, int column,
                                  bool refresh) {
  ui::CallFrame frame("GRIDSORT");
  const int n = rowcount(window, grid);
  std::vector<base::Array> rows;
  rows.reserve(std::size_t(n));
  for (int r = 1; r <= n; ++r) rows.push_back(row_of(window, grid, r));
  // ASORTA sorts stably, so rows equal in the column keep their grid order; without refresh the
  // grid is untouched and only the sorted copy comes back.
  ASORTA(rows, column);
  if (refresh) {
    ui::call_method(window, grid, "DisableUpdate");
    for (int r = 1; r <= n; ++r)
      ui::set_property_at(window, grid, "ITEM", r, rows[std::size_t(r - 1)]);
    ui::call_method(window, grid, "EnableUpdate");
    select(window, grid, 1);
  }
  return rows;
}

void GRIDFIND(const std::string& window, const std::string& grid, int column,
              const std::string& text) {
  ui::CallFrame frame("GRIDFIND");
  const int s = selected(window, grid);
  const int n = rowcount(window, grid);
  if (base::trim(text).empty()) {
    select(window, grid, 1);
    return;
  }
  // With no row selected the search starts at the first row.
  int start = 1;
  if (s >= 1 && s <= n)
    start = cell_text(row_of(window, grid, s), column).find(text) != std::string::npos ? s + 1 : s;
  // The search does not wrap: with no match from start to the last row the selection stays where
  // it was.
  for (int r = start; r <= n; ++r) {
    if (cell_text(row_of(window, grid, r), column).starts_with(text)) {
      select(window, grid, r);
      return;
    }
  }
}

bool CTRLMETKA(const std::string& window, const std::string& grid) {
  ui::CallFrame frame("CTRLMETKA");
  const int n = rowcount(window, grid);
  for (int r = 1; r <= n; ++r)
    if (marked(row_of(window, grid, r))) return true;
  return false;
}

bool METGRIDALL(const std::string& window, const std::string& grid, int mode) {
  ui::CallFrame frame("METGRIDALL");
  const int n = rowcount(window, grid);
  // Read before any mark changes: with at least one row marked every mark is cleared, otherwise
  // every row is marked.
  const bool any = CTRLMETKA(window, grid);
  const int s = selected(window, grid);
  if (mode == 1) {
    // Without a selected row there is no row to toggle.
    if (s < 1 || s > n) return false;
    base::Array row = row_of(window, grid, s);
    if (row.empty()) row.resize(1);
    // Only a number 0 becomes 1; any other value becomes 0.
    row[0] = (row[0].is_number() && row[0].num() == 0) ? 1 : 0;
    ui::set_property_at(window, grid, "ITEM", s, row);
    // Past the last row the selection stays on the last.
    select(window, grid, s + 1);
    return false;
  }
  for (int r = 1; r <= n; ++r) {
    base::Array row = row_of(window, grid, r);
    if (row.empty()) row.resize(1);
    row[0] = any ? 0 : 1;
    ui::set_property_at(window, grid, "ITEM", r, row);
  }
  select(window, grid, 1);
  return false;
}

void SETHGRID(const std::string& window, const std::string& grid, const std::vector<int>& widths,
              const std::vector<std::string>& captions, int height,
              const std::vector<base::Colour>& colours, bool markcolumn, bool sortable) {
  ui::CallFrame frame("SETHGRID");
  const double c = ui::get_property(window, grid, "Col").num();
  const double gridrow = ui::get_property(window, grid, "Row").num();
  const double w = ui::get_property(window, grid, "Width").num();
  const double f = ui::get_property(window, grid, "FontSize").num();
  // t is the grid's row less the header height, so the captions sit directly above the grid and
  // the coloured line one row above them.
  const double t = gridrow - height;
  const base::Colour text = colours.at(0), back = colours.at(1), lines = colours.at(2);

  auto strip = [&](const std::string& name, double row, double col, double width, base::Colour bg) {
    ui::LabelSpec l;
    l.name = name;
    l.row = row;
    l.col = col;
    l.width = width;
    l.height = name == grid + "Line" ? 1 : height;
    l.back = bg;
    ui::define_label(window, l);
  };
  auto caption = [&](const std::string& name, double col, double width, const std::string& cap,
                     ui::Action click) {
    ui::LabelSpec l;
    l.name = name;
    l.row = t;
    l.col = col;
    l.width = width;
    l.height = height;
    l.text = cap;
    l.font = {"Arial", f};
    l.back = back;
    l.fore = text;
    l.align = ui::Align::centre;
    l.on_click = std::move(click);
    ui::define_label(window, l);
  };

  strip(grid + "Line", t - 1, c, w, lines);
  double x = 0;
  std::size_t first = 1;
  if (markcolumn) {
    // The mark column's caption is two wider than its column; a click marks or clears all rows
    // through METGRIDALL mode 0.
    caption(grid + "H1", c, widths.at(0) + 2, captions.at(0),
            [window, grid] { METGRIDALL(window, grid, 0); });
    x = widths.at(0) + 2;
    strip(grid + "L1", t, c + x, 1, lines);
    first = 2;
  }
  for (std::size_t n = first; n <= captions.size(); ++n) {
    const std::string num = std::to_string(n);
    ui::Action click;
    if (sortable) {
      const std::string label = grid + "H" + num;
      // The closure copies the names and column, since it runs on a click after SETHGRID has
      // returned.
      click = [window, grid, label, n] {
        // A caption of blanks sorts nothing.
        if (!base::trim(ui::get_property(window, label, "Caption").text()).empty())
          GRIDSORT(window, grid, int(n));
      };
    }
    caption(grid + "H" + num, c + x, widths.at(n - 1), captions.at(n - 1), click);
    // Each caption moves x on by its width plus 1. Example, no mark column, c 10, widths {50, 80}:
    // H1 at col 10, x 51; H2 at col 61, x 132.
    x += widths.at(n - 1) + 1;
    strip(grid + "L" + num, t, c + x + 1, 1, lines);
  }
  // HEnd covers from the last caption to the grid's width in the header background; in the example
  // it starts at col 142, w - 132 wide.
  strip(grid + "HEnd", t, c + x, w - x, back);
}

}  // namespace shell
