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

}  // namespace

namespace {

// An opener that ends in failure within this time did not show the document; one that
// ends so later had shown it in a viewer the user has closed since.
constexpr qint64 kOpenerFailsWithinMs = 30000;

// Starts the first of the viewers that starts; else why none did, the viewers named.
std::string start_first_viewer(const std::vector<std::string>& viewers, const QString& file,
                               const std::string& mime_type) {
  std::string names;
  for (const auto& viewer : viewers) {
    const QString program = QStandardPaths::findExecutable(qs(viewer));
    if (!program.isEmpty() && QProcess::startDetached(program, {file})) return {};
    names += (names.empty() ? "" : ", ") + viewer;
  }
  std::string why = "нет программы для файлов " + mime_type + ":\r\nрабочий стол её не назначил";
  if (!names.empty()) why += ", а " + names + " не установлен";
  return why;
}

}  // namespace

void open_document(const std::string& path, const std::string& mime_type,
                   const std::vector<std::string>& viewers,
                   std::function<void(const std::string&)> not_shown) {
  const QFileInfo info(qs(path));
  if (!info.isFile())
    return not_shown("файл " + info.absoluteFilePath().toStdString() + " не найден");
  const QString file = info.absoluteFilePath();
  const auto with_viewers = [file, viewers, mime_type, not_shown] {
    const std::string why = start_first_viewer(viewers, file, mime_type);
    if (!why.empty()) not_shown(why);
  };
  const QString opener = QStandardPaths::findExecutable("xdg-open");
  const QString xdg_mime = QStandardPaths::findExecutable("xdg-mime");
  if (opener.isEmpty() || xdg_mime.isEmpty() || desktop_handler(xdg_mime, mime_type).empty())
    return with_viewers();
  // The opener runs as long as the viewer it starts may: its end, when it fails at once,
  // is what says that the document was not shown. Its failure is then handled as an
  // action of the window that asked.
  auto* process = new QProcess(qApp);
  process->setProgram(opener);
  process->setArguments({file});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  const EventContext asked = event_context();
  auto clock = std::make_shared<QElapsedTimer>();
  const auto failed = [asked, with_viewers, clock, process] {
    process->deleteLater();
    if (clock->elapsed() < kOpenerFailsWithinMs)
      run_action(asked.window, asked.control, with_viewers);
  };
  QObject::connect(process, &QProcess::finished, process,
                   [process, failed](int code, QProcess::ExitStatus status) {
                     if (status == QProcess::NormalExit && code == 0)
                       process->deleteLater();
                     else
                       failed();
                   });
  QObject::connect(process, &QProcess::errorOccurred, process, [failed](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) failed();
  });
  clock->start();
  process->start();
}

}  // namespace ui
