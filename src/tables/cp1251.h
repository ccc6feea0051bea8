// Windows-1251 <-> UTF-8: the code page of every text stored in tables, archives and logs.
#pragma once

#include <string>
#include <string_view>

namespace cp1251 {

// Every byte maps to one character (0x98, unassigned, to U+0098), so nothing is lost.
std::string to_utf8(std::string_view bytes);

// Characters that the code page lacks, and malformed UTF-8, become "?".
std::string from_utf8(std::string_view utf8);

}  // namespace cp1251
