// The keyed byte-stream cipher of the test bank: a keystream drawn from the key is
// added to the bytes, so a text keeps its length and the same key reverses it.
#pragma once

#include <string>
#include <string_view>

namespace cipher {

std::string encipher_string(std::string_view text, std::string_view key);
std::string decipher_string(std::string_view text, std::string_view key);

}  // namespace cipher
