// Text field with a button at its right end: a QLineEdit with a small push button
// inside its right edge.
#include <QLineEdit>
#include <QResizeEvent>
#include <QToolButton>

#include "ui/inputs.h"
#include "ui/internal.h"

namespace ui::detail {

namespace {

// Line edit with a push button placed over its right end; the button is its child, so it moves,
// shows and is deleted along with the field, and resizeEvent keeps it square and keeps text out
// from under it.
class ButtonLineEdit : public QLineEdit {
 public:
  explicit ButtonLineEdit(QWidget* parent) : QLineEdit(parent) {
    button = new QToolButton(this);
    button->setText("...");
    button->setCursor(Qt::ArrowCursor);
    // The cursor is set so the field's text cursor doesn't show over the button, and with no focus
    // policy a click on the button leaves keyboard focus in the text.
    button->setFocusPolicy(Qt::NoFocus);
  }
  QToolButton* button;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLineEdit::resizeEvent(e);
    // Worked sizes: a field 21 pixels high gets a 19-pixel button at x = width − 20, y = 1, and 20
    // pixels of right text margin; the max keeps the side at least 1 for fields under 3 pixels
    // high.
    int side = std::max(1, height() - 2);
    button->setGeometry(width() - side - 1, 1, side, side);
    setTextMargins(0, 0, side + 1, 0);
  }
};

class ButtonTextField : public Control {
 public:
  ButtonTextField(Window* w, const ButtonTextFieldSpec& spec) : Control(w, spec.name) {
    edit_ = new ButtonLineEdit(w);
    style_input(edit_, spec.font, spec.back, spec.fore);
    if (spec.max_length > 0) edit_->setMaxLength(spec.max_length);
    edit_->setText(qs(spec.text));
    row = spec.row;
    col = spec.col;
    width = spec.width;
    height = spec.height;
    // The click handler captures copies of the window and control names, not this object, and runs
    // the action through run_action.
    if (Action press = spec.on_button) {
      std::string win = w->name(), name = spec.name;
      QObject::connect(edit_->button, &QToolButton::clicked, edit_,
                       [win, name, press] { run_action(win, name, press); });
    }
    watch_focus(edit_, w, spec.name, spec.on_got_focus, spec.on_lost_focus);
  }
  QWidget* widget() const override { return edit_; }
  Value call(const std::string& method, const Array& args) override {
    // Only "press" is handled here: it clicks the button in code, which runs the same on_button
    // action as a user's click; any other method falls through to Control.
    if (key_of(method) != "press") return Control::call(method, args);
    edit_->button->click();
    return {};
  }
  const Properties& properties() const override {
    static const Properties table = [] {
      Properties t;
      t.inherit(Control::base_properties());
      // The table is built once and shared by every field; the accessor reaches this field's line
      // edit through the control passed in.
      auto edit = [](const Control& c) { return static_cast<const ButtonTextField&>(c).edit_; };
      add_line_edit_properties(t, edit);
      return t;
    }();
    return table;
  }

 private:
  ButtonLineEdit* edit_;
};

}  // namespace

}  // namespace ui::detail

void ui::define_button_text_field(const std::string& window, const ButtonTextFieldSpec& spec) {
  detail::define_control<detail::ButtonTextField>(window, spec);
}
