#include "shell/archive.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/files.h"
#include "base/text.h"
#include "tables/cp1251.h"
#include "tables/lzss.h"
#include "ui/resources.h"
#include "ui/system.h"

namespace shell {

namespace {

// However a damaged archive describes its members, extraction writes at most the
// archive's own size plus this much (blank padding of cut-short members included).
// The fuzz build allows less, so that each of its runs stays cheap.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr std::uint64_t kSlack = 64ull << 10;
#else
constexpr std::uint64_t kSlack = 64ull << 20;
#endif
constexpr std::int64_t kSizeCap = std::int64_t{1} << 60;  // keeps sums of two in range
constexpr const char* kScratch = "compr.tmp";

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::int64_t file_length(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return 0;
  long n = std::ftell(f);
  return n < 0 ? 0 : n;
}

std::string base_name(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Leading blanks, then decimal digits; reading stops at anything else.
std::int64_t digits_value(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    v = v >= kSizeCap / 10 ? kSizeCap : v * 10 + (s[i] - '0');
  return v;
}

bool read_whole(const std::string& path, std::string& bytes) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  bytes.clear();
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) bytes.append(buf, n);
  return !std::ferror(f.get());
}

void refuse(const std::string& archive, const std::string& fault) {
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION  // a fuzzer's every run would print one
  std::fprintf(stderr, "orvex: archive %s: %s\n", archive.c_str(), fault.c_str());
#else
  (void)archive;
  (void)fault;
#endif
}

// A member name is a file name, never a path.
bool safe_name(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// Streams `size` bytes from `offset` of the archive into the open file out; bytes the
// archive lacks come out as blanks. False when out cannot take them (with the system's
// error number in unwritten), or (with the fault) when the archive cannot be read where
// it holds them.
bool copy_member(std::FILE* in, std::int64_t archive_size, std::int64_t offset, std::int64_t size,
                 int out, int& unwritten, std::string& fault) {
  char buf[65536];
  const std::int64_t present = std::clamp<std::int64_t>(archive_size - offset, 0, size);
  if (present > 0 && std::fseek(in, static_cast<long>(offset), SEEK_SET) != 0) {
    fault = std::string("не удаётся прочитать архив: ") + std::strerror(errno);
    return false;
  }
  std::int64_t done = 0;
  while (done < size) {
    auto n = static_cast<std::size_t>(std::min<std::int64_t>(sizeof buf, size - done));
    std::size_t got = 0;
    if (done < present) {
      n = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(n), present - done));
      errno = 0;
      got = std::fread(buf, 1, n, in);
      // The archive held these bytes when it was opened: one that no longer gives them
      // failed, or changed under the reader.
      if (got != n) {
        fault = std::string("не удаётся прочитать архив: ") +
                std::strerror(std::ferror(in) && errno != 0 ? errno : EIO);
        return false;
      }
    }
    std::memset(buf + got, ' ', n - got);
    if ((unwritten = base::write_all(out, buf, n)) != 0) return false;
    done += static_cast<std::int64_t>(n);
  }
  return true;
}

// The member whole or no file at all: one cut short by a full disk is removed. False,
// with what the user is told, when it could not be written.
bool write_member(std::FILE* in, std::int64_t archive_size, const ArchiveEntry& e,
                  const std::string& path, std::string& fault) {
  const auto unwritten = [&path, &fault](int error) {
    fault = "не удаётся записать " + path + ": " + std::strerror(error != 0 ? error : EIO);
  };
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    unwritten(errno);
    return false;
  }
  int error = 0;
  const bool copied = copy_member(in, archive_size, e.offset, e.size, out, error, fault);
  if (!copied && fault.empty()) unwritten(error);
  const bool closed = ::close(out) == 0;
  if (copied && !closed) unwritten(errno);
  if (copied && closed) return true;
  std::remove(path.c_str());
  return false;
}

// Reads the 8-character directory length; false (with the fault) for a damaged header.
bool directory_length(std::FILE* f, std::int64_t archive_size, std::int64_t& length,
                      std::string& fault) {
  char head[8];
  if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(head, 1, 8, f) != 8) {
    fault = "shorter than its 8-byte header";
    return false;
  }
  std::string_view h(head, 8);
  std::size_t i = h.find_first_not_of(' ');
  std::size_t end = h.find_last_not_of(' ') + 1;
  bool digits =
      i != std::string_view::npos &&
      std::all_of(h.begin() + i, h.begin() + end, [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) {
    fault = "its directory length \"" + std::string(h) + "\" is not a decimal number";
    return false;
  }
  length = digits_value(h);
  if (length > archive_size - 8) {
    fault = "its directory of " + std::to_string(length) + " bytes runs past the end of the file";
    return false;
  }
  return true;
}

}  // namespace

