// Masked fields, the date picker and group frames of the toolkit layer on a real window; and a
// blinking label, which is shown and hidden whole.
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "ui/controls.h"
#include "ui/inputs.h"
#include "ui/masked.h"
#include "ui/system.h"
#include "ui/testing.h"

namespace {

// Every test works on this one window. init defines it together with its frame and fields, and
// cleanup releases it.
const char* const kWin = "WinMasked";
const char* const kNines = "999999999999999999999";  // more digits than a double holds

QWidget* widget(const char* control) {
  return ui::testing::control_widget(kWin, control);
}

base::Value prop(const char* control, const char* name) {
  return ui::get_property(kWin, control, name);
}

// The click lands at the widget's centre, and QTRY_VERIFY waits until the focus has actually
// arrived.
void click(const char* control) {
  QWidget* w = widget(control);
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
  QTRY_VERIFY(w->hasFocus());
}

// A click that brings the focus selects the whole text, so typing replaces it.
void type(const char* control, const QString& text) {
  // The field must not have the focus already. Only a click that brings the focus selects the
  // text.
  QVERIFY(!widget(control)->hasFocus());
  click(control);
  // An empty text skips the selection check.
  QVERIFY(static_cast<QLineEdit*>(widget(control))->hasSelectedText() || text.isEmpty());
  QTest::keyClicks(widget(control), text);
}

// Text that arrives other than by the keys: from the clipboard by Ctrl+V, Shift+Insert
// or the context menu's paste, from the selection by a middle click, or dropped; the
// click and the drop at the field's left edge.
void deliver(const char* control, const QString& how, const QString& text) {
  QWidget* w = widget(control);
  // Every way of delivering starts from the clipboard. A middle click also puts the text in the
  // selection buffer.
  QGuiApplication::clipboard()->setText(text);
  if (how == "Ctrl+V") {
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
  } else if (how == "Shift+Insert") {
    QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
  } else if (how == "context menu") {
    // The menu event is sent straight to the field, and the menu that opens is then found as the
    // active popup.
    QContextMenuEvent menu_event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                 w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &menu_event);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* paste = nullptr;
    // The paste action is found by its label with the mnemonic ampersand. The menu is closed
    // before the action is triggered.
    for (QAction* a : menu->actions())
      if (a->text().startsWith("&Paste")) paste = a;
    menu->close();
    QVERIFY(paste);
    paste->trigger();
  } else if (how == "middle click") {
    QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
    QTest::mouseClick(w, Qt::MiddleButton, {}, QPoint(1, w->height() / 2));
  } else if (how == "drop") {
    QMimeData data;
    data.setText(text);
    const QPoint at(1, w->height() / 2);
    // Both steps of the drag are sent by hand, and the field must accept the enter as well as the
    // drop.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(w, &drop);
    QVERIFY(drop.isAccepted());
  } else {
    QFAIL(qPrintable("no way " + how));
  }
}

std::vector<std::string> g_events;  // "got name" / "lost name text"

void got() {
  // Records the field that gains the focus, as named by the event context.
  g_events.push_back("got " + ui::event_context().control);
}

void lost() {
  const std::string name = ui::event_context().control;
  // Reads Text while the lost-focus action runs, so the record shows the text as it stands at that
  // moment.
  g_events.push_back("lost " + name + " " + ui::get_property(kWin, name, "Text").text());
}

}  // namespace

class MaskedTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
  }

  void init() {
    g_events.clear();
    // A 300×200 window with a black background. Pixels that no control covers read (0, 0, 0).
    ui::define_window({.name = kWin, .width = 300, .height = 200, .back = {0, 0, 0}});
    // The frame is defined first, so it lies on top of the fields inside it.
    ui::define_frame(kWin, {.name = "frm", .row = 0, .col = 0, .width = 300, .height = 120});
    // txtN has three whole digits, one decimal and no place for a sign, and it alone of the
    // numeric fields runs focus actions. txtS has two whole digits. txtG's first place takes a
    // sign. txtW holds the 21 nines. txtT is a time field holding text.
    ui::define_masked_field(kWin, {.name = "txtN",
                                   .row = 10,
                                   .col = 10,
                                   .width = 60,
                                   .height = 24,
                                   .mask = "999.9",
                                   .numeric = true,
                                   .value = 0.0,
                                   .back = {240, 240, 240},
                                   .on_got_focus = got,
                                   .on_lost_focus = lost});
    ui::define_masked_field(kWin, {.name = "txtS",
                                   .row = 10,
                                   .col = 100,
                                   .width = 60,
                                   .height = 24,
                                   .mask = "99.9",
                                   .numeric = true,
                                   .value = 12.0});
    ui::define_masked_field(kWin, {.name = "txtG",
                                   .row = 50,
                                   .col = 100,
                                   .width = 60,
                                   .height = 24,
                                   .mask = "#99.9",
                                   .numeric = true,
                                   .value = 0.0});
    ui::define_masked_field(kWin, {.name = "txtW",
                                   .row = 10,
                                   .col = 170,
                                   .width = 120,
                                   .height = 24,
                                   .mask = kNines,
                                   .numeric = true,
                                   .value = 0.0});
    ui::define_masked_field(kWin, {.name = "txtT",
                                   .row = 50,
                                   .col = 10,
                                   .width = 60,
                                   .height = 24,
                                   .mask = "99:99",
                                   .value = "00:06",
                                   .on_got_focus = got,
                                   .on_lost_focus = lost});
    // The window is activated and waited for, because focus and clicks only take effect in the
    // active window.
    ui::show_window_without_waiting(kWin);
    ui::testing::window_widget(kWin)->activateWindow();
    QTRY_VERIFY(ui::testing::window_widget(kWin)->isActiveWindow());
    // The focus starts on a field without actions.
    ui::set_focus(kWin, "txtS");
    QTRY_VERIFY(widget("txtS")->hasFocus());
    // Focus events caused during the setup are dropped, so each test records only its own.
    g_events.clear();
  }

  void cleanup() { ui::release_window(kWin); }

  // A value put into a numeric field shows as the mask lays it, and reads back so.
  void a_value_set_shows_as_the_mask_lays_it_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("read");
    // The minus takes the sign place, and the empty tens digit shows as a space.
    QTest::newRow("negative in a signed mask") << "txtG" << -2.5 << "- 2.5" << -2.5;
    QTest::newRow("negative of two digits") << "txtG" << -12.0 << "-12.0" << -12.0;
    // A number that the mask cannot hold shows as the nearest one it holds.
    QTest::newRow("too many whole digits") << "txtS" << 123.4 << "99.9" << 99.9;
    // 99.96 rounds to 100.0, which the mask cannot hold, so the value becomes 99.9.
    QTest::newRow("rounded up past the mask") << "txtS" << 99.96 << "99.9" << 99.9;
    QTest::newRow("negative, too many whole digits") << "txtG" << -123.0 << "-99.9" << -99.9;
    // txtN has no place for a sign, so -5 becomes 0.0, laid out right-aligned in the three whole
    // places.
    QTest::newRow("negative with no place for the minus") << "txtN" << -5.0 << "  0.0" << 0.0;
    // A double reads 21 nines as 1e21, of 22 digits; the nines are that very number.
    QTest::newRow("21 nines as a double reads them") << "txtW" << 1e21 << kNines << 1e21;
  }

  void a_value_set_shows_as_the_mask_lays_it() {
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(double, read);
    const std::string name = field.toStdString();
    ui::set_property(kWin, name, "Value", value);
    QCOMPARE(QString::fromStdString(prop(name.c_str(), "Text").text()), text);
    QCOMPARE(prop(name.c_str(), "Value").num(), read);
  }

  void numbers_show_right_aligned_with_the_mask_decimals() {
    QCOMPARE(prop("txtN", "Text").text(), std::string("  0.0"));
    QCOMPARE(prop("txtS", "Text").text(), std::string("12.0"));
    QCOMPARE(prop("txtN", "Value").num(), 0.0);
    ui::set_property(kWin, "txtS", "Value", 7.25);
    // A value that is set gets rounded: 7.25 becomes 7.3. The field then reads back the shown 7.3,
    // not the 7.25 that was given.
    QCOMPARE(prop("txtS", "Text").text(), std::string(" 7.3"));
    QCOMPARE(prop("txtS", "Value").num(), 7.3);
    // A time field's value is its text.
    QCOMPARE(prop("txtT", "Value").text(), std::string("00:06"));
    QCOMPARE(prop("txtN", "InputMask").text(), std::string("999.9"));
  }

  void typing_replaces_the_text_and_leaving_tidies_it_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");  // the text after leaving
    // A number typed into a field is aligned to the right, and its decimals are filled in when the
    // field is left.
    QTest::newRow("whole number") << "txtN"
                                  << "45"
                                  << " 45.0";
    QTest::newRow("three digits") << "txtN"
                                  << "360"
                                  << "360.0";
    QTest::newRow("point jumps to the decimals") << "txtN"
                                                 << "5.5"
                                                 << "  5.5";
    QTest::newRow("comma jumps to the decimals") << "txtN"
                                                 << "45,5"
                                                 << " 45.5";
    QTest::newRow("comma after three digits") << "txtN"
                                              << "360,5"
                                              << "360.5";
    // Letters are dropped and only the 1 goes in, giving 1.0.
    QTest::newRow("letters refused") << "txtN"
                                     << "a1b"
                                     << "  1.0";
    // Typed digits fill the places from left to right, and digits without a place are dropped, so
    // 1234 gives 12.3 and no rounding happens.
    QTest::newRow("too many digits") << "txtS"
                                     << "1234"
                                     << "12.3";
    // The sign stands in the place that takes one, however far from the digits.
    QTest::newRow("minus in a signed mask") << "txtG"
                                            << "-2,5"
                                            << "- 2.5";
    QTest::newRow("minus before two digits") << "txtG"
                                             << "-12.5"
                                             << "-12.5";
    QTest::newRow("three digits in a signed mask") << "txtG"
                                                   << "999.9"
                                                   << "999.9";
    // The digits typed are kept, also beyond what a double can tell apart.
    QTest::newRow("21 nines") << "txtW" << kNines << kNines;
    QTest::newRow("21 digits") << "txtW"
                               << "123456789012345678901"
                               << "123456789012345678901";
    QTest::newRow("time") << "txtT"
                          << "1230"
                          << "12:30";
    // Only the digits 0 and 1 go in, filling the hour as 01, and leaving the field fills the
    // minutes with 00.
    QTest::newRow("time digits only") << "txtT"
                                      << "x0a1"
                                      << "01:00";
    // An unfinished time shows as it reads: each part's number in two digits.
    QTest::newRow("time of one digit") << "txtT"
                                       << "6"
                                       << "06:00";
    QTest::newRow("time of three digits") << "txtT"
                                          << "123"
                                          << "12:03";
    // No digit given: there is no time to tidy, and the field stays blank.
    QTest::newRow("time without a digit") << "txtT"
                                          << "x"
                                          << "  :  ";
  }

  void typing_replaces_the_text_and_leaving_tidies_it() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, left);
    const std::string name = field.toStdString();
    // init gave txtS the focus. Clicking txtN first takes it away, so the click inside type()
    // brings the focus and selects the text.
    if (name == "txtS") click("txtN");
    type(name.c_str(), typed);
    // Leaving by a click on another field is what tidies the text.
    click(name == "txtS" ? "txtN" : "txtS");
    QCOMPARE(QString::fromStdString(prop(name.c_str(), "Text").text()), left);
  }

  // The decimal key of the keypad gives "." or, on a Russian layout, ","; both are the point.
  void the_keypad_decimal_key_is_the_point_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("point") << ".";
    QTest::newRow("comma of a Russian layout") << ",";
  }

  void the_keypad_decimal_key_is_the_point() {
    QFETCH(QString, key);
    type("txtN", "45");
    const Qt::Key code = key == "." ? Qt::Key_Period : Qt::Key_Comma;
    // The keypad's decimal key is sent with the character it produces, "." or ",". Either one
    // moves the typing to the decimals.
    QTest::sendKeyEvent(QTest::KeyAction::Click, widget("txtN"), code, key, Qt::KeypadModifier);
    QTest::keyClick(widget("txtN"), Qt::Key_5, Qt::KeypadModifier);
    click("txtS");
    QCOMPARE(prop("txtN", "Text").text(), std::string(" 45.5"));
    QCOMPARE(prop("txtN", "Value").num(), 45.5);
  }

  // Whatever way text arrives, it goes in as the keys that type it would: a comma in a
  // number is the point and the mask places every character. The field is cleared first.
  void text_that_arrives_goes_in_as_typed_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("left");  // the text after leaving
    QTest::newRow("Ctrl+V, a comma") << "Ctrl+V"
                                     << "txtN"
                                     << "45,5"
                                     << " 45.5";
    QTest::newRow("Shift+Insert, a comma") << "Shift+Insert"
                                           << "txtN"
                                           << "5,5"
                                           << "  5.5";
    // Text that arrives is cut off, not rounded: 7, comma, 2 fill txtS's places, and the 5 has no
    // place left, so the result is 7.2, unlike the 7.3 of a set value.
    QTest::newRow("context menu, a comma") << "context menu"
                                           << "txtS"
                                           << "7,25"
                                           << " 7.2";
    QTest::newRow("middle click, a comma") << "middle click"
                                           << "txtN"
                                           << "2,5"
                                           << "  2.5";
    QTest::newRow("drop, a comma") << "drop"
                                   << "txtN"
                                   << "4,1"
                                   << "  4.1";
    QTest::newRow("Ctrl+V, a clock") << "Ctrl+V"
                                     << "txtT"
                                     << "12:30"
                                     << "12:30";
  }

  void text_that_arrives_goes_in_as_typed() {
    QFETCH(QString, how);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, left);
    // Only desktops with a selection buffer can paste by a middle click.
    if (how == "middle click" && !QGuiApplication::clipboard()->supportsSelection())
      QSKIP("no selection to paste here: test_masked_x11 pastes it on an X server");
    const std::string name = field.toStdString();
    // As with typing, the focus is first moved off txtS so that clicking into it selects the text.
    if (name == "txtS") click("txtN");
    click(name.c_str());
    // Delete clears the text selected by the focusing click, so the delivered text goes into an
    // empty field.
    QTest::keyClick(widget(name.c_str()), Qt::Key_Delete);
    deliver(name.c_str(), how, text);
    click(name == "txtS" ? "txtN" : "txtS");
    QCOMPARE(QString::fromStdString(prop(name.c_str(), "Text").text()), left);
  }

  // A comma stays a comma where it is text, not a number.
  void a_comma_is_kept_in_a_text_field() {
    // A mask of X places for text, with a literal point.
    ui::define_masked_field(kWin, {.name = "txtX",
                                   .row = 80,
                                   .col = 10,
                                   .width = 60,
                                   .height = 24,
                                   .mask = "XXX.X",
                                   .value = ""});
    type("txtX", "1,2");
    // The comma fills the second place as itself. The point is the mask's literal, and the
    // unfilled last place shows as a blank.
    QCOMPARE(prop("txtX", "Text").text(), std::string("1,2. "));
  }

  // The calendar speaks Russian on every desktop, its weeks beginning on Monday.
  void the_date_pickers_calendar_names_months_in_russian() {
    // The value is given and read back as day.month.year.
    ui::define_date_picker(kWin, {.name = "dtp", .row = 80, .col = 100, .value = "16.12.2026"});
    QCOMPARE(prop("dtp", "Value").text(), std::string("16.12.2026"));
    auto* cal = widget("dtp")->findChild<QCalendarWidget*>();
    QVERIFY(cal);
    // The calendar's month button is found by its object name within Qt's calendar widget.
    auto* month = cal->findChild<QToolButton*>("qt_calendar_monthbutton");
    QVERIFY(month);
    QCOMPARE(month->text(), QString::fromUtf8("декабрь"));
    QCOMPARE(cal->firstDayOfWeek(), Qt::Monday);
    QCOMPARE(cal->locale().dayName(1, QLocale::ShortFormat), QString::fromUtf8("пн"));
  }

  // The lost-focus action sees the tidied text; both actions know their field.
  void focus_actions_run_with_their_field() {
    // Focus moves txtS → txtN → txtT → txtS. txtS has no actions, so the events come only from
    // txtN and txtT. The typed 7 shows as "  7.0" once tidied, which gives three spaces after the
    // name.
    type("txtN", "7");
    click("txtT");
    click("txtS");
    const std::vector<std::string> expected = {"got txtN", "lost txtN   7.0", "got txtT",
                                               "lost txtT 00:06"};
    QCOMPARE(g_events, expected);
  }

  void the_background_colour_is_painted_and_read_back() {
    ui::set_property(kWin, "txtN", "BackColor", base::Colour{255, 255, 255});
    QCOMPARE(prop("txtN", "BackColor").colour(), base::Colour(255, 255, 255));
    QWidget* w = widget("txtN");
    // The pixel 30 in and 3 down inside txtN must be white once the colour is set.
    QCOMPARE(ui::testing::grab(kWin).pixelColor(w->x() + 30, w->y() + 3), QColor(255, 255, 255));
    // txtS was given no background, so it paints the palette's base colour. Row 13 is 3 pixels
    // below its top at row 10.
    QCOMPARE(ui::testing::grab(kWin).pixelColor(widget("txtS")->x() + 30, 13),
             QApplication::palette().color(QPalette::Base));
  }

  void a_frame_takes_no_input() {
    QWidget* win = ui::testing::window_widget(kWin);
    // The point at x 40, y 62 lies inside txtT (columns 10–69, rows 50–73) and also inside the
    // frame on top of it, yet the hit goes to the field.
    QCOMPARE(win->childAt(40, 62), widget("txtT"));
    // The point at x 5, y 100 lies inside the frame alone, and no child is found there.
    QCOMPARE(win->childAt(5, 100), nullptr);
  }

  void a_blinking_label_is_hidden_whole() {
    // A 6×6 label with a border and a green back, blinking.
    ui::define_label(kWin, {.name = "lblB",
                            .row = 150,
                            .col = 150,
                            .width = 6,
                            .height = 6,
                            .text = " ",
                            .back = {0, 196, 0},
                            .border = true,
                            .blink = true});
    QTRY_VERIFY(prop("lblB", "BlinkShown").flag());
    // While it is shown, the inside pixel two in from the corner is green.
    QTRY_COMPARE(ui::testing::grab(kWin).pixelColor(152, 152), QColor(0, 196, 0));
    QTRY_VERIFY(!prop("lblB", "BlinkShown").flag());
    // Once hidden, both that inside pixel and the border's corner pixel show the window's black,
    // so neither the border nor the back is left behind.
    QCOMPARE(ui::testing::grab(kWin).pixelColor(152, 152), QColor(0, 0, 0));
    QCOMPARE(ui::testing::grab(kWin).pixelColor(150, 150), QColor(0, 0, 0));
  }
};

ORVEX_QTEST_MAIN(MaskedTest)
#include "test_masked.moc"
