// Masked fields (numbers, dates or fixed-form texts) and group frames.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/text.h"
#include "ui/internal.h"
#include "ui/masked.h"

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
    char k = base::ascii_lower(f[i]);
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

// A number as a numeric field shows it: its sign, its whole digits without leading
// zeros and its decimals.
struct NumberText {
  bool negative = false;
  std::string whole, decimals;
};

// The number that a text without blanks spells, read as base::text_number_value reads it.
NumberText number_text(std::string_view text) {
  NumberText n;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) n.negative = text[i++] == '-';
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (!n.whole.empty() || text[i] != '0') n.whole += text[i];
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n.decimals += text[i];
  if (n.whole.empty() && n.decimals.find_first_not_of('0') == std::string::npos)
    n.negative = false;  // no "-0.0"
  return n;
}

// A number in the places of a numeric mask: the whole digits right-aligned before the
// point, the decimals filled with zeros, the sign in the nearest place to their left
// that takes one ("#"). Nothing when the number needs more places than the mask has.
std::optional<std::string> laid_number(const std::string& mask, const NumberText& n) {
  const std::size_t point = std::min(mask.find('.'), mask.size());
  std::string out(mask.size(), ' ');
  if (point < mask.size()) out[point] = '.';
  const std::size_t decimals = mask.size() - std::min(point + 1, mask.size());
  if (n.decimals.size() > decimals) return std::nullopt;
  for (std::size_t i = 0; i < decimals; ++i)
    out[point + 1 + i] = i < n.decimals.size() ? n.decimals[i] : '0';
  // Below 1 a zero stands before the point where there is room for it.
  const std::string whole = n.whole.empty() && point > 0 ? "0" : n.whole;
  if (whole.size() > point) return std::nullopt;
  std::size_t at = point - whole.size();
  out.replace(at, whole.size(), whole);
  if (n.negative) {
    while (at > 0 && mask[at - 1] != '#') --at;
    if (at == 0) return std::nullopt;
    out[at - 1] = '-';
  }
  return out;
}

// The nearest number to one that a numeric mask cannot hold: the largest of its sign
// that the mask holds, or 0 where no minus can stand. A double reads 21 nines as 1e21,
// which has 22 digits; for it the 21 nines are that very number.
std::string nearest_held(const std::string& mask, bool negative) {
  const std::size_t point = std::min(mask.find('.'), mask.size());
  NumberText n{negative, std::string(point, '9'),
               std::string(mask.size() - std::min(point + 1, mask.size()), '9')};
  for (;; n.whole.pop_back()) {
    if (auto laid = laid_number(mask, n)) return *laid;
    if (n.whole.empty()) break;
  }
  return *laid_number(mask, {});
}

// A number laid into a numeric mask, rounded to the mask's decimals.
std::string number_for(const std::string& mask, double v) {
  auto dot = mask.find('.');
  int decimals = dot == std::string::npos ? 0 : int(mask.size() - dot - 1);
  const std::string text = base::number_to_text(v, int(mask.size()), decimals);
  if (text.front() != '*')
    if (auto laid = laid_number(mask, number_text(base::trim(text)))) return *laid;
  return nearest_held(mask, v < 0);
}

// A typed number laid into its mask from its own digits, which a double may not hold
// all of; it reads as the same number.
std::string tidied_number(const std::string& mask, const std::string& typed) {
  if (auto laid = laid_number(mask, number_text(typed))) return *laid;
  return number_for(mask, base::text_number_value(typed));
}

// A clock: parts of two digits joined by ":" ("99:99", "99:99:99").
bool clock_mask(const std::string& mask) {
  if (mask.size() % 3 != 2 || mask.size() < 5) return false;
  for (std::size_t i = 0; i < mask.size(); ++i)
    if (mask[i] != (i % 3 == 2 ? ':' : '9')) return false;
  return true;
}

// A clock as it is read, each part the number that its two places spell: "6 :  " is
// read as 06:00 and "12:3 " as 12:03. One with no digit at all stays blank: nothing
// was given.
std::string tidied_clock(const std::string& shown) {
  if (shown.find_first_of("0123456789") == std::string::npos) return shown;
  std::string out;
  for (std::size_t i = 0; i < shown.size(); i += 3) {
    if (i > 0) out += ':';
    out +=
        base::zero_padded(static_cast<long long>(base::text_number_value(shown.substr(i, 2))), 2);
  }
  return out;
}

class MaskedEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> before_lost;  // the layer's own work, ahead of the system's action
  Action got, lost;
  bool comma_is_point = false;

 protected:
  // A Russian keyboard gives "," for the decimal key, the keypad's too; in a number it
  // means the point.
  void keyPressEvent(QKeyEvent* e) override {
    if (comma_is_point && e->text() == QLatin1String(",")) {
      QKeyEvent point(e->type(), Qt::Key_Period, e->modifiers(), QStringLiteral("."),
                      e->isAutoRepeat(), ushort(e->count()));
      QLineEdit::keyPressEvent(&point);
      e->setAccepted(point.isAccepted());
      return;
    }
    if (e->matches(QKeySequence::Paste) && !isReadOnly()) {
      type_text(QGuiApplication::clipboard()->text());
      e->accept();
      return;
    }
    QLineEdit::keyPressEvent(e);
  }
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
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
        !isReadOnly()) {
      select_on_release_ = false;
      deselect();
      type_text(QGuiApplication::clipboard()->text(QClipboard::Selection));
      return;
    }
    QLineEdit::mouseReleaseEvent(e);
    if (select_on_release_ && !hasSelectedText()) selectAll();
    select_on_release_ = false;
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    QMenu* menu = createStandardContextMenu();
    for (QAction* a : menu->actions())
      if (QObject::disconnect(a, SIGNAL(triggered()), this, SLOT(paste())))
        connect(a, &QAction::triggered, this,
                [this] { type_text(QGuiApplication::clipboard()->text()); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
  }
  // A move within the field is Qt's own; it carries the field's text, already in place.
  void dropEvent(QDropEvent* e) override {
    const QString text = e->mimeData()->text();
    if (text.isNull() || isReadOnly() || e->source() == this) {
      QLineEdit::dropEvent(e);
      return;
    }
    setCursorPosition(cursorPositionAt(e->position().toPoint()));
    e->acceptProposedAction();
    type_text(text);
  }

 private:
  // Text that comes other than by the keys (paste, middle click, drop) goes in as the
  // keys that type it would: Qt inserts it whole, dropping what the mask refuses where
  // it falls, so that "45,5" would be 455. Characters that are no key's text (line
  // ends, tabs) would move the focus as keys and are passed over.
  void type_text(const QString& text) {
    for (char32_t c : text.toUcs4()) {
      if (!QChar::isPrint(c)) continue;
      QKeyEvent key(QEvent::KeyPress, int(QChar::toUpper(c)), Qt::NoModifier,
                    QString::fromUcs4(&c, 1));
      keyPressEvent(&key);
    }
  }

  bool select_on_release_ = false;
};

class MaskedField : public Control {
 public:
  MaskedField(Window* w, const MaskedFieldSpec& spec)
      : Control(w, spec.name), date_(spec.date), numeric_(spec.numeric), fore_(spec.fore) {
    edit_ = new MaskedEdit(w);
    style_input(edit_, spec.font, spec.back, spec.fore);
    mask_ = spec.date ? date_mask() : spec.mask;
    edit_->setInputMask(qt_mask(mask_));
    if (numeric_) edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit_->comma_is_point = numeric_;
    set(spec.value);
    row = spec.row;
    col = spec.col;
    width = spec.width;
    height = spec.height;
    std::string win = w->name(), name = spec.name;
    auto bound = [&](const Action& a) -> Action {
      if (!a) return {};
      return [win, name, a] { run_action(win, name, a); };
    };
    if (Action change = bound(spec.on_change))
      QObject::connect(edit_, &QLineEdit::textEdited, edit_,
                       [change](const QString&) { change(); });
    edit_->got = bound(spec.on_got_focus);
    edit_->lost = bound(spec.on_lost_focus);
    if (numeric_)
      edit_->before_lost = [this] { edit_->setText(qs(tidied_number(mask_, typed_number()))); };
    else if (!date_ && clock_mask(mask_))
      edit_->before_lost = [this] { edit_->setText(qs(tidied_clock(us(edit_->displayText())))); };
    edit_->setFocusPolicy(Qt::StrongFocus);
  }
  QWidget* widget() const override { return edit_; }
  // A released window's field may still see focus changes until it is gone.
  void shutdown() override {
    edit_->got = nullptr;
    edit_->lost = nullptr;
    edit_->before_lost = nullptr;
  }

  void set(const Value& v) {
    if (numeric_)
      edit_->setText(qs(number_for(mask_, v.num())));
    else
      edit_->setText(qs(v.text()));
  }
  Value value() const {
    std::string text = us(edit_->displayText());
    if (date_) return Value(complete_date(text) ? text : std::string());
    if (numeric_) return Value(base::text_number_value(typed_number()));
    return Value(text);
  }
  // The number typed: blanks left by the mask are ignored.
  std::string typed_number() const {
    std::string digits;
    for (char c : us(edit_->displayText()))
      if (c != ' ') digits += c;
    return digits;
  }
  void set_fore(Colour c) {
    fore_ = c;
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Text, qcolour(c));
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
          [=](Control& c, const Value& v) { self(c).set(v); });
      t.add("Text", [=](const Control& c) { return Value(us(self(c).edit_->displayText())); });
      t.add("InputMask", [=](const Control& c) { return Value(self(c).mask_); });
      t.add(
          "BackColor", [=](const Control& c) { return Value(input_back(self(c).edit_)); },
          [=](Control& c, const Value& v) { set_input_back(self(c).edit_, v.colour()); });
      t.add(
          "FontColor", [=](const Control& c) { return Value(self(c).fore_); },
          [=](Control& c, const Value& v) { self(c).set_fore(v.colour()); });
      t.add(
          "CARETPOS", [=](const Control& c) { return Value(self(c).edit_->cursorPosition()); },
          [=](Control& c, const Value& v) { self(c).edit_->setCursorPosition(int(v.num())); });
      return t;
    }();
    return table;
  }

 private:
  MaskedEdit* edit_;
  std::string mask_;
  bool date_, numeric_;
  Colour fore_;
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
