/*
 * Label, image, owner-drawn button, hyperlink and timer controls: each Control subclass makes its
 * widget (or, for the timer, a QTimer) as a child of the window, copies the spec's position and
 * size into row, col, width and height, and turns clicks into run_action calls with copied window
 * and control names. Each class builds its property table once on first use and shares it across
 * instances. The owner-drawn button draws nothing itself: it hands a DrawRequest to the painter
 * stored in the Registry by set_button_painter. The public define_ functions pass each spec to
 * define_control.
 */
#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <cmath>

#include "base/text.h"
#include "ui/internal.h"
#include "ui/picture.h"
#include "ui/pixels.h"
#include "ui/system.h"

namespace ui::detail {

namespace {

// ---- Label ----

constexpr int kSunkenEdge = 2;
// Grey shades for the four lines of the sunken edge drawn by sunken_edge.
const QColor kEdgeShadow(128, 128, 128), kEdgeHighlight(255, 255, 255), kEdgeDarkShadow(64, 64, 64),
    kEdgeLight(192, 192, 192);

// The widget holds its own copy of the spec; the Label and Hyperlink properties edit that copy and
// repaint, so the copy is what the label shows.
class LabelWidget : public QWidget {
 public:
  LabelWidget(QWidget* parent, const LabelSpec& spec) : QWidget(parent), spec(spec) {
    // Qt does not clear the widget before painting, so a transparent label, which skips the fill,
    // leaves what lies beneath it showing.
    setAttribute(Qt::WA_NoSystemBackground);
    if (spec.blink) start_blink();
    if (!spec.tooltip.empty()) setToolTip(qs(spec.tooltip));
  }
  LabelSpec spec;
  bool blink_on = true;
  QTimer* blinker = nullptr;
  std::function<void()> clicked;

  // The timer is made on the first call only; each call restarts it in the shown phase, and at 500
  // ms a phase a full blink takes one second.
  void start_blink() {
    if (!blinker) {
      blinker = new QTimer(this);
      blinker->setInterval(500);
      connect(blinker, &QTimer::timeout, this, [this] {
        blink_on = !blink_on;
        update();
      });
    }
    blink_on = true;
    blinker->start();
  }
  // Stopping leaves the label in its shown phase and repaints, so it never stays hidden.
  void stop_blink() {
    if (blinker) blinker->stop();
    blink_on = true;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // A blinking label is hidden whole in its off phase, box and border included.
    if (!blink_on) return;
    QPainter p(this);
    if (!spec.transparent) p.fillRect(rect(), qcolour(spec.back));
    QRect area = rect();
    if (spec.sunken) {
      sunken_edge(p);
      // Text is kept inside the two-pixel edge on every side.
      area = rect().adjusted(kSunkenEdge, kSunkenEdge, -kSunkenEdge, -kSunkenEdge);
    } else if (spec.border) {
      p.setPen(QPen(QColor(0, 0, 0), 0));
      // The rectangle is one pixel short because an outline drawn with a cosmetic pen covers width
      // + 1 pixels; for a 100 × 20 label it spans pixels 0–99 and 0–19.
      p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // Blanks without an underline leave no mark (the sweep's and the echoes' dots).
    if (spec.text.find_first_not_of(' ') == std::string::npos && !spec.font.underline) return;
    p.setFont(qfont(spec.font));
    p.setPen(qcolour(spec.fore));
    const Qt::Alignment across = spec.align == Align::centre  ? Qt::AlignHCenter
                                 : spec.align == Align::right ? Qt::AlignRight
                                                              : Qt::AlignLeft;
    // Wrapping uses the width inside any edge; without wrap the width passed is 0.
    draw_lines(p, area, across, shown_lines(spec.font, spec.text, spec.wrap ? area.width() : 0));
  }
  // The classic sunken edge: shadow over highlight outside, dark shadow over light
  // inside; the bottom and right lines run to the corners.
  void sunken_edge(QPainter& p) {
    // r and b are the last pixel column and row; for an 80 × 20 label, r = 79 and b = 19, so the
    // outer shadow runs from (0,0) to (78,0) and the highlight along row 19 from 0 to 79.
    const int r = width() - 1, b = height() - 1;
    auto line = [&p](QColor c, int x1, int y1, int x2, int y2) {
      p.setPen(QPen(c, 0));
      p.drawLine(x1, y1, x2, y2);
    };
    line(kEdgeShadow, 0, 0, r - 1, 0);
    line(kEdgeShadow, 0, 0, 0, b - 1);
    line(kEdgeHighlight, 0, b, r, b);
    line(kEdgeHighlight, r, 0, r, b);
    line(kEdgeDarkShadow, 1, 1, r - 2, 1);
    line(kEdgeDarkShadow, 1, 1, 1, b - 2);
    line(kEdgeLight, 1, b - 1, r - 1, b - 1);
    line(kEdgeLight, r - 1, 1, r - 1, b - 1);
  }
  // A left click is taken only when a handler is set; otherwise the press goes on to QWidget's
  // handling.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && clicked)
      clicked();
    else
      QWidget::mousePressEvent(e);
  }
};

class Label : public Control {
 public:
  Label(Window* w, const LabelSpec& spec) : Control(w, spec.name) {
    widget_ = new LabelWidget(w, spec);
    row = spec.row;
    col = spec.col;
    width = spec.width;
    height = spec.height;
    if (spec.on_click) {
      std::string win = w->name(), name = spec.name;
      Action a = spec.on_click;
      widget_->clicked = [win, name, a] { run_action(win, name, a); };
    }
    // Fitting happens after the spec's size has been copied, so autosize replaces that width and
    // height.
    if (spec.autosize) fit();
  }
  QWidget* widget() const override { return widget_; }
  // Clicks are taken only when an on_click action was given.
  bool takes_clicks() const override { return bool(widget_->clicked); }
  const Properties& properties() const override;

