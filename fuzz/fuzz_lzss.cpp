// The LZSS decoder on any input, with and without a limit, in its string form, and the
// encoder's output read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tables/lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string out;
  tables::lzss::decode(in, out);
  std::string limited;
  std::size_t limit = size ? data[0] * 7u : 0;
  if (tables::lzss::decode(in, limited, limit) && limited != out) std::abort();
  if (limited.size() > limit || out.compare(0, limited.size(), limited) != 0) std::abort();
  tables::lzss::decompress_string(in);
  if (tables::lzss::decode(tables::lzss::encode(in)) != in) std::abort();
  return 0;
}
