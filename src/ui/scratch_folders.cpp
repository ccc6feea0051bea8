// The user's scratch folders: private to the user, never a link or someone else's.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ui/system.h"

namespace ui {

std::string temp_folder() {
  const char* t = std::getenv("TMPDIR");
  std::string s = t && *t ? t : "/tmp";
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool private_folder_usable(const std::string& folder) {
  struct stat st;
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  if (::lstat(f.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

std::string private_folder_fault(const std::string& folder) {
  struct stat st;
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  if (::lstat(f.c_str(), &st) != 0) return {};
  if (S_ISLNK(st.st_mode)) return "это символическая ссылка";
  if (!S_ISDIR(st.st_mode)) return "это не папка";
  if (st.st_uid != ::getuid()) return "папка принадлежит другому пользователю";
  if ((st.st_mode & 077) != 0) return "папка открыта другим пользователям";
  return {};
}

bool make_private_folder(const std::string& folder, std::string* why) {
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  if (why) *why = std::strerror(errno);
  return false;
}

std::string make_unique_private_folder(const std::string& parent, const std::string& stem,
                                       std::string* why) {
  std::string templ = parent + "/" + stem + "-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back(0);
  if (!::mkdtemp(buf.data())) {
    if (why) *why = std::strerror(errno);
    return {};
  }
  return std::string(buf.data());
}

std::string user_id_text() {
  return std::to_string(::getuid());
}

}  // namespace ui
