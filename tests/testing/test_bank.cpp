// The question bank: the builder's checks and writers, the cipher, the emblem, and the
// loading of banks that the tests write, edge cases included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QImage>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "bank_fixture.h"
#include "base/text.h"
#include "shell/archive.h"
#include "shell/globals.h"
#include "tables/cipher.h"
#include "tables/cp1251.h"
#include "tables/lzss.h"
#include "tables/table.h"
#include "testbank.h"
#include "testing/testing.h"
#include "ui/random.h"
#include "ui/system.h"

using namespace shell;
using namespace express;

namespace fs = std::filesystem;
using namespace bank_fixture;

namespace {

// The key stored in QVCHAR by SetUp and used to encode every bank these tests write, so loading
// deciphers them; some tests use another key to show that a mismatch reads nothing.
const std::string kKey = "KOMPAS";

// Reads the whole file as raw bytes in binary mode, so CR LF pairs and CP1251 text come back
// unchanged; a file that cannot be opened gives an empty string.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sorted names of the regular files directly inside the folder, so comparisons do not depend on
// directory order; subfolders are skipped, which matters where a case plants a folder in the
// scratch folder.
std::vector<std::string> files_in(const fs::path& folder) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Gives each test a fresh folder named after the process id; banks unpack into root_/rdr through
// PATHTMP, and TearDown closes and drops the in-memory TEST table so the next test can create it
// again.
class Bank : public ::testing::Test {
 protected:
  fs::path root_ = fs::temp_directory_path() / ("orvex-bank-test-" + std::to_string(::getpid()));
  void SetUp() override {
    // Clears what an earlier run with the same process id may have left.
    fs::remove_all(root_);
    fs::create_directories(root_ / "rdr");
    // The trailing slash is needed because file names are appended straight onto PATHTMP, and the
    // expected fault messages are built the same way.
    PATHTMP = (root_ / "rdr").string() + "/";
    QVCHAR = kKey;
    set_page_templates();
  }
  void TearDown() override {
    // Closes the table only when it is open, then drops it, so a test that failed before creating
    // it still tears down.
    if (tables::used("TEST")) tables::close("TEST");
    tables::drop_table("mem:test.dbf");
    fs::remove_all(root_);
  }
  // Loads the archive made of the plain members through the resource.
  bool load(const std::string& testd, const std::string& testc,
            std::string_view comment = testbank::kComment) {
    // The installed bank lives only for this call: it is registered while unpack_bank runs and
    // unregistered on return, so a later load in the same test sees no resource unless it installs
    // its own.
    InstalledBank bank(root_ / "res", raw_bank(root_ / "src", testd, testc, kKey, comment));
    EXPECT_TRUE(bank.ok());
    return unpack_bank();
  }
  // Every TEST record as 15 strings. Numbers become their integer text and text fields are
  // trimmed, so fixed-width padding does not affect comparisons.
  std::vector<std::vector<std::string>> rows() {
    std::vector<std::vector<std::string>> out;
    tables::select("TEST");
    for (tables::go_top(); !tables::eof(); tables::skip()) {
      std::vector<std::string> r;
      for (int i = 1; i <= 15; ++i) {
        base::Value v = tables::field_get(i);
        r.push_back(v.is_number() ? std::to_string(int(v.num())) : base::trim(v.text()));
      }
      out.push_back(r);
    }
    return out;
  }
};

// ---- the builder -----------------------------------------------------------------

struct Refusal {
  const char* name;
  std::string source;
  int count;  // questions the bank must hold
  // The line the error message must name, as in "questions.txt:9: ".
  int line;
  // Text that the message must contain somewhere.
  const char* words;
};

// One question in the source format. The default text has four options, so a pattern of up to four
// places fits.
std::string block(int n, const std::string& pattern,
                  const std::string& text = "Текст\n1. А\n2. Б\n3. В\n4. Г\n") {
  return "== " + std::to_string(n) + "\npattern: " + pattern + "\nrule: Правило 5\n" + text;
}

TEST(BankBuilder, RefusesBanksThatBreakTheForm) {
  const Refusal cases[] = {
      {"missing", block(1, "1000") + block(3, "1000"), 3, 9, "question 2 is missing"},
      {"repeated", block(1, "1000") + block(2, "1000") + block(2, "1000"), 3, 17, "repeated"},
      {"no one", block(1, "0000"), 1, 2, "has no \"1\""},
      {"after the fourth", block(1, "00001", "Текст\n1. А\n2. Б\n3. В\n4. Г\n5. Д\n"), 1, 2,
       "after the fourth"},
      {"more places than options", block(1, "0100", "Текст\n1. А\n2. Б\n3. В\n"), 1, 1,
       "its text lists 3 options"},
      {"no text", "== 1\npattern: 1\nrule: Правило 1\n\n== 2\n", 2, 1, "has no text"},
      {"no pattern", "== 1\nrule: Правило 1\nТекст\n1. А\n", 1, 1, "has no pattern"},
      {"quote in rule", "== 1\npattern: 1\nrule: Правило \"5\"\nТекст\n1. А\n", 1, 3,
       "must not hold"},
      {"tag in text", block(1, "1", "См. [DESCR]\n1. А\n"), 1, 4, "marks the pages"},
      {"too few", block(1, "1000"), 2, 8, "must hold questions 1 to 2"},
  };
  // Each source must make parse_questions throw BankError; if it returns, the case fails as
  // "accepted".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      testbank::parse_questions(c.source, "questions.txt", c.count);
      ADD_FAILURE() << "accepted";
    } catch (const testbank::BankError& e) {
      std::string what = e.what();
      // rfind with position 0 only matches at the start, so this checks that the message begins
      // with the file and line.
      EXPECT_EQ(what.rfind("questions.txt:" + std::to_string(c.line) + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.words), std::string::npos) << what;
    }
  }
}

