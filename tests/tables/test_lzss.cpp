/*
 * Tests a ring-buffer LZSS codec: decoding hand-built streams, round trips through encode,
 * decoding up to an output limit, and a string form with a four-byte little-endian length in
 * front. In a stream each flag byte governs up to eight items, lowest bit first; a set bit marks
 * one literal byte and a clear bit a two-byte reference. decompress_string returns its input
 * unchanged, or whatever it decoded, when the length and stream disagree, while
 * decompress_whole_string then gives nullopt.
 */
#include "tables/lzss.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace {

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

// Reference item for ring slot `slot` and copy length `len`.
std::string ref(unsigned slot, unsigned len) {
  // The first byte holds the slot's low eight bits; the second holds its bits 8 to 11 in the high
  // nibble and len - 3 below them, so len runs from 3 to 18. ref(2030, 3) gives 0xEE then 0x70.
  return bytes({static_cast<int>(slot & 0xFF), static_cast<int>(((slot >> 4) & 0xF0) | (len - 3))});
}

std::string random_bytes(std::size_t n, unsigned seed, int alphabet = 256) {
  std::mt19937 gen(seed);
  // An alphabet below 256 draws from fewer byte values, giving data with more repeats.
  std::uniform_int_distribution<int> d(0, alphabet - 1);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(d(gen));
  return s;
}

}  // namespace

TEST(Lzss, DecodesHandMadeStreams) {
  struct Case {
    const char* what;
    std::string stream;
    std::string out;
  } cases[] = {
      {"empty", "", ""},
      {"literals, lowest flag bit first", bytes({0xFF}) + "abcdefgh" + bytes({0x01}) + "i",
       "abcdefghi"},
      {"first item a reference reads the initial blanks", bytes({0x00}) + ref(0, 18),
       std::string(18, ' ')},
      {"a copy reads what it has just written", bytes({0x01}) + "a" + ref(2030, 5), "aaaaaa"},
      {"writes and copies wrap around the ring's end",
       bytes({0xFF}) + "abcdefgh" + bytes({0xFF}) + "ijklmnop" + bytes({0x0F}) + "qrst" +
           ref(2046, 4),
       "abcdefghijklmnopqrstqrst"},
      {"high four bits of the second byte lift the position", bytes({0x03}) + "ab" + ref(2030, 3),
       "ababa"},
      {"the stream may end inside a group", bytes({0x05}) + "a" + ref(2030, 3), "aaaa"},
      {"a reference cut after its first byte ends the stream", bytes({0x01}) + "a" + "\xEE", "a"},
      {"a flag byte with no items after it", bytes({0x01}) + "a" + bytes({0x00}), "a"},
  };
  // In the wrap case twenty literals written from slot 2030 fill slots 2030 to 2047 and then 0 and
  // 1, so ref(2046, 4) copies q, r, s and t across the ring's end. Flag 0x05 asks for a literal, a
  // reference and another literal, but the stream ends after the reference.
  for (const auto& c : cases) EXPECT_EQ(tables::lzss::decode(c.stream), c.out) << c.what;
}

TEST(Lzss, EncoderOutputDecodesBackByteForByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string text;
  for (int i = 0; i < 500; ++i)
    text += "CURS_SH  45.0 12.0 record " + std::to_string(i % 37) + "\r\n";
  const std::string cases[] = {
      "",
      "a",
      "ab",
      std::string(5000, ' '),
      std::string(100000, 'q'),
      all,
      text,
      random_bytes(100000, 1),
      random_bytes(70000, 2, 4),
      "\xCF\xF3\xF1\xEA    \xCF\xF3\xF1\xEA    \xCF\xF3\xF1\xEA",
  };
  for (const auto& data : cases) {
    std::string packed = tables::lzss::encode(data);
    ASSERT_EQ(tables::lzss::decode(packed), data) << "input of " << data.size() << " bytes";
  }
  // These size checks fail for an encoder that round-trips correctly but emits only literals.
  EXPECT_LT(tables::lzss::encode(text).size(), text.size() / 4);
  EXPECT_LT(tables::lzss::encode(std::string(5000, ' ')).size(), 700u);
}

TEST(Lzss, DecodeStopsAtTheLimit) {
  std::string out;
  // With a limit of 10 the 18-byte copy is cut short: decode returns false and out keeps the first
  // 10 blanks. A limit of exactly 18 succeeds.
  EXPECT_FALSE(tables::lzss::decode(bytes({0x00}) + ref(0, 18), out, 10));
  EXPECT_EQ(out, std::string(10, ' '));
  EXPECT_TRUE(tables::lzss::decode(bytes({0x00}) + ref(0, 18), out, 18));
  EXPECT_EQ(out.size(), 18u);
}

TEST(Lzss, StringForm) {
  const std::string le_minus_one = bytes({0xFF, 0xFF, 0xFF, 0xFF});
  const std::string stream = bytes({0x00}) + ref(0, 18);
  const std::optional<std::string> none;
  struct Case {
    const char* what;
    std::string in;
    std::string out;
    std::optional<std::string> whole;  // the strict reading
  } cases[] = {
      {"length -1 keeps the rest as it is", le_minus_one + "plain", "plain", "plain"},
      {"shorter than the length field", "abc", "abc", none},
      {"exact length", bytes({18, 0, 0, 0}) + stream, std::string(18, ' '), std::string(18, ' ')},
      {"a stream longer than its length comes back unchanged", bytes({17, 0, 0, 0}) + stream,
       bytes({17, 0, 0, 0}) + stream, none},
      {"another negative length", bytes({0xFE, 0xFF, 0xFF, 0xFF}) + stream,
       bytes({0xFE, 0xFF, 0xFF, 0xFF}) + stream, none},
      {"a stream that falls short gives what it holds", bytes({50, 0, 0, 0}) + stream,
       std::string(18, ' '), none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tables::lzss::decompress_string(c.in), c.out) << c.what;
    EXPECT_EQ(tables::lzss::decompress_whole_string(c.in), c.whole) << c.what;
  }

  const std::string data = random_bytes(3000, 7, 16);
  std::string packed = tables::lzss::compress_string(data);
  EXPECT_EQ(packed.substr(0, 4), bytes({0xB8, 0x0B, 0, 0}));  // 3000, little-endian
  EXPECT_EQ(tables::lzss::decompress_string(packed), data);
  EXPECT_EQ(tables::lzss::decompress_whole_string(packed), data);
  // Dropping the last packed byte leaves the stream short of 3000 bytes, so the strict form gives
  // nullopt.
  EXPECT_EQ(tables::lzss::decompress_whole_string(packed.substr(0, packed.size() - 1)),
            std::nullopt);
}