  // Width is the widest shown line measured inside a large box, height the line count times the
  // line pitch, each plus 4 for a sunken edge: two lines at a 16-pixel pitch in a sunken label
  // give a height of 36.
  void fit() {
    const QFont f = qfont(widget_->spec.font);
    QFontMetrics m(f);
    const QStringList lines = shown_lines(widget_->spec.font, widget_->spec.text);
    int widest = 0;
    for (const QString& l : lines)
      widest = std::max(
          widest,
          m.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, l).width());
    const int edge = widget_->spec.sunken ? 2 * kSunkenEdge : 0;
    width = widest + edge;
    height = int(lines.size()) * line_pitch(f) + edge;
    apply_geometry();
  }
  // The property setters below, except Blink, end here: refit when autosizing, then repaint.
  void changed() {
    if (widget_->spec.autosize) fit();
    widget_->update();
  }

  LabelWidget* widget_;
};

const Properties& Label::properties() const {
  static const Properties table = [] {
    Properties t;
    t.inherit(Control::base_properties());
    auto spec = [](const Control& c) -> LabelSpec& {
      return static_cast<const Label&>(c).widget_->spec;
    };
    auto changed = [](Control& c) { static_cast<Label&>(c).changed(); };
    t.add(
        "Caption", [=](const Control& c) { return Value(spec(c).text); },
        [=](Control& c, const Value& v) {
          // The readouts are written every second, mostly with what they show already.
          std::string text = v.text();
          // Setting the same text returns early, which skips a refit and repaint.
          if (text == spec(c).text) return;
          spec(c).text = std::move(text);
          changed(c);
        });
    t.add(
        "FontColor", [=](const Control& c) { return Value(spec(c).fore); },
        [=](Control& c, const Value& v) {
          spec(c).fore = v.colour();
          changed(c);
        });
    t.add(
        "BackColor", [=](const Control& c) { return Value(spec(c).back); },
        [=](Control& c, const Value& v) {
          spec(c).back = v.colour();
          changed(c);
        });
    t.add(
        "Transparent", [=](const Control& c) { return Value(spec(c).transparent); },
        [=](Control& c, const Value& v) {
          spec(c).transparent = v.flag();
          changed(c);
        });
    t.add(
        "FontName", [=](const Control& c) { return Value(spec(c).font.name); },
        [=](Control& c, const Value& v) {
          spec(c).font.name = v.text();
          changed(c);
        });
    t.add(
        "FontSize", [=](const Control& c) { return Value(spec(c).font.size); },
        [=](Control& c, const Value& v) {
          spec(c).font.size = v.num();
          changed(c);
        });
    t.add(
        "FontBold", [=](const Control& c) { return Value(spec(c).font.bold); },
        [=](Control& c, const Value& v) {
          spec(c).font.bold = v.flag();
          changed(c);
        });
    t.add(
        "Blink", [=](const Control& c) { return Value(spec(c).blink); },
        [=](Control& c, const Value& v) {
          // Blink starts or stops the timer rather than calling changed; stop_blink repaints by
          // itself and the timer repaints on each phase.
          auto* w = static_cast<Label&>(c).widget_;
          w->spec.blink = v.flag();
          if (w->spec.blink)
            w->start_blink();
          else
            w->stop_blink();
        });
    // Read-only: reports the current phase, false only while a blinking label is hidden.
    t.add("BlinkShown",
          [](const Control& c) { return Value(static_cast<const Label&>(c).widget_->blink_on); });
    return t;
  }();
  return table;
}

// ---- Image ----

class ImageWidget : public QWidget {
 public:
  ImageWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_NoSystemBackground); }
  QImage image;
  bool stretch = true;
  std::function<void()> clicked;

 protected:
  void paintEvent(QPaintEvent*) override {
    // A null image, such as one whose resource failed to load, paints nothing, and with no system
    // background nothing is cleared either.
    if (image.isNull()) return;
    QPainter p(this);
    // Smooth scaling is off, so a stretched bitmap keeps hard pixel edges.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Stretched images fill the whole widget; otherwise the image is drawn at its own size from
    // the top-left corner.
    if (stretch)
      p.drawImage(rect(), image);
    else
      p.drawImage(0, 0, image);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && clicked)
      clicked();
    else
      QWidget::mousePressEvent(e);
  }
};

