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
  const std::vector<std::string> captions2 =
      buttons.size() >= 2 ? buttons : std::vector<std::string>{"Сохранить", "Отмена"};
  const double w = 330 * k;
  const base::Colour field = ACLR[0], white{255, 255, 255};

  ui::WindowSpec win;
  win.name = kWin;
  win.width = w;
  win.height = 50;
  win.back = ACLR[1];
  win.modal = true;
  win.caption = mode == 0;
  win.title = "   " + title;
  ui::define_window(win);
  double y = 10;
  if (mode != 0) {
    y = 40;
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
    ui::define_label(
        kWin, {.name = "Line1", .row = 24, .col = 0, .width = w, .height = 1, .back = white});
  }

  // Input fields turn white while they hold the focus.
  auto lit = [](bool on, base::Colour back) {
    return [on, back] {
      auto ctx = ui::event_context();
      ui::set_property(ctx.window, ctx.control, "BackColor",
                       on ? base::Colour{255, 255, 255} : back);
    };
  };
  const ui::Action got = lit(true, field), lost = lit(false, field);

  field_reads.assign(std::size_t(n), Reads::nothing);
  for (int i = 1; i <= n; ++i) {
    const RecValue& value = values.at(std::size_t(i - 1));
    const RecFormat fmt =
        std::size_t(i - 1) < formats.size() ? formats[std::size_t(i - 1)] : RecFormat{};
    const std::string label = "Label_" + num(i), control = "Control_" + num(i);
    const double* number = std::get_if<double>(&fmt);
    const auto* list = std::get_if<std::vector<std::string>>(&fmt);
    const auto* text = std::get_if<std::string>(&fmt);
    const auto* callback = std::get_if<std::function<base::Value()>>(&fmt);
    const std::size_t first_len = list && !list->empty() ? base::text_length(list->front()) : 0;
    const double cw = (number && *number > 50) || first_len > 25 ? 200 * k : 100 * k;
    auto& reads = field_reads[std::size_t(i - 1)];

    if (value.absent()) {
      ui::define_label(kWin, {.name = label,
                              .row = y,
                              .col = 20,
                              .width = 300 * k,
                              .height = 20,
                              .text = captions[std::size_t(i - 1)],
                              .transparent = true,
                              .align = ui::Align::centre});
      ui::define_label(
          kWin,
          {.name = control, .row = y, .col = 1, .width = 1, .height = 1, .transparent = true});
      reads = Reads::heading;
      y += 20;
      continue;
    }
    ui::define_label(kWin, {.name = label,
                            .row = y,
                            .col = 20,
                            .width = cw,
                            .height = 30,
                            .text = captions[std::size_t(i - 1)],
                            .transparent = true});
    auto caption_height = [&](double h) { ui::set_property(kWin, label, "Height", h); };
    auto text_field = [&](double row, double col, double width, bool password) {
      ui::TextFieldSpec f;
      f.name = control;
      f.row = row;
      f.col = col;
      f.width = width;
      f.height = 24;
      f.text = value.value.text();
      f.back = field;
      f.max_length = 255;
      f.password = password;
      f.on_got_focus = got;
      f.on_lost_focus = lost;
      ui::define_text_field(kWin, f);
      reads = Reads::text;
    };
    auto edit_box = [&](double row, double col, double width, double height, int max, bool vscroll,
                        bool hscroll) {
      ui::EditBoxSpec e;
      e.name = control;
      e.row = row;
      e.col = col;
      e.width = width;
      e.height = height;
      e.text = value.value.text();
      e.max_length = max;
      e.vertical_scroll = vscroll;
      e.horizontal_scroll = hscroll;
      e.back = field;
      e.on_got_focus = got;
      e.on_lost_focus = lost;
      ui::define_edit_box(kWin, e);
    };
    // A field of its mask beside the caption; a numeric one reads as a number.
    auto masked_field = [&](const std::string& mask, bool numeric) {
      ui::MaskedFieldSpec m;
      m.name = control;
      m.row = y;
      m.col = 130 * k;
      m.width = 180 * k;
      m.height = 24;
      m.mask = mask;
      m.numeric = numeric;
      m.value = value.value;
      m.back = field;
      m.on_got_focus = got;
      m.on_lost_focus = lost;
      ui::define_masked_field(kWin, m);
      reads = numeric ? Reads::number : Reads::text;
    };

    switch (value.kind) {
      case RecValue::Kind::logical: {
        ui::CheckBoxSpec c;
        c.name = control;
        c.row = y;
        c.col = 130 * k;
        c.width = 100;
        c.height = 28;
        c.checked = value.value.flag();
        c.back = field;
        ui::define_check_box(kWin, c);
        reads = Reads::check;
        y += 30;
        break;
      }
      case RecValue::Kind::date: {
        ui::MaskedFieldSpec d;
        d.name = control;
        d.row = y;
        d.col = 130 * k;
        d.width = 160 * k + 20 * (k - 1);
        d.height = 24;
        d.date = true;
        d.value = value.value;
        d.back = field;
        d.on_got_focus = got;
        d.on_lost_focus = lost;
        ui::define_masked_field(kWin, d);
        ui::DatePickerSpec p;
        p.name = control + "D";
        p.row = y;
        p.col = 290 * k + 20 * (k - 1);
        p.width = 20;
        p.height = 24;
        p.value = value.value.text();
        p.calendar_back = field;
        p.calendar_fore = {0, 0, 0};
        p.title_back = ACLR[2];
        p.title_fore = white;
        p.on_change = [control] {
          ui::set_property(kWin, control, "Value", ui::get_property(kWin, control + "D", "Value"));
          ui::set_focus(kWin, control);
          ui::set_property(kWin, control, "CARETPOS", 0);
        };
        ui::define_date_picker(kWin, p);
        reads = Reads::date;
        y += 30;
        break;
      }
      case RecValue::Kind::number: {
        if (list) {
          ui::DropDownSpec d;
          d.name = control;
          d.items = *list;
          d.chosen = int(value.value.num());
          d.dropdown_height = 150;
          d.height = 24;
          d.back = field;
          d.on_got_focus = got;
          d.on_lost_focus = lost;
          if (first_len < 25) {
            d.row = y;
            d.col = 130 * k;
            d.width = 180 * k;
            y += 30;
          } else {
            caption_height(20);
            d.row = y + 20;
            d.col = 20;
            d.width = 290 * k;
            y += 50;
          }
          ui::define_drop_down(kWin, d);
          reads = Reads::choice;
        } else if (text) {
          masked_field(*text, true);
          y += 30;
        } else {
          y += 30;  // a number needs a list or a mask
        }
        break;
      }
      case RecValue::Kind::text: {
        if (number && *number <= 50) {
          text_field(y, 130 * k, 180 * k, false);
          y += 30;
        } else if (number && *number <= 100) {
          caption_height(20);
          text_field(y + 20, 20 * k, 290 * k, false);
          y += 50;
        } else if (number && *number <= 200) {
          edit_box(y + 20, 20 * k, 290 * k, 40, 64738, false, true);
          // The caption keeps its two lines' height; the box covers the lower ten rows.
          ui::call_method(kWin, control, "BringToFront");
          reads = Reads::text;
          y += 70;
        } else if (number) {
          caption_height(20);
          edit_box(y + 20, 20 * k, 290 * k, 90, int(*number), true, false);
          reads = Reads::text;
          y += 114;
        } else if (text && text->find('*') != std::string::npos) {
          text_field(y, 130 * k, 180 * k, true);
          y += 30;
        } else if (text) {
          masked_field(*text, false);
          y += 30;
        } else if (callback) {
          ui::ButtonTextFieldSpec b;
          b.name = control;
          b.row = y;
          b.col = 130 * k;
          b.width = 180 * k;
          b.height = 24;
          b.text = value.value.text();
          b.back = field;
          b.on_got_focus = got;
          b.on_lost_focus = lost;
          auto fetch = *callback;
          b.on_button = [control, fetch] {
            ui::set_property(kWin, control, "Value", fetch().text());
          };
          ui::define_button_text_field(kWin, b);
          reads = Reads::text;
          y += 30;
        } else {
          y += 30;  // a text needs a number, a text or a callback
        }
        break;
      }
      case RecValue::Kind::memo:
        // Beside its caption, where the controls of the same width stand.
        edit_box(y, 130 * k, 180 * k, 90, 64738, true, true);
        reads = Reads::memo;
        y += 94;
        break;
      case RecValue::Kind::none:
        break;
    }
  }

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
  button("BUTTON_1", w - 230, captions2[0], [result, validators, names, messages] {
    INPUTRECOK(*result, validators, names, messages);
  });
  button("BUTTON_2", w - 120, captions2[1], [result] {
    for (auto& v : *result) v = RecValue();
    ui::release_window(kWin);
  });
  const double h = mode == 0 ? y + 90 : y + 60;
  ui::set_property(kWin, "", "Height", h);
  if (mode != 0)
    LBLBOX("lblW", 0, 0, int(h) - 1, int(w) - 1, 1, {{255, 255, 255}, {128, 128, 128}});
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
