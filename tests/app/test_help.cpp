// "Описание программы" in the real program, on a bare X server of the test's own (no
// window manager, no desktop): the help must come up in a viewer window.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../test_util.h"
#include "child_process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return {};
}

using testutil::Child;
using testutil::eventually;

// xdotool's answer on the display, one word or line per element.
std::vector<std::string> xdotool(const std::string& display, const std::string& args);

class Display {
 public:
  // A display of the server's own choosing: it names the display on the pipe once it
  // takes connections, so two tests starting at once never share one. Servers of other
  // tests start and end beside this one, and one that has named its display may still
  // lose it and end: the display is used once it answers, and a server that does not is
  // replaced, three times at most.
  Display(const std::string& xvfb, const std::string& log) {
    for (int attempt = 1; attempt <= 3 && name_.empty(); ++attempt) start(xvfb, log);
  }
  const std::string& name() const { return name_; }

  // A client of the test's own that stays connected while it is held. A server resets when
  // its last client goes, and a reset drops a client still setting up its connection: the
  // program would start with "could not connect to display" when one of the test's xdotool
  // calls ends just then. Held from before the program starts until it has gone, it lets
  // the server reset only between cases. It is held once it has answered; the log gets its
  // answer.
  std::unique_ptr<Child> hold(const std::string& log) const {
    for (int attempt = 1; attempt <= 3; ++attempt) {
      std::remove(log.c_str());
      auto keeper = std::make_unique<Child>(
          std::vector<std::string>{"/bin/sh", "-c",
                                   "exec xdotool getdisplaygeometry sleep 3600 1>&2"},
          std::vector<std::string>{"DISPLAY=" + name_}, log);
      const auto answered = [&] {
        std::ifstream in(log);
        int width = 0;
        return bool(in >> width) && width > 0;
      };
      if (eventually([&] { return answered() || !keeper->running(); }, 20s) && answered())
        return keeper;
    }
    return nullptr;
  }

 private:
  void start(const std::string& xvfb, const std::string& log) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    auto server = std::make_unique<Child>(
        std::vector<std::string>{xvfb, "-displayfd", std::to_string(ready[1]), "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp"},
        std::vector<std::string>{}, log);
    ::close(ready[1]);
    std::string number;
    pollfd answer{ready[0], POLLIN, 0};
    char c = 0;
    while (::poll(&answer, 1, 20000) == 1 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    if (c != '\n' || number.empty() || !server->running()) return;
    if (xdotool(":" + number, "getdisplaygeometry").empty()) return;
    name_ = ":" + number;
    server_ = std::move(server);
  }

  std::string name_;
  std::unique_ptr<Child> server_;
};

// xdotool's answer on the display, one word or line per element.
std::vector<std::string> xdotool(const std::string& display, const std::string& args) {
  std::string command = "DISPLAY=" + display + " xdotool " + args + " 2>/dev/null";
  std::vector<std::string> lines;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[1024];
    while (std::fgets(buf, sizeof buf, p)) {
      std::string line(buf);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      if (!line.empty()) lines.push_back(line);
    }
    ::pclose(p);
  }
  return lines;
}

}  // namespace

