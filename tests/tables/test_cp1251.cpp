#include "tables/cp1251.h"

#include <gtest/gtest.h>

TEST(Cp1251, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(tables::cp1251::from_utf8(tables::cp1251::to_utf8(all)), all);
}

TEST(Cp1251, KnownCharacters) {
  struct Case {
    const char* utf8;
    std::string bytes;
  } cases[] = {
      {"А", "\xC0"},      {"я", "\xFF"},
      {"Ё", "\xA8"},      {"ё", "\xB8"},
      {"№", "\xB9"},      {"°", "\xB0"},
      {"—", "\x97"},      {"€", "\x88"},
      {"«»", "\xAB\xBB"}, {"Пуск 1", "\xCF\xF3\xF1\xEA\x20\x31"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tables::cp1251::from_utf8(c.utf8), c.bytes) << c.utf8;
    EXPECT_EQ(tables::cp1251::to_utf8(c.bytes), c.utf8) << c.utf8;
  }
}

TEST(Cp1251, WhatTheCodePageLacksBecomesAQuestionMark) {
  EXPECT_EQ(tables::cp1251::from_utf8("a\xE6\x97\xA5z"), "a?z");      // a CJK character
  EXPECT_EQ(tables::cp1251::from_utf8("a\xF0\x9F\x98\x80z"), "a?z");  // an emoji
  EXPECT_EQ(tables::cp1251::from_utf8("a\xD0"), "a?");                // cut short
  EXPECT_EQ(tables::cp1251::from_utf8("\x80\xFFx"), "??x");           // not UTF-8 at all
}

// The order is that of the converted bytes, whatever the texts hold.
TEST(Cp1251, TextsCompareAsTheirBytes) {
  const char* texts[] = {"",    "a", "ab", "Z",     "ёлка",          "яблоко", "Ёж",
                         "№ 5", "—", "Ж",  "a\xD0", "a\xE6\x97\xA5", "\x80"};
  for (const char* a : texts)
    for (const char* b : texts) {
      const int bytes = tables::cp1251::from_utf8(a).compare(tables::cp1251::from_utf8(b));
      EXPECT_EQ(tables::cp1251::compare(a, b), bytes < 0   ? -1
                                               : bytes > 0 ? 1
                                                           : 0)
          << a << " | " << b;
    }
  EXPECT_EQ(tables::cp1251::compare("ёлка", "яблоко"), -1);
  EXPECT_EQ(tables::cp1251::compare("ёлка", "Ж"), -1);  // 0xB8 before every letter
}

// A name from a Windows disk is Windows-1251; UTF-8, whatever it holds, stays as it is.
TEST(Cp1251, TextsThatAreNotUtf8AreReadAsTheCodePage) {
  struct Case {
    std::string text, utf8;
  } cases[] = {
      {"PETROV_01", "PETROV_01"},
      {"ПЕТРОВ_01", "ПЕТРОВ_01"},
      {"日本 😀", "日本 😀"},
      {"\xCF\xC5\xD2\xD0\xCE\xC2_01", "ПЕТРОВ_01"},
      {"\xD1\xE5\xEC\xB8\xED\xEE\xE2", "Семёнов"},
      {"\xD0", "Р"},                 // a lead byte cut short
      {"\xC0\xAF", "АЇ"},            // a too long form of "/"
      {"\xED\xA0\x80", "н\u00A0Ђ"},  // a surrogate
      {"\xF4\x90\x80\x80", "фђЂЂ"},  // beyond U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(tables::cp1251::utf8_or_cp1251(c.text), c.utf8) << c.utf8;
}
