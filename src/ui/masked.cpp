// Masked field: a QLineEdit with an input mask translated from the program's masks.
#include <QLineEdit>

#include "base/text.h"
#include "ui/inputs.h"
#include "ui/internal.h"

namespace ui::detail {

namespace {

// The program's mask in Qt's input-mask language; blanks fill the open places.
QString qt_mask(const std::string& mask) {
  static const QString special = "AaNnXx90Dd#HhBb><!;[]{}\\";
  QString out;
  for (QChar c : qs(mask)) {
    if (c == '9')
      out += '0';
    else if (c == '#')
      out += '#';
    else if (c == 'A')
      out += 'a';
    else if (c == 'N')
      out += 'n';
    else if (c == 'X')
      out += 'x';
    else if (c == '!')
      out += ">x<";
    else if (special.contains(c))
      out += QString("\\") + c;
    else
      out += c;
  }
  return out + "; ";
}

// The date format in force as a mask: a digit for every d, m and y.
std::string date_mask() {
  std::string m = base::date_format();
  for (char& c : m)
    if (c == 'd' || c == 'm' || c == 'y' || c == 'D' || c == 'M' || c == 'Y') c = '9';
  return m;
}

// A complete, real date in the format in force, or nothing.
bool complete_date(const std::string& text) {
  const std::string f = base::date_format();
  if (text.size() != f.size()) return false;
  int d = 0, m = 0, y = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    char k = char(std::tolower(static_cast<unsigned char>(f[i])));
    if (k != 'd' && k != 'm' && k != 'y') continue;
    if (text[i] < '0' || text[i] > '9') return false;
    int& part = k == 'd' ? d : k == 'm' ? m : y;
    part = part * 10 + (text[i] - '0');
  }
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || d < 1 || d > days[m - 1]) return false;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return !(m == 2 && d == 29 && !leap);
}

// A number laid into a numeric mask: right-aligned with the mask's decimals.
std::string number_for(const std::string& mask, double v) {
  auto dot = mask.find('.');
  int decimals = dot == std::string::npos ? 0 : int(mask.size() - dot - 1);
  return base::number_to_text(v, int(mask.size()), decimals);
}

class MaskedField : public Control {
 public:
  MaskedField(Window* w, const MaskedFieldSpec& spec)
      : Control(w, spec.name), date_(spec.date), numeric_(spec.numeric) {
    edit_ = new QLineEdit(w);
    style_input(edit_, spec.font, spec.back, spec.fore);
    mask_ = spec.date ? date_mask() : spec.mask;
    edit_->setInputMask(qt_mask(mask_));
    set(spec.value);
    row = spec.row;
    col = spec.col;
    width = spec.width;
    height = spec.height;
    if (Action change = spec.on_change) {
      std::string win = w->name(), name = spec.name;
      QObject::connect(edit_, &QLineEdit::textEdited, edit_,
                       [win, name, change](const QString&) { run_action(win, name, change); });
    }
    watch_focus(edit_, w, spec.name, spec.on_got_focus, spec.on_lost_focus);
  }
  QWidget* widget() const override { return edit_; }

  void set(const Value& v) {
    if (numeric_ && v.is_number())
      edit_->setText(qs(number_for(mask_, v.num())));
    else
      edit_->setText(qs(v.text()));
  }
  Value value() const {
    std::string text = us(edit_->text());
    if (date_) return Value(complete_date(text) ? text : std::string());
    if (numeric_) {
      std::string digits;
      for (char c : text)
        if (c != ' ') digits += c;
      return Value(base::text_number_value(digits));
    }
    return Value(text);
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
          [=](Control& c, const Value& v) { self(c).set(v); });
      t.add("Text", [=](const Control& c) { return Value(us(self(c).edit_->text())); });
      t.add("Mask", [=](const Control& c) { return Value(self(c).mask_); });
      t.add(
          "BackColor", [=](const Control& c) { return Value(input_back(self(c).edit_)); },
          [=](Control& c, const Value& v) { set_input_back(self(c).edit_, v.colour()); });
      t.add(
          "CARETPOS", [=](const Control& c) { return Value(self(c).edit_->cursorPosition()); },
          [=](Control& c, const Value& v) { self(c).edit_->setCursorPosition(int(v.num())); });
      return t;
    }();
    return table;
  }

 private:
  QLineEdit* edit_;
  std::string mask_;
  bool date_, numeric_;
};

}  // namespace

}  // namespace ui::detail

void ui::define_masked_field(const std::string& window, const MaskedFieldSpec& spec) {
  detail::define_control<detail::MaskedField>(window, spec);
}
