// Grid control: a QTableWidget that shows the rows the layer keeps as values, so a row
// reads back exactly as it was written.
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "ui/grid.h"
#include "ui/internal.h"
#include "ui/picture.h"

namespace ui::detail {

namespace {

// Shows rows of cell values in a read-only, single-row-select QTableWidget; rows_ holds each row
// as given and is the source of truth, and show_row copies one row into the table's items. Public
// row numbers run from 1, with 0 meaning none, while Qt's run from 0, so each entry point
// subtracts one. Texts show as they are, numbers trimmed, booleans as .T. or .F., anything else
// blank. When pictures are given, column 0 shows an icon chosen by the cell's number instead of
// text.
QString cell_text(const Value& v) {
  if (v.is_text()) return qs(v.text());
  if (v.is_number()) return qs(base::trim(base::number_to_text(v.num(), 20, 6, true)));
  if (v.is_bool()) return v.flag() ? ".T." : ".F.";
  return {};
}

class Grid : public Control {
 public:
  Grid(Window* w, const GridSpec& spec)
      : Control(w, spec.name),
        font_(spec.font),
        back_(spec.back),
        with_pictures_(!spec.pictures.empty()) {
    table_ = new QTableWidget(w);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->setWordWrap(false);
    table_->setFont(qfont(font_));
    QFontMetrics m(table_->font());
    // Rows are at least 18 pixels high: a font 12 pixels high gives max(16, 18) = 18, one 16 high
    // gives 20.
    table_->verticalHeader()->setDefaultSectionSize(std::max(m.height() + 4, 18));
    QPalette pal = table_->palette();
    pal.setColor(QPalette::Base, qcolour(spec.back));
    pal.setColor(QPalette::Text, qcolour(spec.fore));
    table_->setPalette(pal);
    for (const auto& name : spec.pictures) {
      Picture p = load_bitmap(name);
      // A picture that fails to load still takes its slot as an empty icon, so the numbers of
      // later pictures stay where they were.
      icons_.push_back(p ? QIcon(QPixmap::fromImage(p->keyed(std::nullopt))) : QIcon());
    }
    // The column count is the largest of the captions, the widths and the longest starting row; a
    // later longer row widens the table in show_row.
    int columns = int(std::max(spec.headers.size(), spec.widths.size()));
    for (const auto& r : spec.rows) columns = std::max(columns, int(r.size()));
    table_->setColumnCount(columns);
    if (spec.headers.empty()) {
      table_->horizontalHeader()->hide();
    } else {
      QStringList labels;
      for (const auto& h : spec.headers) labels << qs(h);
      table_->setHorizontalHeaderLabels(labels);
    }
    for (std::size_t i = 0; i < spec.widths.size(); ++i)
      table_->setColumnWidth(int(i), spec.widths[i]);
    for (const auto& r : spec.rows) append(r);
    row = spec.row;
    col = spec.col;
    width = spec.width;
    height = spec.height;
    // The selection is made only after every starting row is in place, since select clamps to
    // count().
    if (spec.value > 0) select(spec.value);
    std::string win = w->name(), name = spec.name;
    // The lambdas capture the window and control names by value and never this, so the action is
    // run through the registry by name.
    if (Action change = spec.on_change)
      QObject::connect(table_, &QTableWidget::itemSelectionChanged, table_,
                       [win, name, change] { run_action(win, name, change); });
    if (Action dbl = spec.on_double_click)
      QObject::connect(table_, &QTableWidget::cellDoubleClicked, table_,
                       [win, name, dbl](int, int) { run_action(win, name, dbl); });
  }

  QWidget* widget() const override { return table_; }

  int count() const { return int(rows_.size()); }

  int selected() const {
    auto sel = table_->selectionModel()->selectedRows();
    // Turns Qt's 0-based row into the public 1-based number.
    return sel.isEmpty() ? 0 : sel.front().row() + 1;
  }

  // Out-of-range numbers are clamped, not refused: with 5 rows, select(9) selects Qt row 4 and
  // scrolls it into view, while 0, a negative number or an empty grid clears the selection.
  void select(int n) {
    if (rows_.empty() || n <= 0) {
      table_->clearSelection();
      return;
    }
    n = std::min(n, count());
    table_->selectRow(n - 1);
    table_->setCurrentCell(n - 1, 0);
    table_->scrollToItem(table_->item(n - 1, 0));
  }

  void append(const Array& cells) {
    // The row is stored first, so that count() - 1 is already the new row's index when it is
    // inserted and filled.
    rows_.push_back(cells);
    table_->insertRow(count() - 1);
    show_row(count() - 1);
  }

