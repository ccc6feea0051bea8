#include "ui/browser.h"

#include <unistd.h>

#include <cstring>

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QTimer>
#include <QUrl>

#include "base/text.h"
#include "ui/internal.h"
#include "ui/webview.h"

// Set by Qt's own modules: the graphics context that the windows and the engine share.
// Private to Qt, and called from set_global_share_context() alone.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

#if defined(__SANITIZE_ADDRESS__)
// The browser engine's own code frees some of its objects through a base of another size
// (a page's WebContentsAdapter as it is torn down), which the address checker stops at.
// Every program that can start a browser links this file, so each sanitized one carries
// this exemption, and only it: every other check stays on.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "new_delete_type_mismatch=0";
}
#endif

namespace ui::detail {

namespace {

// Chromium refuses to run as root with its sandbox on; for every other user it stays
// on. Read once, when the first browser starts the engine.
void prepare_engine() {
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// The one use of Qt's private setter. Qt's public way, Qt::AA_ShareOpenGLContexts, has
// the application object make the context at the start, which loads the graphics driver
// before the first window: on a bare X server the start window's first paint then came
// at 2.07 times the cost of the same window in plain Qt (0.311 s against 0.152 s, medians
// of 21 whole-process runs taken in turn), against 1.04 times with the context made here.
void set_global_share_context(QOpenGLContext* context) {
  qt_gl_set_global_share_context(context);
}

// The engine draws through a graphics context shared with the windows, made when the
// first browser is defined, so that only that browser waits for the graphics driver.
void share_graphics_context() {
  static QOpenGLContext* shared = nullptr;
  if (QOpenGLContext::globalShareContext()) return;
  shared = new QOpenGLContext;
  shared->setFormat(QSurfaceFormat::defaultFormat());
  shared->create();
  set_global_share_context(shared);
  qAddPostRoutine([] {
    if (QOpenGLContext::globalShareContext() == shared) set_global_share_context(nullptr);
    delete shared;
    shared = nullptr;
  });
}

// The web view's module, beside the program.
using MakeWebView = WebView* (*)(QWidget*);
MakeWebView web_view_maker() {
  static const MakeWebView make = [] {
    prepare_engine();
    share_graphics_context();
    QLibrary module(QCoreApplication::applicationDirPath() + "/orvex_webview");
    if (auto make = reinterpret_cast<MakeWebView>(module.resolve("orvex_make_web_view")))
      return make;
    throw std::runtime_error("The browser cannot be started: " + us(module.errorString()));
  }();
  return make;
}

// Ready states as the automation object reports them.
constexpr int kLoading = 1;
constexpr int kComplete = 4;

// HTML given as text is loaded as a data address in UTF-8, which wins over a
// character-set line inside the page; files are read as the page itself declares.
QUrl html_address(const std::string& html) {
  return QUrl(
      QStringLiteral("data:text/html;charset=utf-8;base64,") +
      QString::fromLatin1(QByteArray::fromRawData(html.data(), qsizetype(html.size())).toBase64()));
}

QUrl address_of(const std::string& address) {
  if (base::text_begins(base::lower(address.substr(0, 6)), "about:")) {
    std::string rest = address.substr(6);
    if (base::lower(rest) == "blank") return QUrl(QStringLiteral("about:blank"));
    return html_address(rest);
  }
  QUrl url(qs(address));
  if (url.scheme().size() > 1) return url;  // a one-letter scheme is a drive, not a scheme
  return QUrl::fromLocalFile(qs(address));
}

std::string signal_text(int signal) {
  const char* name = ::strsignal(signal);
  return std::to_string(signal) + (name ? std::string(" (") + name + ")" : std::string());
}

// Why a page went, in the user's words.
std::string render_end_text(const RenderEnd& end) {
  const std::string process = "процесс браузера, показывавший страницу, ";
  switch (end.kind) {
    case RenderEnd::Kind::normal:
      return process + "завершился";
    case RenderEnd::Kind::abnormal:
      return process + "завершился с кодом выхода " + std::to_string(end.code);
    case RenderEnd::Kind::crashed:
      return process + "завершился аварийно по сигналу " + signal_text(end.code);
    case RenderEnd::Kind::killed:
      return process + "остановлен сигналом " + signal_text(end.code);
  }
  return process + "завершился";
}

class Browser : public Control {
 public:
  Browser(Window* w, const BrowserSpec& spec)
      : Control(w, spec.name), view_(web_view_maker()(w)), on_lost_(spec.on_lost) {
    row = spec.row;
    col = spec.col;
    width = spec.width;
    height = spec.height;
    view_->on_load_ended([this](const QUrl& url) { load_ended(url); });
    view_->on_render_ended([this](const RenderEnd& end) { render_ended(end); });
  }
  // The view outlives this object by a little (the window deletes its child widgets
  // after its controls), so it must not report to it any more.
  ~Browser() override {
    view_->on_load_ended(nullptr);
    view_->on_render_ended(nullptr);
  }
  QWidget* widget() const override { return view_->widget(); }
  void shutdown() override { view_->stop(); }

  void load(const QUrl& url, const std::string& shown) {
    location_ = shown;
    pending_ = url;
    ready_ = kLoading;
    reloads_ = 0;
    lost_ = reloading_ = false;
    ++loads_;
    view_->load(url);
  }
  void navigate(const std::string& address) { load(address_of(address), address); }
  void write(const std::string& html) { load(html_address(html), location_); }
  int ready() const { return ready_; }
  bool lost() const { return lost_; }

  Value call(const std::string& method, const Array& args) override {
    std::string m = key_of(method);
    std::string arg = args.empty() ? std::string() : args[0].text();
    if (m == "navigate" || m == "navigate2") {
      navigate(arg);
      return {};
    }
    if (m == "write") {
      write(arg);
      return {};
    }
    if (m == "stop") {
      view_->stop();
      return {};
    }
    return Control::call(method, args);
  }
  const Properties& properties() const override;

 private:
  void load_ended(const QUrl& url) {
    if (url != pending_ &&
        url.toString(QUrl::FullyEncoded) != pending_.toString(QUrl::FullyEncoded))
      return;  // an earlier load that the latest one replaced
    // What ends before the lost page is loaded again is what was left of the old load.
    if (lost_ && !reloading_) return;
    lost_ = reloading_ = false;
    ready_ = kComplete;
  }
  // The page went blank with the process that drew it: until it is loaded again and has
  // come, nothing is taken for a page no longer seen. The new load starts once the
  // engine's report has returned, not inside it.
  void render_ended(const RenderEnd& end) {
    ready_ = kLoading;
    lost_ = true;
    reloading_ = false;
    last_end_ = end;
    QMetaObject::invokeMethod(
        &later_, [this, load = loads_] { bring_back(load); }, Qt::QueuedConnection);
  }
  // A page that ends its process each time it loads is not loaded for ever: after the
  // last new load the window is told, and may go on without it.
  void bring_back(int load) {
    if (load != loads_ || !lost_ || reloading_ || pending_.isEmpty()) return;
    if (reloads_ < kBrowserReloads) {
      ++reloads_;
      reloading_ = true;
      view_->load(pending_);
      return;
    }
    if (!on_lost_) return;
    // The action may release the window, and this browser with it.
    const std::string window = window_->name(), control = name_;
    run_action(window, control, [told = on_lost_, why = render_end_text(last_end_)] { told(why); });
  }

  WebView* view_;
  std::function<void(const std::string&)> on_lost_;
  QUrl pending_;
  std::string location_;
  int ready_ = 0;
  int loads_ = 0;    // pages asked for
  int reloads_ = 0;  // since the page was last asked for
  bool lost_ = false, reloading_ = false;
  RenderEnd last_end_;
  QObject later_;  // what runs after the engine's report goes with this browser
};

const Properties& Browser::properties() const {
  static const Properties table = [] {
    Properties t;
    t.inherit(Control::base_properties());
    auto self = [](const Control& c) -> const Browser& { return static_cast<const Browser&>(c); };
    t.add("ReadyState", [=](const Control& c) { return Value(self(c).ready()); });
    t.add("Busy", [=](const Control& c) { return Value(self(c).ready() != kComplete); });
    t.add("Lost", [=](const Control& c) { return Value(self(c).lost()); });
    t.add("LocationURL", [=](const Control& c) { return Value(self(c).location_); });
    return t;
  }();
  return table;
}

Browser& browser(const std::string& window, const std::string& control) {
  Window* w = Registry::get().window_or_throw(window);
  auto* b = dynamic_cast<Browser*>(w->find(control));
  if (!b)
    throw std::runtime_error("Control '" + control + "' of '" + window + "' is not a browser");
  return *b;
}

}  // namespace

}  // namespace ui::detail

namespace ui {

using namespace detail;

void define_browser(const std::string& window, const BrowserSpec& spec) {
  define_control<Browser>(window, spec);
}

void browser_navigate(const std::string& window, const std::string& control,
                      const std::string& address) {
  browser(window, control).navigate(address);
}

void browser_write_document(const std::string& window, const std::string& control,
                            const std::string& html) {
  browser(window, control).write(html);
}

int browser_ready_state(const std::string& window, const std::string& control) {
  return browser(window, control).ready();
}

bool browser_page_lost(const std::string& window, const std::string& control) {
  return browser(window, control).lost();
}

void drain_message_queue_waiting(int max_ms) {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(std::max(max_ms, 0));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace ui
