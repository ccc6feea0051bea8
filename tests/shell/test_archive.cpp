/*
 * Tests the archive functions end to end on real files. MERGEFILE writes an archive, EXTRFILE
 * returns its comment or writes its members into a folder, READDESCR parses its directory, and
 * RESTOFILE copies a resource into a file. The layout that raw_archive builds by hand has three
 * parts: an eight-character right-aligned decimal length, then a directory of name#size^ entries,
 * then the member bytes in directory order with the comment CMNT first. Each test runs in its own
 * scratch folder, which the fixture makes current. with_file_size_limit sets a short-lived file
 * size limit so that writes fail.
 */
#include "shell/archive.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "../test_util.h"
#include "tables/lzss.h"

using namespace shell;

using testutil::read_bytes;
using testutil::write_bytes;
namespace fs = std::filesystem;

namespace {

// Runs each test in a scratch folder of its own, which MERGEFILE's "compr.tmp" needs.
class Archive : public ::testing::Test {
 protected:
  // Switches the working folder to the scratch folder and creates `out`, the target of
  // extractions; `out` can be built in its initializer because `dir` is declared, and so
  // constructed, before it.
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir.path());
    fs::create_directory(out);
  }
  // Restores the previous folder before `dir` is destroyed, so the process does not sit in the
  // folder while it is removed.
  void TearDown() override { fs::current_path(old_); }

  testutil::ScratchDir dir;
  // Ends in a slash so that `out + name` is a path inside the folder.
  const std::string out = dir / "out/";

 private:
  fs::path old_;
};

// Right-aligns n in eight characters, e.g. 23 gives six blanks then "23".
std::string header(std::size_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%8zu", n);
  return buf;
}

// Archive bytes by hand: the length header, the directory, then `rest`, which holds the comment
// bytes followed by the member bytes.
std::string raw_archive(const std::string& directory, const std::string& rest) {
  return header(directory.size()) + directory + rest;
}

// The same seed gives the same bytes; a small alphabet such as 3 gives only byte values 0 to 2,
// which compress well.
std::string random_bytes(std::size_t n, unsigned seed, int alphabet = 256) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> d(0, alphabet - 1);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(d(gen));
  return s;
}

// Sorted, so comparisons do not depend on the order in which the folder is listed.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the action on what behaves as a file system that takes only the first `limit`
// bytes of a file. Nothing inside may write to a file of its own, gtest included.
template <class Action>
auto with_file_size_limit(rlim_t limit, Action action) {
  // `small` lives until the function returns, so whatever it sets covers the whole action, whose
  // result is passed back.
  testutil::FileSizeLimit small(limit);
  return action();
}

}  // namespace

// The directory CMNT#1^a.txt#3^b.bin#2^ is 7 + 8 + 8 = 23 characters, hence the header "      23";
// then come the comment "!" and the members' bytes, NUL included, in the order given.
TEST_F(Archive, WrittenLayout) {
  write_bytes(dir / "a.txt", "abc");
  write_bytes(dir / "b.bin", std::string("\0\x1A", 2));
  ASSERT_TRUE(MERGEFILE(dir / "x.pcg", {dir / "a.txt", dir / "b.bin"}, false, "!"));
  EXPECT_EQ(read_bytes(dir / "x.pcg"),
            "      23CMNT#1^a.txt#3^b.bin#2^!abc" + std::string("\0\x1A", 2));

  // Without a comment, a single blank is stored as a one-byte comment, and reading the comment
  // back gives that blank.
  ASSERT_TRUE(MERGEFILE(dir / "y.pcg", {dir / "a.txt"}, false));
  EXPECT_EQ(read_bytes(dir / "y.pcg"), "      15CMNT#1^a.txt#3^ abc");
  EXPECT_EQ(EXTRFILE(dir / "y.pcg"), " ");
}

