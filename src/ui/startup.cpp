// Start-up of the toolkit: the application object, the layer's event filter, the fatal
// signal report, the end that the system asks for and the instance lock; and the
// application-wide look and sound.
#include <QApplication>
#include <QLocale>

#include <csignal>

#include "ui/internal.h"
#include "ui/system.h"

namespace ui {

using namespace detail;

void toolkit_init(int& argc, char** argv) {
  if (!QApplication::instance()) new QApplication(argc, argv);
  // Controls show and read numbers with "." and no grouping, as the program's own texts
  // do, on every desktop.
  QLocale::setDefault(QLocale::c());
  install_event_filter();
  QApplication::setQuitOnLastWindowClosed(false);
}

bool toolkit_startup(int& argc, char** argv) {
  toolkit_init(argc, argv);
  install_fatal_signal_report(executable_folder() + "/error.log");
  // A file at the size limit fails its write with EFBIG, as a full disk fails with
  // ENOSPC, and a write to a pipe nobody reads (an error output whose terminal has gone)
  // with EPIPE; the program says so or goes on, rather than ending at once. Caught, not
  // ignored: the programs it starts get both as their default.
  struct sigaction fail_the_write {};
  fail_the_write.sa_handler = [](int) {};
  fail_the_write.sa_flags = SA_RESTART;
  sigemptyset(&fail_the_write.sa_mask);
  for (int sig : {SIGXFSZ, SIGPIPE}) ::sigaction(sig, &fail_the_write, nullptr);
  end_on_termination_signals();
  return take_instance_lock();
}

void set_balloon_tooltips() {
  qApp->setStyleSheet(qApp->styleSheet() +
                      "QToolTip { border: 1px solid #808080; border-radius: 6px;"
                      " background: #ffffe1; color: black; padding: 3px; }");
}

void warning_beep() {
  QApplication::beep();
}

}  // namespace ui
