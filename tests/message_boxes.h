// For tests on the real windows: the program's message boxes answered as they show.
#pragma once

#include <QTimer>

#include <string>
#include <vector>

#include "shell/chrome.h"
#include "ui/window.h"

namespace testutil {

// Closes every message box of the program ("WinMsg") as it shows, keeping its text, for
// as long as the object lasts.
struct MessageAnswers {
  QTimer poll;
  std::vector<std::string> texts;
  MessageAnswers() {
    QObject::connect(&poll, &QTimer::timeout, [this] {
      if (!ui::window_exists("WinMsg")) return;
      texts.push_back(ui::get_property("WinMsg", "lblMess", "Caption").text());
      ui::release_window("WinMsg");
    });
    poll.start(1);
  }
};

// A message as its box shows it, a line too long for the screen broken at a word.
inline std::string as_boxed(const std::string& text) {
  return shell::box_size(text).text;
}

}  // namespace testutil
