// Edit box: a QPlainTextEdit holding at most its maximum of characters.
#include <QPlainTextEdit>
#include <QScrollBar>

#include "ui/inputs.h"
#include "ui/internal.h"

namespace ui::detail {

namespace {

class EditBox : public Control {
 public:
  EditBox(Window* w, const EditBoxSpec& spec) : Control(w, spec.name), max_(spec.max_length) {
    edit_ = new QPlainTextEdit(w);
    style_input(edit_, spec.font, spec.back, spec.fore);
    edit_->setVerticalScrollBarPolicy(spec.vertical_scroll ? Qt::ScrollBarAlwaysOn
                                                           : Qt::ScrollBarAlwaysOff);
    edit_->setHorizontalScrollBarPolicy(spec.horizontal_scroll ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAlwaysOff);
    edit_->setLineWrapMode(spec.horizontal_scroll ? QPlainTextEdit::NoWrap
                                                  : QPlainTextEdit::WidgetWidth);
    edit_->setTabChangesFocus(true);
    edit_->setPlainText(qs(spec.text).left(max_));
    row = spec.row;
    col = spec.col;
    width = spec.width;
    height = spec.height;
    // Typing or pasting past the maximum is cut back, the caret kept at the end of
    // what was accepted.
    QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_, [this] {
      QString t = edit_->toPlainText();
      if (max_ <= 0 || t.size() <= max_) return;
      QSignalBlocker quiet(edit_);
      int at = std::min(int(edit_->textCursor().position()), max_);
      edit_->setPlainText(t.left(max_));
      QTextCursor cur = edit_->textCursor();
      cur.setPosition(at);
      edit_->setTextCursor(cur);
    });
    if (Action change = spec.on_change) {
      std::string win = w->name(), name = spec.name;
      QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_,
                       [win, name, change] { run_action(win, name, change); });
    }
    watch_focus(edit_, w, spec.name, spec.on_got_focus, spec.on_lost_focus);
  }
  QWidget* widget() const override { return edit_; }
  const Properties& properties() const override {
    static const Properties table = [] {
      Properties t;
      t.inherit(Control::base_properties());
      auto self = [](const Control& c) -> EditBox& {
        return const_cast<EditBox&>(static_cast<const EditBox&>(c));
      };
      auto text = [=](const Control& c) { return Value(us(self(c).edit_->toPlainText())); };
      auto set = [=](Control& c, const Value& v) { self(c).edit_->setPlainText(qs(v.text())); };
      t.add("Value", text, set);
      t.add("Text", text, set);
      t.add("MaxLength", [=](const Control& c) { return Value(self(c).max_); });
      t.add("VScroll", [=](const Control& c) {
        return Value(self(c).edit_->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
      });
      t.add("HScroll", [=](const Control& c) {
        return Value(self(c).edit_->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
      });
      t.add(
          "BackColor", [=](const Control& c) { return Value(input_back(self(c).edit_)); },
          [=](Control& c, const Value& v) { set_input_back(self(c).edit_, v.colour()); });
      t.add(
          "CARETPOS",
          [=](const Control& c) { return Value(self(c).edit_->textCursor().position()); },
          [=](Control& c, const Value& v) {
            QTextCursor cur = self(c).edit_->textCursor();
            cur.setPosition(int(v.num()));
            self(c).edit_->setTextCursor(cur);
          });
      return t;
    }();
    return table;
  }

 private:
  QPlainTextEdit* edit_;
  int max_;
};

}  // namespace

}  // namespace ui::detail

void ui::define_edit_box(const std::string& window, const EditBoxSpec& spec) {
  detail::define_control<detail::EditBox>(window, spec);
}
