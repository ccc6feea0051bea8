// Windows-1251 <-> UTF-8: the code page of every text stored in tables, archives and logs.
#pragma once

#include <string>
#include <string_view>

namespace tables::cp1251 {

// Every byte maps to one character (0x98, unassigned, to U+0098), so nothing is lost.
std::string to_utf8(std::string_view bytes);

// A text that is valid UTF-8 as it stands; any other is read as Windows-1251 bytes, as a
// file name copied from a Windows disk holds them.
std::string utf8_or_cp1251(std::string_view text);

// Characters that the code page lacks, and malformed UTF-8, become "?".
std::string from_utf8(std::string_view utf8);

// The order of two UTF-8 texts as their Windows-1251 bytes compare (-1, 0 or 1), without
// converting them.
int compare(std::string_view a, std::string_view b);

}  // namespace tables::cp1251
