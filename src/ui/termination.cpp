// The program asked to end by the system or the session: a shutdown or a logout
// (SIGTERM, SIGHUP) or Ctrl+C in a terminal (SIGINT). The handler only wakes the event
// loop through a pipe; the loop runs what the system does before it ends.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

#include "ui/internal.h"
#include "ui/system.h"

namespace ui {

using namespace detail;

namespace {

int g_wake[2] = {-1, -1};

std::vector<Action>& termination_actions() {
  static std::vector<Action> actions;
  return actions;
}

void wake_the_loop(int) {
  const int saved = errno;
  const char byte = 1;
  // A full pipe has woken the loop already.
  (void)!::write(g_wake[1], &byte, 1);
  errno = saved;
}

// The termination actions, then the end of the run as the main window's release makes
// it.
void end_as_asked() {
  auto& reg = Registry::get();
  const std::string main = reg.main_window() ? reg.main_window()->name() : std::string();
  for (const Action& action : termination_actions()) run_action(main, "", action);
  if (reg.window(main))
    release_window(main);
  else
    end_process(0);
}

}  // namespace

void end_on_termination_signals() {
  if (g_wake[0] >= 0 || ::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_wake[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
    char drained[64];
    while (::read(g_wake[0], drained, sizeof drained) > 0) {
    }
    notifier->setEnabled(false);
    end_as_asked();
  });
  struct sigaction wake {};
  wake.sa_handler = wake_the_loop;
  // A second signal, while the program is still ending, ends it at once.
  wake.sa_flags = SA_RESTART | SA_RESETHAND;
  sigemptyset(&wake.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction before {};
    // A signal ignored by whoever started the program (nohup) stays ignored.
    if (::sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &wake, nullptr);
  }
}

void add_termination_action(Action action) {
  termination_actions().push_back(std::move(action));
}

}  // namespace ui
