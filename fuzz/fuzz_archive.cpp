// A member archive of any bytes: its directory, its comment and the extraction of all
// members (as stored and unpacked) into a scratch folder, which is emptied again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "shell/archive.h"

namespace {

const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("orvex-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d / "out");
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string archive = scratch() / "in.pcg";
  const std::string out = (scratch() / "out").string() + "/";
  if (std::FILE* f = std::fopen(archive.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  if (std::FILE* f = std::fopen(archive.c_str(), "rb")) {
    READDESCR(f, size > 8 ? static_cast<std::int64_t>(size - 8) : 0);
    std::fclose(f);
  }
  EXTRFILE(archive);
  EXTRFILE(archive, std::nullopt, false, out);
  EXTRFILE(archive, std::nullopt, true, out);
  for (const auto& e : std::filesystem::directory_iterator(out)) std::filesystem::remove_all(e);
  // Nothing may land outside the target folder.
  for (const auto& e : std::filesystem::directory_iterator(scratch()))
    if (e.path().filename() != "out" && e.path().filename() != "in.pcg") std::abort();
  return 0;
}
