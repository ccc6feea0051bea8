// Menus painted from the colour table, the drop menu, the launcher file, the string
// table and drive types, reached through the shell's routines.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "shell/globals.h"
#include "shell/native.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/native.h"
#include "ui/system.h"
#include "ui/testing.h"

using namespace shell;

namespace {

// Window name shared by the tests that define a window; cleanup releases it after each test, so
// the next one can define it afresh.
const char* kWin = "WinMenu";

// Unpacks a table value with red in the low byte, then green, then blue: 0x2080F0 gives red 0xF0,
// green 0x80 and blue 0x20.
QColor colour(long n) {
  return QColor(int(n & 255), int((n >> 8) & 255), int((n >> 16) & 255));
}

// Finds the menu under test as the application's active pop-up; the result is null if no pop-up is
// open or the open one is not a QMenu.
QMenu* open_popup() {
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Closes pop-ups one at a time until none is active, since closing one can leave another still
// active.
void close_popups() {
  while (QWidget* p = QApplication::activePopupWidget()) p->close();
}

// Tests pick entries by position: 0 is enabled, 1 disabled, 2 the separator, 3 checked, and 4 a
// plain enabled item that sends command 104.
std::vector<ui::MenuItemSpec> items() {
  return {{.caption = "Открыть", .command = 101},
          {.caption = "Печать", .command = 102, .enabled = false},
          {.separator = true},
          {.caption = "Сетка", .command = 103, .checked = true},
          {.caption = "Выход", .command = 104}};
}

// Gives an empty string when the file cannot be opened, so a link that was not written shows up as
// failed line checks.
QString read(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

}  // namespace

class NativeTest : public QObject {
  Q_OBJECT

 private slots:
  // The toolkit starts once with no arguments, and PATHAPP is set before any test calls a shell
  // routine.
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
    PATHAPP = "/opt/orvex";
  }

  // Runs after every test, so a failed check leaves no pop-up open and no window defined for the
  // next test.
  void cleanup() {
    close_popups();
    ui::release_window(kWin);
  }

  // One row for each of elements 1 to 28. Each of the first 24 expects either one of the theme
  // colours b1, b2 or b3 or a fixed value that comes out the same whatever theme is given.
  void themes_set_24_and_keep_the_checks_data() {
    QTest::addColumn<int>("element");
    QTest::addColumn<long>("value");
    const long b1 = 0x102030, b2 = 0x405060, b3 = 0x708090;
    const long expect[24] = {b1,       b2,       0,        16777215, 10790052, b3,
                             b3,       0,        16777215, 10790052, b1,       b2,
                             b3,       b3,       b1,       b2,       b3,       b1,
                             10725800, 16777215, 6956042,  6956042,  6956042,  6956042};
    for (int i = 1; i <= 28; ++i) {
      long v = i <= 24 ? expect[i - 1] : 5000 + i;  // 25 to 28 keep what they held
      QTest::newRow(qPrintable(QString("element %1").arg(i))) << i << v;
    }
  }

  void themes_set_24_and_keep_the_checks() {
    QFETCH(int, element);
    QFETCH(long, value);
    ui::MenuColours before;
    // Element n starts as 5000 + n, so an element the theme leaves alone, such as element 25
    // keeping 5025, can be told apart from one it writes.
    for (int i = 0; i < 28; ++i) before[std::size_t(i)] = 5001 + i;
    ui::set_menu_colour_table(before);
    SETMENUTHEMES({0x102030, 0x405060, 0x708090});
    // Elements are counted from 1, so element n is read at index n - 1.
    QCOMPARE(ui::menu_colour_table()[std::size_t(element - 1)], value);
  }

  // The pop-up menu shows the table's colours: item and picture-column backgrounds,
  // the selected item with its frame, a disabled item and the separator's two lines.
  void popup_painted_from_the_table() {
    // Indices are elements minus one, so t[16] is element 17. Each slot first gets its own grey,
    // index i holding 8 * (i + 1) in every channel: index 0 is 0x080808 and index 27 is 0xE0E0E0,
    // so a colour read from the wrong slot shows up.
    ui::MenuColours t;
    for (int i = 0; i < 28; ++i) t[std::size_t(i)] = 0x010101L * (i + 1) * 8;
    t[10] = t[11] = 0xF0E0D0;  // item background
    t[12] = t[13] = 0x2080F0;  // selected item
    t[14] = t[15] = 0xC0C0C0;  // disabled item
    t[16] = 0x0000FF;          // picture column, from red
    t[17] = 0xFF0000;          // to blue
    t[18] = 0x00FF00;          // separator, dark line
    t[19] = 0xFF00FF;          // separator, light line
    t[20] = 0x00FFFF;          // selected frame: top
    t[21] = 0x008000;          // bottom
    t[22] = 0x800000;          // left
    t[23] = 0x000080;          // right
    ui::set_menu_colour_table(t);
    ui::WindowSpec w;
    w.name = kWin;
    w.width = 300;
    w.height = 200;
    ui::define_window(w);
    ui::show_window_without_waiting(kWin);
    ui::Handle menu = ui::define_popup_menu(items());
    ui::show_popup_menu(menu, kWin, 100, 100);
    QMenu* m = open_popup();
    QVERIFY(m);
    QAction* first = m->actions()[0];
    // Making the first item active paints it as selected in the grab that follows.
    m->setActiveAction(first);
    QImage img = m->grab().toImage();
    QRect sel = m->actionGeometry(first);
    QRect dis = m->actionGeometry(m->actions()[1]);
    QRect sep = m->actionGeometry(m->actions()[2]);
    QRect plain = m->actionGeometry(m->actions()[4]);
    auto at = [&](int x, int y) { return img.pixelColor(x, y); };
    // Sampling 20 pixels in from the right edge lands inside the item, clear of the frame on its
    // edges and of the picture column on its left.
    QCOMPARE(at(sel.right() - 20, sel.center().y()), colour(0x2080F0));
    // The four frame sides lie on the selected item's outermost rows and columns, each side in its
    // own colour.
    QCOMPARE(at(sel.center().x(), sel.top()), colour(0x00FFFF));
    QCOMPARE(at(sel.center().x(), sel.bottom()), colour(0x008000));
    QCOMPARE(at(sel.left(), sel.center().y()), colour(0x800000));
    QCOMPARE(at(sel.right(), sel.center().y()), colour(0x000080));
    QCOMPARE(at(dis.right() - 20, dis.center().y()), colour(0xC0C0C0));
    QCOMPARE(at(plain.right() - 20, plain.center().y()), colour(0xF0E0D0));
    // The picture column runs from element 17 (red) to element 18 (blue).
    QColor left = at(plain.left(), plain.center().y()),
           right = at(plain.left() + 21, plain.center().y());
    // Thresholds rather than exact colours, because the picture column blends from red to blue
    // across its width; the pixel 21 columns in has to be mostly blue.
    QVERIFY(left.red() > 200 && left.blue() < 40);
    QVERIFY(right.blue() > 200 && right.red() < 40);
    // The separator: a dark line directly above a light one.
    int dark = -1;
    // The loop keeps the last row in the dark colour, so dark + 1 is the row just below the dark
    // line.
    for (int y = sep.top(); y <= sep.bottom(); ++y)
      if (at(sep.center().x(), y) == colour(0x00FF00)) dark = y;
    QVERIFY(dark >= 0);
    QCOMPARE(at(sep.center().x(), dark + 1), colour(0xFF00FF));
    // One pixel in from the left on the dark row is still mostly red, so the separator lines leave
    // the picture column showing.
    QVERIFY(at(sep.left() + 1, dark).red() > 200);  // the picture column goes on
    ui::release_menu(menu);
  }

  void drop_menu_under_the_button() {
    ui::WindowSpec w;
    w.name = kWin;
    w.row = 190;
    w.col = 280;
    w.width = 300;
    w.height = 200;
    std::vector<std::pair<std::string, int>> got;
    w.on_menu_command = [&](int command) { got.push_back({ui::event_context().window, command}); };
    ui::define_window(w);
    ui::OwnerButtonSpec b;
    b.name = "btnDrop";
    b.row = 10;
    b.col = 20;
    b.width = 80;
    b.height = 22;
    ui::define_owner_button(kWin, b);
    ui::show_window_without_waiting(kWin);
    const ui::Rect r = ui::screen_rectangle(ui::control_handle(kWin, "btnDrop"));
    QCOMPARE(r.left, 300);
    // The button's screen place is its own place added to the window's: column 280 + 20 = 300 and
    // row 190 + 10 = 200.
    QCOMPARE(r.top, 200);
    ui::Handle menu = ui::define_popup_menu(items());
    SHOWBTNDROPMENU(kWin, "btnDrop", menu);
    QMenu* m = open_popup();
    QVERIFY(m);
    // The drop menu opens at the button's bottom-left corner: its top of 200 plus its height of 22
    // gives 222.
    QCOMPARE(m->pos(), QPoint(300, 222));
    QAction* exit = m->actions()[4];
    QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(exit).center());
    // QTRY_COMPARE keeps processing events until the single command is recorded, in case it
    // arrives later than the click.
    QTRY_COMPARE(got.size(), std::size_t(1));
    // event_context() names the window whose menu sent the command.
    QCOMPARE(got[0].first, std::string(kWin));
    QCOMPARE(got[0].second, 104);
    ui::release_menu(menu);
  }

