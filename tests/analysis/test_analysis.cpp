// The analysis window and the control window, the log list, loading, deletion and
// closing, on the real windows with logs written by the radar's own log writer.
#include <QCursor>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <tuple>

#include "../message_boxes.h"
#include "../qtest_main.h"
#include "../qtest_text.h"
#include "analysis_fixture.h"
#include "radar_fixture.h"
#include "tables/table.h"
#include "ui/draw.h"
#include "ui/paint.h"

using namespace analysis_fixture;

namespace {

// Reads the whole file in binary mode, so the bytes come back as they are on disk; the tests use
// it to damage logs in place.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncates the file and writes the bytes given; with an empty string it leaves an empty file,
// which the "empty" row of the unreadable-log test relies on.
void spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Entries are numbered from 1, as the comparison of item(pa) with ASTD[pa - 1] shows.
std::string item(int n) {
  return ui::call_method(kSet, "cboMan", "Item", {n}).text();
}

int list_count() {
  return int(ui::get_property(kSet, "cboMan", "ListCount").num());
}

// Value 0 means no entry is chosen; that is what the list shows on opening and after the chosen
// log is removed.
int list_value() {
  return int(ui::get_property(kSet, "cboMan", "Value").num());
}

// The log's bytes with the own speed V_SH widened to the width of the text given, which
// every record then holds there: a table that the table layer still reads.
std::string widened_speed(const std::string& log, int records, const std::string& speed) {
  // A dBase record here is 201 bytes, and V_SH is 4 of them, so the record grows by the new width
  // less 4. For example, a 60-character speed gives 201 - 4 + 60 = 257 bytes.
  const std::size_t width = speed.size(), record = 201 - 4 + width;
  // Keeps the header and field descriptors, everything before the first record, which the records'
  // offsets below place at 1474.
  std::string out = log.substr(0, 1474);
  // Header bytes 10 and 11 hold the record length, low byte first. For 257 both bytes become 1.
  out[10] = char(record & 0xFF);
  out[11] = char(record >> 8);
  // This is the length byte, at offset 16, of the third 32-byte field descriptor after the 32-byte
  // header. The third field in testfields is V_SH.
  out[32 + 2 * 32 + 16] = char(width);
  for (int n = 0; n < records; ++n) {
    // Copies each record with bytes 14 to 17 replaced by the wider text. These are the same four
    // bytes that the "speed" row overwrites as V_SH.
    const std::string r = log.substr(1474 + 201 * std::size_t(n), 201);
    out += r.substr(0, 14) + speed + r.substr(18);
  }
  // Ends the file with the dBase end-of-file byte that the log's own tail is cut from.
  return out + "\x1A";
}

// The texts of the message boxes that open while the action runs, each closed with its
// first button as it comes.
std::vector<std::string> answer_boxes(const std::function<void()>& opens) {
  // Shared, so the texts gathered by the timer's slot are still there to return once the action's
  // nested loops have ended.
  auto texts = std::make_shared<std::vector<std::string>>();
  // The timer lives on this stack frame, so it stops when the function returns. A box that opens
  // later is not answered by it.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [texts] {
    // Polls every millisecond from inside the loops that opens() starts, and acts only once a box
    // is up.
    if (!ui::window_exists("WinMsg")) return;
    texts->push_back(caption("WinMsg", "lblMess"));
    click("WinMsg", "But1");
    // Releases the box when the click on its first button did not close it, so the nested loop
    // waiting for it ends.
    if (ui::window_exists("WinMsg")) ui::release_window("WinMsg");
  });
  poll.start(1);
  opens();
  return *texts;
}

}  // namespace

class AnalysisTest : public QObject {
  Q_OBJECT

 private slots:
  // Makes the settings and the log folder once for the whole run; from then on any program error
  // fails the test.
  void initTestCase() {
    settings("analysis");
    ui::testing::fail_on_program_error();
  }
  // Every test starts with an empty log folder, so entry numbers and counts depend only on the
  // logs it writes.
  void init() { clear_logs(); }
  // Sets the screen size back to 0 x 0 after each test, undoing the size that size_rule gives for
  // its row.
  void cleanup() { ui::set_screen_size_for_tests(0, 0); }

  // Expected window sizes: the width is capped at 1024 and the height is 748, except that 800 x
  // 600 gives 800 x 580. The 1280 x 720 row shows that the height is not cut down to fit the
  // screen.
  void size_rule_data() {
    QTest::addColumn<int>("sw");
    QTest::addColumn<int>("sh");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1280 x 1024") << 1280 << 1024 << 1024 << 748;
    QTest::newRow("1024 x 768") << 1024 << 768 << 1024 << 748;
    QTest::newRow("800 x 600") << 800 << 600 << 800 << 580;
    QTest::newRow("1280 x 720, taller than the screen") << 1280 << 720 << 1024 << 748;
  }
  void size_rule() {
    QFETCH(int, sw);
    QFETCH(int, sh);
    QFETCH(int, width);
    QFETCH(int, height);
    ui::set_screen_size_for_tests(sw, sh);
    double w = 0, h = 0;
    // The windows exist only while the section runs, so the sizes are read inside its loop.
    with_analysis([&] {
      w = ui::get_property(kPlan, "", "Width").num();
      h = ui::get_property(kPlan, "", "Height").num();
    });
    QCOMPARE(w, double(width));
    QCOMPARE(h, double(height));
  }

