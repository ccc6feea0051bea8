// The program's start, start window, section entry and exit, each run in a child
// process so that the process-ending paths are seen as they are.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "../qtest_text.h"
#include "../radar/radar_fixture.h"
#include "../test_util.h"
#include "app/start.h"
#include "shell/globals.h"
#include "tables/cp1251.h"
#include "ui/system.h"
#include "ui/testing.h"
#include "ui/window.h"

using namespace shell;
using namespace app;

namespace fs = std::filesystem;

// The ASan allocator's hooks, where the test runs under it: they see every allocation.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(const volatile void*,
                                                                           std::size_t),
                                                         void (*on_free)(const volatile void*))
    __attribute__((weak));

namespace {

// A program folder and a temporary folder of the test's own. The temporary folder is the
// process' TMPDIR and XDG_RUNTIME_DIR while the site lasts, and the instance lock's
// folders are looked for in the site as in "/" (the user's own under /tmp is then
// locks); then they are as they were, and the site is removed.
struct Site {
  testutil::ProcessFolder folder;
  fs::path root, app, tmp, scratch, locks;
  std::optional<std::string> old_tmpdir = variable("TMPDIR"),
                             old_runtime = variable("XDG_RUNTIME_DIR");
  std::string old_lock_root = lock_root();
  explicit Site(const std::string& name) : folder("orvex-start-" + name) {
    root = folder.path();
    app = root / "app";
    tmp = root / "tmp";
    fs::create_directories(app);
    fs::create_directories(tmp);
    // Private, as a session's runtime folder is.
    fs::permissions(tmp, fs::perms::owner_all, fs::perm_options::replace);
    scratch = tmp / ("rdr-" + std::to_string(getuid()));
    locks = tmp / ("orvex-" + std::to_string(getuid()));
    setenv("TMPDIR", tmp.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", tmp.c_str(), 1);
    set_lock_root(root.string());
  }
  ~Site() {
    restore("TMPDIR", old_tmpdir);
    restore("XDG_RUNTIME_DIR", old_runtime);
    set_lock_root(old_lock_root);
  }
  Site(const Site&) = delete;
  Site& operator=(const Site&) = delete;
  std::string exe() const { return (app / "orvex").string(); }

  // Holds the instance lock of this site's program, as a start of it would; -1 when it
  // cannot.
  int hold_lock() const {
    const fs::path lock = ui::testing::instance_lock_path(exe());
    std::error_code ec;
    fs::create_directories(lock.parent_path(), ec);
    fs::permissions(lock.parent_path(), fs::perms::owner_all, fs::perm_options::replace, ec);
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  static std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  static std::string& lock_root() {
    static std::string root;
    return root;
  }
  static void set_lock_root(const std::string& root) {
    lock_root() = root;
    ui::testing::set_lock_root(root);
  }
};

// In the child: what a check found wrong, then a distinctive exit code.
#define CHILD_CHECK(cond)                                                    \
  do {                                                                       \
    if (!(cond)) {                                                           \
      std::fprintf(stderr, "check failed: %s (line %d)\n", #cond, __LINE__); \
      std::fflush(stderr);                                                   \
      _exit(77);                                                             \
    }                                                                        \
  } while (0)

// Ends the child with a code of its own should it still run after the time given, the
// event loop stuck or not.
void fail_unless_ended_within(std::chrono::seconds time) {
  std::thread([time] {
    std::this_thread::sleep_for(time);
    std::fprintf(stderr, "the program did not end\n");
    _exit(85);
  }).detach();
}

// Runs the program's start in this process with the scenario inside its loop.
[[noreturn]] void run_program(const Site& site, std::function<void()> scenario) {
  ui::set_executable_path_for_tests(site.exe());
  static int argc = 1;
  static char arg0[] = "orvex";
  static char* argv[] = {arg0, nullptr};
  ui::toolkit_startup(argc, argv);
  // The messages are read whole: on a screen this wide no line of theirs is broken.
  ui::set_screen_size_for_tests(3840, 2160);
  QTimer::singleShot(0, [scenario] { ui::run_guarded(scenario); });
  ui::run_guarded([] { MAIN(); });
  std::fprintf(stderr, "the start procedure came back\n");
  _exit(78);
}

QWidget* widget(const char* control) {
  return ui::testing::control_widget("WinSpl", control);
}

void click(const char* control) {
  QWidget* w = widget(control);
  CHILD_CHECK(w != nullptr);
  QPoint centre = w->rect().center();
  QTest::mouseClick(w, Qt::LeftButton, {}, centre);
}

void touch(const fs::path& p) {
  std::ofstream(p) << "x";
}

// Clicks the stop box with the given title once it shows, reporting its text.
void answer_stop_box(const char* title) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [title] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) {
        std::fprintf(stderr, "box [%s] [%s]\n", b->windowTitle().toStdString().c_str(),
                     b->text().toStdString().c_str());
        if (b->windowTitle() == title) b->button(QMessageBox::Ok)->click();
      }
  });
  poll->start(5);
}