TEST_F(Archive, RoundTripGivesTheFilesBack) {
  std::string text;
  // 2000 short repetitive lines, which compress well.
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i % 17) + "  \r\n";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"empty.dat", ""},
      {"one", "x"},
      {"text.txt", text},
      {"noise.bin", random_bytes(50000, 3)},
      {"Учение.erc", random_bytes(3000, 4, 3)},
  };
  std::vector<std::string> paths;
  for (const auto& [name, bytes] : files) {
    write_bytes(dir / name, bytes);
    paths.push_back(dir / name);
  }
  // Each pass writes the same set plainly and then compressed, and extracts it with the matching
  // flag; `out` is emptied first so the name count below sees only this pass.
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "compressed" : "plain");
    fs::remove_all(out);
    fs::create_directory(out);
    ASSERT_TRUE(MERGEFILE(dir / "set.pcg", paths, compress, "Комментарий"));
    EXPECT_EQ(fs::exists(dir / "compr.tmp"), compress);  // the writer's scratch file stays
    EXPECT_EQ(EXTRFILE(dir / "set.pcg"), "Комментарий");
    // Extracting into a folder returns an empty string instead of the comment.
    EXPECT_EQ(EXTRFILE(dir / "set.pcg", std::nullopt, compress, out), "");
    for (const auto& [name, bytes] : files) EXPECT_EQ(read_bytes(out + name), bytes) << name;
    EXPECT_EQ(files_in(out).size(), files.size());  // and no "compr.tmp"
  }
  // Stored compressed, extracted as stored: each member is the length and the stream.
  fs::remove_all(out);
  fs::create_directory(out);
  // The name list limits the extraction to text.txt alone.
  EXTRFILE(dir / "set.pcg", std::vector<std::string>{"text.txt"}, false, out);
  EXPECT_EQ(tables::lzss::decompress_string(read_bytes(out + "text.txt")), text);
}

// Each bad member comes after a good one, over an archive and a compr.tmp left by an earlier
// compressed merge, so the failure must remove the older archive too. The name x#y holds the '#'
// that separates a name from its size in the directory.
TEST_F(Archive, AMemberThatCannotBeReadOrNamedLeavesNoArchive) {
  write_bytes(dir / "a.txt", "first member");
  fs::create_directory(dir / "folder");
  write_bytes(dir / "x#y", "hash");
  struct Case {
    const char* what;
    std::string member;
  } cases[] = {
      {"missing file", dir / "missing.txt"},
      {"a folder", dir / "folder"},
      {"a name the directory cannot hold", dir / "x#y"},
  };
  for (const auto& c : cases) {
    for (bool compress : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (compress ? ", compressed" : ", plain"));
      // An earlier archive at the path, and the scratch file an earlier run left.
      ASSERT_TRUE(MERGEFILE(dir / "set.pcg", {dir / "a.txt"}, true));
      ASSERT_TRUE(fs::exists(dir / "compr.tmp"));
      EXPECT_FALSE(MERGEFILE(dir / "set.pcg", {dir / "a.txt", c.member}, compress));
      EXPECT_FALSE(fs::exists(dir / "set.pcg"));
      for (const auto& name : files_in(dir.path()))
        EXPECT_EQ(name.find("set.pcg"), std::string::npos) << name;  // no half-written file
    }
  }
}

// A missing parent folder fails without being created; a 300000-byte member under a 65536-byte
// limit fails and leaves only the two entries that were there before.
TEST_F(Archive, AnOutputThatCannotBeWrittenWholeReportsFailure) {
  write_bytes(dir / "big.bin", random_bytes(300000, 5));
  EXPECT_FALSE(MERGEFILE(dir / "no/such/set.pcg", {dir / "big.bin"}, false));
  EXPECT_FALSE(fs::exists(dir / "no"));

  const bool written = with_file_size_limit(
      65536, [&] { return MERGEFILE(dir / "set.pcg", {dir / "big.bin"}, false); });
  EXPECT_FALSE(written);
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"big.bin", "out"}));
}

// A small archive is written in one piece at the end; that piece falling short fails too.
TEST_F(Archive, AnArchiveCutShortInItsLastPieceReportsFailure) {
  // Both sizes exceed the 4096-byte limit, so the archive's final write falls short.
  for (std::size_t size : {std::size_t(5000), std::size_t(12000)}) {
    SCOPED_TRACE(size);
    write_bytes(dir / "small.bin", random_bytes(size, 7));
    const bool written = with_file_size_limit(
        4096, [&] { return MERGEFILE(dir / "set.pcg", {dir / "small.bin"}, false); });
    EXPECT_FALSE(written);
    EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"out", "small.bin"}));
  }
}