  void menu_bar_gradient_and_solid_background() {
    ui::MenuColours t = ui::menu_colour_table();
    // Both bar elements get the same colour, so the bar background is solid and a pixel near its
    // right edge can be compared exactly.
    t[0] = t[1] = 0x336699;
    t[5] = t[6] = 0x22CC44;  // the selected bar item
    ui::set_menu_colour_table(t);
    ui::WindowSpec w;
    w.name = kWin;
    w.width = 300;
    w.height = 200;
    ui::define_window(w);
    ui::define_menu_bar(
        kWin, {{.caption = "Файл", .submenu = items()}, {.caption = "Справка", .command = 7}});
    ui::show_window_without_waiting(kWin);
    auto* bar = ui::testing::window_widget(kWin)->findChild<QMenuBar*>();
    QVERIFY(bar);
    QCOMPARE(bar->grab().toImage().pixelColor(bar->width() - 3, 2), colour(0x336699));
    QAction* help = bar->actions()[1];
    bar->setActiveAction(help);
    QRect r = bar->actionGeometry(help);
    QCOMPARE(bar->grab().toImage().pixelColor(r.left() + 1, r.top() + 1), colour(0x22CC44));
    // The bar item is deselected and pop-ups are closed before MENUBACKCOLOR, so the next grab
    // shows the plain bar background.
    bar->setActiveAction(nullptr);
    close_popups();

    // With false only the bar takes the colour, and the submenu item checked below keeps its table
    // colour.
    MENUBACKCOLOR(ui::window_handle(kWin), {200, 10, 20}, false);
    QCOMPARE(bar->grab().toImage().pixelColor(bar->width() - 3, 2), QColor(200, 10, 20));
    QMenu* sub = bar->actions()[0]->menu();
    sub->popup(QPoint(10, 10));
    QAction* plain = sub->actions()[4];
    QColor before = sub->grab().toImage().pixelColor(sub->actionGeometry(plain).right() - 20,
                                                     sub->actionGeometry(plain).center().y());
    QVERIFY(before != QColor(200, 10, 20));
    // With true the same colour also reaches the submenu's items.
    MENUBACKCOLOR(ui::window_handle(kWin), {200, 10, 20}, true);
    QCOMPARE(sub->grab().toImage().pixelColor(sub->actionGeometry(plain).right() - 20,
                                              sub->actionGeometry(plain).center().y()),
             QColor(200, 10, 20));
    // A window without a menu bar is left alone.
    MENUBACKCOLOR(0, {1, 2, 3}, true);
  }

