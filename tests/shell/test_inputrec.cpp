// The record input dialog on real windows: layouts, the values saved, validators and
// the ways the dialog closes.
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "shell/inputrec.h"
#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/system.h"
#include "ui/testing.h"

#include "shell_fixture.h"
#include "ui/variables.h"

using namespace shell;

namespace {

using namespace shell_fixture;

// Name of the dialog INPUTREC opens. The tests read its controls by this name, and cleanup
// releases it.
const char* kWin = "WinEdit";

// Reads a property as a number, here the date field's caret position.
double prop(const std::string& c, const std::string& p) {
  return ui::get_property(kWin, c, p).num();
}

// Each vector holds one entry per field, matched by position: caption, starting value and format.
struct Fields {
  std::vector<std::string> captions;
  std::vector<RecValue> values;
  std::vector<RecFormat> formats;
};

// Returns n copies of c, for list items whose length decides the layout.
std::string chars(int n, char c = 'x') {
  return std::string(std::size_t(n), c);
}

// n Russian letters: two bytes each, one character each.
std::string russian(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "ж";
  return s;
}

// Builds the field sets that layout_data names. A format of {} leaves the kind to the value, a
// number gives a text field's length, a list of strings makes a list and a string gives a mask. An
// unknown name gives no fields.
Fields fields(const QString& which) {
  if (which == "logical") return {{"Флаг"}, {true}, {{}}};
  // A value of RecValue() makes field 1 a heading row.
  if (which == "heading") return {{"Раздел", "Имя"}, {RecValue(), "x"}, {{}, 20.0}};
  // The 25- and 26-character lists sit on either side of the first-item length that widens the
  // caption. The second field shows where the next row begins.
  if (which == "list 25")
    return {{"Список", "Дальше"}, {2, "y"}, {std::vector<std::string>{chars(25), "b"}, 20.0}};
  if (which == "list 26") return {{"Список"}, {1}, {std::vector<std::string>{chars(26), "b"}}};
  if (which == "list 13 Russian")
    return {{"Список"}, {1}, {std::vector<std::string>{russian(13), "б"}}};
  if (which == "list 25 Russian")
    return {{"Список"}, {1}, {std::vector<std::string>{russian(25), "б"}}};
  if (which == "list 26 Russian")
    return {{"Список"}, {1}, {std::vector<std::string>{russian(26), "б"}}};
  if (which == "list short") return {{"Список"}, {2}, {std::vector<std::string>{"один", "два"}}};
  if (which == "text 60") return {{"Текст", "Дальше"}, {"a", "b"}, {60.0, 10.0}};
  if (which == "text 150") return {{"Текст", "Дальше"}, {"a", "b"}, {150.0, 10.0}};
  if (which == "text 300") return {{"Текст", "Дальше"}, {"a", "b"}, {300.0, 10.0}};
  if (which == "date") return {{"Дата"}, {RecValue::date("01.02.2024")}, {{}}};
  if (which == "memo") return {{"Заметка", "Дальше"}, {RecValue::memo("m"), "b"}, {{}, 10.0}};
  if (which == "password") return {{"Пароль"}, {"s"}, {std::string("*****")}};
  return {};
}

}  // namespace

class InputRecTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
    ui::testing::fail_on_program_error();
    section_colours();
  }

  // A screen 800 pixels wide unless a case asks for another.
  void init() { ui::set_screen_size_for_tests(800, 600); }

  void cleanup() {
    // A size of 0 by 0 undoes the test screen size. The message window some tests open is released
    // too.
    ui::set_screen_size_for_tests(0, 0);
    ui::release_window("WinMsg");
    ui::release_window(kWin);
  }

  void layout_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("which");
    // Each entry is "control.property=value". An empty control name, as in ".Width", reads the
    // window itself.
    QTest::addColumn<QStringList>("expect");  // "control.property=value", "" the window
    // At 800 pixels k is 1: caption at row 10 with width 100, the field at column 130, a line at
    // row 50, and two buttons at row 65, each 100 wide and 110 columns apart.
    QTest::newRow("k = 1, mode 0, one logical")
        << 800 << 0 << "logical"
        << QStringList{".Width=330",          ".Height=130",         "Label_1.Row=10",
                       "Label_1.Width=100",   "Control_1.Row=10",    "Control_1.Col=130",
                       "Control_1.Width=100", "Control_1.Height=28", "LblLine1.Row=50",
                       "LblLine1.Width=290",  "BUTTON_1.Row=65",     "BUTTON_1.Col=100",
                       "BUTTON_2.Col=210",    "BUTTON_1.Width=100",  "BUTTON_2.Height=20"};
    // Mode 1 adds the title strip lblTit at row 1 and moves every row down 30: the field from 10
    // to 40, the line from 50 to 80, and the buttons from 65 to 95.
    QTest::newRow("k = 1, mode 1, one logical")
        << 800 << 1 << "logical"
        << QStringList{".Height=130",     "Control_1.Row=40", "LblLine1.Row=80",
                       "BUTTON_1.Row=95", "lblTit.Row=1",     "lblTit.Width=330",
                       "Line1.Row=24",    "lblW3.Row=129",    "lblW4.Col=329"};
    // k is the screen width over 800, so 1024 / 800 = 1.28. The caption width 100 becomes 128 and
    // the field column 130 becomes 166.4.
    QTest::newRow("k = 1.28, one logical")
        << 1024 << 0 << "logical"
        << QStringList{".Width=422",         "Label_1.Width=128",  "Control_1.Col=166.4",
                       "BUTTON_1.Col=192.4", "BUTTON_2.Col=302.4", "LblLine1.Width=382.4"};
    // A heading caption spans 300 with a one-pixel control at column 1 and takes only 20 rows. The
    // next field begins at row 30 and the window grows from 130 to 150.
    QTest::newRow("heading row") << 800 << 0 << "heading"
                                 << QStringList{"Label_1.Row=10",    "Label_1.Height=20",
                                                "Label_1.Width=300", "Control_1.Row=10",
                                                "Control_1.Col=1",   "Control_1.Width=1",
                                                "Label_2.Row=30",    "Control_2.Row=30",
                                                ".Height=150"};
    // A first item of 25 characters puts the list on its own row under the caption, at column 20
    // and 290 wide, so the next field begins at row 60.
    QTest::newRow("list with a first item of 25")
        << 800 << 0 << "list 25"
        << QStringList{"Label_1.Width=100", "Label_1.Height=20",   "Control_1.Row=30",
                       "Control_1.Col=20",  "Control_1.Width=290", "Label_2.Row=60"};
    // At 26 characters the caption widens from 100 to 200.
    QTest::newRow("list with a first item of 26")
        << 800 << 0 << "list 26" << QStringList{"Label_1.Width=200", "Control_1.Row=30"};
    // Characters, not bytes, are counted: 13 Russian letters are 26 bytes.
    QTest::newRow("list with a Russian first item of 13")
        << 800 << 0 << "list 13 Russian"
        << QStringList{"Label_1.Width=100", "Label_1.Height=30", "Control_1.Row=10",
                       "Control_1.Col=130"};
    QTest::newRow("list with a Russian first item of 25")
        << 800 << 0 << "list 25 Russian"
        << QStringList{"Label_1.Width=100", "Label_1.Height=20", "Control_1.Row=30",
                       "Control_1.Col=20"};
    QTest::newRow("list with a Russian first item of 26")
        << 800 << 0 << "list 26 Russian" << QStringList{"Label_1.Width=200", "Control_1.Row=30"};
    // Short items keep the list beside its caption, at column 130 and 180 wide, with item 2
    // selected.
    QTest::newRow("list of short items")
        << 800 << 0 << "list short"
        << QStringList{"Control_1.Row=10", "Control_1.Col=130", "Control_1.Width=180",
                       "Control_1.Value=2", "Label_1.Height=30"};
    // A text of 60 goes below its caption in a one-line box 24 high.
    QTest::newRow("text of 60") << 800 << 0 << "text 60"
                                << QStringList{"Label_1.Width=200",   "Label_1.Height=20",
                                               "Control_1.Row=30",    "Control_1.Col=20",
                                               "Control_1.Width=290", "Control_1.Height=24",
                                               "Label_2.Row=60"};
    // At 150 the box grows to 40 high with only a horizontal scroll bar. Its length limit is
    // 64738, not 150, and the next field begins at row 80.
    QTest::newRow("text of 150") << 800 << 0 << "text 150"
                                 << QStringList{"Label_1.Height=30",         "Label_1.Width=200",
                                                "Control_1.Row=30",          "Control_1.Col=20",
                                                "Control_1.Width=290",       "Control_1.Height=40",
                                                "Control_1.VScroll=0",       "Control_1.HScroll=1",
                                                "Control_1.MaxLength=64738", "Label_2.Row=80"};
    // Scaling by 1.28 turns the caption width 200 into 256, column 20 into 25.6 and width 290 into
    // 371.2.
    QTest::newRow("text of 150, k = 1.28")
        << 1024 << 0 << "text 150"
        << QStringList{"Label_1.Width=256", "Control_1.Col=25.6", "Control_1.Width=371.2",
                       "Label_2.Row=80"};
    // At 300 the box is 90 high with only a vertical scroll bar and a limit of 300. The next field
    // begins at row 124.
    QTest::newRow("text of 300") << 800 << 0 << "text 300"
                                 << QStringList{"Label_1.Height=20",   "Control_1.Row=30",
                                                "Control_1.Height=90", "Control_1.MaxLength=300",
                                                "Control_1.VScroll=1", "Control_1.HScroll=0",
                                                "Label_2.Row=124"};
    // The date field is 160 wide at column 130. Its 20-wide calendar button Control_1D starts
    // where the field ends: 130 + 160 = 290.
    QTest::newRow("date, k = 1") << 800 << 0 << "date"
                                 << QStringList{"Control_1.Col=130",   "Control_1.Width=160",
                                                "Control_1D.Col=290",  "Control_1D.Width=20",
                                                "Control_1.Height=24", "LblLine1.Row=50"};
    // At k = 1.28 the button starts at 166.4 + 210.4 = 376.8.
    QTest::newRow("date, k = 1.28")
        << 1024 << 0 << "date"
        << QStringList{"Control_1.Col=166.4", "Control_1.Width=210.4", "Control_1D.Col=376.8"};
    // A memo sits beside its caption, 90 high, with both scroll bars.
    QTest::newRow("long text") << 800 << 0 << "memo"
                               << QStringList{"Control_1.Row=10",    "Control_1.Col=130",
                                              "Control_1.Width=180", "Control_1.Height=90",
                                              "Control_1.VScroll=1", "Control_1.HScroll=1",
                                              "Label_2.Row=104"};
    // A password format in mode 1 sets the field's Password flag and a limit of 255. The field is
    // moved down 30 for the title strip.
    QTest::newRow("password") << 800 << 1 << "password"
                              << QStringList{"Control_1.Row=40", "Control_1.Col=130",
                                             "Control_1.Width=180", "Control_1.Password=1",
                                             "Control_1.MaxLength=255"};
  }

  void layout() {
    QFETCH(int, screen);
    QFETCH(int, mode);
    QFETCH(QString, which);
    QFETCH(QStringList, expect);
    ui::set_screen_size_for_tests(screen, 768);
    QStringList wrong;
    // The checks run while the dialog is open. Mismatches are gathered in wrong, so one failure
    // lists them all.
    when_open(kWin, [&] {
      for (const QString& e : expect) {
        QString control = e.section('.', 0, 0), rest = e.section('.', 1);
        QString name = rest.section('=', 0, 0);
        double want = rest.section('=', 1).toDouble();
        base::Value got = ui::get_property(kWin, control.toStdString(), name.toStdString());
        // Logical properties read as 0 or 1, so "Control_1.Password=1" compares like a number.
        double have = got.is_bool() ? double(got.flag()) : got.num();
        if (std::abs(have - want) > 1e-9) wrong << QString("%1 is %2").arg(e).arg(have);
      }
    });
    Fields f = fields(which);
    INPUTREC("Запись", f.captions, f.values, f.formats, {}, {}, {}, mode);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
  }

  void mode_0_caption_and_mode_1_strip() {
    when_open(kWin, [] {
      QWidget* w = ui::testing::window_widget(kWin);
      // Mode 0 keeps the window frame and puts the title, with three leading blanks, in the window
      // caption. It creates no lblTit control.
      QVERIFY(!(w->windowFlags() & Qt::FramelessWindowHint));
      QCOMPARE(w->windowTitle(), QString("   Запись"));
      QVERIFY(!ui::control_exists(kWin, "lblTit"));
    });
    INPUTREC("Запись", {"Флаг"}, {true}, {{}});
    when_open(kWin, [] {
      // In mode 1 the title moves into lblTit. The pixel checks expect a white corner, grey at
      // column 329 and (99, 133, 133) at (200, 10).
      QCOMPARE(ui::get_property(kWin, "lblTit", "Caption").text(), std::string("   Запись"));
      QImage img = ui::testing::grab(kWin);
      QCOMPARE(img.pixelColor(0, 0), QColor(255, 255, 255));
      QCOMPARE(img.pixelColor(329, 60), QColor(128, 128, 128));
      QCOMPARE(img.pixelColor(200, 10), QColor(99, 133, 133));
    });
    INPUTREC("Запись", {"Флаг"}, {true}, {{}}, {}, {}, {}, 1);
  }

  void save_keeps_every_kind_of_value() {
    std::vector<RecValue> got;
    // The dialog closes through its save button, BUTTON_1.
    when_open(
        kWin, [] { click(kWin, "BUTTON_1"); }, false);
    // Nine fields, one of each kind the formats allow: logical, date, list, masked number, text,
    // password, long text, memo and heading.
    got = INPUTREC(
        "Запись",
        {"Флаг", "Дата", "Список", "Число", "Имя", "Пароль", "Описание", "Заметка", "Раздел"},
        {false, RecValue::date("29.02.2024"), 2, 12.5, "Иванов", "tajna", "длинный",
         RecValue::memo("строка 1\nстрока 2"), RecValue()},
        {{},
         {},
         std::vector<std::string>{"один", "два"},
         std::string("999.99"),
         20.0,
         std::string("*"),
         150.0,
         {},
         {}});
    // Each value comes back as given, except the heading, which comes back as an empty string.
    std::vector<RecValue> want{false,
                               RecValue::date("29.02.2024"),
                               2,
                               12.5,
                               "Иванов",
                               "tajna",
                               "длинный",
                               RecValue::memo("строка 1\nстрока 2"),
                               std::string()};
    QCOMPARE(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
      QVERIFY2(
          got[i] == want[i],
          qPrintable(
              QString("field %1: %2").arg(i + 1).arg(QString::fromStdString(got[i].value.text()))));
  }

  void typed_values_are_saved() {
    when_open(
        kWin,
        [] {
          QTest::keyClicks(ui::testing::control_widget(kWin, "Control_1"), "pass");
          auto* date = qobject_cast<QLineEdit*>(ui::testing::control_widget(kWin, "Control_2"));
          date->setFocus();
          date->setCursorPosition(0);
          // Only day and month are typed, so the date stays incomplete and saves as an empty date.
          QTest::keyClicks(date, "3112");  // only day and month typed: no complete date
          ui::set_property(kWin, "Control_3", "Value", 1);
          // A decimal comma, as a Russian keyboard gives it, is the point.
          auto* number = qobject_cast<QLineEdit*>(ui::testing::control_widget(kWin, "Control_4"));
          number->selectAll();
          QTest::keyClicks(number, "45,5");
          click(kWin, "BUTTON_1");
        },
        false);
    auto got =
        INPUTREC("Запись", {"Пароль", "Дата", "Флаг", "Число"}, {"", RecValue::date(""), true, 0.0},
                 {std::string("**"), {}, {}, std::string("999.99")});
    // The typed text fills the empty password field.
    QCOMPARE(got[0], RecValue("pass"));
    QCOMPARE(got[1], RecValue::date(""));
    QCOMPARE(got[2], RecValue(true));
    QCOMPARE(got[3], RecValue(45.5));
  }

  // What a masked field shows once Tab has left it is what save puts into the result.
  void a_masked_field_saves_what_it_shows_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The columns are the mask, whether the start value is a number, the keys typed, the text
    // shown after Tab and the number saved.
    QTest::addColumn<double>("number");  // saved from a numeric field; a text field saves its text
    // Typing "-2,5" into "#99.9" shows "- 2.5" and saves -2.5, reading the comma as the point.
    QTest::newRow("minus in a signed mask") << "#99.9" << true << "-2,5"
                                            << "- 2.5" << -2.5;
    const QString nines(21, '9');
    // Twenty-one nines fill the mask and save as 1e21.
    QTest::newRow("21 nines") << nines << true << nines << nines << 1e21;
    // One digit in "99:99" shows as "06:00", and that text is what is saved.
    QTest::newRow("time of one digit") << "99:99" << false << "6"
                                       << "06:00" << 0.0;
  }

  void a_masked_field_saves_what_it_shows() {
    QFETCH(QString, mask);
    QFETCH(bool, numeric);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, number);
    QString left;
    when_open(
        kWin,
        [&] {
          // The window must be active with the field focused, so that Tab moves the focus as a
          // keyboard would.
          ui::show_window_without_waiting(kWin);
          ui::testing::window_widget(kWin)->activateWindow();
          QTRY_VERIFY(ui::testing::window_widget(kWin)->isActiveWindow());
          QWidget* field = ui::testing::control_widget(kWin, "Control_1");
          ui::set_focus(kWin, "Control_1");
          QTRY_VERIFY(field->hasFocus());
          QTest::keyClicks(field, typed);
          QTest::keyClick(field, Qt::Key_Tab);
          QTRY_VERIFY(!field->hasFocus());
          // Reads the text the field shows after losing the focus, before save is pressed.
          left = QString::fromStdString(ui::get_property(kWin, "Control_1", "Text").text());
          click(kWin, "BUTTON_1");
        },
        false);
    // Whether the start value is a number or a text decides if the mask gives a numeric or a text
    // field.
    const RecValue start = numeric ? RecValue(0.0) : RecValue(std::string());
    auto got = INPUTREC("Запись", {"Поле", "Дальше"}, {start, "b"}, {mask.toStdString(), 20.0});
    QCOMPARE(left, shown);
    QCOMPARE(got[0], numeric ? RecValue(number) : RecValue(shown.toStdString()));
  }

  void calendar_button_fills_the_date_field() {
    bool checked = false;
    when_open(kWin, [&] {
      auto* picker = qobject_cast<QDateEdit*>(ui::testing::control_widget(kWin, "Control_1D"));
      QVERIFY(picker);
      // The calendar button's title colour is (99, 133, 133).
      QCOMPARE(ui::get_property(kWin, "Control_1D", "TitleBackColor").colour(),
               (base::Colour{99, 133, 133}));
      picker->setDate(QDate(2025, 3, 14));
      // The day click is made by emitting the calendar's clicked signal with the date just set.
      emit picker->calendarWidget()->clicked(QDate(2025, 3, 14));
      // The picked day fills the text field as day.month.year. The caret goes to 0 and the focus
      // returns to the field.
      QCOMPARE(ui::get_property(kWin, "Control_1", "Value").text(), std::string("14.03.2025"));
      QCOMPARE(prop("Control_1", "CARETPOS"), 0.0);
      QCOMPARE(ui::testing::window_widget(kWin)->focusWidget(),
               ui::testing::control_widget(kWin, "Control_1"));
      checked = true;
    });
    INPUTREC("Запись", {"Дата"}, {RecValue::date("01.01.2020")}, {{}});
    QVERIFY(checked);
  }

  // The calendar's day grid takes the field colour, only its title strip the title colour.
  void calendar_colours() {
    // ACLR is global state, so the old colours are kept and put back afterwards for the other
    // tests.
    const std::vector<base::Colour> kept = ACLR;
    // The test expects the day grid in the first colour and the title strip in the third.
    ACLR = {{10, 90, 60}, {132, 164, 164}, {200, 100, 50}};
    QColor grid, title;
    when_open(kWin, [&] {
      auto* picker = qobject_cast<QDateEdit*>(ui::testing::control_widget(kWin, "Control_1D"));
      QVERIFY(picker);
      // A click near the right edge of the date picker opens its calendar popup.
      QTest::mouseClick(picker, Qt::LeftButton, {},
                        QPoint(picker->width() - 5, picker->height() / 2));
      QCalendarWidget* cal = picker->calendarWidget();
      QTRY_VERIFY(cal->isVisible());
      // These are Qt's own object names for the calendar's day table and navigation bar.
      auto* view = cal->findChild<QTableView*>("qt_calendar_calendarview");
      QWidget* bar = cal->findChild<QWidget*>("qt_calendar_navigationbar");
      QVERIFY(view && bar);
      // The top-left corner of a day cell of the last week, clear of its digits.
      const QRect cell = view->visualRect(view->model()->index(6, 1));
      grid = view->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(1, 1));
      title = bar->grab().toImage().pixelColor(2, 2);
      // Hiding the popup lets the dialog close.
      cal->window()->hide();
    });
    INPUTREC("Запись", {"Дата"}, {RecValue::date("01.01.2020")}, {{}});
    ACLR = kept;
    QCOMPARE(grid, QColor(10, 90, 60));
    QCOMPARE(title, QColor(200, 100, 50));
  }

  // The edit box of a text of up to 200 lies over the lower ten rows of its caption,
  // which keeps room for two lines: the box shows whole and takes the presses there.
  void text_box_lies_over_its_caption() {
    QStringList wrong;
    bool pressed = false;
    when_open(kWin, [&] {
      ui::show_window_without_waiting(kWin);
      QWidget* win = ui::testing::window_widget(kWin);
      QWidget* box = ui::testing::control_widget(kWin, "Control_1");
      win->activateWindow();
      QTRY_VERIFY(win->isActiveWindow());
      // Putting the focus on the other field keeps the caret out of the box, so the box's pixels
      // show only background.
      ui::set_focus(kWin, "Control_2");  // no caret in the box
      QTRY_VERIFY(ui::testing::control_widget(kWin, "Control_2")->hasFocus());
      QCOMPARE(box->geometry().top(), 30);  // the caption spans rows 10 to 39
      // Inside the box's frame, its top ten rows hold nothing but its background.
      const QImage img = ui::testing::grab(kWin);
      // The column comes first here: (100, 35) lies inside the box and gives the reference
      // background.
      const QColor back = img.pixelColor(100, 35);
      for (int r = 32; r < 40; ++r)
        for (int c = 22; c < 200; ++c)
          if (img.pixelColor(c, r) != back)
            wrong << QString("(%1, %2) is %3").arg(r).arg(c).arg(img.pixelColor(c, r).name());
      // A press on the box's top edge, where the caption lies too, reaches the box.
      QTest::mouseClick(win->windowHandle(), Qt::LeftButton, {}, QPoint(60, 32));
      QTRY_VERIFY(box->hasFocus());
      pressed = true;
    });
    // The caption runs over two lines.
    INPUTREC("Запись", {"Описание\r\nрейса", "Дальше"}, {"", "b"}, {150.0, 10.0});
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join("; ")));
    QVERIFY(pressed);
  }

  void callback_buttons_fill_their_own_fields() {
    when_open(
        kWin,
        [] {
          // Pressing field 2 fills it with its own function's result and leaves field 1 at "a".
          ui::call_method(kWin, "Control_2", "press");
          QCOMPARE(ui::get_property(kWin, "Control_1", "Value").text(), std::string("a"));
          QCOMPARE(ui::get_property(kWin, "Control_2", "Value").text(), std::string("второй"));
          ui::call_method(kWin, "Control_1", "press");
          click(kWin, "BUTTON_1");
        },
        false);
    // A function as the format gives the field a button; a press sets the field to the value the
    // function returns.
    std::function<base::Value()> one = [] { return base::Value("первый"); };
    std::function<base::Value()> two = [] { return base::Value("второй"); };
    auto got = INPUTREC("Запись", {"Один", "Два"}, {"a", "b"}, {one, two});
    QCOMPARE(got[0], RecValue("первый"));
    QCOMPARE(got[1], RecValue("второй"));
  }

  void focus_lights_the_field() {
    bool checked = false;
    when_open(kWin, [&] {
      ui::show_window_without_waiting(kWin);
      QWidget* w = ui::testing::window_widget(kWin);
      w->activateWindow();
      // Unfocused fields show (99, 133, 133). Each turns white while focused and goes back once
      // the focus leaves.
      QCOMPARE(ui::get_property(kWin, "Control_1", "BackColor").colour(),
               (base::Colour{99, 133, 133}));
      for (const char* c : {"Control_1", "Control_2", "Control_3", "Control_4"}) {
        ui::set_focus(kWin, c);
        QTRY_COMPARE(ui::get_property(kWin, c, "BackColor").colour(),
                     (base::Colour{255, 255, 255}));
      }
      QCOMPARE(ui::get_property(kWin, "Control_1", "BackColor").colour(),
               (base::Colour{99, 133, 133}));
      QCOMPARE(ui::get_property(kWin, "Control_3", "BackColor").colour(),
               (base::Colour{99, 133, 133}));
      checked = true;
    });
    INPUTREC("Запись", {"Имя", "Список", "Текст", "Заметка"}, {"a", 1, "c", RecValue::memo("d")},
             {20.0, std::vector<std::string>{"x", "y"}, 150.0, {}});
    QVERIFY(checked);
  }

  // Field 2 and field 3 both fail: field 2's message shows, the focus goes to field 2
  // and field 3's check never runs. Every check sees every field's value first.
  void first_failure_in_field_order() {
    // Declared before the dialog, cName outlives it. The other field variables exist only while
    // the checks run.
    ui::Variable outer("cName", "before");
    std::vector<std::string> seen;
    int third_runs = 0;
    QString message;
    QString focus;
    std::vector<RecValue> got;
    // The failed save opens this message window, and the test records its text and checks for its
    // title label.
    when_open("WinMsg", [&] {
      message = QString::fromStdString(ui::get_property("WinMsg", "lblMess", "Caption").text());
      QVERIFY(ui::control_exists("WinMsg", "LblTit"));
    });
    when_open(kWin, [&] {
      // Save fails in field 2, so the focus is read after the click.
      click(kWin, "BUTTON_1");
      QWidget* f = ui::testing::window_widget(kWin)->focusWidget();
      for (const char* c : {"Control_1", "Control_2", "Control_3"})
        if (f == ui::testing::control_widget(kWin, c)) focus = c;
    });
    // The first check reads all three variables, showing that every field's value is assigned
    // before any check runs.
    std::vector<RecValidator> checks{[&] {
                                       seen = {ui::variable("cName").text(),
                                               ui::variable("nAge").text(),
                                               ui::variable("cCity").text()};
                                       return base::Value(true);
                                     },
                                     [] { return base::Value(false); },
                                     [&] {
                                       ++third_runs;
                                       return base::Value(false);
                                     }};
    // Each field gets a check, a variable name and a message. Field 1's message is empty.
    got = INPUTREC("Запись", {"Имя", "Возраст", "Город"}, {"Пётр", "сорок", "Тверь"},
                   {20.0, 20.0, 20.0}, checks, {"cName", "nAge", "cCity"},
                   {"", "Неверный возраст", "Неверный город"});
    QCOMPARE(seen, (std::vector<std::string>{"Пётр", "сорок", "Тверь"}));
    QCOMPARE(message, QString("Неверный возраст"));
    QCOMPARE(third_runs, 0);
    QCOMPARE(focus, QString("Control_2"));
    // A variable declared by a caller keeps the value; the others lived for the check.
    QCOMPARE(outer.value().text(), std::string("Пётр"));
    QVERIFY(!ui::variable_exists("nAge"));
    // The system close after a failed save returns what that save read.
    QCOMPARE(got[1], RecValue("сорок"));
  }

  void focus_goes_to_the_failing_field() {
    QString focused;
    when_open(kWin, [&] {
      click(kWin, "BUTTON_1");
      QWidget* f = ui::testing::window_widget(kWin)->focusWidget();
      for (const char* c : {"Control_1", "Control_2"})
        if (f == ui::testing::control_widget(kWin, c)) focused = c;
    });
    // Field 1 has no check, and field 2's check always fails.
    INPUTREC("Запись", {"A", "B"}, {"a", "b"}, {20.0, 20.0},
             {{}, [] { return base::Value(false); }}, {"a", "b"});
    QCOMPARE(focused, QString("Control_2"));  // a failure without a message only moves the focus
  }

  void closing_data() {
    QTest::addColumn<QString>("how");
    // absent tells whether every returned value is absent.
    QTest::addColumn<bool>("absent");
    QTest::newRow("cancel") << "cancel" << true;
    QTest::newRow("cancel after a failed save") << "fail, cancel" << true;
    QTest::newRow("system close without save") << "close" << true;
    // Only a system close after a failed save returns values. A cancel after a failed save still
    // returns nothing.
    QTest::newRow("system close after a failed save") << "fail, close" << false;
    QTest::newRow("save passing") << "pass" << false;
  }

  void closing() {
    QFETCH(QString, how);
    QFETCH(bool, absent);
    bool fail = how.startsWith("fail");
    when_open(kWin, [&] {
      if (fail) click(kWin, "BUTTON_1");
      if (how.endsWith("cancel")) click(kWin, "BUTTON_2");
      if (how.endsWith("close")) ui::testing::window_widget(kWin)->close();
      if (how == "pass") click(kWin, "BUTTON_1");
    });
    // Field 2's check passes unless the case makes the save fail. The last argument renames the
    // two buttons.
    auto got = INPUTREC("Запись", {"A", "B"}, {"a", 5.0}, {20.0, std::string("99")},
                        {{}, [fail] { return base::Value(!fail); }}, {"ca", "nb"}, {}, 0,
                        {"Записать", "Закрыть"});
    // Every way of closing removes the dialog and returns one value per field.
    QVERIFY(!ui::window_exists(kWin));
    QCOMPARE(got.size(), std::size_t(2));
    if (absent) {
      QVERIFY(got[0].absent() && got[1].absent());
    } else {
      QCOMPARE(got[0], RecValue("a"));
      QCOMPARE(got[1], RecValue(5.0));
    }
  }

  // A close that waited while the message of a failed save showed: the save ends there
  // and the program goes on.
  void closed_while_the_message_of_a_failed_save_shows() {
    // When the failure message opens, the dialog under it is released, as if it were closed
    // meanwhile.
    when_open("WinMsg", [] { ui::release_window(kWin); });
    when_open(
        kWin, [] { click(kWin, "BUTTON_1"); }, false);
    auto got = INPUTREC("Запись", {"A"}, {"a"}, {20.0}, {[] { return base::Value(false); }}, {"ca"},
                        {"Неверно"});
    QVERIFY(!ui::window_exists(kWin));
    // The values read by the failed save come back.
    QCOMPARE(got[0], RecValue("a"));
  }

  void button_captions() {
    when_open(kWin, [] {
      // These are the default button captions.
      QCOMPARE(ui::get_property(kWin, "BUTTON_1", "Caption").text(), std::string("Сохранить"));
      QCOMPARE(ui::get_property(kWin, "BUTTON_2", "Caption").text(), std::string("Отмена"));
    });
    INPUTREC("Запись", {"A"}, {"a"}, {20.0});
    when_open(kWin, [] {
      QCOMPARE(ui::get_property(kWin, "BUTTON_1", "Caption").text(), std::string("Да"));
    });
    // The last argument replaces the captions.
    INPUTREC("Запись", {"A"}, {"a"}, {20.0}, {}, {}, {}, 0, {"Да", "Нет"});
  }

  void non_logical_verdict_passes() {
    when_open(
        kWin, [] { click(kWin, "BUTTON_1"); }, false);
    // A verdict of 0 or an empty Value is not false, so both checks pass. Save then returns the
    // values and the dialog closes.
    auto got = INPUTREC("Запись", {"A", "B"}, {"a", "b"}, {20.0, 20.0},
                        {[] { return base::Value(0); }, [] { return base::Value(); }}, {"a", "b"});
    QCOMPARE(got[0], RecValue("a"));
    QVERIFY(!ui::window_exists(kWin));
  }
};

// Runs every private slot of InputRecTest. The moc include supplies the Q_OBJECT code for the
// class declared here.
ORVEX_QTEST_MAIN(InputRecTest)
#include "test_inputrec.moc"