TEST(BankBuilder, RefusesAnEscapedMemberHoldingATokenOfItsOwn) {
  // Literals at the start of the stream come out as they stand.
  EXPECT_THROW(
      testbank::encode_member("%IVGN and more", kTestdToken26, kTestdToken0, kKey, "testd"),
      testbank::BankError);
  EXPECT_THROW(testbank::encode_member("%LKOI page", kTestcToken26, kTestcToken0, kKey, "testc"),
               testbank::BankError);
  // A text holding no token must go through unchanged with the right key and come out different
  // with any other.
  std::string plain = "1|1|1|1|1|0100|Правило|План\r\n";
  std::string member = testbank::encode_member(plain, kTestdToken26, kTestdToken0, kKey, "testd");
  EXPECT_EQ(decode_member(member, kKey, kTestdToken26, kTestdToken0), plain);
  EXPECT_NE(decode_member(member, "OTHERK", kTestdToken26, kTestdToken0), plain);
}

// Two parsed questions turned into the plain members, which are CP1251 and are converted back to
// UTF-8 for comparison. testd holds one CR LF-ended record per question. testc starts with the
// head, then the description between [DESCR] tags, then each text between its [QUE n] tags.
TEST(BankBuilder, MembersOfAQuestion) {
  testbank::Bank bank = testbank::parse_questions(
      question_source(2, [](int n) { return n == 1 ? "0100" : "0110"; }), "q.txt", 2);
  bank.head = "<title>T</title>";
  bank.description = "Описание";
  std::string d = tables::cp1251::to_utf8(testbank::testd_plain(bank));
  EXPECT_EQ(d, "1|1|1|1|1|0100|Правило 1|МППСС-72\r\n2|1|2|1|2|0110|Правило 2|МППСС-72\r\n");
  std::string c = tables::cp1251::to_utf8(testbank::testc_plain(bank));
  EXPECT_EQ(
      c.rfind("<title>T</title>\r\n[DESCR]\r\nОписание\r\n[DESCR]\r\n[QUE1]\r\nВопрос 1: ", 0), 0u);
  // The &, < and > of the question text come out as HTML entities, and source line breaks come out
  // as CR LF.
  EXPECT_NE(
      c.find(
          "дорогу &amp; почему &lt;всегда&gt;?\r\n\r\n1. Первое\r\n2. Второе,\r\n   продолжение"),
      std::string::npos);
}