TEST(StartWindow, ExitDeletesScratchFilesButKeepsFolders) {
  Site site("exit");
  fs::create_directories(site.scratch / "sub");
  touch(site.scratch / "a.txt");
  touch(site.scratch / "noext");
  touch(site.scratch / "sub" / "kept.txt");
  fs::create_directories(site.app / "MVR");
  touch(site.app / "MVR" / "PETROV_01.mvr");
  fs::permissions(site.scratch, fs::perms::owner_all, fs::perm_options::replace);

  EXPECT_EXIT(run_program(site,
                          [&] {
                            CHILD_CHECK(PATHAPP == site.app.string());
                            CHILD_CHECK(PATHSTD == site.app.string() + "/MVR/");
                            CHILD_CHECK(PATHEXERC == site.app.string() + "/EXERCISE/");
                            CHILD_CHECK(PATHTMP == site.scratch.string() + "/");
                            CHILD_CHECK(ui::current_folder() == site.app.string());
                            CHILD_CHECK(ui::get_property("WinSpl", "", "Width").num() == 520);
                            CHILD_CHECK(ui::get_property("WinSpl", "", "Height").num() == 220);
                            click("TitbtnC");
                          }),
              ::testing::ExitedWithCode(0), "");

  EXPECT_TRUE(fs::exists(site.app / "EXERCISE"));
  EXPECT_TRUE(fs::exists(site.app / "MVR" / "PETROV_01.mvr"));
  EXPECT_FALSE(fs::exists(site.scratch / "a.txt"));
  EXPECT_FALSE(fs::exists(site.scratch / "noext"));
  EXPECT_TRUE(fs::exists(site.scratch / "sub" / "kept.txt"));
}

TEST(StartWindow, AltF4EndsTheRunAndKeepsScratchFiles) {
  Site site("altf4");
  fs::create_directories(site.scratch);
  fs::permissions(site.scratch, fs::perms::owner_all, fs::perm_options::replace);
  touch(site.scratch / "left.txt");
  EXPECT_EXIT(run_program(site,
                          [] {
                            QWidget* w = ui::testing::window_widget("WinSpl");
                            CHILD_CHECK(w != nullptr);
                            w->activateWindow();
                            QTest::keyClick(widget("lblWWW"), Qt::Key_F4, Qt::AltModifier);
                            std::fprintf(stderr, "Alt+F4 did not end the run\n");
                            _exit(79);
                          }),
              ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(fs::exists(site.scratch / "left.txt"));
}

TEST(StartWindow, MissingFoldersAreCreatedPrivateScratch) {
  Site site("folders");
  EXPECT_EXIT(run_program(site, [] { click("TitbtnC"); }), ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(fs::is_directory(site.app / "MVR"));
  EXPECT_TRUE(fs::is_directory(site.app / "EXERCISE"));
  ASSERT_TRUE(fs::is_directory(site.scratch));
  EXPECT_EQ(fs::status(site.scratch).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(StartWindow, LinkedScratchFolderIsNeverWrittenInto) {
  Site site("linked");
  fs::path elsewhere = site.root / "elsewhere";
  fs::create_directories(elsewhere);
  touch(elsewhere / "victim.txt");
  fs::create_directory_symlink(elsewhere, site.scratch);
  EXPECT_EXIT(run_program(site,
                          [&] {
                            CHILD_CHECK(PATHTMP.rfind(site.scratch.string() + "-", 0) == 0);
                            click("TitbtnC");
                          }),
              ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(fs::exists(elsewhere / "victim.txt"));
}

// The user's scratch folder is not usable (a link, or someone else's folder): the fresh
// one made instead goes, with what it holds, however the run ends as a run does.
TEST(StartWindow, AFreshScratchFolderGoesWhenTheProgramEnds) {
  struct Case {
    const char* what;
    std::function<void()> end;
  } cases[] = {
      {"the exit button", [] { click("TitbtnC"); }},
      {"Alt+F4",
       [] {
         ui::testing::window_widget("WinSpl")->activateWindow();
         QTest::keyClick(widget("lblWWW"), Qt::Key_F4, Qt::AltModifier);
       }},
      {"a program error",
       [] {
         answer_stop_box("Program Error");
         throw std::runtime_error("Файл не найден");
       }},
      {"the system", [] { std::raise(SIGTERM); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Site site("fresh-scratch");
    const fs::path elsewhere = site.root / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, site.scratch);
    EXPECT_EXIT(run_program(site,
                            [&] {
                              CHILD_CHECK(PATHTMP.rfind(site.scratch.string() + "-", 0) == 0);
                              fs::create_directories(PATHTMP + "sub");
                              touch(PATHTMP + "sub/member");
                              touch(PATHTMP + "page.html");
                              QTimer::singleShot(20000, [] {
                                std::fprintf(stderr, "the run did not end\n");
                                _exit(83);
                              });
                              c.end();
                            }),
                ::testing::ExitedWithCode(0), "");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(site.tmp)) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"orvex-" + std::to_string(getuid()),
                                              site.scratch.filename().string()}));
    EXPECT_TRUE(fs::is_empty(elsewhere));
  }
}

// A temporary folder so deep that "rdr-UID" still fits in a path but no fresh
// "rdr-UID-XXXXXX" does: making a fresh folder fails, for root too.
fs::path too_deep_for_a_fresh_folder(const fs::path& base) {
  const std::size_t path_max = 4096;
  const std::size_t want = path_max - 10 - std::to_string(getuid()).size();
  fs::path deep = base;
  while (want - deep.string().size() > 202) deep /= std::string(200, 'd');
  deep /= std::string(want - deep.string().size() - 1, 'd');
  fs::create_directories(deep);
  return deep;
}

TEST(StartWindow, UnusableScratchFolderWithoutAFreshOneStopsTheProgramWithAFailure) {
  struct Case {
    const char* what;
    bool link;
    const char* reason;
  } cases[] = {{"a link", true, "это символическая ссылка"},
               {"someone else's folder", false, "папка принадлежит другому пользователю"}};
  const std::string tmpdir = fs::temp_directory_path().string();
  const fs::path cwd = fs::current_path();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.link && getuid() != 0) continue;  // only root can give a folder away
    Site site(c.link ? "unusable-link" : "unusable-foreign");
    fs::path deep = too_deep_for_a_fresh_folder(site.tmp);
    // Paths below the deep folder may be too long to name whole: they are named from it.
    fs::current_path(deep);
    const fs::path scratch = "rdr-" + std::to_string(getuid());
    const fs::path target = c.link ? site.root / "elsewhere" : scratch;
    fs::create_directories(target);
    touch(target / "victim.txt");
    ASSERT_TRUE(fs::exists(target / "victim.txt"));
    if (c.link)
      fs::create_directory_symlink(target, scratch);
    else
      ASSERT_EQ(::chown(target.c_str(), 12345, 12345), 0);
    setenv("TMPDIR", deep.c_str(), 1);

    EXPECT_EXIT(run_program(site,
                            [] {
                              // The stop box comes before the start window.
                              CHILD_CHECK(!ui::window_exists("WinSpl"));
                              answer_stop_box("Orvex");
                            }),
                ::testing::ExitedWithCode(1),
                std::string("box \\[Orvex\\] \\[Временная папка [^]]*") + c.reason);
    setenv("TMPDIR", tmpdir.c_str(), 1);
    fs::current_path(deep);
    EXPECT_EQ(std::distance(fs::directory_iterator(target), {}), 1);
    EXPECT_TRUE(fs::exists(target / "victim.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1);  // no fresh folder either
    fs::remove(target / "victim.txt");
    fs::current_path(cwd);
    fs::remove_all(site.root);
  }
}

// Reports the message box's text once it shows, closes it, then exits the program; a
// box that never comes ends the child with its own code.
void answer_message_box_then_exit() {
  QTimer::singleShot(10000, [] {
    std::fprintf(stderr, "no message box\n");
    _exit(80);
  });
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll] {
    if (!ui::window_exists("WinMsg")) return;
    poll->stop();
    std::string text = ui::get_property("WinMsg", "lblMess", "Caption").text();
    std::fprintf(stderr, "message [%s]\n", text.c_str());
    ui::release_window("WinMsg");
    QTimer::singleShot(0, [] { ui::run_guarded([] { click("TitbtnC"); }); });
  });
  poll->start(5);
}

