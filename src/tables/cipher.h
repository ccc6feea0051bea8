// The keyed byte-stream cipher of the test bank: RC4 whose first 768 keystream bytes are
// dropped (RC4-drop768), its keystream added to the bytes modulo 256 instead of XORed, so
// a text keeps its length and the same key subtracts it again.
#pragma once

#include <string>
#include <string_view>

namespace tables::cipher {

std::string encipher_string(std::string_view text, std::string_view key);
std::string decipher_string(std::string_view text, std::string_view key);

}  // namespace tables::cipher
