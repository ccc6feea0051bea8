// Shared by the tests that drive the shell's boxes and dialogs on real windows.
#pragma once

#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "../qtest_text.h"
#include "base/text.h"
#include "ui/controls.h"

#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "ui/paint.h"
#include "ui/system.h"
#include "ui/testing.h"

using namespace shell;

namespace shell_fixture {

// The colours and the button painter that the sections' boxes take.
inline void section_colours() {
  set_run_look();
  AOBCLR = {section_scheme()};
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

// Pixels of text in the rows from top to bottom (not included) of a box: those that
// differ from its background, the frame's columns left out.
inline int ink(const QImage& img, int top, int bottom, QColor back) {
  int n = 0;
  for (int r = top; r < bottom; ++r)
    for (int c = 1; c < img.width() - 1; ++c) n += img.pixelColor(c, r) != back;
  return n;
}

// The ink of the lines of a text, each drawn alone, centred across a window of that width.
inline int ink_of_lines_alone(const std::string& text, int width, const ui::Font& font,
                              QColor back) {
  int n = 0;
  for (const std::string& line : base::text_lines(text)) {
    ui::WindowSpec spec;
    spec.name = "WinLineAlone";
    spec.width = width;
    spec.height = 60;
    spec.back = {back.red(), back.green(), back.blue()};
    ui::define_window(spec);
    ui::define_label("WinLineAlone", {.name = "lblLine",
                                      .row = 10,
                                      .col = 0,
                                      .width = double(width),
                                      .height = 40,
                                      .text = line,
                                      .font = font,
                                      .transparent = true,
                                      .align = ui::Align::centre});
    n += ink(ui::testing::grab("WinLineAlone"), 0, 60, back);
    ui::release_window("WinLineAlone");
  }
  return n;
}

// The box "WinMsg" that a call opens, as it shows: its picture, place on the screen,
// width, buttons' row and text.
struct BoxShot {
  QImage image;
  QRect frame;
  int width = 0, buttons = 0;
  std::string shown;
};
inline BoxShot box_shot(const std::function<void()>& open) {
  BoxShot shot;
  when_open("WinMsg", [&shot] {
    shot.image = ui::testing::grab("WinMsg");
    shot.frame = ui::testing::window_widget("WinMsg")->frameGeometry();
    shot.width = int(ui::get_property("WinMsg", "", "Width").num());
    shot.buttons = int(ui::get_property("WinMsg", "But1", "Row").num());
    shot.shown = ui::get_property("WinMsg", "lblMess", "Caption").text();
  });
  open();
  return shot;
}

// Every character of the text shows inside the box, drawn in the font: each line it shows
// narrower than the box by a margin, the columns along its sides blank, no ink cut off,
// and no character lost in breaking the lines.
inline void holds_every_character(const BoxShot& box, const std::string& text, const ui::Font& font,
                                  QColor back) {
  const auto characters = [](std::string t) {
    std::erase_if(t, [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
    return t;
  };
  QCOMPARE(characters(box.shown), characters(text));
  for (const std::string& line : base::text_lines(box.shown))
    QVERIFY2(
        ui::text_width(font, line) <= box.width - 8,
        qPrintable(QString("%1 px in a box of %2").arg(ui::text_width(font, line)).arg(box.width)));
  const int lines = int(base::text_lines(box.shown).size());
  for (int r = 40; r < 40 + 20 * lines; ++r)
    for (int c : {1, 2, 3, box.width - 4, box.width - 3, box.width - 2})
      QVERIFY2(box.image.pixelColor(c, r) == back,
               qPrintable(QString("ink at %1, %2").arg(r).arg(c)));
  // Drawn alone in a window wide enough for any line, each line's ink is all there.
  QCOMPARE(ink(box.image, 26, box.buttons, back),
           ink_of_lines_alone(box.shown, box.width + 2000, font, back));
}

}  // namespace shell_fixture