TEST(StartWindow, ScratchFolderUnderAMissingParentStopsTheProgramWithAFailure) {
  Site site("no-tmp-parent");
  const fs::path missing = site.root / "gone" / "tmp";
  setenv("TMPDIR", missing.c_str(), 1);
  EXPECT_EXIT(run_program(site,
                          [] {
                            CHILD_CHECK(!ui::window_exists("WinSpl"));
                            answer_stop_box("Orvex");
                          }),
              ::testing::ExitedWithCode(1),
              "box \\[Orvex\\] \\[Временная папка " + (missing / "rdr-").string() +
                  std::to_string(getuid()) + "/ не может быть создана: " + std::strerror(ENOENT) +
                  ".\nРабота программы завершена.\\]");
  EXPECT_FALSE(fs::exists(site.root / "gone"));
}

TEST(StartWindow, FoldersThatCannotBeMadeAreToldOnceAndTheProgramRuns) {
  Site site("unmade");
  touch(site.app / "MVR");  // a file where the folder would be
  EXPECT_EXIT(run_program(site,
                          [] {
                            CHILD_CHECK(ui::window_exists("WinSpl"));
                            answer_message_box_then_exit();
                          }),
              ::testing::ExitedWithCode(0),
              "message \\[Не удаётся создать папку " + site.app.string() + "/MVR/:\r\n" +
                  std::strerror(ENOTDIR) + "\\]");
  EXPECT_TRUE(fs::is_directory(site.app / "EXERCISE"));
}