  void link_file() {
    QTemporaryDir dir;
    const QString file = dir.filePath("Orvex.desktop");
    QVERIFY(CREATELINK(file.toStdString(), "/opt/orvex/orvex", "CTRL+ALT+O", "/opt/orvex/orvex.ico",
                       "Учебное пособие"));
    const QStringList lines = read(file).split('\n');
    QCOMPARE(lines[0], QString("[Desktop Entry]"));
    QVERIFY(lines.contains("Type=Application"));
    QVERIFY(lines.contains("Exec=\"/opt/orvex/orvex\""));
    QVERIFY(lines.contains("Icon=/opt/orvex/orvex.ico"));
    QVERIFY(lines.contains("Comment=Учебное пособие"));
    QVERIFY(lines.contains("Path=/opt/orvex"));  // the program's folder
    // The Name entry comes from the link's file name without its .desktop suffix.
    QVERIFY(lines.contains("Name=Orvex"));
    // The link is the only file in the folder, so no temporary or backup file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Orvex.desktop"});
  }

  // Text from outside cannot add keys of its own or break out of the quoted program.
  void link_values_stay_in_their_keys() {
    QTemporaryDir dir;
    const QString file = dir.filePath("x.desktop");
    // The program path holds a blank, a quote, $, backquotes and %f, and the comment holds a
    // newline followed by an Exec line.
    QVERIFY(CREATELINK(file.toStdString(), "/opt/my prog/run\"$HOME`x`%f", "", "i.png",
                       "line one\nExec=/bin/sh -c evil"));
    const QStringList lines = read(file).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.filter(QRegularExpression("^Exec=")).size(), 1);
    // In the file each quote, $ and backquote gets two backslashes before it and % is doubled, so
    // the program stays one quoted value.
    QVERIFY(lines.contains("Exec=\"/opt/my prog/run\\\\\"\\\\$HOME\\\\`x\\\\`%%f\""));
    // The newline is written as the two characters \n, so the injected text stays inside the
    // Comment value.
    QVERIFY(lines.contains("Comment=line one\\nExec=/bin/sh -c evil"));
  }

  // Whatever the umask, and over an earlier file of another mode.
  void link_may_be_executed() {
    QTemporaryDir dir;
    const QString file = dir.filePath("Orvex.desktop");
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // An earlier file with mode 0600 already stands where the link is written.
    QVERIFY(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // A umask of 077 would strip the group and other bits. It is put back before any check, since
    // a failed QVERIFY returns at once and would leave the process umask changed.
    const mode_t mask = ::umask(077);
    const bool written = CREATELINK(file.toStdString(), "/opt/orvex/orvex", "", "i.ico", "d");
    ::umask(mask);
    QVERIFY(written);
    QVERIFY(read(file).startsWith("[Desktop Entry]"));
    struct stat st;
    QCOMPARE(::stat(file.toLocal8Bit().constData(), &st), 0);
    // The link ends up with mode 0755 exactly, both over the old 0600 file and despite the umask.
    QCOMPARE(st.st_mode & 07777, mode_t(0755));
  }

  void link_not_written_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("missing folder") << "missing/sub/x.desktop";
    QTest::newRow("name of a folder") << "folder";
    QTest::newRow("empty name") << "";
  }

  void link_not_written() {
    QFETCH(QString, where);
    QTemporaryDir dir;
    // This folder serves the "name of a folder" row; the file listing below leaves folders out, so
    // it is not counted as a leftover.
    QDir(dir.path()).mkdir("folder");
    // The empty row passes an empty path rather than the temporary folder itself.
    const QString file = where.isEmpty() ? QString() : dir.filePath(where);
    QVERIFY(!CREATELINK(file.toStdString(), "/opt/orvex/orvex", "", "i.ico", "d"));
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
  }

  void string_table_is_empty_data() {
    QTest::addColumn<int>("number");
    for (int n : {0, 1, 7, 255, 65535, -1}) QTest::newRow(qPrintable(QString::number(n))) << n;
  }

  void string_table_is_empty() {
    QFETCH(int, number);
    // Every number, negative and 65535 included, gives an empty string.
    QCOMPARE(RESSTRING(number), std::string());
  }

  void drive_types_data() {
    QTest::addColumn<QString>("root");
    QTest::addColumn<int>("code");
    QTest::newRow("the root folder") << "/" << 3;
    QTest::newRow("a tmpfs folder") << "/dev/shm" << 6;
    QTest::newRow("a missing path") << "/no/such/folder/here" << 1;
    // Windows-style roots give the same code as a path that does not exist.
    QTest::newRow("a Windows root") << "C:\\" << 1;
    QTest::newRow("a Windows drive") << "d:" << 1;
  }

  void drive_types() {
    QFETCH(QString, root);
    QFETCH(int, code);
    QCOMPARE(GETDRIVETYPE(root.toStdString()), code);
  }

  void drive_type_of_the_current_folder() {
    const std::string here = ui::current_folder();
    QCOMPARE(ui::change_folder("/dev/shm"), 0);
    // Both the call without an argument and the one with an empty string read the current folder,
    // /dev/shm. The folder is changed back before any check, so a failure cannot leave the process
    // there.
    const int none = GETDRIVETYPE(), empty = GETDRIVETYPE(std::string());
    QCOMPARE(ui::change_folder(here), 0);
    QCOMPARE(none, 6);
    QCOMPARE(empty, 6);
    QCOMPARE(GETDRIVETYPE(), GETDRIVETYPE(here));
  }

  // Rows grouped by code: nfs, cifs and sshfs give 4; iso9660 and udf give 5; ramfs and tmpfs give
  // 6; vfat on a removable disk or its partition gives 2; ext4 on a fixed disk, btrfs and overlay
  // give 3; proc gives 0.
  void drive_types_from_the_mount_table_data() {
    QTest::addColumn<QString>("fstype");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("code");
    QTest::newRow("nfs") << "nfs4"
                         << "0:51" << 4;
    QTest::newRow("cifs") << "cifs"
                          << "0:52" << 4;
    QTest::newRow("sshfs") << "fuse.sshfs"
                           << "0:53" << 4;
    QTest::newRow("iso9660") << "iso9660"
                             << "11:0" << 5;
    QTest::newRow("udf") << "udf"
                         << "11:0" << 5;
    QTest::newRow("ramfs") << "ramfs"
                           << "0:54" << 6;
    QTest::newRow("tmpfs") << "tmpfs"
                           << "0:55" << 6;
    QTest::newRow("removable disk") << "vfat"
                                    << "8:17" << 2;
    QTest::newRow("partition of a removable disk") << "vfat"
                                                   << "8:18" << 2;
    QTest::newRow("fixed disk") << "ext4"
                                << "8:1" << 3;
    QTest::newRow("btrfs") << "btrfs"
                           << "0:40" << 3;
    QTest::newRow("overlay") << "overlay"
                             << "0:41" << 3;
    QTest::newRow("proc") << "proc"
                          << "0:20" << 0;
  }

  void drive_types_from_the_mount_table() {
    QFETCH(QString, fstype);
    QFETCH(QString, device);
    QFETCH(int, code);
    QTemporaryDir dir;
    QDir d(dir.path());
    d.mkpath("mnt/my disk/sub");
    d.mkpath("sys/8:1");
    d.mkpath("sys/8:17");
    d.mkpath("sys/disk/8:18");
    auto write = [&](const QString& name, const char* text) {
      QFile f(dir.filePath(name));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(text);
    };
    write("sys/8:1/removable", "0\n");
    write("sys/8:17/removable", "1\n");
    // Each sys/<device> folder holds a removable flag. Device 8:18 has none of its own: its entry
    // is a link into sys/disk, whose flag is 1, and its row expects the same 2 as the whole disk
    // 8:17. Devices 0:NN have no folder under sys, so only their file system type tells them
    // apart.
    write("sys/disk/removable", "1\n");
    QVERIFY(QFile::link(dir.filePath("sys/disk/8:18"), dir.filePath("sys/8:18")) ||
            QDir(dir.filePath("sys/8:18")).exists());
    const std::string root = dir.path().toStdString();
    // The folder's own mount is the longest mount point above it, with its blank
    // escaped; a later mount of the same point shadows an earlier one.
    const std::string table =
        "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "2 1 0:99 / " +
        root +
        "/mnt/my\\040disk rw - tmpfs tmpfs rw\n"
        "3 1 " +
        device.toStdString() + " / " + root + "/mnt/my\\040disk rw shared:1 - " +
        fstype.toStdString() +
        " src rw\n"
        "4 1 0:98 / " +
        root + "/mnt/my\\040dis rw - nfs srv:/x rw\n";
    // Table lines follow the mountinfo layout: the file system type and source come after " - ",
    // and \040 stands for a blank. Mount 3 sits on the same point as mount 2 and comes later, so
    // the row's type decides rather than tmpfs. Mount 4 at my\040dis matches the text but is not a
    // folder above the path, so nfs does not apply.
    QCOMPARE(ui::drive_type_in(root + "/mnt/my disk/sub", table, root + "/sys"), code);
    // The /mnt folder lies only under mount 1, ext4 on device 8:1 whose removable flag is 0, so it
    // gives 3 in every row.
    QCOMPARE(ui::drive_type_in(root + "/mnt", table, root + "/sys"), 3);
  }
};

ORVEX_QTEST_MAIN(NativeTest)
#include "test_native.moc"
