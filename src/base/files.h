// Open files: writing to them with the calls that a signal handler may make too, and
// whether a path still names one.
#pragma once

#include <cstddef>
#include <string_view>

namespace base {

// Writes all n bytes with write() alone, going on after an interruption and after a
// part written. 0 when all are written, else the system's error number (ENOSPC for a
// write that takes nothing). Where given, written is how many of them reached the file,
// also when the rest did not. Async-signal-safe.
int write_all(int fd, const void* data, std::size_t n, std::size_t* written = nullptr) noexcept;
inline int write_all(int fd, std::string_view bytes, std::size_t* written = nullptr) noexcept {
  return write_all(fd, bytes.data(), bytes.size(), written);
}

// Whether the path names the open file: one deleted, moved or replaced from outside
// while it is held no longer stands there. A name that cannot be looked up for another
// reason (a folder that may not be searched) is not known to be gone, and counts as
// standing.
bool still_named(int fd, const char* path) noexcept;

}  // namespace base
