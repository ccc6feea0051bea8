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

BoxSize box_size(const std::string& text) {
  int shown = 0, c = 0, at = 0;
  for (const std::string& line : base::text_lines(text)) {
    ++at;
    if (line.empty()) continue;
    shown = at;
    c = std::max(c, int(base::text_length(line)));
  }
  return {shown, 9 * c < 300 ? 320 : 9 * c, 90 + 20 * shown};
}

void define_box_buttons(int n, int w, const ui::Font& font, const std::vector<std::string>& pair,
                        const std::shared_ptr<int>& result) {
  auto button = [&](const char* name, int col, const std::string& caption, int value) {
    ui::OwnerButtonSpec b;
    b.name = name;
    b.row = 50 + 20 * n;
    b.col = col;
    b.width = 120;
    b.height = 20;
    b.caption = caption;
    b.font = font;
    b.has_back = true;
    b.back = ACLR[0];
    b.on_click = [value, result] {
      if (value) *result = value;
      ui::release_window("WinMsg");
    };
    ui::define_owner_button("WinMsg", b);
  };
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
  const auto [n, w, h] = box_size(text);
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
  mess.text = text;
  mess.transparent = true;
  mess.align = ui::Align::centre;
  ui::define_label("WinMsg", mess);

  if (buttons.size() < 2)
    define_box_buttons(n, w, {}, {}, result);
  else
    define_box_buttons(n, w, {}, {buttons[0], buttons[1]}, result);
  ui::set_focus("WinMsg", "lblMess");
  ui::centre_window("WinMsg");
  ui::run_nested_message_loop("WinMsg");
  ui::drain_message_queue();
  return *result;
}

}  // namespace shell
