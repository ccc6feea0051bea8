/*
 * Builds the shared window furniture and the message box. SETWINTOP gives a window a title image,
 * a title label and a separator line that drag the window when clicked, plus an optional close
 * button and an optional frame of four thin labels from LBLBOX. MSG2 sizes the text with box_size,
 * which rebreaks long lines through broken_line. It then defines the modal window WinMsg with that
 * furniture and one or two buttons, and runs a nested loop until a button releases it. The pressed
 * button reaches MSG2 through an int shared with the click actions.
 */
#include "shell/chrome.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/diagnostics.h"
#include "base/text.h"
#include "shell/globals.h"
#include "ui/controls.h"
#include "ui/system.h"

namespace shell {

// GCC 12 at -O3 takes the string members of the close button's spec for maybe
// uninitialised when one is assigned; every member has its initialiser, so the warning
// is false.
ORVEX_GCC_FALSE_WARNING_BEGIN("-Wmaybe-uninitialized")
void SETWINTOP(const std::string& window, const std::string& title, bool withclose,
               bool withframe) {
  ui::CallFrame frame("SETWINTOP");
  // The size is read from the window as already defined, so that definition must come first.
  int w = int(ui::get_property(window, "", "Width").num());
  int h = int(ui::get_property(window, "", "Height").num());

  ui::define_image(
      window,
      {.name = "imgTop", .row = 1, .col = 0, .width = double(w), .height = 25, .bitmap = "TOP"});
  ui::LabelSpec title_label;
  title_label.name = "LblWin";
  title_label.row = 3;
  title_label.col = 20;
  title_label.width = w;
  title_label.height = 22;
  title_label.text = title;
  title_label.font = {"Times", 12};
  title_label.fore = {255, 255, 255};
  title_label.transparent = true;
  title_label.on_click = [] { MOVEACTIVEWINDOW(); };
  ui::define_label(window, title_label);

  if (withclose) {
    // The title is narrowed by 50 pixels so that it does not run under the close button, which
    // starts 35 pixels from the right edge.
    ui::set_property(window, "LblWin", "Width", w - 50);
    ui::OwnerButtonSpec close;
    close.name = "WinClose";
    close.row = 8;
    close.col = w - 35;
    close.width = 24;
    close.height = 12;
    close.picture = "WC";
    close.on_click = [window] { ui::release_window(window); };
    ui::define_owner_button(window, close);
  }

  ui::LabelSpec line;
  line.name = "LblLineWin";
  line.row = 25;
  line.col = 1;
  line.width = w - 2;
  line.height = 1;
  line.back = {255, 255, 255};
  line.on_click = [] { MOVEACTIVEWINDOW(); };
  ui::define_label(window, line);

  // LBLBOX draws on the window being defined, not on window, so withframe needs window to be that
  // one. MSG2 meets this by calling right after defining WinMsg.
  if (withframe) LBLBOX("lblW", 0, 0, h - 1, w - 1, 1, {{255, 255, 255}, {128, 128, 128}});
  ui::set_focus(window, "LblWin");
}
ORVEX_GCC_FALSE_WARNING_END

void LBLBOX(const std::string& stem, int top, int left, int bottom, int right, int thickness,
            const std::pair<base::Colour, base::Colour>& colours) {
  ui::CallFrame frame("LBLBOX");
  const std::string window = ui::window_being_defined();
  auto edge = [&](const char* n, int row, int col, int width, int height, base::Colour c) {
    ui::LabelSpec l;
    l.name = stem + n;
    l.row = row;
    l.col = col;
    l.width = width;
    l.height = height;
    l.back = c;
    l.transparent = false;
    ui::define_label(window, l);
  };
  // Top and left edges take the first colour, bottom and right the second. The right edge is one
  // thickness longer so that it covers the bottom-right corner. For 0, 0, h - 1, w - 1 and
  // thickness 1, the bottom edge is w - 1 pixels wide and the right edge, at column w - 1, is h
  // pixels tall.
  edge("1", top, left, right - left, thickness, colours.first);
  edge("2", top, left, thickness, bottom - top, colours.first);
  edge("3", bottom, left, right - left, thickness, colours.second);
  edge("4", top, right, thickness, bottom - top + thickness, colours.second);
}

void define_centred_label(const std::string& window, const std::string& name, double row,
                          double col, double width, double height, const std::string& text,
                          const ui::Font& font, base::Colour fore, ui::Action click, bool wrap) {
  ui::LabelSpec l;
  l.name = name;
  l.row = row;
  l.col = col;
  l.width = width;
  l.height = height;
  l.text = text;
  l.font = font;
  l.fore = fore;
  l.transparent = true;
  l.align = ui::Align::centre;
  l.wrap = wrap;
  l.on_click = std::move(click);
  ui::define_label(window, l);
}

void MOVEACTIVEWINDOW(const std::string& window) {
  ui::CallFrame frame("MOVEACTIVEWINDOW");
  ui::drag_window(window.empty() ? ui::active_window() : window);
}

namespace {

// Blank pixels each side of a box's widest line, so that no ink meets the frame.
constexpr int kMargin = 10;

// The line broken into lines of at most most characters and room pixels in the font:
// after the last blank that fits, or within a word that alone is longer.
std::vector<std::string> broken_line(std::string line, std::size_t most, int room,
                                     const ui::Font& font) {
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t length = base::text_length(line);
    // The most characters that fit, one at least; a longer beginning is never narrower.
    std::size_t lo = 1, hi = std::min(length, most);
    // A binary search finds the longest prefix, 1 to most characters, that fits room. A single
    // character wider than room still makes a line of its own.
    while (lo < hi) {
      const std::size_t mid = (lo + hi + 1) / 2;
      if (ui::text_width(font, base::text_left(line, mid)) <= room)
        lo = mid;
      else
        hi = mid - 1;
    }
    // The rest fits. An empty input line comes out as one empty line, since lo starts at 1.
    if (lo >= length) break;
    const std::string fits = base::text_left(line, lo);
    // The blank just after the characters that fit is a break too.
    const std::size_t blank = base::text_left(line, lo + 1).rfind(' ');
    if (blank == std::string::npos || blank == 0) {
      lines.push_back(fits);
      line.erase(0, fits.size());
    } else {
      lines.push_back(base::rtrim(std::string_view(line).substr(0, blank)));
      line.erase(0, blank + 1);
    }
  }
  lines.push_back(std::move(line));
  return lines;
}

}  // namespace