// The extraction runs under a 65536-byte limit: the 100000-byte middle member fails, while the
// 5-byte members before and after it are written.
TEST_F(Archive, AMemberThatCannotBeWrittenWholeLeavesNoFile) {
  write_bytes(dir / "a", "first");
  const std::string big = random_bytes(100000, 6);
  write_bytes(dir / "b", big);
  write_bytes(dir / "c", "third");
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "compressed" : "plain");
    fs::remove_all(out);
    fs::create_directory(out);
    ASSERT_TRUE(MERGEFILE(dir / "set.pcg", {dir / "a", dir / "b", dir / "c"}, compress));
    with_file_size_limit(65536,
                         [&] { return EXTRFILE(dir / "set.pcg", std::nullopt, compress, out); });
    // The members around it come out whole; the one that did not fit is not there.
    EXPECT_EQ(files_in(out), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(read_bytes(out + "a"), "first");
    EXPECT_EQ(read_bytes(out + "c"), "third");
  }
}

// What an extraction could not do is told, file and reason; a damaged archive is only
// refused.
TEST_F(Archive, AnExtractionTellsTheFileItCouldNotOpenOrWrite) {
  write_bytes(dir / "a", "first");
  write_bytes(dir / "b", random_bytes(100000, 6));
  ASSERT_TRUE(MERGEFILE(dir / "set.pcg", {dir / "a", dir / "b"}, false));
  write_bytes(dir / "junk.pcg", "not an archive at all");
  struct Case {
    const char* what;
    std::string archive, folder;
    rlim_t room;
    std::string why;
  } cases[] = {
      {"all written", dir / "set.pcg", out, RLIM_INFINITY, ""},
      {"no archive", dir / "none.pcg", out, RLIM_INFINITY,
       "не удаётся открыть " + dir / "none.pcg" + ": " + std::strerror(ENOENT)},
      {"no folder", dir / "set.pcg", dir / "gone/", RLIM_INFINITY,
       "не удаётся записать " + dir / "gone/a" + ": " + std::strerror(ENOENT)},
      {"a member past the file size limit", dir / "set.pcg", out, 65536,
       "не удаётся записать " + out + "b: " + std::strerror(EFBIG)},
      {"a damaged archive", dir / "junk.pcg", out, RLIM_INFINITY, ""},
  };
  // `why` starts as a marker so that each case shows whether EXTRFILE set it. A clean run and a
  // damaged archive both set it empty. Failures give the message prefix, the path and strerror of
  // the errno; for the missing folder the path is the first member, gone/a.
  for (const auto& c : cases) {
    std::string why = "(unchanged)";
    with_file_size_limit(c.room,
                         [&] { return EXTRFILE(c.archive, std::nullopt, false, c.folder, &why); });
    EXPECT_EQ(why, c.why) << c.what;
  }
}

// The archive gives the bytes of its members as they are when it is read: one that no
// longer holds them is a failed read, not blank padding.
TEST_F(Archive, AnArchiveThatChangesUnderTheReaderIsAFailedRead) {
  // The archive sits in the extraction folder and its first member is named set.pcg with size 3.
  // Writing that member therefore replaces the archive with "new" before the 20000-byte member b
  // is read.
  const std::string archive = out + "set.pcg";
  // A member longer than the reader's buffer, which the first member's write empties.
  write_bytes(archive, raw_archive("CMNT#1^set.pcg#3^b#20000^", " new" + std::string(20000, 'B')));
  std::string why;
  EXTRFILE(archive, std::nullopt, false, out, &why);  // the first member writes over it
  EXPECT_EQ(read_bytes(archive), "new");
  EXPECT_FALSE(fs::exists(out + "b"));
  // Reading b then fails with EIO instead of padding b with blanks as a short archive is, and b is
  // not created.
  EXPECT_EQ(why, std::string("не удаётся прочитать архив: ") + std::strerror(EIO));
}