class Image : public Control {
 public:
  Image(Window* w, const ImageSpec& spec) : Control(w, spec.name), bitmap_(spec.bitmap) {
    widget_ = new ImageWidget(w);
    widget_->stretch = spec.stretch;
    row = spec.row;
    col = spec.col;
    width = spec.width;
    height = spec.height;
    load();
    if (spec.on_click) {
      std::string win = w->name(), name = spec.name;
      Action a = spec.on_click;
      widget_->clicked = [win, name, a] { run_action(win, name, a); };
    }
  }
  QWidget* widget() const override { return widget_; }
  // Marks this control as an image for the generic Control code.
  bool is_image() const override { return true; }
  bool takes_clicks() const override { return bool(widget_->clicked); }
  void load() {
    // Bitmaps come from the ":/BITMAP/" resource path by name; a missing name leaves a null image,
    // which draws nothing.
    widget_->image = QImage(qs(":/BITMAP/" + bitmap_));
    widget_->update();
  }
  const Properties& properties() const override {
    static const Properties table = [] {
      Properties t;
      t.inherit(Control::base_properties());
      // Setting Picture reloads and repaints at once.
      t.add(
          "Picture", [](const Control& c) { return Value(static_cast<const Image&>(c).bitmap_); },
          [](Control& c, const Value& v) {
            auto& img = static_cast<Image&>(c);
            img.bitmap_ = v.text();
            img.load();
          });
      return t;
    }();
    return table;
  }

 private:
  ImageWidget* widget_;
  std::string bitmap_;
};

// ---- Owner-drawn button ----

