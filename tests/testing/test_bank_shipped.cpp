// The bank the program ships, read with the program's own key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <filesystem>
#include <set>

#include "base/text.h"
#include "shell/globals.h"
#include "tables/table.h"
#include "testing/testing.h"

namespace fs = std::filesystem;

namespace {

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
    int n = int(tables::field_get("Q_NUM").num());
    numbers.insert(n);
    SCOPED_TRACE(n);
    std::string pattern = base::trim(tables::field_get("A_TRUE").text());
    EXPECT_NE(pattern.find('1'), std::string::npos);
    EXPECT_LE(pattern.find('1'), 3u);
    EXPECT_EQ(tables::field_get("SELECT_").num(), 1);
    EXPECT_FALSE(base::trim(tables::field_get("F_WAVE").text()).empty());
    std::string text = EXTRTAGHTML("[QUE" + std::to_string(n) + "]", TEXTTEST);
    EXPECT_GT(text.size(), 20u);
    EXPECT_NE(text.find("1. "), std::string::npos);
  }
  ASSERT_EQ(numbers.size(), 150u);
  int expected = 1;
  for (int n : numbers) EXPECT_EQ(n, expected++);
  EXPECT_TRUE(fs::exists(root_ / "sh.html"));
  EXPECT_FALSE(fs::exists(root_ / "testd") || fs::exists(root_ / "testc") ||
               fs::exists(root_ / "mp"));
  QImage emblem((root_ / "ENGL.GIF").c_str());
  EXPECT_EQ(emblem.size(), QSize(84, 40));
  EXPECT_NE(CZAGHTML.find("charset=windows-1251"), std::string::npos);
}

TEST_F(ShippedBank, AnotherKeyReadsNoQuestions) {
  QVCHAR = bank_key() == "ZZZZZZ" ? "YYYYYY" : "ZZZZZZ";
  ASSERT_TRUE(unpack_bank());
  tables::select("TEST");
  int found = 0;
  for (tables::go_top(); !tables::eof(); tables::skip())
    found += tables::field_get("Q_NUM").num() >= 1 ? 1 : 0;
  EXPECT_LT(found, 150);
  EXPECT_TRUE(EXTRTAGHTML("[QUE1]", TEXTTEST).empty());
}

}  // namespace
