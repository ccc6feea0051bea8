/*
 * Text and number helpers: number formatting and parsing through to_chars and from_chars that
 * ignore the locale, trimming, Latin and Cyrillic case mapping, splitting into tokens and lines,
 * clock and date texts, and cutting UTF-8 on character boundaries. number_to_text rounds through
 * round_half_away before it formats. Each UTF-8 helper treats bytes of the form 10xxxxxx as
 * continuations.
 */
#include "base/text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

namespace base {

double round_half_away(double units) {
  // The small nudge absorbs binary representation error of values such as 2.675. It
  // stays far below half a unit, or large values would round up when they are whole.
  return std::floor(units + 0.5 + std::min(1e-9 * std::max(1.0, units), 1e-3));
}

std::string zero_padded(long long value, int width) {
  char buf[24];
  // 24 bytes hold any long long, which needs at most 20 characters.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  std::string s(buf, end);
  if (int(s.size()) < width) s.insert(0, width - s.size(), '0');
  return s;
}

std::string number_to_text(double value, int width, int decimals, bool strip_zeros) {
  if (decimals < 0) decimals = 0;
  if (width < 1) width = 1;
  double scale = std::pow(10.0, decimals);
  // The magnitude is rounded and the sign put back, so -2.5 with 0 decimals becomes -3, not -2.
  double rounded = round_half_away(std::fabs(value) * scale);
  rounded = std::copysign(rounded / scale, value);
  if (rounded == 0) rounded = 0;  // no "-0.0"
  if (!std::isfinite(rounded) || std::fabs(rounded) >= 1e300) return std::string(width, '*');
  // to_chars, unlike printf, writes "." whatever the process locale says.
  char buf[512];
  auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return std::string(width, '*');
  std::string s(buf, end);
  // With strip_zeros, "2.50" becomes "2.5" and "3.00" becomes "3".
  if (strip_zeros && s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // number_to_text(12345.6, 5, 1) yields "12345.6", which is too wide, so the result is "*****".
  if (static_cast<int>(s.size()) > width) return std::string(width, '*');
  return std::string(width - s.size(), ' ') + s;
}

std::string trim(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  // Blanks, tabs, CR and LF are removed in front, but only blanks at the end.
  return rtrim(s.substr(b));
}

std::string rtrim(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return std::string(s.substr(0, e));
}

namespace {

// Latin and Cyrillic case mapping over UTF-8; other characters pass unchanged.
std::string map_case(std::string_view in, bool to_upper) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      if (to_upper && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
      if (!to_upper && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
      out += static_cast<char>(c);
      continue;
    }
    // Lead bytes 0xD0 and 0xD1 cover U+0400 to U+047F. Lowercase а to я move down 0x20 to А to Я,
    // and U+0450 to U+045F move down 0x50, so ё (U+0451) becomes Ё (U+0401). Other bytes,
    // including those of longer sequences, are copied unchanged.
    if ((c == 0xD0 || c == 0xD1) && i + 1 < in.size()) {
      unsigned cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(in[i + 1]) & 0x3F);
      if (to_upper) {
        if (cp >= 0x430 && cp <= 0x44F)
          cp -= 0x20;
        else if (cp >= 0x450 && cp <= 0x45F)
          cp -= 0x50;
      } else {
        if (cp >= 0x410 && cp <= 0x42F)
          cp += 0x20;
        else if (cp >= 0x400 && cp <= 0x40F)
          cp += 0x50;
      }
      out += char_text(cp);
      ++i;
      continue;
    }
    out += static_cast<char>(c);
  }
  return out;
}

}  // namespace

std::string upper(std::string_view utf8) {
  return map_case(utf8, true);
}
std::string lower(std::string_view utf8) {
  return map_case(utf8, false);
}

double text_number_value(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  std::string digits;
  // Only a sign, digits and the first point are kept: " -12.5kn" gives -12.5, "1.2.3" gives 1.2,
  // and "-" or "." give 0.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) digits += s[i++];
  bool any = false, dot = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      digits += c;
      any = true;
    } else if (c == '.' && !dot) {
      digits += c;
      dot = true;
    } else {
      break;
    }
  }
  if (!any) return 0;
  // from_chars reads "." as the point under every locale; it takes no "+".
  std::string_view number(digits);
  if (number.front() == '+') number.remove_prefix(1);
  double value = 0;
  std::from_chars(number.data(), number.data() + number.size(), value);
  return value;
}

bool text_begins(std::string_view text, std::string_view with) {
  // An empty with matches every text, and "ABC" begins with "AB".
  return text.substr(0, with.size()) == with;
}

std::vector<std::string> tokens(std::string_view s, std::string_view separators) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && separators.find(s[i]) != std::string_view::npos) ++i;
    std::size_t b = i;
    while (i < s.size() && separators.find(s[i]) == std::string_view::npos) ++i;
    if (i > b) out.emplace_back(s.substr(b, i - b));
  }
  return out;
}

std::vector<std::string> text_lines(std::string_view s) {
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r' && s[i] != '\n') {
      out.back() += s[i];
      continue;
    }
    // A CR LF pair ends one line, so "a\r\nb\n" gives {"a", "b", ""}.
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    out.emplace_back();
  }
  return out;
}

std::string seconds_to_clock(long long seconds) {
  long long t = seconds % 86400;
  // Negative seconds wrap into the day: -1 gives "23:59:59", and 90061 gives "01:01:01".
  if (t < 0) t += 86400;
  return zero_padded(t / 3600, 2) + ":" + zero_padded(t / 60 % 60, 2) + ":" +
         zero_padded(t % 60, 2);
}

namespace {
std::string g_date_format = "dd.mm.yyyy";
}

std::string date_format() {
  return g_date_format;
}

void set_date_format(std::string_view format) {
  g_date_format = format;
}

std::string date_text(long long epoch_seconds) {
  std::time_t t = static_cast<std::time_t>(epoch_seconds);
  std::tm tm{};
  // The date is in local time, and only the first occurrence of each key in the format is
  // replaced.
  localtime_r(&t, &tm);
  std::string out = g_date_format;
  auto put = [&](const char* key, int value, int width) {
    auto at = out.find(key);
    if (at == std::string::npos) return;
    out.replace(at, std::strlen(key), zero_padded(value, width));
  };
  put("yyyy", tm.tm_year + 1900, 4);
  put("dd", tm.tm_mday, 2);
  put("mm", tm.tm_mon + 1, 2);
  return out;
}

namespace {
bool continues(char c) {
  // Bytes 10xxxxxx continue a character, and every other byte starts one.
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

std::size_t text_length(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8)
    if (!continues(c)) ++n;
  return n;
}

std::string text_left(std::string_view utf8, std::size_t n) {
  // Cut before the lead byte of character n + 1, as text_length counts them.
  std::size_t at = 0, seen = 0;
  // A character's lead byte stops the loop when it is number n + 1. For "Ёж" with n 1, the cut
  // falls at byte 2, giving "Ё". With n 0, the cut falls at byte 0.
  for (; at < utf8.size(); ++at)
    if (!continues(utf8[at]) && seen++ == n) break;
  return std::string(utf8.substr(0, at));
}

std::string text_left_bytes(std::string_view utf8, std::size_t n) {
  if (utf8.size() <= n) return std::string(utf8);
  while (n > 0 && continues(utf8[n])) --n;
  return std::string(utf8.substr(0, n));
}

std::string char_text(char32_t code) {
  std::string out;
  // The encoding takes one to four bytes by range: U+0401 encodes as 0xD0 0x81.
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

}  // namespace base
