#include "tables/cipher.h"

#include <array>
#include <cstdint>
#include <numeric>

namespace tables::cipher {

namespace {

// RC4: a permutation of the 256 byte values scrambled by the key (its key schedule),
// stepped as a keystream generator; the first 768 bytes, which show the key's shape most,
// are thrown away.
class Keystream {
 public:
  explicit Keystream(std::string_view key) {
    std::iota(s_.begin(), s_.end(), 0);
    if (key.empty()) key = " ";
    std::uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
      j = static_cast<std::uint8_t>(j + s_[i] + static_cast<std::uint8_t>(key[i % key.size()]));
      std::swap(s_[i], s_[j]);
    }
    for (int n = 0; n < 768; ++n) next();
  }
  std::uint8_t next() {
    i_ = static_cast<std::uint8_t>(i_ + 1);
    j_ = static_cast<std::uint8_t>(j_ + s_[i_]);
    std::swap(s_[i_], s_[j_]);
    return s_[static_cast<std::uint8_t>(s_[i_] + s_[j_])];
  }

 private:
  std::array<std::uint8_t, 256> s_{};
  std::uint8_t i_ = 0, j_ = 0;
};

std::string apply(std::string_view text, std::string_view key, int sign) {
  Keystream ks(key);
  std::string out(text);
  for (char& c : out) c = static_cast<char>(static_cast<std::uint8_t>(c) + sign * ks.next());
  return out;
}

}  // namespace

std::string encipher_string(std::string_view text, std::string_view key) {
  return apply(text, key, 1);
}

std::string decipher_string(std::string_view text, std::string_view key) {
  return apply(text, key, -1);
}

}  // namespace tables::cipher
