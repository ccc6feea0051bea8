// Loaded pictures and the painter-backed surface of owner-drawn buttons.
#pragma once

#include <QImage>
#include <QPainter>

#include <mutex>
#include <optional>

#include "ui/paint.h"

namespace ui {

class PictureData {
 public:
  explicit PictureData(QImage image) : image_(std::move(image)) {}
  const QImage& image() const { return image_; }
  // The picture with one colour made transparent (top-left pixel's when none).
  const QImage& keyed(std::optional<Colour> transparent) const;

 private:
  QImage image_;
  mutable QImage keyed_;
  mutable QRgb keyed_colour_ = 0;
  mutable bool has_keyed_ = false;
};

namespace detail {

class PainterSurface : public Surface {
 public:
  explicit PainterSurface(QPainter& p) : p_(p) {}
  void gradient_fill(int left, int top, int right, int bottom, Colour from, Colour to,
                     bool vertical) override;
  void outline_rect(int left, int top, int right, int bottom, Colour pen) override;
  void outline_round_rect(int left, int top, int right, int bottom, int ellipse_w, int ellipse_h,
                          Colour pen) override;
  void draw_picture(const Picture& picture, double x, double y,
                    std::optional<Colour> transparent) override;
  void draw_picture_stretched(const Picture& picture, double x, double y, double w, double h,
                              std::optional<Colour> transparent) override;
  void draw_picture_disabled(const Picture& picture, double x, double y, double w, double h,
                             std::optional<Colour> transparent) override;
  void select_font(const Font& font) override;
  FontMetrics font_metrics() override;
  void set_text_colour(Colour colour) override;
  void draw_text(const std::string& text, double left, double top, double right,
                 double bottom) override;

 private:
  QPainter& p_;
  Font font_;
  QColor text_{0, 0, 0};
};

}  // namespace detail
}  // namespace ui