TEST(Cipher, KeepsTheLengthAndReturnsWithTheSameKey) {
  std::string text(1000, '\0');
  // Multiplying by 7, which shares no factor with 256, runs through every byte value within each
  // 256 positions, so all 256 values go through the cipher.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = char(i * 7);
  std::string secret = tables::cipher::encipher_string(text, kKey);
  EXPECT_EQ(secret.size(), text.size());
  EXPECT_NE(secret, text);
  // A key differing in one character must give a different result.
  EXPECT_NE(secret, tables::cipher::encipher_string(text, "KOMPAT"));
  EXPECT_EQ(tables::cipher::decipher_string(secret, kKey), text);
  EXPECT_EQ(tables::cipher::decipher_string("", kKey), "");
}

// Decodes the bytes as GIF; a stream Qt cannot read gives a null image, which the callers check
// for first.
QImage decoded(const std::string& gif) {
  QImage img;
  img.loadFromData(QByteArray(gif.data(), qsizetype(gif.size())), "GIF");
  return img;
}

TEST(Gif, EmblemIsAPictureOf84By40) {
  QImage img = decoded(testbank::emblem_gif());
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(84, 40));
  EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(255, 255, 255));       // rounded corner
  EXPECT_EQ(QColor(img.pixel(42, 0)), QColor(0xE0, 0xB0, 0x30));   // gold edge
  EXPECT_EQ(QColor(img.pixel(20, 10)), QColor(0xC8, 0x20, 0x20));  // north point
}

TEST(Gif, EveryPixelDecodesAsWritten) {
  // Big and varied enough for the code width to reach 12 bits and the table to restart.
  const int w = 300, h = 120;
  std::vector<unsigned char> px(std::size_t(w) * h);
  // Fixed seed, so the picture is the same on every run. The high bits of this generator are taken
  // because its low bits repeat with short periods; that gives 16 colour indices.
  std::uint32_t s = 12345;
  for (auto& p : px) {
    s = s * 1103515245 + 12345;
    p = (s >> 16) % 16;
  }
  std::vector<unsigned> palette;
  // Grey steps 0x0F apart per channel, plus an offset of at most 2, 4 and 6. No two of the 16
  // colours coincide, so a wrong index always shows as a wrong pixel.
  for (unsigned i = 0; i < 16; ++i) palette.push_back(i * 0x0F0F0F + 0x010203 * (i % 3));
  QImage img = decoded(testbank::gif_file(w, h, px, palette));
  ASSERT_EQ(img.size(), QSize(w, h));
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      wrong += (img.pixel(x, y) & 0xFFFFFF) != palette[px[std::size_t(y) * w + x]];
  EXPECT_EQ(wrong, 0);
}

// ---- the text routines -------------------------------------------------------------

TEST(TextRoutines, EscapeRoundTrip) {
  // Each token stands for one byte: unmasking turns them into 0x1A and 0, and masking those bytes
  // gives the same text back.
  std::string text = "a%IVGNb%BCH7c%IVGNd";
  std::string bytes = UNMASKBINDATA(text, kTestdToken26, kTestdToken0);
  // The literal is split so that "b" is not read as part of the \x1A escape, and the NUL is
  // appended separately because a literal would end the string there.
  EXPECT_EQ(bytes, std::string("a\x1A"
                               "b") +
                       '\0' +
                       "c\x1A"
                       "d");
  EXPECT_EQ(MASKBINDATA(bytes, kTestdToken26, kTestdToken0), text);
}

