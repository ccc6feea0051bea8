// Starts the browser control as the program does, shows a page in it and reports on
// standard output how the engine runs: whether the engine's library and the shared
// graphics context were there before the browser and after it, the sandbox switch left
// for the engine, and for each of the engine's processes its seccomp mode (2 for the page
// renderer in the sandbox) and whether it was told to run without the sandbox.
#include <unistd.h>

#include <QElapsedTimer>
#include <QOpenGLContext>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>

#include "ui/browser.h"
#include "ui/controls.h"
#include "ui/system.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int parent_of(int pid) {
  // "pid (name) state ppid ...": the name may hold blanks, so read after its ")".
  std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
  std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(stat.substr(close + 1));
  std::string state;
  int ppid = 0;
  rest >> state >> ppid;
  return ppid;
}

bool descends_from(int pid, int ancestor) {
  for (int i = 0; i < 64 && pid > 1; ++i) {
    pid = parent_of(pid);
    if (pid == ancestor) return true;
  }
  return false;
}

// One line for each engine process started by this one. The renderers are forked from
// the engine's zygote and keep its command line, so every engine process is listed.
std::vector<std::string> engine_processes() {
  std::vector<std::string> out;
  DIR* proc = ::opendir("/proc");
  if (!proc) return out;
  while (dirent* e = ::readdir(proc)) {
    int pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    std::string cmd = slurp("/proc/" + std::to_string(pid) + "/cmdline");
    if (cmd.find("QtWebEngineProcess") == std::string::npos || !descends_from(pid, ::getpid()))
      continue;
    std::string seccomp = "?";
    std::istringstream status(slurp("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
      if (line.rfind("Seccomp:", 0) == 0) seccomp = line.substr(line.find_last_of(" \t") + 1);
    bool told = cmd.find(std::string("--no-sandbox") + '\0') != std::string::npos;
    out.push_back("seccomp=" + seccomp + " no_sandbox=" + (told ? "1" : "0"));
  }
  ::closedir(proc);
  return out;
}

// "engine=0|1 shared_context=0|1": the engine's library loaded, the graphics context
// that the engine shares with the windows made.
std::string engine_state() {
  const bool engine = slurp("/proc/self/maps").find("libQt6WebEngineCore") != std::string::npos;
  const bool shared = QOpenGLContext::globalShareContext() != nullptr;
  return std::string("engine=") + (engine ? "1" : "0") + " shared_context=" + (shared ? "1" : "0");
}

}  // namespace

int main(int argc, char** argv) {
  ui::toolkit_init(argc, argv);
  ui::WindowSpec win;
  win.name = "WinProbe";
  win.width = 300;
  win.height = 200;
  ui::define_window(win);
  std::printf("before %s\n", engine_state().c_str());
  ui::define_browser("WinProbe", {.name = "Browser"});
  std::printf("after %s\n", engine_state().c_str());
  ui::show_window_without_waiting("WinProbe");
  ui::browser_navigate("WinProbe", "Browser", "about:<p>probe</p>");
  QElapsedTimer t;
  t.start();
  while (ui::browser_ready_state("WinProbe", "Browser") != 4 && t.elapsed() < 30000)
    ui::drain_message_queue_waiting(50);
  std::printf("ready=%d\n", ui::browser_ready_state("WinProbe", "Browser"));
  const char* off = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
  std::printf("disable_sandbox=%s\n", off ? off : "");
  for (const auto& line : engine_processes()) std::printf("engine %s\n", line.c_str());
  std::fflush(stdout);
  ui::release_window("WinProbe");
  std::_Exit(0);
}
