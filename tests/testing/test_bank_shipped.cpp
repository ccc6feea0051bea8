// The bank the program ships, read with the program's own key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "base/text.h"
#include "shell/archive.h"
#include "shell/globals.h"
#include "tables/cipher.h"
#include "tables/lzss.h"
#include "tables/table.h"
#include "testing/testing.h"

using namespace shell;
using namespace express;

namespace fs = std::filesystem;

namespace {

// Raw bytes of the file; a missing file gives an empty string.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Unpacks straight into root_, which TearDown removes along with the TEST table.
class ShippedBank : public ::testing::Test {
 protected:
  fs::path root_ =
      fs::temp_directory_path() / ("orvex-shipped-bank-test-" + std::to_string(::getpid()));
  void SetUp() override {
    fs::remove_all(root_);
    fs::create_directories(root_);
    PATHTMP = root_.string() + "/";
    set_page_templates();
  }
  void TearDown() override {
    if (tables::used("TEST")) tables::close("TEST");
    tables::drop_table("mem:test.dbf");
    fs::remove_all(root_);
  }
};

TEST_F(ShippedBank, HoldsQuestionsOneTo150EachWithItsText) {
  QVCHAR = bank_key();
  ASSERT_TRUE(unpack_bank());
  std::multiset<int> numbers;
  tables::select("TEST");
  for (tables::go_top(); !tables::eof(); tables::skip()) {
    // Collected in a multiset, so a repeated number adds to the count and breaks the run checked
    // below.
    int n = int(tables::field_get("Q_NUM").num());
    numbers.insert(n);
    SCOPED_TRACE(n);
    std::string pattern = base::trim(tables::field_get("A_TRUE").text());
    EXPECT_NE(pattern.find('1'), std::string::npos);
    // The first correct option is among the first four places.
    EXPECT_LE(pattern.find('1'), 3u);
    EXPECT_EQ(tables::field_get("SELECT_").num(), 1);
    EXPECT_FALSE(base::trim(tables::field_get("F_WAVE").text()).empty());
    std::string text = EXTRTAGHTML("[QUE" + std::to_string(n) + "]", TEXTTEST);
    EXPECT_GT(text.size(), 20u);
    EXPECT_NE(text.find("1. "), std::string::npos);
  }
  ASSERT_EQ(numbers.size(), 150u);
  int expected = 1;
  // The multiset is sorted, so 150 numbers that run 1, 2, … 150 leave no gap and no repeat.
  for (int n : numbers) EXPECT_EQ(n, expected++);
  EXPECT_TRUE(fs::exists(root_ / "sh.html"));
  // Only the unpacked results remain; the archive and the members are removed.
  EXPECT_FALSE(fs::exists(root_ / "testd") || fs::exists(root_ / "testc") ||
               fs::exists(root_ / "mp"));
  QImage emblem((root_ / "ENGL.GIF").c_str());
  EXPECT_EQ(emblem.size(), QSize(84, 40));
  EXPECT_NE(CZAGHTML.find("charset=windows-1251"), std::string::npos);
}

TEST_F(ShippedBank, AnotherKeyReadsNoQuestions) {
  // A key guaranteed to differ from the shipped one.
  const std::string other = bank_key() == "ZZZZZZ" ? "YYYYYY" : "ZZZZZZ";
  // The question members as the program unpacks them.
  const std::string mp = (root_ / "mp").string();
  // Copies the resource archive to mp, then unpacks its members into PATHTMP, which is root_.
  ASSERT_EQ(RESTOFILE(std::nullopt, "TPP", "TDATA", mp), 0);
  EXTRFILE(mp, std::nullopt, false, PATHTMP);
  const std::string testd = read(root_ / "testd"), testc = read(root_ / "testc");
  ASSERT_FALSE(testd.empty() || testc.empty());
  // Deciphered with another key, neither holds a text of its stated length; read as far
  // as the stream goes, no record of it is a question and no page a question's text.
  EXPECT_FALSE(decode_member(testd, other, kTestdToken26, kTestdToken0).has_value());
  EXPECT_FALSE(decode_member(testc, other, kTestcToken26, kTestcToken0).has_value());
  auto as_far_as_it_goes = [&](const std::string& member, std::string_view t26,
                               std::string_view t0) {
    return tables::lzss::decompress_string(
        UNMASKBINDATA(tables::cipher::decipher_string(member, other), t26, t0));
  };
  int questions = 0;
  for (const auto& line : record_lines(as_far_as_it_goes(testd, kTestdToken26, kTestdToken0)))
    questions += question_number(record_fields(line)) > 0;
  EXPECT_EQ(questions, 0);
  std::string pages = as_far_as_it_goes(testc, kTestcToken26, kTestcToken0);
  for (int n = 1; n <= kBankSize; ++n)
    EXPECT_TRUE(EXTRTAGHTML("[QUE" + std::to_string(n) + "]", pages).empty()) << n;
  // Clears what the manual unpacking left, so the emptiness checked below reflects only the
  // refused load.
  fs::remove_all(root_);
  fs::create_directories(root_);
  // The loading refuses it: no table, no pages.
  QVCHAR = other;
  EXPECT_FALSE(unpack_bank());
  EXPECT_FALSE(tables::table_exists("mem:test.dbf"));
  EXPECT_TRUE(TEXTTEST.empty() && CZAGHTML.empty());
  EXPECT_TRUE(fs::is_empty(root_));
}

}  // namespace