TEST(TextRoutines, TextBetweenTags) {
  // "[QUE1]" must not match inside "[QUE10]" or "[QUE12]", and a tag that is absent gives an empty
  // string.
  std::string text = "[QUE10]десятый[QUE10][QUE1]первый[QUE1][QUE12]x[QUE12]";
  EXPECT_EQ(EXTRTAGHTML("[QUE1]", text), "первый");
  EXPECT_EQ(EXTRTAGHTML("[QUE10]", text), "десятый");
  EXPECT_EQ(EXTRTAGHTML("[QUE2]", text), "");
  // With 1, leading blanks and line breaks are dropped, as are trailing spaces after the last line
  // break; that break itself stays.
  EXPECT_EQ(EXTRTAGHTML("[DESCR]", "head[DESCR]\r\n  Описание \r\n  [DESCR]tail", 1),
            "Описание \r\n");
  EXPECT_EQ(EXTRTAGHTML("[DESCR]", "[DESCR]\r\nОписание   [DESCR]", 1), "Описание");
  // With 0, tags are removed and each run of line breaks and spaces becomes one space.
  EXPECT_EQ(EXTRTAGHTML("[T]", "[T] a <b>word</b>\r\n here <i>x</i>[T]", 0), "a word here x");
  EXPECT_EQ(EXTRTAGHTML("[T]", "[T]<b>word</b> a < b[T]", 0), "word a < b");
  EXPECT_EQ(EXTRTAGHTML("[T]", "[T]a < b and <c>[T]", 0), "a");
  EXPECT_EQ(EXTRTAGHTML("[T]", "[T]2 > 1 <b>[T]", 0), "2 > 1 <b>");
}

TEST(TextRoutines, RecordLinesAndFields) {
  // record_lines drops blank and whitespace-only lines and keeps a line break that sits inside
  // double or single quotes within its record. That leaves three records: "a|b", the double-quoted
  // one and the single-quoted one.
  auto lines = record_lines("a|b\r\n\r\n  \t\r\nc|\"x\r\ny\"|d\r\ne|'q\r\n'\r\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "c|\"x\r\ny\"|d");
  EXPECT_EQ(lines[2], "e|'q\r\n'");
  // record_fields drops empty fields, so only the three values remain.
  EXPECT_EQ(record_fields("|1||2|||3|"), (std::vector<std::string>{"1", "2", "3"}));
}

// ---- the draw of a pass ------------------------------------------------------------

TEST(Draw, EndsComeUpHalfAsOften) {
  // Fixed seed, so the counts, and whether they pass, are the same on every run.
  ui::seed_random_for_tests(7);
  std::vector<int> count(11);
  const int draws = 200000;
  // Positions 1 to 10 from 200000 draws.
  for (int i = 0; i < draws; ++i) ++count[std::size_t(draw_position(10))];
  EXPECT_EQ(count[0], 0);
  // Nine equal parts of [1, 10): the inner positions take one each, the ends half.
  for (int k = 2; k <= 9; ++k) EXPECT_NEAR(count[std::size_t(k)], draws / 9.0, draws * 0.01) << k;
  EXPECT_NEAR(count[1], draws / 18.0, draws * 0.01);
  EXPECT_NEAR(count[10], draws / 18.0, draws * 0.01);
}

TEST(Draw, LeavesTwentyOfTheBank) {
  ui::seed_random_for_tests(11);
  // 130 distinct numbers within 1..150, leaving twenty of the bank undrawn.
  std::vector<int> drawn = draw_out_of_pass();
  ASSERT_EQ(drawn.size(), 130u);
  std::set<int> distinct(drawn.begin(), drawn.end());
  EXPECT_EQ(distinct.size(), 130u);
  EXPECT_GE(*distinct.begin(), 1);
  EXPECT_LE(*distinct.rbegin(), 150);
  // The generator has moved on, so a second draw must differ from the first.
  EXPECT_NE(draw_out_of_pass(), drawn);
}

