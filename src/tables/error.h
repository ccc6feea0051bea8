// Errors of the table layer. Every message names the file and the fault.
#pragma once

#include <stdexcept>
#include <string>

namespace tables {

class Error : public std::runtime_error {
 public:
  Error(const std::string& file, const std::string& fault)
      : std::runtime_error("table file '" + file + "': " + fault), file_(file) {}
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

// The file is held by another work area or another process (a sharing error).
class InUse : public Error {
 public:
  explicit InUse(const std::string& file) : Error(file, "is in use by another work area") {}
};

}  // namespace tables
