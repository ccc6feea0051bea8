#include "tables/storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "base/files.h"
#include "base/text.h"
#include "tables/error.h"

namespace tables {
namespace {

// The system's fault of the call just made, as an error naming the file.
Error os_fault(const std::string& file, const char* what) {
  const int error = errno;
  return Error(file, std::string(what) + ": " + std::strerror(error), error);
}

// ---- disk files --------------------------------------------------------------------

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

class DiskStorage final : public Storage {
 public:
  DiskStorage(std::string name, int fd, bool writable)
      : Storage(std::move(name), writable), fd_(fd) {}

  std::uint64_t size() const override {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) throw os_fault(name(), "cannot read its size");
    return static_cast<std::uint64_t>(st.st_size);
  }

  void read(std::uint64_t offset, char* out, std::size_t n) const override {
    while (n > 0) {
      ssize_t got = ::pread(fd_.get(), out, n, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw os_fault(name(), "read failed");
      if (got == 0) throw Error(name(), "ends before the data its header describes");
      out += got;
      n -= static_cast<std::size_t>(got);
      offset += static_cast<std::uint64_t>(got);
    }
  }

  void write(std::uint64_t offset, std::string_view data) override {
    if (!writable()) throw Error(name(), "is read-only");
    if (::lseek(fd_.get(), static_cast<off_t>(offset), SEEK_SET) < 0)
      throw os_fault(name(), "write failed");
    std::size_t written = 0;
    if (const int error = base::write_all(fd_.get(), data, &written))
      throw WriteFailed(name(), std::string("write failed: ") + std::strerror(error), error,
                        written);
  }

  void truncate(std::uint64_t size) override {
    if (!writable()) throw Error(name(), "is read-only");
    if (::ftruncate(fd_.get(), static_cast<off_t>(size)) != 0)
      throw os_fault(name(), "cannot change its size");
  }

  bool still_named() const override { return base::still_named(fd_.get(), name().c_str()); }

 private:
  Fd fd_;
};

// flock() locks belong to the open file description, so a second open of the same
// file in this process conflicts just as one in another process does.
void lock(int fd, const std::string& path, bool exclusive) {
  while (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) throw InUse(path);
    throw os_fault(path, "cannot be locked");
  }
}

std::unique_ptr<Storage> open_disk(const std::string& path, Access access) {
  bool writable = access == Access::exclusive;
  int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0 && writable && (errno == EACCES || errno == EROFS)) {
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) throw os_fault(path, "cannot be opened");
  auto storage = std::make_unique<DiskStorage>(path, fd, writable);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw Error(path, "is not a regular file");
  lock(fd, path, access == Access::exclusive);
  return storage;
}

std::function<void(const std::string&)> before_create;

std::unique_ptr<Storage> create_disk(const std::string& path, Creation how) {
  if (before_create) std::exchange(before_create, nullptr)(path);
  const int only_new = how == Creation::new_only ? O_EXCL : 0;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | only_new | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST && only_new) throw Exists(path);
  if (fd < 0) throw os_fault(path, "cannot be created");
  auto storage = std::make_unique<DiskStorage>(path, fd, true);
  try {
    lock(fd, path, true);  // before emptying, so a holder's file is never cut
    storage->truncate(0);
  } catch (const Error&) {
    // A file this call made (a folder without a lock service refuses the lock) goes
    // again, unless its name has been given to another since.
    if (only_new && storage->still_named()) ::unlink(path.c_str());
    throw;
  }
  return storage;
}

// ---- the in-memory file system -----------------------------------------------------

struct MemoryFile {
  std::string bytes;
  bool exclusive = false;
  int readers = 0;
};

// In-memory names compare without case, as the program names its tables: "mem:EXES" and
// "MEM:exes" are one table.
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(base::ascii_lower(x)) <
             static_cast<unsigned char>(base::ascii_lower(y));
    });
  }
};

std::map<std::string, std::shared_ptr<MemoryFile>, NoCase>& memory_files() {
  static std::map<std::string, std::shared_ptr<MemoryFile>, NoCase> files;
  return files;
}

class MemoryStorage final : public Storage {
 public:
  MemoryStorage(std::string name, std::shared_ptr<MemoryFile> file, bool exclusive)
      : Storage(std::move(name), exclusive), file_(std::move(file)) {
    if (exclusive)
      file_->exclusive = true;
    else
      ++file_->readers;
  }
  ~MemoryStorage() override {
    if (writable())
      file_->exclusive = false;
    else
      --file_->readers;
  }

