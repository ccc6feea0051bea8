// The express testing on the shipped bank, medians of repeated runs:
//   LOADTEST's unpacking: copy of the resource, extraction, decoding, the records and
//   the description page (goal 10 ms);
//   opening a question until the browser is ready (goal 100 ms);
//   TESTER until its first description page has loaded (goal 1 s).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "tables/table.h"
#include "testing/testing.h"
#include "ui/browser.h"
#include "ui/system.h"
#include "ui/window.h"

using namespace shell;
using namespace express;

namespace fs = std::filesystem;

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void report(const char* what, const std::vector<double>& ms, double goal) {
  std::printf("%-44s median %8.2f ms  (min %.2f, max %.2f, %zu runs; goal %.0f ms)\n", what,
              median(ms), *std::min_element(ms.begin(), ms.end()),
              *std::max_element(ms.begin(), ms.end()), ms.size(), goal);
  std::fflush(stdout);
}

void drop_table() {
  if (tables::used("TEST")) tables::close("TEST");
  tables::drop_table("mem:test.dbf");
}

}  // namespace

int main(int argc, char** argv) {
  ui::toolkit_init(argc, argv);
  fs::path root = fs::temp_directory_path() / "orvex-bench-testing";
  fs::remove_all(root);
  fs::create_directories(root);
  PATHTMP = root.string() + "/";
  CNAMEAPP = "Orvex";
  set_run_look();
  QVCHAR = bank_key();
  set_page_templates();

  std::vector<double> load;
  for (int i = 0; i < 50; ++i) {
    QElapsedTimer t;
    t.start();
    bool ok = unpack_bank();
    load.push_back(t.nsecsElapsed() / 1e6);
    drop_table();
    if (!ok) {
      std::printf("the bank does not load\n");
      return 1;
    }
  }
  report("LOADTEST unpacking", load, 10);

  std::vector<double> enter, open;
  QElapsedTimer entered;
  for (int visit = 0; visit < 8; ++visit) {
    // Polls from inside the window's loop until the description page has loaded.
    auto* poll = new QTimer;
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, [&, poll, visit] {
      if (!ui::window_exists("WinTest") || ui::browser_ready_state("WinTest", "Browser") != 4)
        return;
      poll->stop();
      poll->deleteLater();
      enter.push_back(entered.nsecsElapsed() / 1e6);
      if (visit == 0)
        for (int q = 0; q < 40; ++q) {
          QElapsedTimer t;
          t.start();
          CLICKBIL(std::to_string(q % 20 + 1));
          open.push_back(t.nsecsElapsed() / 1e6);
        }
      ui::release_window("WinTest");
    });
    poll->start();
    entered.start();
    TESTER();
  }
  report("TESTER to the description page", enter, 1000);
  report("opening a question until the page is ready", open, 100);
  fs::remove_all(root);
  return 0;
}
