// The exercise selection window on real windows, over exercise sets made for the test.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "../message_boxes.h"
#include "../qtest_main.h"
#include "../qtest_text.h"
#include "../test_util.h"
#include "app/start.h"
#include "base/text.h"
#include "radar/exercise.h"
#include "radar/radar.h"
#include "shell/archive.h"
#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "tables/table.h"
#include "ui/controls.h"
#include "ui/system.h"
#include "ui/testing.h"

using namespace shell;
using namespace radar;
using namespace app;

namespace fs = std::filesystem;

namespace {

// Stands in for the radar window: records what the selection hands on.
std::vector<std::pair<std::string, std::string>> g_runs;
// Closes the two work areas and drops their in-memory tables after recording, so a later check or
// visit finds nothing left over from the run.
void record_run(const std::string& exercise, const std::string& trainee) {
  g_runs.emplace_back(exercise, trainee);
  for (const char* alias : {"EXES", "EXESCEL"})
    if (tables::used(alias)) tables::close(alias);
  tables::drop_table("mem:EXES");
  tables::drop_table("mem:EXESCEL");
}

// key fills ID_EXES in both member tables and title fills EXES_ in the .erc table.
struct Exercise {
  std::string key, title;
};

// Values are put by position, so row[0] goes to field 1; fields past the row's end stay blank, as
// EXTRA does for the six-value .erc rows. The FIXTURE alias is closed so the file can be merged.
void write_table(const fs::path& path, const std::vector<tables::FieldSpec>& fields,
                 const std::vector<std::vector<base::Value>>& rows) {
  tables::create_table(path.string(), fields);
  tables::use(path.string(), "FIXTURE");
  for (const auto& row : rows) {
    tables::append_blank();
    for (std::size_t i = 0; i < row.size(); ++i) tables::field_put(int(i) + 1, row[i]);
  }
  tables::close("FIXTURE");
}

// A set file holding the two member tables (either may be left out).
void make_set(const fs::path& folder, const std::string& set, const std::vector<Exercise>& ex,
              bool with_erc = true, bool with_cel = true) {
  // Members are built in a work subfolder that is deleted after merging, so the sets folder holds
  // only .pcg files.
  fs::path work = folder / "work";
  fs::create_directories(work);
  std::vector<std::string> members;
  if (with_erc) {
    std::vector<std::vector<base::Value>> rows;
    // Every exercise gets the same numbers for CURS_SH, V_SH, PEL_1 and DIST_1.
    for (const auto& e : ex) rows.push_back({e.key, e.title, 45.0, 12.0, 10.0, 6.0});
    write_table(work / (set + ".erc"),
                {{"ID_EXES", 'C', 10, 0},
                 {"EXES_", 'C', 50, 0},
                 {"CURS_SH", 'N', 5, 1},
                 {"V_SH", 'N', 2, 0},
                 {"PEL_1", 'N', 5, 1},
                 {"DIST_1", 'N', 4, 1},
                 {"EXTRA", 'C', 3, 0}},
                rows);
    members.push_back((work / (set + ".erc")).string());
  }
  if (with_cel) {
    std::vector<std::vector<base::Value>> rows;
    // One order per exercise, keyed to match its .erc row.
    for (const auto& e : ex) rows.push_back({e.key, "00:00:00", 1.0, 225.0, 10.0});
    write_table(work / (set + ".cel"),
                {{"ID_EXES", 'C', 10, 0},
                 {"TIME_", 'C', 8, 0},
                 {"N_C", 'N', 1, 0},
                 {"CURS_", 'N', 5, 1},
                 {"V_", 'N', 2, 0}},
                rows);
    members.push_back((work / (set + ".cel")).string());
  }
  // A failed merge fails the running test.
  QVERIFY(MERGEFILE((folder / (set + ".pcg")).string(), members, false));
  fs::remove_all(work);
}

QComboBox* sets() {
  return qobject_cast<QComboBox*>(ui::testing::control_widget("frmExerc", "cboPCG"));
}
QListWidget* list() {
  return qobject_cast<QListWidget*>(ui::testing::control_widget("frmExerc", "ListExerc"));
}

// Picks a set as a user does: the list opens and the item is taken with Return.
void choose_set(int index) {
  QComboBox* box = sets();
  box->showPopup();
  box->view()->setCurrentIndex(box->model()->index(index, 0));
  QTest::keyClick(box->view(), Qt::Key_Return);
}

// Item texts in list order, as the tests compare them.
std::vector<std::string> lines() {
  std::vector<std::string> out;
  for (int i = 0; i < list()->count(); ++i) out.push_back(list()->item(i)->text().toStdString());
  return out;
}

// n is 1-based; 0 gives row -1, which leaves no current line.
void choose_line(int n) {
  list()->setCurrentRow(n - 1);
}

void type_name(const char* text) {
  QWidget* field = ui::testing::control_widget("frmExerc", "txtFIO");
  // Typed a character at a time, Cyrillic included, as a keyboard sends it.
  for (QChar ch : QString::fromUtf8(text)) {
    // The character rides in the event text with no key code, so only the text reaches the field;
    // each press is followed by its release.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
  }
}

void press_go() {
  QWidget* go = ui::testing::control_widget("frmExerc", "ButGo");
  QTest::mouseClick(go, Qt::LeftButton, {}, go->rect().center());
}

// Runs the section with the scenario inside its window's loop.
void with_selection(std::function<void()> scenario) {
  QTimer::singleShot(0, [scenario] {
    scenario();
    if (ui::window_exists("frmExerc")) ui::release_window("frmExerc");
  });
  LOADDATA();
}

// A name not in APCG gives APCG.size().
int index_of(const std::string& set) {
  return int(std::find(APCG.begin(), APCG.end(), set) - APCG.begin());
}

// Pads to the 50-character width of EXES_, counted by base::text_length: "Обгон" has 5 characters
// and gets 45 spaces.
std::string padded(const std::string& title) {
  return title + std::string(50 - base::text_length(title), ' ');
}

}  // namespace

