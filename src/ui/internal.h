// Qt side of the toolkit layer: the registry of named windows and controls.
#pragma once

#include <QCursor>
#include <QEventLoop>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "ui/controls.h"
#include "ui/paint.h"

class QPainter;

namespace ui::detail {

class Window;

std::string key_of(const std::string& name);  // case-insensitive registry key
QColor qcolour(Colour c);
Colour colour_of(const QColor& c);
QString qs(const std::string& utf8);
std::string us(const QString& s);
QFont qfont(const Font& font);
// Text as drawn: symbol-font characters mapped to the glyphs they show.
QString display_text(const Font& font, const std::string& utf8);
// The lines of a text as drawn: ended at its line breaks and, with a wrap width, at the
// word boundaries that keep each within it; symbol-font characters mapped.
QStringList shown_lines(const Font& font, const std::string& utf8, int wrap_width = 0);
// Lines of text lie one cell height (ascent plus descent) apart: the platform leaves the
// font's line gap out, which Qt's own line spacing adds.
int line_pitch(const QFont& font);
// Draws the lines from the top of area down, each aligned across it, clipped to it.
void draw_lines(QPainter& p, const QRect& area, Qt::Alignment across, const QStringList& lines);
// A cursor resource (":/CURSOR/NAME", a Windows cursor file) with its hot spot; the
// arrow when there is none of that name.
QCursor cursor_resource(const std::string& name);

class Control;

// Named properties of one control kind: getter and setter by case-insensitive name.
class Properties {
 public:
  using Getter = std::function<Value(const Control&)>;
  using Setter = std::function<void(Control&, const Value&)>;
  Properties& add(const std::string& name, Getter get, Setter set = nullptr);
  Properties& inherit(const Properties& base);
  const std::pair<Getter, Setter>* find(const std::string& name) const;

  // Properties addressed with an index (a grid's "ITEM" with a row number).
  using IndexedGetter = std::function<Array(const Control&, int)>;
  using IndexedSetter = std::function<void(Control&, int, const Array&)>;
  Properties& add_indexed(const std::string& name, IndexedGetter get, IndexedSetter set = nullptr);
  const std::pair<IndexedGetter, IndexedSetter>* find_indexed(const std::string& name) const;

 private:
  std::unordered_map<std::string, std::pair<Getter, Setter>> entries_;
  std::unordered_map<std::string, std::pair<IndexedGetter, IndexedSetter>> indexed_;
};

class Control {
 public:
  Control(Window* window, std::string name) : window_(window), name_(std::move(name)) {}
  virtual ~Control() = default;
  const std::string& name() const { return name_; }
  Window* window() const { return window_; }
  virtual QWidget* widget() const { return nullptr; }
  virtual bool is_image() const { return false; }
  // Whether a mouse button over the control is the control's own; labels and pictures
  // without a click action leave it to their window.
  virtual bool takes_clicks() const { return true; }
  virtual const Properties& properties() const { return base_properties(); }
  static const Properties& base_properties();
  virtual Value call(const std::string& method, const Array& args);
  virtual void shutdown() {}  // the window is being released

  // Geometry in window pixels, fractions kept; drawn truncated.
  double row = 0, col = 0, width = 0, height = 0;
  virtual void apply_geometry();
  // A changed position or size: applied now, or once at the end of a batch of
  // properties being set together.
  void place() {
    if (holding_)
      moved_ = true;
    else
      apply_geometry();
  }
  void hold_geometry() { holding_ = true; }
  void release_geometry() {
    holding_ = false;
    if (moved_) apply_geometry();
    moved_ = false;
  }

 protected:
  Window* window_;
  std::string name_;

 private:
  bool holding_ = false, moved_ = false;
};

// One stored drawing, replayed on every repaint.
struct StoredLine {
  QPoint a, b;
  QColor pen;
  int width;
};
struct StoredGradient {
  QRect rect;
  QColor from, to;
  bool vertical;
};
struct StoredEllipse {
  QRect rect;
  QColor colour;
};
using StoredItem = std::variant<StoredLine, StoredGradient, StoredEllipse>;

class DrawLayer;

class Window : public QWidget {
  Q_OBJECT
 public:
  Window(const WindowSpec& spec, QWidget* owner);
  ~Window() override;

