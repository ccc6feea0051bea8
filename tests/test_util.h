// Folders of a test's own and raw file access for the tests.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace testutil {

// A folder under the temporary folder whose name is the stem and this process' id, so that
// runs of the same test side by side (two build trees, a rerun while one hangs) never
// share one.
inline std::filesystem::path process_folder(const std::string& stem) {
  return std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(::getpid()));
}

// A folder of the test's own, named by process_folder, made empty and removed with all
// that it holds when the object goes, whether the test passed or failed, and also when
// a program error ends the test at once (ui::testing::fail_on_program_error quits
// through std::quick_exit). A child forked from the test leaves it to the parent.
class ProcessFolder {
 public:
  explicit ProcessFolder(const std::string& stem)
      : path_(process_folder(stem)), owner_(::getpid()) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    static const bool hooked = std::at_quick_exit(remove_all_live) == 0;
    (void)hooked;
    live().push_back(this);
  }
  ~ProcessFolder() {
    remove();
    std::erase(live(), this);
  }
  ProcessFolder(const ProcessFolder&) = delete;
  ProcessFolder& operator=(const ProcessFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  operator const std::filesystem::path&() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  std::string string() const { return path_.string(); }

 private:
  void remove() const {
    if (::getpid() != owner_) return;
    std::error_code ec;
    if (std::filesystem::remove_all(path_, ec) != static_cast<std::uintmax_t>(-1)) return;
    // A test may leave folders that it made read-only: each is opened up before the walk
    // goes into it.
    const auto open_up = [](const std::filesystem::path& folder) {
      std::error_code ignored;
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    };
    open_up(path_);
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec)) open_up(it->path());
    std::filesystem::remove_all(path_, ec);
  }
  static std::vector<ProcessFolder*>& live() {
    static std::vector<ProcessFolder*> folders;
    return folders;
  }
  static void remove_all_live() {
    for (const ProcessFolder* f : live()) f->remove();
  }

  std::filesystem::path path_;
  pid_t owner_;
};

class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvex-test-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Files of this process may grow to the size given, and a write past it fails with
// EFBIG, as the program has it (SIGXFSZ ignored), while the object lasts; the limit and
// the signal's handler are put back however the scope ends.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) throw std::runtime_error("getrlimit failed");
    struct rlimit small = old_;
    small.rlim_cur = bytes;
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) {
      std::signal(SIGXFSZ, handler_);
      throw std::runtime_error("setrlimit failed");
    }
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit old_ {};
  void (*handler_)(int) = nullptr;
};

// The process switched to a locale of the C library, as the application object switches
// it to the environment's; put back at the end. ok() is false when the machine lacks the
// locale (the test set-up makes ru_RU.UTF-8, the users' locale, whose decimal separator
// is a comma).
class ProcessLocale {
 public:
  explicit ProcessLocale(const char* name) : before_(std::setlocale(LC_ALL, nullptr)) {
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ProcessLocale() { std::setlocale(LC_ALL, before_.c_str()); }
  ProcessLocale(const ProcessLocale&) = delete;
  ProcessLocale& operator=(const ProcessLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string before_;
  bool ok_ = false;
};

inline constexpr const char* kRussianLocale = "ru_RU.UTF-8";
inline constexpr const char* kLocaleMissing =
    "ru_RU.UTF-8 is missing: localedef -i ru_RU -f UTF-8 ru_RU.UTF-8";

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The date of a dBase header, bytes 1 to 3 (years since 1900, month, day), that a table
// written at the given time bears by the local clock.
inline std::string dbase_date(std::time_t when) {
  std::tm day{};
  localtime_r(&when, &day);
  return {char(day.tm_year), char(day.tm_mon + 1), char(day.tm_mday)};
}

// Whether the header's date is that of a write between the two clock readings: a write
// across midnight may bear the day before.
inline bool dated_between(const std::string& header, std::time_t before, std::time_t after) {
  const std::string date = header.substr(1, 3);
  return date == dbase_date(before) || date == dbase_date(after);
}

inline unsigned le(const std::string& s, std::size_t at, int n) {
  unsigned v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

}  // namespace testutil