TEST(StartWindow, HelpThatCannotBeShownSaysWhy) {
  const std::string no_program =
      "нет программы для файлов application/vnd.ms-htmlhelp:\r\nрабочий стол её не назначил, а "
      "xchm не установлен";
  struct Case {
    const char* what;
    bool with_file;
    const char* opener;  // the desktop's opener, a script; none: the desktop has none
    std::string reason;
    const char* viewer = nullptr;  // xchm, a script; none: not installed
  } cases[] = {
      {"no help file", false, nullptr, "файл [^]]*/Orvex.chm не найден"},
      {"no program for it", true, nullptr, no_program},
      // The desktop names a program, or the viewer is there, but it fails.
      {"an opener that fails", true, "exit 1",
       "программа рабочего стола для файлов application/vnd.ms-htmlhelp не открыла "
       "[^]]*/Orvex.chm \\(код выхода 1\\)"},
      {"a viewer that fails", true, nullptr, "xchm не открыл [^]]*/Orvex.chm \\(код выхода 2\\)",
       "exit 2"},
      // Each program tried is named, with the first line it wrote on its error output.
      {"an opener and a viewer that fail", true,
       "echo 'xdg-open: no method available' >&2; echo second line >&2; exit 4",
       "программа рабочего стола для файлов application/vnd.ms-htmlhelp не открыла "
       "[^]]*/Orvex.chm \\(код выхода 4: xdg-open: no method available\\)\r\n"
       "xchm не открыл [^]]*/Orvex.chm \\(код выхода 2: Cannot open display\\)",
       "echo 'Cannot open display' >&2; exit 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Site site("help");
    if (c.with_file) touch(site.app / "Orvex.chm");
    fs::path bare = site.root / "bin";  // a PATH without an opener or a viewer
    fs::create_directories(bare);
    if (c.opener) {
      std::ofstream(bare / "xdg-mime") << "#!/bin/sh\necho xchm.desktop\n";
      std::ofstream(bare / "xdg-open") << "#!/bin/sh\n" << c.opener << "\n";
      for (const char* script : {"xdg-mime", "xdg-open"})
        fs::permissions(bare / script, fs::perms::owner_all);
    }
    if (c.viewer) {
      std::ofstream(bare / "xchm") << "#!/bin/sh\n" << c.viewer << "\n";
      fs::permissions(bare / "xchm", fs::perms::owner_all);
    }
    EXPECT_EXIT(
        {
          setenv("PATH", bare.c_str(), 1);
          run_program(site, [] {
            answer_message_box_then_exit();
            click("TitbtnS");
          });
        },
        ::testing::ExitedWithCode(0),
        "message \\[Справка не может быть показана:\r\n" + c.reason + ".\\]");
  }
}

// The signals the process blocks and ignores, as its status file lists them.
std::string blocked_and_ignored_signals(const std::string& status_file) {
  std::ifstream status(status_file);
  std::string line, sets;
  while (std::getline(status, line))
    if (line.rfind("SigBlk:", 0) == 0 || line.rfind("SigIgn:", 0) == 0) sets += line + "\n";
  return sets;
}

// A help viewer that the program starts meets the signals as the program met them when
// it started: none that the program blocks or ignores for itself, so that it ends as any
// program does.
TEST(StartWindow, AProgramItStartsGetsTheSignalsAsTheProgramGotThem) {
  Site site("child-signals");
  touch(site.app / "Orvex.chm");
  const fs::path bare = site.root / "bin", seen = site.root / "seen";
  fs::create_directories(bare);
  // Read by the shell's own builtins: a shell waiting for a command blocks every signal,
  // and a command that read the shell's would find them all blocked.
  std::ofstream(bare / "xchm")
      << "#!/bin/sh\nwhile read -r key value; do case $key in SigBlk:|SigIgn:) printf "
         "'%s\\t%s\\n' \"$key\" \"$value\";; esac; done < /proc/$$/status > "
      << seen.string() << ".part\nexec /bin/mv " << seen.string() << ".part " << seen.string()
      << "\n";
  fs::permissions(bare / "xchm", fs::perms::owner_all);
  EXPECT_EXIT(
      {
        setenv("PATH", bare.c_str(), 1);
        const std::string started = blocked_and_ignored_signals("/proc/self/status");
        run_program(site, [&seen, started] {
          fail_unless_ended_within(std::chrono::seconds(20));
          click("TitbtnS");
          CHILD_CHECK(QTest::qWaitFor([&seen] { return fs::exists(seen); }, 10000));
          const std::string viewer = blocked_and_ignored_signals(seen.string());
          std::fprintf(stderr, "started with\n%sthe viewer with\n%s", started.c_str(),
                       viewer.c_str());
          CHILD_CHECK(viewer == started);
          click("TitbtnC");
        });
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(StartWindow, SecondStartOfTheSameExecutableStops) {
  Site site("second");
  Site other("second-other");
  const int fd = site.hold_lock();
  ASSERT_GE(fd, 0);
  EXPECT_EXIT(run_program(site,
                          [] {
                            auto* poll = new QTimer;
                            QObject::connect(poll, &QTimer::timeout, [] {
                              QMessageBox* box = nullptr;
                              for (QWidget* top : QApplication::topLevelWidgets())
                                if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible())
                                  box = b;
                              if (!box) return;
                              CHILD_CHECK(!ui::window_exists("WinSpl"));
                              std::fprintf(stderr, "box [%s] [%s]\n",
                                           box->windowTitle().toStdString().c_str(),
                                           box->text().toStdString().c_str());
                              box->button(QMessageBox::Ok)->click();
                            });
                            poll->start(5);
                          }),
              ::testing::ExitedWithCode(0), "box \\[Stop\\] \\[Программа уже запущена\\]");
  // The same program in another folder starts normally.
  EXPECT_EXIT(run_program(other,
                          [] {
                            CHILD_CHECK(ui::window_exists("WinSpl"));
                            click("TitbtnC");
                          }),
              ::testing::ExitedWithCode(0), "");
  ::close(fd);
}

TEST(StartWindow, TheInstanceLockIsTheUsersWhateverTheTemporaryFolder) {
  Site site("lock-tmpdir");
  unsetenv("XDG_RUNTIME_DIR");
  // The user has no runtime folder: the lock goes to the user's own folder under /tmp,
  // which the start makes; asking where the lock lies makes nothing.
  const fs::path lock = ui::testing::instance_lock_path(site.exe());
  ASSERT_EQ(lock.parent_path(), site.locks);
  EXPECT_FALSE(fs::exists(site.locks));
  EXPECT_EXIT(run_program(site, [] { click("TitbtnC"); }), ::testing::ExitedWithCode(0), "");
  const struct stat st = [&] {
    struct stat s {};
    ::lstat(site.locks.c_str(), &s);
    return s;
  }();
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, getuid());
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const int fd = site.hold_lock();
  ASSERT_GE(fd, 0);
  // The same program started with another temporary folder still finds it running.
  const fs::path other = site.root / "other-tmp";
  fs::create_directories(other);
  setenv("TMPDIR", other.c_str(), 1);
  EXPECT_EXIT(run_program(site,
                          [] {
                            CHILD_CHECK(!ui::window_exists("WinSpl"));
                            answer_stop_box("Stop");
                          }),
              ::testing::ExitedWithCode(0), "box \\[Stop\\] \\[Программа уже запущена\\]");
  ::close(fd);
}

// A program of the test's own, started in a process of its own and killed when the
// guard goes; ready() once its start window has come up.
class RunningProgram {
 public:
  explicit RunningProgram(const Site& site) : ready_(site.root / "ready") {
    pid_ = ::fork();
    if (pid_ == 0) run_program(site, [this] { touch(ready_); });
  }
  ~RunningProgram() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  bool ready() const {
    for (int i = 0; i < 600 && !fs::exists(ready_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(ready_);
  }

 private:
  fs::path ready_;
  pid_t pid_ = -1;
};

// The same user starts the program from a desktop session, whose XDG_RUNTIME_DIR names
// the user's runtime folder, and then from a terminal of su or ssh, which has none: the
// second start finds the first.
TEST(StartWindow, AStartWithoutTheSessionsRuntimeFolderVariableFindsTheProgramRunning) {
  struct Case {
    const char* what;
    bool runtime_folder;  // the system keeps one for the user
  } cases[] = {{"the user's runtime folder", true}, {"no runtime folder", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Site site("lock-session");
    const fs::path runtime = site.root / "run" / "user" / std::to_string(getuid());
    if (c.runtime_folder) {
      fs::create_directories(runtime);
      fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    }
    setenv("XDG_RUNTIME_DIR", (c.runtime_folder ? runtime : site.tmp).c_str(), 1);
    RunningProgram first(site);
    ASSERT_TRUE(first.ready()) << "the first start did not come up";
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EXIT(run_program(site,
                            [] {
                              CHILD_CHECK(!ui::window_exists("WinSpl"));
                              answer_stop_box("Stop");
                            }),
                ::testing::ExitedWithCode(0), "box \\[Stop\\] \\[Программа уже запущена\\]");
  }
}

// The user's runtime folder comes with a desktop login: a program started before it came,
// and one started after, still find each other.
TEST(StartWindow, AStartAfterTheUsersRuntimeFolderCameFindsTheProgramRunning) {
  Site site("lock-runtime-came");
  unsetenv("XDG_RUNTIME_DIR");
  RunningProgram first(site);
  ASSERT_TRUE(first.ready()) << "the first start did not come up";
  const fs::path runtime = site.root / "run" / "user" / std::to_string(getuid());
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  EXPECT_EXIT(run_program(site,
                          [] {
                            CHILD_CHECK(!ui::window_exists("WinSpl"));
                            answer_stop_box("Stop");
                          }),
              ::testing::ExitedWithCode(0), "box \\[Stop\\] \\[Программа уже запущена\\]");
}

// A lock file removed from outside and made again by a later start is that start's: the
// program that held the removed one leaves it at its end.
TEST(StartWindow, AProgramLeavesTheLockFileOfALaterStartAtItsEnd) {
  Site site("lock-made-again");
  const fs::path lock = ui::testing::instance_lock_path(site.exe());
  EXPECT_EXIT(run_program(site,
                          [&lock] {
                            CHILD_CHECK(fs::remove(lock));
                            touch(lock);
                            click("TitbtnC");
                          }),
              ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(fs::exists(lock));
}

// The lock file goes with the program that held it; its folder stays for the next start.
TEST(StartWindow, TheLockFileGoesWhenTheProgramEnds) {
  Site site("lock-ends");
  const fs::path lock = ui::testing::instance_lock_path(site.exe());
  EXPECT_EXIT(run_program(site,
                          [&lock] {
                            CHILD_CHECK(fs::exists(lock));
                            click("TitbtnC");
                          }),
              ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(fs::exists(lock));
  EXPECT_TRUE(fs::is_directory(lock.parent_path()));
}

TEST(StartWindow, ALockFileThatCannotBeOpenedIsToldAndTheProgramRuns) {
  Site site("lock-unopened");
  const fs::path lock = ui::testing::instance_lock_path(site.exe());
  ASSERT_EQ(lock.parent_path(), site.locks);
  fs::create_directories(site.locks);
  fs::permissions(site.locks, fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directories(lock);  // a folder where the lock file would be
  EXPECT_EXIT(run_program(site,
                          [] {
                            CHILD_CHECK(ui::window_exists("WinSpl"));
                            answer_message_box_then_exit();
                          }),
              ::testing::ExitedWithCode(0),
              "message \\[Не удаётся проверить, не запущена ли программа уже:\r\nфайл " +
                  lock.string() + ": " + std::strerror(EISDIR) + "\\]");
}

TEST(StartWindow, SectionButtonsShrinkAndRestoreInPlace) {
  Site site("sections");
  EXPECT_EXIT(
      run_program(site,
                  [] {
                    QWidget* w = ui::testing::window_widget("WinSpl");
                    std::vector<QSize> sizes;
                    struct Spy : QObject {
                      std::vector<QSize>* out;
                      bool eventFilter(QObject*, QEvent* e) override {
                        if (e->type() == QEvent::Resize)
                          out->push_back(static_cast<QResizeEvent*>(e)->size());
                        return false;
                      }
                    } spy;
                    spy.out = &sizes;
                    w->installEventFilter(&spy);
                    QPoint at = w->pos();
                    AOBCLR = {section_scheme()};
                    // The board runs its window inside the click; close it from there.
                    bool board = false;
                    QTimer::singleShot(0, [&] {
                      board = ui::window_exists("WinPlan") && w->size() == QSize(1, 2) &&
                              AOBCLR.size() == 1 && AOBCLR[0].fill == 4;
                      QWidget* close = ui::testing::control_widget("WinPlan", "cmdClose");
                      if (close)
                        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
                      else
                        ui::release_window("WinPlan");
                    });
                    click("TitbtnP");
                    CHILD_CHECK(board);
                    CHILD_CHECK(!ui::window_exists("WinPlan"));
                    CHILD_CHECK(sizes.size() >= 2);
                    CHILD_CHECK(std::find(sizes.begin(), sizes.end(), QSize(1, 2)) != sizes.end());
                    CHILD_CHECK(sizes.back() == QSize(520, 220));
                    CHILD_CHECK(w->pos() == at);
                    CHILD_CHECK(AOBCLR.size() == 1 && AOBCLR[0].fill == 3);
                    sizes.clear();
                    // The analysis waits in its windows' loops: close it from inside.
                    bool opened = false;
                    QTimer::singleShot(0, [&opened] {
                      opened = ui::window_exists("FrmSet");
                      if (opened) ui::release_window("FrmSet");
                    });
                    click("TitbtnA");  // the analysis keeps the start window's size
                    CHILD_CHECK(opened);
                    CHILD_CHECK(sizes.empty());
                    w->removeEventFilter(&spy);
                    click("TitbtnC");
                  }),
      ::testing::ExitedWithCode(0), "");
}

// The signals by which the system asks the program to end, raised back to back: a
// logout or a shutdown sends SIGTERM and right after it SIGHUP. The one of the last row
// comes while the end runs.
struct EndingSignals {
  const char* what;
  std::vector<int> raised;
  int during_the_end = 0;
};
const EndingSignals kEndingSignals[] = {
    {"SIGTERM", {SIGTERM}},
    {"SIGINT", {SIGINT}},
    {"SIGHUP", {SIGHUP}},
    {"SIGTERM, SIGHUP", {SIGTERM, SIGHUP}},
    {"SIGHUP, SIGTERM", {SIGHUP, SIGTERM}},
    {"SIGTERM, SIGCONT, SIGHUP", {SIGTERM, SIGCONT, SIGHUP}},
    {"SIGTERM twice", {SIGTERM, SIGTERM}},
    {"SIGINT, SIGTERM", {SIGINT, SIGTERM}},
    {"SIGTERM, then SIGHUP while the end runs", {SIGTERM}, SIGHUP},
};

void ask_to_end(const EndingSignals& asked) {
  if (const int sig = asked.during_the_end) ui::add_termination_action([sig] { std::raise(sig); });
  for (int sig : asked.raised) std::raise(sig);
}

// A radar run 14 seconds in, its log holding two records, that `end` ends: the program
// must end within the time given. Before the second record, at 11 seconds, comes what
// the test does then.
std::function<void()> radar_run_ended_by(
    std::function<void()> end, int within_ms = 20000, std::function<void()> at_eleven = [] {}) {
  return [end, within_ms, at_eleven] {
    radar_fixture::exercise_tables(45, 12);
    QTimer::singleShot(0, [end, within_ms, at_eleven] {
      radar_fixture::click("cmdStOn");
      CHILD_CHECK(radar::LSTART);
      for (int second = 1; second <= 14; ++second) {
        radar::TIMERRADAR();
        if (second == 11) at_eleven();
      }
      end();
      QTimer::singleShot(within_ms, [] {
        std::fprintf(stderr, "the program did not end\n");
        _exit(81);
      });
    });
    radar::RADAR("T1        ", "IVANOV");
    std::fprintf(stderr, "the radar window closed\n");
    _exit(82);
  };
}

// The log of that run: the two records and the end byte, then "#" and the title when
// the title was written.
void expect_the_runs_log(const Site& site, bool with_title) {
  const std::string log = testutil::read_bytes((site.app / "MVR" / "IVANOV_01.mvr").string());
  const std::string title = with_title ? "#" + tables::cp1251::from_utf8("Встречные курсы") : "";
  ASSERT_EQ(log.size(), 1474 + 2 * 201 + 1 + title.size());
  EXPECT_EQ(testutil::le(log, 4, 4), 2u);
  EXPECT_EQ(log.substr(1474 + 2 * 201), "\x1A" + title);
}

// A radar run that the system ends (a classroom machine shut down, a session logged
// out, Ctrl+C in a terminal) keeps its log as "Stand-By" leaves it: its records, its end
// byte and its title; then the program ends as its exit does.
TEST(StartWindow, ARadarRunEndedByTheSystemKeepsItsLogWithItsTitle) {
  for (const EndingSignals& asked : kEndingSignals) {
    SCOPED_TRACE(asked.what);
    Site site("system-end");
    EXPECT_EXIT(run_program(site, radar_run_ended_by([&asked] { ask_to_end(asked); })),
                ::testing::ExitedWithCode(0), "");
    expect_the_runs_log(site, true);
  }
}

// That run ended by SIGTERM when its log had room for the second record and its end
// byte, not for the title behind them.
std::function<void()> a_run_ended_with_no_room_for_its_title() {
  return radar_run_ended_by([] { std::raise(SIGTERM); }, 5000,
                            [] { static testutil::FileSizeLimit limit(1890); });
}

// A run that the system ends when the log could not keep its title: at the end of a
// lesson nobody is there to answer a box, so what the box would say goes to the error
// output, and the program ends, the log whole without its title.
TEST(StartWindow, ARunEndedByTheSystemNeverWaitsForAnAnswer) {
  Site site("system-end-unanswered");
  EXPECT_EXIT(run_program(site, a_run_ended_with_no_room_for_its_title()),
              ::testing::ExitedWithCode(0),
              "Orvex: Данные маневрирования сохранены без названия задачи\nIVANOV_01.mvr: " +
                  std::string(std::strerror(EFBIG)) + "\n");
  expect_the_runs_log(site, false);
}

// The signals that come while the end runs ask for that same end: the program ends as
// its exit does, the lock file gone with it.
TEST(StartWindow, SignalsDuringTheEndAreOneRequest) {
  for (const EndingSignals& asked : kEndingSignals) {
    SCOPED_TRACE(asked.what);
    Site site("signals-one-request");
    const fs::path lock = ui::testing::instance_lock_path(site.exe());
    EXPECT_EXIT(run_program(site,
                            [&asked] {
                              CHILD_CHECK(ui::window_exists("WinSpl"));
                              ask_to_end(asked);
                              QTimer::singleShot(20000, [] {
                                std::fprintf(stderr, "the program did not end\n");
                                _exit(81);
                              });
                            }),
                ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(fs::exists(lock));
  }
}

[[noreturn]] void hang() {
  for (;;) ::pause();
}

// Nothing keeps a program that the system ends: an end that hangs (a table on a network
// share that never closes) ends the process within the bound, with the end's status.
TEST(StartWindow, AnEndThatHangsEndsWithinItsBound) {
  struct Case {
    const char* what;
    std::function<void()> hung;
  } cases[] = {{"a termination action", [] { ui::add_termination_action(hang); }},
               {"a shutdown action", [] { ui::add_shutdown_action(hang); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Site site("hung-end");
    EXPECT_EXIT(run_program(site,
                            [&c] {
                              ui::testing::set_termination_bound(1);
                              c.hung();
                              fail_unless_ended_within(std::chrono::seconds(10));
                              std::raise(SIGTERM);
                            }),
                ::testing::ExitedWithCode(0), "");
  }
}

// A start that failed for want of a scratch folder has failed whoever ends it while its
// stop box says why, and however that end goes.
TEST(StartWindow, AFailedStartEndedByTheSystemStillFails) {
  struct Case {
    const char* what;
    bool hangs;
  } cases[] = {{"an end that runs", false}, {"an end that hangs", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Site site("failed-start-ended");
    setenv("TMPDIR", (site.root / "gone" / "tmp").c_str(), 1);
    EXPECT_EXIT(run_program(site,
                            [&c] {
                              CHILD_CHECK(!ui::window_exists("WinSpl"));
                              ui::testing::set_termination_bound(1);
                              if (c.hangs) ui::add_shutdown_action(hang);
                              fail_unless_ended_within(std::chrono::seconds(10));
                              std::raise(SIGTERM);
                            }),
                ::testing::ExitedWithCode(1), "");
  }
}

TEST(Guard, ErrorInAnActionShowsProgramErrorOnceAndEndsWithZero) {
  Site site("guard");
  EXPECT_EXIT(run_program(site,
                          [] {
                            answer_stop_box("Program Error");
                            ui::CallFrame outer("STARTRAZDEL");
                            ui::CallFrame inner("LOADDATA");
                            throw std::runtime_error("Файл не найден");
                          }),
              ::testing::ExitedWithCode(0),
              "box \\[Program Error\\] \\[Файл не найден[^]]*LOADDATA[^]]*STARTRAZDEL");
}

TEST(Guard, AFileAtItsSizeLimitFailsItsWriteAndTheProgramGoesOn) {
  Site site("fsize");
  const fs::path file = site.root / "big";
  EXPECT_EXIT(run_program(site,
                          [file] {
                            struct rlimit small = {100, RLIM_INFINITY};
                            CHILD_CHECK(::setrlimit(RLIMIT_FSIZE, &small) == 0);
                            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0600);
                            CHILD_CHECK(fd >= 0);
                            const std::string bytes(200, 'x');
                            CHILD_CHECK(::write(fd, bytes.data(), bytes.size()) == 100);
                            errno = 0;
                            CHILD_CHECK(::write(fd, bytes.data(), bytes.size()) == -1);
                            CHILD_CHECK(errno == EFBIG);
                            ::close(fd);
                            click("TitbtnC");
                          }),
              ::testing::ExitedWithCode(0), "");
}

// The terminal the program was started from has gone, and with it the reader of its
// error output: what the program writes there is lost, and the program goes on.
TEST(Guard, AnErrorOutputNobodyReadsNeverEndsTheProgram) {
  struct Case {
    const char* what;
    std::function<void()> scenario;
    bool run;  // a radar run, whose log is kept
  } cases[] = {
      {"a write on it",
       [] {
         std::raise(SIGPIPE);
         std::fprintf(stderr, "nobody reads this\n");
         std::fflush(stderr);
         click("TitbtnC");
       },
       false},
      {"a run ended by the system that tells why its log has no title",
       a_run_ended_with_no_room_for_its_title(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Site site("no-error-reader");
    EXPECT_EXIT(
        {
          int ends[2];
          CHILD_CHECK(::pipe(ends) == 0);
          ::close(ends[0]);
          CHILD_CHECK(::dup2(ends[1], STDERR_FILENO) == STDERR_FILENO);
          ::close(ends[1]);
          run_program(site, c.scenario);
        },
        ::testing::ExitedWithCode(0), "");
    if (c.run) expect_the_runs_log(site, false);
  }
}

TEST(Guard, FatalSignalAppendsToErrorLogAndEndsWithOne) {
  // The report names the signal the same way whatever the locale.
  for (const char* locale : {"C.UTF-8", testutil::kRussianLocale}) {
    SCOPED_TRACE(locale);
    Site site("fatal");
    std::ofstream(site.app / "error.log") << "earlier report\n";
    EXPECT_EXIT(run_program(site,
                            [locale] {
                              CHILD_CHECK(std::setlocale(LC_ALL, locale) != nullptr);
                              std::raise(SIGSEGV);
                            }),
                ::testing::ExitedWithCode(1), "");
    std::ifstream log(site.app / "error.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_EQ(text.rfind("earlier report\n", 0), 0u);
    EXPECT_NE(text.find("Orvex: internal error, signal 11 (SIGSEGV)\n"), std::string::npos) << text;
  }
}

// Set by a thread just before its fatal signal: an allocation on it from then on is one
// in the handler, which would hang were the signal met inside the allocator.
std::atomic<pthread_t> g_signalled_thread{};
std::atomic<bool> g_signalled{false};

__attribute__((no_sanitize("address"))) void fail_on_allocation_in_handler(const volatile void*,
                                                                           std::size_t) {
  if (!g_signalled || !::pthread_equal(::pthread_self(), g_signalled_thread)) return;
  static const char text[] = "the report allocated\n";
  (void)!::write(2, text, sizeof text - 1);
  _exit(3);
}

// Each call keeps a page of the stack for itself, so that the calls soon run out of it.
int deeper(volatile char* above) {
  volatile char page[4096];
  page[0] = char(above ? above[0] + 1 : 1);
  if (page[0] == 0 && above == nullptr) return 0;
  return deeper(page) + page[0];
}

TEST(Guard, FatalSignalIsReportedFromAnOverflowedStackAndFromAThreadWithoutFrames) {
  struct Case {
    const char* what;
    std::function<void()> crash;
    std::string frames;  // the chain of calls the report names
  } cases[] = {
      {"a stack overflow",
       [] {
         struct rlimit stack {};
         ::getrlimit(RLIMIT_STACK, &stack);
         stack.rlim_cur = std::min<rlim_t>(stack.rlim_max, 8 << 20);
         ::setrlimit(RLIMIT_STACK, &stack);
         std::fprintf(stderr, "%d\n", deeper(nullptr));
       },
       "  in MAIN\n"},
      {"a thread that never pushed a frame",
       [] {
         if (__sanitizer_install_malloc_and_free_hooks)
           CHILD_CHECK(__sanitizer_install_malloc_and_free_hooks(fail_on_allocation_in_handler,
                                                                 [](const volatile void*) {}));
         std::thread([] {
           g_signalled_thread = ::pthread_self();
           g_signalled = true;
           std::raise(SIGSEGV);
         }).join();
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Site site("fatal-stack");
    // A handler that hangs ends by the alarm, a failure too.
    EXPECT_EXIT(run_program(site,
                            [&c] {
                              ::alarm(30);
                              c.crash();
                            }),
                ::testing::ExitedWithCode(1), "");
    std::ifstream log(site.app / "error.log");
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_EQ(text, "Orvex: internal error, signal 11 (SIGSEGV)\n" + c.frames);
  }
}

}  // namespace
