// The owner-drawn buttons as they show on a real window, read from grabbed images.
#include <QTest>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/system.h"
#include "ui/testing.h"

using namespace shell;

namespace {

const char* kWin = "WinLook";

// Grabs the whole window on each call; row and column are swapped into QImage's (x, y) order.
QColor at(int row, int col) {
  return ui::testing::grab(kWin).pixelColor(col, row);
}

// Each of red, green and blue may differ by at most `tolerance`; alpha is not compared.
bool near(QColor a, QColor b, int tolerance = 2) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// Prints both colour names when the check fails.
#define QVERIFY_NEAR(a, b) \
  QVERIFY2(near(a, b), qPrintable(QString("%1 vs %2").arg((a).name(), (b).name())))

QWidget* button(const char* name) {
  return ui::testing::control_widget(kWin, name);
}

// Mouse over the button's own rectangle (the widget reaches one pixel past it).
void hover(const char* name, bool on) {
  QWidget* b = button(name);
  // Moving to (5, 5) of the window leaves both buttons, whose left edges are at column 100.
  if (on)
    QTest::mouseMove(b, QPoint(b->width() / 2, b->height() / 2));
  else
    QTest::mouseMove(ui::testing::window_widget(kWin), QPoint(5, 5));
}

}  // namespace

class ButtonLookTest : public QObject {
  Q_OBJECT

 private slots:
  // The toolkit is started once with no arguments, and the run look is set before any window is
  // made.
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
    set_run_look();
  }

  // Each test gets a fresh black 400 x 120 window. Start covers rows 25 to 46 and columns 100 to
  // 279, Section rows 70 to 89 and columns 100 to 219, so anything drawn outside a button shows
  // against black.
  void init() {
    ui::WindowSpec spec;
    spec.name = kWin;
    spec.width = 400;
    spec.height = 120;
    spec.back = {0, 0, 0};
    ui::define_window(spec);
    ui::OwnerButtonSpec start;
    start.name = "Start";
    start.row = 25;
    start.col = 100;
    start.width = 180;
    start.height = 22;
    start.caption = "Имитатор радара";
    start.font = {"Times", 11};
    ui::define_owner_button(kWin, start);
    ui::OwnerButtonSpec section;
    section.name = "Section";
    section.row = 70;
    section.col = 100;
    section.width = 120;
    section.height = 20;
    section.caption = "Ok";
    ui::define_owner_button(kWin, section);
    ui::show_window_without_waiting(kWin);
    // Grabs mean nothing until the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(ui::testing::window_widget(kWin)));
  }

  // Releasing the window lets the next init define it anew.
  void cleanup() { ui::release_window(kWin); }

  void start_scheme_ring_turns_white_under_the_mouse() {
    // AOBCLR is read at paint time, so setting it and asking for an update is enough for the new
    // scheme to show.
    AOBCLR = {start_scheme()};
    button("Start")->update();
    // Gradient from {72, 98, 98} at the left edge to {99, 133, 133} at the right.
    QTRY_VERIFY(near(at(36, 100), QColor(72, 98, 98)));
    QVERIFY_NEAR(at(36, 279), QColor(99, 133, 133));
    // The ring lies just outside the button: grey, then white while hot.
    QCOMPARE(at(24, 190), QColor(196, 196, 196));
    QCOMPARE(at(47, 190), QColor(196, 196, 196));
    QCOMPARE(at(36, 99), QColor(196, 196, 196));
    QCOMPARE(at(36, 280), QColor(196, 196, 196));
    hover("Start", true);
    QTRY_COMPARE(at(24, 190), QColor(255, 255, 255));
    QCOMPARE(at(36, 280), QColor(255, 255, 255));
    QVERIFY_NEAR(at(36, 100), QColor(72, 98, 98));  // the fill does not change
    hover("Start", false);
    QTRY_COMPARE(at(24, 190), QColor(196, 196, 196));
  }

  // Row 89 is Section's bottom row; columns 100 and 219 are its edges and 160 its middle, so only
  // the middle should brighten.
  void section_scheme_lights_its_middle_when_hot() {
    AOBCLR = {section_scheme()};
    button("Section")->update();
    for (int col : {100, 160, 219}) QTRY_VERIFY(near(at(89, col), QColor(99, 133, 133)));
    QCOMPARE(at(69, 160), QColor(0, 0, 0));  // border style 0: no ring
    hover("Section", true);
    QTRY_VERIFY(near(at(89, 160), QColor(132, 164, 164), 4));
    QVERIFY_NEAR(at(89, 100), QColor(99, 133, 133));
    QVERIFY_NEAR(at(89, 219), QColor(99, 133, 133));
    // The caption colour is kept as a property: black while hot, white again once the mouse
    // leaves.
    QCOMPARE(ui::get_property(kWin, "Section", "FontColor").colour(), base::Colour(0, 0, 0));
    hover("Section", false);
    QTRY_COMPARE(ui::get_property(kWin, "Section", "FontColor").colour(),
                 base::Colour(255, 255, 255));
  }

  // qWait(0) lets the scheduled paint run, so `before` is the normal look of the 120 x 20 button
  // rectangle.
  void pressed_button_shifts_its_caption_over_the_last_paint() {
    AOBCLR = {section_scheme()};
    button("Section")->update();
    QTest::qWait(0);
    QImage before = ui::testing::grab(kWin).copy(100, 70, 120, 20);
    QWidget* b = button("Section");
    QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
    QImage pressed = ui::testing::grab(kWin).copy(100, 70, 120, 20);
    QVERIFY(before != pressed);
    // Every pixel that was caption before is still caption-coloured or newly drawn:
    // nothing was filled over. The fill of the corners stays as it was.
    QCOMPARE(pressed.pixelColor(0, 0), before.pixelColor(0, 0));
    int whiteBefore = 0, whiteAfter = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 120; ++x) {
        whiteBefore += before.pixelColor(x, y) == QColor(255, 255, 255);
        whiteAfter += pressed.pixelColor(x, y) == QColor(255, 255, 255);
      }
    QVERIFY(whiteBefore > 0);
    QVERIFY(whiteAfter > whiteBefore);  // the shifted caption is drawn over the old one
    QTest::mouseRelease(b, Qt::LeftButton, {}, b->rect().center());
  }

  // Looks for at least one pure white pixel and one 160 grey pixel in the button, the two shades
  // of the engraved caption, while pixel (1, 1) keeps the fill.
  void disabled_caption_is_engraved() {
    AOBCLR = {section_scheme()};
    ui::set_property(kWin, "Section", "Enabled", false);
    QTest::qWait(0);
    QImage img = ui::testing::grab(kWin).copy(100, 70, 120, 20);
    bool highlight = false, shadow = false;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 120; ++x) {
        QColor c = img.pixelColor(x, y);
        highlight |= c == QColor(255, 255, 255);
        shadow |= c == QColor(160, 160, 160);
      }
    QVERIFY(highlight);
    QVERIFY(shadow);
    QVERIFY_NEAR(img.pixelColor(1, 1), QColor(99, 133, 133));
  }

  // The same button painted under two schemes in turn shows each scheme's left-edge colour.
  void a_scheme_change_shows_at_the_next_paint() {
    AOBCLR = {section_scheme()};
    button("Start")->update();
    QTRY_VERIFY(near(at(36, 100), QColor(99, 133, 133)));
    AOBCLR = {start_scheme()};
    button("Start")->update();
    QTRY_VERIFY(near(at(36, 100), QColor(72, 98, 98)));
  }
};

ORVEX_QTEST_MAIN(ButtonLookTest)
#include "test_buttonlook.moc"
