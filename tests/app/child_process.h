// Programs that a test starts in processes of its own, and waits on.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testutil {

// A process of the test's own, ended (and waited for) when the guard goes.
class Child {
 public:
  // The child's error output goes to the file given, when one is; env is put over the
  // test's environment, without the variables of unset.
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
        const std::string& errors = {}, const std::vector<std::string>& unset = {}) {
    pid_ = ::fork();
    if (pid_ == 0) {
      if (!errors.empty())
        if (FILE* f = std::freopen(errors.c_str(), "w", stderr); !f) _exit(126);
      for (const auto& name : unset) ::unsetenv(name.c_str());
      for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ <= 0) return;
    if (running()) ::kill(pid_, SIGTERM);
    for (int i = 0; i < 100 && running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (running()) ::kill(pid_, SIGKILL);
    if (!reaped_) ::waitpid(pid_, &status_, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool running() {
    if (reaped_) return false;
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
  }
  // Asks the child to end, as the system does.
  void terminate() const { ::kill(pid_, SIGTERM); }
  // How the child ended, once it has.
  std::string end() const {
    if (!reaped_) return "still runs";
    if (WIFEXITED(status_)) return "ended with status " + std::to_string(WEXITSTATUS(status_));
    if (WIFSIGNALED(status_)) return "ended by signal " + std::to_string(WTERMSIG(status_));
    return "ended";
  }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

// Waits until the condition holds, at most the given time.
inline bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

}  // namespace testutil