std::vector<ArchiveEntry> READDESCR(std::FILE* archive, std::int64_t length) {
  std::vector<ArchiveEntry> entries;
  if (length <= 0) return entries;
  // Only what the file holds is read, so a damaged length cannot make a large buffer.
  std::int64_t available = std::max<std::int64_t>(0, file_length(archive) - 8);
  std::string dir(static_cast<std::size_t>(std::min(length, available)), ' ');
  if (std::fseek(archive, 8, SEEK_SET) == 0)
    dir.resize(std::fread(dir.data(), 1, dir.size(), archive));
  std::int64_t offset = std::min(kSizeCap, 8 + length);
  for (const auto& piece : base::tokens(dir, "^")) {
    auto parts = base::tokens(piece, "#");
    if (parts.empty()) continue;
    ArchiveEntry e;
    e.name = tables::cp1251::to_utf8(parts[0]);
    e.size = parts.size() > 1 ? digits_value(parts[1]) : 0;
    e.offset = offset;
    offset = e.size > kSizeCap - offset ? kSizeCap : offset + e.size;
    entries.push_back(std::move(e));
  }
  return entries;
}

bool MERGEFILE(const std::string& output, const std::vector<std::string>& files,
               const base::Value& compress, const base::Value& comment) {
  const bool packed = compress.is_bool() && compress.flag();
  // Whatever stood at the output path is gone on failure too, as it would be had the
  // output been emptied first: no old archive passes for the new one.
  auto fail = [&output](const std::string& fault) {
    refuse(output, fault);
    ::unlink(output.c_str());
    return false;
  };
  std::string note = comment.is_text() ? tables::cp1251::from_utf8(comment.text()) : " ";
  std::string dir = "CMNT#" + std::to_string(note.size()) + "^";
  // Every member is read (and packed) once and kept, so the directory and the bytes
  // written behind it always agree.
  std::string body;
  for (const auto& file : files) {
    std::string name = tables::cp1251::from_utf8(base_name(file));
    if (name.empty() || name.find_first_of("#^") != std::string::npos)
      return fail("member \"" + file + "\" has no name the directory can hold");
    std::string bytes;
    if (packed) {
      // A stale scratch file must never stand in for a member that failed to pack.
      std::remove(kScratch);
      if (!tables::lzss::compress_file(file, kScratch) || !read_whole(kScratch, bytes))
        return fail("member \"" + file + "\" cannot be read or packed");
    } else if (!read_whole(file, bytes)) {
      return fail("member \"" + file + "\" cannot be read");
    }
    dir += name + "#" + std::to_string(bytes.size()) + "^";
    body += bytes;
  }
  if (dir.size() > 99999999) return fail("the directory does not fit its 8-digit length");

  char head[16];
  std::snprintf(head, sizeof head, "%8zu", dir.size());
  // A reader never meets half an archive, and a failed write leaves none.
  std::string why;
  if (!ui::write_whole_file(output, std::string(head, 8) + dir + note + body, std::nullopt, &why))
    return fail("cannot be written whole: " + why);
  return true;
}

std::string EXTRFILE(const std::string& archive) {
  File in(std::fopen(archive.c_str(), "rb"));
  if (!in) return {};
  std::int64_t size = file_length(in.get());
  std::int64_t length = 0;
  std::string fault;
  if (!directory_length(in.get(), size, length, fault)) {
    refuse(archive, fault);
    return {};
  }
  auto entries = READDESCR(in.get(), length);
  if (entries.empty()) return {};
  const ArchiveEntry& c = entries.front();
  if (c.offset + c.size > size + static_cast<std::int64_t>(kSlack)) {
    refuse(archive, "its comment runs far past the end of the file");
    return {};
  }
  std::string text(static_cast<std::size_t>(c.size), ' ');
  std::int64_t present = std::clamp<std::int64_t>(size - c.offset, 0, c.size);
  if (present > 0 && std::fseek(in.get(), static_cast<long>(c.offset), SEEK_SET) == 0)
    std::fread(text.data(), 1, static_cast<std::size_t>(present), in.get());
  return tables::cp1251::to_utf8(text);
}

