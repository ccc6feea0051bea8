// The toolkit layer on real windows: properties by name, stacking, geometry, timers,
// labels, drawings, hot keys and drop-down lists.
#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/pixels.h"
#include "ui/system.h"
#include "ui/testing.h"

// An object of a class without run-time type data, owned by the parent; it counts the
// events that come to it (no_type_data.cpp).
QObject* object_without_type_data(QObject* parent, int* events);

namespace {

const char* kWin = "WinLayer";

// Reads one pixel from a fresh grab of the window, so it sees everything drawn since the last
// call. Arguments go row then column, as in the toolkit's calls, while QImage::pixelColor takes
// the column (x) first.
QColor at(int row, int col) {
  return ui::testing::grab(kWin).pixelColor(col, row);
}

// Qt paints siblings in the order of the parent's child list, so a higher index lies above a lower
// one. Comparing these indexes compares how the controls are stacked.
int z_order(QWidget* w) {
  return int(w->parentWidget()->children().indexOf(w));
}

// The first rows of the runs of rows that hold ink (red above half) in columns 0 to cols.
QList<int> ink_starts(const QImage& img, int cols) {
  // Only columns 0 to cols-1 are scanned. For inked rows 3–9 and 24–30 the result is {3, 24}, and
  // the difference between successive starts is the line pitch.
  QList<int> starts;
  bool before = false;
  for (int r = 0; r < img.height(); ++r) {
    bool ink = false;
    for (int c = 0; c < cols && !ink; ++c) ink = img.pixelColor(c, r).red() > 128;
    // A start is recorded only where a blank row is followed by an inked one, so a run of inked
    // rows counts once however tall it is.
    if (ink && !before) starts << r;
    before = ink;
  }
  return starts;
}

// Counts the moves and resizes of the widget it watches.
struct PlaceCount : QObject {
  int moves = 0, resizes = 0;
  // Returning false lets the event through, so the watched widget still moves and resizes as it
  // would without the filter.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Move) ++moves;
    if (e->type() == QEvent::Resize) ++resizes;
    return false;
  }
};

// Counts the paints of the widget it watches.
struct PaintCount : QObject {
  int count = 0;
  // Paints are only counted, never consumed, so the label still draws while it is watched.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};

// Every label here starts 20 wide and 10 high. Tests change the size, text or font on the returned
// copy before defining it.
ui::LabelSpec label(const char* name, double row, double col, base::Colour back) {
  ui::LabelSpec l;
  l.name = name;
  l.row = row;
  l.col = col;
  l.width = 20;
  l.height = 10;
  l.back = back;
  return l;
}

}  // namespace

class LayerTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before any test, with an empty argument list.
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
  }

  // Each test gets a fresh 200×100 window at row 40, column 60, with a black background. Any pixel
  // nothing was drawn on therefore reads (0, 0, 0).
  void init() {
    ui::WindowSpec spec;
    spec.name = kWin;
    spec.row = 40;
    spec.col = 60;
    spec.width = 200;
    spec.height = 100;
    spec.back = {0, 0, 0};
    ui::define_window(spec);
  }

  // Releasing the window after each test removes its controls and drawings, so the next test can
  // define names such as img1 or first again.
  void cleanup() { ui::release_window(kWin); }

  // Windows, controls and property names are all found whatever their case. A number set as a
  // caption reads back as text. An unknown property, an unknown control, or a second control whose
  // name differs only in case all throw std::runtime_error.
  void names_are_case_insensitive_and_unknown_ones_refused() {
    ui::define_label(kWin, label("lblA", 1, 2, {1, 2, 3}));
    QVERIFY(ui::window_exists("winlayer"));
    QCOMPARE(ui::get_property("WINLAYER", "LBLA", "backcolor").colour(), base::Colour(1, 2, 3));
    ui::set_property(kWin, "lbla", "Caption", 12.5);
    QCOMPARE(ui::get_property(kWin, "lblA", "Caption").text(), std::string("12.5"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ui::get_property(kWin, "lblA", "NoSuch"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ui::get_property(kWin, "nothing", "Row"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ui::define_label(kWin, label("LBLA", 0, 0, {})));
  }

  // Row and Col keep the exact double that was given, while the widget's position drops the
  // fraction toward zero. Col -3.9 gives x -3 and Row 10.75 gives y 10. QPoint takes x first,
  // hence (-3, 10).
  void fractional_positions_are_kept_and_drawn_truncated() {
    ui::define_label(kWin, label("lblF", 10.75, 20.5, {255, 0, 0}));
    QCOMPARE(ui::get_property(kWin, "lblF", "Row").num(), 10.75);
    QCOMPARE(ui::get_property(kWin, "lblF", "Col").num(), 20.5);
    ui::set_property(kWin, "lblF", "Col", -3.9);
    QCOMPARE(ui::get_property(kWin, "lblF", "Col").num(), -3.9);
    QCOMPARE(ui::testing::control_widget(kWin, "lblF")->pos(), QPoint(-3, 10));
  }

  void names_fold_case_in_latin_and_cyrillic_data() {
    // Each pair differs only in case, including Ё against ё, so case folding must cover Cyrillic
    // as well as Latin letters.
    QTest::addColumn<QString>("defined");
    QTest::addColumn<QString>("asked");
    QTest::newRow("latin") << "lblMixed"
                           << "LBLmIXED";
    QTest::newRow("cyrillic") << "МеткаЁж"
                              << "мЕТКАёЖ";
    QTest::newRow("both") << "lblМетка1"
                          << "LBLмЕТКА1";
  }
  void names_fold_case_in_latin_and_cyrillic() {
    QFETCH(QString, defined);
    QFETCH(QString, asked);
    ui::define_label(kWin, label(defined.toStdString().c_str(), 1, 2, {1, 2, 3}));
    QVERIFY(ui::control_exists(kWin, asked.toStdString()));
    ui::set_property(kWin, asked.toStdString(), "CAPTION", "x");
    QCOMPARE(ui::get_property(kWin, defined.toStdString(), "caption").text(), std::string("x"));
    // A name that only begins with a stored name does not match it.
    QVERIFY(!ui::control_exists(kWin, asked.toStdString() + "2"));
    ui::WindowSpec other;
    other.name = defined.toStdString();
    // The same folding holds for window names: a window defined under one spelling is found and
    // released under the other, and afterwards neither spelling finds it.
    ui::define_window(other);
    QVERIFY(ui::window_exists(asked.toStdString()));
    ui::release_window(asked.toStdString());
    QVERIFY(!ui::window_exists(defined.toStdString()));
    QVERIFY(!ui::window_exists(asked.toStdString()));
  }

  // Set together, a control's position and size are applied once, after the last of
  // them; a property that fails ends the batch there, as single sets would.
  void properties_set_together_place_a_control_once() {
    ui::define_label(kWin, label("lblM", 10, 10, {255, 0, 0}));
    ui::show_window_without_waiting(kWin);
    QWidget* w = ui::testing::control_widget(kWin, "lblM");
    // Counting starts here, after the label has been defined and shown, so only the moves and
    // resizes caused by the batch are counted.
    PlaceCount seen;
    w->installEventFilter(&seen);
    ui::set_properties(kWin, "LBLM", {{"Row", 30.5}, {"Col", 40.25}, {"Width", 7}, {"Height", 3}});
    QCOMPARE(seen.moves, 1);
    QCOMPARE(seen.resizes, 1);
    // QRect takes x, y, width and height. Col 40.25 truncates to x 40 and Row 30.5 to y 30, while
    // the properties below keep their fractions.
    QCOMPARE(w->geometry(), QRect(40, 30, 7, 3));
    QCOMPARE(ui::get_property(kWin, "lblM", "Row").num(), 30.5);
    QCOMPARE(ui::get_property(kWin, "lblM", "Col").num(), 40.25);

    // A batch with a single position property still moves the widget once (moves goes from 1 to
    // 2), and Col stays at 40.
    ui::set_properties(kWin, "lblM", {{"Caption", "ab"}, {"Row", 12}});
    QCOMPARE(ui::get_property(kWin, "lblM", "Caption").text(), std::string("ab"));
    QCOMPARE(w->pos(), QPoint(40, 12));
    QCOMPARE(seen.moves, 2);

    // The batch stops at the unknown name. Col 1, which comes before it, has taken effect; Row 3,
    // which comes after it, has not. So the widget sits at (1, 12) and Row still reads 12.
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error,
        ui::set_properties(kWin, "lblM", {{"Col", 1}, {"NoSuch", 2}, {"Row", 3}}));
    QCOMPARE(w->pos(), QPoint(1, 12));
    QCOMPARE(ui::get_property(kWin, "lblM", "Row").num(), 12);
    // Name cannot be set in a batch, and a batch aimed at a control that does not exist also
    // throws.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             ui::set_properties(kWin, "lblM", {{"Name", "other"}}));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ui::set_properties(kWin, "none", {{"Row", 1}}));

    // An empty control name addresses the window itself, so this batch resizes the window.
    ui::set_properties(kWin, "", {{"Width", 150}, {"Height", 80}});
    QCOMPARE(ui::testing::window_widget(kWin)->size(), QSize(150, 80));
  }

  // A label given the text it shows already is left alone; a new text repaints it.
  void a_caption_written_again_repaints_nothing() {
    auto l = label("lblSame", 10, 10, {0, 0, 255});
    l.text = "12.5";
    l.autosize = true;
    ui::define_label(kWin, l);
    ui::show_window_without_waiting(kWin);
    QWidget* w = ui::testing::control_widget(kWin, "lblSame");
    // The window must be exposed and pending events flushed before the counter is installed, or
    // paints left over from the first show would be counted.
    QVERIFY(QTest::qWaitForWindowExposed(w->window()));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    PaintCount paints;
    w->installEventFilter(&paints);
    const QSize size = w->size();
    // The number 12.5 turns into the caption text "12.5", the same as what is shown, so the
    // counter stays at 0 and the autosized label keeps its size.
    ui::set_property(kWin, "lblSame", "Caption", 12.5);  // reads "12.5", as shown
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 0);
    QCOMPARE(w->size(), size);
    // "12.50" differs from the shown text and is one character longer, so the label repaints and
    // its autosized width grows.
    ui::set_property(kWin, "lblSame", "Caption", "12.50");
    QTRY_VERIFY(paints.count > 0);
    QVERIFY(w->width() > size.width());
  }

  // A caption of blanks leaves its box as it is, unless it is underlined.
  void blank_captions_mark_their_box_only_underlined() {
    auto plain = label("lblBlank", 10, 10, {0, 0, 255});
    plain.width = 60;
    plain.height = 20;
    plain.text = "    ";
    plain.fore = {255, 255, 255};
    plain.font = {"Arial", 12};
    auto under = plain;
    under.name = "lblUnder";
    under.row = 40;
    under.font.underline = true;
    ui::define_label(kWin, plain);
    ui::define_label(kWin, under);
    ui::show_window_without_waiting(kWin);
    // Only each label's own 60×20 box is scanned: columns 10–69, rows 10–29 for the plain label
    // and rows 40–59 for the underlined one. All 1200 pixels of the plain box must stay blue.
    const QImage img = ui::testing::grab(kWin);
    int blank_marks = 0, underline_marks = 0;
    for (int r = 0; r < 20; ++r)
      for (int c = 0; c < 60; ++c) {
        if (img.pixelColor(10 + c, 10 + r) != QColor(0, 0, 255)) ++blank_marks;
        if (img.pixelColor(10 + c, 40 + r) != QColor(0, 0, 255)) ++underline_marks;
      }
    QCOMPARE(blank_marks, 0);
    QVERIFY(underline_marks > 10);
  }

  // Positions beyond the range of int, as a track reckoned from a damaged log reaches:
  // a line keeps its direction, a control its position as given.
  void far_positions_keep_their_direction_data() {
    QTest::addColumn<bool>("stored");
    QTest::newRow("stored line") << true;
    QTest::newRow("line drawn at once") << false;
  }
  void far_positions_keep_their_direction() {
    QFETCH(bool, stored);
    ui::show_window_without_waiting(kWin);
    // Both drawing functions take the same arguments, so the same calls test a stored line, which
    // is replayed on repaint, and a line drawn at once.
    auto line = stored ? ui::draw_line_stored : ui::draw_line_now;
    // Course 45 from (60, 100), sixty nines of miles long; and straight right.
    const double far = 1e60;
    // From row 60, column 100, the far end lies up and to the right by equal amounts, which is a
    // 45-degree course that overflows int at both coordinates.
    line(kWin, 60, 100, 60 - far, 100 + far, {255, 255, 0}, 1);
    // This line runs straight right from column 10 toward column 1e30. The check at column 199,
    // the window's last, shows it reaches the edge.
    line(kWin, 90, 10, 90, 1e30, {0, 255, 255}, 1);
    // Ends far away on both sides draw the part between them.
    line(kWin, -1e300, 5, 1e300, 5, {255, 0, 255}, 1);
    // repaint paints synchronously, so the following grabs include the stored line's replay.
    ui::testing::window_widget(kWin)->repaint();
    // d takes the values 1, 8, …, 43. Points up and to the right of the start must be yellow, and
    // their mirror points up and to the left must stay black, which proves the line kept its
    // direction after its far end was cut down.
    for (int d = 1; d < 50; d += 7) {
      QCOMPARE(at(60 - d, 100 + d), QColor(255, 255, 0));
      QCOMPARE(at(60 - d, 100 - d), QColor(0, 0, 0));
    }
    QCOMPARE(at(90, 199), QColor(0, 255, 255));
    // The horizontal line at row 5 runs from column -1e300 to 1e300, yet it covers the window from
    // its first column (0) to its last (99), as at(row, col) reads it here.
    QCOMPARE(at(0, 5), QColor(255, 0, 255));
    QCOMPARE(at(99, 5), QColor(255, 0, 255));

    // Row keeps the far double exactly as it was given, while the widget itself sits beyond 100000
    // pixels on the same side: y negative, x positive.
    ui::define_label(kWin, label("lblFar", 10, 10, {255, 0, 0}));
    ui::set_property(kWin, "lblFar", "Row", -far);
    ui::set_property(kWin, "lblFar", "Col", 1e300);
    QCOMPARE(ui::get_property(kWin, "lblFar", "Row").num(), -far);
    QWidget* w = ui::testing::control_widget(kWin, "lblFar");
    QVERIFY(w->y() < -100000 && w->x() > 100000);
  }

  void far_lines_are_cut_at_the_far_bound_data() {
    QTest::addColumn<double>("row1");
    QTest::addColumn<double>("col1");
    QTest::addColumn<double>("row2");
    QTest::addColumn<double>("col2");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<QList<int>>("pixels");
    // Each expected result follows from the bound f. From (0, 0) to (4f, 2f), the column is half
    // the row, so the line leaves the reachable range at row f, column f/2, and the result is {0,
    // 0, f, f/2}.
    const double far = ui::kFarPixel;
    QTest::newRow("within reach: as given, fractions dropped")
        << 10.9 << -3.5 << 20.0 << 30.99 << true << QList<int>{10, -3, 20, 30};
    QTest::newRow("one end far: cut where it leaves")
        << 0.0 << 0.0 << 4 * far << 2 * far << true << QList<int>{0, 0, int(far), int(far / 2)};
    // The ends keep their order. Going from (2f, 4f) toward (0.5, 0), the column first reaches f
    // at row f/2, and the near end's row 0.5 is truncated to 0.
    QTest::newRow("the far end given first")
        << 2 * far << 4 * far << 0.5 << 0.0 << true << QList<int>{int(far / 2), int(far), 0, 0};
    QTest::newRow("both ends far, crossing")
        << -3 * far << 7.0 << 3 * far << 7.0 << true << QList<int>{-int(far), 7, int(far), 7};
    // Both rows lie past f, so no part of the line is reachable and there is no line. A NaN or an
    // infinite end gives no line either.
    QTest::newRow("wholly beyond") << 2 * far << 0.0 << 3 * far << 5.0 << false << QList<int>{};
    QTest::newRow("no number") << 0.0 << 0.0 << std::nan("") << 5.0 << false << QList<int>{};
    QTest::newRow("infinite") << 0.0 << 0.0 << HUGE_VAL << 5.0 << false << QList<int>{};
  }
  void far_lines_are_cut_at_the_far_bound() {
    QFETCH(double, row1);
    QFETCH(double, col1);
    QFETCH(double, row2);
    QFETCH(double, col2);
    QFETCH(bool, drawn);
    QFETCH(QList<int>, pixels);
    // An empty optional means there is nothing to draw. When there is a line, all four ends are
    // whole pixels.
    const auto line = ui::pixel_line(row1, col1, row2, col2);
    QCOMPARE(line.has_value(), drawn);
    if (line) QCOMPARE((QList<int>{line->row1, line->col1, line->row2, line->col2}), pixels);
    // A single coordinate is limited to ±kFarPixel, a NaN gives 0, and anything else is truncated
    // toward zero, so -3.9 becomes -3.
    QCOMPARE(ui::pixel(-1e300), -int(ui::kFarPixel));
    QCOMPARE(ui::pixel(std::nan("")), 0);
    QCOMPARE(ui::pixel(-3.9), -3);
  }

  void window_size_changes_keep_the_top_left_corner() {
    QWidget* w = ui::testing::window_widget(kWin);
    // The corner is read before the size changes. Shrinking to 1×2 and growing back must not move
    // it.
    QPoint corner = w->pos();
    ui::set_property(kWin, "", "Width", 1);
    ui::set_property(kWin, "", "Height", 2);
    QCOMPARE(w->size(), QSize(1, 2));
    ui::set_property(kWin, "", "Width", 200);
    ui::set_property(kWin, "", "Height", 100);
    QCOMPARE(w->pos(), corner);
    QCOMPARE(ui::get_property(kWin, "", "Height").num(), 100);
  }

  // Images lie lowest, in the order they were defined (img1 under img2). Labels lie above them,
  // with the earlier label over the later one. The pixel at (7, 7) falls inside both labels: first
  // covers rows 0–9 and columns 0–19, second covers rows 5–14 and columns 5–24.
  void images_lowest_drawings_above_earlier_controls_on_top() {
    ui::define_image(kWin, {.name = "img1", .width = 200, .height = 100, .bitmap = "TOP"});
    ui::define_label(kWin, label("first", 0, 0, {255, 0, 0}));
    ui::define_label(kWin, label("second", 5, 5, {0, 255, 0}));
    ui::define_image(kWin, {.name = "img2", .width = 50, .height = 50, .bitmap = "TOP_"});
    ui::show_window_without_waiting(kWin);
    QCOMPARE(at(7, 7), QColor(255, 0, 0));  // the earlier label covers the later one
    QCOMPARE(at(12, 22), QColor(0, 255, 0));
    // A stored line lies over the images but under the labels.
    ui::draw_line_stored(kWin, 8, 0, 8, 199, {0, 0, 255});
    // At column 100 only images lie under row 8, so the blue line shows there. At column 3, the
    // first label covers it.
    QCOMPARE(at(8, 100), QColor(0, 0, 255));
    QCOMPARE(at(8, 3), QColor(255, 0, 0));
    auto* img1 = ui::testing::control_widget(kWin, "img1");
    auto* img2 = ui::testing::control_widget(kWin, "img2");
    auto* first = ui::testing::control_widget(kWin, "first");
    QVERIFY(z_order(img1) < z_order(img2));
    QVERIFY(z_order(img2) < z_order(first));
  }

  // Brought to the front a control covers the earlier ones; the lowest brought up leaves
  // the next one lowest, so controls defined later still go under all of them.
  void brought_to_front_a_control_covers_the_others() {
    ui::define_image(kWin, {.name = "img1", .width = 200, .height = 100, .bitmap = "TOP"});
    ui::define_label(kWin, label("first", 0, 0, {255, 0, 0}));
    ui::define_label(kWin, label("second", 5, 5, {0, 255, 0}));
    // second is raised before third is defined. The checks show third still goes beneath it, and
    // beneath first as well.
    ui::call_method(kWin, "second", "BringToFront");
    ui::define_label(kWin, label("third", 7, 7, {0, 0, 255}));
    ui::define_image(kWin, {.name = "img2", .width = 50, .height = 50, .bitmap = "TOP_"});
    ui::call_method(kWin, "img1", "BringToFront");
    ui::show_window_without_waiting(kWin);
    QCOMPARE(at(7, 7), QColor(0, 255, 0));
    QCOMPARE(at(3, 3), QColor(255, 0, 0));
    // The pixel at (16, 26) is the bottom-right corner of third (rows 7–16, columns 7–26), which
    // lies outside second's rows 5–14, so blue shows there.
    QCOMPARE(at(16, 26), QColor(0, 0, 255));
    QCOMPARE(at(12, 22), QColor(0, 255, 0));
    // Shorthand for comparing the stacking of controls by name.
    auto z = [](const char* c) { return z_order(ui::testing::control_widget(kWin, c)); };
    QVERIFY(z("third") < z("first"));
    QVERIFY(z("img2") < z("img1"));  // an image rises above the other images only
    QVERIFY(z("img1") < z("third"));
  }

  void stored_drawings_replay_until_erased_immediate_ones_stay() {
    ui::show_window_without_waiting(kWin);
    // Lines take row and column, but the ellipse and gradient calls take column first: the ellipse
    // spans columns 120–140 and rows 20–40, as the check at row 30, column 130 shows.
    ui::draw_line_stored(kWin, 50, 10, 50, 100, {255, 255, 0}, 1);
    ui::draw_filled_ellipse_stored(kWin, 120, 20, 140, 40, {0, 255, 255});
    ui::draw_gradient_stored(kWin, 150, 60, 200, 100, {0, 0, 0}, {0, 0, 250}, false);
    QCOMPARE(ui::stored_drawing_count(kWin), 3);
    ui::testing::window_widget(kWin)->repaint();
    QCOMPARE(at(50, 55), QColor(255, 255, 0));
    QCOMPARE(at(30, 130), QColor(0, 255, 255));
    // The gradient's blue grows from left to right across columns 150–200, so the pixel near its
    // right end is bluer than the one near its left.
    QVERIFY(at(80, 195).blue() > at(80, 152).blue());
    // Once erased, the stored drawings no longer appear, even in the fresh grab made just after.
    ui::erase_stored_drawings(kWin);
    QCOMPARE(at(50, 55), QColor(0, 0, 0));
    ui::draw_line_now(kWin, 60, 10, 60, 100, {255, 0, 255});
    // Text drawn at once, with a box of colour (9, 9, 9) painted behind it, which covers the
    // text's top-left corner at row 70, column 10.
    ui::draw_text_now(kWin, 70, 10, "12", {"Arial", 9}, {255, 255, 255}, true, {9, 9, 9});
    ui::testing::window_widget(kWin)->repaint();
    QCOMPARE(at(60, 50), QColor(255, 0, 255));
    QCOMPARE(at(70, 10), QColor(9, 9, 9));                // the opaque box behind the text
    ui::draw_line_now(kWin, 60, 10, 60, 100, {0, 0, 0});  // erased by drawing over
    QCOMPARE(at(60, 50), QColor(0, 0, 0));
  }

  void label_click_runs_on_button_down_with_its_context() {
    std::string seen;
    auto l = label("lblClick", 0, 0, {0, 0, 0});
    // The action reads the event context while it runs. It must report the window and control
    // names as they were defined, "WinLayer/lblClick", not folded to one case.
    l.on_click = [&] {
      auto ctx = ui::event_context();
      seen = ctx.window + "/" + ctx.control;
    };
    ui::define_label(kWin, l);
    ui::show_window_without_waiting(kWin);
    QTest::mousePress(ui::testing::control_widget(kWin, "lblClick"), Qt::LeftButton);
    // The action has already run after the press alone, before any release arrives.
    QCOMPARE(seen, std::string("WinLayer/lblClick"));
    QTest::mouseRelease(ui::testing::control_widget(kWin, "lblClick"), Qt::LeftButton);
  }

  void label_blinks_every_half_second() {
    auto l = label("lblBlink", 0, 0, {0, 0, 0});
    l.text = "ALARM";
    l.blink = true;
    ui::define_label(kWin, l);
    // A blinking label starts out shown.
    QCOMPARE(ui::get_property(kWin, "lblBlink", "BlinkShown").flag(), true);
    QElapsedTimer clock;
    clock.start();
    QTRY_COMPARE(ui::get_property(kWin, "lblBlink", "BlinkShown").flag(), false);
    // The clock rules out an early toggle: the label must stay shown for at least 450 ms of its
    // half-second period.
    QVERIFY(clock.elapsed() >= 450);
    QTRY_COMPARE(ui::get_property(kWin, "lblBlink", "BlinkShown").flag(), true);
    // Turning blinking off leaves the label shown, whichever phase it was in.
    ui::set_property(kWin, "lblBlink", "Blink", false);
    QCOMPARE(ui::get_property(kWin, "lblBlink", "BlinkShown").flag(), true);
  }

  void timers_switch_by_enabled_and_step_directly() {
    int ticks = 0;
    ui::define_timer(kWin, {.name = "TmrT", .interval_ms = 10, .on_tick = [&] { ++ticks; }});
    // A timer starts disabled. fire_timer runs its action once without enabling it.
    QCOMPARE(ui::get_property(kWin, "TmrT", "Enabled").flag(), false);
    ui::fire_timer(kWin, "TmrT");
    QCOMPARE(ticks, 1);
    ui::set_property(kWin, "TmrT", "Enabled", true);
    // At a 10 ms interval, three ticks arrive well within the default wait of QTRY_VERIFY.
    QTRY_VERIFY(ticks >= 3);
    ui::set_property(kWin, "TmrT", "Enabled", false);
    int now = ticks;
    // Once disabled, no tick arrives even after a full interval has passed.
    ui::testing::run_past_a_tick(kWin, "TmrT");
    QCOMPARE(ticks, now);
  }

  void release_runs_release_action_and_ends_the_loop() {
    ui::WindowSpec spec;
    spec.name = "WinLoop";
    spec.width = 50;
    spec.height = 50;
    std::vector<std::string> order;
    spec.on_init = [&] { order.push_back("init"); };
    spec.on_release = [&] { order.push_back("release"); };
    ui::define_window(spec);
    // The zero-delay single shot fires only once the nested loop below starts handling events, so
    // the release happens inside that loop.
    QTimer::singleShot(0, [] { ui::release_window("WinLoop"); });
    ui::run_nested_message_loop("WinLoop");
    order.push_back("returned");
    // on_init runs when the window is defined. on_release runs before the nested loop returns, and
    // then the loop returns.
    QCOMPARE(order, (std::vector<std::string>{"init", "release", "returned"}));
    QVERIFY(!ui::window_exists("WinLoop"));
  }

  void alt_f4_runs_the_windows_own_action_or_closes_it() {
    int own = 0;
    // A hot key on Alt+F4 replaces closing. The key sent to a label reaches the window's action,
    // and the window stays.
    ui::define_hot_key(kWin, "Alt+F4", [&] { ++own; });
    ui::define_label(kWin, label("lblK", 0, 0, {0, 0, 0}));
    ui::show_window_without_waiting(kWin);
    QTest::keyClick(ui::testing::control_widget(kWin, "lblK"), Qt::Key_F4, Qt::AltModifier);
    QCOMPARE(own, 1);
    QVERIFY(ui::window_exists(kWin));
    // A close request from the window manager runs the same action, so own reaches 2 and the
    // window still exists.
    ui::testing::window_widget(kWin)->close();  // the window manager's close request
    QCOMPARE(own, 2);

    ui::WindowSpec plain;
    plain.name = "WinPlain";
    bool released = false;
    plain.on_release = [&] { released = true; };
    ui::define_window(plain);
    ui::show_window_without_waiting("WinPlain");
    // A window without such a hot key closes on Alt+F4: on_release runs and the window is removed.
    QTest::keyClick(ui::testing::window_widget("WinPlain"), Qt::Key_F4, Qt::AltModifier);
    QVERIFY(released);
    QVERIFY(!ui::window_exists("WinPlain"));
  }

  void an_event_to_an_object_without_type_data_reaches_it_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("a key") << int(QEvent::KeyPress);
    QTest::newRow("a press") << int(QEvent::MouseButtonPress);
    QTest::newRow("a release") << int(QEvent::MouseButtonRelease);
    QTest::newRow("a show") << int(QEvent::Show);
    QTest::newRow("an activation") << int(QEvent::WindowActivate);
  }

  // Keys typed and clicks made into a page go on to the browser engine's own items,
  // built without run-time type data: they pass the hot keys and the event function by
  // and reach the item.
  void an_event_to_an_object_without_type_data_reaches_it() {
    QFETCH(int, type);
    int own = 0, events = 0;
    ui::define_hot_key(kWin, "Alt+F4", [&] { ++own; });
    // Both the hot key and the event function increase own, so own staying at 0 proves that
    // neither one saw the event.
    ui::set_event_function([&own](const std::string&, int, long long, long long) {
      ++own;
      return 1;
    });
    ui::show_window_without_waiting(kWin);
    QObject owner;
    QObject* item = object_without_type_data(&owner, &events);
    const QPointF at(5, 5);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    // The mouse event is built for every row but is only sent for the press and release rows. Show
    // and activation go as plain events, and the key row sends Alt+F4.
    QMouseEvent mouse(QEvent::Type(type), at, at, Qt::LeftButton, Qt::LeftButton, {});
    QEvent plain{QEvent::Type(type)};
    QEvent* event = type == QEvent::KeyPress ? &key
                    : type == QEvent::Show || type == QEvent::WindowActivate
                        ? &plain
                        : static_cast<QEvent*>(&mouse);
    QCoreApplication::sendEvent(item, event);
    // The default function is restored before the checks, so a failed comparison cannot leave a
    // handler holding a reference to own, a local variable of this function.
    ui::set_event_function(ui::default_event_function);
    // The item receives the event exactly once.
    QCOMPARE(events, 1);
    QCOMPARE(own, 0);
  }

  void sunken_labels_have_the_client_edge_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("transparent");
    // Sizes of readouts that are shown sunken. The transparent row shows the edge over the
    // window's black instead of the label's green.
    QTest::newRow("zone readout") << 50 << 28 << false;
    QTest::newRow("course readout") << 115 << 30 << false;
    QTest::newRow("transparent") << 40 << 20 << true;
  }

  // Outer shadow over highlight, inner dark shadow over light, the bottom and right lines
  // to the corners; the text, even one too long for the label, stays inside the edge.
  void sunken_labels_have_the_client_edge() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, transparent);
    auto l = label("lblSunk", 10, 20, {64, 96, 64});
    l.width = width;
    l.height = height;
    l.sunken = true;
    l.transparent = transparent;
    l.text = "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";
    l.font = {"Arial", 20, true};
    l.fore = {255, 0, 0};
    ui::define_label(kWin, l);
    const QImage img = ui::testing::grab(kWin);
    const QColor shadow(128, 128, 128), highlight(255, 255, 255), dark(64, 64, 64),
        light(192, 192, 192);
    // bottom and right are the label's last row and column. For 50×28 at row 10, column 20, that
    // is rows 10–37 and columns 20–69.
    const int top = 10, left = 20, bottom = 10 + height - 1, right = 20 + width - 1;
    auto px = [&](int r, int c) { return img.pixelColor(c, r); };
    for (int c = left; c <= right; ++c) {
      // The top row is shadow up to the right corner, which belongs to the highlight of the
      // right-hand line. The second row is dark from left+1 to right-2 and light at right-1, where
      // the inner right line takes over.
      QCOMPARE(px(top, c), c < right ? shadow : highlight);
      QCOMPARE(px(bottom, c), highlight);
      if (c > left && c < right) {
        QCOMPARE(px(top + 1, c), c < right - 1 ? dark : light);
        QCOMPARE(px(bottom - 1, c), light);
      }
    }
    for (int r = top; r <= bottom; ++r) {
      // The columns mirror the rows: the left line is shadow down to the bottom corner, which
      // belongs to the bottom highlight.
      QCOMPARE(px(r, left), r < bottom ? shadow : highlight);
      QCOMPARE(px(r, right), highlight);
      if (r > top && r < bottom) {
        QCOMPARE(px(r, left + 1), r < bottom - 1 ? dark : light);
        QCOMPARE(px(r, right - 1), light);
      }
    }
    // The text shows inside the edge.
    bool text = false;
    // The scan starts two pixels inside each side, so the edge's white highlight, with red 255, is
    // not taken for red text.
    for (int r = top + 2; r <= bottom - 2; ++r)
      for (int c = left + 2; c <= right - 2; ++c) text = text || px(r, c).red() > 200;
    QVERIFY(text);
  }

  void label_lines_lie_one_cell_height_apart_data() {
    QTest::addColumn<QString>("font");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("pitch");
    // A blank line has no ink, so the next start lies two lines down: 42, twice the Times 14 pitch
    // of 21. A lone CR and a lone LF each break a line as well.
    QTest::newRow("Times 14, CR LF") << "Times" << 14 << "Ж\r\nЖ\r\nЖ" << false << 21;
    QTest::newRow("Times 14, blank line") << "Times" << 14 << "Ж\r\n\r\nЖ" << false << 42;
    QTest::newRow("Times 14, lone CR and LF") << "Times" << 14 << "Ж\rЖ\nЖ" << false << 21;
    QTest::newRow("Times 14, wrapped") << "Times" << 14 << "ЖЖЖ ЖЖЖ ЖЖЖ" << true << 21;
    QTest::newRow("Arial 16") << "Arial" << 16 << "Ж\r\nЖ\r\nЖ" << false << 23;
  }

  // The platform spaces a label's lines by the font's ascent plus descent, without the
  // line gap that Qt's line spacing adds.
  void label_lines_lie_one_cell_height_apart() {
    QFETCH(QString, font);
    QFETCH(int, size);
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(int, pitch);
    auto l = label("lblLines", 0, 0, {0, 0, 0});
    // With the label narrowed to 60 pixels, the three words land on separate lines. At 150 pixels,
    // each given line fits whole.
    l.width = wrap ? 60 : 150;
    l.height = 100;
    l.text = text.toStdString();
    l.font = {font.toStdString(), double(size)};
    l.fore = {255, 255, 255};
    l.wrap = wrap;
    ui::define_label(kWin, l);
    // Columns 0–149 are the whole width of the widest label, which stands at column 0.
    const QList<int> starts = ink_starts(ui::testing::grab(kWin), 150);
    // Without at least two lines there is no pitch to check. The message reports how many lines
    // were found.
    QVERIFY2(starts.size() >= 2, qPrintable(QString::number(starts.size())));
    for (int i = 1; i < starts.size(); ++i) QCOMPARE(starts[i] - starts[i - 1], pitch);
  }

  void autosized_labels_are_as_tall_as_their_lines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("height");
    // An autosized label is 21 pixels tall per line in Times 14, the same as the pitch above, and
    // a blank line counts as a line: 3 × 21 = 63.
    QTest::newRow("one line") << "Ж" << 21;
    QTest::newRow("three lines") << "Ж\r\nЖ\r\nЖ" << 63;
    QTest::newRow("a blank line") << "Ж\r\n\r\nЖ" << 63;
  }

  void autosized_labels_are_as_tall_as_their_lines() {
    QFETCH(QString, text);
    QFETCH(int, height);
    auto l = label("lblFit", 0, 0, {0, 0, 0});
    l.text = text.toStdString();
    l.font = {"Times", 14};
    l.autosize = true;
    ui::define_label(kWin, l);
    QCOMPARE(ui::get_property(kWin, "lblFit", "Height").num(), height);
  }

  void symbol_fonts_show_their_glyphs() {
    auto l = label("lblSym", 0, 0, {0, 0, 0});
    l.font = {"WingDings", 20};
    l.text = "\u008C";  // the filled circled digit one
    l.autosize = true;
    ui::define_label(kWin, l);
    // A width over 5 pixels shows that the autosized label measured the character in the symbol
    // font.
    QVERIFY(ui::get_property(kWin, "lblSym", "Width").num() > 5);
  }

  void text_width_is_the_width_a_label_draws_data() {
    QTest::addColumn<QString>("font");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("text");
    QTest::newRow("wide capitals, the default font") << "Arial" << 9.0 << false << "ШЖЩЮШЖЩЮ";
    QTest::newRow("narrow letters") << "Arial" << 11.0 << false << "illicit little";
    QTest::newRow("bold serif") << "Times" << 12.0 << true << "Удалить данные";
    // The symbol row checks the measure against the glyphs that a symbol font draws for these
    // characters.
    QTest::newRow("a symbol font's glyph") << "Wingdings" << 20.0 << false << "\u008C\u008D";
  }

  // The ink of a left-aligned line ends where its measured width does.
  void text_width_is_the_width_a_label_draws() {
    QFETCH(QString, font);
    QFETCH(double, size);
    QFETCH(bool, bold);
    QFETCH(QString, text);
    auto l = label("lblWide", 10, 10, {0, 0, 0});
    l.width = 180;
    l.height = 40;
    l.text = text.toStdString();
    l.font = {font.toStdString(), size, bold};
    l.fore = {255, 255, 255};
    // A transparent label on the window's black leaves only the white ink of the text differing
    // from black.
    l.transparent = true;
    ui::define_label(kWin, l);
    // The width is measured with the same font and text that the label draws, and it must fit
    // inside the label's 180 pixels.
    const int width = ui::text_width(l.font, l.text);
    QVERIFY2(width > 0 && width < 180, qPrintable(QString::number(width)));
    const QImage img = ui::testing::grab(kWin);
    int last = -1;
    // last ends as the rightmost column, anywhere in the window, that holds a non-black pixel.
    for (int c = 0; c < img.width(); ++c)
      for (int r = 0; r < img.height(); ++r)
        if (img.pixelColor(c, r) != QColor(0, 0, 0)) last = c;
    // The label starts at column 10, so an ink end at column 110 gives ends = 101. The check
    // allows the ink to stop up to 4 columns short of the measured width, or 1 column past it.
    const int ends = last + 1 - 10;
    QVERIFY2(ends <= width + 1 && ends >= width - 4,
             qPrintable(QString("ink ends at %1, measured %2").arg(ends).arg(width)));
  }

  void a_drop_down_drops_the_height_it_is_given_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("more lines than fit") << 38 << 0 << true;
    // chosen counts from 1, with 0 meaning nothing chosen, so 38 is the last line.
    QTest::newRow("more lines, the last one chosen") << 38 << 38 << true;
    QTest::newRow("fewer lines than fit") << 3 << 1 << false;
  }
  void a_drop_down_drops_the_height_it_is_given() {
    QFETCH(int, items);
    QFETCH(int, chosen);
    QFETCH(bool, scrolls);
    // The height the popup is given, in pixels.
    const int drop = 420;
    ui::DropDownSpec spec;
    spec.name = "cboList";
    spec.row = 5;
    spec.col = 5;
    spec.width = 100;
    spec.dropdown_height = drop;
    // Lines wider than the field.
    for (int i = 1; i <= items; ++i)
      spec.items.push_back("line " + std::to_string(i) + "  | 01.02.2003");
    spec.chosen = chosen;
    spec.font = {"Courier", 11};
    ui::define_drop_down(kWin, spec);
    ui::show_window_without_waiting(kWin);
    // The drop-down must be a QComboBox for the popup calls below.
    auto* box = qobject_cast<QComboBox*>(ui::testing::control_widget(kWin, "cboList"));
    QVERIFY(box);
    box->showPopup();
    // The list opens in its own popup window, and that window's geometry is the area dropped.
    QWidget* popup = box->view()->window();
    QTRY_VERIFY(popup->isVisible());
    const QRect dropped = popup->geometry();
    QScrollBar* bar = box->view()->verticalScrollBar();
    // These are read while the popup is shown. A scroll range above 0 means there are more lines
    // than fit.
    const bool scrolled = bar->maximum() > 0;
    // The viewport must be at least as wide as the widest line, so lines wider than the field are
    // not cut off.
    const bool lines_whole = box->view()->viewport()->width() >= box->view()->sizeHintForColumn(0);
    // Index chosen - 1 is the chosen line. With 38 lines and the last one chosen, the list must
    // have scrolled for that line to meet the viewport.
    const bool chosen_shown =
        chosen == 0 || box->view()->viewport()->rect().intersects(
                           box->view()->visualRect(box->model()->index(chosen - 1, 0)));
    box->hidePopup();
    // With more lines than fit, the popup takes exactly the given height. With fewer lines, it is
    // shorter.
    if (scrolls)
      QCOMPARE(dropped.height(), drop);
    else
      QVERIFY(dropped.height() < drop);
    // The popup opens directly beneath the field, starting at the global position of the field's
    // bottom edge.
    QCOMPARE(dropped.top(), box->mapToGlobal(QPoint(0, box->height())).y());
    QCOMPARE(scrolled, scrolls);
    QVERIFY(chosen_shown);
    QVERIFY(dropped.width() >= box->width());
    QVERIFY(lines_whole);
  }
};

ORVEX_QTEST_MAIN(LayerTest)
#include "test_layer.moc"
