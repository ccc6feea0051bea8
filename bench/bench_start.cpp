// Start window: time from the start procedure to the window's first finished paint,
// printed by one process run; and the cost of one paint of a start-window button.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/start.h"
#include "shell/buttonpaint.h"
#include "shell/globals.h"
#include "ui/picture.h"
#include "ui/system.h"
#include "ui/testing.h"

using namespace shell;
using namespace app;

namespace {

QElapsedTimer g_clock;

// Reports when the start window has been painted for the first time.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() == QEvent::Paint && obj == ui::testing::window_widget("WinSpl")) {
      QTimer::singleShot(0, [] {
        std::printf("start window painted %.2f ms after the start procedure began\n",
                    g_clock.nsecsElapsed() / 1e6);
        std::fflush(stdout);
        _exit(0);
      });
    }
    return false;
  }
};

void start_window_paint(int argc, char** argv) {
  ui::toolkit_startup(argc, argv);
  static FirstPaint spy;
  qApp->installEventFilter(&spy);
  g_clock.start();
  MAIN();
}

void BM_StartButtonPaint(benchmark::State& state) {
  set_run_look();
  QImage canvas(182, 24, QImage::Format_ARGB32_Premultiplied);
  ui::ButtonRecord record;
  record.window = "WinSpl";
  record.control = "TitbtnR";
  record.caption = "Имитатор радара";
  record.font = {"Times", 11};
  int hot = 0;
  for (auto _ : state) {
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.translate(1, 1);
    ui::detail::PainterSurface surface(p);
    ui::DrawRequest req;
    req.window = "WinSpl";
    req.surface = &surface;
    req.button = &record;
    req.right = 180;
    req.bottom = 22;
    record.hot = (++hot & 1) != 0;
    benchmark::DoNotOptimize(OWNBUTTONPAINT(req));
  }
}
BENCHMARK(BM_StartButtonPaint);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--start-window") == 0) {
    start_window_paint(argc, argv);
    return 1;
  }
  int qargc = 1;
  ui::toolkit_init(qargc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
