// Errors of the table layer. Every message names the file and the fault.
#pragma once

#include <cerrno>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace tables {

class Error : public std::runtime_error {
 public:
  // A fault of the system's carries its error number, so that the user can be given
  // the system's own reason.
  Error(const std::string& file, const std::string& fault, int system_error = 0)
      : std::runtime_error("table file '" + file + "': " + fault),
        file_(file),
        system_error_(system_error) {}
  const std::string& file() const { return file_; }
  int system_error() const { return system_error_; }

 private:
  std::string file_;
  int system_error_;
};

// A write that stopped part way: how many of its bytes reached the file.
class WriteFailed : public Error {
 public:
  WriteFailed(const std::string& file, const std::string& fault, int system_error,
              std::size_t written)
      : Error(file, fault, system_error), written_(written) {}
  std::size_t written() const { return written_; }

 private:
  std::size_t written_;
};

// The bytes that stand behind a table's end (Table::set_trailer) found no room behind a
// record that did: the record is kept, and the table ends at its end-of-file byte.
class TrailerLost : public Error {
 public:
  using Error::Error;
};

// The file is held by another work area or another process (a sharing error).
class InUse : public Error {
 public:
  explicit InUse(const std::string& file) : Error(file, "is in use by another work area") {}
};

// Something stands at the name of a file to be made new.
class Exists : public Error {
 public:
  explicit Exists(const std::string& file) : Error(file, "already exists", EEXIST) {}
};

}  // namespace tables