class OwnerButtonWidget : public QWidget {
 public:
  OwnerButtonWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }
  // The record is what the registered painter receives; its hot flag is kept up to date here.
  ButtonRecord record;
  bool hot_lighting = true;
  bool pressed = false;
  QImage canvas;  // what the button shows; a pressed paint draws over it
  std::function<void()> clicked;
  // The button's own size; the widget is one pixel larger on every side.
  int inner_w = 0, inner_h = 0;

  // Hit test in widget coordinates, excluding the one-pixel border: with an inner size of 75 × 23,
  // x from 1 to 75 and y from 1 to 23 count as inside.
  bool inside(const QPoint& pos) const {
    return pos.x() >= 1 && pos.y() >= 1 && pos.x() < inner_w + 1 && pos.y() < inner_h + 1;
  }
  // Hot only when hot lighting is on and the button is enabled; it repaints only when the flag
  // actually changes.
  void set_hot(bool hot) {
    hot = hot && hot_lighting && isEnabled();
    if (hot != record.hot) {
      record.hot = hot;
      update();
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QSize outer(inner_w + 2, inner_h + 2);
    // A new canvas is made only when the size changes, and starts out transparent.
    if (canvas.size() != outer) {
      canvas = QImage(outer, QImage::Format_ARGB32_Premultiplied);
      canvas.fill(Qt::transparent);
    }
    int state = (pressed ? kStateSelected : 0) | (isEnabled() ? 0 : kStateDisabled) |
                (hasFocus() ? kStateFocus : 0);
    // The canvas is cleared only when the button is not pressed.
    if (!(state & kStateSelected)) canvas.fill(Qt::transparent);
    {
      QPainter p(&canvas);
      // Shifted by one so the painter's origin is the button's corner and right/bottom are its
      // inner size.
      p.translate(1, 1);
      PainterSurface surface(p);
      DrawRequest req;
      req.control_kind = kKindButton;
      req.action = kDrawEntire;
      req.state = state;
      req.window = record.window;
      req.surface = &surface;
      req.button = &record;
      req.right = inner_w;
      req.bottom = inner_h;
      auto& painter = Registry::get().painter;
      // With no painter registered the canvas stays as it is: transparent unless a pressed frame
      // was left on it.
      if (painter) run_guarded([&] { painter(req); });
    }
    QPainter out(this);
    out.drawImage(0, 0, canvas);
  }
  void mouseMoveEvent(QMouseEvent* e) override { set_hot(inside(e->position().toPoint())); }
  void enterEvent(QEnterEvent* e) override { set_hot(inside(e->position().toPoint())); }
  void leaveEvent(QEvent*) override { set_hot(false); }
  // A press outside the inner area is ignored, so the release that follows does nothing either.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton || !inside(e->position().toPoint())) return;
    pressed = true;
    update();
  }
  // Releasing anywhere ends the press, but the click fires only when the release is inside the
  // button.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton || !pressed) return;
    pressed = false;
    update();
    if (inside(e->position().toPoint()) && clicked) clicked();
  }
  // Space and Return click straight away on key press, with no pressed frame shown.
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return) && clicked)
      clicked();
    else
      QWidget::keyPressEvent(e);
  }
  // Disabling drops any press in progress, so a later release cannot click, and repaints for the
  // disabled state.
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::EnabledChange) {
      if (!isEnabled()) pressed = false;
      update();
    }
    QWidget::changeEvent(e);
  }
};

