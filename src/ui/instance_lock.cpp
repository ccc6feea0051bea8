// The instance lock: an exclusive flock on a file named after the executable's path,
// held by an open descriptor for the life of the process and removed at its end.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ui/internal.h"
#include "ui/system.h"
#include "ui/testing.h"

namespace ui {

namespace {

bool g_already_running = false;
std::string g_lock_fault;
std::string g_held;  // the lock file this process holds
std::string g_root;  // the folder that stands for "/", for tests

// The folder of this user's locks, the same however the program is started: a desktop
// session, su, ssh and cron give XDG_RUNTIME_DIR and TMPDIR each their own way, or not
// at all, and two starts must find the same lock. The user's runtime folder where the
// system keeps one for the user, private to the user; else one of the user's own under
// /tmp, never TMPDIR, which one user may share with others.
std::string lock_folder() {
  const std::string runtime = g_root + "/run/user/" + user_id_text();
  if (private_folder_usable(runtime)) return runtime;
  return g_root + "/tmp/orvex-" + user_id_text();
}

std::string lock_path(const std::string& exe) {
  std::string name = exe;
  for (char& c : name)
    if (c == '/') c = '_';
  if (name.size() > 200) name = name.substr(name.size() - 200);
  return lock_folder() + "/" + name + ".lock";
}

// Makes the lock's folder when it is not there; empty when it is a private folder of
// the user, else why not.
std::string lock_folder_fault(const std::string& folder) {
  if (private_folder_usable(folder)) return {};
  std::string unmade;
  make_private_folder(folder, &unmade);
  if (private_folder_usable(folder)) return {};
  const std::string fault = private_folder_fault(folder);
  return "папка " + folder + ": " + (fault.empty() ? unmade : fault);
}

// Whether the open file is still the one the path names: another start that ended may
// have removed it between this one's open and its lock.
bool still_named(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

namespace testing {
std::string instance_lock_path(const std::string& executable) {
  return lock_path(executable);
}
void set_lock_root(const std::string& root) {
  g_root = root;
}
}  // namespace testing

namespace detail {
bool take_instance_lock() {
  g_lock_fault.clear();
  const std::string path = lock_path(executable_path());
  const std::string folder = path.substr(0, path.rfind('/'));
  g_lock_fault = lock_folder_fault(folder);
  if (!g_lock_fault.empty()) return false;
  for (;;) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      g_lock_fault = "файл " + path + ": " + std::strerror(errno);
      return false;
    }
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      if (errno == EWOULDBLOCK)
        g_already_running = true;
      else
        g_lock_fault = "файл " + path + ": " + std::strerror(errno);
      ::close(fd);
      return g_already_running;
    }
    if (!still_named(fd, path)) {
      ::close(fd);
      continue;
    }
    g_held = path;
    return false;
  }
}

// Removed while it is held, so that a start that opens it meanwhile finds it gone once
// it holds it, and makes a new one.
void release_instance_lock() {
  if (!g_held.empty()) ::unlink(g_held.c_str());
  g_held.clear();
}
}  // namespace detail

bool instance_already_running() {
  return g_already_running;
}

std::string instance_lock_fault() {
  return g_lock_fault;
}

}  // namespace ui