// ---- loading --------------------------------------------------------------------

// A record line of question n with the pattern.
std::string record(int n, const std::string& pattern = "0100") {
  std::string num = std::to_string(n);
  // Fields n|1|n|1|1|pattern|rule|plan, converted to CP1251 because the members hold that
  // encoding.
  return tables::cp1251::from_utf8(num + "|1|" + num + "|1|1|" + pattern + "|Правило " + num +
                                   "|План\r\n");
}

// The record lines of the questions from..to.
std::string records(int from, int to) {
  std::string out;
  for (int n = from; n <= to; ++n) out += record(n);
  return out;
}

const std::string kPages = "[DESCR]Описание[DESCR][QUE1]Первый[QUE1]";

TEST_F(Bank, LoadsRecordsPagesAndTheDescription) {
  // Blank and whitespace-only lines, a record with an empty field, a quoted plan spanning two
  // lines, a number with leading spaces, a rule over 30 characters, and an extra field. Record 7
  // comes before 4, so the rows show the order of the file.
  std::string testd =
      tables::cp1251::from_utf8(
          "1|1|1|2|1|0100|Правило 1|План\r\n"
          "\r\n"
          "   \t\r\n"
          "2|1||2|1|0010|0010|Правило 2\r\n"
          "3|1|3|1|1|1000|Правило 3|\"План\r\nвторая строка\"\r\n"
          "  7|2|1|1|2|0110|Правило 7 вторая строка длиннее тридцати|Рейд|лишнее\r\n") +
      records(4, 6) + records(8, 150);
  std::string testc = tables::cp1251::from_utf8(
      "<title>Т</title>[DESCR]\r\n  Описание <b>теста</b>  [DESCR][QUE1]\r\nПервый\r\n[QUE1]"
      "[QUE10]Десятый[QUE10][QUE7]Седьмой[QUE7]");
  // Installs and loads the archive; a refused bank fails here before any row is read.
  ASSERT_TRUE(load(testd, testc));
  auto r = rows();
  ASSERT_EQ(r.size(), 150u);
  EXPECT_EQ(r[0], (std::vector<std::string>{"1", "1", "1", "2", "1", "0100", "Правило 1", "План",
                                            "1", "0", "0", "0", "", "0", ""}));
  // The empty field shifts the later ones to the left; the last stays empty.
  EXPECT_EQ(std::vector<std::string>(r[1].begin(), r[1].begin() + 9),
            (std::vector<std::string>{"2", "1", "2", "1", "0", "0010", "Правило 2", "", "1"}));
  // The quote joins the following line into the record.
  EXPECT_EQ(r[2][7], "\"План\r\nвторая строка\"");
  EXPECT_EQ(r[3][0], "7");
  EXPECT_EQ(r[3][6], "Правило 7 вторая строка длинне");  // cut to 30 characters
  EXPECT_EQ(r[3][7], "Рейд");
  // Rows follow the member's order, not question numbers: question 4 follows 7.
  EXPECT_EQ(r[4][0], "4");
  EXPECT_EQ(r[149][0], "150");

  // The page head is the member's text before the first [DESCR], placed between the two templates.
  EXPECT_EQ(CZAGHTML, CHTMLHEAD + "<title>Т</title>" + CHTMLBODY);
  EXPECT_EQ(EXTRTAGHTML("[QUE1]", TEXTTEST), "Первый\r\n");
  EXPECT_EQ(EXTRTAGHTML("[QUE7]", TEXTTEST), "Седьмой");
  EXPECT_EQ(TEXTTEST.rfind("ESCR]\r\n  Описание", 0), 0u);
  // The first page is the description trimmed of its outer blanks, wrapped in the templates, and
  // written in CP1251.
  EXPECT_EQ(read(root_ / "rdr" / "sh.html"),
            tables::cp1251::from_utf8(CZAGHTML + "Описание <b>теста</b>" + CHTMLEND));
  // Only the emblem and the first page remain; the archive and the members unpacked on the way are
  // gone.
  EXPECT_EQ(files_in(root_ / "rdr"), (std::vector<std::string>{"ENGL.GIF", "sh.html"}));
  EXPECT_EQ(read(root_ / "rdr" / "ENGL.GIF"), testbank::emblem_gif());
  ASSERT_GE(bank_comment_values.size(), 7u);
  EXPECT_EQ(bank_comment_values[1], "Plendar=5.0");
  EXPECT_EQ(bank_comment_values[2], "1");
  EXPECT_EQ(bank_comment_values[4], "150");
  EXPECT_EQ(bank_comment_values[6], "10*");
}

