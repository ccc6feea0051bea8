// Text, number and clock conversions shared by the system and the table layer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace base {

// Number text of width w with d decimals: rounded half away from zero, right-aligned,
// w asterisks when it does not fit. With strip_zeros, trailing zero decimals are dropped.
std::string number_to_text(double value, int width, int decimals, bool strip_zeros = false);
// A value of zero or more in units of the last decimal, rounded half away from zero as
// number texts round it.
double round_half_away(double units);

// Leading blanks, tabs, CR and LF and trailing blanks removed.
std::string trim(std::string_view s);
std::string rtrim(std::string_view s);
std::string upper(std::string_view utf8);
std::string lower(std::string_view utf8);

// The case of ASCII letters, every other byte unchanged, whatever the process locale.
constexpr char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr bool ascii_letter(char c) {
  return ascii_upper(c) >= 'A' && ascii_upper(c) <= 'Z';
}

// The number that the leading characters spell (blanks skipped); 0 when none.
double text_number_value(std::string_view s);

// The program's ordinary comparison: a text equals every text with which it begins.
bool text_begins(std::string_view text, std::string_view with);

// Every separator character splits, runs count as one, no empty tokens.
std::vector<std::string> tokens(std::string_view s, std::string_view separators);

// The lines a text shows: every CR LF pair, lone CR and lone LF ends a line, so a blank
// line stays; at least one line, an empty text being one empty line.
std::vector<std::string> text_lines(std::string_view s);

// Seconds modulo 86400 as "hh:mm:ss".
std::string seconds_to_clock(long long seconds);

// The text form of dates ("dd.mm.yyyy" and the like: dd, mm, yyyy are replaced).
void set_date_format(std::string_view format);
std::string date_format();
std::string date_text(long long epoch_seconds);

// A whole number with zeros in front up to the width.
std::string zero_padded(long long value, int width);

// Number of characters (code points) of a UTF-8 text.
std::size_t text_length(std::string_view utf8);
// The first n characters of a UTF-8 text (all of it when it is shorter).
std::string text_left(std::string_view utf8, std::size_t n);
// The longest beginning of a UTF-8 text of at most n bytes that ends between characters.
std::string text_left_bytes(std::string_view utf8, std::size_t n);
// The UTF-8 form of one character.
std::string char_text(char32_t code);

}  // namespace base
