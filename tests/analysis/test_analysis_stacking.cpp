// The analysis windows on a bare X server with no window manager: the control window
// and the details windows stay in front of the analysis window, also after a real
// pointer click on it.
#include <QProcess>
#include <QTest>
#include <QWindow>

#include "analysis_fixture.h"

using namespace analysis_fixture;

namespace {

QPoint centre_of(const std::string& window, const std::string& control = "") {
  QWidget* w = control.empty() ? ui::testing::window_widget(window)
                               : ui::testing::control_widget(window, control);
  return w ? w->mapToGlobal(w->rect().center()) : QPoint(-1, -1);
}

bool real_click(QPoint at) {
  return QProcess::execute("xdotool", {"mousemove", QString::number(at.x()),
                                       QString::number(at.y()), "click", "1"}) == 0;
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
    bool opened = false;
    with_analysis([&] {
      QVERIFY(QTest::qWaitForWindowExposed(ui::testing::window_widget(kSet)));
      choose(1);
      QVERIFY(real_click(centre_of(kSet, "cmdStart")));
      QTRY_VERIFY(analysis::LSTART);
      ui::set_property(kPlan, "TmrPlan", "Enabled", false);
      // A click on the analysis window leaves the control window in front.
      QVERIFY(real_click(QPoint(900, 600)));
      QTest::qWait(200);
      set_after_click = window_under(centre_of(kSet, "lblExer"));
      QPointer<QTimer> poll = when_open("frmCel1", [&] {
        opened = QTest::qWaitForWindowExposed(ui::testing::window_widget("frmCel1"));
        const QPoint inside = centre_of("frmCel1") + QPoint(0, 40);
        details_under = window_under(inside);
        real_click(QPoint(900, 600));
        QTest::qWait(200);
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
    QCOMPARE(details_after_click, std::string("frmCel1"));
    QCOMPARE(set_with_details, std::string(kSet));
  }
};

QTEST_MAIN(AnalysisStackingTest)
#include "test_analysis_stacking.moc"
