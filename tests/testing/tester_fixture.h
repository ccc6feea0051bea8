// Shared by the tests that run the testing window: the settings it takes, the pass as
// the table holds it and a stand-in for the start window.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "tables/table.h"
#include "ui/browser.h"
#include "ui/controls.h"
#include "ui/system.h"
#include "ui/testing.h"

using namespace shell;

namespace tester_fixture {

inline const char* const kWin = "WinTest";

// The program's settings that the section takes, with the scratch folder made anew.
inline void section_settings(const std::filesystem::path& scratch) {
  std::filesystem::create_directories(scratch);
  PATHTMP = scratch.string() + "/";
  CNAMEAPP = "Orvex";
  set_run_look();
}

struct Question {
  std::string shown;
  int number = 0;
  std::string pattern;
};

// The questions of the pass, in their order.
inline std::vector<Question> pass() {
  std::vector<Question> out;
  tables::select("TEST");
  for (tables::go_top(); !tables::eof(); tables::skip())
    out.push_back({base::trim(tables::field_get("SHOW_Q").text()),
                   int(tables::field_get("Q_NUM").num()),
                   base::trim(tables::field_get("A_TRUE").text())});
  return out;
}

// The field of the question with this number, whatever the filter.
inline base::Value field(int number, const char* name) {
  tables::select("TEST");
  auto& t = tables::current();
  for (std::uint32_t r = 1; r <= t.reccount(); ++r) {
    t.go_to(r);
    if (int(t.get("Q_NUM").num()) == number) return t.get(name);
  }
  return {};
}

// A stand-in for the start window, which the section shrinks and restores.
inline void define_start_window() {
  if (ui::window_exists("WinSpl")) return;
  ui::WindowSpec spl;
  spl.name = "WinSpl";
  spl.width = 520;
  spl.height = 220;
  ui::define_window(spl);
  NHWIN = 220;
}

inline ui::Size start_window_size() {
  return {int(ui::get_property("WinSpl", "", "Width").num()),
          int(ui::get_property("WinSpl", "", "Height").num())};
}

// Lets events run until the condition holds or the time is up. The browser engine's work
// runs as long chains of events, and a wait that sleeps between its looks holds up every
// link: this one wakes for each event as it comes. Like Qt Test's own waits, it also
// deletes the objects given up meanwhile, which the engine waits for.
inline bool run_until(const std::function<bool()>& condition, int timeout_ms) {
  const QDeadlineTimer deadline(timeout_ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    ui::drain_message_queue_waiting(int(std::min<qint64>(20, deadline.remainingTime())));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// The text of the page that the browser shows, once it shows a question; what it shows
// at the end of the time otherwise. The engine hands the text over later, so it is asked
// again until a question comes.
inline std::string shown_page_text(int timeout_ms = 10000) {
  auto* view = qobject_cast<QWebEngineView*>(ui::testing::control_widget(kWin, "Browser"));
  if (!view) return {};
  auto text = std::make_shared<std::string>();
  run_until(
      [&] {
        view->page()->toPlainText([text](const QString& t) { *text = t.toStdString(); });
        return text->find("Вопрос ") != std::string::npos;
      },
      timeout_ms);
  return *text;
}

}  // namespace tester_fixture
