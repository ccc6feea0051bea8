// The application-wide event filter: what a window manager would do for the program's
// windows (activation on a press, hot keys and Alt+F4 of the active window, the manual
// drag), and the replaceable event function that sees every press and release.
#include <QApplication>
#include <QKeyEvent>

#include "ui/internal.h"
#include "ui/system.h"

namespace ui {

using namespace detail;

namespace {

// Application-wide filter: hot keys and Alt+F4 of the active window, the window
// manager's close request, and the manual window drag.
class AppFilter : public QObject {
 public:
  bool eventFilter(QObject* obj, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        return key(obj, static_cast<QKeyEvent*>(event));
      case QEvent::MouseMove: {
        for (Window* w : Registry::get().windows())
          if (w->dragging) {
            auto* me = static_cast<QMouseEvent*>(event);
            QPoint to = w->drag_origin + (me->globalPosition().toPoint() - w->drag_start);
            w->col = to.x();
            w->row = to.y();
            w->place();
            return true;
          }
        return false;
      }
      case QEvent::Show:
        if (QWidget* w = widget_receiving(obj); w && w->isWindow()) bring_to_front(w);
        return false;
      case QEvent::WindowActivate:
        if (QWidget* w = widget_receiving(obj); w && w->isWindow()) note_activation(w);
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        // A press activates its window before its actions run, so that they (a drag by
        // the caption) and the keys after it find it active. A window that a modal box
        // blocks gets no press at all.
        QWidget* widget = widget_receiving(obj);
        if (widget && event->type() == QEvent::MouseButtonPress) activate(widget->window());
        auto& reg = Registry::get();
        reg.last_mouse = me->globalPosition().toPoint();
        bool press = event->type() == QEvent::MouseButtonPress;
        if (press)
          reg.last_press = reg.last_mouse;
        else
          for (Window* w : reg.windows()) w->dragging = false;
        // The event function sees the messages that reach a window's own surface. The
        // toolkit hands a release to the window that had the press, wherever the pointer
        // went: it counts for the window whose own area lies under the pointer, if any.
        Window* win = window_itself(obj);
        if (win && !press) win = own_area_at(reg.last_mouse);
        if (win && !win->released && reg.event_function && me->button() == Qt::LeftButton) {
          std::string name = win->name();
          EventFunction fn = reg.event_function;
          int result = 0;
          run_action(name, "",
                     [&] { result = fn(name, press ? kLeftButtonDown : kLeftButtonUp, 1, 0); });
          return result != 0;
        }
        return false;
      }
      default:
        return false;
    }
  }

 private:
  // The widget that an event comes to; none when it comes to something else. Found
  // without a call on the receiver: keys and clicks in a page go on to the browser
  // engine's own items, which are built without run-time type data, and a cast of one
  // stops the program (the undefined-behaviour checker, or a crash in a release build).
  static QWidget* widget_receiving(const QObject* obj) {
    for (QWidget* w : QApplication::allWidgets())
      if (static_cast<const QObject*>(w) == obj) return w;
    return nullptr;
  }

  // The program's window when the event comes to the window itself, not to a control.
  static Window* window_itself(const QObject* obj) {
    for (Window* w : Registry::get().windows())
      if (static_cast<const QObject*>(w) == obj) return w;
    return nullptr;
  }

  bool key(QObject* obj, QKeyEvent* e) {
    QWidget* widget = widget_receiving(obj);
    Window* w = top_window_of(widget);
    if (!w || w->released) return false;
    if (QWidget* active = active_top_level(); active && top_window_of(active) != w) return false;
    QKeySequence pressed(e->keyCombination());
    if (pressed == QKeySequence(Qt::ALT | Qt::Key_F4)) {
      run_alt_f4(w);
      return true;
    }
    for (auto& [seq, action] : w->hot_keys) {
      if (seq == pressed) {
        Action a = action;
        run_action(w->name(), "", a);
        return true;
      }
    }
    return false;
  }
};

}  // namespace

namespace detail {
void install_event_filter() {
  static AppFilter filter;
  qApp->removeEventFilter(&filter);
  qApp->installEventFilter(&filter);
}
}  // namespace detail

void set_event_function(EventFunction function) {
  Registry::get().event_function = std::move(function);
}

int default_event_function(const std::string&, int, long long, long long) {
  return 0;
}

Point cursor_position() {
  QPoint p = Registry::get().last_mouse;
  if (p.isNull()) p = QCursor::pos();
  return {double(p.y()), double(p.x())};
}

Size frame_size() {
  return {0, 0};
}

}  // namespace ui
