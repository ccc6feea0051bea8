/*
 * Keeps the program's windows in a registry keyed by case-folded name, with a cache of the last
 * lookup and the definition order, and builds each Window as a Qt widget whose drawing layer lies
 * between its images and its other controls. Actions run through run_action, which pushes the
 * window and control for event_context to read. A release runs the window's release action,
 * unregisters it, shuts its controls down, quits any nested loop on it and defers its deletion.
 * The main window's release first releases every other window, then ends the process.
 */
#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/text.h"
#include "ui/internal.h"
#include "ui/pixels.h"
#include "ui/system.h"

namespace ui::detail {

// Folds in place for plain names, so "Main_Win" gives "main_win"; at the first byte of 0x80 or
// above, the partly folded copy is dropped and base::lower takes the original.
std::string key_of(const std::string& name) {
  // Names are looked up on every tick and are nearly always plain ASCII: those are
  // folded here, anything else by the text layer's full case mapping.
  std::string key = name;
  for (char& c : key) {
    if (static_cast<unsigned char>(c) >= 0x80) return base::lower(name);
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}
QColor qcolour(Colour c) {
  // Each channel keeps only its low eight bits: 256 gives 0 and -1 gives 255.
  return QColor(c.r & 255, c.g & 255, c.b & 255);
}
Colour colour_of(const QColor& c) {
  return {c.red(), c.green(), c.blue()};
}
QString qs(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
std::string us(const QString& s) {
  return s.toStdString();
}

Registry& Registry::get() {
  static Registry registry;
  return registry;
}

Window* Registry::window(const std::string& name) const {
  // The cache compares names exactly, so "MAIN" after "main" misses and goes to the folded map,
  // then becomes the cached name.
  if (last_ && name == last_name_) return last_;
  auto it = windows_.find(key_of(name));
  if (it == windows_.end()) return nullptr;
  last_name_ = name;
  last_ = it->second;
  return last_;
}

Window* Registry::window_or_throw(const std::string& name) const {
  Window* w = window(name);
  if (!w) throw std::runtime_error("Window '" + name + "' is not defined");
  return w;
}

void Registry::add(Window* w) {
  auto key = key_of(w->name());
  // Duplicates are judged after folding, so "Main" and "MAIN" cannot both exist; nothing is stored
  // before the check.
  if (windows_.count(key)) throw std::runtime_error("Window '" + w->name() + "' already exists");
  windows_[key] = w;
  order_.push_back(w);
}

void Registry::remove(Window* w) {
  auto it = windows_.find(key_of(w->name()));
  if (it != windows_.end() && it->second == w) windows_.erase(it);
  std::erase(order_, w);
  if (main_ == w) main_ = nullptr;
  // Without this, the cache would keep handing out the removed window by name.
  if (last_ == w) last_ = nullptr;
}

std::vector<Window*> Registry::windows() const {
  // Returns a copy, so callers may release windows while going through it, as release_window does.
  return order_;
}

void run_action(const std::string& window, const std::string& control, const Action& action) {
  if (!action) return;
  auto& reg = Registry::get();
  // A released window's widgets may still see queued events (focus, activation) until
  // they are deleted; their actions no longer run.
  if (!window.empty() && !reg.window(window)) return;
  reg.contexts.push_back({window, control});
  run_guarded(action);
  reg.contexts.pop_back();
}

// The program's window that a widget lies on; none for widgets of other top-levels,
// such as a message box owned by one of the windows.
Window* top_window_of(QWidget* w) {
  QWidget* top = w ? w->window() : nullptr;
  return dynamic_cast<Window*>(top);
}

namespace {

bool covers(QWidget* w, const QPoint& global) {
  if (!w->isVisible() || !w->frameGeometry().contains(global)) return false;
  // An empty mask means the whole frame counts; otherwise the point, mapped into the widget, must
  // lie inside the shape.
  return w->mask().isEmpty() || w->mask().contains(w->mapFromGlobal(global));
}

}  // namespace

Window* own_area_at(const QPoint& global) {
  // The window in front at that point, in the layer's own order; a message box there
  // is no window's own area.
  const std::vector<QWidget*> z = stacking_order();
  QWidget* top = nullptr;
  // Walks stacking_order from its end, treating the last entry as frontmost, and stops at the
  // first window that covers the point.
  for (auto it = z.rbegin(); it != z.rend() && !top; ++it)
    if (covers(*it, global)) top = *it;
  if (!top)  // shown before the layer kept its order
    for (Window* w : Registry::get().windows())
      if (covers(w, global)) top = w;
  auto* found = dynamic_cast<Window*>(top);
  if (!found || found->released) return nullptr;
  // Goes from the deepest child under the point up to the window: if a widget on that path belongs
  // to a control that takes clicks, the point is that control's, not the window's.
  for (QWidget* at = found->childAt(found->mapFromGlobal(global)); at && at != found;
       at = at->parentWidget())
    for (const auto& c : found->controls())
      if (c->widget() == at && c->takes_clicks()) return nullptr;
  return found;
}

void run_alt_f4(Window* w) {
  // An Alt+F4 hot key replaces the default close: only its action runs, and the window stays
  // unless that action releases it.
  for (auto& [seq, action] : w->hot_keys) {
    if (seq == QKeySequence(Qt::ALT | Qt::Key_F4)) {
      run_action(w->name(), "", action);
      return;
    }
  }
  std::string name = w->name();
  run_guarded([&] { release_window(name); });
}

// ---- Window ----

Window::Window(const WindowSpec& s, QWidget* owner) : QWidget(owner), spec(s), name_(s.name) {
  // No caption means no frame; with a caption, CustomizeWindowHint plus only the title hint asks
  // for a title bar without system buttons.
  Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
  if (s.caption) flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (s.topmost) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  // closeEvent never lets Qt close the widget; deletion belongs to release_one.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(qs(s.title));
  if (s.modal) setWindowModality(Qt::ApplicationModal);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, qcolour(s.back));
  setPalette(pal);
  setAutoFillBackground(true);
  if (!s.icon.empty()) {
    QImage icon(qs(":/ICON/" + s.icon));
    if (icon.isNull()) icon.load(qs(":/BITMAP/" + s.icon));
    if (!icon.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  }
  row = s.row;
  col = s.col;
  set_size(int(s.width), int(s.height));
  place();
  layer = new DrawLayer(this);
  layer->setGeometry(0, 0, std::max(fixed_w, 1), std::max(fixed_h, 1));
}

Window::~Window() = default;

void Window::set_size(int w, int h) {
  // Example: a size of 0 by 40 stores fixed_w 0 and fixed_h 40, which centre_window reads, while
  // the widget is fixed at 1 by 40; negative sizes count as 0.
  fixed_w = std::max(w, 0);
  fixed_h = std::max(h, 0);
  // A zero-sized top-level is not allowed; keep one pixel and hide nothing.
  setFixedSize(std::max(fixed_w, 1), std::max(fixed_h, 1));
}

void Window::place() {
  move(pixel(col), pixel(row));
}

QImage& Window::immediate_layer() {
  QSize want(std::max(width(), 1), std::max(height(), 1));
  if (immediate.isNull()) {
    immediate = QImage(want, QImage::Format_ARGB32_Premultiplied);
    immediate.fill(Qt::transparent);
  } else if (immediate.width() < want.width() || immediate.height() < want.height()) {
    QImage bigger(want.expandedTo(immediate.size()), QImage::Format_ARGB32_Premultiplied);
    bigger.fill(Qt::transparent);
    QPainter p(&bigger);
    p.drawImage(0, 0, immediate);
    immediate = bigger;
  }
  return immediate;
}

Control* Window::find(const std::string& control) const {
  auto it = index_.find(key_of(control));
  return it == index_.end() ? nullptr : it->second;
}

void Window::add(std::unique_ptr<Control> control) {
  // Control names are unique per window after the same folding; on a duplicate, the unique_ptr
  // parameter deletes the control as the exception leaves.
  auto key = key_of(control->name());
  if (index_.count(key))
    throw std::runtime_error("Control '" + control->name() + "' already exists in '" + name_ + "'");
  Control* c = control.get();
  index_[key] = c;
  controls_.push_back(std::move(control));
  if (QWidget* w = c->widget()) {
    // Images lie lowest in definition order, the drawing layers above them, and of
    // the other controls the earlier defined lies on top.
    if (c->is_image()) {
      w->stackUnder(layer);
    } else {
      // The first control is raised over everything, the drawing layer included; each later one
      // goes just under the one before, so controls A, B and C end up A over B over C.
      if (lowest_control_)
        w->stackUnder(lowest_control_);
      else
        w->raise();
      lowest_control_ = w;
    }
    c->apply_geometry();
    w->show();
  }
}

void Window::bring_to_front(Control* control) {
  QWidget* w = control->widget();
  if (!w) return;
  if (control->is_image()) {
    w->stackUnder(layer);
    return;
  }
  // If it stayed the lowest, later controls would be stacked just under it, above all the others;
  // instead, the first other non-image control among the window's children takes its place, and
  // with none it stays.
  if (w == lowest_control_) {
    // The control next above becomes the lowest, under which later ones go.
    for (QObject* o : children()) {
      const bool other_control =
          o != w && std::any_of(controls_.begin(), controls_.end(),
                                [o](const auto& c) { return c->widget() == o && !c->is_image(); });
      if (other_control) {
        lowest_control_ = static_cast<QWidget*>(o);
        break;
      }
    }
  }
  w->raise();
}

void Window::closeEvent(QCloseEvent* event) {
  // Every close request from the window system is refused here; Alt+F4 handling decides instead,
  // and a released window does nothing.
  event->ignore();
  if (!released) run_alt_f4(this);
}

void Window::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && spec.on_click) run_action(name_, "", spec.on_click);
  QWidget::mousePressEvent(event);
}

void Window::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (layer) layer->setGeometry(0, 0, width(), height());
}

