// The radar window and the own-ship panel on a bare X server with no window manager:
// real pointer clicks, sent through the X server, reach the window in front.
#include <QProcess>
#include <QTest>
#include <QWindow>

#include <filesystem>

#include "../qtest_main.h"
#include "../qtest_text.h"
#include "../test_util.h"
#include "radar/state.h"
#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "ui/system.h"
#include "ui/testing.h"

#include "radar_fixture.h"

using namespace shell;
using namespace radar;

namespace fs = std::filesystem;

namespace {

using namespace radar_fixture;

// The centre of a control of the radar window in screen pixels.
QPoint centre_of(const char* control) {
  QWidget* w = ui::testing::control_widget(kWin, control);
  return w ? w->mapToGlobal(w->rect().center()) : QPoint(-1, -1);
}

bool real_click(QPoint at) {
  return QProcess::execute("xdotool", {"mousemove", QString::number(at.x()),
                                       QString::number(at.y()), "click", "1"}) == 0;
}

// The program's top-level window under a screen point, as the X server sees it. A
// window whose flags changed has a new native window, so ask the window handle.
QWidget* window_under(QPoint at) {
  if (QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())}))
    return nullptr;
  QProcess p;
  p.start("xdotool", {"getmouselocation", "--shell"});
  if (!p.waitForFinished(5000)) return nullptr;
  const QByteArray out = p.readAllStandardOutput();
  for (const QByteArray& line : out.split('\n'))
    if (line.startsWith("WINDOW="))
      for (const char* name : {kWin, "SplShip"})
        if (QWidget* w = ui::testing::window_widget(name);
            w && w->windowHandle() && w->windowHandle()->winId() == line.mid(7).toULong())
          return w;
  return nullptr;
}

}  // namespace

class RadarStackingTest : public QObject {
  Q_OBJECT

  testutil::ProcessFolder root_{"orvex-radar-stacking"};

 private slots:
  void initTestCase() {
    int argc = 0;
    ui::toolkit_init(argc, nullptr);
    QVERIFY2(qgetenv("QT_QPA_PLATFORM") == "xcb", "runs on a real X server");
    fs::create_directories(root_ / "MVR");
    PATHSTD = (root_ / "MVR").string() + "/";
    CNAMEAPP = "Orvex";
    set_run_look();
  }

  void after_pulse_the_control_column_takes_clicks_and_the_panel_comes_when_called() {
    with_radar(45, 12, [] {
      QVERIFY(QTest::qWaitForWindowExposed(ui::testing::window_widget(kWin)));
      QVERIFY(real_click(centre_of("cmdStOn")));
      QTRY_VERIFY(LSTART);
      QTRY_VERIFY(ui::window_exists("SplShip"));
      QWidget* panel = ui::testing::window_widget("SplShip");
      QVERIFY(QTest::qWaitForWindowExposed(panel));
      // The panel lies over the column; the radar window stays in front of it.
      QVERIFY(panel->geometry().contains(centre_of("cmdEBL")));
      QVERIFY(real_click(centre_of("cmdRing1")));
      QTRY_VERIFY(LNKD);
      QVERIFY(real_click(centre_of("cmdEBL")));
      QTRY_VERIFY(LEBL);
      QVERIFY(real_click(centre_of("cmdVRM")));
      QTRY_VERIFY(LVRM);
      QCOMPARE(window_under(centre_of("cmdEBL")), ui::testing::window_widget(kWin));
      // "Control panel by a vessel" brings the panel in front, and a click on the
      // radar window takes it back behind.
      QVERIFY(real_click(centre_of("cmdShip")));
      QTRY_COMPARE(window_under(centre_of("cmdEBL")), panel);
      {
        // The click goes to the panel in front and must not reach the button.
        ui::testing::ReleaseProbe probe;
        QVERIFY(real_click(centre_of("cmdEBL")));
        QTRY_VERIFY(probe.releases() > 0);
        QCOMPARE(probe.surface(), panel->windowHandle());
      }
      QVERIFY(LEBL);
      QVERIFY(real_click(QPoint(100, 700)));
      QTRY_COMPARE(window_under(centre_of("cmdEBL")), ui::testing::window_widget(kWin));
    });
  }
};

ORVEX_QTEST_MAIN(RadarStackingTest)
#include "test_radar_stacking.moc"
