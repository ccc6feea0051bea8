// Masked fields (numbers or fixed-form texts) and group frames.
#include <QFocusEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>

#include <cmath>
#include <cstdlib>

#include "ui/internal.h"
#include "ui/masked.h"
#include "ui/text.h"

namespace ui::detail {

namespace {

// "9" takes a digit (or stays blank until typed); everything else is fixed. Qt's own
// mask characters among the fixed ones are escaped.
QString qt_mask(const std::string& mask) {
  QString out;
  for (char ch : mask) {
    if (ch == '9') {
      out += '0';
    } else {
      if (QString("AaNnXx90Dd#HhBb><!\\[]{}").contains(QChar(ch))) out += '\\';
      out += QChar(ch);
    }
  }
  return out + QStringLiteral("; ");
}

int mask_decimals(const std::string& mask) {
  auto dot = mask.find('.');
  return dot == std::string::npos ? 0 : int(mask.size() - dot - 1);
}

class MaskedEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> before_lost;  // the layer's own work, ahead of the system's action
  Action got, lost;

 protected:
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    select_on_release_ = e->reason() == Qt::MouseFocusReason;
    if (!select_on_release_) selectAll();
    if (got) got();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    select_on_release_ = false;
    if (before_lost) before_lost();
    if (lost) lost();
  }
  // A click that brings the focus selects everything, as entering by Tab does; the
  // press itself would only have placed the cursor.
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLineEdit::mouseReleaseEvent(e);
    if (select_on_release_ && !hasSelectedText()) selectAll();
    select_on_release_ = false;
  }

 private:
  bool select_on_release_ = false;
};

class MaskedField : public Control {
 public:
  MaskedField(Window* w, const MaskedFieldSpec& spec)
      : Control(w, spec.name), mask_(spec.mask), numeric_(spec.numeric) {
    edit_ = new MaskedEdit(w);
    edit_->setFont(qfont(spec.font));
    fore_ = spec.fore;
    set_back(spec.back);
    edit_->setInputMask(qt_mask(mask_));
    if (numeric_) edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    set_value(spec.value);
    std::string win = w->name(), name = spec.name;
    auto bound = [&](const Action& a) -> Action {
      if (!a) return {};
      return [win, name, a] { run_action(win, name, a); };
    };
    edit_->got = bound(spec.on_got_focus);
    edit_->lost = bound(spec.on_lost_focus);
    if (numeric_) edit_->before_lost = [this] { set_value(value()); };
    edit_->setFocusPolicy(Qt::StrongFocus);
    row = spec.row;
    col = spec.col;
    width = spec.width;
    height = spec.height;
  }
  QWidget* widget() const override { return edit_; }
  // A released window's field may still see focus changes until it is gone.
  void shutdown() override {
    edit_->got = nullptr;
    edit_->lost = nullptr;
    edit_->before_lost = nullptr;
  }

  // The number typed: blanks left by the mask are ignored.
  Value value() const {
    std::string shown = us(edit_->displayText());
    if (!numeric_) return Value(shown);
    std::string digits;
    for (char ch : shown)
      if (ch != ' ') digits += ch;
    return Value(std::strtod(digits.c_str(), nullptr));
  }
  void set_value(const Value& v) {
    if (numeric_)
      edit_->setText(qs(number_to_text(v.num(), int(mask_.size()), mask_decimals(mask_))));
    else
      edit_->setText(qs(v.text()));
  }
  void set_back(Colour c) {
    back_ = c;
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Base, qcolour(back_));
    pal.setColor(QPalette::Text, qcolour(fore_));
    edit_->setPalette(pal);
    edit_->update();
  }

  const Properties& properties() const override {
    static const Properties table = [] {
      Properties t;
      t.inherit(Control::base_properties());
      auto self = [](const Control& c) -> MaskedField& {
        return const_cast<MaskedField&>(static_cast<const MaskedField&>(c));
      };
      t.add(
          "Value", [=](const Control& c) { return self(c).value(); },
          [=](Control& c, const Value& v) { self(c).set_value(v); });
      t.add("Text", [=](const Control& c) { return Value(us(self(c).edit_->displayText())); });
      t.add("InputMask", [=](const Control& c) { return Value(self(c).mask_); });
      t.add(
          "BackColor", [=](const Control& c) { return Value(self(c).back_); },
          [=](Control& c, const Value& v) { self(c).set_back(v.colour()); });
      t.add(
          "FontColor", [=](const Control& c) { return Value(self(c).fore_); },
          [=](Control& c, const Value& v) {
            self(c).fore_ = v.colour();
            self(c).set_back(self(c).back_);
          });
      return t;
    }();
    return table;
  }

 private:
  MaskedEdit* edit_;
  std::string mask_;
  bool numeric_;
  Colour back_, fore_;
};

class Frame : public Control {
 public:
  Frame(Window* w, const FrameSpec& spec) : Control(w, spec.name) {
    frame_ = new QFrame(w);
    frame_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row = spec.row;
    col = spec.col;
    width = spec.width;
    height = spec.height;
  }
  QWidget* widget() const override { return frame_; }

 private:
  QFrame* frame_;
};

}  // namespace

}  // namespace ui::detail

namespace ui {

void define_masked_field(const std::string& window, const MaskedFieldSpec& spec) {
  detail::define_control<detail::MaskedField>(window, spec);
}

void define_frame(const std::string& window, const FrameSpec& spec) {
  detail::define_control<detail::Frame>(window, spec);
}

}  // namespace ui