BoxSize box_size(const std::string& text, const ui::Font& font) {
  const int screen = ui::screen_size().width;
  const std::size_t most = std::size_t(std::max(1, screen / 9));
  const int room = screen - 2 * kMargin;
  std::vector<std::string> lines;
  bool broken = false;
  for (const std::string& line : base::text_lines(text)) {
    std::vector<std::string> parts = broken_line(line, most, room, font);
    broken = broken || parts.size() > 1;
    lines.insert(lines.end(), parts.begin(), parts.end());
  }
  int shown = 0, c = 0, widest = 0, at = 0;
  std::string shown_text;
  // shown counts lines up to the last non-empty one, so trailing empty lines add no height.
  // shown_text keeps them all, joined by CR LF.
  for (const std::string& line : lines) {
    shown_text += (at ? "\r\n" : "") + line;
    ++at;
    if (line.empty()) continue;
    shown = at;
    c = std::max(c, int(base::text_length(line)));
    widest = std::max(widest, ui::text_width(font, line));
  }
  // Nine pixels a character, unless the letters are wider than that.
  const int rule = 9 * c < 300 ? 320 : 9 * c;
  // A longest line of 20 characters gives a rule of 320 pixels, and one of 40 gives 360. The width
  // is the larger of the rule and the widest line plus both margins, capped at the screen.
  const int width = std::min(std::max(rule, widest + 2 * kMargin), screen);
  // The text comes back rebroken only when some line was broken; otherwise it is returned as
  // given.
  return {shown, width, 90 + 20 * shown, broken ? shown_text : text};
}

void define_box_buttons(int n, int w, const ui::Font& font, const std::vector<std::string>& pair,
                        const std::shared_ptr<int>& result) {
  auto button = [&](const char* name, int col, const std::string& caption, int value) {
    ui::OwnerButtonSpec b;
    b.name = name;
    // The buttons sit 10 pixels below the message label, which starts at row 40 and is 20 pixels
    // per line tall.
    b.row = 50 + 20 * n;
    b.col = col;
    b.width = 120;
    b.height = 20;
    b.caption = caption;
    b.font = font;
    b.has_back = true;
    b.back = ACLR[0];
    // A value of 0 leaves the result as MSG2 set it. The shared pointer keeps the result alive for
    // as long as the action exists.
    b.on_click = [value, result] {
      if (value) *result = value;
      ui::release_window("WinMsg");
    };
    ui::define_owner_button("WinMsg", b);
  };
  // Anything other than exactly two captions gives one Ok button centred in the box. Two buttons
  // are placed 10 pixels apart around the centre.
  if (pair.size() != 2) {
    button("But1", w / 2 - 60, "Ok", 0);
  } else {
    button("But1", w / 2 - 125, pair[0], 1);
    button("But2", w / 2 + 5, pair[1], 2);
  }
}

int MSG2(const std::string& title, const std::string& text,
         const std::vector<std::string>& buttons) {
  ui::CallFrame frame("MSG2");
  if (ui::told_without_a_box(title, text)) return 2;
  const ui::Font font;
  const auto [n, w, h, shown] = box_size(text, font);
  // 2 stands unless a button stores another value, so Ok gives 2, the first of two buttons gives 1
  // and the second gives 2.
  auto result = std::make_shared<int>(2);

  base::Colour back = ACLR[1];
  back = {back.r + 10, back.g + 10, back.b + 10};
  ui::WindowSpec win;
  win.name = "WinMsg";
  win.title = title;
  win.width = w;
  win.height = h;
  win.back = back;
  win.modal = true;
  ui::define_window(win);
  SETWINTOP("WinMsg", title, false, true);

  ui::LabelSpec mess;
  mess.name = "lblMess";
  mess.row = 40;
  mess.col = 0;
  mess.width = w;
  mess.height = 20 * n;
  mess.text = shown;
  mess.font = font;
  mess.transparent = true;
  mess.align = ui::Align::centre;
  ui::define_label("WinMsg", mess);

  // Only the first two captions are used; fewer than two give the Ok button.
  if (buttons.size() < 2)
    define_box_buttons(n, w, {}, {}, result);
  else
    define_box_buttons(n, w, {}, {buttons[0], buttons[1]}, result);
  ui::set_focus("WinMsg", "lblMess");
  ui::centre_window("WinMsg");
  // The loop returns once a click releases WinMsg, and the queue is drained before the result is
  // read.
  ui::run_nested_message_loop("WinMsg");
  ui::drain_message_queue();
  return *result;
}

}  // namespace shell