  void show_row(int r) {
    const Array& cells = rows_[std::size_t(r)];
    // A row with more cells than columns widens the table; one with fewer shows its missing cells
    // as an empty Value, which cell_text turns into blank text.
    if (int(cells.size()) > table_->columnCount()) table_->setColumnCount(int(cells.size()));
    for (int c = 0; c < table_->columnCount(); ++c) {
      auto* item = table_->item(r, c);
      // Items are made on first use and reused when a row is rewritten through ITEM.
      if (!item) {
        item = new QTableWidgetItem;
        table_->setItem(r, c, item);
      }
      const Value v = c < int(cells.size()) ? cells[std::size_t(c)] : Value();
      if (c == 0 && with_pictures_) {
        int pic = int(v.num());
        // An index outside the loaded pictures clears the icon: with 2 pictures, a value of 2 or
        // -1 shows none.
        item->setIcon(pic >= 0 && pic < int(icons_.size()) ? icons_[std::size_t(pic)] : QIcon());
        item->setText({});
      } else {
        item->setText(cell_text(v));
      }
    }
  }

  Value call(const std::string& method, const Array& args) override {
    std::string m = key_of(method);
    if (m == "disableupdate") {
      table_->setUpdatesEnabled(false);
    } else if (m == "enableupdate") {
      table_->setUpdatesEnabled(true);
      table_->viewport()->update();
    } else if (m == "additem") {
      append(args);
    } else if (m == "deleteitem") {
      // A missing or out-of-range row number does nothing; rows_ and the table lose the same
      // index, so they stay aligned.
      int r = args.empty() ? 0 : int(args[0].num());
      if (r >= 1 && r <= count()) {
        rows_.erase(rows_.begin() + (r - 1));
        table_->removeRow(r - 1);
      }
    } else if (m == "deleteallitems") {
      rows_.clear();
      table_->setRowCount(0);
    } else {
      return Control::call(method, args);
    }
    return {};
  }

  const Properties& properties() const override {
    // Built once and shared by every grid; self casts the control it is given back to a Grid, and
    // const_cast lets the setters use the same helper.
    static const Properties table = [] {
      Properties t;
      t.inherit(Control::base_properties());
      auto self = [](const Control& c) -> Grid& {
        return const_cast<Grid&>(static_cast<const Grid&>(c));
      };
      t.add("ITEMCOUNT", [=](const Control& c) { return Value(self(c).count()); });
      t.add(
          "Value", [=](const Control& c) { return Value(self(c).selected()); },
          [=](Control& c, const Value& v) { self(c).select(int(std::lround(v.num()))); });
      t.add(
          "FontSize", [=](const Control& c) { return Value(self(c).font_.size); },
          [=](Control& c, const Value& v) {
            Grid& g = self(c);
            g.font_.size = v.num();
            g.table_->setFont(qfont(g.font_));
          });
      t.add(
          "BackColor", [=](const Control& c) { return Value(self(c).back_); },
          [=](Control& c, const Value& v) {
            Grid& g = self(c);
            g.back_ = v.colour();
            QPalette pal = g.table_->palette();
            pal.setColor(QPalette::Base, qcolour(g.back_));
            g.table_->setPalette(pal);
          });
      t.add_indexed(
          "ITEM",
          [=](const Control& c, int r) {
            const Grid& g = self(c);
            if (r < 1 || r > g.count())
              throw std::runtime_error("Row " + std::to_string(r) + " of grid '" + c.name() +
                                       "' does not exist");
            return g.rows_[std::size_t(r - 1)];
          },
          [=](Control& c, int r, const Array& cells) {
            Grid& g = self(c);
            if (r < 1 || r > g.count())
              throw std::runtime_error("Row " + std::to_string(r) + " of grid '" + c.name() +
                                       "' does not exist");
            // The new cells replace the stored row, then show_row redraws it, keeping rows_ and
            // the table in step.
            g.rows_[std::size_t(r - 1)] = cells;
            g.show_row(r - 1);
          });
      return t;
    }();
    return table;
  }

 private:
  QTableWidget* table_;
  Font font_;
  Colour back_;
  bool with_pictures_;
  std::vector<QIcon> icons_;
  std::vector<Array> rows_;
};

}  // namespace

}  // namespace ui::detail

namespace ui {

void define_grid(const std::string& window, const GridSpec& spec) {
  detail::define_control<detail::Grid>(window, spec);
}

}  // namespace ui
