// Opening addresses and documents with the desktop's programs.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

#include "ui/internal.h"
#include "ui/system.h"

namespace ui {

using namespace detail;

void shell_open(const std::string& document) {
  QString doc = qs(document);
  QUrl url;
  if (doc.contains("://") || doc.startsWith("mailto:"))
    url = QUrl(doc);
  else if (doc.contains('@') && !doc.contains('/'))
    url = QUrl("mailto:" + doc);
  else if (QFileInfo::exists(doc))
    url = QUrl::fromLocalFile(QFileInfo(doc).absoluteFilePath());
  else  // a web address written without its scheme, as "www.example.org"
    url = QUrl("https://" + doc);
  QDesktopServices::openUrl(url);
}

namespace {

// The desktop file of the application the desktop opens the type with; empty for none.
std::string desktop_handler(const QString& xdg_mime, const std::string& mime_type) {
  QProcess query;
  query.start(xdg_mime, {"query", "default", qs(mime_type)});
  if (!query.waitForFinished(5000)) {
    query.kill();
    query.waitForFinished(1000);
    return {};
  }
  if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return {};
  return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().toStdString();
}

// A program that ends in failure within this time did not show the document; one that
// ends so later had shown it in a window the user has closed since.
constexpr qint64 kFailsWithinMs = 30000;

// Starts the program on the file, watched: when it ends in failure soon after, the window
// that asked is told why, as an action of its own. False when it does not start.
bool start_watched(const QString& program, const QString& file, const std::string& failure,
                   const std::function<void(const std::string&)>& not_shown) {
  auto* process = new QProcess(qApp);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start(program, {file});
  if (!process->waitForStarted(5000)) {
    delete process;
    return false;
  }
  const EventContext asked = event_context();
  QElapsedTimer clock;
  clock.start();
  QObject::connect(
      process, &QProcess::finished, process,
      [process, asked, clock, failure, not_shown](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if ((status == QProcess::NormalExit && code == 0) || clock.elapsed() >= kFailsWithinMs)
          return;
        const std::string why =
            failure + (status == QProcess::NormalExit ? " (код выхода " + std::to_string(code) + ")"
                                                      : " (программа завершилась аварийно)");
        run_action(asked.window, asked.control, [not_shown, why] { not_shown(why); });
      });
  return true;
}

}  // namespace

// The desktop's opener runs as long as the viewer it starts may, and some viewers do
// too: the end of either, when it fails at once, is what says the document was not shown.
void open_document(const std::string& path, const std::string& mime_type,
                   const std::vector<std::string>& viewers,
                   std::function<void(const std::string&)> not_shown) {
  const QFileInfo info(qs(path));
  if (!info.isFile())
    return not_shown("файл " + info.absoluteFilePath().toStdString() + " не найден");
  const QString file = info.absoluteFilePath();
  const std::string shown = file.toStdString();
  const QString opener = QStandardPaths::findExecutable("xdg-open");
  const QString xdg_mime = QStandardPaths::findExecutable("xdg-mime");
  if (!opener.isEmpty() && !xdg_mime.isEmpty() && !desktop_handler(xdg_mime, mime_type).empty() &&
      start_watched(opener, file,
                    "программа рабочего стола для файлов " + mime_type + " не открыла " + shown,
                    not_shown))
    return;
  std::string names;
  for (const auto& viewer : viewers) {
    const QString program = QStandardPaths::findExecutable(qs(viewer));
    if (!program.isEmpty() &&
        start_watched(program, file, viewer + " не открыл " + shown, not_shown))
      return;
    names += (names.empty() ? "" : ", ") + viewer;
  }
  std::string why = "нет программы для файлов " + mime_type + ":\r\nрабочий стол её не назначил";
  if (!names.empty()) why += ", а " + names + " не установлен";
  not_shown(why);
}

}  // namespace ui
