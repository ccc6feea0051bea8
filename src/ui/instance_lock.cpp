// The instance lock: an exclusive flock on a file named after the executable's path,
// held by an open descriptor for the life of the process and removed at its end.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/files.h"
#include "ui/internal.h"
#include "ui/system.h"
#include "ui/testing.h"

namespace ui {

namespace {

struct HeldLock {
  int fd;
  std::string path;
};

bool g_already_running = false;
std::string g_lock_fault;
std::vector<HeldLock> g_held;  // the lock files this process holds

// The folder that stands for "/", for tests: set by code alone, never from outside, so
// that every start of the program locks where every other looks. A function's own, so
// that the tests' program may set it before main.
std::string& lock_root() {
  static std::string root;
  return root;
}

// The user's own folder under /tmp, where every start looks: a desktop session, su, ssh
// and cron give XDG_RUNTIME_DIR and TMPDIR each their own way, or not at all, and two
// starts must find the same lock. Never TMPDIR, which one user may share with others.
std::string fixed_lock_folder() {
  return lock_root() + "/tmp/orvex-" + user_id_text();
}

// The folders of this user's locks: besides the fixed one, the user's runtime folder
// where the system keeps one for the user, private to the user. That folder comes and
// goes with the user's logins, and a start takes the lock in every folder it finds, so
// that two starts find each other whatever each of them found.
std::vector<std::string> lock_folders() {
  std::vector<std::string> folders;
  const std::string runtime = lock_root() + "/run/user/" + user_id_text();
  if (private_folder_usable(runtime)) folders.push_back(runtime);
  folders.push_back(fixed_lock_folder());
  return folders;
}

std::string lock_name(const std::string& exe) {
  std::string name = exe;
  for (char& c : name)
    if (c == '/') c = '_';
  if (name.size() > 200) name = name.substr(name.size() - 200);
  return name + ".lock";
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

enum class Locking { taken, held_elsewhere, failed };

Locking take_lock(const std::string& path, std::string* fault) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      *fault = "файл " + path + ": " + std::strerror(errno);
      return Locking::failed;
    }
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      const int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK) return Locking::held_elsewhere;
      *fault = "файл " + path + ": " + std::strerror(error);
      return Locking::failed;
    }
    // Another start that ended may have removed it between this one's open and its lock.
    if (!base::still_named(fd, path.c_str())) {
      ::close(fd);
      continue;
    }
    g_held.push_back({fd, path});
    return Locking::taken;
  }
}

}  // namespace

namespace testing {
std::string instance_lock_path(const std::string& executable) {
  return fixed_lock_folder() + "/" + lock_name(executable);
}
void set_lock_root(const std::string& root) {
  lock_root() = root;
}
}  // namespace testing

namespace detail {
bool take_instance_lock() {
  g_lock_fault.clear();
  const std::string name = lock_name(executable_path());
  std::string faults;
  for (const std::string& folder : lock_folders()) {
    std::string fault = lock_folder_fault(folder);
    if (fault.empty()) {
      const Locking locking = take_lock(folder + "/" + name, &fault);
      if (locking == Locking::taken) continue;
      if (locking == Locking::held_elsewhere) {
        release_instance_lock();
        g_already_running = true;
        return true;
      }
    }
    faults += (faults.empty() ? "" : "\r\n") + fault;
  }
  // One lock taken finds every start that looks where it lies.
  if (g_held.empty()) g_lock_fault = faults;
  return false;
}

// Removed while it is held, so that a start that opens it meanwhile finds it gone once
// it holds it, and makes a new one; and only while its name is still this file's, so
// that one made by a later start, after this one's was removed from outside, stays.
void release_instance_lock() {
  for (const HeldLock& held : g_held) {
    if (base::still_named(held.fd, held.path.c_str())) ::unlink(held.path.c_str());
    ::close(held.fd);
  }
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
