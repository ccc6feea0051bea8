// The cost floor of the antenna sweep: a minimal Qt program that moves 20 one-pixel
// labels every 100 ms on a 1024 x 768 window, for the number of seconds given.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  QWidget window;
  window.setFixedSize(1024, 768);
  window.setStyleSheet("background: black");
  std::vector<QLabel*> dots;
  for (int i = 1; i <= 20; ++i) {
    auto* dot = new QLabel(&window);
    dot->setStyleSheet("background: rgb(196, 196, 196)");
    dot->setGeometry(5, 5, 1, 1);
    dots.push_back(dot);
  }
  window.show();
  double angle = 0;
  QTimer sweep;
  QObject::connect(&sweep, &QTimer::timeout, [&] {
    angle += 6;
    double a = angle * M_PI / 180;
    for (int i = 1; i <= 20; ++i) {
      double r = std::sqrt(5400.0 * i);
      dots[i - 1]->move(int(410 + r * std::sin(a)), int(380 - r * std::cos(a)));
    }
  });
  sweep.start(100);
  QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
  return app.exec();
}
