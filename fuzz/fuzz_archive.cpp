// A member archive of any bytes: its directory, its comment and the extraction of all
// members (as stored and unpacked) into a scratch folder, which is emptied again. The
// folder lies on a RAM disk when there is one: thousands of archives a second.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/archive.h"

using namespace shell;

namespace {

// On a RAM-backed file system when there is one (ORVEX_FUZZ_SCRATCH, else /dev/shm):
// every run writes and deletes its members, which a disk makes slow.
std::filesystem::path scratch_root() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* dir : {static_cast<const char*>(std::getenv("ORVEX_FUZZ_SCRATCH")), "/dev/shm"})
    if (dir && *dir && fs::is_directory(dir, ec) && ::access(dir, W_OK) == 0) return dir;
  return fs::temp_directory_path();
}

// Removed again when the fuzzer ends normally, so a RAM disk does not fill up.
struct Scratch {
  std::filesystem::path dir = scratch_root() / ("orvex-fuzz-" + std::to_string(getpid()));
  Scratch() { std::filesystem::create_directories(dir / "out"); }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

const std::filesystem::path& scratch() {
  static const Scratch s;
  return s.dir;
}

// The directory length as the reader takes it from the header; -1 for a damaged one.
std::int64_t header_length(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return -1;
  std::string_view h(reinterpret_cast<const char*>(data), 8);
  std::size_t from = h.find_first_not_of(' ');
  if (from == std::string_view::npos) return -1;
  std::size_t to = h.find_last_not_of(' ') + 1;
  std::int64_t v = 0;
  for (char c : h.substr(from, to - from)) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v <= static_cast<std::int64_t>(size - 8) ? v : -1;
}

std::int64_t modified_ns(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) std::abort();
  return st.st_mtim.tv_sec * 1000000000ll + st.st_mtim.tv_nsec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = scratch().string();
  static const std::string archive = folder + "/in.pcg";
  static const std::string out = folder + "/out/";
  static unsigned runs = 0;
  if (std::FILE* f = std::fopen(archive.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  std::vector<ArchiveEntry> entries;
  if (std::FILE* f = std::fopen(archive.c_str(), "rb")) {
    READDESCR(f, size > 8 ? static_cast<std::int64_t>(size - 8) : 0);
    if (std::int64_t length = header_length(data, size); length >= 0)
      entries = READDESCR(f, length);
    std::fclose(f);
  }
  // Any file made or removed beside the target folder changes the folder's time.
  const std::int64_t before = modified_ns(folder);
  EXTRFILE(archive);
  EXTRFILE(archive, std::nullopt, false, out);
  EXTRFILE(archive, std::nullopt, true, out);
  if (modified_ns(folder) != before) std::abort();  // something landed outside the target
  // Members are written under their directory names only; listing the folder on every
  // run would cost more than the extraction.
  for (const auto& e : entries)
    if (e.name.find('/') == std::string::npos && e.name.find("..") == std::string::npos)
      ::unlink((out + e.name).c_str());
  if (++runs % 4096 == 0)
    for (const auto& e : std::filesystem::directory_iterator(out)) std::filesystem::remove_all(e);
  return 0;
}