DrawLayer::DrawLayer(Window* window) : QWidget(window), window_(window) {
  // Mouse events pass through to whatever lies under the layer, and no background is painted, so
  // only the stored items show.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

void DrawLayer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (const auto& item : window_->stored) {
    // Later items cover earlier ones; lines wider than 1 get round caps, and a line whose ends
    // coincide is drawn as a single point.
    if (auto* line = std::get_if<StoredLine>(&item)) {
      QPen pen(line->pen, line->width);
      pen.setCapStyle(line->width > 1 ? Qt::RoundCap : Qt::FlatCap);
      p.setPen(pen);
      if (line->a == line->b)
        p.drawPoint(line->a);
      else
        p.drawLine(line->a, line->b);
    } else if (auto* g = std::get_if<StoredGradient>(&item)) {
      // QRect's bottom and right are inclusive, so the end lies one pixel past the last row or
      // column: a rect at y 10 with height 20 has bottom 29, and its gradient runs from 10 to 30.
      QLinearGradient grad(g->rect.topLeft(), g->vertical ? g->rect.bottomLeft() + QPoint(0, 1)
                                                          : g->rect.topRight() + QPoint(1, 0));
      grad.setColorAt(0, g->from);
      grad.setColorAt(1, g->to);
      p.fillRect(g->rect, grad);
    } else if (auto* e = std::get_if<StoredEllipse>(&item)) {
      p.setPen(Qt::NoPen);
      p.setBrush(e->colour);
      p.drawEllipse(e->rect);
      p.setBrush(Qt::NoBrush);
    }
  }
  if (!window_->immediate.isNull()) p.drawImage(0, 0, window_->immediate);
}

}  // namespace ui::detail