TEST_F(Bank, BuiltBankLoadsEveryQuestion) {
  // The whole path: source files, builder, resource, loader.
  std::string tpp =
      build_bank(root_ / "src", question_source(150, [](int) { return "0100"; }), kKey, 150);
  InstalledBank bank(root_ / "res", tpp);
  ASSERT_TRUE(bank.ok());
  ASSERT_TRUE(unpack_bank());
  auto r = rows();
  ASSERT_EQ(r.size(), 150u);
  for (int n = 1; n <= 150; ++n) {
    EXPECT_EQ(r[n - 1][0], std::to_string(n));
    EXPECT_EQ(r[n - 1][5], "0100");
    // Every one of the 150 texts can be found by its own tag, [QUE1] through [QUE150], and begins
    // with its own number.
    std::string text = EXTRTAGHTML("[QUE" + std::to_string(n) + "]", TEXTTEST);
    EXPECT_EQ(text.rfind("Вопрос " + std::to_string(n) + ": ", 0), 0u) << text;
  }
  std::string page = tables::cp1251::to_utf8(read(root_ / "rdr" / "sh.html"));
  EXPECT_NE(page.find("<img src=\"ENGL.GIF\">"), std::string::npos);
}

// The questions' members of a whole bank of 150, as the builder makes them, plain.
struct PlainMembers {
  std::string testd, testc;
};
// The builder's plain members for 150 questions with pattern 0100. The damage cases alter this
// bank, and the control case at the end loads it unchanged.
PlainMembers whole_bank() {
  testbank::Bank bank =
      testbank::parse_questions(question_source(150, [](int) { return "0100"; }), "q.txt", 150);
  bank.head = "<title>T</title>";
  bank.description = "Описание";
  return {testbank::testd_plain(bank), testbank::testc_plain(bank)};
}

// A member whose string form states another length than its stream gives.
std::string member_stating(const std::string& plain, std::int32_t length_change,
                           std::string_view token26, std::string_view token0) {
  // The first four bytes of the compressed string are overwritten with the length, lowest byte
  // first. For a 1000-byte plain text and a change of 1, they state 1001 while the stream still
  // gives 1000.
  std::string packed = tables::lzss::compress_string(plain);
  auto length = std::int32_t(plain.size()) + length_change;
  for (int i = 0; i < 4; ++i)
    packed[std::size_t(i)] = char((std::uint32_t(length) >> (8 * i)) & 0xFF);
  // Masked and enciphered with kKey, as a loadable member is, so the stated length is the only
  // thing wrong.
  return tables::cipher::encipher_string(MASKBINDATA(packed, token26, token0), kKey);
}

