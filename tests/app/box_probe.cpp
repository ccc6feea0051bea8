// A plugin that a test has Qt load into a program as it is built (QT_QPA_GENERIC_PLUGINS),
// to read from outside what the program shows: the title of each window as it first shows
// ("window [title]"), and each message box's title and text ("box [title] [text]") before
// it presses the box's OK, on the standard error output.
#include <QApplication>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void report(const QString& line) {
  std::fprintf(stderr, "%s\n", line.toUtf8().constData());
  std::fflush(stderr);
}

class Probe : public QObject {
 public:
  Probe() {
    connect(&poll_, &QTimer::timeout, this, &Probe::look);
    poll_.start(5);
  }

 private:
  void look() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible()) continue;
      if (auto* box = qobject_cast<QMessageBox*>(top)) {
        report("box [" + box->windowTitle() + "] [" + box->text() + "]");
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
      } else if (!shown_.contains(top)) {
        shown_.insert(top);
        report("window [" + top->windowTitle() + "]");
      }
    }
  }

  QTimer poll_;
  QSet<QWidget*> shown_;
};

}  // namespace

class BoxProbePlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "box_probe.json")

 public:
  QObject* create(const QString&, const QString&) override { return new Probe; }
};

#include "box_probe.moc"