  void opening_state_and_windows() {
    write_log("IVANOV", steady(5));
    bool checked = false;
    with_analysis([&] {
      // The analysis window sits at the screen's corner and the control window at 500, 5 above it.
      // Only the control window is topmost.
      QCOMPARE(ui::testing::window_widget(kPlan)->pos(), QPoint(0, 0));
      QVERIFY(!ui::get_property(kPlan, "", "TopMost").flag());
      QCOMPARE(ui::testing::window_widget(kSet)->pos(), QPoint(500, 5));
      QCOMPARE(ui::get_property(kSet, "", "Width").num(), 470);
      QCOMPARE(ui::get_property(kSet, "", "Height").num(), 150);
      QVERIFY(ui::get_property(kSet, "", "TopMost").flag());
      QCOMPARE(ui::get_property(kSet, "", "BackColor").colour(), CLRWIN);
      QCOMPARE(ui::get_property(kPlan, "", "BackColor").colour(), (base::Colour{255, 255, 230}));
      QCOMPARE(caption(kSet, "LblWin"), std::string("Orvex  Анализ маневрирования"));
      // The plotting cursor from its resource, with its hot spot.
      QCOMPARE(caption(kPlan, ""), std::string());
      // The window's cursor property names the resource, and the widget's cursor shows what was
      // loaded from it.
      QCOMPARE(ui::get_property(kPlan, "", "Cursor").text(), std::string("CROSS"));
      const QCursor cursor = ui::testing::window_widget(kPlan)->cursor();
      QCOMPARE(cursor.pixmap().size(), QSize(32, 32));
      QCOMPARE(cursor.hotSpot(), QPoint(8, 8));
      QCOMPARE(cursor.pixmap().toImage().pixelColor(8, 8), QColor(0, 0, 0));
      QCOMPARE(cursor.pixmap().toImage().pixelColor(30, 30).alpha(), 0);

      QCOMPARE(caption(kSet, "lblExer"), std::string("Задача"));
      QCOMPARE(caption(kSet, "lblOwn"), std::string());
      QCOMPARE(caption(kSet, "cmdAvt"), std::string("Автомат."));
      // Stepping is disabled until a log is loaded and started; the buttons listed next work from
      // the start.
      for (const char* b : {"cmdHome", "cmdPrev", "cmdNext", "cmdEnd"})
        QVERIFY(!ui::get_property(kSet, b, "Enabled").flag());
      for (const char* b : {"cmdStart", "cmdDel", "cmdAvt", "cmdUp", "cmdLupaP"})
        QVERIFY(ui::get_property(kSet, b, "Enabled").flag());
      QVERIFY(!visible(kPlan, "lblCel0"));
      for (int k = 1; k <= 5; ++k) {
        QVERIFY(!visible(kPlan, "lblCel" + std::to_string(k)));
        QVERIFY(!visible(kPlan, "lblCel" + std::to_string(k) + "CS"));
      }
      QVERIFY(!timer_on());
      QCOMPARE(ui::get_property(kPlan, "TmrPlan", "Interval").num(), 200);
      // The list holds the one log written, and nothing is chosen, so nothing is loaded yet.
      QCOMPARE(list_count(), 1);
      QCOMPARE(list_value(), 0);
      // The picture holds the grid only: 15 lines each way on 1024 x 748 at most.
      const int grid = ui::stored_drawing_count(kPlan);
      // A range rather than an exact count, since the number of grid lines drawn depends on the
      // window's size.
      QVERIFY(grid >= 28 && grid <= 30);
      // Circled digits in the target colours; the stepping and zoom glyphs.
      QCOMPARE(caption(kPlan, "lblCel3CS"), std::string("\u008E"));
      QCOMPARE(ui::get_property(kPlan, "lblCel3CS", "FontColor").colour(),
               (base::Colour{0, 0, 200}));
      QCOMPARE(ui::get_property(kPlan, "lblCel5", "BackColor").colour(),
               (base::Colour{0, 180, 100}));
      QCOMPARE(caption(kSet, "cmdHome"), std::string("9"));
      QCOMPARE(caption(kSet, "cmdEnd"), std::string(":"));
      QCOMPARE(caption(kSet, "cmdLeft"), std::string("\u00AC"));
      QCOMPARE(caption(kSet, "cmdLupaP"), std::string("\u00B0"));
      // The frames enclose the pictures exactly.
      QCOMPARE(ui::get_property(kSet, "lblW11", "Width").num(), 230);
      QCOMPARE(ui::get_property(kSet, "lblW24", "Col").num(), 460);
      QCOMPARE(ui::get_property(kSet, "lblW23", "Row").num(), 130);
      // While the section is open, the button colour list gains a second entry; after it closes,
      // the list is back to one entry holding the start scheme.
      QCOMPARE(AOBCLR.size(), 2u);
      QCOMPARE(AOBCLR[1].key, 1);
      QCOMPARE(AOBCLR[1].nborder, (base::Colour{255, 0, 0}));
      QCOMPARE(AOBCLR[1].hborder, ACLR[2]);
      QCOMPARE(AOBUTTON.size(), 2u);
      QCOMPARE(AOBUTTON[0].hotpicture, std::string("GAUGE2"));
      // The section's pictures as the buttons and panels show them.
      for (auto [name, w, h] :
           {std::tuple{"GAUGE1", 20, 20}, std::tuple{"GAUGE2", 20, 20}, std::tuple{"DELR1", 20, 20},
            std::tuple{"DELR2", 20, 20}, std::tuple{"F2T", 10, 10}}) {
        // Each named bitmap must load at the size its button or panel expects.
        const ui::Size size = ui::picture_size(ui::load_bitmap(name));
        QCOMPARE(size.width, w);
        QCOMPARE(size.height, h);
      }
      // Samples single pixels of the rendered control window to check what the buttons' pictures
      // and the group panel actually show, beyond their properties.
      const QImage img = ui::testing::grab(kSet);
      const QColor play = img.pixelColor(5 + 13, 30 + 12),
                   cross = img.pixelColor(440 + 10, 30 + 10);
      QVERIFY2(play.green() > 90 && play.red() < 60 && play.blue() < 60, "a green play mark");
      QVERIFY2(cross.red() > 150 && cross.green() < 60 && cross.blue() < 60, "a red cross");
      const QColor panel = img.pixelColor(10 + 5, 70 + 30);
      QVERIFY2(panel.red() > CLRWIN.r, "the lighter group panel");
      checked = true;
    });
    // Proves the scenario ran at all; a failing QCOMPARE inside it returns early and leaves
    // checked false.
    QVERIFY(checked);
    // The section returns only after both of its windows are gone.
    QVERIFY(!ui::window_exists(kPlan) && !ui::window_exists(kSet));
    QCOMPARE(AOBCLR.size(), 1u);
    QCOMPARE(AOBCLR[0].fill, start_scheme().fill);
  }

