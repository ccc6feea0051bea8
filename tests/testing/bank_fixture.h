// Banks that the tests write with the builder and install as the resource "TPP".
#pragma once

#include <QResource>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "testbank.h"
#include "testing/testing.h"

using namespace express;

namespace bank_fixture {

namespace fs = std::filesystem;

// A resource bundle holding one archive as ":/TDATA/TPP", registered while it lives.
class InstalledBank {
 public:
  InstalledBank(const fs::path& folder, const std::string& archive) : rcc_(folder / "bank.rcc") {
    fs::create_directories(folder);
    fs::copy_file(archive, folder / "TPP", fs::copy_options::overwrite_existing);
    std::ofstream(folder / "bank.qrc")
        << "<RCC><qresource prefix=\"/TDATA\"><file alias=\"TPP\">TPP</file></qresource></RCC>\n";
    std::string command = std::string("'") + ORVEX_RCC + "' --binary -o '" + rcc_.string() + "' '" +
                          (folder / "bank.qrc").string() + "'";
    ok_ = std::system(command.c_str()) == 0 &&
          QResource::registerResource(QString::fromStdString(rcc_.string()));
  }
  ~InstalledBank() {
    if (ok_) QResource::unregisterResource(QString::fromStdString(rcc_.string()));
  }
  InstalledBank(const InstalledBank&) = delete;
  InstalledBank& operator=(const InstalledBank&) = delete;
  bool ok() const { return ok_; }

 private:
  fs::path rcc_;
  bool ok_ = false;
};

inline void write_text(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A questions source of `count` questions; question n has the pattern pattern(n),
// a text naming its number and four options.
inline std::string question_source(int count, const std::function<std::string(int)>& pattern) {
  std::string s = "# made by the tests\n";
  for (int n = 1; n <= count; ++n) {
    std::string num = std::to_string(n);
    s += "== " + num + "\npattern: " + pattern(n) + "\nrule: Правило " + num + "\nВопрос " + num +
         ": какое судно уступает дорогу & почему <всегда>?\n\n"
         "1. Первое\n2. Второе,\n   продолжение\n3. Третье\n4. Четвёртое\n";
  }
  return s;
}

// Sources written into the folder and built into folder/TPP with the key.
inline std::string build_bank(const fs::path& folder, const std::string& questions,
                              const std::string& key, int count) {
  fs::create_directories(folder);
  write_text(folder / "questions.txt", questions);
  write_text(folder / "head.html", "<title>Тест</title></head>\n");
  write_text(folder / "description.html",
             "<h2>Экспресс-тестирование</h2>\n<img src=\"ENGL.GIF\">\nОписание теста.\n");
  std::string out = (folder / "TPP").string();
  testbank::build((folder / "questions.txt").string(), (folder / "head.html").string(),
                  (folder / "description.html").string(), out, key, count);
  return out;
}

// An archive of the two question members given as they are stored.
inline std::string archive_bank(const fs::path& folder, const std::string& testd_member,
                                const std::string& testc_member,
                                std::string_view comment = testbank::kComment) {
  fs::create_directories(folder);
  std::string out = (folder / "TPP").string();
  testbank::write_archive(out, comment, testbank::emblem_gif(), testd_member, testc_member);
  return out;
}

// An archive of plain members given as they are, encoded with the key.
inline std::string raw_bank(const fs::path& folder, const std::string& testd,
                            const std::string& testc, const std::string& key,
                            std::string_view comment = testbank::kComment) {
  return archive_bank(
      folder, testbank::encode_member(testd, kTestdToken26, kTestdToken0, key, "testd"),
      testbank::encode_member(testc, kTestcToken26, kTestcToken0, key, "testc"), comment);
}

}  // namespace bank_fixture
