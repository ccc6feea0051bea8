#include <cmath>
#include <stdexcept>

#include "base/text.h"
#include "ui/internal.h"
#include "ui/pixels.h"

namespace ui::detail {

Properties& Properties::add(const std::string& name, Getter get, Setter set) {
  entries_[key_of(name)] = {std::move(get), std::move(set)};
  return *this;
}

Properties& Properties::inherit(const Properties& base) {
  for (auto& [k, v] : base.entries_) entries_.emplace(k, v);
  for (auto& [k, v] : base.indexed_) indexed_.emplace(k, v);
  return *this;
}

Properties& Properties::add_indexed(const std::string& name, IndexedGetter get, IndexedSetter set) {
  indexed_[key_of(name)] = {std::move(get), std::move(set)};
  return *this;
}

const std::pair<Properties::IndexedGetter, Properties::IndexedSetter>* Properties::find_indexed(
    const std::string& name) const {
  auto it = indexed_.find(key_of(name));
  return it == indexed_.end() ? nullptr : &it->second;
}

const std::pair<Properties::Getter, Properties::Setter>* Properties::find(
    const std::string& name) const {
  auto it = entries_.find(key_of(name));
  return it == entries_.end() ? nullptr : &it->second;
}

void Control::apply_geometry() {
  if (QWidget* w = widget())
    w->setGeometry(pixel(col), pixel(row), std::max(0, int(width)), std::max(0, int(height)));
}

Value Control::call(const std::string& method, const Array&) {
  if (key_of(method) == "bringtofront") {
    window_->bring_to_front(this);
    return {};
  }
  throw std::runtime_error("Control '" + name_ + "' has no method '" + method + "'");
}

const Properties& Control::base_properties() {
  static const Properties table = [] {
    Properties t;
    t.add("Name", [](const Control& c) { return Value(c.name()); });
    t.add(
        "Row", [](const Control& c) { return Value(c.row); },
        [](Control& c, const Value& v) {
          c.row = v.num();
          c.place();
        });
    t.add(
        "Col", [](const Control& c) { return Value(c.col); },
        [](Control& c, const Value& v) {
          c.col = v.num();
          c.place();
        });
    t.add(
        "Width", [](const Control& c) { return Value(c.width); },
        [](Control& c, const Value& v) {
          c.width = v.num();
          c.place();
        });
    t.add(
        "Height", [](const Control& c) { return Value(c.height); },
        [](Control& c, const Value& v) {
          c.height = v.num();
          c.place();
        });
    t.add(
        "Visible", [](const Control& c) { return Value(c.widget() && !c.widget()->isHidden()); },
        [](Control& c, const Value& v) {
          if (c.widget()) c.widget()->setVisible(v.flag());
        });
    t.add(
        "Enabled", [](const Control& c) { return Value(c.widget() && c.widget()->isEnabled()); },
        [](Control& c, const Value& v) {
          if (c.widget()) {
            c.widget()->setEnabled(v.flag());
            c.widget()->update();
          }
        });
    t.add(
        "ToolTip",
        [](const Control& c) { return Value(c.widget() ? us(c.widget()->toolTip()) : ""); },
        [](Control& c, const Value& v) {
          if (c.widget()) c.widget()->setToolTip(qs(v.text()));
        });
    return t;
  }();
  return table;
}

namespace {

const Properties& window_properties() {
  using W = Window;
  static const Properties table = [] {
    Properties t;
    auto win = [](const Control& c) -> W& { return *c.window(); };
    t.add("Name", [=](const Control& c) { return Value(win(c).name()); });
    t.add(
        "Width", [=](const Control& c) { return Value(win(c).fixed_w); },
        [=](Control& c, const Value& v) { win(c).set_size(int(v.num()), win(c).fixed_h); });
    t.add(
        "Height", [=](const Control& c) { return Value(win(c).fixed_h); },
        [=](Control& c, const Value& v) { win(c).set_size(win(c).fixed_w, int(v.num())); });
    t.add(
        "Row", [=](const Control& c) { return Value(win(c).row); },
        [=](Control& c, const Value& v) {
          win(c).row = v.num();
          win(c).place();
        });
    t.add(
        "Col", [=](const Control& c) { return Value(win(c).col); },
        [=](Control& c, const Value& v) {
          win(c).col = v.num();
          win(c).place();
        });
    t.add(
        "TopMost",
        [=](const Control& c) {
          return Value(bool(win(c).windowFlags() & Qt::WindowStaysOnTopHint));
        },
        [=](Control& c, const Value& v) {
          W& w = win(c);
          bool shown = w.isVisible();
          w.setWindowFlag(Qt::WindowStaysOnTopHint, v.flag());
          if (!shown) return;
          // Setting it, even to the value it has, activates the window and so brings
          // it to the front.
          w.show();
          activate(&w);
        });
    t.add(
        "Caption", [=](const Control& c) { return Value(us(win(c).windowTitle())); },
        [=](Control& c, const Value& v) { win(c).setWindowTitle(qs(v.text())); });
    t.add(
        "BackColor", [=](const Control& c) { return Value(win(c).spec.back); },
        [=](Control& c, const Value& v) {
          W& w = win(c);
          w.spec.back = v.colour();
          QPalette pal = w.palette();
          pal.setColor(QPalette::Window, qcolour(w.spec.back));
          w.setPalette(pal);
        });
    t.add(
        "HandCursor",
        [=](const Control& c) { return Value(win(c).cursor() == Qt::PointingHandCursor); },
        [=](Control& c, const Value& v) {
          win(c).setCursor(v.flag() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        });
    t.add(
        "Cursor",
        [=](const Control& c) { return Value(us(win(c).property("orvexCursor").toString())); },
        [=](Control& c, const Value& v) {
          win(c).setProperty("orvexCursor", qs(v.text()));
          win(c).setCursor(cursor_resource(v.text()));
        });
    t.add(
        "Visible", [=](const Control& c) { return Value(win(c).isVisible()); },
        [=](Control& c, const Value& v) { win(c).setVisible(v.flag()); });
    t.add(
        "Enabled", [=](const Control& c) { return Value(win(c).isEnabled()); },
        [=](Control& c, const Value& v) { win(c).setEnabled(v.flag()); });
    return t;
  }();
  return table;
}

// Stands for the window itself when its properties are addressed.
class WindowSelf : public Control {
 public:
  explicit WindowSelf(Window* w) : Control(w, "") {}
  const Properties& properties() const override { return window_properties(); }
};

}  // namespace

}  // namespace ui::detail

namespace ui {

using namespace detail;

namespace {

using Entry = std::pair<Properties::Getter, Properties::Setter>;

const Entry& entry_of(const Control& c, const std::string& window, const std::string& control,
                      const std::string& name) {
  const auto* entry = c.properties().find(name);
  if (!entry)
    throw std::runtime_error("Property '" + name + "' is not known for '" + window +
                             (control.empty() ? "" : "." + control) + "'");
  return *entry;
}

void set_entry(Control& c, const Entry& entry, const std::string& name, const Value& value) {
  if (!entry.second) throw std::runtime_error("Property '" + name + "' is read-only");
  entry.second(c, value);
}

template <class F>
auto with_control(const std::string& window, const std::string& control, F f) {
  Window* w = Registry::get().window_or_throw(window);
  WindowSelf self(w);
  Control* c = control.empty() ? &self : w->find(control);
  if (!c) throw std::runtime_error("Control '" + control + "' is not defined in '" + window + "'");
  return f(*c);
}

template <class F>
auto with_property(const std::string& window, const std::string& control, const std::string& name,
                   F f) {
  return with_control(window, control,
                      [&](Control& c) { return f(c, entry_of(c, window, control, name)); });
}

Control& control_of(const std::string& window, const std::string& control) {
  Window* w = Registry::get().window_or_throw(window);
  Control* c = w->find(control);
  if (!c) throw std::runtime_error("Control '" + control + "' is not defined in '" + window + "'");
  return *c;
}

}  // namespace

Value get_property(const std::string& window, const std::string& control, const std::string& name) {
  return with_property(window, control, name,
                       [](Control& c, const auto& entry) { return entry.first(c); });
}

void set_property(const std::string& window, const std::string& control, const std::string& name,
                  const Value& value) {
  with_property(window, control, name, [&](Control& c, const Entry& entry) {
    set_entry(c, entry, name, value);
    return 0;
  });
}

void set_properties(const std::string& window, const std::string& control,
                    std::initializer_list<std::pair<std::string, Value>> values) {
  with_control(window, control, [&](Control& c) {
    struct Hold {
      Control& c;
      ~Hold() { c.release_geometry(); }
    } hold{c};
    c.hold_geometry();
    for (const auto& [name, value] : values)
      set_entry(c, entry_of(c, window, control, name), name, value);
    return 0;
  });
}

Array get_property_at(const std::string& window, const std::string& control,
                      const std::string& name, int index) {
  Control& c = control_of(window, control);
  const auto* entry = c.properties().find_indexed(name);
  if (!entry)
    throw std::runtime_error("Property '" + name + "' with an index is not known for '" + window +
                             "." + control + "'");
  return entry->first(c, index);
}

void set_property_at(const std::string& window, const std::string& control, const std::string& name,
                     int index, const Array& value) {
  Control& c = control_of(window, control);
  const auto* entry = c.properties().find_indexed(name);
  if (!entry || !entry->second)
    throw std::runtime_error("Property '" + name + "' with an index cannot be set for '" + window +
                             "." + control + "'");
  entry->second(c, index, value);
}

Value call_method(const std::string& window, const std::string& control, const std::string& name,
                  const Array& args) {
  Window* w = Registry::get().window_or_throw(window);
  Control* c = w->find(control);
  if (!c) throw std::runtime_error("Control '" + control + "' is not defined in '" + window + "'");
  return c->call(name, args);
}

}  // namespace ui
