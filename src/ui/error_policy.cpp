// What happens when something fails: an error in an action shows the "Program Error"
// box once and ends the program; a fatal signal appends a report to "error.log".
#include <QApplication>
#include <QMessageBox>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <vector>

#include "base/files.h"
#include "ui/internal.h"
#include "ui/system.h"
#include "ui/testing.h"

namespace ui {

using namespace detail;

namespace {

// The chain of calls of each thread, as the fatal signal's handler reads it: plain arrays
// need no constructor, destructor or allocation when a thread touches them first (a
// browser engine's thread that never pushed a frame included). Frames past the last
// place are counted, not named.
constexpr std::size_t kMostFrames = 256;
thread_local const char* g_frames[kMostFrames];
thread_local std::size_t g_depth = 0;
thread_local std::vector<const char*> g_unwound;
bool g_failing = false;
bool g_error_fails_test = false;
char g_error_log[4096] = "error.log";

// The handler's own stack, so that a stack overflow is reported too.
alignas(16) char g_signal_stack[256 * 1024];

void write_text(int fd, const char* s) {
  base::write_all(fd, s, std::strlen(s));
}

// The signals the report is made for, with their names fixed here: the handler may call
// nothing that allocates, locks or reads the locale.
struct SignalName {
  int sig;
  const char* name;
};
constexpr SignalName kReportedSignals[] = {{SIGSEGV, "SIGSEGV"},
                                           {SIGBUS, "SIGBUS"},
                                           {SIGFPE, "SIGFPE"},
                                           {SIGILL, "SIGILL"},
                                           {SIGABRT, "SIGABRT"}};

const char* signal_name(int sig) {
  for (const SignalName& s : kReportedSignals)
    if (s.sig == sig) return s.name;
  return "?";
}

}  // namespace

namespace detail {

// An unrecoverable failure of the layer: append a report beside the executable, with
// async-signal-safe calls only. Not instrumented by AddressSanitizer, whose bookkeeping
// before _exit allocates on a signal stack.
__attribute__((no_sanitize("address"))) void fatal_signal(int sig) {
  int fd = ::open(g_error_log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd >= 0) {
    char num[32];
    int v = sig, i = 30;
    num[31] = 0;
    do {
      num[i--] = char('0' + v % 10);
      v /= 10;
    } while (v && i > 0);
    write_text(fd, "Orvex: internal error, signal ");
    write_text(fd, num + i + 1);
    write_text(fd, " (");
    write_text(fd, signal_name(sig));
    write_text(fd, ")\n");
    for (std::size_t f = 0; f < g_depth && f < kMostFrames; ++f) {
      write_text(fd, "  in ");
      write_text(fd, g_frames[f]);
      write_text(fd, "\n");
    }
    ::close(fd);
  }
  _exit(1);
}

}  // namespace detail

namespace testing {
void fail_on_program_error() {
  g_error_fails_test = true;
}
}  // namespace testing

namespace detail {
void install_fatal_signal_report(const std::string& log) {
  std::snprintf(g_error_log, sizeof g_error_log, "%s", log.c_str());
  stack_t stack{};
  stack.ss_sp = g_signal_stack;
  stack.ss_size = sizeof g_signal_stack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction report {};
  report.sa_handler = fatal_signal;
  report.sa_flags = SA_ONSTACK;
  sigemptyset(&report.sa_mask);
  for (const SignalName& s : kReportedSignals) ::sigaction(s.sig, &report, nullptr);
}
}  // namespace detail

CallFrame::CallFrame(const char* name) : name_(name), uncaught_(std::uncaught_exceptions()) {
  if (g_depth < kMostFrames) g_frames[g_depth] = name;
  ++g_depth;
}

CallFrame::~CallFrame() {
  if (std::uncaught_exceptions() > uncaught_) g_unwound.push_back(name_);
  if (g_depth > 0) --g_depth;
}

namespace {

std::string call_chain() {
  std::string chain;
  for (const char* f : g_unwound) chain += std::string("  ") + f + "\n";
  for (std::size_t f = std::min(g_depth, kMostFrames); f > 0; --f)
    chain += std::string("  ") + g_frames[f - 1] + "\n";
  return chain;
}

[[noreturn]] void fail(const std::string& what) {
  std::string text = what;
  std::string chain = call_chain();
  auto ctx = event_context();
  if (!ctx.window.empty())
    chain += "  action of " + ctx.window + (ctx.control.empty() ? "" : "." + ctx.control) + "\n";
  if (!chain.empty()) text += "\n\nCalled from:\n" + chain;
  // On the error output whether or not a box can show it.
  const bool told = told_without_a_box("Program Error", text);
  if (!told) std::fprintf(stderr, "Program Error: %s\n", text.c_str());
  // Through quick_exit, so that a test's folders registered with at_quick_exit go too.
  if (g_error_fails_test) std::quick_exit(1);
  if (!told) stop_message_box("Program Error", text);
  auto& reg = Registry::get();
  if (Window* main = reg.main_window()) release_window(main->name());
  for (Window* w : reg.windows()) release_window(w->name());
  end_process(0);
}

}  // namespace

void run_guarded(const std::function<void()>& action) {
  if (g_failing) return;
  std::string what;
  try {
    g_unwound.clear();
    action();
    return;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "Unknown error";
  }
  if (g_failing) return;
  g_failing = true;
  fail(what);
}

void add_shutdown_action(std::function<void()> action) {
  Registry::get().shutdown_actions.push_back(std::move(action));
}

void end_process(int code) {
  for (auto& a : Registry::get().shutdown_actions) {
    try {
      a();
    } catch (...) {
    }
  }
  std::fflush(nullptr);
  release_instance_lock();
  _exit(code);
}

void stop_message_box(const std::string& title, const std::string& text) {
  if (told_without_a_box(title, text)) return;
  // Owned by the active window and modal to it alone: the program's other windows stay
  // usable while the box is open. Where no window of the program is active, the window
  // of the action that shows the box owns it.
  QWidget* owner = top_window_of(active_top_level());
  if (!owner) owner = Registry::get().window(event_context().window);
  QMessageBox box(QMessageBox::Critical, qs(title), qs(text), QMessageBox::Ok, owner);
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  box.setObjectName("StopBox");
  box.exec();
}

}  // namespace ui
