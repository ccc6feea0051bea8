// The program as the build makes it and `cmake --install` installs it, started again from
// the same folder while it runs: whatever the second start's environment holds, it finds
// the first and stops. A plugin that Qt loads into the program reads its windows and
// boxes from outside.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "../test_util.h"
#include "child_process.h"
#include "ui/testing.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(ProgramLock, ASecondStartOfTheProgramStopsWhateverItsEnvironmentSays) {
  testutil::ProcessFolder root("orvex-program-lock");
  for (const char* folder : {"app", "home", "tmp", "elsewhere/tmp"})
    fs::create_directories(root / folder);
  fs::permissions(root / "tmp", fs::perms::owner_all, fs::perm_options::replace);
  // The copy of the test's own: its lock is named after its path, which no program of the
  // user's has.
  const fs::path exe = root / "app" / "orvex";
  fs::copy_file(ORVEX_PROGRAM, exe);
  // The program locks, under its path as the system knows it, where every start of it
  // looks: the test leaves that folder as it found it, once both starts have ended.
  const fs::path lock = ui::testing::instance_lock_path(fs::canonical(exe).string());
  struct Leave {
    fs::path folder;
    bool made;
    ~Leave() {
      std::error_code ec;
      if (made) fs::remove(folder, ec);  // only while it is empty
    }
  } leave{lock.parent_path(), !fs::exists(lock.parent_path())};

  const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                        "QT_PLUGIN_PATH=" ORVEX_PROBE_PLUGINS,
                                        "QT_QPA_GENERIC_PLUGINS=boxprobe",
                                        "HOME=" + (root / "home").string(),
                                        "XDG_CONFIG_HOME=" + (root / "home" / ".config").string(),
                                        "TMPDIR=" + (root / "tmp").string(),
                                        "XDG_RUNTIME_DIR=" + (root / "tmp").string(),
                                        "ASAN_OPTIONS=detect_leaks=0"};
  const std::string test_variable = "ORVEX_TEST_LOCK_ROOT";
  const fs::path first_log = root / "first.log";
  testutil::Child first({exe.string()}, env, first_log.string(), {test_variable});
  const auto shown = [](const fs::path& log) {
    return testutil::read_bytes(log.string()).find("window [") != std::string::npos;
  };
  ASSERT_TRUE(testutil::eventually([&] { return shown(first_log) || !first.running(); }, 60s) &&
              first.running())
      << "the first start did not come up: " << first.end() << "\n"
      << testutil::read_bytes(first_log.string());
  ASSERT_TRUE(fs::exists(lock)) << lock;

  struct Case {
    const char* what;
    std::vector<std::string> more;  // over the first start's environment
  } cases[] = {
      {"the same environment", {}},
      {"a variable that once moved a test build's lock elsewhere",
       {test_variable + "=" + (root / "elsewhere").string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> second_env = env;
    second_env.insert(second_env.end(), c.more.begin(), c.more.end());
    const fs::path log = root / "second.log";
    testutil::Child second({exe.string()}, second_env, log.string(), {test_variable});
    EXPECT_TRUE(testutil::eventually([&] { return shown(log) || !second.running(); }, 60s) &&
                !second.running())
        << "the second start runs beside the first";
    const std::string told = testutil::read_bytes(log.string());
    EXPECT_NE(told.find("box [Stop] [Программа уже запущена]"), std::string::npos) << told;
    EXPECT_EQ(told.find("window ["), std::string::npos) << told;
    EXPECT_EQ(second.end(), "ended with status 0") << told;
    EXPECT_TRUE(first.running()) << "the first start " << first.end();
  }

  first.terminate();
  EXPECT_TRUE(testutil::eventually([&] { return !first.running(); }, 30s));
  EXPECT_EQ(first.end(), "ended with status 0") << testutil::read_bytes(first_log.string());
  EXPECT_FALSE(fs::exists(lock)) << "the lock file stays: " << lock;
}