class OwnerButton : public Control {
 public:
  // The registered painter gets window and control names, caption, font, picture, layout and
  // colours through this record.
  OwnerButton(Window* w, const OwnerButtonSpec& spec) : Control(w, spec.name) {
    widget_ = new OwnerButtonWidget(w);
    auto& r = widget_->record;
    r.window = w->name();
    r.control = spec.name;
    r.caption = spec.caption;
    r.font = spec.font;
    r.picture_name = spec.picture;
    r.picture_is_icon = spec.picture_is_icon;
    r.layout = spec.layout;
    r.has_back = spec.has_back;
    r.back = spec.back;
    r.text_colour = spec.fore;
    if (!spec.picture.empty())
      r.picture = spec.picture_is_icon ? load_icon(spec.picture) : load_bitmap(spec.picture);
    widget_->hot_lighting = spec.hot_lighting;
    if (!spec.tooltip.empty()) widget_->setToolTip(qs(spec.tooltip));
    row = spec.row;
    col = spec.col;
    width = spec.width;
    height = spec.height;
    if (spec.on_click) {
      std::string win = w->name(), name = spec.name;
      Action a = spec.on_click;
      widget_->clicked = [win, name, a] { run_action(win, name, a); };
    }
  }
  QWidget* widget() const override { return widget_; }
  // The widget reaches one pixel past the button on every side, where its border lies.
  void apply_geometry() override {
    // Negative sizes clamp to zero; a 75 × 23 button is placed at (pixel(col) − 1, pixel(row) − 1)
    // with a 77 × 25 widget.
    widget_->inner_w = std::max(0, int(width));
    widget_->inner_h = std::max(0, int(height));
    widget_->setGeometry(pixel(col) - 1, pixel(row) - 1, widget_->inner_w + 2,
                         widget_->inner_h + 2);
    widget_->update();
  }
  const Properties& properties() const override {
    static const Properties table = [] {
      Properties t;
      t.inherit(Control::base_properties());
      auto rec = [](const Control& c) -> ButtonRecord& {
        return static_cast<const OwnerButton&>(c).widget_->record;
      };
      auto upd = [](Control& c) { static_cast<OwnerButton&>(c).widget_->update(); };
      t.add(
          "Caption", [=](const Control& c) { return Value(rec(c).caption); },
          [=](Control& c, const Value& v) {
            rec(c).caption = v.text();
            upd(c);
          });
      t.add(
          "Picture", [=](const Control& c) { return Value(rec(c).picture_name); },
          [=](Control& c, const Value& v) {
            auto& r = rec(c);
            r.picture_name = v.text();
            r.picture = r.picture_is_icon ? load_icon(r.picture_name) : load_bitmap(r.picture_name);
            upd(c);
          });
      // Hot and FontColor can be read but not set.
      t.add("Hot", [=](const Control& c) { return Value(rec(c).hot); });
      t.add("FontColor", [=](const Control& c) { return Value(rec(c).text_colour); });
      return t;
    }();
    return table;
  }

  OwnerButtonWidget* widget_;
};

// ---- Hyperlink ----

class Hyperlink : public Control {
 public:
  // Draws through LabelWidget with the underline forced on; border, sunken edge, back colour and
  // wrapping stay at LabelSpec's defaults.
  Hyperlink(Window* w, const HyperlinkSpec& spec) : Control(w, spec.name), url_(spec.url) {
    LabelSpec ls;
    ls.name = spec.name;
    ls.text = spec.text;
    ls.font = spec.font;
    ls.font.underline = true;
    ls.fore = spec.fore;
    ls.transparent = spec.transparent;
    widget_ = new LabelWidget(w, ls);
    widget_->setCursor(Qt::PointingHandCursor);
    row = spec.row;
    col = spec.col;
    width = spec.width;
    height = spec.height;
    // Fitting sets width to the text's bounding width plus 2 and height to the font height.
    if (width <= 0) fit();  // sized to its text
    std::string win = w->name(), name = spec.name, url = spec.url;
    // The click opens the URL through shell_open, run as the control's action; the URL is captured
    // as text.
    widget_->clicked = [win, name, url] { run_action(win, name, [url] { shell_open(url); }); };
  }
  QWidget* widget() const override { return widget_; }
  void fit() {
    QFontMetrics m(qfont(widget_->spec.font));
    QRect r = m.boundingRect(display_text(widget_->spec.font, widget_->spec.text));
    width = r.width() + 2;
    height = m.height();
  }
  const Properties& properties() const override {
    static const Properties table = [] {
      Properties t;
      t.inherit(Control::base_properties());
      // Both properties here can be read but not set.
      t.add("Caption", [](const Control& c) {
        return Value(static_cast<const Hyperlink&>(c).widget_->spec.text);
      });
      t.add("URL", [](const Control& c) { return Value(static_cast<const Hyperlink&>(c).url_); });
      return t;
    }();
    return table;
  }

