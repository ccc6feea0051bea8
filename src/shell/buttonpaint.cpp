/*
 * Paints owner-drawn buttons on request. OWNBUTTONPAINT finds the button's skin in AOBUTTON and
 * its scheme in AOBCLR, fills and borders the face, then passes button size, picture size and font
 * metrics to one of three layouts that return a Placement. Only an unpressed paint refills the
 * face, reloads the skin picture and stores the text colour in the record; a pressed paint reuses
 * what that left.
 */
#include "shell/buttonpaint.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/text.h"
#include "shell/globals.h"

namespace shell {

namespace {

// Halves away from zero, as the layout wants; other fractions go to the surface,
// which drops them when it draws.
double nearest(double x) {
  return std::round(x);
}

struct Rect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

enum class Look { normal, pressed, disabled };

// Where picture and caption go for one paint.
struct Placement {
  bool picture = false;
  double px = 0, py = 0;
  bool stretch = false;
  double sw = 0, sh = 0;
  bool caption = false;
  Rect text;            // normal and pressed
  Rect raised, sunken;  // disabled: highlight, then shadow
};

// A list without schemes paints nothing but the caption, in black.
const ButtonScheme kNoScheme{};

// The key is the window name followed by the control name, and the first skin whose button field
// begins with it wins. With no match the button keeps its own picture and gets the first scheme.
const ButtonSkin* find_skin(const ui::ButtonRecord& b) {
  const std::string key = b.window + b.control;
  for (const ButtonSkin& skin : AOBUTTON)
    if (base::text_begins(skin.button, key)) return &skin;
  return nullptr;
}

// A skin whose key is not in the list in force (a section replaced the list
// while the skin's window stayed open) falls back to the first scheme.
const ButtonScheme& find_scheme(const ButtonSkin* skin) {
  if (AOBCLR.empty()) return kNoScheme;
  if (skin)
    for (const ButtonScheme& scheme : AOBCLR)
      if (scheme.key == skin->scheme) return scheme;
  return AOBCLR.front();
}

// Fills 2 and 4 split the face at h / 2 or w / 2 and mirror the gradient, so both edges get the
// from colour and the middle the to colour; for a 25-pixel-high button fill 2 covers rows 0 to 12
// and 12 to 25. Any other value leaves the face unfilled.
void fill_button(ui::Surface& s, const ButtonScheme& sc, bool hot, int w, int h) {
  const Colour from = hot ? sc.hfrom : sc.nfrom;
  const Colour to = hot ? sc.hto : sc.nto;
  switch (sc.fill) {
    case 1:
      s.gradient_fill(0, 0, w, h, from, to, true);
      break;
    case 2:
      s.gradient_fill(0, 0, w, h / 2, from, to, true);
      s.gradient_fill(0, h / 2, w, h, to, from, true);
      break;
    case 3:
      s.gradient_fill(0, 0, w, h, from, to, false);
      break;
    case 4:
      s.gradient_fill(0, 0, w / 2, h, from, to, false);
      s.gradient_fill(w / 2, 0, w, h, to, from, false);
      break;
    default:
      break;
  }
}

void border_button(ui::Surface& s, const ButtonScheme& sc, bool hot, int w, int h) {
  const Colour pen = hot ? sc.hborder : sc.nborder;
  // The ring lies just outside the button, on the window behind it.
  if (sc.border == 1) s.outline_rect(-1, -1, w + 1, h + 1, pen);
  if (sc.border == 2) s.outline_round_rect(-1, -1, w + 1, h + 1, 8, 8, pen);
}

ui::Picture load_own_picture(const ui::ButtonRecord& b) {
  if (b.picture_name.empty()) return nullptr;
  return b.picture_is_icon ? ui::load_icon(b.picture_name) : ui::load_bitmap(b.picture_name);
}

struct Metrics {
  double w, h, pw, ph, n, ht, ascent, descent;
};

// The picture fills the button less a 3-pixel inset on each side, so a 40 by 30 button shows it at
// (3, 3) sized 34 by 24. Pressing, or disabling a vertical button, moves it to (4, 4). The caption
// is never placed here.
Placement adjust_layout(const Metrics& m, bool has_picture, bool vertical, Look look) {
  Placement p;
  if (!has_picture) return p;
  p.picture = p.stretch = true;
  const bool shifted = look == Look::pressed || (vertical && look == Look::disabled);
  p.px = p.py = shifted ? 4 : 3;
  p.sw = m.w - 6;
  p.sh = m.h - 6;
  return p;
}

// The height left after 4 pixels, the text and the picture is split into three gaps g, with one
// line counted by its ascent alone. For h 60, ph 16 and one line of ascent 12 and height 16, g is
// round(28 / 3) = 9. With the text above, its rectangle runs from row 8 to 34 and the picture
// starts at 34; otherwise the picture starts at 9 and the text at 34.
Placement vertical_layout(const Metrics& m, bool has_picture, bool has_caption, bool text_above,
                          Look look) {
  Placement p;
  p.picture = has_picture;
  p.caption = has_caption;
  p.px = nearest(m.w / 2 - m.pw / 2);
  const double lines = m.n == 1 ? m.ascent : m.n * m.ht;
  const double g = nearest((m.h - 4 - (lines + m.ph)) / 3);
  double top = 0, bottom = m.h;
  if (has_picture && has_caption) {
    if (text_above) {
      top = std::max(g, 5.0);
      p.py = bottom = 2 * g + m.n * m.ht;
    } else {
      p.py = std::max(g, 5.0);
      top = 2 * g + m.ph;
    }
  } else if (has_caption) {
    top = nearest((m.h - m.n * m.ht) / 2);
  } else {
    p.py = nearest(m.h / 2 - m.ph / 2);
  }
  // The highlight copy lands two pixels right and one down of the shadow copy, which gives the
  // disabled caption its relief.
  p.text = {0, top - 1, m.w - 2, bottom};
  p.raised = {2, top + 1, m.w - 2, bottom + 1};
  p.sunken = {0, top, m.w - 2, bottom};
  if (look == Look::pressed) {
    p.px += 1;
    p.py += 1;
    p.text.left = 2;
  }
  return p;
}

// The text block is centred vertically but starts no higher than row 1. On a wide button, wider
// than 109 and more than 16 pixels taller than the picture, the picture moves inward by s. For w
// 120, h 40 and a 16-pixel picture, s is 8: a left picture sits at column 13 and the text starts
// at 29.
Placement plain_layout(const Metrics& m, bool has_picture, bool has_caption, bool text_left,
                       Look look) {
  Placement p;
  p.picture = has_picture;
  p.caption = has_caption;
  const double t = std::max(m.h / 2 - m.n * m.ht / 2 - 1, 1.0);
  const double bottom = t + m.n * (m.ht + m.descent);
  const bool wide = m.w > 109 && m.h - m.ph > 16;
  const double s = m.pw / 2 - (m.pw > 24 ? 8 : 0);
  p.py = nearest(m.h / 2 - m.ph / 2);
  if (has_picture && has_caption) {
    if (text_left) {
      p.px = m.w - m.pw - 5 - (wide ? s : 0);
      p.text = {3, t, wide ? m.w - m.pw - (m.pw / 2 + 5) : m.w - m.pw, bottom};
    } else {
      p.px = 5 + (wide ? s : 0);
      p.text = {p.px + m.pw, t, m.w - 2, bottom};
    }
  } else if (has_picture) {
    p.px = nearest(m.w / 2 - m.pw / 2);
  } else {
    p.text = {2, t, m.w - 2, bottom};
  }
  p.raised = {p.text.left + 1, p.text.top + 1, p.text.right + 1, p.text.bottom + 1};
  p.sunken = p.text;
  if (look == Look::pressed) {
    p.px += 1;
    p.py += 1;
    p.text.left += 2;
    p.text.top += 1;
  }
  return p;
}

}  // namespace

// Matches never overlap, since the search resumes two bytes past each one. A bare LF is not
// counted, so "A\r\nB" gives 1 and "A\nB" gives 0.
int COUNTIT(const std::string& text) {
  int count = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++count;
  return count;
}

int OWNBUTTONPAINT(ui::DrawRequest& req) {
  const int any_action = ui::kDrawEntire | ui::kDrawSelect | ui::kDrawFocus;
  // Nothing is painted for a request that lacks a surface or button record, is for another kind of
  // control, or has none of the three actions.
  if (!req.surface || req.control_kind != ui::kKindButton || !(req.action & any_action) ||
      !req.button)
    return 1;
  ui::Surface& s = *req.surface;
  ui::ButtonRecord& b = *req.button;
  const int w = req.right - req.left, h = req.bottom - req.top;

  const int n = COUNTIT(b.caption) + 1;
  const bool pressed = req.state & ui::kStateSelected;
  const bool disabled = req.state & ui::kStateDisabled;

  std::optional<Colour> transparent;
  // With this flag the picture's transparent colour is the button's own back colour, or the system
  // button face if it has none. Without the flag no colour is passed.
  if (b.layout & ui::kLayoutNoTransparency)
    transparent = b.has_back ? b.back : ui::system_colour(ui::SystemColour::button_face);

  s.select_font(b.font);
  const ui::FontMetrics fm = s.font_metrics();

  const ButtonSkin* skin = find_skin(b);
  const ButtonScheme& scheme = find_scheme(skin);

  // A pressed button keeps what its last paint showed; only the caption moves.
  if (!pressed) {
    fill_button(s, scheme, b.hot, w, h);
    // The colour is kept in the record because a pressed paint skips this block and still needs
    // it.
    b.text_colour = b.hot ? scheme.htext : scheme.ntext;
    if (skin) {
      b.picture = nullptr;  // freed before its successor loads; pictures are never cached
      b.picture = b.hot ? ui::load_bitmap(skin->hotpicture) : load_own_picture(b);
    }
    border_button(s, scheme, b.hot, w, h);
  }

  s.set_text_colour(b.text_colour);

  const ui::Size size = b.picture ? ui::picture_size(b.picture) : ui::Size{};
  const Metrics m{double(w), double(h),         double(size.width), double(size.height),
                  double(n), double(fm.height), double(fm.ascent),  double(fm.descent)};
  const bool has_picture = b.picture != nullptr;
  const bool has_caption = !b.caption.empty();
  const bool vertical = b.layout & ui::kLayoutVertical;
  const Look look = disabled ? Look::disabled : pressed ? Look::pressed : Look::normal;

  Placement p;
  // The adjust layout goes before the vertical one, and the plain layout is the fallback.
  if (b.layout & ui::kLayoutAdjust)
    p = adjust_layout(m, has_picture, vertical, look);
  else if (vertical)
    p = vertical_layout(m, has_picture, has_caption, b.layout & ui::kLayoutTextAbove, look);
  else
    p = plain_layout(m, has_picture, has_caption, b.layout & ui::kLayoutTextLeft, look);

  if (p.picture) {
    if (look == Look::disabled)
      s.draw_picture_disabled(b.picture, p.px, p.py, p.stretch ? p.sw : 0, p.stretch ? p.sh : 0,
                              transparent);
    else if (p.stretch)
      s.draw_picture_stretched(b.picture, p.px, p.py, p.sw, p.sh, transparent);
    else
      s.draw_picture(b.picture, p.px, p.py, transparent);
  }
  if (p.caption) {
    // The highlight copy is drawn first, so the shadow copy is painted over it.
    if (look == Look::disabled) {
      s.set_text_colour(ui::system_colour(ui::SystemColour::button_highlight));
      s.draw_text(b.caption, p.raised.left, p.raised.top, p.raised.right, p.raised.bottom);
      s.set_text_colour(ui::system_colour(ui::SystemColour::button_shadow));
      s.draw_text(b.caption, p.sunken.left, p.sunken.top, p.sunken.right, p.sunken.bottom);
    } else {
      s.draw_text(b.caption, p.text.left, p.text.top, p.text.right, p.text.bottom);
    }
  }
  return 1;
}

// Fields not set here keep the spec's defaults, so the button has no picture.
void define_caption_button(const std::string& window, const std::string& name, double row,
                           double col, double width, double height, const std::string& caption,
                           const ui::Font& font, ui::Action action, const std::string& tooltip) {
  ui::OwnerButtonSpec b;
  b.name = name;
  b.row = row;
  b.col = col;
  b.width = width;
  b.height = height;
  b.caption = caption;
  b.font = font;
  b.tooltip = tooltip;
  b.on_click = std::move(action);
  ui::define_owner_button(window, b);
}

}  // namespace shell
