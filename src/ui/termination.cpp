// The program asked to end by the system or the session: a shutdown or a logout
// (SIGTERM, SIGHUP) or Ctrl+C in a terminal (SIGINT). The handler only wakes the event
// loop through a pipe, and the loop runs what the system does before it ends; an alarm
// ends the process should that not be over within the bound.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <vector>

#include "ui/internal.h"
#include "ui/system.h"
#include "ui/testing.h"

namespace ui {

using namespace detail;

namespace {

int g_wake[2] = {-1, -1};
// The first of the signals asks for the end; a logout sends SIGTERM and SIGHUP back to
// back, and whatever comes while the end runs asks for the same end again.
std::atomic<bool> g_asked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler may not lock");
volatile std::sig_atomic_t g_status = 0;
unsigned g_bound_seconds = 5;
bool g_ending = false;

std::vector<Action>& termination_actions() {
  static std::vector<Action> actions;
  return actions;
}

// The end that has not come within its bound: nothing may keep a program the system
// ends.
void end_at_the_bound(int) {
  _exit(g_status);
}

void wake_the_loop(int) {
  if (g_asked.exchange(true)) return;
  const int saved = errno;
  struct sigaction bound {};
  bound.sa_handler = end_at_the_bound;
  sigemptyset(&bound.sa_mask);
  ::sigaction(SIGALRM, &bound, nullptr);
  ::alarm(g_bound_seconds);
  const char byte = 1;
  // A full pipe has woken the loop already.
  (void)!::write(g_wake[1], &byte, 1);
  errno = saved;
}

// The termination actions, then the end of the run as the main window's release makes
// it.
void end_as_asked() {
  g_ending = true;
  auto& reg = Registry::get();
  const std::string main = reg.main_window() ? reg.main_window()->name() : std::string();
  for (const Action& action : termination_actions()) run_action(main, "", action);
  if (reg.window(main))
    release_window(main);
  else
    end_process(g_status);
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
  wake.sa_flags = SA_RESTART;
  sigemptyset(&wake.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction before {};
    // A signal ignored by whoever started the program (nohup) stays ignored.
    if (::sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &wake, nullptr);
  }
}

void set_termination_status(int code) {
  g_status = code;
}

bool told_without_a_box(const std::string& title, const std::string& text) {
  if (!g_ending) return false;
  // Nobody is there to answer a box while the system ends the program.
  std::string line = title + ": ";
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r') line += text[i];
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  return true;
}

void add_termination_action(Action action) {
  termination_actions().push_back(std::move(action));
}

namespace testing {
void set_termination_bound(unsigned seconds) {
  g_bound_seconds = seconds;
}
}  // namespace testing

}  // namespace ui