  void list_lines() {
    const std::string a = write_log("PETROV IVAN", steady(2));
    // Spaces in the trainee name become underscores, and the first log gets number 01.
    QCOMPARE(a, std::string("PETROV_IVAN_01.mvr"));
    set_mtime(a, 2011, 3, 5);
    const std::string long_name = std::string(40, 'L') + "_X";
    const std::string b = write_log(long_name, steady(2));
    set_mtime(b, 2024, 12, 31);
    // A name with a Cyrillic letter and an extra dot, to check which characters the list line
    // changes.
    fs::rename(PATHSTD + b, PATHSTD + "Ш_К.журнал_01.mvr");
    set_mtime("Ш_К.журнал_01.mvr", 2020, 1, 2);
    // Taken before the section runs, so the list's order can be compared with the folder listing
    // the layer gives.
    const std::vector<ui::FileEntry> listed = ui::list_files(PATHSTD, "*.mvr");
    std::vector<std::string> want;
    with_analysis([&] {
      QCOMPARE(int(analysis::ADIRSTD.size()), 2);
      // The folder listing's order, as the layer gives it.
      for (std::size_t i = 0; i < listed.size(); ++i)
        QCOMPARE(analysis::ADIRSTD[i][0].text(), listed[i].name);
      const int pa = entry_of(a), pb = entry_of("Ш_К.журнал_01.mvr");
      // Underscores become spaces and ".mvr" is dropped. "PETROV IVAN 01" is 14 characters, padded
      // with 21 spaces to 35, then "| " and the date, 47 characters in all.
      QCOMPARE(analysis::ASTD[std::size_t(pa - 1)],
               std::string("PETROV IVAN 01") + std::string(21, ' ') + "| 05.03.2011");
      QCOMPARE(base::text_length(analysis::ASTD[std::size_t(pa - 1)]), 47u);
      // Only underscores turn into spaces; the dot inside the name stays. The 13 characters are
      // padded by 22, so the bar still falls at 35.
      QCOMPARE(analysis::ASTD[std::size_t(pb - 1)],
               std::string("Ш К.журнал 01") + std::string(22, ' ') + "| 02.01.2020");
      QCOMPARE(item(pa), analysis::ASTD[std::size_t(pa - 1)]);
      // The third column of a folder entry is the date text shown after the bar.
      QCOMPARE(analysis::ADIRSTD[std::size_t(pa - 1)][2].text(), std::string("05.03.2011"));
    });
    // A name longer than 35 characters is cut to 35 before the bar. Here 36 N's show as 35.
    QCOMPARE(list_line(std::string(36, 'N') + ".mvr", 0).substr(0, 37),
             std::string(35, 'N') + "| ");
  }

  // The list in the folder listing's name order, as the program's other lists.
  void list_in_name_order() {
    for (const char* t : {"beta", "Бета", "Alpha", "альфа", "Gamma"}) write_log(t, steady(2));
    std::vector<std::string> names, items, lines;
    with_analysis([&] {
      for (const auto& e : analysis::ADIRSTD) names.push_back(e[0].text());
      for (int i = 1; i <= list_count(); ++i) items.push_back(item(i));
      lines = analysis::ASTD;
    });
    // Latin names come first, ignoring case (Alpha, beta, Gamma), then the Cyrillic ones.
    QCOMPARE(names, (std::vector<std::string>{"Alpha_01.mvr", "beta_01.mvr", "Gamma_01.mvr",
                                              "альфа_01.mvr", "Бета_01.mvr"}));
    QCOMPARE(items, lines);
    QCOMPARE(lines[3].substr(0, std::string("альфа 01").size()), std::string("альфа 01"));
  }

  // A trainee name longer than a file name may be: "Pulse" makes the log of as much of
  // it as fits with its number, cut between two characters; the next run numbers on,
  // and the analysis lists and loads both.
  void a_long_trainee_name_gives_logs_that_fit_data() {
    QTest::addColumn<QString>("trainee");
    QTest::addColumn<QString>("stem");  // of the log names, at most 255 bytes with "_NN.mvr"
    // Each of these letters takes two bytes in UTF-8. The stem may have 255 - 7 = 248 bytes,
    // leaving room for "_NN.mvr".
    const QString zhe(250, QChar(0x0416));
    QTest::newRow("250 Latin letters") << QString(250, 'A') << QString(248, 'A');
    // 124 two-byte letters make exactly 248 bytes.
    QTest::newRow("250 Cyrillic letters") << zhe << zhe.left(124);
    // The 248th byte is the first of a letter.
    QTest::newRow("a Latin and 250 Cyrillic letters") << "A" + zhe << "A" + zhe.left(123);
  }
  void a_long_trainee_name_gives_logs_that_fit() {
    QFETCH(QString, trainee);
    QFETCH(QString, stem);
    // The expected stems assume a 255-byte name limit, so other file systems skip.
    if (::pathconf(PATHSTD.c_str(), _PC_NAME_MAX) != 255)
      QSKIP("the file system here does not limit a name to 255 bytes");
    // Two runs of the radar under the same trainee name, which should produce logs numbered _01
    // and _02.
    for (int run = 1; run <= 2; ++run)
      radar_fixture::with_radar(
          45, 12,
          [] {
            radar_fixture::click("cmdStOn");
            for (int i = 0; i < 24; ++i) ui::fire_timer(radar_fixture::kWin, "TmrRad");
          },
          trainee.toStdString());
    const std::string expected = stem.toStdString();
    const std::vector<std::string> logs = {expected + "_01.mvr", expected + "_02.mvr"};
    std::vector<std::string> names;
    for (const ui::FileEntry& f : ui::list_files(PATHSTD, "*.mvr")) names.push_back(f.name);
    // Both logs, with the cut stem, and no other file.
    QCOMPARE(names, logs);
    for (const std::string& log : logs)
      QCOMPARE(tables::Table::open(PATHSTD + log)->reccount(), 3u);
    std::vector<std::string> lines;
    int loaded = 0;
    std::string title;
    with_analysis([&] {
      lines = analysis::ASTD;
      choose(entry_of(logs[1]));
      loaded = rows();
      title = caption(kSet, "lblExer");
    });
    QCOMPARE(int(lines.size()), 2);
    for (const std::string& line : lines) {
      // The list line shows only the first 35 characters of the name, counted as characters, not
      // bytes.
      QCOMPARE(line.substr(0, line.find('|')), base::text_left(expected, 35));
      QCOMPARE(base::text_length(line), 47u);
    }
    QCOMPARE(loaded, 3);
    QCOMPARE(title, std::string("Встречные курсы"));
  }

