// The browser engine as the program starts it: loaded with the first browser, its sandbox
// off only for root, on for every other user. A small program starts the browser control
// and reports; the tests run it as they are run, and as an ordinary user when they are
// run as root.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../test_util.h"

namespace fs = std::filesystem;

namespace {

struct Report {
  int ready = 0;
  std::string before, after;  // the engine's state before the first browser and after it
  std::string disable_sandbox = "(none)";
  std::vector<std::string> engine;  // "seccomp=N no_sandbox=0|1" for each engine process
  std::string output;
};

// Runs the probe, through the prefix when there is one, with no sandbox setting of the
// engine's own in its environment and a home of its own.
Report probe(const std::string& prefix, const fs::path& home) {
  const std::string h = home.string();
  const std::string command =
      "env -u QTWEBENGINE_DISABLE_SANDBOX -u QTWEBENGINE_CHROMIUM_FLAGS"
      " QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 HOME='" +
      h + "' XDG_RUNTIME_DIR='" + h + "' XDG_CACHE_HOME='" + h + "/cache' XDG_DATA_HOME='" + h +
      "/data' " + prefix + " '" + ORVEX_BROWSER_PROBE + "' 2>&1";
  Report r;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char line[4096];
  while (std::fgets(line, sizeof line, p)) {
    std::string l(line);
    r.output += l;
    if (!l.empty() && l.back() == '\n') l.pop_back();
    if (l.rfind("ready=", 0) == 0) r.ready = std::stoi(l.substr(6));
    if (l.rfind("before ", 0) == 0) r.before = l.substr(7);
    if (l.rfind("after ", 0) == 0) r.after = l.substr(6);
    if (l.rfind("disable_sandbox=", 0) == 0) r.disable_sandbox = l.substr(16);
    if (l.rfind("engine ", 0) == 0) r.engine.push_back(l.substr(7));
  }
  ::pclose(p);
  return r;
}

// A home of the probe's own, given to the user it runs as; removed when the test ends.
struct Home : testutil::ProcessFolder {
  Home(uid_t uid, gid_t gid) : ProcessFolder("orvex-browser-test-" + std::to_string(uid)) {
    fs::permissions(path(), fs::perms::owner_all);
    EXPECT_EQ(::chown(path().c_str(), uid, gid), 0);
  }
};

// A run whose sandbox is on: the page renderer runs under a seccomp filter and no engine
// process is told to go without the sandbox; off: no filter, every process told so.
void expect_sandbox(const Report& r, bool on) {
  EXPECT_EQ(r.ready, 4) << r.output;
  EXPECT_EQ(r.disable_sandbox, on ? "" : "1") << r.output;
  ASSERT_GE(r.engine.size(), 2u) << r.output;  // a zygote and the page's renderer at least
  int filtered = 0;
  for (const auto& p : r.engine) {
    filtered += p.rfind("seccomp=2 ", 0) == 0;
    EXPECT_TRUE(p.find(on ? "no_sandbox=0" : "no_sandbox=1") != std::string::npos) << p;
  }
  if (on)
    EXPECT_GE(filtered, 1) << r.output;
  else
    EXPECT_EQ(filtered, 0) << r.output;
}

}  // namespace

// A program starts without the browser engine and its graphics context; the first
// browser brings both, and shows its page.
TEST(BrowserEngine, LoadedWithTheFirstBrowserOnly) {
  const Home home(::geteuid(), ::getegid());
  const Report r = probe("", home);
  EXPECT_EQ(r.before, "engine=0 shared_context=0") << r.output;
  EXPECT_EQ(r.after, "engine=1 shared_context=1") << r.output;
  EXPECT_EQ(r.ready, 4) << r.output;
}

TEST(BrowserSandbox, OffOnlyWhenRunAsRoot) {
  const uid_t me = ::geteuid();
  const Home home(me, ::getegid());
  expect_sandbox(probe("", home), me != 0);
}

TEST(BrowserSandbox, OnForAnOrdinaryUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "run as an ordinary user already";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  ASSERT_EQ(std::system("command -v setpriv >/dev/null"), 0) << "setpriv (util-linux) is missing";
  const Home home(nobody->pw_uid, nobody->pw_gid);
  expect_sandbox(probe("setpriv --reuid=" + std::to_string(nobody->pw_uid) +
                           " --regid=" + std::to_string(nobody->pw_gid) + " --clear-groups",
                       home),
                 true);
}
