// The web view behind the browser control. The browser engine's libraries take long to
// load, so the view lives in a module of its own beside the program, loaded when the
// first browser is defined: a program that shows none never loads the engine.
#pragma once

#include <functional>

class QUrl;
class QWidget;

namespace ui::detail {

// How the engine's process that drew a page ended.
struct RenderEnd {
  enum class Kind { normal, abnormal, crashed, killed } kind = Kind::normal;
  int code = 0;  // the exit code, or the signal's number for a crash or a kill
};

class WebView {
 public:
  virtual ~WebView() = default;
  virtual QWidget* widget() = 0;
  virtual void load(const QUrl& url) = 0;
  virtual void stop() = 0;
  // Told the address of every load that ends, finished or failed; empty: no one is.
  virtual void on_load_ended(std::function<void(const QUrl&)> told) = 0;
  // Told when the engine's process that draws the page has ended, which leaves the view
  // blank, and how; empty: no one is.
  virtual void on_render_ended(std::function<void(const RenderEnd&)> told) = 0;
};

}  // namespace ui::detail

// The module's one entry: a view on the parent widget, with its context menu off.
extern "C" ui::detail::WebView* orvex_make_web_view(QWidget* parent);
