/*
 * Converts between single-byte code-page text and UTF-8, and compares UTF-8 texts in code-page
 * byte order. Bytes below 0x80 pass through unchanged both ways; higher bytes go through kHigh.
 * from_utf8 and compare both walk UTF-8 one character at a time with next_byte, which yields one
 * byte or '?'. utf8_or_cp1251 uses the stricter valid_utf8 to decide whether a text needs
 * converting at all.
 */
#include "tables/cp1251.h"

#include <array>
#include <cstdint>

#include "base/text.h"

namespace tables::cp1251 {
namespace {

// Indexed by byte value minus 0x80; to_utf8 reads all 128 entries, while encode searches only the
// first 64.
constexpr std::array<std::uint16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  //
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Code point to byte, '?' when the code page has no such character.
char encode(std::uint32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  // This run of code points maps by arithmetic onto bytes 0xC0 to 0xFF: U+0416 gives 0xC0 + 6 =
  // 0xC6.
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<char>(0xC0 + (cp - 0x0410));
  for (std::size_t i = 0; i < 64; ++i)
    if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

// The byte of the character at i of a UTF-8 text, i moved past it; one "?" for a
// character the code page lacks or a malformed or cut-short sequence.
char next_byte(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return static_cast<char>(b);
  }
  // The lead byte fixes how many continuation bytes follow. A lone continuation byte (0x80 to
  // 0xBF) gives -1, and 0xF8 or above is caught by the test below; either costs one byte and one
  // '?'.
  const int extra = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0 || b >= 0xF8) {
    ++i;
    return '?';
  }
  // The mask keeps the lead byte's payload bits: 0x1F for two-byte, 0x0F for three-byte and 0x07
  // for four-byte forms.
  std::uint32_t cp = b & (0x3F >> extra);
  std::size_t j = 1;
  for (; j <= static_cast<std::size_t>(extra) && i + j < s.size(); ++j) {
    const auto c = static_cast<unsigned char>(s[i + j]);
    if ((c & 0xC0) != 0x80) break;
    cp = (cp << 6) | (c & 0x3F);
  }
  // A broken sequence consumes only what was read. For "\xD0A" the loop stops at 'A', i moves one
  // byte and '?' is returned, so 'A' is read next.
  i += j;
  return j <= static_cast<std::size_t>(extra) ? '?' : encode(cp);
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    // 0xC0, 0xC1 and 0xF5 up only ever begin forms that are too long or too large.
    const std::size_t extra = b >= 0xC2 && b < 0xE0   ? 1
                              : b >= 0xE0 && b < 0xF0 ? 2
                              : b >= 0xF0 && b < 0xF5 ? 3
                                                      : 0;
    // The last continuation byte sits at i + extra, so that index must be inside the text.
    if (extra == 0 || i + extra >= s.size()) return false;
    std::uint32_t cp = b & (0x3F >> extra);
    for (std::size_t j = 1; j <= extra; ++j) {
      const auto c = static_cast<unsigned char>(s[i + j]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, for example 0xE0 0x80 0x80, which decodes to 0, below 0x800. Also
    // rejects surrogates and values past U+10FFFF.
    if (cp < least[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::string to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    if (b < 0x80)
      out += ch;
    else
      out += base::char_text(kHigh[b - 0x80]);
  }
  return out;
}

std::string utf8_or_cp1251(std::string_view text) {
  // Text that is already valid UTF-8 is taken as it is; anything else is read as code-page bytes.
  return valid_utf8(text) ? std::string(text) : to_utf8(text);
}

std::string from_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out += next_byte(s, i);
  return out;
}

int compare(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // Characters are compared by their code-page bytes, so any two characters the page lacks
    // compare equal as '?'.
    const auto x = static_cast<unsigned char>(next_byte(a, i));
    const auto y = static_cast<unsigned char>(next_byte(b, j));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text runs out first it is the smaller, so a prefix sorts before the longer text.
  return i < a.size() ? 1 : j < b.size() ? -1 : 0;
}

}  // namespace tables::cp1251