  // A folder of logs that cannot be listed is told, with the folder and the system's
  // reason, over the list that shows none, so that no one takes the logs for lost. Root
  // lists a folder whatever its mode: the rows that fail for root put a file, or nothing,
  // where the folder should be.
  void a_log_folder_that_cannot_be_listed_is_told_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("error");
    QTest::newRow("a file in the folder's place") << "file" << ENOTDIR;
    QTest::newRow("no folder") << "missing" << ENOENT;
    // With mode 311 the owner may write to and enter the folder but not read it, so listing it
    // fails with EACCES.
    QTest::newRow("mode 311 right after a run wrote a log there") << "311" << EACCES;
  }
  void a_log_folder_that_cannot_be_listed_is_told() {
    QFETCH(QString, form);
    QFETCH(int, error);
    // PATHSTD ends in "MVR/": the first parent_path drops the empty last part, the second drops
    // MVR, leaving the test's root folder.
    const fs::path root = fs::path(PATHSTD).parent_path().parent_path();
    struct Restore {
      std::string logs = PATHSTD;
      fs::path file;
      ~Restore() {
        ::chmod(logs.c_str(), 0755);
        PATHSTD = logs;
        fs::remove(file);
      }
    } restore{.file = root / "LOGS"};
    if (form == "311") {
      if (::geteuid() == 0) QSKIP("root lists a folder whatever its mode");
      // A log is written first, so the folder shows that it is not empty.
      write_log("IVANOV", steady(3));
      QCOMPARE(::chmod(PATHSTD.c_str(), 0311), 0);
    } else if (form == "file") {
      // A plain file where the folder should be; a path below it fails with ENOTDIR.
      spit(restore.file.string(), "no folder");
      PATHSTD = restore.file.string() + "/";
    } else {
      PATHSTD = (root / "GONE").string() + "/";
    }
    testutil::MessageAnswers boxes;
    int count = -1;
    with_analysis([&] {
      // Waits inside the section's loop until the one message box has come, then reads the list
      // behind it.
      QTRY_COMPARE(boxes.texts.size(), std::size_t{1});
      count = list_count();
    });
    // The message names the folder and, after a line break, the system's text for the error.
    QCOMPARE(boxes.texts,
             std::vector<std::string>{"Не удаётся прочитать папку данных маневрирования " +
                                      PATHSTD + ":\r\n" + std::strerror(error)});
    QCOMPARE(count, 0);
  }

  // Logs copied from a Windows disk have names of Windows-1251 bytes: they are listed in
  // Cyrillic with their "|" under the others', and loaded and deleted by those names.
  void logs_named_on_windows_list_load_and_delete() {
    const std::string petrov = "\xCF\xC5\xD2\xD0\xCE\xC2_01.mvr";          // ПЕТРОВ_01.mvr
    const std::string semyonov = "\xD1\xE5\xEC\xB8\xED\xEE\xE2_02.mvr";    // Семёнов_02.mvr
    const std::string broken = "\xCA\xD3\xC7\xCD\xC5\xD6\xCE\xC2_01.mvr";  // КУЗНЕЦОВ_01.mvr
    fs::rename(PATHSTD + write_log("A", steady(4), "С другой машины"), PATHSTD + petrov);
    fs::rename(PATHSTD + write_log("B", steady(3)), PATHSTD + semyonov);
    spit(PATHSTD + broken, "Это не таблица");
    const std::string ivanov = write_log("ИВАНОВ", steady(2));
    // The same date for all four, so the lines differ only in their names.
    for (const std::string& n : {petrov, semyonov, broken, ivanov}) set_mtime(n, 2011, 3, 5);
    std::map<std::string, std::string> lines;
    std::vector<qsizetype> bars;
    std::string title, unreadable, question;
    int loaded = 0, count_after = 0;
    with_analysis([&] {
      for (const std::string& n : {petrov, semyonov, broken, ivanov})
        lines[n] = analysis::ASTD[std::size_t(entry_of(n) - 1)];
      auto* box = qobject_cast<QComboBox*>(ui::testing::control_widget(kSet, "cboMan"));
      QVERIFY(box);
      // The bar's position in each combo item counted in characters, so a name of two-byte letters
      // lines up with the others.
      for (int i = 0; i < box->count(); ++i) bars.push_back(box->itemText(i).indexOf('|'));
      choose(entry_of(petrov));
      loaded = rows();
      title = caption(kSet, "lblExer");
      // Choosing the file that is not a table brings up a message, which is answered with its
      // first button.
      unreadable = answer_box(1, [&] { choose(entry_of(broken)); });
      choose(entry_of(semyonov));
      question = answer_box(1, [] { click(kSet, "cmdDel"); });
      count_after = list_count();
    });
    const auto line = [](const std::string& shown) {
      // Pads to 35 counted by text_length, that is by characters, which is why the Cyrillic lines
      // match.
      return shown + std::string(35 - base::text_length(shown), ' ') + "| 05.03.2011";
    };
    QCOMPARE(lines[petrov], line("ПЕТРОВ 01"));
    QCOMPARE(lines[semyonov], line("Семёнов 02"));
    QCOMPARE(lines[broken], line("КУЗНЕЦОВ 01"));
    QCOMPARE(lines[ivanov], line("ИВАНОВ 01"));
    QCOMPARE(bars, std::vector<qsizetype>(4, 35));
    QCOMPARE(loaded, 4);
    QCOMPARE(title, std::string("С другой машины"));
    QCOMPARE(unreadable, std::string("Не удаётся прочитать данные маневрирования\r\nКУЗНЕЦОВ_01.mvr"
                                     "\r\nФайл повреждён или это не данные маневрирования"));
    QCOMPARE(question, std::string("Удалить данные маневрирования\r\nСемёнов 02"));
    QVERIFY(!fs::exists(PATHSTD + semyonov));
    QVERIFY(fs::exists(PATHSTD + petrov));
    // Only the deleted log leaves the list; the unreadable one stays.
    QCOMPARE(count_after, 3);
  }

  void loading_sets_title_and_presence() {
    auto three = steady(5, 45, 12, {1, 2, 3});
    const std::string a = write_log("A", three, "Учение #2 # Встречные курсы");
    auto two = steady(5, 45, 12, {1, 3});
    // Target 2 is missing from the first record and present in all later ones, yet after_b expects
    // it marked absent.
    for (std::size_t i = 1; i < two.size(); ++i) two[i].targets[1] = {10, 10, 10, 10, 10, 10};
    const std::string b = write_log("B", two, "Без знака");
    std::vector<bool> after_a, after_b;
    std::string title_a, title_b;
    bool hidden2 = false;
    with_analysis([&] {
      choose(entry_of(a));
      title_a = caption(kSet, "lblExer");
      after_a = analysis::ALCEL;
      QCOMPARE(rows(), 5);
      // One value per field of the log, 45 in all, the same number as testfields defines.
      QCOMPARE(int(analysis::AMANEVR[0].size()), 45);
      choose(entry_of(b));
      title_b = caption(kSet, "lblExer");
      after_b = analysis::ALCEL;
      click(kSet, "cmdStart");
      hidden2 = !visible(kPlan, "lblCel2") && !visible(kPlan, "lblCel2CS") &&
                visible(kPlan, "lblCel3") && visible(kPlan, "lblCel3CS");
    });
    // The title keeps only the text after the last "#", leading space included. After the first
    // "#" it would start with "2 #".
    QCOMPARE(title_a, std::string(" Встречные курсы"));
    // A title without "#" is shown whole.
    QCOMPARE(title_b, std::string("Без знака"));
    QCOMPARE(after_a, (std::vector<bool>{true, true, true, false, false}));
    QCOMPARE(after_b, (std::vector<bool>{true, false, true, false, false}));
    QVERIFY(hidden2);
  }

  // 35 records put a "#" into the header's count: a log whose trailer could not be
  // written has no title, not the file's bytes from there on.
  void log_without_its_trailer_has_no_title() {
    const std::string name = write_log("NOTITLE", steady(35), "Где-то");
    const std::string path = PATHSTD + name;
    // Keeps the header, the 35 records and one byte more, and drops everything the writer put
    // after them.
    spit(path, slurp(path).substr(0, 1474 + 201 * 35 + 1));
    // With 35 records the header's record count, at byte 4, is the character "#".
    QCOMPARE(slurp(path)[4], '#');
    std::string title = "(not loaded)";
    int loaded = 0;
    with_analysis([&] {
      choose(1);
      title = caption(kSet, "lblExer");
      loaded = rows();
    });
    QCOMPARE(loaded, 35);
    // The title is empty instead of being read from the bytes that follow the records.
    QCOMPARE(title, std::string());
  }

  // The writer's module missing is the one reason to skip; a writer that fails is a fault.
  void log_of_an_independent_writer() {
    const std::string path = PATHSTD + "DBF_WRITER_01.mvr";
    QProcess probe;
    // The probe exits with 1 only when the dbf module cannot be found.
    probe.start(
        "/usr/bin/python3",
        {"-c", "import importlib.util, sys; sys.exit(importlib.util.find_spec('dbf') is None)"});
    QVERIFY2(probe.waitForFinished(30000), "/usr/bin/python3 did not run");
    if (probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 1)
      QSKIP("the python module dbf (Debian package python3-dbf) is not installed");
    // Any other failure of the probe fails the test instead of skipping it.
    QCOMPARE(probe.exitCode(), 0);
    QProcess py;
    py.start("/usr/bin/python3", {ORVEX_WRITE_LOG_PY, QString::fromStdString(path)});
    QVERIFY(py.waitForFinished(30000));
    QVERIFY2(py.exitStatus() == QProcess::NormalExit && py.exitCode() == 0,
             qPrintable("write_log.py failed:\n" + QString::fromUtf8(py.readAllStandardError())));
    std::vector<base::Array> got;
    std::string title;
    bool drawn = false;
    with_analysis([&] {
      choose(entry_of("DBF_WRITER_01.mvr"));
      got = analysis::AMANEVR;
      title = caption(kSet, "lblExer");
      click(kSet, "cmdStart");
      // Replay starts and draws target 2's marker but not target 1's, as this test requires of the
      // script's log.
      drawn = analysis::LSHOWLINE && visible(kPlan, "lblCel2") && !visible(kPlan, "lblCel1");
    });
    QCOMPARE(int(got.size()), 6);
    QCOMPARE(title, std::string("Чужая запись"));
    QCOMPARE(got[5][0].text(), std::string("00:01:00"));
    QCOMPARE(got[2][1].num(), 90.0);
    QCOMPARE(got[2][12].num(), 8.0);
    QCOMPARE(got[2][14].num(), 4.5);
    QCOMPARE(got[2][16].num(), 12.8);
    QVERIFY(drawn);
  }

  void deleting_keeps_entries_on_their_files() {
    for (const char* t : {"FIRST", "SECOND", "THIRD"}) write_log(t, steady(4), t);
    std::string question, line1, line3, file1, file2, file3;
    int count = 0, value = -1, rows_after = -1, last_value = -1;
    std::vector<std::string> items;
    std::string loaded1, loaded2;
    with_analysis([&] {
      file1 = analysis::ADIRSTD[0][0].text();
      file2 = analysis::ADIRSTD[1][0].text();
      file3 = analysis::ADIRSTD[2][0].text();
      line1 = analysis::ASTD[0];
      line3 = analysis::ASTD[2];
      choose(2);
      // Moves the control window away; the delete is expected to leave it at row 5.
      ui::set_property(kSet, "", "Row", 300);
      question = answer_box(1, [] { click(kSet, "cmdDel"); });
      QCOMPARE(ui::get_property(kSet, "", "Row").num(), 5);
      count = list_count();
      // The entry that took the deleted one's place is chosen in the list but not loaded.
      value = list_value();
      rows_after = rows();
      for (int i = 1; i <= count; ++i) items.push_back(item(i));
      choose(1);
      loaded1 = caption(kSet, "lblExer");
      choose(2);
      loaded2 = caption(kSet, "lblExer");
      // The last entry: nothing is selected afterwards.
      answer_box(1, [] { click(kSet, "cmdDel"); });
      last_value = list_value();
    });
    std::string stem2 = file2.substr(0, file2.rfind('.'));
    // The question shows the file's stem with its first underscore turned into a space, such as
    // "SECOND 01".
    QCOMPARE(question,
             "Удалить данные маневрирования\r\n" + stem2.replace(stem2.find('_'), 1, " "));
    QVERIFY(!fs::exists(PATHSTD + file2));
    QVERIFY(fs::exists(PATHSTD + file1));
    // The third file goes too, through the second delete in the scenario.
    QVERIFY(!fs::exists(PATHSTD + file3));
    QCOMPARE(count, 2);
    QCOMPARE(items, (std::vector<std::string>{line1, line3}));
    // The entry that took the place of the deleted one is shown, not loaded.
    QCOMPARE(value, 2);
    QCOMPARE(rows_after, 4);
    // Each log was written with its trainee name as title, so the text before "_" in its file name
    // is its title.
    auto title = [](const std::string& file) { return file.substr(0, file.find('_')); };
    QCOMPARE(loaded1, title(file1));
    QCOMPARE(loaded2, title(file3));
    QCOMPARE(last_value, 0);
  }

  // A log that cannot be deleted stays on disk and in the list, and the user is told
  // which file and why, in the system's words; once it can go, it goes. Root deletes in
  // a folder whatever its mode.
  void a_log_that_cannot_be_deleted_stays_listed_and_says_why_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("reason");
    QTest::newRow("held by a radar run") << "held"
                                         << "Файл занят: идёт запись маневрирования";
    QTest::newRow("a folder in its place")
        << "folder" << QString::fromLocal8Bit(std::strerror(EISDIR));
    // A folder without write permission refuses removal of its files with EACCES.
    QTest::newRow("a folder of logs of mode 555")
        << "555" << QString::fromLocal8Bit(std::strerror(EACCES));
  }
  void a_log_that_cannot_be_deleted_stays_listed_and_says_why() {
    QFETCH(QString, form);
    QFETCH(QString, reason);
    if (form == "555" && ::geteuid() == 0) QSKIP("root deletes in a folder whatever its mode");
    const bool held = form == "held";
    for (const char* t : {"FIRST", "STUCK", "THIRD"}) write_log(t, steady(4), t);
    const std::string path = PATHSTD + "STUCK_01.mvr";
    struct Restore {
      // Puts the folder's mode back even after an early return, so the next test's init can clear
      // it.
      ~Restore() { ::chmod(PATHSTD.c_str(), 0755); }
    } restore;
    std::vector<std::string> boxes, boxes_after;
    std::vector<std::string> lines_before, lines_kept, lines_after;
    int value = -1;
    bool kept = false;
    with_analysis([&] {
      const int n = entry_of("STUCK_01.mvr");
      for (int i = 1; i <= list_count(); ++i) lines_before.push_back(item(i));
      choose(n);
      if (held) {
        // Opens the log through the table layer under the alias HOLD, the case this row calls held
        // by a radar run.
        tables::use(path, "HOLD");
      } else if (form == "555") {
        ::chmod(PATHSTD.c_str(), 0555);
      } else {
        // A folder with something inside, in place of the file, so it cannot be deleted as a file.
        fs::remove(path);
        fs::create_directories(fs::path(path) / "inside");
      }
      // Expects two boxes: the question, then the failure with its reason.
      boxes = answer_boxes([] { click(kSet, "cmdDel"); });
      for (int i = 1; i <= list_count(); ++i) lines_kept.push_back(item(i));
      value = list_value();
      kept = entry_of("STUCK_01.mvr") == n;
      // Removes whatever prevented the delete, so the second attempt succeeds.
      if (held)
        tables::close("HOLD");
      else if (form == "555")
        ::chmod(PATHSTD.c_str(), 0755);
      else
        fs::remove_all(path);
      boxes_after = answer_boxes([] { click(kSet, "cmdDel"); });
      for (int i = 1; i <= list_count(); ++i) lines_after.push_back(item(i));
    });
    QCOMPARE(boxes, (std::vector<std::string>{
                        "Удалить данные маневрирования\r\nSTUCK 01",
                        "Не удаётся удалить данные маневрирования\r\nSTUCK_01.mvr\r\n" +
                            reason.toStdString()}));
    QCOMPARE(lines_kept, lines_before);
    QVERIFY(kept);
    // The log that could not be deleted stays chosen.
    QCOMPARE(value, 2);
    QCOMPARE(boxes_after, std::vector<std::string>{"Удалить данные маневрирования\r\nSTUCK 01"});
    QVERIFY(!fs::exists(path));
    QCOMPARE(lines_after, (std::vector<std::string>{lines_before[0], lines_before[2]}));
  }

  // A log that cannot be read stays chosen in the list, so that "delete" asks about it
  // and deletes it, and leaves the log on screen and the others on disk.
  void a_log_that_cannot_be_read_stays_chosen_to_be_deleted() {
    const std::string good = write_log("GOOD", steady(8), "Хороший");
    const std::string bad = write_log("BAD", steady(6), "Плохой");
    spit(PATHSTD + bad, "Это не таблица");
    std::string message, question;
    int bad_entry = 0, value = -1, rows_after = 0;
    std::vector<std::string> lines_after;
    std::string good_line;
    with_analysis([&] {
      bad_entry = entry_of(bad);
      good_line = analysis::ASTD[std::size_t(entry_of(good) - 1)];
      choose(entry_of(good));
      // The message comes as soon as the unreadable log is chosen; the entry stays chosen so that
      // delete applies to it.
      message = answer_box(1, [&] { choose(bad_entry); });
      value = list_value();
      question = answer_box(1, [] { click(kSet, "cmdDel"); });
      for (int i = 1; i <= list_count(); ++i) lines_after.push_back(item(i));
      rows_after = rows();
    });
    QCOMPARE(message, "Не удаётся прочитать данные маневрирования\r\n" + bad +
                          "\r\nФайл повреждён или это не данные маневрирования");
    QCOMPARE(value, bad_entry);
    QCOMPARE(question, std::string("Удалить данные маневрирования\r\nBAD 01"));
    QVERIFY(!fs::exists(PATHSTD + bad));
    QVERIFY(fs::exists(PATHSTD + good));
    QCOMPARE(lines_after, std::vector<std::string>{good_line});
    // The good log's 8 rows are still loaded after the bad one is deleted.
    QCOMPARE(rows_after, 8);
  }

  // A log removed from the folder by other means since the list was read leaves the
  // list when its load fails, and the user is told so; every other entry still names
  // its file.
  void a_log_gone_from_the_folder_leaves_the_list_when_it_fails_to_load() {
    for (const char* t : {"FIRST", "GONE", "THIRD"}) write_log(t, steady(4), t);
    const std::string gone = "GONE_01.mvr";
    std::string message, first, third;
    std::vector<std::string> lines_before, lines_after;
    int value = -1;
    with_analysis([&] {
      for (int i = 1; i <= list_count(); ++i) lines_before.push_back(item(i));
      const int n = entry_of(gone);
      // Removed after the section read the list, so the entry still names a file that is gone.
      fs::remove(PATHSTD + gone);
      message = answer_box(1, [n] { choose(n); });
      value = list_value();
      for (int i = 1; i <= list_count(); ++i) lines_after.push_back(item(i));
      choose(entry_of("FIRST_01.mvr"));
      first = caption(kSet, "lblExer");
      choose(entry_of("THIRD_01.mvr"));
      third = caption(kSet, "lblExer");
    });
    QCOMPARE(message, "Не удаётся прочитать данные маневрирования\r\n" + gone + "\r\n" +
                          std::strerror(ENOENT) +
                          "\r\nФайла больше нет в папке, он убран из списка");
    // The entry leaves the list, and nothing is chosen afterwards.
    QCOMPARE(value, 0);
    QCOMPARE(lines_after, (std::vector<std::string>{lines_before[0], lines_before[2]}));
    QCOMPARE(first, std::string("FIRST"));
    QCOMPARE(third, std::string("THIRD"));
  }

  void cancelling_deletes_nothing_data() {
    QTest::addColumn<int>("button");
    // Button 2 is the box's second button, and 0 closes the box with Alt+F4, as answer_box takes
    // them.
    QTest::newRow("Отмена") << 2;
    QTest::newRow("Alt+F4 on the question") << 0;
  }
  void cancelling_deletes_nothing() {
    QFETCH(int, button);
    const std::string name = write_log("KEEP", steady(4));
    int count = 0;
    with_analysis([&] {
      choose(1);
      answer_box(button, [] { click(kSet, "cmdDel"); });
      count = list_count();
    });
    QVERIFY(fs::exists(PATHSTD + name));
    QCOMPARE(count, 1);
  }

  // A log named for a trainee of wide letters is asked about in a box that holds its name.
  void the_delete_question_holds_a_name_of_wide_letters() {
    std::string trainee;
    for (int i = 0; i < 40; ++i) trainee += "Ж";
    const std::string name = write_log(trainee, steady(4));
    std::string shown;
    int width = 0;
    QImage image;
    with_analysis([&] {
      choose(entry_of(name));
      when_open("WinMsg", [&] {
        shown = ui::get_property("WinMsg", "lblMess", "Caption").text();
        width = int(ui::get_property("WinMsg", "", "Width").num());
        image = ui::testing::grab("WinMsg");
        ui::release_window("WinMsg");
      });
      click(kSet, "cmdDel");
    });
    // The question shows only the first 35 of the 40 letters.
    const std::string line = base::text_left(trainee, 35);
    QCOMPARE(shown, "Удалить данные маневрирования\r\n" + line);
    // The shown name must fit inside the box with at least 8 pixels to spare.
    QVERIFY2(ui::text_width({}, line) <= width - 8,
             qPrintable(QString("%1 px in %2").arg(ui::text_width({}, line)).arg(width)));
    // The columns by the box's sides stay its background.
    for (int r = 40; r < 80; ++r)
      for (int c : {1, 2, width - 3, width - 2})
        QCOMPARE(image.pixelColor(c, r), QColor(142, 174, 174));
    // The box is released without an answer, so the log stays.
    QVERIFY(fs::exists(PATHSTD + name));
  }

  void delete_with_nothing_chosen_does_nothing() {
    write_log("KEEP", steady(4));
    bool asked = false;
    with_analysis([&] {
      QPointer<QTimer> poll = when_open("WinMsg", [&] {
        asked = true;
        ui::release_window("WinMsg");
      });
      click(kSet, "cmdDel");
      // An event sent after the click arrives after all that the click set going.
      bool after = false;
      // Posted after the click, this single-shot runs only after the events the click set going;
      // QTRY waits for it.
      QTimer::singleShot(0, [&] { after = true; });
      QTRY_VERIFY(after);
      // Stops the wait, so a box that opens later is not answered by it.
      if (poll) poll->deleteLater();
    });
    QVERIFY(!asked);
    QCOMPARE(int(ui::list_files(PATHSTD, "*.mvr").size()), 1);
  }

  // A log that cannot be read is reported; the section stays exactly as it was.
  void unreadable_log_changes_nothing_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("reason");  // the last line of the message
    const QString damaged = "Файл повреждён или это не данные маневрирования";
    QTest::newRow("removed since entry") << "removed"
                                         << QString::fromLocal8Bit(std::strerror(ENOENT)) +
                                                "\r\nФайла больше нет в папке, он убран из списка";
    QTest::newRow("held by a radar run") << "held"
                                         << "Файл занят: идёт запись маневрирования";
    QTest::newRow("cut short") << "cut" << damaged;
    QTest::newRow("empty") << "empty" << damaged;
    QTest::newRow("not a dBase file") << "text" << damaged;
    QTest::newRow("a table of other fields") << "other" << damaged;
    QTest::newRow("a speed its field cannot show") << "speed" << damaged;
    QTest::newRow("sixty nines in a widened field") << "nines" << damaged;
    QTest::newRow("larger than any log") << "large" << damaged;
  }
  void unreadable_log_changes_nothing() {
    QFETCH(QString, form);
    const std::string good = write_log("GOOD", steady(8), "Хороший");
    const std::string bad = write_log("BAD", steady(6), "Плохой");
    const std::string path = PATHSTD + bad;
    const std::string f = form.toStdString();
    // Three whole records and 50 bytes of the fourth.
    if (f == "cut") spit(path, slurp(path).substr(0, 1474 + 201 * 3 + 50));
    if (f == "empty") spit(path, "");
    if (f == "text") spit(path, "Это не таблица, а просто текст # с решёткой");
    // A valid table whose only field is NAME.
    if (f == "other") tables::create_table(path, {{"NAME", 'C', 10, 0}});
    if (f == "speed") {
      std::string bytes = slurp(path);
      // The record start is 1474 + 201 × 2, and V_SH sits at bytes 14 to 17 of a record.
      bytes.replace(1474 + 201 * 2 + 14, 4, "9999");  // V_SH of the third record
      spit(path, bytes);
    }
    // A 60-digit speed stored in a field widened to hold it, which makes each record 257 bytes.
    if (f == "nines") spit(path, widened_speed(slurp(path), 6, std::string(60, '9')));
    // One mebibyte of spaces added after the log.
    if (f == "large") spit(path, slurp(path) + std::string(1 << 20, ' '));
    std::string message;
    int rows_before = 0, rows_after = 0, drawings_before = 0, drawings_after = 0;
    int bad_entry = 0, value_after = 0, iarr_before = 0, iarr_after = 0;
    bool replay_on = false, lstart = false;
    std::string exer;
    // Loads and starts the good log and takes one replay step, then records the state, fails to
    // load the bad log, and records the state again for comparison.
    with_analysis([&] {
      choose(entry_of(good));
      click(kSet, "cmdStart");
      ui::fire_timer(kPlan, "TmrPlan");
      rows_before = rows();
      drawings_before = ui::stored_drawing_count(kPlan);
      bad_entry = entry_of(bad);
      iarr_before = analysis::IARR;
      if (f == "removed") fs::remove(path);
      if (f == "held") tables::use(path, "HOLD");
      message = answer_box(1, [&] { choose(entry_of(bad)); });
      // Released only after the box has been answered, so the load attempt sees the file still
      // held.
      if (f == "held") tables::close("HOLD");
      rows_after = rows();
      drawings_after = ui::stored_drawing_count(kPlan);
      value_after = list_value();
      iarr_after = analysis::IARR;
      replay_on = timer_on();
      lstart = analysis::LSTART && analysis::LSHOWLINE;
      exer = caption(kSet, "lblExer");
    });
    QFETCH(QString, reason);
    QCOMPARE(message, "Не удаётся прочитать данные маневрирования\r\n" + bad + "\r\n" +
                          reason.toStdString());
    // The box's title is the application name set by settings.
    QCOMPARE(last_box_title(), std::string("Orvex"));
    QCOMPARE(rows_after, rows_before);
    QCOMPARE(rows_after, 8);
    QCOMPARE(drawings_after, drawings_before);
    // The list shows the log that failed, or nothing when it is gone.
    QCOMPARE(value_after, f == "removed" ? 0 : bad_entry);
    QCOMPARE(iarr_after, iarr_before);
    QVERIFY(replay_on);
    QVERIFY(lstart);
    QCOMPARE(exer, std::string("Хороший"));
  }

  // What a killed radar run leaves: the records on file ahead of the header's count,
  // and a last record cut short. It loads as the table layer reads it.
  void log_of_a_killed_run_loads_data() {
    QTest::addColumn<QString>("form");
    QTest::newRow("count behind the records") << "behind";
    QTest::newRow("last record cut short") << "cut";
  }
  void log_of_a_killed_run_loads() {
    QFETCH(QString, form);
    const std::string name = write_log("KILLED", steady(7));
    const std::string path = PATHSTD + name;
    std::string bytes = slurp(path).substr(0, 1474 + 201 * 7);  // no end-of-file, no trailer
    // Byte 4, the record count, is set to 5 while 7 whole records follow.
    if (form == "behind") bytes[4] = 5;
    if (form == "cut") {
      // The count says 6, and the file ends 120 bytes into the seventh record.
      bytes[4] = 6;
      bytes.resize(1474 + 201 * 6 + 120);
    }
    spit(path, bytes);
    // Whatever number of records the table layer reads is what the analysis must load.
    const int readable = int(tables::Table::open(path)->reccount());
    QVERIFY(readable >= 5);
    int loaded = 0;
    bool boxed = false;
    with_analysis([&] {
      QPointer<QTimer> poll = when_open("WinMsg", [&] {
        boxed = true;
        ui::release_window("WinMsg");
      });
      choose(1);
      loaded = rows();
      if (poll) poll->deleteLater();
    });
    QVERIFY(!boxed);
    QCOMPARE(loaded, readable);
  }

  void log_without_records_keeps_the_picture() {
    const std::string good = write_log("GOOD", steady(6));
    // A table with the log's fields and no records.
    tables::create_table(PATHSTD + "NONE_01.mvr", testfields());
    int drawings_before = 0, drawings_after = 0;
    bool markers = false, started = false;
    std::string exer;
    std::string message;
    with_analysis([&] {
      choose(entry_of(good));
      click(kSet, "cmdStart");
      drawings_before = ui::stored_drawing_count(kPlan);
      choose(entry_of("NONE_01.mvr"));
      // Choosing the empty log leaves the good log's picture as it was.
      drawings_after = ui::stored_drawing_count(kPlan);
      markers = visible(kPlan, "lblCel1") && visible(kPlan, "lblCel0");
      started = analysis::LSTART;
      exer = caption(kSet, "lblExer");
      // A replay step and a click on a marker read no record that is not there.
      for (int i = 0; i < 3; ++i) ui::fire_timer(kPlan, "TmrPlan");
      // Clicking a marker may open a details window; it is closed here if it does.
      QPointer<QTimer> poll = when_open("frmCel1", [] { ui::release_window("frmCel1"); });
      click(kPlan, "lblCel1");
      if (poll) poll->deleteLater();
      message = answer_box(1, [] { click(kSet, "cmdStart"); });
    });
    QCOMPARE(drawings_after, drawings_before);
    QVERIFY(markers);
    QVERIFY(started);
    QCOMPARE(exer, std::string("Встречные курсы"));
    // Starting with no records reports the count 0, after a line break and nine spaces.
    QCOMPARE(message, "Недостаточно данных маневрирования !\r\n" + std::string(9, ' ') + "0");
  }

  // The start window's button pressed again while the analysis is open.
  void second_entry_brings_the_open_analysis_forward() {
    write_log("ONE", steady(5));
    int rows_after = 0;
    bool both = false;
    with_analysis([&] {
      choose(1);
      // A second entry while the section is open returns at once and leaves the loaded log and
      // both windows as they were.
      ANALIZMAN();
      rows_after = rows();
      both = ui::window_exists(kPlan) && visible(kSet, "") && visible(kPlan, "");
    });
    QCOMPARE(rows_after, 5);
    QVERIFY(both);
    // Both windows are gone once the outer call returns.
    QVERIFY(!ui::window_exists(kPlan));
  }

  void alt_f4_on_each_window() {
    write_log("ONE", steady(5));
    bool plan_kept = false, all_closed = false, keyed = false;
    // Runs inside the section's loop without with_analysis, because the scenario closes the
    // windows itself.
    QTimer::singleShot(0, [&] {
      keyed = alt_f4(kPlan);
      // Alt+F4 on the analysis window leaves both windows open.
      plan_kept = ui::window_exists(kPlan) && ui::window_exists(kSet);
      keyed = keyed && alt_f4(kSet);
      all_closed = !ui::window_exists(kPlan) && !ui::window_exists(kSet);
      // Ends the section if Alt+F4 did not, so ANALIZMAN returns and the test can fail instead of
      // hanging.
      if (ui::window_exists(kSet)) ui::release_window(kSet);
    });
    ANALIZMAN();
    QVERIFY(keyed);
    QVERIFY(plan_kept);
    QVERIFY(all_closed);
  }

  void close_button_closes_the_section() {
    bool closed = false;
    QTimer::singleShot(0, [&] {
      click(kSet, "WinClose");
      closed = !ui::window_exists(kPlan) && !ui::window_exists(kSet);
      if (ui::window_exists(kSet)) ui::release_window(kSet);
    });
    ANALIZMAN();
    QVERIFY(closed);
    // Closing the section also takes its entry back out of the button colour list.
    QCOMPARE(AOBCLR.size(), 1u);
  }

 private:
  // The 45 fields of a log: time, own course and speed, eight per target for five targets, and
  // ROW_0 and COL_0 as whole numbers.
  static std::vector<tables::FieldSpec> testfields() {
    std::vector<tables::FieldSpec> f = {
        {"TIME_", 'C', 8, 0}, {"CURS_SH", 'N', 5, 1}, {"V_SH", 'N', 4, 1}};
    for (int k = 1; k <= 5; ++k)
      for (const char* n : {"CURS_", "V_", "PEL_", "DIST_", "OCURS_", "OV_", "ROW_", "COL_"})
        f.push_back({n + std::to_string(k), 'N', 5, 1});
    f.push_back({"ROW_0", 'N', 4, 0});
    f.push_back({"COL_0", 'N', 4, 0});
    return f;
  }
};

ORVEX_QTEST_MAIN(AnalysisTest)
#include "test_analysis.moc"