  const std::string& name() const { return name_; }
  Control* find(const std::string& control) const;
  void add(std::unique_ptr<Control> control);
  // Puts a control above the others of its kind: an image stays beneath the drawings.
  void bring_to_front(Control* control);
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

  WindowSpec spec;
  double row = 0, col = 0;
  int fixed_w = 0, fixed_h = 0;
  void set_size(int w, int h);
  void place();

  std::vector<StoredItem> stored;
  QImage immediate;  // transparent layer that immediate drawings paint into
  QImage& immediate_layer();
  DrawLayer* layer = nullptr;

  QPointer<QEventLoop> loop;
  bool released = false;
  std::vector<std::pair<QKeySequence, Action>> hot_keys;

  // Manual window drag where the platform cannot move windows itself.
  bool dragging = false;
  QPoint drag_origin, drag_start;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::string name_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::unordered_map<std::string, Control*> index_;
  QWidget* lowest_control_ = nullptr;  // the last non-image control defined
};

class DrawLayer : public QWidget {
 public:
  explicit DrawLayer(Window* window);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Window* window_;
};

// Registry and shared state of the layer.
class Registry {
 public:
  static Registry& get();
  Window* window(const std::string& name) const;
  Window* window_or_throw(const std::string& name) const;
  void add(Window* w);
  void remove(Window* w);
  std::vector<Window*> windows() const;
  Window* main_window() const { return main_; }
  void set_main(Window* w) { main_ = w; }

  std::vector<EventContext> contexts;
  std::string defining;
  QPoint last_press;  // global position of the last mouse button press
  QPoint last_mouse;  // global position of the last mouse message
  EventFunction event_function;
  ButtonPainter painter;
  std::vector<std::function<void()>> shutdown_actions;

 private:
  std::map<std::string, Window*> windows_;
  std::vector<Window*> order_;
  Window* main_ = nullptr;
  // The window found last, with the name it was asked by: the ticks ask for the same one.
  mutable std::string last_name_;
  mutable Window* last_ = nullptr;
};

// Runs a system action for (window, control) inside the guard and the event context.
void run_action(const std::string& window, const std::string& control, const Action& action);

// Defines a control of kind C from its spec on the named window.
template <class C, class Spec>
void define_control(const std::string& window, const Spec& spec) {
  Window* w = Registry::get().window_or_throw(window);
  w->add(std::make_unique<C>(w, spec));
}

Window* top_window_of(QWidget* w);
// The program's window whose own area lies at a screen point: the window there, when
// the point is not over one of its controls that takes clicks; null otherwise.
Window* own_area_at(const QPoint& global);

// Input controls: got-focus and lost-focus actions run for the (window, control) of
// the widget, and the background ("BackColor") lives in the widget's palette.
void watch_focus(QWidget* widget, Window* window, const std::string& control, const Action& got,
                 const Action& lost);
void set_input_back(QWidget* widget, Colour back);
Colour input_back(const QWidget* widget);
void style_input(QWidget* widget, const Font& font, Colour back, Colour fore);
// The properties of every one-line text field: "Value" and "Text" (its text),
// "BackColor" and "CARETPOS" (0 before the first character).
void add_line_edit_properties(Properties& table, std::function<QLineEdit*(const Control&)> edit);
// Puts a shown top-level in front of the windows of its band (ordinary, topmost, modal)
// and keeps every higher band above it.
void bring_to_front(QWidget* top_level);
// Makes a shown top-level the active window, as a window manager would: in front of its
// band, with the keyboard focus, and the one active_top_level() names from now on.
void activate(QWidget* top_level);
// An activation the platform reported.
void note_activation(QWidget* top_level);
// Activates the window in front of those shown: what takes the keys when the active
// window goes, as a window manager hands them back to the window a box was over.
void activate_front_window();
// The active top-level: the one activated last while it is shown, else the platform's.
QWidget* active_top_level();
// The program's shown top-levels as the layer stacked them, bottom to top.
std::vector<QWidget*> stacking_order();
void run_alt_f4(Window* w);

// Start-up pieces: the layer's application-wide event filter, the report that a fatal
// signal appends to the log file, and the instance lock (true when another process of
// this executable holds it).
void install_event_filter();
void install_fatal_signal_report(const std::string& log);
void fatal_signal(int sig);  // the handler of the signals reported
bool take_instance_lock();
void release_instance_lock();  // the last thing the process does before it ends

}  // namespace ui::detail
