// The LZSS stream of the member archive and the test bank: a 2048-byte ring that starts
// as blanks with its write position at 2030; flag bytes read lowest bit first (1: a
// literal byte, 0: a two-byte reference of 3 to 18 bytes into the ring).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tables::lzss {

// Decodes until the input is used up. With a limit, stops (returning false) as soon as
// the output would grow beyond it; the output then holds the first `limit` bytes.
bool decode(std::string_view stream, std::string& out,
            std::size_t limit = static_cast<std::size_t>(-1));
std::string decode(std::string_view stream);

// Any input; the output is a stream that decode() reads back byte for byte.
std::string encode(std::string_view data);

// The string form: a 4-byte little-endian signed length, then the stream. A length of
// -1 means the rest is stored as it is. Input shorter than 4 bytes, or a stream that
// decodes to more than its length, comes back unchanged.
std::string decompress_string(std::string_view packed);
// The same form read strictly: the text only when the length is -1 or the stream gives
// exactly that many bytes.
std::optional<std::string> decompress_whole_string(std::string_view packed);
std::string compress_string(std::string_view data);

// The file forms: the same 4-byte length and stream. decompress_file skips the length
// and decodes to the end of the file; it fails (leaving no output) when the source
// cannot be read, the target cannot be written or the output would exceed max_output.
bool compress_file(const std::string& source, const std::string& target);
bool decompress_file(const std::string& source, const std::string& target,
                     std::uint64_t max_output = static_cast<std::uint64_t>(-1));

}  // namespace tables::lzss
