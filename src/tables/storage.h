// The bytes behind a table: a disk file, or a file of the in-memory file system for
// names that begin with "mem:". Both are held exclusively or shared for reading.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tables {

class Storage {
 public:
  virtual ~Storage() = default;
  const std::string& name() const { return name_; }
  bool writable() const { return writable_; }

  virtual std::uint64_t size() const = 0;
  // Reads exactly n bytes; a read that the file cannot satisfy throws.
  virtual void read(std::uint64_t offset, char* out, std::size_t n) const = 0;
  // Throws WriteFailed, with how many bytes reached the file, when not all of them did.
  virtual void write(std::uint64_t offset, std::string_view data) = 0;
  virtual void truncate(std::uint64_t size) = 0;
  // Whether the path still names this file: one deleted or moved from outside while it
  // is held goes on taking writes, but no one finds them there.
  virtual bool still_named() const = 0;

 protected:
  Storage(std::string name, bool writable) : name_(std::move(name)), writable_(writable) {}

 private:
  std::string name_;
  bool writable_;
};

enum class Access {
  exclusive,    // read and write (read only when the file allows no writing); no one else
  shared_read,  // read only; fails while an exclusive holder has it
};

bool is_memory_name(std::string_view path);

// Throws Error when the file is missing or unreadable, InUse when it is held.
std::unique_ptr<Storage> open_storage(const std::string& path, Access access);
enum class Creation {
  replace,   // an existing file is emptied
  new_only,  // Exists is thrown when anything stands at the name, a dangling link too
};
// A new empty file, held exclusively. A new_only file that cannot be held goes again.
std::unique_ptr<Storage> create_storage(const std::string& path, Creation how = Creation::replace);
// Bytes already read, as a read-only file of that name.
std::unique_ptr<Storage> bytes_storage(const std::string& name, std::string bytes);
bool storage_exists(const std::string& path);
// False when there is no such file; throws InUse when the file is held, Error with the
// system's reason when it cannot be deleted.
bool remove_storage(const std::string& path);

// Test seam: runs once, with the path, just before the next disk file is created, as
// when another program takes that name at that moment.
void before_next_create_for_tests(std::function<void(const std::string&)> hook);

}  // namespace tables