  std::uint64_t size() const override { return file_->bytes.size(); }

  void read(std::uint64_t offset, char* out, std::size_t n) const override {
    if (offset > file_->bytes.size() || file_->bytes.size() - offset < n)
      throw Error(name(), "ends before the data its header describes");
    std::memcpy(out, file_->bytes.data() + offset, n);
  }

  void write(std::uint64_t offset, std::string_view data) override {
    if (!writable()) throw Error(name(), "is read-only");
    auto& b = file_->bytes;
    if (b.size() < offset + data.size()) b.resize(offset + data.size(), '\0');
    std::memcpy(b.data() + offset, data.data(), data.size());
  }

  void truncate(std::uint64_t size) override { file_->bytes.resize(size, '\0'); }

  bool still_named() const override {
    auto it = memory_files().find(name());
    return it != memory_files().end() && it->second == file_;
  }

 private:
  std::shared_ptr<MemoryFile> file_;
};

// ---- bytes already read -------------------------------------------------------------

class BytesStorage final : public Storage {
 public:
  BytesStorage(std::string name, std::string bytes)
      : Storage(std::move(name), false), bytes_(std::move(bytes)) {}

  std::uint64_t size() const override { return bytes_.size(); }

  void read(std::uint64_t offset, char* out, std::size_t n) const override {
    if (offset > bytes_.size() || bytes_.size() - offset < n)
      throw Error(name(), "ends before the data its header describes");
    std::memcpy(out, bytes_.data() + offset, n);
  }

  void write(std::uint64_t, std::string_view) override { throw Error(name(), "is read-only"); }
  void truncate(std::uint64_t) override { throw Error(name(), "is read-only"); }
  bool still_named() const override { return true; }

 private:
  std::string bytes_;
};

}  // namespace

bool is_memory_name(std::string_view path) {
  return path.size() >= 4 && (path[0] == 'm' || path[0] == 'M') &&
         (path[1] == 'e' || path[1] == 'E') && (path[2] == 'm' || path[2] == 'M') && path[3] == ':';
}

std::unique_ptr<Storage> open_storage(const std::string& path, Access access) {
  if (!is_memory_name(path)) return open_disk(path, access);
  auto& files = memory_files();
  auto it = files.find(path);
  if (it == files.end()) throw Error(path, "does not exist");
  auto& file = it->second;
  if (file->exclusive || (access == Access::exclusive && file->readers > 0)) throw InUse(path);
  return std::make_unique<MemoryStorage>(path, file, access == Access::exclusive);
}

std::unique_ptr<Storage> create_storage(const std::string& path, Creation how) {
  if (!is_memory_name(path)) return create_disk(path, how);
  auto& files = memory_files();
  if (how == Creation::new_only && files.count(path) > 0) throw Exists(path);
  auto& file = files[path];
  if (!file) file = std::make_shared<MemoryFile>();
  if (file->exclusive || file->readers > 0) throw InUse(path);
  file->bytes.clear();
  return std::make_unique<MemoryStorage>(path, file, true);
}

std::unique_ptr<Storage> bytes_storage(const std::string& name, std::string bytes) {
  return std::make_unique<BytesStorage>(name, std::move(bytes));
}

bool storage_exists(const std::string& path) {
  if (is_memory_name(path)) return memory_files().count(path) > 0;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool remove_storage(const std::string& path) {
  if (is_memory_name(path)) {
    auto& files = memory_files();
    auto it = files.find(path);
    if (it == files.end()) return false;
    if (it->second->exclusive || it->second->readers > 0) throw InUse(path);
    files.erase(it);
    return true;
  }
  // Opened to be locked, so that a file that a table holds open stays; one that cannot
  // be opened is not known to be free, and stays too.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0 && errno == ENOENT) return false;
  if (fd.get() < 0) throw os_fault(path, "cannot be opened to be deleted");
  lock(fd.get(), path, true);
  if (::unlink(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  throw os_fault(path, "cannot be deleted");
}

void before_next_create_for_tests(std::function<void(const std::string&)> hook) {
  before_create = std::move(hook);
}

}  // namespace tables