TEST_F(Archive, WrittenArchiveIsAnOrdinaryFile) {
  write_bytes(dir / "a.txt", "abc");
  // With umask 022 a new file gets 0666 & ~022 = 0644: owner read-write, read for group and
  // others.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(MERGEFILE(dir / "set.pcg", {dir / "a.txt"}, false));
  ::umask(mask);
  EXPECT_EQ(fs::status(dir / "set.pcg").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

TEST_F(Archive, ARewrittenArchiveTakesTheModeOfANewFile) {
  write_bytes(dir / "a.txt", "abc");
  write_bytes(dir / "set.pcg", "old archive");
  fs::permissions(dir / "set.pcg", fs::perms::owner_read | fs::perms::owner_write);
  // The old archive is 0600; under umask 027 a newly created file gets 0666 & ~027 = 0640, which
  // the rewritten archive shows, so the old mode is not kept.
  const mode_t mask = ::umask(027);
  const bool written = MERGEFILE(dir / "set.pcg", {dir / "a.txt"}, false);
  ::umask(mask);
  ASSERT_TRUE(written);
  EXPECT_EQ(read_bytes(dir / "set.pcg"), "      15CMNT#1^a.txt#3^ abc");
  EXPECT_EQ(fs::status(dir / "set.pcg").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Lookup takes the first entry whose name begins with the wanted name. Full extraction writes only
// "abc" with ABC, asking for "ab" also finds "abc" first, and the comment is not written by a full
// extraction.
TEST_F(Archive, FirstEntryThatBeginsWithTheNameWins) {
  write_bytes(dir / "set.pcg", raw_archive("CMNT#1^abc#3^ab#2^", "!ABCxy"));
  EXTRFILE(dir / "set.pcg", std::nullopt, false, out);
  EXPECT_EQ(files_in(out), std::vector<std::string>{"abc"});
  EXPECT_EQ(read_bytes(out + "abc"), "ABC");

  fs::remove(out + "abc");
  EXTRFILE(dir / "set.pcg", std::vector<std::string>{"ab"}, false, out);
  EXPECT_EQ(files_in(out), std::vector<std::string>{"abc"});
  EXTRFILE(dir / "set.pcg", std::vector<std::string>{"nothing"}, false, out);
  EXPECT_EQ(files_in(out), std::vector<std::string>{"abc"});
}

// Each prefix of CMNT, one to four letters, selects the comment, which is written to a file named
// CMNT with its 5 bytes.
TEST_F(Archive, AShortNameOfTheCommentWritesTheComment) {
  write_bytes(dir / "set.pcg", raw_archive("CMNT#5^m#1^", "notesM"));
  for (std::string name : {"C", "CM", "CMN", "CMNT"}) {
    fs::remove_all(out);
    fs::create_directory(out);
    EXTRFILE(dir / "set.pcg", std::vector<std::string>{name}, false, out);
    EXPECT_EQ(files_in(out), std::vector<std::string>{"CMNT"}) << name;
    EXPECT_EQ(read_bytes(out + "CMNT"), "notes") << name;
  }
}

// Reading only the comment leaves out/compr.tmp in place, but an extraction into `out` deletes it
// whether or not the archive can be opened.
TEST_F(Archive, EveryExtractionDeletesTheScratchFile) {
  write_bytes(dir / "set.pcg", raw_archive("CMNT#1^m#1^", " M"));
  write_bytes(out + "compr.tmp", "old");
  EXTRFILE(dir / "set.pcg");  // the comment only: nothing is deleted
  EXPECT_TRUE(fs::exists(out + "compr.tmp"));
  EXTRFILE(dir / "set.pcg", std::nullopt, false, out);
  EXPECT_FALSE(fs::exists(out + "compr.tmp"));
  write_bytes(out + "compr.tmp", "old");
  EXTRFILE(dir / "missing.pcg", std::nullopt, false, out);  // unreadable archive
  EXPECT_FALSE(fs::exists(out + "compr.tmp"));
  EXPECT_EQ(EXTRFILE(dir / "missing.pcg"), "");
}

TEST_F(Archive, CutShortMembersArePaddedWithBlanks) {
  // After the blank comment, a takes AAAA. b asks for 6 bytes but only bb remains, so 4 blanks
  // follow. c lies wholly past the end and becomes 2000 blanks.
  write_bytes(dir / "set.pcg", raw_archive("CMNT#1^a#4^b#6^c#2000^", " AAAAbb"));
  EXTRFILE(dir / "set.pcg", std::nullopt, false, out);
  EXPECT_EQ(read_bytes(out + "a"), "AAAA");
  EXPECT_EQ(read_bytes(out + "b"), "bb    ");
  EXPECT_EQ(read_bytes(out + "c"), std::string(2000, ' '));
}

TEST_F(Archive, DirectoryParsing) {
  // The directory is 24 characters, so the first member starts at 8 + 24 = 32. Empty fields are
  // dropped, so a##5 has size 5 and #7 reads as an entry named 7. b has no size and c has x; both
  // count as 0, so the offset stays at 40.
  const std::string bytes = raw_archive("^^CMNT#3^^a##5^b^c#x^#7^", "");
  write_bytes(dir / "set.pcg", bytes);
  std::FILE* f = std::fopen((dir / "set.pcg").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  auto entries = READDESCR(f, 24);
  std::fclose(f);
  struct Want {
    std::string name;
    std::int64_t offset, size;
  } want[] = {{"CMNT", 32, 3}, {"a", 35, 5}, {"b", 40, 0}, {"c", 40, 0}, {"7", 40, 0}};
  ASSERT_EQ(entries.size(), std::size(want));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, want[i].name) << i;
    EXPECT_EQ(entries[i].offset, want[i].offset) << i;
    EXPECT_EQ(entries[i].size, want[i].size) << i;
  }
}

// Names that climb out with .., hold a slash or backslash, or start at the root are skipped, but
// their five one-byte members still advance the offset, so ok gets OK and sub stays empty.
TEST_F(Archive, UnsafeMemberNamesAreNotWritten) {
  fs::create_directory(dir / "out/sub");
  write_bytes(dir / "set.pcg",
              raw_archive("CMNT#1^../evil#1^sub/x#1^a\\b#1^/abs#1^..#1^ok#2^", " 12345OK"));
  EXTRFILE(dir / "set.pcg", std::nullopt, false, out);
  EXPECT_EQ(files_in(out), (std::vector<std::string>{"ok", "sub"}));
  EXPECT_TRUE(fs::is_empty(dir / "out/sub"));
  EXPECT_EQ(read_bytes(out + "ok"), "OK");
  EXPECT_FALSE(fs::exists(dir / "evil"));
}

// Each case has an unusable header or length: letters, digits followed by letters, a directory
// longer than the file, or a file shorter than the 8-byte header. Both calls return empty and the
// folder ends empty, so the old compr.tmp is deleted too.
TEST_F(Archive, DamagedArchivesWriteNothing) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"non-numeric directory length", "abcdefghCMNT#1^a#1^ A"},
      {"digits and letters", "   12abcCMNT#1^a#1^ A"},
      {"directory past the end", "99999999CMNT#1^a#1^ A"},
      {"shorter than the header", "   1"},
  };
  for (const auto& c : cases) {
    write_bytes(dir / "bad.pcg", c.bytes);
    write_bytes(out + "compr.tmp", "old");
    EXPECT_EQ(EXTRFILE(dir / "bad.pcg", std::nullopt, false, out), "") << c.what;
    EXPECT_EQ(EXTRFILE(dir / "bad.pcg"), "") << c.what;
    EXPECT_TRUE(files_in(out).empty()) << c.what;
  }
}

