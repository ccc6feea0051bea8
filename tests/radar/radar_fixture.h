// Shared by the tests that drive the real radar window: the exercise tables as the
// selection leaves them, and a run of the window with a scenario inside its loop.
#pragma once

#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "../qtest_text.h"
#include "radar/exercise.h"
#include "radar/radar.h"
#include "radar/state.h"
#include "tables/table.h"
#include "ui/controls.h"
#include "ui/testing.h"

using namespace radar;

namespace radar_fixture {

inline const char* const kWin = "WinMain";

// One exercise "T1" with target 1 at 10 degrees, 8 miles, and its order at the start.
inline void exercise_tables(double course, double speed) {
  tables::create_and_use("mem:EXES", exes_fields(), "EXES");
  tables::append_blank();
  tables::field_put("ID_EXES", "T1");
  tables::field_put("EXES_", "  Встречные курсы");
  tables::field_put("CURS_SH", course);
  tables::field_put("V_SH", speed);
  tables::field_put("PEL_1", 10.0);
  tables::field_put("DIST_1", 8.0);
  tables::commit();
  tables::create_and_use("mem:EXESCEL", exescel_fields(), "EXESCEL");
  tables::append_blank();
  tables::field_put("ID_EXES", "T1");
  tables::field_put("TIME_", "00:00:00");
  tables::field_put("N_C", 1.0);
  tables::field_put("CURS_", 190.0);
  tables::field_put("V_", 10.0);
  tables::commit();
}

inline std::string text(const char* control) {
  return ui::get_property(kWin, control, "Caption").text();
}

inline void click(const char* control) {
  QWidget* w = ui::testing::control_widget(kWin, control);
  QVERIFY2(w, control);
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Runs the radar window with the scenario inside its loop; then Stand-By and Power Off.
inline void with_radar(double course, double speed, std::function<void()> scenario,
                       const std::string& trainee = "IVANOV") {
  exercise_tables(course, speed);
  QTimer::singleShot(0, [scenario] {
    scenario();
    if (ui::window_exists(kWin)) {
      if (radar::LSTART) click("cmdStOff");
      click("cmdPWOff");
    }
  });
  RADAR("T1        ", trainee);
}

}  // namespace radar_fixture
