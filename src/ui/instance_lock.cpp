// The instance lock: an exclusive flock on a file named after the executable's path,
// held by an open descriptor for the life of the process.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ui/internal.h"
#include "ui/system.h"
#include "ui/testing.h"

namespace ui {

namespace {

bool g_already_running = false;
std::string g_lock_fault;

// The folder of this user's locks: the session's runtime folder, else one of the user's
// own under /tmp. Never TMPDIR: two starts with other TMPDIRs would not see each other,
// and one TMPDIR shared by several users would let one user's program stop another's.
// Either must be a private folder of the user, as the scratch folder must; empty, with
// why, when there is none.
std::string lock_folder(std::string& why) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && private_folder_usable(runtime)) return runtime;
  const std::string own = "/tmp/orvex-" + user_id_text();
  if (private_folder_usable(own)) return own;
  std::string unmade;
  make_private_folder(own, &unmade);
  if (private_folder_usable(own)) return own;
  const std::string fault = private_folder_fault(own);
  why = "папка " + own + ": " + (fault.empty() ? unmade : fault);
  return {};
}

// Empty, with why, when the lock has no folder to be in.
std::string lock_path(const std::string& exe, std::string& why) {
  const std::string folder = lock_folder(why);
  if (folder.empty()) return {};
  std::string name = exe;
  for (char& c : name)
    if (c == '/') c = '_';
  if (name.size() > 200) name = name.substr(name.size() - 200);
  return folder + "/" + name + ".lock";
}

}  // namespace

namespace testing {
std::string instance_lock_path(const std::string& executable) {
  std::string why;
  return lock_path(executable, why);
}
}  // namespace testing

namespace detail {
bool take_instance_lock() {
  g_lock_fault.clear();
  std::string why;
  const std::string path = lock_path(executable_path(), why);
  if (path.empty()) {
    g_lock_fault = why;
    return false;
  }
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    g_lock_fault = "файл " + path + ": " + std::strerror(errno);
    return false;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK)
      g_already_running = true;
    else
      g_lock_fault = "файл " + path + ": " + std::strerror(errno);
    ::close(fd);
    break;
  }
  return g_already_running;
}
}  // namespace detail

bool instance_already_running() {
  return g_already_running;
}

std::string instance_lock_fault() {
  return g_lock_fault;
}

}  // namespace ui
