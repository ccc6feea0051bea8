#include "base/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace base {

int write_all(int fd, const void* data, std::size_t n) noexcept {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t k = ::write(fd, p, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (k == 0) return ENOSPC;
    p += k;
    n -= static_cast<std::size_t>(k);
  }
  return 0;
}

bool still_named(int fd, const char* path) noexcept {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::stat(path, &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace base
