// Whole writes to open files: every byte, or the system's reason why not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "../test_util.h"
#include "base/files.h"

namespace fs = std::filesystem;

namespace {

// Bytes that tell their place: a part lost, doubled or moved shows.
std::string numbered_bytes(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; s.size() < n; ++i) s += std::to_string(i) + ",";
  s.resize(n);
  return s;
}

struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  std::string read_all() const {
    std::string got;
    char buf[65536];
    for (ssize_t n; (n = ::read(read, buf, sizeof buf)) != 0;)
      if (n > 0) got.append(buf, std::size_t(n));
    return got;
  }
};

// Waits until the condition holds, at most ten seconds.
bool eventually(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

// The system call the thread waits in, by its number; -1 when it runs.
long waiting_in(pid_t thread) {
  std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
  std::string first;
  in >> first;
  return first.empty() || first == "running" ? -1 : std::stol(first);
}

std::atomic<int> g_interruptions{0};
void note_interruption(int) {
  ++g_interruptions;
}

}  // namespace

TEST(WriteAll, GivesAPipeEveryByteInOrderThoughEachWriteTakesPart) {
  Pipe pipe;
  ASSERT_GE(pipe.write, 0);
  ::fcntl(pipe.write, F_SETPIPE_SZ, 4096);
  const std::string bytes = numbered_bytes(1 << 20);
  std::string got;
  std::thread reader([&] { got = pipe.read_all(); });
  EXPECT_EQ(base::write_all(pipe.write, bytes), 0);
  ::close(pipe.write);
  pipe.write = -1;
  reader.join();
  EXPECT_EQ(got.size(), bytes.size());
  EXPECT_TRUE(got == bytes) << "the bytes came out of order";
}

TEST(WriteAll, GoesOnAfterASignalInterruptsIt) {
  // Without SA_RESTART a signal ends a write that waits, and the write says EINTR.
  struct sigaction on_signal {
  }, before{};
  on_signal.sa_handler = note_interruption;
  sigemptyset(&on_signal.sa_mask);
  ASSERT_EQ(::sigaction(SIGUSR1, &on_signal, &before), 0);
  Pipe pipe;
  ASSERT_GE(pipe.write, 0);
  const std::string bytes = numbered_bytes(1 << 20);
  std::atomic<pid_t> writer_id{0};
  int result = -1;
  std::thread writer([&] {
    writer_id = ::gettid();
    result = base::write_all(pipe.write, bytes);
  });
  // The pipe full, the writer waits in write(); the signal comes then, twice.
  for (int i = 1; i <= 2; ++i) {
    ASSERT_TRUE(eventually([&] { return writer_id != 0 && waiting_in(writer_id) == SYS_write; }));
    ::pthread_kill(writer.native_handle(), SIGUSR1);
    ASSERT_TRUE(eventually([&] { return g_interruptions == i; }));
  }
  std::string got;
  std::thread reader([&] { got = pipe.read_all(); });
  writer.join();
  ::close(pipe.write);
  pipe.write = -1;
  reader.join();
  ::sigaction(SIGUSR1, &before, nullptr);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(got.size(), bytes.size());
  EXPECT_TRUE(got == bytes) << "the bytes came out of order";
}

TEST(WriteAll, GivesTheSystemsReasonWhenTheBytesCannotAllBeWritten) {
  testutil::ProcessFolder folder("orvex-write-all");
  const std::string limited = (folder / "limited").string();
  struct Case {
    const char* what;
    std::function<int()> open;
    int error;
    std::size_t kept;  // bytes of the file that were written before the failure
  } cases[] = {
      {"a full disk", [] { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); }, ENOSPC, 0},
      {"a file opened for reading",
       [&] { return ::open(limited.c_str(), O_RDONLY | O_CREAT, 0600); }, EBADF, 0},
      {"a file at its size limit", [&] { return ::open(limited.c_str(), O_WRONLY | O_TRUNC); },
       EFBIG, 100},
      {"no file", [] { return -1; }, EBADF, 0},
  };
  const std::string bytes = numbered_bytes(300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int fd = c.open();
    std::size_t written = 12345;
    const int error = [&] {
      testutil::FileSizeLimit limit(100);
      return base::write_all(fd, bytes, &written);
    }();
    EXPECT_EQ(error, c.error) << std::strerror(error);
    EXPECT_EQ(written, c.kept);
    if (fd >= 0) ::close(fd);
    if (c.kept > 0) {
      EXPECT_EQ(testutil::read_bytes(limited), bytes.substr(0, c.kept));
    }
  }
  EXPECT_EQ(base::write_all(-1, "", 0), 0);  // nothing to write writes nothing
}

// Only a name that names no file, or another file, has lost the open file; one that
// cannot be looked up for another reason may still name it, and a caller that took it for
// gone would write the file again elsewhere, or call it lost.
TEST(StillNamed, OnlyANameOfNoFileOrOfAnotherFileIsGone) {
  testutil::ProcessFolder folder("orvex-still-named");
  const fs::path sub = folder / "sub";
  const fs::path log = sub / "log";
  struct Case {
    const char* what;
    std::function<void()> then;
    fs::path asked;
    bool named;
  } cases[] = {
      {"left alone", [] {}, log, true},
      {"removed", [&] { fs::remove(log); }, log, false},
      {"another file under its name",
       [&] {
         fs::remove(log);
         std::ofstream(log) << "other";
       },
       log, false},
      {"its folder removed", [&] { fs::remove_all(sub); }, log, false},
      {"a file where its folder stood",
       [&] {
         fs::remove_all(sub);
         std::ofstream(sub) << "x";
       },
       log, false},
      {"a name that cannot be looked up", [&] { fs::create_symlink("loop", folder / "loop"); },
       folder / "loop" / "log", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(sub);
    fs::remove(folder / "loop");
    fs::create_directories(sub);
    std::ofstream(log) << "log";
    const int fd = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    c.then();
    EXPECT_EQ(base::still_named(fd, c.asked.c_str()), c.named);
    ::close(fd);
  }
}
