// The analysis windows on a bare X server with no window manager: the control window
// and the details windows stay in front of the analysis window, also after a real
// pointer click on it, and a press makes its window the one that keys and drags reach.
#include <QProcess>
#include <QTest>
#include <QWindow>

#include <fstream>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "analysis_fixture.h"

using namespace analysis_fixture;

namespace {

QPoint centre_of(const std::string& window, const std::string& control = "") {
  QWidget* w = control.empty() ? ui::testing::window_widget(window)
                               : ui::testing::control_widget(window, control);
  return w ? w->mapToGlobal(w->rect().center()) : QPoint(-1, -1);
}

bool xdotool(const QStringList& args) {
  return QProcess::execute("xdotool", args) == 0;
}

bool real_click(QPoint at) {
  return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

// A real click, and the wait until the program has handled all of it: true once its
// release has reached the window.
bool real_click_handled(QPoint at, const std::string& window) {
  ui::testing::ReleaseProbe probe;
  if (!real_click(at)) return false;
  QWidget* w = ui::testing::window_widget(window);
  return QTest::qWaitFor([&] { return probe.releases() > 0; }, 20000) && w &&
         probe.surface() == w->windowHandle();
}

// The left button down at a point, the pointer moved by the offset, the button up.
bool real_drag(QPoint from, QPoint by) {
  const QPoint half = from + by / 2, to = from + by;
  return xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown",
                  "1", "mousemove", QString::number(half.x()), QString::number(half.y()),
                  "mousemove", QString::number(to.x()), QString::number(to.y()), "mouseup", "1"});
}

// Keys as the user types them: to the window that has the keyboard focus.
bool real_keys(const char* keys) {
  return xdotool({"key", keys});
}

QPoint position(const std::string& window) {
  QWidget* w = ui::testing::window_widget(window);
  return w ? w->pos() : QPoint(-1, -1);
}

// A box left open by a check that failed is closed after a while, so the test goes on.
void close_box_soon() {
  QTimer::singleShot(5000, [] {
    if (ui::window_exists("WinMsg")) ui::release_window("WinMsg");
  });
}

// The name of the program's window under a screen point, as the X server sees it.
std::string window_under(QPoint at) {
  if (QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())}))
    return "(no pointer)";
  QProcess p;
  p.start("xdotool", {"getmouselocation", "--shell"});
  if (!p.waitForFinished(5000)) return "(no answer)";
  for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
    if (line.startsWith("WINDOW="))
      for (const char* name : {kPlan, kSet, "frmCel1"})
        if (QWidget* w = ui::testing::window_widget(name);
            w && w->windowHandle() && w->windowHandle()->winId() == line.mid(7).toULong())
          return name;
  return "(another window)";
}

// The set list's first log replayed by a real press on "Start", its clock held so that
// nothing moves under the presses that follow.
void start_held_replay() {
  QVERIFY(QTest::qWaitForWindowExposed(ui::testing::window_widget(kSet)));
  choose(1);
  QVERIFY(real_click(centre_of(kSet, "cmdStart")));
  QTRY_VERIFY(analysis::LSTART);
  ui::set_property(kPlan, "TmrPlan", "Enabled", false);
}

}  // namespace

class AnalysisStackingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    settings("analysis-stacking");
    QVERIFY2(qgetenv("QT_QPA_PLATFORM") == "xcb", "runs on a real X server");
  }

  void control_and_details_windows_stay_in_front() {
    write_log("STACK", steady(6, 45, 12, {1}));
    std::string set_after_click, details_under, details_after_click, set_with_details;
    bool opened = false, clicked_behind = false;
    with_analysis([&] {
      start_held_replay();
      if (QTest::currentTestFailed()) return;
      // A click on the analysis window leaves the control window in front.
      QVERIFY(real_click_handled(QPoint(900, 600), kPlan));
      set_after_click = window_under(centre_of(kSet, "lblExer"));
      QPointer<QTimer> poll = when_open("frmCel1", [&] {
        opened = QTest::qWaitForWindowExposed(ui::testing::window_widget("frmCel1"));
        const QPoint inside = centre_of("frmCel1") + QPoint(0, 40);
        details_under = window_under(inside);
        clicked_behind = real_click_handled(QPoint(900, 600), kPlan);
        details_after_click = window_under(inside);
        set_with_details = window_under(centre_of(kSet, "lblExer"));
        ui::release_window("frmCel1");
      });
      QVERIFY(real_click(centre_of(kPlan, "lblCel1CS")));
      QTRY_VERIFY(opened || !poll);
      QTRY_VERIFY(!ui::window_exists("frmCel1"));
      if (poll) poll->deleteLater();
    });
    QCOMPARE(set_after_click, std::string(kSet));
    QVERIFY(opened);
    QCOMPARE(details_under, std::string("frmCel1"));
    QVERIFY(clicked_behind);
    QCOMPARE(details_after_click, std::string("frmCel1"));
    QCOMPARE(set_with_details, std::string(kSet));
  }

  // The caption bar drags the window pressed, not the one that was active before.
  void dragging_the_control_window_moves_it_with_a_details_window_open() {
    clear_logs();
    write_log("DRAG", steady(6, 45, 12, {1}));
    const QPoint by(-120, 80);
    QPoint set_before, set_after, details_before, details_after;
    bool opened = false, released = false;
    with_analysis([&] {
      start_held_replay();
      if (QTest::currentTestFailed()) return;
      QPointer<QTimer> poll = when_open("frmCel1", [&] {
        opened = QTest::qWaitForWindowExposed(ui::testing::window_widget("frmCel1"));
        set_before = position(kSet);
        details_before = position("frmCel1");
        ui::testing::ReleaseProbe probe;
        real_drag(centre_of(kSet, "LblWin"), by);
        // The button's release comes after every move of the drag.
        released = QTest::qWaitFor([&] { return probe.releases() > 0; }, 20000);
        (void)QTest::qWaitFor([&] { return position(kSet) == set_before + by; }, 20000);
        set_after = position(kSet);
        details_after = position("frmCel1");
        ui::release_window("frmCel1");
      });
      QVERIFY(real_click(centre_of(kPlan, "lblCel1CS")));
      QTRY_VERIFY(opened || !poll);
      QTRY_VERIFY(!ui::window_exists("frmCel1"));
      if (poll) poll->deleteLater();
    });
    QVERIFY(opened);
    QVERIFY(released);
    QCOMPARE(details_after, details_before);
    QCOMPARE(set_after, set_before + by);
  }

  // After a box over a running replay, one press on the control window's caption makes
  // it the window that Alt+F4 closes. While the box is open, a press on the control
  // window leaves the keys with the box.
  void alt_f4_after_a_box_closes_the_window_pressed_data() {
    QTest::addColumn<bool>("by_keys");
    QTest::newRow("box closed by its button") << false;
    QTest::newRow("box closed by Alt+F4 after a press on the control window") << true;
  }
  void alt_f4_after_a_box_closes_the_window_pressed() {
    QFETCH(bool, by_keys);
    clear_logs();
    const std::string good = write_log("GOOD", steady(8), "Хороший");
    const std::string bad = write_log("BAD", steady(6), "Плохой");
    { std::ofstream(PATHSTD + bad, std::ios::binary | std::ios::trunc) << "not a table"; }
    bool box_shown = false, box_closed = false, analysis_open_after_box = false;
    bool closed = false;
    with_analysis([&] {
      QVERIFY(QTest::qWaitForWindowExposed(ui::testing::window_widget(kSet)));
      choose(entry_of(good));
      QVERIFY(real_click(centre_of(kSet, "cmdStart")));
      QTRY_VERIFY(analysis::LSTART);
      QPointer<QTimer> poll = when_open("WinMsg", [&] {
        close_box_soon();
        box_shown = QTest::qWaitForWindowExposed(ui::testing::window_widget("WinMsg"));
        if (by_keys) {
          real_click(centre_of(kSet, "LblWin"));
          real_keys("alt+F4");
        } else {
          real_click(centre_of("WinMsg", "But1"));
        }
        box_closed = QTest::qWaitFor([] { return !ui::window_exists("WinMsg"); }, 20000);
        analysis_open_after_box = ui::window_exists(kSet) && ui::window_exists(kPlan);
      });
      choose(entry_of(bad));
      if (poll) poll->deleteLater();
      QTRY_VERIFY(!ui::window_exists("WinMsg"));
      QVERIFY(analysis::LSTART && timer_on());  // the replay runs on
      QVERIFY(real_click(centre_of(kSet, "LblWin")));
      QVERIFY(real_keys("alt+F4"));
      closed = QTest::qWaitFor([] { return !ui::window_exists(kSet); }, 20000);
    });
    QVERIFY(box_shown);
    QVERIFY(box_closed);
    QVERIFY(analysis_open_after_box);
    QVERIFY(closed);
    QVERIFY(!ui::window_exists(kPlan));
  }
};

ORVEX_QTEST_MAIN(AnalysisStackingTest)
#include "test_analysis_stacking.moc"
