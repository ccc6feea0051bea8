// Open files: writing to them with the calls that a signal handler may make too, and
// whether a path still names one.
#pragma once

#include <cstddef>
#include <string_view>

namespace base {

// Writes all n bytes with write() alone, going on after an interruption and after a
// part written. 0 when all are written, else the system's error number (ENOSPC for a
// write that takes nothing). Async-signal-safe.
int write_all(int fd, const void* data, std::size_t n) noexcept;
inline int write_all(int fd, std::string_view bytes) noexcept {
  return write_all(fd, bytes.data(), bytes.size());
}

// Whether the path names the open file: one deleted, moved or replaced from outside
// while it is held no longer stands there.
bool still_named(int fd, const char* path) noexcept;

}  // namespace base
