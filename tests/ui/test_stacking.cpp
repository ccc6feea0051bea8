// The order of the program's windows on a bare X server with no window manager:
// real pointer clicks, sent through the X server, land on the window in front, and a
// press makes its window the active one.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <string>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "ui/controls.h"
#include "ui/system.h"
#include "ui/testing.h"

namespace {

// Some case of the run failed. The last case ends the process by releasing the main
// window, with exit code 0, so the failure must end it with another.
bool g_failed = false;

std::string g_clicked;
std::string g_active_at_press;  // the active window as the press's own action saw it

// A window whose whole surface is one label that records the click, unless told to be
// bare: a label defined first lies over every control defined after it.
void window_at(const char* name, int col, int row, bool topmost, bool modal = false,
               bool main = false, bool surface = true) {
  ui::WindowSpec spec;
  spec.name = name;
  spec.col = col;
  spec.row = row;
  spec.width = 200;
  spec.height = 200;
  spec.topmost = topmost;
  spec.modal = modal;
  spec.main = main;
  ui::define_window(spec);
  if (!surface) return;
  ui::LabelSpec l;
  l.name = "lblSurface";
  l.width = 200;
  l.height = 200;
  l.on_click = [n = std::string(name)] {
    g_clicked = n;
    g_active_at_press = ui::active_window();
  };
  ui::define_label(name, l);
}

// A click at a screen point, as a user's: through the X server's test extension.
bool real_click(int x, int y) {
  return QProcess::execute(
             "xdotool", {"mousemove", QString::number(x), QString::number(y), "click", "1"}) == 0;
}

// Which window a real click at the point reaches.
std::string clicked_at(int x, int y) {
  g_clicked.clear();
  if (!real_click(x, y)) return "(xdotool failed)";
  (void)QTest::qWaitFor([] { return !g_clicked.empty(); }, 20000);
  return g_clicked;
}

// Keys as the user types them: to the window that has the keyboard focus.
bool real_keys(const char* keys) {
  return QProcess::execute("xdotool", {"key", keys}) == 0;
}

// Counts the mouse releases that reach any of the program's widgets.
class ReleaseCounter : public QObject {
 public:
  int releases = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease) ++releases;
    return false;
  }
};

void show(const char* name) {
  ui::show_window_without_waiting(name);
  QVERIFY(QTest::qWaitForWindowExposed(ui::testing::window_widget(name)));
}

}  // namespace

class StackingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
    QVERIFY2(qgetenv("QT_QPA_PLATFORM") == "xcb", "runs on a real X server");
    ui::add_shutdown_action([] {
      if (g_failed) std::_Exit(1);
    });
  }

  void cleanup() {
    g_failed = g_failed || QTest::currentTestFailed();
    for (const char* w : {"WinTop", "WinPlain", "WinBox", "WinOwner"}) ui::release_window(w);
  }

  void a_topmost_window_stays_in_front_of_a_later_ordinary_one() {
    window_at("WinTop", 100, 100, true);
    window_at("WinPlain", 150, 150, false);
    show("WinTop");
    show("WinPlain");
    QCOMPARE(clicked_at(250, 250), std::string("WinTop"));
    QCOMPARE(clicked_at(320, 320), std::string("WinPlain"));  // where only it lies
    // A click activates the ordinary window, and still it stays behind.
    QCOMPARE(clicked_at(250, 250), std::string("WinTop"));
  }

  void setting_topmost_brings_a_window_to_the_front_and_a_click_takes_it_back() {
    window_at("WinTop", 100, 100, true);
    window_at("WinPlain", 150, 150, false);
    show("WinTop");
    show("WinPlain");
    ui::set_property("WinPlain", "", "TopMost", true);
    QCOMPARE(clicked_at(250, 250), std::string("WinPlain"));
    // Clicking the other topmost window where it is uncovered activates it.
    QCOMPARE(clicked_at(110, 110), std::string("WinTop"));
    QCOMPARE(clicked_at(250, 250), std::string("WinTop"));
    // Setting TopMost to the value it has activates the window all the same.
    ui::set_property("WinPlain", "", "TopMost", true);
    QCOMPARE(clicked_at(250, 250), std::string("WinPlain"));
  }

  void a_modal_box_lies_over_topmost_windows() {
    window_at("WinTop", 100, 100, true);
    window_at("WinBox", 150, 150, false, true);
    show("WinTop");
    show("WinBox");
    QCOMPARE(clicked_at(250, 250), std::string("WinBox"));
  }

  // The window shown last is active; a press on another one activates that one at once,
  // for its own action and for the keys after it.
  void a_press_activates_its_window() {
    window_at("WinPlain", 100, 100, false);
    window_at("WinTop", 400, 100, true);
    show("WinPlain");
    show("WinTop");
    QTRY_COMPARE(ui::active_window(), std::string("WinTop"));
    QCOMPARE(clicked_at(200, 200), std::string("WinPlain"));
    QCOMPARE(g_active_at_press, std::string("WinPlain"));
    QCOMPARE(ui::active_window(), std::string("WinPlain"));
    QVERIFY(real_keys("alt+F4"));
    QTRY_VERIFY(!ui::window_exists("WinPlain"));
    QVERIFY(ui::window_exists("WinTop"));
  }

  // When the active window goes, the keys go to the window in front of those left, as a
  // window manager gives them back to the window a box was over.
  void a_released_window_hands_the_keys_to_the_window_in_front() {
    window_at("WinPlain", 100, 100, false);
    window_at("WinTop", 400, 100, true);
    window_at("WinBox", 250, 150, false, true);
    show("WinPlain");
    show("WinTop");
    show("WinBox");
    QTRY_COMPARE(ui::active_window(), std::string("WinBox"));
    // A bare X server would give the keys to the window under the pointer.
    QVERIFY(QProcess::execute("xdotool", {"mousemove", "150", "150"}) == 0);
    ui::release_window("WinBox");
    QCOMPARE(ui::active_window(), std::string("WinTop"));
    QVERIFY(real_keys("alt+F4"));
    QTRY_VERIFY(!ui::window_exists("WinTop"));
    QVERIFY(ui::window_exists("WinPlain"));
  }

  // A modal box keeps the keys: a press on a window it blocks activates nothing.
  void a_press_on_a_window_blocked_by_a_modal_box_leaves_the_box_active() {
    window_at("WinPlain", 100, 100, false);
    window_at("WinBox", 400, 100, false, true);
    show("WinPlain");
    show("WinBox");
    QTRY_COMPARE(ui::active_window(), std::string("WinBox"));
    g_clicked.clear();
    QVERIFY(real_click(200, 200));
    QVERIFY(real_keys("alt+F4"));
    QTRY_VERIFY(!ui::window_exists("WinBox"));
    // The press came before the keys: it has been handled, and reached nothing.
    QCOMPARE(g_clicked, std::string());
    QVERIFY(ui::window_exists("WinPlain"));
  }

  // A real press on a drop-down of a topmost window that is not yet active opens its list
  // below the field, in front, and a press on a line of it chooses that line.
  void a_real_press_drops_the_list_and_a_press_on_a_line_chooses_it() {
    window_at("WinPlain", 100, 100, true, false, false, false);
    int changed = 0;
    ui::DropDownSpec spec;
    spec.name = "cboList";
    spec.row = 10;
    spec.col = 10;
    spec.width = 150;
    spec.dropdown_height = 120;
    for (int i = 1; i <= 30; ++i) spec.items.push_back("line " + std::to_string(i));
    spec.chosen = 0;
    spec.on_change = [&] { changed = int(ui::get_property("WinPlain", "cboList", "Value").num()); };
    ui::define_drop_down("WinPlain", spec);
    show("WinPlain");
    window_at("WinTop", 600, 100, false);
    show("WinTop");
    QTRY_COMPARE(ui::active_window(), std::string("WinTop"));
    auto* box = qobject_cast<QComboBox*>(ui::testing::control_widget("WinPlain", "cboList"));
    QVERIFY(box);
    ReleaseCounter counter;
    qApp->installEventFilter(&counter);
    for (int attempt = 0; attempt < 2; ++attempt) {
      // A click, then a press held longer than a double click takes: the list stays open
      // once the release has been handled.
      counter.releases = 0;
      QVERIFY(QProcess::execute("xdotool", {"mousemove", "185", "120", "mousedown", "1", "sleep",
                                            attempt == 0 ? "0" : "0.8", "mouseup", "1"}) == 0);
      QTRY_VERIFY(counter.releases > 0);
      QVERIFY(box->view()->window()->isVisible());
      QWidget* popup = box->view()->window();
      QCOMPARE(popup->height(), 120);
      QCOMPARE(popup->geometry().top(), 100 + 10 + 22);
      const QPoint third = box->view()->viewport()->mapToGlobal(
          box->view()->visualRect(box->model()->index(2, 0)).center());
      QVERIFY(real_click(third.x(), third.y()));
      QTRY_VERIFY(!popup->isVisible());
      QTRY_COMPARE(changed, 3);
      changed = 0;
      ui::set_property("WinPlain", "cboList", "Value", 1.0);
    }
  }

  // Last: releasing the main window ends the process.
  void the_owner_stays_beneath_the_windows_it_owns() {
    window_at("WinOwner", 0, 0, false, false, true);
    window_at("WinPlain", 150, 150, false);
    show("WinOwner");
    show("WinPlain");
    QCOMPARE(clicked_at(50, 50), std::string("WinOwner"));
    QCOMPARE(clicked_at(180, 180), std::string("WinPlain"));
    show("WinOwner");
    QCOMPARE(clicked_at(180, 180), std::string("WinPlain"));
  }
};

ORVEX_QTEST_MAIN(StackingTest)
#include "test_stacking.moc"
