// Date picker: a QDateEdit whose calendar drops down from its button.
#include <QCalendarWidget>
#include <QDateEdit>

#include "base/text.h"
#include "ui/inputs.h"
#include "ui/internal.h"

namespace ui::detail {

namespace {

// The date format in force in Qt's spelling.
QString qt_format() {
  QString f = qs(base::date_format());
  f.replace("mm", "MM").replace("yyyy", "yyyy");
  return f;
}

class DatePicker : public Control {
 public:
  DatePicker(Window* w, const DatePickerSpec& spec) : Control(w, spec.name) {
    edit_ = new QDateEdit(w);
    style_input(edit_, spec.font, spec.back, spec.fore);
    edit_->setCalendarPopup(true);
    edit_->setDisplayFormat(qt_format());
    QDate d = QDate::fromString(qs(spec.value), qt_format());
    edit_->setDate(d.isValid() ? d : QDate::currentDate());
    // Month and day names in Russian, as every other text of the program, whatever the
    // desktop's language; the dropped calendar is a window of its own and needs its own.
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    edit_->setLocale(russian);
    QCalendarWidget* cal = edit_->calendarWidget();
    cal->setLocale(russian);
    // The title strip and the day grid both in the style sheet: a style sheet on the
    // calendar gives its parts the style's own colours wherever it names none.
    auto hex = [](Colour c) { return qcolour(c).name(); };
    cal->setStyleSheet(QString("#qt_calendar_navigationbar { background-color: %1; }"
                               " #qt_calendar_navigationbar QToolButton { color: %2;"
                               " background-color: %1; }"
                               " #qt_calendar_calendarview { background-color: %3;"
                               " alternate-background-color: %3; color: %4; }")
                           .arg(hex(spec.title_back), hex(spec.title_fore), hex(spec.calendar_back),
                                hex(spec.calendar_fore)));
    title_back_ = spec.title_back;
    row = spec.row;
    col = spec.col;
    width = spec.width;
    height = spec.height;
    if (Action change = spec.on_change) {
      std::string win = w->name(), name = spec.name;
      // The user's pick in the calendar, not a change by program.
      QObject::connect(cal, &QCalendarWidget::clicked, edit_,
                       [win, name, change](QDate) { run_action(win, name, change); });
      QObject::connect(cal, &QCalendarWidget::activated, edit_,
                       [win, name, change](QDate) { run_action(win, name, change); });
    }
    watch_focus(edit_, w, spec.name, spec.on_got_focus, spec.on_lost_focus);
  }
  QWidget* widget() const override { return edit_; }
  const Properties& properties() const override {
    static const Properties table = [] {
      Properties t;
      t.inherit(Control::base_properties());
      auto self = [](const Control& c) -> DatePicker& {
        return const_cast<DatePicker&>(static_cast<const DatePicker&>(c));
      };
      t.add(
          "Value",
          [=](const Control& c) { return Value(us(self(c).edit_->date().toString(qt_format()))); },
          [=](Control& c, const Value& v) {
            QDate d = QDate::fromString(qs(v.text()), qt_format());
            if (d.isValid()) {
              QSignalBlocker quiet(self(c).edit_);
              self(c).edit_->setDate(d);
            }
          });
      t.add("TitleBackColor", [=](const Control& c) { return Value(self(c).title_back_); });
      return t;
    }();
    return table;
  }

 private:
  QDateEdit* edit_;
  Colour title_back_;
};

}  // namespace

}  // namespace ui::detail

void ui::define_date_picker(const std::string& window, const DatePickerSpec& spec) {
  detail::define_control<detail::DatePicker>(window, spec);
}