// Each archive below is installed in turn. unpack_bank must fail with an empty fault, which marks
// damage rather than a write failure, and must leave no files, no TEST table and no page globals.
TEST_F(Bank, ADamagedBankIsRefused) {
  const PlainMembers bank = whole_bank();
  const std::string testd = bank.testd, testc = bank.testc;
  auto encoded_d = [&](const std::string& plain) {
    return testbank::encode_member(plain, kTestdToken26, kTestdToken0, kKey, "testd");
  };
  auto encoded_c = [&](const std::string& plain) {
    return testbank::encode_member(plain, kTestcToken26, kTestcToken0, kKey, "testc");
  };
  // The archives, written into the folder.
  struct Case {
    const char* name;
    std::function<std::string(const fs::path&)> archive;
  };
  auto plain = [&](std::string d, std::string c) {
    return [=](const fs::path& folder) { return raw_bank(folder, d, c, kKey); };
  };
  const std::string descr = tables::cp1251::from_utf8("[DESCR]");
  std::string without_descr = testc;
  // Removes every [DESCR] tag, matched in CP1251 as the member stores it.
  for (std::size_t at; (at = without_descr.find(descr)) != std::string::npos;)
    without_descr.erase(at, descr.size());
  // The records of questions 2 to 150.
  const std::string rest = testd.substr(testd.find("\r\n") + 2);
  const Case cases[] = {
      {"the archive cut short",
       [&](const fs::path& folder) {
         std::string tpp = archive_bank(folder, encoded_d(testd), encoded_c(testc));
         // Keeps the first 90 percent of the archive's bytes.
         fs::resize_file(tpp, fs::file_size(tpp) * 9 / 10);
         return tpp;
       }},
      {"100 changed bytes of testd",
       [&](const fs::path& folder) {
         std::string member = encoded_d(testd);
         // XOR with 0x5A changes each of the 100 bytes from the middle of the member onward.
         for (std::size_t i = member.size() / 2; i < member.size() / 2 + 100; ++i)
           member[i] = char(member[i] ^ 0x5A);
         return archive_bank(folder, member, encoded_c(testc));
       }},
      {"testd stating one byte more than it holds",
       [&](const fs::path& folder) {
         return archive_bank(folder, member_stating(testd, 1, kTestdToken26, kTestdToken0),
                             encoded_c(testc));
       }},
      {"testc stating one byte less than it holds",
       [&](const fs::path& folder) {
         return archive_bank(folder, encoded_d(testd),
                             member_stating(testc, -1, kTestcToken26, kTestcToken0));
       }},
      {"no [DESCR]", plain(testd, without_descr)},
      {"question 1 missing", plain(rest, testc)},
      {"question 2 twice", plain(record(2) + rest, testc)},
      {"question 151", plain(testd + record(151), testc)},
      {"a question numbered 0", plain(testd + record(0), testc)},
      {"a record not numbered",
       plain(tables::cp1251::from_utf8("x|1|1|1|1|0100|П|П\r\n") + rest, testc)},
      {"a record without its pattern",
       plain(tables::cp1251::from_utf8("1|1|1|1|1\r\n") + rest, testc)},
      {"an empty field moving the rule into the pattern",
       plain(tables::cp1251::from_utf8("1|1||1|1|0100|Правило 1|План\r\n") + rest, testc)},
      {"a pattern of other characters", plain(record(1, "01A0") + rest, testc)},
      {"a pattern without \"1\"", plain(record(1, "0000") + rest, testc)},
      {"a pattern of ten options", plain(record(1, "0100000000") + rest, testc)},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A numbered folder for each case, so every archive and resource file has its own path.
    const fs::path folder = root_ / ("case" + std::to_string(++n));
    InstalledBank installed(folder / "res", c.archive(folder / "src"));
    ASSERT_TRUE(installed.ok());
    EXPECT_FALSE(unpack_bank());
    EXPECT_EQ(bank_fault(), "");  // damaged, not unwritable
    EXPECT_TRUE(fs::is_empty(root_ / "rdr"));
    EXPECT_FALSE(tables::used("TEST") || tables::table_exists("mem:test.dbf"));
    EXPECT_TRUE(CZAGHTML.empty() && TEXTTEST.empty());
    // Whatever a case left, the next one starts clean.
    if (tables::used("TEST")) tables::close("TEST");
    tables::drop_table("mem:test.dbf");
    for (auto& e : fs::directory_iterator(root_ / "rdr")) fs::remove(e.path());
  }
  // The same bank whole loads.
  InstalledBank installed(root_ / "whole" / "res", plain(testd, testc)(root_ / "whole" / "src"));
  ASSERT_TRUE(installed.ok());
  EXPECT_TRUE(unpack_bank());
}

