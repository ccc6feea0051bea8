// The program asked to end by the system or the session: a shutdown or a logout
// (SIGTERM, SIGHUP) or Ctrl+C in a terminal (SIGINT). The handler only wakes the event
// loop through a pipe; the loop runs what the system does before it ends.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <vector>

#include "ui/internal.h"
#include "ui/system.h"

namespace ui {

using namespace detail;

namespace {

int g_wake[2] = {-1, -1};
// The signals whose first one asks for the end; after it every one of them ends the
// program at once, as a logout sends SIGHUP and then SIGTERM.
int g_caught[3];
int g_caught_count = 0;
bool g_ending = false;

std::vector<Action>& termination_actions() {
  static std::vector<Action> actions;
  return actions;
}

void wake_the_loop(int) {
  const int saved = errno;
  struct sigaction at_once {};
  at_once.sa_handler = SIG_DFL;
  sigemptyset(&at_once.sa_mask);
  for (int i = 0; i < g_caught_count; ++i) ::sigaction(g_caught[i], &at_once, nullptr);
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
  const int asking[] = {SIGTERM, SIGINT, SIGHUP};
  struct sigaction wake {};
  wake.sa_handler = wake_the_loop;
  wake.sa_flags = SA_RESTART;
  // The others wait while the handler sets them to end the program at once.
  sigemptyset(&wake.sa_mask);
  for (int sig : asking) sigaddset(&wake.sa_mask, sig);
  for (int sig : asking) {
    struct sigaction before {};
    // A signal ignored by whoever started the program (nohup) stays ignored.
    if (::sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    g_caught[g_caught_count++] = sig;
  }
  for (int i = 0; i < g_caught_count; ++i) ::sigaction(g_caught[i], &wake, nullptr);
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

}  // namespace ui
