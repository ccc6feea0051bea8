// Focus actions and backgrounds shared by the input controls.
#include <QEvent>

#include "ui/internal.h"

namespace ui::detail {

namespace {

class FocusWatch : public QObject {
 public:
  FocusWatch(QObject* parent, Action got, Action lost)
      : QObject(parent), got_(std::move(got)), lost_(std::move(lost)) {}

  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn && got_) got_();
    if (e->type() == QEvent::FocusOut && lost_) lost_();
    return false;
  }

 private:
  Action got_, lost_;
};

}  // namespace

void watch_focus(QWidget* widget, Window* window, const std::string& control, const Action& got,
                 const Action& lost) {
  if (!got && !lost) return;
  std::string win = window->name();
  auto bind = [&](const Action& a) -> Action {
    if (!a) return {};
    return [win, control, a] { run_action(win, control, a); };
  };
  widget->installEventFilter(new FocusWatch(widget, bind(got), bind(lost)));
}

void set_input_back(QWidget* widget, Colour back) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::Base, qcolour(back));
  pal.setColor(QPalette::Button, qcolour(back));
  widget->setPalette(pal);
  widget->update();
}

Colour input_back(const QWidget* widget) {
  return colour_of(widget->palette().color(QPalette::Base));
}

void style_input(QWidget* widget, const Font& font, Colour back, Colour fore) {
  widget->setFont(qfont(font));
  QPalette pal = widget->palette();
  pal.setColor(QPalette::Base, qcolour(back));
  pal.setColor(QPalette::Button, qcolour(back));
  pal.setColor(QPalette::Window, qcolour(back));
  pal.setColor(QPalette::Text, qcolour(fore));
  pal.setColor(QPalette::ButtonText, qcolour(fore));
  widget->setPalette(pal);
}

void add_line_edit_properties(Properties& t, std::function<QLineEdit*(const Control&)> edit) {
  auto text = [=](const Control& c) { return Value(us(edit(c)->text())); };
  auto set = [=](Control& c, const Value& v) { edit(c)->setText(qs(v.text())); };
  t.add("Value", text, set);
  t.add("Text", text, set);
  t.add(
      "BackColor", [=](const Control& c) { return Value(input_back(edit(c))); },
      [=](Control& c, const Value& v) { set_input_back(edit(c), v.colour()); });
  t.add(
      "CARETPOS", [=](const Control& c) { return Value(edit(c)->cursorPosition()); },
      [=](Control& c, const Value& v) { edit(c)->setCursorPosition(int(v.num())); });
}

}  // namespace ui::detail