TEST_F(Bank, ABankWhosePageCannotBeWrittenWholeIsRefused) {
  const PlainMembers bank = whole_bank();
  InstalledBank installed(root_ / "res", raw_bank(root_ / "src", bank.testd, bank.testc, kKey));
  ASSERT_TRUE(installed.ok());
  // Every write to it fails: no space left.
  fs::create_symlink("/dev/full", root_ / "rdr" / "sh.html");
  EXPECT_FALSE(unpack_bank());
  EXPECT_EQ(bank_fault(), "не удаётся записать " + (root_ / "rdr" / "sh.html").string() + ": " +
                              std::strerror(ENOSPC));
  // The link is gone too: the page that failed is removed along with the rest.
  EXPECT_TRUE(fs::is_empty(root_ / "rdr"));
  EXPECT_FALSE(tables::used("TEST") || tables::table_exists("mem:test.dbf"));
}

// A scratch folder that does not take a file of the bank: the bank is refused, and the
// fault names the file with the system's reason, as a damaged bank's does not.
TEST_F(Bank, ABankWhoseFilesTheScratchFolderDoesNotTakeNamesTheFile) {
  const PlainMembers bank = whole_bank();
  InstalledBank installed(root_ / "res", raw_bank(root_ / "src", bank.testd, bank.testc, kKey));
  ASSERT_TRUE(installed.ok());
  const std::string rdr = (root_ / "rdr").string() + "/";
  struct Case {
    const char* what;
    std::string blocked;  // a folder where the file would go
    std::string why;
  } cases[] = {
      {"the archive", rdr + "mp", "не удаётся создать " + rdr + "mp: " + std::strerror(EISDIR)},
      {"a question member", rdr + "testd",
       "не удаётся записать " + rdr + "testd: " + std::strerror(EISDIR)},
      {"the first page", rdr + "sh.html",
       "не удаётся создать " + rdr + "sh.html: " + std::strerror(EISDIR)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directory(c.blocked);
    EXPECT_FALSE(unpack_bank());
    EXPECT_EQ(bank_fault(), c.why);
    // Nothing written before the failure is left behind.
    EXPECT_EQ(files_in(root_ / "rdr"), std::vector<std::string>{});
    EXPECT_FALSE(tables::used("TEST") || tables::table_exists("mem:test.dbf"));
    fs::remove(c.blocked);
  }
  // Once the last blocker is removed the bank loads, and the earlier fault is cleared.
  EXPECT_TRUE(unpack_bank());
  EXPECT_EQ(bank_fault(), "");
}

TEST_F(Bank, AMissingBankOrMemberIsRefused) {
  // No resource at all.
  EXPECT_FALSE(unpack_bank());
  EXPECT_TRUE(files_in(root_ / "rdr").empty());
  // An archive whose comment is blank: written without one.
  EXPECT_FALSE(load("1|1|1|1|1|1|П|П\r\n", "[DESCR]d[DESCR]", " "));
  EXPECT_TRUE(files_in(root_ / "rdr").empty());
  // An archive without "testc".
  {
    fs::create_directories(root_ / "part");
    write_text(root_ / "part" / "ENGL.GIF", testbank::emblem_gif());
    write_text(root_ / "part" / "testd", "x");
    // An archive holding the emblem and testd but no testc.
    MERGEFILE((root_ / "part" / "TPP").string(),
              {(root_ / "part" / "ENGL.GIF").string(), (root_ / "part" / "testd").string()}, false,
              std::string(testbank::kComment));
    InstalledBank bank(root_ / "res2", (root_ / "part" / "TPP").string());
    ASSERT_TRUE(bank.ok());
    EXPECT_FALSE(unpack_bank());
  }
  EXPECT_TRUE(files_in(root_ / "rdr").empty());
}

}  // namespace
