#include "ui/pushbutton.h"

#include <QPushButton>

#include "ui/internal.h"

namespace ui::detail {

namespace {

class PushButton : public Control {
 public:
  PushButton(Window* w, const PushButtonSpec& spec) : Control(w, spec.name) {
    button_ = new QPushButton(qs(spec.caption), w);
    button_->setFont(qfont(spec.font));
    button_->setFocusPolicy(Qt::TabFocus);
    row = spec.row;
    col = spec.col;
    width = spec.width;
    height = spec.height;
    std::string win = w->name(), name = spec.name;
    Action action = spec.on_click;
    QObject::connect(button_, &QPushButton::clicked, button_,
                     [win, name, action] { run_action(win, name, action); });
  }
  QWidget* widget() const override { return button_; }
  const Properties& properties() const override {
    static const Properties table = [] {
      Properties t;
      t.inherit(Control::base_properties());
      t.add(
          "Caption",
          [](const Control& c) {
            return Value(us(static_cast<const PushButton&>(c).button_->text()));
          },
          [](Control& c, const Value& v) {
            static_cast<PushButton&>(c).button_->setText(qs(v.text()));
          });
      return t;
    }();
    return table;
  }

 private:
  QPushButton* button_;
};

}  // namespace

}  // namespace ui::detail

namespace ui {

void define_push_button(const std::string& window, const PushButtonSpec& spec) {
  detail::define_control<detail::PushButton>(window, spec);
}

}  // namespace ui
