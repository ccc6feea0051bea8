// The cost floor of the start window: a plain Qt Widgets program that builds the same
// window (520 x 220, rounded, the two stretched pictures, the six labels, the six
// gradient buttons and the link, in the same fonts and colours) and prints the time from
// the start of its building to its first finished paint, as bench_start does.
//   start_floor [--grab FILE]   (FILE: the window as painted, for comparing the looks)
#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// Sizes are set in pixels, not points, so the text keeps its size whatever the screen's DPI;
// PreferMatch asks for the exact size given.
QFont font_of(const char* family, int pixels, bool bold = false, bool underline = false) {
  QFont f(family);
  f.setPixelSize(pixels);
  f.setBold(bold);
  f.setUnderline(underline);
  f.setStyleStrategy(QFont::PreferMatch);
  return f;
}

class Picture : public QWidget {
 public:
  Picture(QWidget* parent, const QString& resource, QRect at) : QWidget(parent), image_(resource) {
    // No background is filled before paintEvent: the image covers the whole rect, stretched to it.
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(at);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(rect(), image_);
  }

 private:
  QImage image_;
};

// Text lines one cell height (ascent plus descent) apart, each centred or left-aligned.
class Text : public QWidget {
 public:
  Text(QWidget* parent, QRect at, QStringList lines, QFont f, QColor colour, bool centre = true)
      : QWidget(parent), lines_(lines), font_(f), colour_(colour), centre_(centre) {
    // With no background filled, pixels not covered by text keep whatever lies beneath, which lets
    // a text sit over its shadow.
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(at);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(font_);
    p.setPen(colour_);
    // Line i starts at i × pitch, and its rect shrinks by the same amount so it ends at the
    // widget's bottom.
    const int pitch = QFontMetrics(font_).height();
    for (int i = 0; i < int(lines_.size()); ++i)
      p.drawText(QRect(0, i * pitch, width(), height() - i * pitch),
                 (centre_ ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop, lines_[i]);
  }

 private:
  QStringList lines_;
  QFont font_;
  QColor colour_;
  bool centre_;
};

// A horizontal gradient face in a rounded one-pixel ring, the caption centred.
class Button : public QWidget {
 public:
  Button(QWidget* parent, int top, const QString& caption) : QWidget(parent), caption_(caption) {
    setAttribute(Qt::WA_NoSystemBackground);
    // The widget is 182 × 24 at top − 1; after the one-pixel translate the 180 × 22 face starts at
    // widget pixel 1 and the ring, drawn from −1, at pixel 0.
    setGeometry(299, top - 1, 182, 24);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QColor grey(196, 196, 196);
    QPainter p(this);
    p.translate(1, 1);
    // Runs from the centre of the face's first pixel column (0.5) to its last (179.5).
    QLinearGradient g(0.5, 0, 179.5, 0);
    g.setColorAt(0, QColor(72, 98, 98));
    g.setColorAt(1, QColor(99, 133, 133));
    p.fillRect(QRect(0, 0, 180, 22), g);
    // Width 0 gives a cosmetic one-pixel pen.
    p.setPen(QPen(grey, 0));
    p.drawRoundedRect(QRect(-1, -1, 181, 23), 4, 4);
    const QFont f = font_of("Liberation Serif", 15);
    p.setFont(f);
    QFontMetrics m(f);
    // Centres the text on the face's middle (11) raised by one pixel, never above 1: a font height
    // of 17 gives 11 − 8.5 − 1 = 1.5.
    const double top = std::max(11 - m.height() / 2.0 - 1, 1.0);
    // With top 1.5, height 17 and descent 4 the rect is int(22.5) − 1 = 21 pixels high.
    p.drawText(QRect(2, int(top), 176, int(top + m.height() + m.descent()) - int(top)),
               Qt::AlignHCenter | Qt::AlignTop, caption_);
  }

 private:
  QString caption_;
};

QElapsedTimer g_clock;
QWidget* g_window = nullptr;
const char* g_grab = nullptr;

class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* obj, QEvent* e) override {
    // The zero timer runs only after the whole window, its children included, has been painted;
    // _exit then ends the process without destructors or a return from exec.
    if (e->type() == QEvent::Paint && obj == g_window) {
      QTimer::singleShot(0, [] {
        if (g_grab) g_window->grab().toImage().convertToFormat(QImage::Format_RGB32).save(g_grab);
        std::printf("start window painted %.2f ms after its building began\n",
                    g_clock.nsecsElapsed() / 1e6);
        std::fflush(stdout);
        _exit(0);
      });
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // A file name must follow --grab; a lone --grab leaves grabbing off.
  if (argc > 2 && std::strcmp(argv[1], "--grab") == 0) g_grab = argv[2];
  FirstPaint spy;
  app.installEventFilter(&spy);
  // Started before the window is built, so the printed time includes its construction.
  g_clock.start();

  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
  g_window = &window;
  window.setWindowTitle("Orvex");
  window.setWindowIcon(QIcon(QPixmap::fromImage(QImage(":/ICON/MAIN"))));
  window.setFixedSize(520, 220);
  QPalette pal = window.palette();
  pal.setColor(QPalette::Window, QColor(0, 0, 255));
  window.setPalette(pal);
  window.setAutoFillBackground(true);

  // The two pictures, 300 and 220 wide, together cover the whole 520 × 220 window.
  new Picture(&window, ":/BITMAP/TOP", {0, 0, 300, 220});
  new Picture(&window, ":/BITMAP/TOP_", {300, 0, 220, 220});
  // Created bottom first: the shadows lie under their texts.
  const QColor grey(196, 196, 196), shadow(72, 98, 98);
  new Text(&window, {250, 200, 220, 16}, {"Домашняя страница orvex.example.org"},
           font_of("Liberation Serif", 12, false, true), grey, false);
  const char* captions[] = {"Завершение работы",   "Описание программы",    "Экспресс-тестирование",
                            "Маневренный планшет", "Анализ маневрирования", "Имитатор радара"};
  // Tops run 150, 125, 100, 75, 50, 25, so the first caption is the lowest; each 24-pixel button
  // stands 25 apart, one pixel between them.
  for (int i = 0; i < 6; ++i) new Button(&window, 150 - 25 * i, captions[i]);
  new Text(&window, {30, 155, 250, 24}, {"© 2026 Orvex"}, font_of("Liberation Sans", 12),
           QColor(128, 128, 128));
  new Text(&window, {30, 105, 250, 40}, {"Интерактивное учебное пособие для", "судоводителей"},
           font_of("Liberation Sans", 13), grey);
  new Text(&window, {31, 71, 250, 30}, {"(Orvex)"}, font_of("Liberation Serif", 21), shadow);
  new Text(&window, {30, 70, 250, 30}, {"(Orvex)"}, font_of("Liberation Serif", 21), grey);
  new Text(&window, {31, 26, 250, 40}, {"Orvex"}, font_of("DejaVu Sans", 37, true), shadow);
  new Text(&window, {30, 25, 250, 40}, {"Orvex"}, font_of("DejaVu Sans", 37, true), Qt::white);

  QPainterPath round;
  round.addRoundedRect(QRectF(0, 0, 520, 220), 10, 10);
  // The mask is the rounded rectangle's polygon, so corners of radius 10 are cut in whole pixels.
  window.setMask(QRegion(round.toFillPolygon().toPolygon()));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Centres on the primary screen: on 1920 × 1080 the window goes to (700, 430).
  window.move((screen.width() - 520) / 2, (screen.height() - 220) / 2);
  window.show();
  return app.exec();
}