 private:
  LabelWidget* widget_;
  std::string url_;
};

// ---- Timer ----

class Timer : public Control {
 public:
  // The QTimer is parented to the window; the tick action is kept on this object.
  Timer(Window* w, const TimerSpec& spec) : Control(w, spec.name), action_(spec.on_tick) {
    timer_ = new QTimer(w);
    timer_->setInterval(spec.interval_ms);
    std::string win = w->name(), name = spec.name;
    // The timer is the connection's context, so the connection ends when the timer is deleted.
    QObject::connect(timer_, &QTimer::timeout, timer_, [this, win, name] { tick(win, name); });
    if (spec.enabled) timer_->start();
  }
  void tick(const std::string& win, const std::string& name) { run_action(win, name, action_); }
  void shutdown() override { timer_->stop(); }
  // Qt reports −1 here while the timer is not active.
  int remaining_ms() const { return timer_->remainingTime(); }
  // "tick" runs the action at once and leaves the timer's schedule unchanged.
  Value call(const std::string& method, const Array& args) override {
    if (key_of(method) != "tick") return Control::call(method, args);
    tick(window_->name(), name_);
    return {};
  }
  const Properties& properties() const override {
    // The Timer's table does not inherit the base properties: it has only Name, Enabled and
    // Interval.
    static const Properties table = [] {
      Properties t;
      t.add("Name", [](const Control& c) { return Value(c.name()); });
      t.add(
          "Enabled",
          [](const Control& c) { return Value(static_cast<const Timer&>(c).timer_->isActive()); },
          [](Control& c, const Value& v) {
            auto* tm = static_cast<Timer&>(c).timer_;
            if (v.flag()) {
              // Enabling a running timer leaves its countdown as it is; only a stopped one is
              // started.
              if (!tm->isActive()) tm->start();
            } else {
              tm->stop();
            }
          });
      t.add(
          "Interval",
          [](const Control& c) { return Value(static_cast<const Timer&>(c).timer_->interval()); },
          [](Control& c, const Value& v) {
            // The interval is truncated to whole milliseconds.
            static_cast<Timer&>(c).timer_->setInterval(int(v.num()));
          });
      return t;
    }();
    return table;
  }

 private:
  QTimer* timer_;
  Action action_;
};

}  // namespace

}  // namespace ui::detail

namespace ui {

using namespace detail;

void define_label(const std::string& window, const LabelSpec& spec) {
  define_control<Label>(window, spec);
}

void define_image(const std::string& window, const ImageSpec& spec) {
  define_control<Image>(window, spec);
}

void define_owner_button(const std::string& window, const OwnerButtonSpec& spec) {
  define_control<OwnerButton>(window, spec);
}

void define_hyperlink(const std::string& window, const HyperlinkSpec& spec) {
  define_control<Hyperlink>(window, spec);
}

void define_timer(const std::string& window, const TimerSpec& spec) {
  define_control<Timer>(window, spec);
}

// Runs the timer's action now, through the same "tick" method that call_method reaches.
void fire_timer(const std::string& window, const std::string& timer) {
  call_method(window, timer, "tick");
}

// One painter is shared by every owner-drawn button; an empty one leaves them undrawn.
void set_button_painter(ButtonPainter painter) {
  Registry::get().painter = std::move(painter);
}

}  // namespace ui

#include "ui/testing.h"

namespace ui::testing {

// Throws when the named control is not a Timer.
int timer_remaining_ms(const std::string& window, const std::string& timer) {
  auto* t =
      dynamic_cast<detail::Timer*>(detail::Registry::get().window_or_throw(window)->find(timer));
  if (!t) throw std::runtime_error("Control '" + timer + "' of '" + window + "' is not a timer");
  return t->remaining_ms();
}

}  // namespace ui::testing
