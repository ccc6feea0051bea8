// Files and folders: the executable's place, the current folder, folder listings,
// files written whole or not at all.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/files.h"
#include "base/text.h"
#include "ui/system.h"

namespace ui {

namespace {
std::string g_exe_override;
}  // namespace

std::string executable_path() {
  if (!g_exe_override.empty()) return g_exe_override;
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "orvex";
  return std::string(buf, size_t(n));
}

void set_executable_path_for_tests(const std::string& path) {
  g_exe_override = path;
}

std::string executable_folder() {
  std::string p = executable_path();
  auto slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

int change_folder(const std::string& folder) {
  return ::chdir(folder.c_str()) == 0 ? 0 : 1;
}

std::string current_folder() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

bool make_folder(const std::string& folder, std::string* why) {
  if (::mkdir(folder.c_str(), 0755) == 0) return true;
  int error = errno;
  // What stands there is what is wrong, and what a file made in it meets later.
  struct stat st {};
  if (error == EEXIST &&
      (::stat(folder.c_str(), &st) != 0 ? errno == ENOTDIR : !S_ISDIR(st.st_mode)))
    error = ENOTDIR;
  if (why) *why = std::strerror(error);
  return false;
}

std::vector<FileEntry> list_files(const std::string& folder, const std::string& mask,
                                  std::string* why) {
  std::vector<FileEntry> out;
  DIR* d = ::opendir(folder.c_str());
  if (!d) {
    if (why) *why = std::strerror(errno);
    return out;
  }
  // "*.*" means every file, a name without a dot too: the exit and the testing empty the
  // scratch folder with it, and its members ("testd", "mp") have none.
  std::string pattern = mask == "*.*" ? "*" : mask;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2]))) continue;
    if (::fnmatch(pattern.c_str(), e->d_name, FNM_CASEFOLD) != 0) continue;
    struct stat st;
    if (::lstat((base + e->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    out.push_back({e->d_name, std::int64_t(st.st_size), std::int64_t(st.st_mtime)});
  }
  ::closedir(d);
  // The order of a directory differs from disk to disk; the lists show names in the
  // case-insensitive order users know. UTF-8 bytes compare as their code points do.
  std::sort(out.begin(), out.end(), [](const FileEntry& a, const FileEntry& b) {
    const std::string ka = base::upper(a.name), kb = base::upper(b.name);
    return ka != kb ? ka < kb : a.name < b.name;
  });
  return out;
}

bool delete_file(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

std::int64_t file_size(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? std::int64_t(st.st_size) : -1;
}

std::string file_name_without_folder(const std::string& path) {
  auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::size_t longest_file_name(const std::string& folder) {
  const long most = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return most > 0 ? std::size_t(most) : 255;
}

namespace {

unsigned new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~unsigned(mask);
}

// The file that the bytes are for: what a link names, through every link on the way,
// so that the link stays and its file changes.
std::string through_links(const std::string& path) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char buf[4096];
    const ssize_t n = ::readlink(target.c_str(), buf, sizeof buf - 1);
    if (n <= 0) break;
    std::string next(buf, std::size_t(n));
    const auto slash = target.rfind('/');
    if (next.front() != '/' && slash != std::string::npos)
      next = target.substr(0, slash + 1) + next;
    target = next;
  }
  return target;
}

}  // namespace

bool write_whole_file(const std::string& path, std::string_view bytes, std::optional<unsigned> mode,
                      std::string* why) {
  const auto fail = [&](const char* what, int error) {
    if (why) *why = std::string(what) + path + ": " + std::strerror(error);
    return false;
  };
  const char* const unmade = "не удаётся создать ";
  const char* const unwritten = "не удаётся записать ";
  if (path.empty()) return fail(unmade, ENOENT);
  const std::string target = through_links(path);
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return fail(unmade, EISDIR);
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe cannot be replaced by a file: the bytes go into it. A pipe
    // that nobody reads fails at once instead of waiting.
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(unmade, errno);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const int error = base::write_all(fd, bytes);
    const int closed = ::close(fd) == 0 ? 0 : errno;
    return error != 0 ? fail(unwritten, error) : closed != 0 ? fail(unwritten, closed) : true;
  }
  // The bytes go to a file beside it, which takes its place once they are all there.
  std::string temporary = target + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return fail(unmade, errno);
  const auto abandon = [&](const char* what, int error, bool open) {
    if (open) ::close(fd);
    ::unlink(temporary.c_str());
    return fail(what, error);
  };
  if (::fchmod(fd, mode.value_or(new_file_mode())) != 0) return abandon(unmade, errno, true);
  if (const int error = base::write_all(fd, bytes)) return abandon(unwritten, error, true);
  // A file system that writes later says here, or at the close, that it could not.
  if (::fsync(fd) != 0 && errno != EINVAL) return abandon(unwritten, errno, true);
  if (::close(fd) != 0) return abandon(unwritten, errno, false);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon(unwritten, errno, false);
  return true;
}

}  // namespace ui
