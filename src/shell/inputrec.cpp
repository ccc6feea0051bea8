#include "shell/inputrec.h"

#include <memory>

#include "base/text.h"
#include "shell/chrome.h"
#include "shell/globals.h"
#include "shell/msgbox.h"
#include "ui/controls.h"
#include "ui/inputs.h"
#include "ui/system.h"
#include "ui/variables.h"

namespace shell {

namespace {

const char* kWin = "WinEdit";

// How each field of the open dialog is read back by save.
enum class Reads { nothing, heading, check, date, choice, number, text, memo };
std::vector<Reads> field_reads;

std::string num(int i) {
  return std::to_string(i);
}

// One field's row while it is laid out: its names, value and format, its row (moved on
// below it once it is laid out) and how save reads it back.
struct Row {
  const std::string label, control;
  const RecValue& value;
  const RecFormat& format;
  double k;  // the screen's width over 800
  double y;
  Reads& reads;
};

std::size_t first_item_length(const RecFormat& format) {
  const auto* list = std::get_if<std::vector<std::string>>(&format);
  return list && !list->empty() ? base::text_length(list->front()) : 0;
}

// Input fields turn white while they hold the focus and take their colour back after.
ui::Action lit(bool on) {
  const base::Colour back = on ? base::Colour{255, 255, 255} : ACLR[0];
  return [back] {
    auto ctx = ui::event_context();
    ui::set_property(ctx.window, ctx.control, "BackColor", back);
  };
}

// An input field of any kind, named for its row, in the field colours.
template <class Spec>
Spec input_field(const Row& row) {
  Spec s;
  s.name = row.control;
  s.back = ACLR[0];
  s.on_got_focus = lit(true);
  s.on_lost_focus = lit(false);
  return s;
}

// The window, with the system's caption bar in mode 0 and a strip of its own, which
// drags it, in any other; gives the row of the first field.
double define_dialog_window(const std::string& title, double w, int mode) {
  ui::WindowSpec win;
  win.name = kWin;
  win.width = w;
  win.height = 50;
  win.back = ACLR[1];
  win.modal = true;
  win.caption = mode == 0;
  win.title = "   " + title;
  ui::define_window(win);
  if (mode == 0) return 10;
  const base::Colour white{255, 255, 255};
  ui::define_label(kWin, {.name = "lblTit",
                          .row = 1,
                          .col = 0,
                          .width = w,
                          .height = 25,
                          .text = "   " + title,
                          .font = {"Times", 12, true},
                          .fore = white,
                          .back = ACLR[2],
                          .on_click = [] { MOVEACTIVEWINDOW(); }});
  ui::define_label(kWin,
                   {.name = "Line1", .row = 24, .col = 0, .width = w, .height = 1, .back = white});
  return 40;
}

// A heading row: its caption across the dialog, and an empty placeholder for its
// control, so that save finds a control for every field.
void define_heading(Row& row, const std::string& caption) {
  ui::define_label(kWin, {.name = row.label,
                          .row = row.y,
                          .col = 20,
                          .width = 300 * row.k,
                          .height = 20,
                          .text = caption,
                          .transparent = true,
                          .align = ui::Align::centre});
  ui::define_label(
      kWin,
      {.name = row.control, .row = row.y, .col = 1, .width = 1, .height = 1, .transparent = true});
  row.reads = Reads::heading;
  row.y += 20;
}

// Wider for the fields that stand under their caption with a long text or list.
void define_caption(const Row& row, const std::string& caption) {
  const double* length = std::get_if<double>(&row.format);
  const bool wide = (length && *length > 50) || first_item_length(row.format) > 25;
  ui::define_label(kWin, {.name = row.label,
                          .row = row.y,
                          .col = 20,
                          .width = wide ? 200 * row.k : 100 * row.k,
                          .height = 30,
                          .text = caption,
                          .transparent = true});
}

// A caption over its field, rather than beside it, takes one line.
void caption_over_field(const Row& row) {
  ui::set_property(kWin, row.label, "Height", 20);
}

void text_line(Row& row, double at_row, double col, double width, bool password) {
  auto f = input_field<ui::TextFieldSpec>(row);
  f.row = at_row;
  f.col = col;
  f.width = width;
  f.height = 24;
  f.text = row.value.value.text();
  f.max_length = 255;
  f.password = password;
  ui::define_text_field(kWin, f);
  row.reads = Reads::text;
}

void edit_box(const Row& row, double at_row, double col, double width, double height, int max,
              bool vscroll, bool hscroll) {
  auto e = input_field<ui::EditBoxSpec>(row);
  e.row = at_row;
  e.col = col;
  e.width = width;
  e.height = height;
  e.text = row.value.value.text();
  e.max_length = max;
  e.vertical_scroll = vscroll;
  e.horizontal_scroll = hscroll;
  ui::define_edit_box(kWin, e);
}

// A field of its mask beside the caption; a numeric one reads as a number.
void masked_field(Row& row, const std::string& mask, bool numeric) {
  auto m = input_field<ui::MaskedFieldSpec>(row);
  m.row = row.y;
  m.col = 130 * row.k;
  m.width = 180 * row.k;
  m.height = 24;
  m.mask = mask;
  m.numeric = numeric;
  m.value = row.value.value;
  ui::define_masked_field(kWin, m);
  row.reads = numeric ? Reads::number : Reads::text;
}

// Its button puts the callback's result into the field.
void button_text_field(Row& row, const std::function<base::Value()>& fetch) {
  auto b = input_field<ui::ButtonTextFieldSpec>(row);
  b.row = row.y;
  b.col = 130 * row.k;
  b.width = 180 * row.k;
  b.height = 24;
  b.text = row.value.value.text();
  b.on_button = [control = row.control, fetch] {
    ui::set_property(kWin, control, "Value", fetch().text());
  };
  ui::define_button_text_field(kWin, b);
  row.reads = Reads::text;
}

void define_logical(Row& row) {
  ui::CheckBoxSpec c;
  c.name = row.control;
  c.row = row.y;
  c.col = 130 * row.k;
  c.width = 100;
  c.height = 28;
  c.checked = row.value.value.flag();
  c.back = ACLR[0];
  ui::define_check_box(kWin, c);
  row.reads = Reads::check;
  row.y += 30;
}

// A date field and, at its right end, a calendar button that fills it.
void define_date(Row& row) {
  const double k = row.k;
  auto d = input_field<ui::MaskedFieldSpec>(row);
  d.row = row.y;
  d.col = 130 * k;
  d.width = 160 * k + 20 * (k - 1);
  d.height = 24;
  d.date = true;
  d.value = row.value.value;
  ui::define_masked_field(kWin, d);
  ui::DatePickerSpec p;
  p.name = row.control + "D";
  p.row = row.y;
  p.col = 290 * k + 20 * (k - 1);
  p.width = 20;
  p.height = 24;
  p.value = row.value.value.text();
  p.calendar_back = ACLR[0];
  p.calendar_fore = {0, 0, 0};
  p.title_back = ACLR[2];
  p.title_fore = {255, 255, 255};
  p.on_change = [control = row.control] {
    ui::set_property(kWin, control, "Value", ui::get_property(kWin, control + "D", "Value"));
    ui::set_focus(kWin, control);
    ui::set_property(kWin, control, "CARETPOS", 0);
  };
  ui::define_date_picker(kWin, p);
  row.reads = Reads::date;
  row.y += 30;
}

// A number is chosen from a list, beside its caption or, for a long first item, under
// it; or typed in a numeric field of its mask.
void define_number(Row& row) {
  const double k = row.k;
  if (const auto* list = std::get_if<std::vector<std::string>>(&row.format)) {
    auto d = input_field<ui::DropDownSpec>(row);
    d.items = *list;
    d.chosen = int(row.value.value.num());
    d.dropdown_height = 150;
    d.height = 24;
    if (first_item_length(row.format) < 25) {
      d.row = row.y;
      d.col = 130 * k;
      d.width = 180 * k;
      row.y += 30;
    } else {
      caption_over_field(row);
      d.row = row.y + 20;
      d.col = 20;
      d.width = 290 * k;
      row.y += 50;
    }
    ui::define_drop_down(kWin, d);
    row.reads = Reads::choice;
  } else if (const auto* mask = std::get_if<std::string>(&row.format)) {
    masked_field(row, *mask, true);
    row.y += 30;
  } else {
    row.y += 30;  // a number needs a list or a mask
  }
}

// A text is typed, by the length it may take, in a line beside or under its caption or
// in a box under it; by a mask, in a password or masked field; by a callback, in a field
// whose button fetches it.
void define_text(Row& row) {
  const double k = row.k;
  const double* length = std::get_if<double>(&row.format);
  const auto* mask = std::get_if<std::string>(&row.format);
  const auto* callback = std::get_if<std::function<base::Value()>>(&row.format);
  if (length && *length <= 50) {
    text_line(row, row.y, 130 * k, 180 * k, false);
    row.y += 30;
  } else if (length && *length <= 100) {
    caption_over_field(row);
    text_line(row, row.y + 20, 20 * k, 290 * k, false);
    row.y += 50;
  } else if (length && *length <= 200) {
    edit_box(row, row.y + 20, 20 * k, 290 * k, 40, 64738, false, true);
    // The caption keeps its two lines' height; the box covers the lower ten rows.
    ui::call_method(kWin, row.control, "BringToFront");
    row.reads = Reads::text;
    row.y += 70;
  } else if (length) {
    caption_over_field(row);
    edit_box(row, row.y + 20, 20 * k, 290 * k, 90, int(*length), true, false);
    row.reads = Reads::text;
    row.y += 114;
  } else if (mask && mask->find('*') != std::string::npos) {
    text_line(row, row.y, 130 * k, 180 * k, true);
    row.y += 30;
  } else if (mask) {
    masked_field(row, *mask, false);
    row.y += 30;
  } else if (callback) {
    button_text_field(row, *callback);
    row.y += 30;
  } else {
    row.y += 30;  // a text needs a number, a text or a callback
  }
}

void define_long_text(Row& row) {
  // Beside its caption, where the controls of the same width stand.
  edit_box(row, row.y, 130 * row.k, 180 * row.k, 90, 64738, true, true);
  row.reads = Reads::memo;
  row.y += 94;
}

// The field's caption, then the control that the kind of its value and its format ask
// for.
void define_field(Row& row, const std::string& caption) {
  if (row.value.absent()) {
    define_heading(row, caption);
    return;
  }
  define_caption(row, caption);
  switch (row.value.kind) {
    case RecValue::Kind::logical:
      define_logical(row);
      break;
    case RecValue::Kind::date:
      define_date(row);
      break;
    case RecValue::Kind::number:
      define_number(row);
      break;
    case RecValue::Kind::text:
      define_text(row);
      break;
    case RecValue::Kind::memo:
      define_long_text(row);
      break;
    case RecValue::Kind::none:
      break;
  }
}

// The separator under the fields, then save, which checks and keeps the values, and
// cancel, which empties them and closes the dialog.
void define_buttons(double w, double y, const std::vector<std::string>& captions,
                    const std::shared_ptr<std::vector<RecValue>>& result,
                    const std::vector<RecValidator>& validators,
                    const std::vector<std::string>& names,
                    const std::vector<std::string>& messages) {
  ui::define_label(kWin, {.name = "LblLine1",
                          .row = y + 10,
                          .col = 20,
                          .width = w - 40,
                          .height = 1,
                          .back = ACLR[2]});
  auto button = [&](const char* name, double col, const std::string& caption, ui::Action click) {
    ui::OwnerButtonSpec b;
    b.name = name;
    b.row = y + 25;
    b.col = col;
    b.width = 100;
    b.height = 20;
    b.caption = caption;
    b.has_back = true;
    b.back = ACLR[0];
    b.on_click = std::move(click);
    ui::define_owner_button(kWin, b);
  };
  button("BUTTON_1", w - 230, captions[0], [result, validators, names, messages] {
    INPUTRECOK(*result, validators, names, messages);
  });
  button("BUTTON_2", w - 120, captions[1], [result] {
    for (auto& v : *result) v = RecValue();
    ui::release_window(kWin);
  });
}

// The window ends below the buttons; its own caption strip comes with a frame.
void fit_window(double w, double y, int mode) {
  const double h = mode == 0 ? y + 90 : y + 60;
  ui::set_property(kWin, "", "Height", h);
  if (mode != 0)
    LBLBOX("lblW", 0, 0, int(h) - 1, int(w) - 1, 1, {{255, 255, 255}, {128, 128, 128}});
}

}  // namespace

std::vector<RecValue> INPUTREC(const std::string& title, const std::vector<std::string>& captions,
                               const std::vector<RecValue>& values,
                               const std::vector<RecFormat>& formats,
                               const std::vector<RecValidator>& validators,
                               const std::vector<std::string>& names,
                               const std::vector<std::string>& messages, int mode,
                               const std::vector<std::string>& buttons) {
  ui::CallFrame frame("INPUTREC");
  const double k = ui::screen_size().width / 800.0;
  const int n = int(captions.size());
  auto result = std::make_shared<std::vector<RecValue>>(std::size_t(n));
  const double w = 330 * k;
  double y = define_dialog_window(title, w, mode);
  field_reads.assign(std::size_t(n), Reads::nothing);
  for (int i = 1; i <= n; ++i) {
    const std::size_t at = std::size_t(i - 1);
    const RecFormat format = at < formats.size() ? formats[at] : RecFormat{};
    Row row{"Label_" + num(i), "Control_" + num(i), values.at(at), format, k, y, field_reads[at]};
    define_field(row, captions[at]);
    y = row.y;
  }
  define_buttons(w, y,
                 buttons.size() >= 2 ? buttons : std::vector<std::string>{"Сохранить", "Отмена"},
                 result, validators, names, messages);
  fit_window(w, y, mode);
  ui::set_focus(kWin, "Label_1");
  ui::centre_window(kWin);
  ui::run_nested_message_loop(kWin);
  return *result;
}

void INPUTRECOK(std::vector<RecValue>& result, const std::vector<RecValidator>& validators,
                const std::vector<std::string>& names, const std::vector<std::string>& messages) {
  ui::CallFrame frame("INPUTRECOK");
  const int n = int(result.size());
  for (int i = 1; i <= n; ++i) {
    const std::string control = "Control_" + num(i);
    const Reads reads =
        std::size_t(i - 1) < field_reads.size() ? field_reads[std::size_t(i - 1)] : Reads::nothing;
    auto v = [&] { return ui::get_property(kWin, control, "Value"); };
    RecValue& r = result[std::size_t(i - 1)];
    switch (reads) {
      case Reads::nothing:
        r = RecValue();
        break;
      case Reads::heading:
        r = RecValue(std::string());
        break;
      case Reads::check:
        r = RecValue(v().flag());
        break;
      case Reads::date:
        r = RecValue::date(v().text());
        break;
      case Reads::choice:
      case Reads::number:
        r = RecValue(v().num());
        break;
      case Reads::text:
        r = RecValue(v().text());
        break;
      case Reads::memo:
        r = RecValue::memo(v().text());
        break;
    }
  }
  if (!validators.empty()) {
    // Every field's value is visible under its name before the first check runs; names
    // nobody declared live for the check only.
    std::vector<std::unique_ptr<ui::Variable>> temporary;
    for (int i = 1; i <= n && std::size_t(i - 1) < names.size(); ++i) {
      const std::string& name = names[std::size_t(i - 1)];
      if (name.empty()) continue;
      const base::Value& value = result[std::size_t(i - 1)].value;
      if (!ui::assign_variable(name, value))
        temporary.push_back(std::make_unique<ui::Variable>(name, value));
    }
    for (int i = 1; i <= n && std::size_t(i - 1) < validators.size(); ++i) {
      const RecValidator& check = validators[std::size_t(i - 1)];
      if (!check) continue;
      const base::Value verdict = check();
      if (!verdict.is_bool() || verdict.flag()) continue;
      if (std::size_t(i - 1) < messages.size() && !messages[std::size_t(i - 1)].empty())
        MSGMY("Ошибка ввода", messages[std::size_t(i - 1)], {}, 1);
      // A close that waited for the box has closed the dialog.
      if (ui::window_exists(kWin)) ui::set_focus(kWin, "Control_" + num(i));
      return;
    }
  }
  ui::release_window(kWin);
}

}  // namespace shell