class ExerciseTest : public QObject {
  Q_OBJECT

  testutil::ProcessFolder root_{"orvex-exercise-test"};

 private slots:
  // Pressing Go calls record_run instead of opening the radar. Both paths end in a slash because
  // the code under test appends file names to them. The sets are ALPHA with two exercises, BRAVO
  // with three, and NOCEL with no .cel member.
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
    replace_radar_entry_for_tests(record_run);
    fs::create_directories(root_ / "EXERCISE");
    fs::create_directories(root_ / "tmp");
    PATHEXERC = (root_ / "EXERCISE").string() + "/";
    PATHTMP = (root_ / "tmp").string() + "/";
    CNAMEAPP = "Orvex";
    NHWIN = 220;
    set_run_look();
    ui::WindowSpec start;  // the start window that the section shrinks and restores
    start.name = "WinSpl";
    start.width = 520;
    start.height = 220;
    ui::define_window(start);
    make_set(root_ / "EXERCISE", "ALPHA",
             {{"A1", "Встречные курсы"}, {"A2", "Пересечение справа"}});
    make_set(root_ / "EXERCISE", "BRAVO",
             {{"B1", "Обгон"}, {"B2", "Нас обгоняют"}, {"B3", "Три цели"}});
    make_set(root_ / "EXERCISE", "NOCEL", {{"N1", "Без приказов"}}, true, false);
    // A .pcg file that is plain text, so it is listed but cannot be read.
    std::ofstream(root_ / "EXERCISE" / "JUNK.pcg") << "0000999999 not an archive";
  }

  // Each test starts with no recorded runs.
  void init() { g_runs.clear(); }

  void opening_shows_the_first_set_and_no_exercises() {
    with_selection([] {
      // JUNK is listed with the three real sets.
      QCOMPARE(APCG, (std::vector<std::string>{"ALPHA", "BRAVO", "JUNK", "NOCEL"}));
      QCOMPARE(sets()->count(), 4);
      QCOMPARE(sets()->currentText().toStdString(), std::string("ALPHA"));
      // Nothing is listed until a set is chosen, yet both work tables are already open.
      QCOMPARE(list()->count(), 0);
      QTRY_VERIFY(ui::testing::control_widget("frmExerc", "txtFIO")->hasFocus());
      QVERIFY(tables::used("EXES") && tables::used("EXESCEL"));
      // Go is the one registered button.
      QCOMPARE(AOBUTTON.size(), 1u);
      QCOMPARE(AOBUTTON[0].button, std::string("frmExercButGo"));
    });
  }

  void choosing_a_then_b_lists_only_b_and_line_n_runs_exercise_n() {
    with_selection([] {
      // Positions come from APCG, not fixed numbers.
      int a = int(std::find(APCG.begin(), APCG.end(), "ALPHA") - APCG.begin());
      int b = int(std::find(APCG.begin(), APCG.end(), "BRAVO") - APCG.begin());
      choose_set(a);
      QCOMPARE(list()->count(), 2);
      choose_set(b);
      // Each line is a space followed by the padded title.
      QCOMPARE(lines(),
               (std::vector<std::string>{" " + padded("Обгон"), " " + padded("Нас обгоняют"),
                                         " " + padded("Три цели")}));
      QCOMPARE(tables::area("EXESCEL").reccount(), 3u);
      // The members were loaded and then deleted from the scratch folder.
      QVERIFY(!fs::exists(PATHTMP + "BRAVO.erc"));
      QVERIFY(!fs::exists(PATHTMP + "BRAVO.cel"));
      choose_line(2);
      type_name("  петров a.b. ");
      press_go();
    });
    QCOMPARE(g_runs.size(), 1u);
    QCOMPARE(g_runs[0].first, std::string("B2        "));
    QCOMPARE(g_runs[0].second, std::string("ПЕТРОВ A.B."));
    QVERIFY(!ui::window_exists("frmExerc"));
  }

  void choosing_the_shown_set_again_reloads_it() {
    with_selection([] {
      // Choosing the index already shown does not change the index, yet the list fills; clearing
      // it and choosing again refills it.
      choose_set(sets()->currentIndex());
      QCOMPARE(list()->count(), 2);  // ALPHA, the first set by name
      list()->clear();
      choose_set(sets()->currentIndex());
      QCOMPARE(list()->count(), 2);
    });
  }

  void no_line_or_no_name_does_nothing_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("name");
    // A line of 0 means no line is chosen.
    QTest::newRow("no line chosen") << 0 << "IVANOV";
    QTest::newRow("blank name") << 1 << "   ";
    QTest::newRow("empty name") << 1 << "";
  }

  void no_line_or_no_name_does_nothing() {
    QFETCH(int, line);
    QFETCH(QString, name);
    // Capturing by reference is sound because LOADDATA does not return until the scenario has run.
    with_selection([&] {
      choose_set(int(std::find(APCG.begin(), APCG.end(), "ALPHA") - APCG.begin()));
      if (line) choose_line(line);
      type_name(name.toUtf8().constData());
      press_go();
      // The window stays open and no run is recorded.
      QVERIFY(ui::window_exists("frmExerc"));
    });
    QVERIFY(g_runs.empty());
  }

  void unreadable_or_incomplete_set_lists_nothing_and_keeps_the_tables_data() {
    QTest::addColumn<QString>("set");
    // For GONE and ALPHA the reason is the platform's strerror text, so the expected message
    // matches any system.
    QTest::addColumn<QString>("why");  // after the set's name and path
    QTest::newRow("not an archive") << "JUNK"
                                    << "повреждён или в нём нет таблицы JUNK.erc";
    QTest::newRow("lacks its orders") << "NOCEL"
                                      << "повреждён или в нём нет таблицы NOCEL.cel";
    QTest::newRow("removed since it was listed") << "GONE" << QString(std::strerror(ENOENT));
    QTest::newRow("a scratch folder that takes no file")
        << "ALPHA" << QString(std::strerror(EISDIR));
  }

  // The trainee is told which set cannot be read and why; the sets listed stay usable.
  void unreadable_or_incomplete_set_lists_nothing_and_keeps_the_tables() {
    QFETCH(QString, set);
    QFETCH(QString, why);
    const std::string name = set.toStdString();
    const std::string pcg = PATHEXERC + name + ".pcg";
    const std::string blocked = PATHTMP + "ALPHA.erc";
    // GONE is made before the window lists the sets and removed after BRAVO loads, so it is listed
    // but its file is missing.
    if (name == "GONE") make_set(root_ / "EXERCISE", name, {{"G1", "Пропавший"}});
    // There are three message shapes: an open failure for GONE, a write failure for ALPHA whose
    // scratch member path is a folder, and "file … reason" for the unreadable archives.
    const std::string told =
        "Комплект упражнений «" + name + "» не может быть прочитан:\r\n" +
        (name == "GONE" ? "не удаётся открыть " + pcg + ": " + why.toStdString()
         : name == "ALPHA" ? "не удаётся записать " + blocked + ": " + why.toStdString()
                           : "файл " + pcg + " " + why.toStdString());
    // Collects message box texts in place of showing the boxes.
    testutil::MessageAnswers boxes;
    with_selection([&] {
      choose_set(index_of("BRAVO"));
      QCOMPARE(list()->count(), 3);
      if (name == "GONE") fs::remove(pcg);
      // A folder at the path of ALPHA's first member makes writing it fail with EISDIR.
      if (name == "ALPHA") fs::create_directory(blocked);  // where a member would go
      choose_set(index_of(name));
      // Removed at once, so the BRAVO reload below is not blocked.
      fs::remove(blocked);
      QCOMPARE(boxes.texts, std::vector<std::string>{testutil::as_boxed(told)});
      QCOMPARE(list()->count(), 0);
      QVERIFY(AIDEXES.empty());
      // The failed set empties the list and AIDEXES but leaves BRAVO's three records in both
      // tables.
      QCOMPARE(tables::area("EXES").reccount(), 3u);
      QCOMPARE(tables::area("EXESCEL").reccount(), 3u);
      choose_line(1);
      type_name("IVANOV");
      press_go();
      QVERIFY(g_runs.empty());
      // Another set still lists and runs.
      choose_set(index_of("BRAVO"));
      QCOMPARE(list()->count(), 3);
      choose_line(1);
      // The name typed above is still in the field, so this Go runs without typing it again.
      press_go();
    });
    QCOMPARE(g_runs.size(), 1u);
    // Reloading BRAVO shows no further message.
    QCOMPARE(boxes.texts.size(), 1u);
  }

  void a_folder_of_sets_that_cannot_be_read_is_told() {
    const std::string kept = PATHEXERC;
    PATHEXERC = (root_ / "NOFOLDER").string() + "/";
    testutil::MessageAnswers boxes;
    with_selection([&] {
      // Waits for the box, then expects an empty set list.
      QTRY_COMPARE(boxes.texts.size(), std::size_t{1});
      QCOMPARE(sets()->count(), 0);
    });
    // Restored before the checks below, so a failed check cannot leave later tests reading the
    // missing folder.
    PATHEXERC = kept;
    QCOMPARE(boxes.texts, std::vector<std::string>{testutil::as_boxed(
                              "Не удаётся прочитать папку комплектов упражнений " +
                              (root_ / "NOFOLDER").string() + "/:\r\n" + std::strerror(ENOENT))});
  }

  void closing_without_a_run_drops_the_tables_and_restores_the_start_window() {
    QTimer::singleShot(0, [] {
      // Checked first; the window closes whatever the checks found.
      [] {
        // While the section is open, the start window is shrunk to width 1 and AOBCLR holds two
        // entries.
        QCOMPARE(ui::get_property("WinSpl", "", "Width").num(), 1);
        QCOMPARE(AOBCLR.size(), 2u);
      }();
      QWidget* close = ui::testing::control_widget("frmExerc", "WinClose");
      QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    });
    // Returns once the window has closed.
    STARTRAZDEL(1);
    QVERIFY(!ui::window_exists("frmExerc"));
    QVERIFY(!tables::used("EXES") && !tables::used("EXESCEL"));
    QVERIFY(!tables::table_exists("mem:EXES") && !tables::table_exists("mem:EXESCEL"));
    // The start window is back at the size set in initTestCase.
    QCOMPARE(ui::get_property("WinSpl", "", "Width").num(), 520);
    QCOMPARE(ui::get_property("WinSpl", "", "Height").num(), 220);
    QCOMPARE(AOBCLR.size(), 1u);
    // A later visit makes the tables afresh, empty.
    with_selection([] { QCOMPARE(tables::area("EXES").reccount(), 0u); });
  }
};

ORVEX_QTEST_MAIN(ExerciseTest)
#include "test_exercise.moc"
