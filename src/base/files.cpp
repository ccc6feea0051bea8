/*
 * Low-level file helpers built on write, stat and fstat. write_all loops until every byte is
 * written or an error stops it, and still_named compares the device and inode of the open file
 * with what the path names now.
 */
#include "base/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace base {

int write_all(int fd, const void* data, std::size_t n, std::size_t* written) noexcept {
  const char* p = static_cast<const char*>(data);
  std::size_t done = 0;
  int error = 0;
  while (done < n) {
    const ssize_t k = ::write(fd, p + done, n - done);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      // A write that accepts nothing would loop forever, so it ends with ENOSPC.
      error = k < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(k);
  }
  if (written) *written = done;
  return error;
}

bool still_named(int fd, const char* path) noexcept {
  struct stat held {};
  struct stat named {};
  if (::stat(path, &named) != 0) return errno != ENOENT && errno != ENOTDIR;
  if (::fstat(fd, &held) != 0) return true;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace base
