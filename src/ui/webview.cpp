// The browser engine's web view, built as a module of its own (see ui/webview.h).
#include "ui/webview.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace ui::detail {

namespace {

// Maps the page's render-process status to RenderEnd's kinds; the return after the switch covers
// any value outside the four cases, which is reported as abnormal.
RenderEnd::Kind kind_of(QWebEnginePage::RenderProcessTerminationStatus status) {
  switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
      return RenderEnd::Kind::normal;
    case QWebEnginePage::AbnormalTerminationStatus:
      return RenderEnd::Kind::abnormal;
    case QWebEnginePage::CrashedTerminationStatus:
      return RenderEnd::Kind::crashed;
    case QWebEnginePage::KilledTerminationStatus:
      return RenderEnd::Kind::killed;
  }
  return RenderEnd::Kind::abnormal;
}

class View : public QWebEngineView, public WebView {
 public:
  explicit View(QWidget* parent) : QWebEngineView(parent) {
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(page(), &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) {
              // Every loading change except a start reaches the listener, so it hears once for
              // each load that ends, whether the load finished, stopped or failed.
              if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus && told_)
                told_(info.url());
            });
    connect(page(), &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
              // The exit code or signal number comes from the engine unchanged; with no listener
              // set, the event is dropped.
              if (render_ended_) render_ended_({kind_of(status), code});
            });
  }
  QWidget* widget() override { return this; }
  void load(const QUrl& url) override { setUrl(url); }
  void stop() override { QWebEngineView::stop(); }
  void on_load_ended(std::function<void(const QUrl&)> told) override { told_ = std::move(told); }
  void on_render_ended(std::function<void(const RenderEnd&)> told) override {
    render_ended_ = std::move(told);
  }

 private:
  std::function<void(const QUrl&)> told_;
  std::function<void(const RenderEnd&)> render_ended_;
};

}  // namespace

}  // namespace ui::detail

// C linkage keeps the symbol's name unmangled, so the module's entry can be looked up by that
// plain name; the view is created as a Qt child of parent.
extern "C" ui::detail::WebView* orvex_make_web_view(QWidget* parent) {
  return new ui::detail::View(parent);
}