namespace ui {

using namespace detail;

void define_window(const WindowSpec& spec) {
  auto& reg = Registry::get();
  QWidget* owner = spec.main ? nullptr : reg.main_window();
  auto* w = new Window(spec, owner);
  try {
    reg.add(w);
  } catch (...) {
    delete w;
    throw;
  }
  if (spec.main) reg.set_main(w);
  // Remembers the name so that window_being_defined can report it to later calls.
  reg.defining = spec.name;
}

std::string window_being_defined() {
  return Registry::get().defining;
}

bool window_exists(const std::string& window) {
  return Registry::get().window(window) != nullptr;
}

void show_window_without_waiting(const std::string& window) {
  Window* w = Registry::get().window_or_throw(window);
  w->show();
  activate(w);
  if (w->spec.on_init) run_action(w->name(), "", w->spec.on_init);
}

void run_nested_message_loop(const std::string& window) {
  Window* w = Registry::get().window_or_throw(window);
  QPointer<Window> guard(w);
  QEventLoop loop;
  w->loop = &loop;
  show_window_without_waiting(window);
  // w->loop was set before show, so a release during the init action has already called quit, and
  // a quit before exec does not stop a later exec; the loop is skipped instead.
  if (!guard || guard->released) return;
  loop.exec();
}

namespace {

void release_one(Window* w) {
  // The flag makes a second release a no-op, including one started from the window's own release
  // action.
  if (w->released) return;
  w->released = true;
  // This must come before remove, because run_action skips the actions of windows no longer in the
  // registry.
  if (w->spec.on_release) run_action(w->name(), "", w->spec.on_release);
  Registry::get().remove(w);
  for (auto& c : w->controls()) c->shutdown();
  // Read before hiding; only a window that held the keys passes activation on to the front window.
  const bool had_keys = active_top_level() == w;
  w->hide();
  if (had_keys) activate_front_window();
  if (w->loop) w->loop->quit();
  // Deletion waits for the event loop, so events still queued for its widgets reach live objects.
  w->deleteLater();
}

}  // namespace

void release_window(const std::string& window) {
  auto& reg = Registry::get();
  Window* w = reg.window(window);
  if (!w) return;
  if (w != reg.main_window()) {
    release_one(w);
    return;
  }
  // The main window's release ends the run: every window's release action, then the
  // tables, then the process.
  for (Window* other : reg.windows())
    if (other != w) release_one(other);
  release_one(w);
  end_process(0);
}

void centre_window(const std::string& window) {
  Window* w = Registry::get().window_or_throw(window);
  Size s = screen_size();
  // Wholly on the screen where it fits, its left and top edges on it where it does not.
  w->col = std::max(0, (s.width - w->fixed_w) / 2);
  w->row = std::max(0, (s.height - w->fixed_h) / 2);
  w->place();
}

void rounded_window_region(const std::string& window, int left, int top, int right, int bottom,
                           int ellipse_w, int ellipse_h) {
  Window* w = Registry::get().window_or_throw(window);
  QPainterPath path;
  // Qt takes corner radii, so the ellipse sizes are halved; right and bottom act as exclusive
  // edges, giving a width of right - left.
  path.addRoundedRect(QRectF(left, top, right - left, bottom - top), ellipse_w / 2.0,
                      ellipse_h / 2.0);
  w->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void drag_window(const std::string& window) {
  Window* w = Registry::get().window(window.empty() ? active_window() : window);
  if (!w) return;
  // When the platform will not run the move, the start position and the last press are kept so the
  // window can follow the pointer itself.
  if (w->windowHandle() && w->windowHandle()->startSystemMove()) return;
  // The platform cannot move it: follow the mouse ourselves until the button goes up.
  w->dragging = true;
  w->drag_origin = w->pos();
  w->drag_start = Registry::get().last_press;
}

std::string active_window() {
  // A press activates its window; where no window of the program is active, the window
  // of the event being handled stands for it.
  Window* w = top_window_of(active_top_level());
  if (w) return w->name();
  return event_context().window;
}

void drain_message_queue() {
  // Handles the events already pending and returns without waiting for more.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {
Size g_screen_override;
}

void set_screen_size_for_tests(int width, int height) {
  g_screen_override = {width, height};
}

Size screen_size() {
  // A positive width set for tests wins; with no primary screen, 1024 by 768 is assumed.
  if (g_screen_override.width > 0) return g_screen_override;
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return {1024, 768};
  return {s->geometry().width(), s->geometry().height()};
}

EventContext event_context() {
  auto& c = Registry::get().contexts;
  // Outside any action, the context is empty.
  return c.empty() ? EventContext{} : c.back();
}

void define_hot_key(const std::string& window, const std::string& key, Action action) {
  Window* w = Registry::get().window_or_throw(window);
  w->hot_keys.emplace_back(QKeySequence(qs(key)), std::move(action));
}

void set_focus(const std::string& window, const std::string& control) {
  Window* w = Registry::get().window_or_throw(window);
  Control* c = w->find(control);
  if (c && c->widget()) {
    c->widget()->setFocusPolicy(
        c->widget()->focusPolicy() == Qt::NoFocus ? Qt::ClickFocus : c->widget()->focusPolicy());
    c->widget()->setFocus(Qt::OtherFocusReason);
  }
}

bool control_exists(const std::string& window, const std::string& control) {
  Window* w = Registry::get().window(window);
  return w && w->find(control);
}

}  // namespace ui

#include "ui/testing.h"

namespace ui::testing {

QWidget* window_widget(const std::string& window) {
  return detail::Registry::get().window(window);
}

QWidget* control_widget(const std::string& window, const std::string& control) {
  auto* w = detail::Registry::get().window(window);
  if (!w) return nullptr;
  auto* c = w->find(control);
  return c ? c->widget() : nullptr;
}

std::vector<std::vector<int>> stored_lines(const std::string& window) {
  std::vector<std::vector<int>> out;
  // Reports only lines, in stored order, with y before x to match the row, column form.
  for (const auto& item : detail::Registry::get().window_or_throw(window)->stored)
    if (auto* l = std::get_if<detail::StoredLine>(&item))
      out.push_back({l->a.y(), l->a.x(), l->b.y(), l->b.x(), l->width});
  return out;
}

std::vector<QColor> stored_line_pens(const std::string& window) {
  std::vector<QColor> out;
  for (const auto& item : detail::Registry::get().window_or_throw(window)->stored)
    if (auto* l = std::get_if<detail::StoredLine>(&item)) out.push_back(l->pen);
  return out;
}

QImage grab(const std::string& window) {
  auto* w = detail::Registry::get().window_or_throw(window);
  return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace ui::testing
