// Owner-drawn buttons: the draw request handed to the system's painter and the
// primitives it paints with. Rectangles are (left, top, right, bottom), right and
// bottom exclusive, in the button's own pixels; the surface may paint one pixel
// outside the button on every side.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/controls.h"

namespace ui {

class PictureData;
using Picture = std::shared_ptr<const PictureData>;

Picture load_bitmap(const std::string& resource);  // null when it cannot be loaded
Picture load_icon(const std::string& resource);
Size picture_size(const Picture& picture);

struct FontMetrics {
  int height = 0, ascent = 0, descent = 0;
};

enum class SystemColour { button_face, button_highlight, button_shadow };
Colour system_colour(SystemColour which);

class Surface {
 public:
  virtual ~Surface() = default;
  virtual void gradient_fill(int left, int top, int right, int bottom, Colour from, Colour to,
                             bool vertical) = 0;
  virtual void outline_rect(int left, int top, int right, int bottom, Colour pen) = 0;
  virtual void outline_round_rect(int left, int top, int right, int bottom, int ellipse_w,
                                  int ellipse_h, Colour pen) = 0;
  // transparent: the colour left undrawn; none means the top-left pixel's colour.
  virtual void draw_picture(const Picture& picture, double x, double y,
                            std::optional<Colour> transparent) = 0;
  virtual void draw_picture_stretched(const Picture& picture, double x, double y, double w,
                                      double h, std::optional<Colour> transparent) = 0;
  // The relief form; stretched to w x h when both are positive.
  virtual void draw_picture_disabled(const Picture& picture, double x, double y, double w, double h,
                                     std::optional<Colour> transparent) = 0;
  virtual void select_font(const Font& font) = 0;
  virtual FontMetrics font_metrics() = 0;
  virtual void set_text_colour(Colour colour) = 0;
  // Each line centred between left and right, lines from the top down, breaks only
  // at the text's own line breaks, transparent background.
  virtual void draw_text(const std::string& text, double left, double top, double right,
                         double bottom) = 0;
};

// The toolkit's record of one owner-drawn button; the painter writes the stored
// text colour and, for skinned buttons, the loaded picture.
struct ButtonRecord {
  std::string window, control;
  std::string caption;
  Font font;
  std::string picture_name;
  Picture picture;
  bool picture_is_icon = false;
  unsigned layout = 0;
  bool has_back = false;
  Colour back{};
  bool hot = false;
  Colour text_colour{0, 0, 0};
};

enum ControlKind { kKindButton = 4, kKindOther = 0 };
enum DrawAction { kDrawEntire = 1, kDrawSelect = 2, kDrawFocus = 4 };
enum DrawState { kStateSelected = 1, kStateDisabled = 4, kStateFocus = 16 };

struct DrawRequest {
  int control_kind = kKindButton;
  int action = kDrawEntire;
  int state = 0;
  std::string window;  // the button's window
  Surface* surface = nullptr;
  ButtonRecord* button = nullptr;  // null when the toolkit knows no such owner button
  int left = 0, top = 0, right = 0, bottom = 0;
};

using ButtonPainter = std::function<int(DrawRequest&)>;
void set_button_painter(ButtonPainter painter);

}  // namespace ui