// huge has a 20-digit size and over has 70000000; both are refused, while the comment and ok still
// come out.
TEST_F(Archive, NoArchiveWritesFarBeyondItsOwnSize) {
  // Sizes that run gigabytes past the end are refused; the sensible member still comes out.
  write_bytes(dir / "big.pcg",
              raw_archive("CMNT#1^ok#2^huge#99999999999999999999^over#70000000^", " OK"));
  EXTRFILE(dir / "big.pcg", std::nullopt, false, out);
  EXPECT_EQ(files_in(out), std::vector<std::string>{"ok"});
  EXPECT_EQ(EXTRFILE(dir / "big.pcg"), " ");

  // A comment size far past the end gives an empty comment.
  write_bytes(dir / "huge-comment.pcg", raw_archive("CMNT#99999999999^", "x"));
  EXPECT_EQ(EXTRFILE(dir / "huge-comment.pcg"), "");

  // A tiny compressed member that would unpack to far more than the allowance.
  std::string bomb = std::string(4, '\0');
  // 4 + 600000 * 17 = 10200004 bytes, stored as one member and extracted with decompression on;
  // neither b nor a scratch file may remain.
  for (int i = 0; i < 600000; ++i)
    bomb += std::string(
        "\x00\x00\x0F\x00\x0F\x00\x0F\x00\x0F"
        "\x00\x0F\x00\x0F\x00\x0F\x00\x0F",
        17);
  write_bytes(dir / "bomb.pcg",
              raw_archive("CMNT#1^b#" + std::to_string(bomb.size()) + "^", " " + bomb));
  EXTRFILE(dir / "bomb.pcg", std::nullopt, true, out);
  EXPECT_FALSE(fs::exists(out + "b"));
  EXPECT_FALSE(fs::exists(out + "compr.tmp"));
}

// ---- RESTOFILE ---------------------------------------------------------------------

