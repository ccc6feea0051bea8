// Shared by the tests that drive the shell's boxes and dialogs on real windows.
#pragma once

#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "ui/paint.h"
#include "ui/system.h"
#include "ui/testing.h"

namespace shell_fixture {

// The colours and the button painter that the sections' boxes take.
inline void section_colours() {
  ACLR = {{99, 133, 133}, {132, 164, 164}, {99, 133, 133}};
  CLRTIT = {196, 196, 196};
  AOBCLR = {section_scheme()};
  ui::set_button_painter([](ui::DrawRequest& r) { return OWNBUTTONPAINT(r); });
}

// Runs the checks inside the window's loop once it is up, then (unless told not to)
// releases it whatever they found: a failed check returns from the checks alone, and
// the window must not outlive it, or the test would wait for its time-out.
inline void when_open(const std::string& window, std::function<void()> checks,
                      bool release = true) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, window, checks, release] {
    if (!ui::window_exists(window)) return;
    poll->stop();
    poll->deleteLater();
    checks();
    if (release && ui::window_exists(window)) ui::release_window(window);
  });
  poll->start(1);
}

inline void click(const std::string& window, const std::string& control) {
  QWidget* w = ui::testing::control_widget(window, control);
  QVERIFY(w);
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

}  // namespace shell_fixture
