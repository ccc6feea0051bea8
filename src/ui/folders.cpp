// Files and folders: the executable's place, the current folder, folder listings,
// files written whole or not at all.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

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
  if (why) *why = std::strerror(errno);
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

QFileDevice::Permissions permissions_of(unsigned mode) {
  const unsigned owner = (mode >> 6) & 7, group = (mode >> 3) & 7, others = mode & 7;
  // The owner's bits stand twice in Qt's flags: as the owner's and as this user's.
  return QFileDevice::Permissions::fromInt(int(owner << 12 | owner << 8 | group << 4 | others));
}

unsigned new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~unsigned(mask);
}

}  // namespace

bool write_whole_file(const std::string& path, std::string_view bytes, std::optional<unsigned> mode,
                      std::string* why) {
  QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path)));
  auto fail = [&] {
    if (why) *why = file.errorString().toStdString();
    file.cancelWriting();
    return false;
  };
  // Unbuffered: a buffered tail that falls short when the file is committed would not
  // count as a failed write.
  if (path.empty() || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail();
  if (!file.setPermissions(permissions_of(mode.value_or(new_file_mode())))) return fail();
  // A write may take only part of the bytes; the next one tells why it stopped.
  for (std::size_t done = 0; done < bytes.size();) {
    const qint64 n = file.write(bytes.data() + done, qint64(bytes.size() - done));
    if (n <= 0) return fail();
    done += std::size_t(n);
  }
  return file.commit() || fail();
}

}  // namespace ui
