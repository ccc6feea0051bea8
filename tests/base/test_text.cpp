// Number texts, trimming, tokens, clock texts, case, characters, file listing and whole
// files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "../test_util.h"
#include "base/text.h"
#include "ui/system.h"

// The cases expect rounding half away from zero on the decimal text: 2.675 reads 2.68 even though
// its double lies just below 2.675. A value that does not fit the width is a row of asterisks as
// wide as the field, as 99.95 rounding to 100.0 in width 4 shows. -0.04 rounds to 0.0 and shows no
// minus sign.
TEST(Text, NumberToTextRoundsHalfAwayAndRightAligns) {
  const struct {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {12.25, 5, 1, " 12.3"},
      {-12.25, 6, 1, " -12.3"},
      {2.675, 6, 2, "  2.68"},
      {0.05, 4, 1, " 0.1"},
      {-0.04, 5, 1, "  0.0"},
      {359.96, 5, 1, "360.0"},
      {1000, 3, 0, "***"},
      {99.95, 4, 1, "****"},
      {7, 3, 0, "  7"},
      {-5, 2, 0, "-5"},
      {-15, 2, 0, "**"},
      {0.5, 1, 0, "1"},
      {600000000, 10, 0, " 600000000"},
      {5000000, 10, 2, "5000000.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(base::number_to_text(c.value, c.width, c.decimals), c.text) << c.value;
  // With the fourth argument true, 1000 at six decimals is expected to show with no decimals,
  // right-aligned in 20.
  EXPECT_EQ(base::number_to_text(1000, 20, 6, true), "                1000");
}

// The users' desktops run ru_RU.UTF-8; numbers keep the point there as everywhere.
TEST(Text, NumbersKeepThePointUnderTheRussianLocale) {
  testutil::ProcessLocale russian(testutil::kRussianLocale);
  // The test stops here when the locale cannot be set, so the checks below never run under another
  // locale.
  ASSERT_TRUE(russian.ok()) << testutil::kLocaleMissing;
  EXPECT_EQ(base::number_to_text(12.5, 5, 1), " 12.5");
  EXPECT_EQ(base::number_to_text(-0.25, 6, 2, true), " -0.25");
  EXPECT_EQ(base::number_to_text(1234567.891, 12, 3), " 1234567.891");
  // Each text reads as its leading number, ending at the first character that cannot continue it:
  // "4,5" gives 4 and "1.2.3" gives 1.2. Leading spaces and a plus sign are accepted, and "-" or
  // "" give 0.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"4.5", 4.5}, {" 96.1", 96.1}, {"-7.25x", -7.25}, {"+3.5", 3.5}, {".5", 0.5},
      {"5.", 5},    {"4,5", 4},      {"1.2.3", 1.2},    {"-", 0},      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(base::text_number_value(c.text), c.value) << c.text;
  // 3723 seconds is 1 h, 2 min and 3 s.
  EXPECT_EQ(base::seconds_to_clock(3723), "01:02:03");
}

// Each CR, LF or CRLF ends one line, so "\n\r" is two breaks with an empty line between them. A
// break at the very end leaves a trailing empty line, and empty text is one empty line.
TEST(Text, LinesKeepBlankLinesAndEndAtEveryBreak) {
  using L = std::vector<std::string>;
  EXPECT_EQ(base::text_lines("a\r\n\r\nb"), (L{"a", "", "b"}));
  EXPECT_EQ(base::text_lines("a\rb\nc\n\rd"), (L{"a", "b", "c", "", "d"}));
  EXPECT_EQ(base::text_lines("x\r\n"), (L{"x", ""}));
  EXPECT_EQ(base::text_lines(""), (L{""}));
  EXPECT_EQ(base::text_lines("  "), (L{"  "}));
}

TEST(Text, TrimTokensClockAndCase) {
  EXPECT_EQ(base::trim(" \t\r\n ab c  "), "ab c");
  // Any character of the set separates, and runs of separators give no empty tokens.
  EXPECT_EQ(base::tokens("a\r\n\r\nb\nc\r", "\r\n"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(base::tokens("", "\r\n").empty());
  EXPECT_EQ(base::seconds_to_clock(3606), "01:00:06");
  // Whole days drop out: 86459 seconds reads as 59 seconds.
  EXPECT_EQ(base::seconds_to_clock(86400 + 59), "00:00:59");
  // Cyrillic, including ё, changes case as well as Latin.
  EXPECT_EQ(base::upper("петров a.b. ёж"), "ПЕТРОВ A.B. ЁЖ");
  EXPECT_EQ(base::lower("ПЕТРОВ Ё"), "петров ё");
  // Characters are counted, not bytes: "Жук" is 6 bytes.
  EXPECT_EQ(base::text_length("Жук"), 3u);
  EXPECT_TRUE(base::text_begins("EXERCISE1", "EXER"));
  EXPECT_TRUE(base::text_begins("abc", ""));
  EXPECT_FALSE(base::text_begins("ab", "abc"));
  // Leading spaces are skipped and the colon ends the number.
  EXPECT_EQ(base::text_number_value("  12:30"), 12);
  EXPECT_EQ(base::text_number_value("x1"), 0);
}

// n counts whole characters, so the four-byte emoji counts as one. An n past the end gives the
// whole text.
TEST(Text, LeftCutsWholeCharacters) {
  const struct {
    const char* text;
    std::size_t n;
    const char* left;
  } cases[] = {
      {"Жук и ёж", 3, "Жук"}, {"Жук", 0, ""}, {"Жук", 3, "Жук"}, {"Жук", 10, "Жук"}, {"", 2, ""},
      {"a€b", 2, "a€"},       {"😀x", 1, "😀"}, {"abc", 2, "ab"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(base::text_left(c.text, c.n), c.left) << c.text << " " << c.n;
}

// At most n bytes are kept, never half a character. "Жук" cut at 5 bytes keeps "Жу" (4 bytes), and
// "a€b" cut at 3 keeps only "a" because € takes 3 bytes.
TEST(Text, LeftBytesEndBetweenCharacters) {
  const struct {
    const char* text;
    std::size_t n;
    const char* left;
  } cases[] = {
      {"Жук", 6, "Жук"}, {"Жук", 5, "Жу"}, {"Жук", 3, "Ж"}, {"Жук", 1, ""},
      {"a€b", 3, "a"},   {"a€b", 4, "a€"}, {"abc", 0, ""},  {"", 4, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(base::text_left_bytes(c.text, c.n), c.left) << c.text << " " << c.n;
  // Padding only widens: 123 at width 2 stays "123".
  EXPECT_EQ(base::zero_padded(7, 2), "07");
  EXPECT_EQ(base::zero_padded(123, 2), "123");
  EXPECT_EQ(base::zero_padded(2026, 4), "2026");
}

TEST(Text, CharTextIsTheUtf8FormOfOneCharacter) {
  const struct {
    char32_t code;
    const char* text;
  } cases[] = {
      {U'A', "A"}, {0x8C, "\xC2\x8C"}, {U'Ж', "Ж"}, {U'€', "€"}, {U'😀', "😀"},
  };
  // Code points from 0x80 up take two or more bytes, as 0x8C shows.
  for (const auto& c : cases) EXPECT_EQ(base::char_text(c.code), c.text) << unsigned(c.code);
}

TEST(Files, ListFilesGivesPlainFilesMatchingTheMask) {
  namespace fs = std::filesystem;
  const testutil::ProcessFolder dir("orvex-list-files");
  fs::create_directories(dir / "sub.pcg");
  for (const char* n : {"a.pcg", "B.PCG", "c.txt", "noext"}) std::ofstream(dir / n) << "12345";
  fs::create_symlink(dir / "a.pcg", dir / "link.pcg");
  auto names = [&](const char* mask) {
    std::vector<std::string> out;
    for (const auto& f : ui::list_files(dir.string(), mask)) out.push_back(f.name);
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names("*.pcg"), (std::vector<std::string>{"B.PCG", "a.pcg"}));
  EXPECT_EQ(names("*.*"), (std::vector<std::string>{"B.PCG", "a.pcg", "c.txt", "noext"}));
  EXPECT_EQ(ui::list_files(dir.string(), "a.pcg").at(0).size, 5);
  // A missing folder gives an empty list.
  EXPECT_TRUE(ui::list_files((dir / "missing").string(), "*.*").empty());
}

TEST(Files, ListFilesGivesNamesInCaseInsensitiveNameOrder) {
  namespace fs = std::filesystem;
  const testutil::ProcessFolder dir("orvex-list-order");
  // Created out of order, so that no file system hands them back sorted by chance.
  const std::vector<std::string> sorted = {"A.mvr",      "a1.mvr",        "b.mvr",
                                           "Zeta.mvr",   "_x.mvr",        "ёж_01.mvr",
                                           "АЗИМУТ.mvr", "баркас_02.mvr", "Яхта.mvr"};
  // The indices give the creation order.
  for (int i : {4, 8, 0, 6, 2, 7, 1, 5, 3}) std::ofstream(dir / sorted[std::size_t(i)]) << "x";
  std::vector<std::string> names;
  for (const auto& f : ui::list_files(dir.string(), "*.mvr")) names.push_back(f.name);
  EXPECT_EQ(names, sorted);
  EXPECT_EQ(ui::file_name_without_folder("/x/y/z.mvr"), "z.mvr");
}

TEST(Files, PrivateFolderRefusesLinksAndOpenModes) {
  namespace fs = std::filesystem;
  const testutil::ProcessFolder dir("orvex-private");
  // The trailing slash on the next line must not stop the check.
  ui::make_private_folder((dir / "mine").string());
  EXPECT_TRUE(ui::private_folder_usable((dir / "mine").string() + "/"));
  fs::create_directory_symlink(dir / "mine", dir / "link");
  EXPECT_FALSE(ui::private_folder_usable((dir / "link").string()));
  fs::create_directories(dir / "open");
  // The mode is set after creating the folder because creation applies the umask and may not give
  // 0777.
  chmod((dir / "open").c_str(), 0777);
  EXPECT_FALSE(ui::private_folder_usable((dir / "open").string()));
  std::string fresh = ui::make_unique_private_folder(dir.string(), "rdr-1");
  // The generated folder must pass the same check as a hand-made one.
  EXPECT_TRUE(ui::private_folder_usable(fresh));
}

// A pipe or a device stands where it stands: the bytes go into it, a link to it stays.
TEST(Files, AWholeFileGoesIntoAPipeAndNeverReplacesIt) {
  namespace fs = std::filesystem;
  const testutil::ProcessFolder dir("orvex-whole-pipe");
  const std::string pipe = (dir / "pipe").string(), link = (dir / "link").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink("pipe", link);
  // O_NONBLOCK lets the read end open without a writer. That open gives the write a reader to
  // find.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::string why;
  // The write goes through the symlink to the pipe.
  EXPECT_TRUE(ui::write_whole_file(link, "page", std::nullopt, &why)) << why;
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 4);
  EXPECT_EQ(std::string(got), "page");
  ::close(reader);
  // Nobody reads it: the write fails at once instead of waiting for a reader.
  EXPECT_FALSE(ui::write_whole_file(link, "page", std::nullopt, &why));
  // The message names the path as it was given, the link, not the pipe.
  EXPECT_EQ(why, "не удаётся создать " + link + ": " + std::strerror(ENXIO));
  // After the writes the pipe is still a FIFO and the link is still a link, so neither was
  // replaced by a regular file.
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
}

// What could not be written is told with the file and the system's own words for why,
// and what stood there before stays.
TEST(Files, AWholeFileThatCannotBeWrittenNamesTheFileAndTheSystemsReason) {
  namespace fs = std::filesystem;
  const testutil::ProcessFolder dir("orvex-whole-fault");
  const std::string kept = (dir / "kept").string();
  std::ofstream(kept) << "before";
  fs::create_directories(dir / "folder");
  // room is a file size limit in bytes, and RLIM_INFINITY means none is set. why holds the exact
  // message expected.
  struct Case {
    const char* what;
    std::string path;
    rlim_t room;
    std::string why;
  } cases[] = {
      {"no folder", (dir / "no" / "file").string(), RLIM_INFINITY,
       "не удаётся создать " + (dir / "no" / "file").string() + ": " + std::strerror(ENOENT)},
      {"a folder", (dir / "folder").string(), RLIM_INFINITY,
       "не удаётся создать " + (dir / "folder").string() + ": " + std::strerror(EISDIR)},
      {"past the file size limit", kept, 100,
       "не удаётся записать " + kept + ": " + std::strerror(EFBIG)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    const bool written = [&] {
      // The limit object lives only inside this lambda, so it is gone before the checks and before
      // the next case.
      std::optional<testutil::FileSizeLimit> limit;
      if (c.room != RLIM_INFINITY) limit.emplace(c.room);
      // The 300 bytes exceed the 100-byte room of the third case.
      return ui::write_whole_file(c.path, std::string(300, 'x'), std::nullopt, &why);
    }();
    EXPECT_FALSE(written);
    EXPECT_EQ(why, c.why);
  }
  // The failed write left the old contents in place.
  EXPECT_EQ(testutil::read_bytes(kept), "before");
  std::vector<std::string> left;
  // Only the two entries made above remain: no partial or temporary file is left behind.
  for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"folder", "kept"}));
}