TEST_F(Archive, ResourceCopyResultCodes) {
  // The bytes that the TPP resource of the running program must copy out in the "copied" case.
  const std::string content = read_bytes(ORVEX_TEST_TPP);
  ASSERT_FALSE(content.empty());
  struct Case {
    const char* what;
    std::optional<std::string> module;
    std::string name, type, output;
    int code;
    std::string why = "";  // the file and the system's reason, for 6 and 7
  } cases[] = {
      {"copied", std::nullopt, "TPP", "TDATA", dir / "mp", 0},
      {"no such module", std::string(dir / "none.rcc"), "TPP", "TDATA", dir / "m1", 1},
      {"no such resource", std::nullopt, "NONE", "TDATA", dir / "m2", 2},
      {"no such type", std::nullopt, "TPP", "BITMAP", dir / "m3", 2},
      {"a folder, not a resource", std::nullopt, "", "TDATA", dir / "m4", 2},
      {"empty resource", std::nullopt, "EMPTY", "TDATA", dir / "m5", 4},
      {"output cannot be opened", std::nullopt, "TPP", "TDATA", dir / "no/such/mp", 6,
       "не удаётся создать " + dir / "no/such/mp" + ": " + std::strerror(ENOENT)},
      {"write fails", std::nullopt, "TPP", "TDATA", "/dev/full", 7,
       std::string("не удаётся записать /dev/full: ") + std::strerror(ENOSPC)},
      {"from a bundle", std::string(ORVEX_TEST_BUNDLE), "BUNDLED", "TDATA", dir / "mb", 0},
      {"only the bundle is searched", std::string(ORVEX_TEST_BUNDLE), "TPP", "TDATA", dir / "m6",
       2},
  };
  // Codes by case: 1 for no module, 2 for no resource, no type or an empty name, 4 for an empty
  // resource, 6 for an output that cannot be created, 7 for a failed write. Only 6 and 7 fill
  // `why`. Each failure but 7 leaves no output, and /dev/full already exists. Given a module, only
  // that bundle is searched, so TPP is not found there.
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(RESTOFILE(c.module, c.name, c.type, c.output, &why), c.code) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
    if (c.code != 0 && c.code != 7) {
      EXPECT_FALSE(fs::exists(c.output)) << c.what;
    }
  }
  EXPECT_EQ(read_bytes(dir / "mp"), content);
  EXPECT_EQ(read_bytes(dir / "mb"), "bundled bytes\n");
  // A bundle is released after each call: the next call loads it again.
  EXPECT_EQ(RESTOFILE(std::string(ORVEX_TEST_BUNDLE), "BUNDLED", "TDATA", dir / "mb2"), 0);
}

// With a 10-byte limit the copy falls short and returns 7; an output the call created is removed,
// and one that was already there stays.
TEST_F(Archive, ResourceCopyCutShortIsAFailure) {
  const std::string content = read_bytes(ORVEX_TEST_TPP);
  ASSERT_GT(content.size(), 10u);
  write_bytes(dir / "old", "#####");
  struct Case {
    const char* what;
    std::string output;
    bool stays;
  } cases[] = {
      {"a new file is removed", dir / "new", false},
      {"a file that was there stays", dir / "old", true},
  };
  for (const auto& c : cases) {
    const int code =
        with_file_size_limit(10, [&] { return RESTOFILE(std::nullopt, "TPP", "TDATA", c.output); });
    EXPECT_EQ(code, 7) << c.what;
    EXPECT_EQ(fs::exists(c.output), c.stays) << c.what;
  }
}

// The output is not truncated: over a file 100 bytes longer than the resource, the copy overwrites
// the start and the last 100 '#' stay.
TEST_F(Archive, ResourceCopyWritesOverALongerFileAndKeepsItsTail) {
  const std::string content = read_bytes(ORVEX_TEST_TPP);
  const std::string old(content.size() + 100, '#');
  write_bytes(dir / "mp", old);
  EXPECT_EQ(RESTOFILE(std::nullopt, "TPP", "TDATA", dir / "mp"), 0);
  EXPECT_EQ(read_bytes(dir / "mp"), content + old.substr(content.size()));
}

// The TPP resource is itself an archive, so its comment and its member testd read back after the
// copy.
TEST_F(Archive, TheCopiedResourceReadsAsAnArchive) {
  EXPECT_EQ(RESTOFILE(std::nullopt, "TPP", "TDATA", dir / "mp"), 0);
  EXPECT_EQ(EXTRFILE(dir / "mp"), "Plendar=5.0");
  EXTRFILE(dir / "mp", std::nullopt, false, out);
  EXPECT_EQ(read_bytes(out + "testd"), "12345");
}
