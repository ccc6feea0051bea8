// Check box: a QCheckBox; "Value" is true when ticked.
#include <QCheckBox>

#include "ui/inputs.h"
#include "ui/internal.h"

namespace ui::detail {

namespace {

// Check box control: the QCheckBox is made as a child of the window, and this object keeps the
// caption's styling, the click action and the "Value" and "BackColor" properties.
class CheckBox : public Control {
 public:
  CheckBox(Window* w, const CheckBoxSpec& spec) : Control(w, spec.name) {
    box_ = new QCheckBox(qs(spec.caption), w);
    style_input(box_, spec.font, spec.back, spec.fore);
    // Without auto-fill the palette's Window colour would not be painted, so the BackColor setter
    // below would have no visible effect.
    box_->setAutoFillBackground(true);
    box_->setChecked(spec.checked);
    row = spec.row;
    col = spec.col;
    width = spec.width;
    height = spec.height;
    if (Action change = spec.on_change) {
      std::string win = w->name(), name = spec.name;
      // Connected to clicked rather than toggled: clicked comes from the user or click(), not from
      // setChecked, so setting "Value" through the property does not run on_change.
      QObject::connect(box_, &QCheckBox::clicked, box_,
                       [win, name, change](bool) { run_action(win, name, change); });
    }
    watch_focus(box_, w, spec.name, spec.on_got_focus, spec.on_lost_focus);
  }
  QWidget* widget() const override { return box_; }
  // Built on first use and shared by every check box; the base properties come first and these two
  // are added after them.
  const Properties& properties() const override {
    static const Properties table = [] {
      Properties t;
      t.inherit(Control::base_properties());
      auto box = [](const Control& c) { return static_cast<const CheckBox&>(c).box_; };
      t.add(
          "Value", [=](const Control& c) { return Value(box(c)->isChecked()); },
          [=](Control& c, const Value& v) { box(c)->setChecked(v.flag()); });
      t.add(
          "BackColor",
          [=](const Control& c) {
            return Value(colour_of(box(c)->palette().color(QPalette::Window)));
          },
          [=](Control& c, const Value& v) {
            QPalette pal = box(c)->palette();
            pal.setColor(QPalette::Window, qcolour(v.colour()));
            box(c)->setPalette(pal);
          });
      return t;
    }();
    return table;
  }

 private:
  QCheckBox* box_;
};

}  // namespace

}  // namespace ui::detail

void ui::define_check_box(const std::string& window, const CheckBoxSpec& spec) {
  detail::define_control<detail::CheckBox>(window, spec);
}
