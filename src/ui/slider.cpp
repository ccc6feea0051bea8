// Sliders: a QSlider, horizontal or vertical (minimum at the top). Setting the value by program
// runs the change action, as a user's movement does; a user's drag or step runs the scroll action
// while the thumb moves and the change action when the movement ends.
#include <QSlider>

#include <cmath>

#include "ui/internal.h"

namespace ui::detail {

namespace {

class Slider : public Control {
 public:
  Slider(Window* w, const SliderSpec& spec) : Control(w, spec.name) {
    slider_ = new QSlider(spec.vertical ? Qt::Vertical : Qt::Horizontal, w);
    slider_->setRange(spec.minimum, spec.maximum);
    if (spec.vertical) {
      // A vertical lever has its minimum at the top; keys and wheel move the thumb the
      // way they point.
      slider_->setInvertedAppearance(true);
      slider_->setInvertedControls(true);
    }
    slider_->setValue(spec.value);
    slider_->setTickPosition(spec.ticks ? QSlider::TicksAbove : QSlider::NoTicks);
    slider_->setTickInterval(1);
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    QPalette pal = slider_->palette();
    pal.setColor(QPalette::Window, qcolour(spec.back));
    slider_->setPalette(pal);
    slider_->setAutoFillBackground(true);
    row = spec.row;
    col = spec.col;
    width = spec.width;
    height = spec.height;
    std::string win = w->name(), name = spec.name;
    if (spec.on_change) {
      Action change = spec.on_change;
      change_ = [win, name, change] { run_action(win, name, change); };
    }
    if (spec.on_scroll) {
      Action scroll = spec.on_scroll;
      scroll_ = [win, name, scroll] { run_action(win, name, scroll); };
    }
    // A user's movement: scroll while moving, change once it ends. The scroll action
    // runs when the thumb has moved but before the value follows it; "Value" reads the
    // thumb's position, so the action sees where the thumb now stands.
    QObject::connect(slider_, &QSlider::actionTriggered, slider_, [this](int) {
      if (scroll_) scroll_();
    });
    QObject::connect(slider_, &QSlider::valueChanged, slider_, [this](int) {
      if (!slider_->isSliderDown() && change_) change_();
    });
    QObject::connect(slider_, &QSlider::sliderReleased, slider_, [this] {
      if (change_) change_();
    });
  }
  QWidget* widget() const override { return slider_; }
  const Properties& properties() const override {
    static const Properties table = [] {
      Properties t;
      t.inherit(Control::base_properties());
      auto self = [](const Control& c) -> Slider& {
        return const_cast<Slider&>(static_cast<const Slider&>(c));
      };
      t.add(
          "Value", [=](const Control& c) { return Value(self(c).slider_->sliderPosition()); },
          [=](Control& c, const Value& v) {
            Slider& s = self(c);
            {
              QSignalBlocker quiet(s.slider_);
              s.slider_->setValue(int(std::lround(v.num())));
            }
            // By program the change action runs even when the value stays the same.
            if (s.change_) s.change_();
          });
      t.add("Min", [=](const Control& c) { return Value(self(c).slider_->minimum()); });
      t.add("Max", [=](const Control& c) { return Value(self(c).slider_->maximum()); });
      return t;
    }();
    return table;
  }

 private:
  QSlider* slider_;
  Action change_, scroll_;
};

}  // namespace

}  // namespace ui::detail

namespace ui {

void define_slider(const std::string& window, const SliderSpec& spec) {
  detail::define_control<detail::Slider>(window, spec);
}

}  // namespace ui
