// The shell's message box and about box on real windows.
#include <QDesktopServices>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "shell/msgbox.h"
#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/system.h"
#include "ui/testing.h"

#include "shell_fixture.h"

using namespace shell;

namespace {

using namespace shell_fixture;

// Reads a numeric property; the tests pass an empty control name to read the window's own size.
double prop(const std::string& w, const std::string& c, const std::string& p) {
  return ui::get_property(w, c, p).num();
}

// Takes the addresses the desktop is asked to open, so that nothing opens for real.
class Opened : public QObject {
  Q_OBJECT
 public:
  // Registers this object for four schemes; the method is named as a string, so open must stay a
  // slot taking a QUrl.
  Opened() {
    for (const char* scheme : {"http", "https", "mailto", "file"})
      QDesktopServices::setUrlHandler(scheme, this, "open");
  }
  // Removing the handlers here returns those schemes to the desktop once the object goes.
  ~Opened() override {
    for (const char* scheme : {"http", "https", "mailto", "file"})
      QDesktopServices::unsetUrlHandler(scheme);
  }
  // Every address the desktop was asked to open, in the order asked.
  QList<QUrl> urls;

 public slots:
  void open(const QUrl& url) { urls << url; }
};

}  // namespace

// Each private slot is a test, and a slot named with a _data suffix supplies the rows for the test
// of the same name.
class MsgBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
    section_colours();
  }

  void layout_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("buttonCols");
    for (int mode : {0, 1}) {
      // The mode suffix keeps the row names unique, since every case is added once for each mode.
      auto tag = [mode](const char* t) { return QByteArray(t) + (mode ? ", mode 1" : ", mode 0"); };
      // The width is the larger of 320 and 9 pixels per character of the longest line, and the
      // height is 90 plus 20 per line: 15 * 9 = 135, so 320 and 110.
      QTest::newRow(tag("one line of 15"))
          << QString(15, 'a') << QStringList{} << mode << 320 << 110 << QList<int>{100};
      // 36 * 9 = 324; two 120-pixel buttons 10 apart take 250, centred at (324 - 250) / 2 = 37 and
      // 37 + 130 = 167.
      QTest::newRow(tag("two lines, longer of 36, two captions"))
          << "short\r\n" + QString(36, 'b') << QStringList{"Да", "Нет"} << mode << 324 << 130
          << QList<int>{37, 167};
      // 60 * 9 = 540, and one button sits at (540 - 120) / 2 = 210.
      QTest::newRow(tag("long line of 60"))
          << QString(60, 'c') << QStringList{} << mode << 540 << 110 << QList<int>{210};
      // The blank line, shown, adds its own 20 pixels to those of the two counted lines.
      QTest::newRow(tag("blank line between two"))
          << "first\r\n\r\nsecond" << QStringList{} << mode << 320 << 150 << QList<int>{100};
      // Russian texts: their lines measure in characters, not in bytes.
      QTest::newRow(tag("Russian line of 22"))
          << "Неверное значение поля" << QStringList{} << mode << 320 << 110 << QList<int>{100};
      // 42 * 9 = 378, and the button sits at (378 - 120) / 2 = 129.
      QTest::newRow(tag("Russian line of 42"))
          << "Значение курса должно лежать между 0 и 359" << QStringList{} << mode << 378 << 110
          << QList<int>{129};
      // With no lines the label has no height and the box is just 90 high.
      QTest::newRow(tag("empty text"))
          << QString() << QStringList{} << mode << 320 << 90 << QList<int>{100};
      // With a single caption given, the box shows one button captioned "Ok", as the checks below
      // expect.
      QTest::newRow(tag("one caption shows Ok"))
          << "x" << QStringList{"Одна"} << mode << 320 << 110 << QList<int>{100};
    }
  }

  void layout() {
    QFETCH(QString, text);
    QFETCH(QStringList, buttons);
    QFETCH(int, mode);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<int>, buttonCols);
    // The number of lines, from the height: (130 - 90) / 20 = 2.
    const int n = (height - 90) / 20;
    bool checked = false;
    // checked shows that the callback ran; without it a box that never opened would pass.
    when_open("WinMsg", [&] {
      QCOMPARE(prop("WinMsg", "", "Width"), width);
      QCOMPARE(prop("WinMsg", "", "Height"), height);
      QCOMPARE(prop("WinMsg", "lblMess", "Row"), 40);
      QCOMPARE(prop("WinMsg", "lblMess", "Height"), 20 * n);
      QCOMPARE(ui::get_property("WinMsg", "lblMess", "FontSize").num(), 11.0);
      for (int i = 0; i < buttonCols.size(); ++i) {
        std::string b = "But" + std::to_string(i + 1);
        // Buttons sit 10 pixels below the label, which ends at 40 + 20 * n, and leave 20 pixels
        // beneath them.
        QCOMPARE(prop("WinMsg", b, "Row"), 50 + 20 * n);
        QCOMPARE(int(prop("WinMsg", b, "Col")), buttonCols[i]);
        QCOMPARE(prop("WinMsg", b, "Width"), 120);
        QCOMPARE(prop("WinMsg", b, "Height"), 20);
      }
      QCOMPARE(ui::control_exists("WinMsg", "But2"), buttonCols.size() == 2);
      if (buttonCols.size() == 1)
        QCOMPARE(ui::get_property("WinMsg", "But1", "Caption").text(), std::string("Ok"));
      // Only mode 1 adds the title strip label and lblW4.
      QCOMPARE(ui::control_exists("WinMsg", "LblTit"), mode != 0);
      QCOMPARE(ui::control_exists("WinMsg", "lblW4"), mode != 0);
      checked = true;
    });
    std::vector<std::string> captions;
    for (const auto& b : buttons) captions.push_back(b.toStdString());
    MSGMY("Ttl", text.toStdString(), captions, mode);
    QVERIFY(checked);
  }

  // Heights count lines: a final break adds none, a bare "\n" breaks as "\r\n" does, so
  // "x\r\n\r\n\ny\n" has four lines and 170.
  void every_line_of_the_message_shows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("height");
    QTest::newRow("a blank line between two")
        << "Значение неверно\r\n\r\nвведите его снова" << 1 << 150;
    QTest::newRow("a blank line, system caption")
        << "Значение неверно\r\n\r\nвведите его снова" << 0 << 150;
    QTest::newRow("two blank lines") << "первая\r\n\r\n\r\nвторая" << 1 << 170;
    QTest::newRow("a blank line first") << "\r\nтекст" << 1 << 130;
    QTest::newRow("a run of breaks") << "x\r\n\r\n\ny\n" << 1 << 170;
    QTest::newRow("a break at the end") << "текст\r\n" << 1 << 110;
  }

  // All the ink of the text's lines, each drawn alone, shows in the box.
  void every_line_of_the_message_shows() {
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(int, height);
    const std::string t = text.toStdString();
    // box_shot captures the box's image, its width and the row where its buttons start.
    const BoxShot box = box_shot([&] { MSGMY("Ошибка ввода", t, {}, mode); });
    const QColor back(132, 164, 164);
    // The ink from row 26 down to the buttons must equal that of each line drawn alone at the
    // box's width.
    QCOMPARE(ink(box.image, 26, box.buttons, back),
             ink_of_lines_alone(t, box.width, {"Arial", 11}, back));
    QCOMPARE(box.image.height(), height);
    // The buttons start at 50 + 20 * n, which is the height less 40: 150 gives 110.
    QCOMPARE(box.buttons, height - 40);
  }

  void a_line_of_wide_letters_stays_inside_the_box_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    // The Cyrillic capital letter Sha, one of the widest letters.
    const QString sha(1, QChar(0x0428));
    for (int mode : {0, 1}) {
      auto tag = [mode](const char* t) { return QByteArray(t) + (mode ? ", mode 1" : ", mode 0"); };
      QTest::newRow(tag("30 wide capitals")) << mode << "Поле " + sha.repeated(30);
      // At 9 pixels each, 160 letters would need 1440 pixels, more than the 1280-pixel screen set
      // below.
      QTest::newRow(tag("160 wide capitals")) << mode << sha.repeated(160);
    }
  }

  // Letters wider than nine pixels in the box's "Arial" 11 widen it to hold them.
  void a_line_of_wide_letters_stays_inside_the_box() {
    QFETCH(int, mode);
    QFETCH(QString, text);
    ui::set_screen_size_for_tests(1280, 1024);
    const std::string t = text.toStdString();
    const BoxShot box = box_shot([&] { MSGMY("Ошибка ввода", t, {}, mode); });
    // The screen size is restored before any check, so a failed check does not leave it set for
    // later tests.
    ui::set_screen_size_for_tests(0, 0);
    QVERIFY(box.width <= 1280);
    holds_every_character(box, t, {"Arial", 11}, QColor(132, 164, 164));
  }

  void mode_0_uses_the_system_caption() {
    bool checked = false;
    when_open("WinMsg", [&] {
      QWidget* w = ui::testing::window_widget("WinMsg");
      // The box keeps the system frame but has no close button in its caption.
      QVERIFY(!(w->windowFlags() & Qt::FramelessWindowHint));
      QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
      QCOMPARE(w->windowTitle(), QString("   Ошибка ввода"));
      QImage img = ui::testing::grab("WinMsg");
      // The grab holds only the client area, so its corner shows the background rather than any
      // frame.
      QCOMPARE(img.pixelColor(0, 0), QColor(132, 164, 164));  // no frame
      QCOMPARE(img.pixelColor(10, 10), QColor(132, 164, 164));
      checked = true;
    });
    MSGMY("Ошибка ввода", "Неверное значение");
    QVERIFY(checked);
  }

  // A 15-character text gives the 320 by 110 box whose edges are sampled: white at the left and
  // top, grey at column 319 and row 109.
  void mode_1_has_its_own_strip_and_frame() {
    bool checked = false;
    when_open("WinMsg", [&] {
      QWidget* w = ui::testing::window_widget("WinMsg");
      QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
      QCOMPARE(ui::get_property("WinMsg", "LblTit", "Caption").text(),
               std::string("  Ошибка ввода"));
      QCOMPARE(prop("WinMsg", "LblTit", "Width"), 320);
      QImage img = ui::testing::grab("WinMsg");
      QCOMPARE(img.pixelColor(0, 0), QColor(255, 255, 255));
      QCOMPARE(img.pixelColor(0, 60), QColor(255, 255, 255));
      QCOMPARE(img.pixelColor(150, 0), QColor(255, 255, 255));
      QCOMPARE(img.pixelColor(319, 60), QColor(128, 128, 128));
      QCOMPARE(img.pixelColor(150, 109), QColor(128, 128, 128));
      QCOMPARE(img.pixelColor(300, 10), QColor(99, 133, 133));  // title strip
      // The white line lies beneath the strip, which was defined before it.
      QCOMPARE(img.pixelColor(150, 24), QColor(99, 133, 133));
      QVERIFY(ui::control_exists("WinMsg", "Line1"));
      QCOMPARE(img.pixelColor(10, 35), QColor(132, 164, 164));  // background
      // Button 1 starts at column 100 and row 50 + 20 = 70, so this pixel lies inside it.
      QCOMPARE(img.pixelColor(102, 72), QColor(99, 133, 133));  // the "Ok" button's fill
      checked = true;
    });
    MSGMY("Ошибка ввода", QString(15, 'x').toStdString(), {}, 1);
    QVERIFY(checked);
  }

  void result_data() {
    QTest::addColumn<bool>("two");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("result");
    for (int mode : {0, 1}) {
      auto tag = [mode](const char* t) { return QByteArray(t) + (mode ? ", mode 1" : ", mode 0"); };
      QTest::newRow(tag("first of two")) << true << "But1" << mode << 1;
      QTest::newRow(tag("second of two")) << true << "But2" << mode << 2;
      // A single Ok button returns 2, the same as the second of two buttons.
      QTest::newRow(tag("Ok")) << false << "But1" << mode << 2;
      // Closing the window by the system returns 2, as choosing the second button does.
      QTest::newRow(tag("system close of two")) << true << "close" << mode << 2;
    }
  }

  void result() {
    QFETCH(bool, two);
    QFETCH(QString, how);
    QFETCH(int, mode);
    QFETCH(int, result);
    when_open("WinMsg", [&] {
      if (how == "close")
        ui::testing::window_widget("WinMsg")->close();
      else
        click("WinMsg", how.toStdString());
    });
    std::vector<std::string> buttons;
    if (two) buttons = {"Продолжить", "Отмена"};
    QCOMPARE(MSGMY("Ttl", "Удалить?", buttons, mode), result);
    // MSGMY returns only after the box is gone.
    QVERIFY(!ui::window_exists("WinMsg"));
  }

  void about_layout_data() {
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<int>("height");
    QTest::newRow("one link") << QStringList{"https://orvex.example.org/"} << 195;
    QTest::newRow("two links") << QStringList{"https://orvex.example.org/",
                                              "info@orvex.example.org"}
                               << 215;
  }

  void about_layout() {
    QFETCH(QStringList, links);
    QFETCH(int, height);
    bool checked = false;
    when_open("WinAbout", [&] {
      QCOMPARE(prop("WinAbout", "", "Width"), 340);
      QCOMPARE(prop("WinAbout", "", "Height"), height);
      QCOMPARE(ui::get_property("WinAbout", "Lbl1", "Caption").text(), std::string("Orvex"));
      QCOMPARE(ui::get_property("WinAbout", "LblVer", "Caption").text(), std::string("версия 1.0"));
      // The title strip stops where the close mark begins, leaving 340 - 314 = 26 pixels for the
      // mark.
      QCOMPARE(prop("WinAbout", "btnCancel", "Col"), 314);
      QCOMPARE(prop("WinAbout", "LblTit", "Width"), 314);
      QCOMPARE(prop("WinAbout", "hl1", "Row"), 170);
      QCOMPARE(prop("WinAbout", "hl1", "Col"), 200);
      QVERIFY(prop("WinAbout", "hl1", "Width") > 20);  // sized to its text
      QCOMPARE(ui::get_property("WinAbout", "hl1", "URL").text(), links[0].toStdString());
      QCOMPARE(ui::control_exists("WinAbout", "hl2"), links.size() == 2);
      if (links.size() == 2) {
        // Each further link sits 15 pixels below the one before.
        QCOMPARE(prop("WinAbout", "hl2", "Row"), prop("WinAbout", "hl1", "Row") + 15);
        QCOMPARE(ui::get_property("WinAbout", "hl2", "URL").text(), links[1].toStdString());
      }
      QImage img = ui::testing::grab("WinAbout");
      QCOMPARE(img.pixelColor(0, 0), QColor(255, 255, 255));
      QCOMPARE(img.pixelColor(339, 100), QColor(128, 128, 128));
      QCOMPARE(img.pixelColor(100, height - 1), QColor(128, 128, 128));
      // The rule: dark in the middle, the strip colour towards its ends.
      QVERIFY(img.pixelColor(170, 141).green() < 20);
      QVERIFY(img.pixelColor(12, 140).green() > 110);
      // Two rows below the rule's dark middle the background shows, so the rule is thin.
      QCOMPARE(img.pixelColor(170, 143), QColor(132, 164, 164));
      checked = true;
    });
    std::vector<std::string> l;
    for (const auto& s : links) l.push_back(s.toStdString());
    MYABOUT("Orvex", "1.0", l, "Orvex team");
    QVERIFY(checked);
  }

  void about_links_open_data() {
    QTest::addColumn<QString>("link");
    // The folder is replaced with the temporary folder's path before comparing.
    QTest::addColumn<QString>("opens");  // "<folder>" stands for the current folder
    QTest::newRow("web address with its scheme") << "https://orvex.example.org/"
                                                 << "https://orvex.example.org/";
    // An address without a scheme is opened as https.
    QTest::newRow("web address without a scheme") << "www.orvex.example.org"
                                                  << "https://www.orvex.example.org";
    QTest::newRow("host name without a scheme") << "orvex.example.org/help"
                                                << "https://orvex.example.org/help";
    QTest::newRow("mail address") << "info@orvex.example.org"
                                  << "mailto:info@orvex.example.org";
    // A relative name of a file that exists is opened as a file address in the current folder.
    QTest::newRow("existing file") << "readme.txt"
                                   << "file://<folder>/readme.txt";
  }

  void about_links_open() {
    QFETCH(QString, link);
    QFETCH(QString, opens);
    QTemporaryDir dir;
    QVERIFY(QFile(dir.filePath("readme.txt")).open(QIODevice::WriteOnly));
    const QString kept = QDir::currentPath();
    // The link is resolved against the current folder, so the test moves into the folder holding
    // readme.txt.
    QDir::setCurrent(dir.path());
    // Catches the request, so no browser, mail program or file viewer opens.
    Opened opened;
    when_open("WinAbout", [] { click("WinAbout", "hl1"); });
    MYABOUT("Orvex", "1.0", {link.toStdString()}, "n");
    // The folder is restored before the comparisons, so a failed one does not leave the test in
    // the temporary folder.
    QDir::setCurrent(kept);
    QCOMPARE(opened.urls.size(), 1);
    QCOMPARE(opened.urls.front().toString(), QString(opens).replace("<folder>", dir.path()));
  }

  void about_closes_by_its_mark() {
    when_open("WinAbout", [] { click("WinAbout", "btnCancel"); });
    MYABOUT("Orvex", "1.0", {"https://orvex.example.org/"}, "n");
    QVERIFY(!ui::window_exists("WinAbout"));
  }

  void about_drags_by_its_title() {
    QPoint moved;
    when_open("WinAbout", [&] {
      QWidget* win = ui::testing::window_widget("WinAbout");
      QWidget* handle = ui::testing::control_widget("WinAbout", "LblTit");
      QPoint start = win->pos();
      QPoint grip(30, 5);
      // The press, move and release all go to the title label, so only the title is used as the
      // handle for dragging.
      QTest::mousePress(handle, Qt::LeftButton, {}, grip);
      QTest::mouseMove(handle, grip + QPoint(40, 25));
      QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(40, 25));
      // QTRY_COMPARE retries until the window reaches its new place, since a move may not take
      // effect at once.
      QTRY_COMPARE(win->pos(), start + QPoint(40, 25));
      moved = win->pos() - start;
    });
    MYABOUT("Orvex", "1.0", {"https://orvex.example.org/"}, "n");
    QCOMPARE(moved, QPoint(40, 25));
  }
};

// The moc output included below is needed because this file declares classes with Q_OBJECT.
ORVEX_QTEST_MAIN(MsgBoxTest)
#include "test_msgbox.moc"
