// For tests: the Qt widgets behind named windows and controls.
#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

#include "ui/window.h"

namespace ui::testing {

QWidget* window_widget(const std::string& window);  // null when not defined
QWidget* control_widget(const std::string& window, const std::string& control);
// The window as it shows on screen, drawings and controls included.
QImage grab(const std::string& window);
// The stored lines of a window, in drawing order: {row1, col1, row2, col2, width}.
std::vector<std::vector<int>> stored_lines(const std::string& window);
// The pen colours of those lines, in the same order.
std::vector<QColor> stored_line_pens(const std::string& window);
// Milliseconds until the next tick of a timer that is on; -1 when it is off.
int timer_remaining_ms(const std::string& window, const std::string& timer);
// From now on a program error ends the test program at once with a failure (through
// std::quick_exit, with exit code 1), instead of waiting on its box and then ending the
// run as the program does, with exit code 0.
void fail_on_program_error();
// The lock file that holds the instance lock of an executable in the folder where every
// start looks for it; only a query, which makes no folder.
std::string instance_lock_path(const std::string& executable);
// The lock's folders are looked for under root as under "/" ("" for "/" itself):
// root/run/user/<uid>, where that is the user's, and root/tmp/orvex-<uid>. May be called
// before main; the tests' program (tests/app) sets it to its own folder there.
void set_lock_root(const std::string& root);
// The seconds within which an end the system asks for must be over (five unless set).
void set_termination_bound(unsigned seconds);

// Lets events run until a tick of the window's timer, were it running, would have come
// and gone: a probe of twice the timer's interval, started now, falls due after any such
// tick, and of timers due together the earlier due runs first. A check that the timer did
// nothing holds once this returns, however slowly the machine runs.
inline void run_past_a_tick(const std::string& window, const std::string& timer) {
  const int interval = int(get_property(window, timer, "Interval").num());
  QEventLoop loop;
  QTimer probe;
  probe.setSingleShot(true);
  QObject::connect(&probe, &QTimer::timeout, &loop, &QEventLoop::quit);
  probe.start(2 * interval + 1);
  loop.exec();
}

// Notes the mouse-button releases that reach the program's widgets while it lives: once
// the release of a click sent through the window system has arrived, all of the click
// has been handled, and what it did not do it will not do.
class ReleaseProbe : public QObject {
 public:
  ReleaseProbe() { QCoreApplication::instance()->installEventFilter(this); }
  ~ReleaseProbe() override { QCoreApplication::instance()->removeEventFilter(this); }
  ReleaseProbe(const ReleaseProbe&) = delete;
  ReleaseProbe& operator=(const ReleaseProbe&) = delete;

  int releases() const { return releases_; }
  // The window surface that the last release came to; null before any.
  QWindow* surface() const { return surface_; }

 protected:
  // The window system hands every release to a window surface first, which delivers it
  // to its widgets as soon as this filter has seen it.
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease)
      if (auto* surface = qobject_cast<QWindow*>(target)) {
        ++releases_;
        surface_ = surface;
      }
    return false;
  }

 private:
  int releases_ = 0;
  QPointer<QWindow> surface_;
};

}  // namespace ui::testing
