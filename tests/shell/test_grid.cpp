// Grid sorting, searching, marks and the sorting header on a real window.
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "shell/grid.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/system.h"
#include "ui/testing.h"

using namespace shell;

// Lets QTest data columns and QFETCH carry a std::vector<int>, which find uses for its expected
// selections and marks uses for its mark rows.
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Every helper and test reads the window and grid by these names. cleanup releases kWin after each
// test, so each make_grid call builds both again from nothing.
const char* kWin = "WinGrid";
const char* kGrid = "grdList";

int selected() {
  // The grid's Value is the selected row, counted from 1. A fresh grid reports 0, as
  // find_without_selection checks.
  return int(ui::get_property(kWin, kGrid, "Value").num());
}

// Column 2 of each row, as the grid shows it now.
QStringList column(int c) {
  QStringList out;
  // Rows are read 1 to ITEMCOUNT in the order the grid now shows them. c counts from 1, so c - 1
  // indexes the row array. The sort and header tests compare this list against the order they
  // expect.
  int n = int(ui::get_property(kWin, kGrid, "ITEMCOUNT").num());
  for (int r = 1; r <= n; ++r)
    out << QString::fromStdString(ui::get_property_at(kWin, kGrid, "ITEM", r)[c - 1].text());
  return out;
}

std::vector<int> marks() {
  std::vector<int> out;
  int n = int(ui::get_property(kWin, kGrid, "ITEMCOUNT").num());
  for (int r = 1; r <= n; ++r)
    out.push_back(int(ui::get_property_at(kWin, kGrid, "ITEM", r)[0].num()));
  return out;
}

// A grid of rows {number, text} or, with pictures, {mark, text}.
void make_grid(const QStringList& texts, bool pictures = false, std::vector<int> marks = {},
               double col = 10, double width = 200) {
  ui::WindowSpec w;
  w.name = kWin;
  w.width = 400;
  w.height = 300;
  w.back = {0, 0, 0};
  ui::define_window(w);
  ui::GridSpec g;
  g.name = kGrid;
  // The header tests depend on these numbers. Captions sit above row 60, and the header line spans
  // col to col + width.
  g.row = 60;
  g.col = col;
  g.width = width;
  g.height = 200;
  g.widths = {40, 120};
  g.font.size = 10;
  // With pictures, column 1 holds a mark shown as a picture instead of the row's number.
  if (pictures) g.pictures = {"GO1", "GO2"};
  for (int i = 0; i < texts.size(); ++i) {
    // Without pictures, column 1 holds the row's original number counted from 1, so a sort test
    // can see whole rows move. With pictures, a non-empty marks vector must hold one value per
    // text.
    base::Value first =
        pictures ? base::Value(marks.empty() ? 0 : marks[std::size_t(i)]) : base::Value(i + 1);
    g.rows.push_back({first, texts[i].toStdString()});
  }
  ui::define_grid(kWin, g);
}

QColor pixel(int row, int col) {
  // QImage::pixelColor takes x then y, so the column goes first. Callers pass the row first, as
  // the control positions do.
  return ui::testing::grab(kWin).pixelColor(col, row);
}

void click(const std::string& control) {
  // The click lands at (1, 1) inside the control. A missing control fails the check before any
  // click is made.
  QWidget* w = ui::testing::control_widget(kWin, control);
  QVERIFY(w);
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(1, 1));
}

// These are the text, background and line colours handed to SETHGRID. The pixel checks compare
// against back and lines.
const base::Colour kText{0, 0, 128}, kBack{200, 210, 220}, kLines{250, 10, 10};

}  // namespace

class GridTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
  }

  // Releasing the window after each test lets the next make_grid define a window of the same name.
  void cleanup() { ui::release_window(kWin); }

  void find_data() {
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("text");
    // GRIDFIND is called once per entry, each time starting from the selection the call before
    // left.
    QTest::addColumn<std::vector<int>>("after");  // selection after each call
    const QStringList steps{"x", "zz", "abc", "zz", "abd", "q", "b", "ab", "z"};
    // The rows are 1 x, 2 zz, 3 abc, 4 zz, 5 abd, 6 q, 7 b, 8 ab, 9 z. From row 3 the search
    // starts after it, so "abc" is passed over. The first call finds 5 "abd" and the second finds
    // 8 "ab". The third finds nothing below 8, so the selection stays there.
    QTest::newRow("steps 3, 5, 8 and stays") << steps << 3 << "ab" << std::vector<int>{5, 8, 8};
    QTest::newRow("no match leaves the row")
        << QStringList{"a", "b", "c", "d"} << 2 << "x" << std::vector<int>{2};
    // No row begins with "ab". Row 3 only holds it inside, so the selection stays at 3.
    QTest::newRow("substring in the selected row moves the start")
        << QStringList{"a", "b", "xab", "c", "d"} << 3 << "ab" << std::vector<int>{3};
    // Row 4 "xab" holds "ab" but does not begin with it, so the search goes on to row 5.
    QTest::newRow("prefix, not substring, finds")
        << QStringList{"a", "b", "c", "xab", "ab"} << 2 << "ab" << std::vector<int>{5};
    QTest::newRow("case-sensitive")
        << QStringList{"a", "b", "ABC", "Ab"} << 1 << "ab" << std::vector<int>{1};
    QTest::newRow("blanks count") << QStringList{"a", "b c", "bc"} << 1 << "bc"
                                  << std::vector<int>{3};
    // "ab" is shorter than "abc" and is skipped. "abcd" in row 3 begins with it.
    QTest::newRow("shorter cell does not match")
        << QStringList{"q", "ab", "abcd"} << 1 << "abc" << std::vector<int>{3};
    // An empty or all-blank text does not search. It moves the selection from row 5 to row 1.
    QTest::newRow("empty text selects row 1") << steps << 5 << "" << std::vector<int>{1};
    QTest::newRow("blank text selects row 1") << steps << 5 << "   " << std::vector<int>{1};
    // Row 1 matches but lies above the start, and the search does not wrap.
    QTest::newRow("no wrap to row 1")
        << QStringList{"ab", "b", "c"} << 2 << "ab" << std::vector<int>{2};
    // From row 1, the first call finds row 2 "Петров". The second call finds nothing, because
    // "Пётр" begins with "Пё", a different letter from "Пе".
    QTest::newRow("Cyrillic prefix")
        << QStringList{"Иванов", "Петров", "Пётр"} << 1 << "Пе" << std::vector<int>{2, 2};
  }

  void find() {
    QFETCH(QStringList, cells);
    QFETCH(int, start);
    QFETCH(QString, text);
    QFETCH(std::vector<int>, after);
    make_grid(cells);
    ui::set_property(kWin, kGrid, "Value", start);
    for (int expected : after) {
      GRIDFIND(kWin, kGrid, 2, text.toStdString());
      QCOMPARE(selected(), expected);
    }
  }

  void find_without_selection() {
    make_grid({"a", "ab", "c"});
    // Before any Value is set, the grid reports no selection, yet the search still finds row 2.
    QCOMPARE(selected(), 0);
    GRIDFIND(kWin, kGrid, 2, "ab");
    QCOMPARE(selected(), 2);
  }

  void sort_data() {
    QTest::addColumn<int>("how");  // 0 absent, 1 true, 2 false
    QTest::newRow("refresh absent") << 0;
    QTest::newRow("refresh true") << 1;
    QTest::newRow("refresh false") << 2;
  }

  void sort() {
    QFETCH(int, how);
    make_grid({"pear", "apple", "plum", "fig"});
    // Row 3 "plum" is selected before the sort, so the case with refresh false can show that the
    // selection is kept.
    ui::set_property(kWin, kGrid, "Value", 3);
    auto rows = how == 0   ? GRIDSORT(kWin, kGrid, 2)
                : how == 1 ? GRIDSORT(kWin, kGrid, 2, true)
                           : GRIDSORT(kWin, kGrid, 2, false);
    QCOMPARE(rows.size(), std::size_t(4));
    QStringList sorted;
    for (auto& r : rows) sorted << QString::fromStdString(r[1].text());
    QCOMPARE(sorted, (QStringList{"apple", "fig", "pear", "plum"}));
    // "apple" was row 2, so make_grid numbered it 2. Column 1 travelling with it shows that the
    // sort moves whole rows.
    QCOMPARE(rows[0][0].num(), 2.0);  // whole rows move
    // With refresh false, the returned rows are sorted while the grid keeps its order and
    // selection. Otherwise the grid shows the sorted rows and the selection goes back to row 1.
    if (how == 2) {
      QCOMPARE(column(2), (QStringList{"pear", "apple", "plum", "fig"}));
      QCOMPARE(selected(), 3);
    } else {
      QCOMPARE(column(2), sorted);
      QCOMPARE(selected(), 1);
    }
  }

  // As the texts are held: in Windows-1251 "ё" comes before every other Russian letter.
  void sort_orders_texts_as_held() {
    make_grid({"яблоко", "ёлка", "Арбуз", "груша"});
    GRIDSORT(kWin, kGrid, 2);
    QCOMPARE(column(2), (QStringList{"ёлка", "Арбуз", "груша", "яблоко"}));
  }

  void sort_by_number_column() {
    make_grid({"a", "b", "c"});
    // Column 1 becomes 10 - 3r, giving 7, 4 and 1 for rows 1 to 3. Sorting by column 1 compares
    // numbers, so 1 comes first and 7 last.
    for (int r = 1; r <= 3; ++r) ui::set_property_at(kWin, kGrid, "ITEM", r, {10 - r * 3, "x"});
    auto rows = GRIDSORT(kWin, kGrid, 1);
    QCOMPARE(rows[0][0].num(), 1.0);
    QCOMPARE(ui::get_property_at(kWin, kGrid, "ITEM", 3)[0].num(), 7.0);
  }

  void sort_empty_grid() {
    make_grid({});
    // An empty grid sorts to no rows, and CTRLMETKA finds no marked row.
    QVERIFY(GRIDSORT(kWin, kGrid, 2).empty());
    QVERIFY(!CTRLMETKA(kWin, kGrid));
  }

  void drawing_suspended_until_enabled() {
    make_grid({"d", "c", "b", "a"});
    ui::show_window_without_waiting(kWin);
    auto* table = qobject_cast<QTableWidget*>(ui::testing::control_widget(kWin, kGrid));
    QVERIFY(table);
    // Waits one millisecond so the shown window handles its pending events before drawing is
    // suspended.
    QTest::qWait(1);
    ui::call_method(kWin, kGrid, "DisableUpdate");
    // DisableUpdate turns off the table's updatesEnabled, and writing rows does not turn it back
    // on.
    QVERIFY(!table->updatesEnabled());
    for (int r = 1; r <= 4; ++r) ui::set_property_at(kWin, kGrid, "ITEM", r, {r, "z"});
    QVERIFY(!table->updatesEnabled());
    ui::call_method(kWin, kGrid, "EnableUpdate");
    QVERIFY(table->updatesEnabled());
    // QTableWidget counts from 0, so item(0, 1) is row 1, column 2, which the writes set to "z".
    QCOMPARE(table->item(0, 1)->text(), QString("z"));
  }

  // Rewriting every row repaints the grid once, when drawing resumes.
  void sort_repaints_once() {
    QStringList many;
    // 17 and 40 share no factor, so (i * 17) % 40 gives each number from 0 to 39 once, in the
    // order 00, 17, 34, 11 and so on. Padding to two digits makes text order match number order,
    // so "row 00" comes first after the sort.
    for (int i = 0; i < 40; ++i) many << QString("row %1").arg((i * 17) % 40, 2, 10, QChar('0'));
    make_grid(many);
    ui::show_window_without_waiting(kWin);
    auto* table = qobject_cast<QTableWidget*>(ui::testing::control_widget(kWin, kGrid));
    // Lets the first paints of the shown window pass before counting starts.
    QCoreApplication::processEvents();
    struct Count : QObject {
      int paints = 0;
      // Counts paint events on the viewport and returns false, so each event still reaches the
      // table.
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
      }
    } count;
    table->viewport()->installEventFilter(&count);
    // Every row written asks for an immediate repaint: only suspended drawing holds it.
    int writes = 0;
    auto connection =
        QObject::connect(table->model(), &QAbstractItemModel::dataChanged, table, [table, &writes] {
          ++writes;
          table->viewport()->repaint();
        });
    GRIDSORT(kWin, kGrid, 2);
    QObject::disconnect(connection);
    // The sort writes each of the 40 rows at least once.
    QVERIFY(writes >= 40);
    // No paint happens during the sort, and drawing is on again when GRIDSORT returns. The paints
    // held back arrive as one once events are processed.
    QCOMPARE(count.paints, 0);
    QVERIFY(table->updatesEnabled());
    QCoreApplication::processEvents();
    QCOMPARE(count.paints, 1);
    QCOMPARE(column(2).front(), QString("row 00"));
  }

  void marks_data() {
    QTest::addColumn<std::vector<int>>("before");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("start");
    QTest::addColumn<std::vector<int>>("after");
    QTest::addColumn<int>("selection");
    // Row 2 is marked, so mode 0 clears every mark, and the selection moves to row 1.
    QTest::newRow("mode 0, one marked: all cleared")
        << std::vector<int>{0, 1, 0} << 0 << 3 << std::vector<int>{0, 0, 0} << 1;
    QTest::newRow("mode 0, none marked: all marked")
        << std::vector<int>{0, 0, 0} << 0 << 2 << std::vector<int>{1, 1, 1} << 1;
    // Mode 7 is neither 0 nor 1 and behaves like mode 0. Marks are present, so all are cleared.
    QTest::newRow("other mode acts as 0")
        << std::vector<int>{1, 1, 0} << 7 << 2 << std::vector<int>{0, 0, 0} << 1;
    // Mode 1 toggles the selected row's mark and moves the selection one row down, from 2 to 3.
    QTest::newRow("mode 1 marks and moves on")
        << std::vector<int>{0, 0, 0} << 1 << 2 << std::vector<int>{0, 1, 0} << 3;
    QTest::newRow("mode 1 clears a mark")
        << std::vector<int>{0, 1, 0} << 1 << 2 << std::vector<int>{0, 0, 0} << 3;
    // A mark of 5 is not 1, so mode 1 sets it to 0 rather than to 1.
    QTest::newRow("mode 1 clears any other value")
        << std::vector<int>{0, 5, 0} << 1 << 2 << std::vector<int>{0, 0, 0} << 3;
    // No row follows row 3, so the selection stays on it after marking.
    QTest::newRow("mode 1 on the last row stays there")
        << std::vector<int>{0, 0, 0} << 1 << 3 << std::vector<int>{0, 0, 1} << 3;
    // With no row selected, mode 1 changes neither the marks nor the selection.
    QTest::newRow("mode 1 without selection")
        << std::vector<int>{0, 0, 0} << 1 << 0 << std::vector<int>{0, 0, 0} << 0;
  }

  void marks() {
    QFETCH(std::vector<int>, before);
    QFETCH(int, mode);
    QFETCH(int, start);
    QFETCH(std::vector<int>, after);
    QFETCH(int, selection);
    make_grid({"a", "b", "c"}, true, before);
    ui::set_property(kWin, kGrid, "Value", start);
    // Every case here expects METGRIDALL to return false.
    QCOMPARE(METGRIDALL(kWin, kGrid, mode), false);
    // The scope sign picks the namespace helper, which the member slot marks() would otherwise
    // hide.
    QCOMPARE(::marks(), after);
    QCOMPARE(selected(), selection);
    // Only column 1 changes; the texts and their order stay.
    QCOMPARE(column(2), (QStringList{"a", "b", "c"}));
  }

  // A row is marked only by a mark of 1; other pictures' numbers are no mark.
  void only_a_mark_of_one_counts_data() {
    QTest::addColumn<std::vector<int>>("before");
    QTest::addColumn<bool>("any");
    QTest::newRow("none") << std::vector<int>{0, 0, 0} << false;
    QTest::newRow("other numbers") << std::vector<int>{0, 5, 2, -1} << false;
    QTest::newRow("a 1 after other numbers") << std::vector<int>{2, 0, 1} << true;
    QTest::newRow("a 1 first") << std::vector<int>{1, 3} << true;
  }

  void only_a_mark_of_one_counts() {
    QFETCH(std::vector<int>, before);
    QFETCH(bool, any);
    QStringList texts;
    // Each row's text is just its index, because only the marks matter here.
    for (std::size_t i = 0; i < before.size(); ++i) texts << QString::number(i);
    make_grid(texts, true, before);
    QCOMPARE(CTRLMETKA(kWin, kGrid), any);
    // Toggling all clears every mark when one row was marked, else marks every row.
    METGRIDALL(kWin, kGrid, 0);
    QCOMPARE(::marks(), std::vector<int>(before.size(), any ? 0 : 1));
  }

  void mode_absent_toggles_all_twice() {
    // Row 2 holds the only mark, so the first call without a mode clears all marks. The second
    // call, finding none, marks every row.
    make_grid({"a", "b", "c"}, true, {0, 1, 0});
    METGRIDALL(kWin, kGrid);
    QCOMPARE(::marks(), (std::vector<int>{0, 0, 0}));
    QVERIFY(!CTRLMETKA(kWin, kGrid));
    METGRIDALL(kWin, kGrid);
    QCOMPARE(::marks(), (std::vector<int>{1, 1, 1}));
    QVERIFY(CTRLMETKA(kWin, kGrid));
    QCOMPARE(selected(), 1);
  }

  // The mark column shows the row's picture, not its number.
  void mark_column_shows_pictures() {
    make_grid({"a", "b"}, true, {0, 1});
    auto* table = qobject_cast<QTableWidget*>(ui::testing::control_widget(kWin, kGrid));
    // Row 1's mark of 0 still shows a picture and no text.
    QVERIFY(!table->item(0, 0)->icon().isNull());
    QVERIFY(table->item(0, 0)->text().isEmpty());
    QCOMPARE(table->item(1, 1)->text(), QString("b"));
  }

  void header_offsets() {
    make_grid({"a", "b"}, false, {}, 10, 200);
    // Widths 50 and 80, captions 20 high, no mark column, sortable. The caption strip sits above
    // grid row 60: captions at row 40, with the line one row above at 39, spanning the grid's col
    // 10 and width 200.
    SETHGRID(kWin, kGrid, {50, 80}, {"Номер", "Имя"}, 20, {kText, kBack, kLines}, false, true);
    auto at = [](const char* c, const char* p) {
      return ui::get_property(kWin, std::string(kGrid) + c, p).num();
    };
    QCOMPARE(at("Line", "Row"), 39);
    QCOMPARE(at("Line", "Col"), 10);
    QCOMPARE(at("Line", "Width"), 200);
    QCOMPARE(at("H1", "Row"), 40);
    QCOMPARE(at("H1", "Height"), 20);
    QCOMPARE(at("H1", "Col"), 10);
    QCOMPARE(at("H1", "Width"), 50);
    // Each caption begins one column after the previous one ends: H2 at 10 + 50 + 1 = 61, and the
    // end piece at 61 + 80 + 1 = 142. Each separator line lies one column right of the start of
    // the caption that follows it: L1 at 62, L2 at 143. HEnd fills the rest: 10 + 200 - 142 = 68.
    QCOMPARE(at("L1", "Col"), 62);
    QCOMPARE(at("H2", "Col"), 61);
    QCOMPARE(at("H2", "Width"), 80);
    QCOMPARE(at("L2", "Col"), 143);
    QCOMPARE(at("HEnd", "Col"), 142);
    QCOMPARE(at("HEnd", "Width"), 68);
    // The captions take the grid's font size of 10.
    QCOMPARE(ui::get_property(kWin, std::string(kGrid) + "H1", "FontSize").num(), 10.0);
    ui::show_window_without_waiting(kWin);
    const QColor back(kBack.r, kBack.g, kBack.b), lines(kLines.r, kLines.g, kLines.b);
    // Row 39 carries the line colour from column 10 to column 209, the last of the 200 columns.
    // Column 210 shows the black window.
    QCOMPARE(pixel(39, 10), lines);
    QCOMPARE(pixel(39, 209), lines);
    QCOMPARE(pixel(39, 210), QColor(0, 0, 0));
    QCOMPARE(pixel(45, 10), back);
    QCOMPARE(pixel(45, 59), back);
    QCOMPARE(pixel(45, 60), QColor(0, 0, 0));  // nothing between caption 1 and caption 2
    QCOMPARE(pixel(45, 61), back);
    QCOMPARE(pixel(45, 62), lines);
    QCOMPARE(pixel(45, 63), back);
    QCOMPARE(pixel(45, 142), back);
    QCOMPARE(pixel(45, 143), lines);
    QCOMPARE(pixel(45, 209), back);
    QCOMPARE(pixel(45, 210), QColor(0, 0, 0));
  }

  void header_with_mark_column() {
    make_grid({"b", "a", "c"}, true, {0, 0, 1}, 10, 200);
    // Three widths with a mark column. The first caption is empty and the third is a single blank.
    SETHGRID(kWin, kGrid, {20, 60, 60}, {"", "Имя", " "}, 20, {kText, kBack, kLines}, true, true);
    auto at = [](const char* c, const char* p) {
      return ui::get_property(kWin, std::string(kGrid) + c, p).num();
    };
    // The mark caption is 22 wide for a given width of 20, so it ends at column 31.
    QCOMPARE(at("H1", "Width"), 22);
    QCOMPARE(at("L1", "Col"), 32);  // touches the mark caption's right edge
    QCOMPARE(at("H2", "Col"), 32);  // and lies on the next caption's first column
    // H3 starts at 93 = 32 + 61, and L2 lies one column after that start, as in header_offsets.
    QCOMPARE(at("L2", "Col"), 32 + 61 + 1);
    QCOMPARE(at("H3", "Col"), 93);
    QVERIFY(!ui::control_exists(kWin, std::string(kGrid) + "H4"));
    ui::show_window_without_waiting(kWin);
    QCOMPARE(pixel(45, 31), QColor(kBack.r, kBack.g, kBack.b));
    QCOMPARE(pixel(45, 32), QColor(kLines.r, kLines.g, kLines.b));

    // Row 3 was marked, so the first click clears all marks and the second marks every row.
    click(std::string(kGrid) + "H1");  // toggles all marks
    QCOMPARE(::marks(), (std::vector<int>{0, 0, 0}));
    click(std::string(kGrid) + "H1");
    QCOMPARE(::marks(), (std::vector<int>{1, 1, 1}));
    click(std::string(kGrid) + "H3");  // blank caption: nothing
    QCOMPARE(column(2), (QStringList{"b", "a", "c"}));
    click(std::string(kGrid) + "H2");
    // The second caption sorts by column 2, and the selection goes back to row 1.
    QCOMPARE(column(2), (QStringList{"a", "b", "c"}));
    QCOMPARE(selected(), 1);
  }

  void header_sorts_by_column_ten_and_more() {
    ui::WindowSpec w;
    w.name = kWin;
    w.width = 600;
    w.height = 200;
    ui::define_window(w);
    ui::GridSpec g;
    g.name = kGrid;
    g.row = 40;
    g.col = 0;
    g.width = 580;
    g.height = 120;
    // Column 10 and column 11 order the rows differently from column 1.
    for (int r = 0; r < 3; ++r) {
      base::Array row;
      for (int c = 1; c <= 11; ++c) {
        // Column 10 holds 3 - r (3, 2, 1). Column 11 holds 5, 0 and 7. Every other column holds r
        // (0, 1, 2).
        const double v = c == 10 ? 3 - r : c == 11 ? (r == 1 ? 0 : r + 5) : r;
        row.emplace_back(v);
      }
      g.rows.push_back(row);
    }
    ui::define_grid(kWin, g);
    std::vector<int> widths(11, 40);
    std::vector<std::string> captions;
    for (int c = 1; c <= 11; ++c) captions.push_back("C" + std::to_string(c));
    SETHGRID(kWin, kGrid, widths, captions, 18, {kText, kBack, kLines}, false, true);
    // H10 must reach column 10, not column 1. Sorting by it reverses the rows, putting 1 first and
    // 3 last in column 10.
    click(std::string(kGrid) + "H10");
    QCOMPARE(ui::get_property_at(kWin, kGrid, "ITEM", 1)[9].num(), 1.0);
    QCOMPARE(ui::get_property_at(kWin, kGrid, "ITEM", 3)[9].num(), 3.0);
    click(std::string(kGrid) + "H11");
    // Sorting by column 11 puts its 0 first, in the row whose other columns hold 1.
    QCOMPARE(ui::get_property_at(kWin, kGrid, "ITEM", 1)[10].num(), 0.0);
    QCOMPARE(ui::get_property_at(kWin, kGrid, "ITEM", 1)[0].num(), 1.0);
  }

  void header_not_sortable() {
    make_grid({"b", "a"});
    // The last argument false turns sorting off, so a caption click leaves the order alone.
    SETHGRID(kWin, kGrid, {40, 120}, {"N", "Имя"}, 20, {kText, kBack, kLines}, false, false);
    click(std::string(kGrid) + "H2");
    QCOMPARE(column(2), (QStringList{"b", "a"}));
  }

  void value_scrolls_into_view() {
    QStringList many;
    for (int i = 0; i < 200; ++i) many << QString("row %1").arg(i + 1);
    make_grid(many);
    ui::show_window_without_waiting(kWin);
    auto* table = qobject_cast<QTableWidget*>(ui::testing::control_widget(kWin, kGrid));
    // Row 150 lies far below the first screenful of the 200-high grid, so setting Value must
    // scroll it into view. Item (149, 1) is row 150, column 2, counting from 0.
    ui::set_property(kWin, kGrid, "Value", 150);
    QCOMPARE(selected(), 150);
    QRect cell = table->visualItemRect(table->item(149, 1));
    QVERIFY(table->viewport()->rect().intersects(cell));
  }
};

// Runs every private slot of GridTest. The moc include supplies the Q_OBJECT code for a class
// declared in this .cpp file.
ORVEX_QTEST_MAIN(GridTest)
#include "test_grid.moc"