std::string EXTRFILE(const std::string& archive,
                     const std::optional<std::vector<std::string>>& names,
                     const base::Value& decompress, const std::string& folder, std::string* why) {
  const bool unpack = decompress.is_bool() && decompress.flag();
  const std::string scratch = folder + kScratch;
  // The first file that could not be opened, read or written, for a caller that tells
  // the user; a damaged archive is only refused.
  const auto tell = [why](const std::string& text) {
    if (why && why->empty()) *why = text;
  };
  if (why) why->clear();
  File in(std::fopen(archive.c_str(), "rb"));
  std::vector<ArchiveEntry> entries;
  std::int64_t size = 0;
  if (in) {
    size = file_length(in.get());
    std::int64_t length = 0;
    std::string fault;
    if (directory_length(in.get(), size, length, fault)) {
      entries = READDESCR(in.get(), length);
    } else {
      refuse(archive, fault);
    }
  } else {
    tell("не удаётся открыть " + archive + ": " + std::strerror(errno));
  }
  std::vector<std::string> asked;
  if (names) {
    asked = *names;
  } else {
    for (std::size_t i = 1; i < entries.size(); ++i) asked.push_back(entries[i].name);
  }

  std::uint64_t budget = static_cast<std::uint64_t>(size) + kSlack;
  for (const auto& want : asked) {
    auto e = std::find_if(entries.begin(), entries.end(),
                          [&](const ArchiveEntry& x) { return base::text_begins(x.name, want); });
    if (e == entries.end()) continue;
    if (!safe_name(e->name)) {
      refuse(archive, "member \"" + e->name + "\" is not a plain file name; not written");
      continue;
    }
    if (static_cast<std::uint64_t>(e->size) > budget) {
      refuse(archive, "member \"" + e->name + "\" runs far past the end of the file; not written");
      continue;
    }
    budget -= static_cast<std::uint64_t>(e->size);
    const std::string target = folder + e->name;
    std::string fault;
    if (!write_member(in.get(), size, *e, unpack ? scratch : target, fault)) {
      refuse(archive, "member \"" + e->name + "\": " + fault);
      tell(fault);
      continue;
    }
    if (!unpack) continue;
    if (!tables::lzss::decompress_file(scratch, target, budget)) {
      refuse(archive, "member \"" + e->name +
                          "\" cannot be unpacked within what the archive allows, or written");
      continue;
    }
    File done(std::fopen(target.c_str(), "rb"));
    budget -= std::min<std::uint64_t>(
        budget, done ? static_cast<std::uint64_t>(file_length(done.get())) : 0);
  }
  in.reset();
  std::remove(scratch.c_str());
  return {};
}

int RESTOFILE(const std::optional<std::string>& module, const std::string& name,
              const std::string& type, const std::string& output, std::string* why) {
  const ui::Resource res = ui::read_resource(module, type, name);
  switch (res.status) {
    case ui::ResourceStatus::ok:
      break;
    case ui::ResourceStatus::bundle_not_loaded:
      return 1;
    case ui::ResourceStatus::not_found:
      return 2;
    case ui::ResourceStatus::no_data:
      return 3;
    case ui::ResourceStatus::empty:
      return 4;
    case ui::ResourceStatus::unreadable:
      return 5;
  }
  const std::string& bytes = res.bytes;
  const auto fault = [why, &output](const char* what, int error) {
    if (why) *why = what + output + ": " + std::strerror(error != 0 ? error : EIO);
  };

  int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  const bool created = fd >= 0;
  if (!created && errno == EEXIST) fd = ::open(output.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    fault("не удаётся создать ", errno);
    return 6;
  }
  // Only the whole resource counts: a write cut short by a full disk is a failure.
  int error = base::write_all(fd, bytes);
  int code = error == 0 ? 0 : 7;
  if (::close(fd) != 0 && code == 0) {
    error = errno;
    code = 7;
  }
  if (code != 0) fault("не удаётся записать ", error);
  // A file made here is not left half-written; one that was there before stays.
  if (code != 0 && created) ::unlink(output.c_str());
  return code;
}

}  // namespace shell
