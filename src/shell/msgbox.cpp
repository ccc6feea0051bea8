/*
 * Builds modal windows out of labels and runs each one in a nested message loop until the window
 * is released. MSGMY sizes its window to the text and adds either the system caption or its own
 * title strip and frame. It then returns the code that its buttons leave in a shared result.
 * MYABOUT lays out a fixed-width about box with a shadowed name, the version, a divider, a notice
 * and up to two links, and its own x label closes it.
 */
#include "shell/msgbox.h"

#include <algorithm>
#include <memory>

#include "shell/chrome.h"
#include "shell/globals.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/system.h"

namespace shell {

namespace {

const ui::Font kArial11{"Arial", 11};

void label(const std::string& window, ui::LabelSpec spec) {
  ui::define_label(window, spec);
}

}  // namespace

int MSGMY(const std::string& title, const std::string& text,
          const std::vector<std::string>& buttons, int mode) {
  ui::CallFrame frame("MSGMY");
  // When told_without_a_box holds, no window is built and 2 is returned, the same code as closing
  // without the first button.
  if (ui::told_without_a_box(title, text)) return 2;
  const auto [n, w, h, shown] = box_size(text, kArial11);
  // Starts at 2, so any way of closing that does not set it reports 2; it is held by a shared
  // pointer so the button handlers and this function see the same int.
  auto result = std::make_shared<int>(2);

  ui::WindowSpec win;
  win.name = "WinMsg";
  win.width = w;
  win.height = h;
  win.back = ACLR[1];
  win.modal = true;
  // Only mode 0 gets the system caption, and its title is padded with three spaces; the own title
  // strip pads with two.
  win.caption = mode == 0;
  win.title = mode == 0 ? "   " + title : title;
  ui::define_window(win);
  // Without a caption, the window draws its own title strip, which moves the window when clicked,
  // and a white line under it at row 24.
  if (mode != 0) {
    label("WinMsg", {.name = "LblTit",
                     .row = 1,
                     .col = 0,
                     .width = double(w),
                     .height = 25,
                     .text = "  " + title,
                     .font = {"Times", 12, true},
                     .fore = {255, 255, 255},
                     .back = ACLR[2],
                     .on_click = [] { MOVEACTIVEWINDOW(); }});
    label("WinMsg", {.name = "Line1",
                     .row = 24,
                     .col = 0,
                     .width = double(w),
                     .height = 1,
                     .back = {255, 255, 255}});
  }
  // The message starts at row 40 in both modes, below where the title strip would be.
  label("WinMsg", {.name = "lblMess",
                   .row = 40,
                   .col = 0,
                   .width = double(w),
                   .height = 20.0 * n,
                   .text = shown,
                   .font = kArial11,
                   .transparent = true,
                   .align = ui::Align::centre});

  // A list of other than two captions shows the single "Ok".
  define_box_buttons(n, w, kArial11, buttons.size() == 2 ? buttons : std::vector<std::string>{},
                     result);
  // The frame around the whole window is added only when the system caption is absent.
  if (mode != 0) LBLBOX("lblW", 0, 0, h - 1, w - 1, 1, {{255, 255, 255}, {128, 128, 128}});
  ui::set_focus("WinMsg", "lblMess");
  ui::centre_window("WinMsg");
  ui::run_nested_message_loop("WinMsg");
  // Read after the nested loop has returned.
  return *result;
}

void MYABOUT(const std::string& name, const std::string& version,
             const std::vector<std::string>& links, const std::string& notice) {
  ui::CallFrame frame("MYABOUT");
  const int w = 340;
  // A single link needs less room and gives 195; any other count, zero included, gives 215.
  const int h = links.size() == 1 ? 195 : 215;
  const base::Colour white{255, 255, 255}, shadow{96, 96, 96};

  ui::WindowSpec win;
  win.name = "WinAbout";
  win.title = name;
  win.width = w;
  win.height = h;
  win.back = ACLR[1];
  win.icon = "MAIN";
  win.modal = true;
  ui::define_window(win);
  // The title strip stops 26 pixels short of the right edge, where btnCancel, a 26-pixel square,
  // closes the box.
  label("WinAbout", {.name = "LblTit",
                     .row = 1,
                     .col = 0,
                     .width = double(w - 26),
                     .height = 25,
                     .text = "  О программе...",
                     .font = {"Times", 12, true},
                     .fore = white,
                     .back = ACLR[2],
                     .on_click = [] { MOVEACTIVEWINDOW(); }});
  label("WinAbout", {.name = "btnCancel",
                     .row = 0,
                     .col = double(w - 26),
                     .width = 26,
                     .height = 26,
                     .text = "x",
                     .font = {"Wingdings", 18},
                     .fore = white,
                     .back = ACLR[2],
                     .align = ui::Align::centre,
                     .on_click = [] { ui::release_window("WinAbout"); }});
  label("WinAbout",
        {.name = "Line1", .row = 24, .col = 0, .width = double(w), .height = 1, .back = white});
  label("WinAbout", {.name = "Lbl1",
                     .row = 40,
                     .col = 0,
                     .width = double(w),
                     .height = 50,
                     .text = name,
                     .font = {"Times", 32, true},
                     .fore = white,
                     .transparent = true,
                     .align = ui::Align::centre});
  // Lbl11 repeats the name 2 pixels lower and 2 to the right in grey, which gives the name a
  // shadow.
  label("WinAbout", {.name = "Lbl11",
                     .row = 42,
                     .col = 2,
                     .width = double(w),
                     .height = 50,
                     .text = name,
                     .font = {"Times", 32, true},
                     .fore = shadow,
                     .transparent = true,
                     .align = ui::Align::centre});
  label("WinAbout", {.name = "LblVer",
                     .row = 100,
                     .col = 0,
                     .width = double(w),
                     .height = 30,
                     .text = "версия " + version,
                     .font = {"Arial", 16, true},
                     .fore = shadow,
                     .transparent = true,
                     .align = ui::Align::centre});
  label("WinAbout", {.name = "Lbl3",
                     .row = 145,
                     .col = 0,
                     .width = double(w),
                     .height = 20,
                     .text = "© " + notice,
                     .font = {"Times", 12},
                     .fore = {0, 0, 0},
                     .transparent = true,
                     .align = ui::Align::centre});
  // Two gradients meet in black at mid-width and form a divider just above the notice at row 145,
  // fading into the title colour toward its ends.
  ui::draw_gradient_stored("WinAbout", 10, 140, w / 2, 142, ACLR[2], {0, 0, 0}, false);
  ui::draw_gradient_stored("WinAbout", w / 2, 140, w - 20, 142, {0, 0, 0}, ACLR[2], false);
  // Draws at most two links, 15 rows apart. One link gives only hl1 and two give both. With three
  // or more, the break at i == 1 leaves only hl1.
  for (std::size_t i = 0; i < std::min<std::size_t>(links.size(), 2); ++i) {
    if (i == 1 && links.size() != 2) break;
    ui::HyperlinkSpec link;
    link.name = "hl" + std::to_string(i + 1);
    link.row = 170 + 15.0 * double(i);
    link.col = 200;
    link.text = links[i];
    link.url = links[i];
    link.font = {"Arial", 9};
    link.fore = {0, 0, 128};
    ui::define_hyperlink("WinAbout", link);
  }
  LBLBOX("lblW", 0, 0, h - 1, w - 1, 1, {{255, 255, 255}, {128, 128, 128}});
  ui::centre_window("WinAbout");
  ui::run_nested_message_loop("WinAbout");
}

}  // namespace shell
