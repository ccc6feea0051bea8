// Opening addresses and documents with the desktop's programs.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <unistd.h>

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

// One program that may show the document, and the words that say it did not.
struct Viewer {
  QString program;
  std::string failed;
};

// The programs for one document, tried in turn: the next starts when the one before
// failed at once, and the user is told only when none showed it.
struct Attempts {
  QString file;
  std::vector<Viewer> viewers;
  std::size_t next = 0;
  std::string told;  // what each program tried said, a line each
  std::string none;  // why there was no program to try
  EventContext asked;
  std::function<void(const std::string&)> not_shown;

  void note(const std::string& line) { told += (told.empty() ? "" : "\r\n") + line; }
};

// The first line of what a program wrote on its error output, from the file it wrote
// it into.
std::string first_line(QFile& written) {
  written.seek(0);
  const QString line = QString::fromLocal8Bit(written.readLine(1000)).trimmed();
  return line.toStdString();
}

void try_next(const std::shared_ptr<Attempts>& attempts, bool from_a_failure);

// Starts the program on the file, its error output kept in a file of its own that no
// name leads to (a pipe would break the program once this one has ended). False when it
// does not start.
bool start_one(const std::shared_ptr<Attempts>& attempts, const Viewer& viewer) {
  auto* process = new QProcess(qApp);
  auto* errors = new QTemporaryFile(process);
  const bool kept = errors->open();
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(kept ? errors->fileName() : QProcess::nullDevice());
  process->start(viewer.program, {attempts->file});
  const bool started = process->waitForStarted(5000);
  if (kept) ::unlink(QFile::encodeName(errors->fileName()).constData());
  if (!started) {
    attempts->note(viewer.failed + " (" + us(process->errorString()) + ")");
    delete process;
    return false;
  }
  QElapsedTimer clock;
  clock.start();
  QObject::connect(
      process, &QProcess::finished, process,
      [process, errors, attempts, clock, failed = viewer.failed](int code,
                                                                 QProcess::ExitStatus status) {
        process->deleteLater();
        if ((status == QProcess::NormalExit && code == 0) || clock.elapsed() >= kFailsWithinMs)
          return;
        const std::string said = first_line(*errors);
        attempts->note(failed +
                       (status == QProcess::NormalExit
                            ? " (код выхода " + std::to_string(code)
                            : std::string(" (программа завершилась аварийно")) +
                       (said.empty() ? "" : ": " + said) + ")");
        try_next(attempts, true);
      });
  return true;
}

void try_next(const std::shared_ptr<Attempts>& attempts, bool from_a_failure) {
  while (attempts->next < attempts->viewers.size())
    if (start_one(attempts, attempts->viewers[attempts->next++])) return;
  const std::string why = attempts->told.empty() ? attempts->none : attempts->told;
  if (!from_a_failure) return attempts->not_shown(why);
  run_action(attempts->asked.window, attempts->asked.control,
             [attempts, why] { attempts->not_shown(why); });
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
  auto attempts = std::make_shared<Attempts>();
  attempts->file = info.absoluteFilePath();
  attempts->asked = event_context();
  attempts->not_shown = std::move(not_shown);
  const std::string shown = attempts->file.toStdString();
  const QString opener = QStandardPaths::findExecutable("xdg-open");
  const QString xdg_mime = QStandardPaths::findExecutable("xdg-mime");
  if (!opener.isEmpty() && !xdg_mime.isEmpty() && !desktop_handler(xdg_mime, mime_type).empty())
    attempts->viewers.push_back(
        {opener, "программа рабочего стола для файлов " + mime_type + " не открыла " + shown});
  std::string missing;
  for (const auto& viewer : viewers) {
    const QString program = QStandardPaths::findExecutable(qs(viewer));
    if (program.isEmpty())
      missing += (missing.empty() ? "" : ", ") + viewer;
    else
      attempts->viewers.push_back({program, viewer + " не открыл " + shown});
  }
  attempts->none = "нет программы для файлов " + mime_type + ":\r\nрабочий стол её не назначил";
  if (!missing.empty()) attempts->none += ", а " + missing + " не установлен";
  try_next(attempts, false);
}

}  // namespace ui
