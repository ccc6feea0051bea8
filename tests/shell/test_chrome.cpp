// Caption bars, label frames, dragging and the message box on real windows.
#include <QTest>
#include <QTimer>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "shell/buttonpaint.h"
#include "shell/chrome.h"
#include "shell/globals.h"
#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/system.h"
#include "ui/testing.h"

#include "shell_fixture.h"

using namespace shell;

namespace {

using namespace shell_fixture;

// Reads a control's property as a number; an empty control name addresses the window itself, as in
// the width and height checks below.
double prop(const std::string& w, const std::string& c, const std::string& p) {
  return ui::get_property(w, c, p).num();
}

// Takes row before column, the order the window and control properties use, and swaps them into
// Qt's x, y order.
QColor pixel(const QImage& img, int row, int col) {
  return img.pixelColor(col, row);
}
// Builds an opaque QColor from the three channels so it compares directly with pixels read from a
// grabbed image.
QColor rgb(base::Colour c) {
  return QColor(c.r, c.g, c.b);
}

}  // namespace

// Each private slot is a Qt test function; a slot ending in _data fills the rows that the slot of
// the same name without the suffix fetches and runs once per row.
class ChromeTest : public QObject {
  Q_OBJECT

 private slots:
  // Starts the toolkit once, with no arguments, before any window is defined; section_colours
  // comes from the fixture and runs before every test.
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
    section_colours();
  }

  // Runs after each test function and releases each of the four windows the tests open, so a
  // window left open by a check that stopped early does not carry into the next test.
  void cleanup() {
    for (const char* w : {"WinMsg", "WinBox", "WinCap", "WinDrag"}) ui::release_window(w);
  }

  // The rows follow a width of the larger of 320 and 9 pixels per character of the longest line.
  // The button is centred: 34 characters give 306, and (306 - 120) / 2 = 93. The height is 90 plus
  // 20 per line, with buttons 40 above the bottom. Two buttons at 324 sit at 37 and 167, with a
  // gap of 10 and equal margins of 37.
  void msg2_layout_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("buttonRow");
    QTest::addColumn<QList<int>>("buttonCols");
    QTest::newRow("one line of 15")
        << QString(15, 'a') << QStringList{} << 320 << 110 << 70 << QList<int>{100};
    QTest::newRow("two lines, first of 36")
        << QString(36, 'b') + "\r\nshort" << QStringList{"Продолжить", "Отмена"} << 324 << 130 << 90
        << QList<int>{37, 167};
    QTest::newRow("33 characters")
        << QString(33, 'c') << QStringList{} << 320 << 110 << 70 << QList<int>{100};
    QTest::newRow("34 characters")
        << QString(34, 'd') << QStringList{} << 306 << 110 << 70 << QList<int>{93};
    QTest::newRow("35 characters")
        << QString(35, 'e') << QStringList{} << 315 << 110 << 70 << QList<int>{97};
    QTest::newRow("empty text") << QString() << QStringList{} << 320 << 90 << 50 << QList<int>{100};
    // Two lines counted; the two blank lines between them show and add their rows.
    QTest::newRow("runs of breaks, two blank lines shown")
        << "x\r\n\r\n\ny\n"
        << QStringList{} << 320 << 170 << 130 << QList<int>{100};
    QTest::newRow("Cyrillic counts characters")
        << QString(34, QChar(0x0435)) << QStringList{} << 306 << 110 << 70 << QList<int>{93};
  }

  // The callback registered with when_open makes its checks while the box is open. Releasing the
  // box from inside the callback lets MSG2 return, and checked proves that the callback ran.
  void msg2_layout() {
    QFETCH(QString, text);
    QFETCH(QStringList, buttons);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, buttonRow);
    QFETCH(QList<int>, buttonCols);
    bool checked = false;
    when_open("WinMsg", [&] {
      QCOMPARE(prop("WinMsg", "", "Width"), width);
      QCOMPARE(prop("WinMsg", "", "Height"), height);
      QCOMPARE(prop("WinMsg", "lblMess", "Row"), 40);
      QCOMPARE(prop("WinMsg", "lblMess", "Width"), width);
      for (int i = 0; i < buttonCols.size(); ++i) {
        std::string b = "But" + std::to_string(i + 1);
        QCOMPARE(prop("WinMsg", b, "Row"), buttonRow);
        QCOMPARE(int(prop("WinMsg", b, "Col")), buttonCols[i]);
        QCOMPARE(prop("WinMsg", b, "Width"), 120);
      }
      // A second button exists exactly when the row expects two columns.
      QCOMPARE(ui::control_exists("WinMsg", "But2"), buttonCols.size() == 2);
      checked = true;
      ui::release_window("WinMsg");
    });
    // MSG2 takes plain strings, so the Qt captions are converted one by one; an empty list gives
    // the single-button box.
    std::vector<std::string> captions;
    for (const auto& b : buttons) captions.push_back(b.toStdString());
    MSG2("Orvex", text.toStdString(), captions);
    QVERIFY(checked);
  }

  // At 9 pixels a character, a 400-pixel screen holds 44 characters (396 pixels). The eight words
  // up to "eta" are 39 characters, which gives a width of 351. Every expected line is joined with
  // CRLF, whatever breaks the input used.
  void msg2_never_wider_than_the_screen_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("width");
    const QString words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda";
    // 400 pixels take 44 characters a line.
    QTest::newRow("a line that fits keeps the width rule")
        << 400 << QString(44, 'a') << QString(44, 'a') << 396;
    QTest::newRow("a longer line breaks after its last word that fits")
        << 400 << words << "alpha beta gamma delta epsilon zeta eta\r\ntheta iota kappa lambda"
        << 351;
    QTest::newRow("the blank just past the width is a break")
        << 400 << QString(44, 'b') + " cc" << QString(44, 'b') + "\r\ncc" << 396;
    QTest::newRow("a word longer than a line breaks inside it")
        << 400 << QString(50, 'x') << QString(44, 'x') + "\r\n" + QString(6, 'x') << 396;
    QTest::newRow("lines of their own stay, each broken alone")
        << 400 << "short\r\n" + words
        << "short\r\nalpha beta gamma delta epsilon zeta eta\r\ntheta iota kappa lambda" << 351;
    QTest::newRow("Cyrillic breaks by characters") << 200 << "Справка не может быть показана"
                                                   << "Справка не может быть\r\nпоказана" << 200;
  }

  // A box as wide as its text would be wider than the screen: its lines break at a word
  // and it stands wholly on the screen.
  void msg2_never_wider_than_the_screen() {
    // The screen override applies only to this test and is called again with zeros once MSG2
    // returns.
    QFETCH(int, screen);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, width);
    ui::set_screen_size_for_tests(screen, 1024);
    // Counts the expected lines, which sets the height: two lines give 90 + 40 = 130, and a button
    // row of 50 + 40 = 90.
    const int lines = int(shown.split("\r\n").size());
    bool checked = false;
    when_open("WinMsg", [&] {
      QCOMPARE(QString::fromStdString(ui::get_property("WinMsg", "lblMess", "Caption").text()),
               shown);
      QCOMPARE(prop("WinMsg", "", "Width"), width);
      QCOMPARE(prop("WinMsg", "", "Height"), 90 + 20 * lines);
      QCOMPARE(prop("WinMsg", "lblMess", "Height"), 20 * lines);
      QCOMPARE(prop("WinMsg", "But1", "Row"), 50 + 20 * lines);
      // The box's left edge and its full width must both fall inside the overridden screen width.
      const QPoint at = ui::testing::window_widget("WinMsg")->pos();
      QVERIFY(at.x() >= 0 && at.x() + width <= screen);
      checked = true;
    });
    MSG2("Orvex", text.toStdString());
    ui::set_screen_size_for_tests(0, 0);
    QVERIFY(checked);
  }

  // The help that cannot be shown names each program tried with its error line: on a
  // screen of 1280 by 1024 the box stands wholly on it, every word of the text in it.
  void a_box_of_long_lines_stands_on_the_screen() {
    // A width of 1280 holds 142 characters, since 1280 / 9 is just over 142. That is the line
    // limit checked below.
    ui::set_screen_size_for_tests(1280, 1024);
    const std::string chm = "/home/student/classroom/navigation/orvex/Orvex.chm";
    const std::string text =
        "Справка не может быть показана:\r\nпрограмма рабочего стола для файлов "
        "application/vnd.ms-htmlhelp не открыла " +
        chm +
        " (код выхода 4: xdg-open: no method available for opening the file of this "
        "type)\r\nxchm не открыл " +
        chm + " (код выхода 1: (xchm:4711): Gtk-WARNING **: cannot open display: :0).";
    QImage image;
    QRect frame;
    std::string shown;
    when_open("WinMsg", [&] {
      QWidget* w = ui::testing::window_widget("WinMsg");
      frame = w->frameGeometry();
      shown = ui::get_property("WinMsg", "lblMess", "Caption").text();
      image = ui::testing::grab("WinMsg");
    });
    MSG2("Orvex", text);
    ui::set_screen_size_for_tests(0, 0);
    QVERIFY(QRect(0, 0, 1280, 1024).contains(frame));
    QVERIFY(frame.width() > 1000);  // as wide as its widest line, 9 pixels a character
    // Splitting on blanks and line breaks must give the same words before and after. A word cut in
    // the middle would add a token, so this proves that breaks fell only at blanks or at breaks
    // already in the text.
    QCOMPARE(base::tokens(shown, " \r\n"), base::tokens(text, " \r\n"));
    for (const std::string& line : base::text_lines(shown)) QVERIFY(base::text_length(line) <= 142);
    // The last line's ink shows above the button.
    const QColor back(142, 174, 174);
    const int lines = int(base::text_lines(shown).size());
    bool inked = false;
    for (int x = 0; x < image.width() && !inked; ++x)
      for (int y = 40 + 20 * (lines - 1); y < 40 + 20 * lines && !inked; ++y)
        inked = image.pixelColor(x, y) != back;
    QVERIFY(inked);
  }

  // Each row is a message built from wide capital letters, with the button captions to pass to
  // MSG2; an empty list gives one button.
  void msg2_holds_every_character_of_wide_letters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("buttons");
    const QString sha(1, QChar(0x0428)), zhe(1, QChar(0x0416));
    QTest::newRow("a line of 160 wide capitals") << sha.repeated(160) << QStringList{};
    // A trainee's name of 250 letters, its log's name cut to a file name's 255 bytes.
    QTest::newRow("a log named for a trainee of 250 wide capitals")
        << "Маневрирование не может быть записано: не удаётся создать " + sha.repeated(124) +
               "_01.mvr\r\nв папке /home/student/orvex/MVR/: Permission denied"
        << QStringList{};
    QTest::newRow("a folder under a path of wide capitals")
        << "Маневрирование не может быть записано: не удаётся создать IVANOV_01.mvr\r\nв папке "
           "/home/" +
               sha.repeated(100) + "/" + zhe.repeated(60) + "/MVR/: Not a directory"
        << QStringList{};
    QTest::newRow("the analysis asks to delete a log of 35 wide capitals")
        << "Удалить данные маневрирования\r\n" + zhe.repeated(35)
        << QStringList{"Продолжить", "Отмена"};
    QTest::newRow("a line of 34 wide capitals") << zhe.repeated(34) << QStringList{};
  }

  // Letters wider than nine pixels widen the box to hold them; a line too wide for the
  // screen breaks where its letters fill it, and the box stands wholly on the screen.
  void msg2_holds_every_character_of_wide_letters() {
    // box_shot runs MSG2 and returns the box's frame, width, image and button row. The frame width
    // must equal the box's own width, so nothing is added around it.
    QFETCH(QString, text);
    QFETCH(QStringList, buttons);
    ui::set_screen_size_for_tests(1280, 1024);
    std::vector<std::string> captions;
    for (const auto& b : buttons) captions.push_back(b.toStdString());
    const std::string t = text.toStdString();
    const BoxShot box = box_shot([&] { MSG2("Orvex", t, captions); });
    ui::set_screen_size_for_tests(0, 0);
    QVERIFY(QRect(0, 0, 1280, 1024).contains(box.frame));
    QCOMPARE(box.frame.width(), box.width);
    holds_every_character(box, t, {}, QColor(142, 174, 174));
  }

  // The heights follow 90 + 20 per line, and a blank line counts as a line: three lines give 150
  // and two give 130.
  void msg2_shows_every_line_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("height");
    QTest::newRow("a blank line between two") << "Не выбран ответ\r\n\r\nвыберите ответ" << 150;
    QTest::newRow("a blank line first") << "\r\nНе выбран ответ" << 130;
    QTest::newRow("two lines") << "Удалить данные маневрирования\r\nfile.dat" << 130;
  }

  // All the ink of the text's lines, each drawn alone, shows in the box.
  void msg2_shows_every_line() {
    // Ink is measured from row 26, just below the white separator at row 25, down to the button
    // row. It must equal the ink of the same lines drawn one at a time at the box's width.
    QFETCH(QString, text);
    QFETCH(int, height);
    const std::string t = text.toStdString();
    const BoxShot box = box_shot([&] { MSG2("Orvex", t); });
    const QColor back(142, 174, 174);
    QCOMPARE(ink(box.image, 26, box.buttons, back), ink_of_lines_alone(t, box.width, {}, back));
    QCOMPARE(box.image.height(), height);
    // The button row lies 40 rows above the bottom, as in the layout rule.
    QCOMPARE(box.buttons, height - 40);
  }

  // A single Ok button returns 2, the same value as the second of two buttons and as closing with
  // Alt+F4.
  void msg2_result_data() {
    QTest::addColumn<bool>("two");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("first of two") << true << "But1" << 1;
    QTest::newRow("second of two") << true << "But2" << 2;
    QTest::newRow("Ok") << false << "But1" << 2;
    QTest::newRow("Alt+F4 on two") << true << "altf4" << 2;
  }

  // Each way of ending the box must return the row's value and leave no window behind.
  void msg2_result() {
    QFETCH(bool, two);
    QFETCH(QString, how);
    QFETCH(int, result);
    when_open("WinMsg", [&] {
      if (how == "altf4") {
        QTest::keyClick(ui::testing::window_widget("WinMsg"), Qt::Key_F4, Qt::AltModifier);
      } else {
        // The caption of the box is the title and the buttons carry their captions.
        QCOMPARE(ui::get_property("WinMsg", "LblWin", "Caption").text(), std::string("Ttl"));
        click("WinMsg", how.toStdString());
      }
    });
    std::vector<std::string> buttons;
    if (two) buttons = {"Продолжить", "Отмена"};
    QCOMPARE(MSG2("Ttl", "Удалить данные маневрирования", buttons), result);
    QVERIFY(!ui::window_exists("WinMsg"));
  }

  // QEXPECT_FAIL with Abort ends the test function at the expected failure, so went_on must stay
  // false. The test then checks that MSG2 still returns and that the box no longer exists.
  void a_failed_check_inside_the_box_still_releases_it() {
    bool went_on = false;
    when_open("WinMsg", [&] {
      QEXPECT_FAIL("", "fails on purpose: the checks stop here", Abort);
      QCOMPARE(prop("WinMsg", "", "Width"), -1);
      went_on = true;
    });
    MSG2("Orvex", "Не выбран ответ");  // comes back only once the box is gone
    QVERIFY(!went_on);
    QVERIFY(!ui::window_exists("WinMsg"));
  }

  // A one-line text gives a 320 by 110 box, so row 109 and column 319 are its last row and column.
  // The button sits at row 70 and column 100, so pixel (72, 102) falls inside it.
  void msg2_look() {
    when_open("WinMsg", [&] {
      QImage img = ui::testing::grab("WinMsg");
      // Frame: white on top and left, grey on bottom and right.
      QCOMPARE(pixel(img, 0, 100), QColor(255, 255, 255));
      QCOMPARE(pixel(img, 60, 0), QColor(255, 255, 255));
      QCOMPARE(pixel(img, 109, 100), QColor(128, 128, 128));
      QCOMPARE(pixel(img, 60, 319), QColor(128, 128, 128));
      // The white separator under the title strip, and the background below.
      QCOMPARE(pixel(img, 25, 100), QColor(255, 255, 255));
      QCOMPARE(pixel(img, 35, 5), QColor(142, 174, 174));
      // The title strip is the "TOP" gradient, darker on the left.
      QVERIFY(pixel(img, 12, 2).green() < pixel(img, 12, 300).green());
      // The section-scheme "Ok" button: flat {99, 133, 133}.
      QCOMPARE(pixel(img, 72, 102), QColor(99, 133, 133));
      ui::release_window("WinMsg");
    });
    MSG2("Orvex", "Не выбран ответ");
  }

  // The window is black so that anything the frame does not paint stays black.
  void lblbox_pixels() {
    ui::WindowSpec spec;
    spec.name = "WinBox";
    spec.width = 200;
    spec.height = 100;
    spec.back = {0, 0, 0};
    ui::define_window(spec);
    base::Colour a{10, 200, 30}, b{200, 20, 90};
    // The frame spans rows 0 to 99 and columns 0 to 199 with a line width of 1. The first colour
    // paints the top and left edges and the second the bottom and right. The checks show that the
    // bottom edge takes the bottom-left corner and the right edge starts at row 1.
    LBLBOX("fr", 0, 0, 99, 199, 1, {a, b});
    ui::show_window_without_waiting("WinBox");
    QImage img = ui::testing::grab("WinBox");
    for (int col : {0, 100, 198}) {
      QCOMPARE(pixel(img, 0, col), rgb(a));
      QCOMPARE(pixel(img, 99, col), rgb(b));
    }
    for (int row : {0, 50, 98}) QCOMPARE(pixel(img, row, 0), rgb(a));
    for (int row : {1, 50, 99}) QCOMPARE(pixel(img, row, 199), rgb(b));
    // Points inside the frame, and one pixel in from its corner, stay black, so a width of 1
    // paints only the outer line.
    QCOMPARE(pixel(img, 50, 100), QColor(0, 0, 0));
    QCOMPARE(pixel(img, 1, 1), QColor(0, 0, 0));
    ui::release_window("WinBox");
  }

  // On a 300-wide window the caption bar gives the title 250 pixels and puts the close button at
  // column 265, row 8. The top image spans the full width and the separator spans 298.
  void caption_bar_and_close_button() {
    bool released = false;
    ui::WindowSpec spec;
    spec.name = "WinCap";
    spec.width = 300;
    spec.height = 200;
    spec.back = {134, 166, 166};
    spec.on_release = [&] { released = true; };
    ui::define_window(spec);
    SETWINTOP("WinCap", "Выбор упражнения Orvex", true, true);
    QCOMPARE(prop("WinCap", "LblWin", "Width"), 250);
    QCOMPARE(prop("WinCap", "WinClose", "Col"), 265);
    QCOMPARE(prop("WinCap", "WinClose", "Row"), 8);
    QCOMPARE(prop("WinCap", "imgTop", "Width"), 300);
    QCOMPARE(prop("WinCap", "LblLineWin", "Width"), 298);
    QVERIFY(ui::control_exists("WinCap", "lblW4"));
    ui::show_window_without_waiting("WinCap");
    QImage img = ui::testing::grab("WinCap");
    // The close button: red field and white cross, its ring transparent.
    QCOMPARE(pixel(img, 8 + 6, 265 + 3), QColor(255, 0, 0));
    QCOMPARE(pixel(img, 8 + 6, 265 + 12), QColor(255, 255, 255));
    QVERIFY(pixel(img, 8, 265) != QColor(128, 0, 0));
    // Clicking the close button releases the window, which runs the spec's on_release.
    click("WinCap", "WinClose");
    QVERIFY(released);
    QVERIFY(!ui::window_exists("WinCap"));
  }

  void dragging_by_title_and_separator_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("title") << "LblWin";
    QTest::newRow("separator") << "LblLineWin";
  }

  // Pressing at (30, 0) on the handle and releasing 40 pixels right and 25 down must move the
  // window by the same offset. QTRY_COMPARE keeps polling until the position matches or it times
  // out, so a move that takes effect later still passes.
  void dragging_by_title_and_separator() {
    QFETCH(QString, control);
    ui::WindowSpec spec;
    spec.name = "WinDrag";
    spec.width = 300;
    spec.height = 200;
    spec.row = 100;
    spec.col = 100;
    ui::define_window(spec);
    SETWINTOP("WinDrag", "Drag", false, false);
    ui::show_window_without_waiting("WinDrag");
    QWidget* win = ui::testing::window_widget("WinDrag");
    QWidget* handle = ui::testing::control_widget("WinDrag", control.toStdString());
    QPoint start = win->pos();
    QPoint grip(30, 0);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(40, 25));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(40, 25));
    QTRY_COMPARE(win->pos(), start + QPoint(40, 25));
    ui::release_window("WinDrag");
  }
};

ORVEX_QTEST_MAIN(ChromeTest)
#include "test_chrome.moc"