TEST(Help, TheHelpButtonPutsAViewerWithTheHelpOnTheScreen) {
  const std::string xvfb = find_program("Xvfb");
  if (xvfb.empty())
    GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): there is no bare X server "
                    "to open the help on";
  ASSERT_FALSE(find_program("xdotool").empty()) << "xdotool (Debian package xdotool) is missing";
  ASSERT_TRUE(fs::is_regular_file(ORVEX_HELP_FILE)) << ORVEX_HELP_FILE;

  // The program in a folder of its own with its help file, as installed: the tests' program,
  // whose instance lock lies in that folder too.
  std::string root_template = (fs::temp_directory_path() / "orvex-help-XXXXXX").string();
  ASSERT_NE(::mkdtemp(root_template.data()), nullptr);
  const fs::path root = root_template;
  struct Cleanup {
    fs::path path;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } cleanup{root};
  fs::create_directories(root / "app");
  fs::create_directories(root / "home");
  fs::create_directories(root / "tmp");
  ::chmod((root / "tmp").c_str(), 0700);
  fs::copy_file(ORVEX_PROGRAM, root / "app" / "orvex");
  fs::copy_file(ORVEX_HELP_FILE, root / "app" / "Orvex.chm");

  Display display(xvfb, (root / "xvfb.log").string());
  ASSERT_FALSE(display.name().empty()) << "no X display that answers could be started:\n"
                                       << testutil::read_bytes((root / "xvfb.log").string());
  const std::string x = display.name();

  // A fresh machine has no xdg-utils: then the viewer installed with the program opens it.
  fs::create_directories(root / "bin");
  const std::string xchm = find_program("xchm");
  ASSERT_FALSE(xchm.empty()) << "xchm (Debian package xchm) is missing";
  fs::create_symlink(xchm, root / "bin" / "xchm");
  // A desktop whose opener fails at once (no program for the type after all, a broken
  // opener): the viewer installed with the program opens it instead.
  const fs::path broken = root / "broken-opener";
  fs::create_directories(broken);
  fs::create_symlink(xchm, broken / "xchm");
  std::ofstream(broken / "xdg-mime") << "#!/bin/sh\necho xchm.desktop\n";
  std::ofstream(broken / "xdg-open") << "#!/bin/sh\necho 'xdg-open: no method available' >&2\n"
                                        "exit 4\n";
  for (const char* script : {"xdg-mime", "xdg-open"})
    fs::permissions(broken / script, fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {{"the desktop's opener", path ? path : ""},
               {"no opener, the viewer alone", (root / "bin").string()},
               {"an opener that fails at once, then the viewer", broken.string()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto keeper = display.hold((root / "keeper.log").string());
    ASSERT_TRUE(keeper) << "no client of the test's own could stay on the display";
    auto program = std::make_unique<Child>(
        std::vector<std::string>{(root / "app" / "orvex").string()},
        std::vector<std::string>{"DISPLAY=" + x, "QT_QPA_PLATFORM=xcb", "PATH=" + c.path,
                                 "HOME=" + (root / "home").string(),
                                 "XDG_CONFIG_HOME=" + (root / "home" / ".config").string(),
                                 "TMPDIR=" + (root / "tmp").string(),
                                 "XDG_RUNTIME_DIR=" + (root / "tmp").string(),
                                 "ASAN_OPTIONS=detect_leaks=0"},
        (root / "program.log").string());
    // What the screen and the program tell when a wait is in vain.
    const auto seen = [&] {
      std::string windows;
      for (const auto& w : xdotool(x, "search --onlyvisible --name ."))
        for (const auto& name : xdotool(x, "getwindowname " + w)) windows += " «" + name + "»";
      return "the program " + program->end() + "; windows shown:" + windows +
             "\nits error output:\n" + testutil::read_bytes((root / "program.log").string());
    };
    std::vector<std::string> start;
    ASSERT_TRUE(eventually(
                    [&] {
                      start = xdotool(x, "search --onlyvisible --name '^Orvex$'");
                      return !start.empty() || !program->running();
                    },
                    60s) &&
                !start.empty())
        << "the start window did not come up: " << seen();
    // The button "Описание программы": row 125, column 300, 180 x 22, pressed once, as
    // soon as the window shows, where it shows.
    int left = -1, top = -1;
    for (const auto& line : xdotool(x, "getwindowgeometry --shell " + start.front())) {
      std::sscanf(line.c_str(), "X=%d", &left);
      std::sscanf(line.c_str(), "Y=%d", &top);
    }
    ASSERT_TRUE(left >= 0 && top >= 0) << "the start window has no place";
    xdotool(x, "mousemove --sync " + std::to_string(left + 390) + " " + std::to_string(top + 136) +
                   " click 1");

    // A viewer window titled with the help file's own title.
    std::vector<std::string> viewers;
    std::string title;
    auto viewer_shown = [&] {
      viewers = xdotool(x, "search --onlyvisible --name 'Orvex.'");
      for (const auto& w : viewers) {
        auto name = xdotool(x, "getwindowname " + w);
        if (!name.empty() && name.front().find("описание программы") != std::string::npos)
          title = name.front();
      }
      return !title.empty();
    };
    const bool shown = eventually(viewer_shown, 60s);
    const std::string what_was_seen = shown ? "" : seen();
    // The program ends first: a viewer killed soon after it started fails as one that
    // never showed the help does, and the program would try the next one.
    program.reset();
    for (const auto& w : viewers) xdotool(x, "windowkill " + w);
    EXPECT_TRUE(shown) << "no viewer window shows the help: " << what_was_seen;
    EXPECT_TRUE(eventually([&] { return xdotool(x, "search --name 'Orvex.'").empty(); }, 10s))
        << "the viewer did not close";
  }
}
