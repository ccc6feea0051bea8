// The order of the program's windows on screen and which of them is active, kept by the
// layer itself: a window manager only takes requests, and a bare X server (kiosk
// sessions, CI) has none.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "ui/internal.h"

namespace ui::detail {

namespace {

// Bands from bottom to top: the main window, which owns every other; ordinary
// windows; topmost windows; modal boxes, which must never hide behind what they block.
int band_of(const QWidget* w) {
  if (w == Registry::get().main_window()) return 0;
  if (w->windowModality() != Qt::NonModal || qobject_cast<const QMessageBox*>(w)) return 3;
  if (w->windowFlags() & Qt::WindowStaysOnTopHint) return 2;
  return 1;
}

bool stacked_kind(const QWidget* w) {
  if (!w || !w->isWindow()) return false;
  const Qt::WindowType type = w->windowType();
  return type == Qt::Window || type == Qt::Dialog;
}

std::vector<QPointer<QWidget>>& order() {
  static std::vector<QPointer<QWidget>> bottom_to_top;
  return bottom_to_top;
}

// The window last activated, by the layer or by the platform. The platform reports an
// activation only after the event that asked for it, while the action of a press must
// already see its window active.
QPointer<QWidget>& activated() {
  static QPointer<QWidget> window;
  return window;
}

}  // namespace

void bring_to_front(QWidget* w) {
  if (!stacked_kind(w)) return;
  auto& z = order();
  const int band = band_of(w);
  auto self = std::find(z.begin(), z.end(), w);
  if (self != z.end() && w->isVisible() &&
      std::all_of(self + 1, z.end(), [band](const QPointer<QWidget>& p) {
        return p && p->isVisible() && band_of(p) > band;
      }))
    return;  // already in front of its band
  std::erase_if(z, [w](const QPointer<QWidget>& p) { return !p || p == w || !p->isVisible(); });
  if (!w->isVisible()) return;
  auto at = std::find_if(z.begin(), z.end(),
                         [band](const QPointer<QWidget>& p) { return band_of(p) > band; });
  std::size_t index = std::size_t(at - z.begin());
  z.insert(at, w);
  // Raising a window puts it on top of the whole screen; raising it and then every
  // window above it in order leaves each band over the ones below.
  for (std::size_t i = index; i < z.size(); ++i) z[i]->raise();
}

void activate(QWidget* w) {
  if (!stacked_kind(w)) return;
  bring_to_front(w);
  if (activated() == w && QApplication::activeWindow() == w) return;
  activated() = w;
  w->activateWindow();
}

void activate_front_window() {
  const auto& z = order();
  for (auto it = z.rbegin(); it != z.rend(); ++it)
    if (*it && (*it)->isVisible()) {
      activate(*it);
      return;
    }
}

void note_activation(QWidget* w) {
  if (stacked_kind(w) && w->isVisible()) activated() = w;
}

QWidget* active_top_level() {
  QWidget* w = activated();
  return w && w->isVisible() ? w : QApplication::activeWindow();
}

std::vector<QWidget*> stacking_order() {
  std::vector<QWidget*> out;
  for (auto& p : order())
    if (p && p->isVisible()) out.push_back(p);
  return out;
}

}  // namespace ui::detail
