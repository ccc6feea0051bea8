#include "tables/lzss.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace tables::lzss {
namespace {

constexpr unsigned kRing = 2048;
constexpr unsigned kMask = kRing - 1;
constexpr unsigned kStart = 2030;
constexpr unsigned kMinMatch = 3;
constexpr unsigned kMaxMatch = 18;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool read_file(const std::string& path, std::string& out) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  out.clear();
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) out.append(buf, n);
  return !std::ferror(f.get());
}

bool write_file(const std::string& path, std::string_view data) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f.get()) == data.size();
  return std::fclose(f.release()) == 0 && ok;
}

void put_le32(std::string& out, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

}  // namespace

bool decode(std::string_view in, std::string& out, std::size_t limit) {
  std::array<unsigned char, kRing> ring;
  ring.fill(' ');
  unsigned r = kStart;
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const auto* end = p + in.size();
  out.clear();
  out.reserve(std::min<std::size_t>(in.size() * 3, limit));
  while (p < end) {
    unsigned flags = *p++;
    for (int bit = 0; bit < 8 && p < end; ++bit, flags >>= 1) {
      if (flags & 1) {
        if (out.size() >= limit) return false;
        out += static_cast<char>(*p);
        ring[r] = *p++;
        r = (r + 1) & kMask;
        continue;
      }
      if (end - p < 2) return true;  // the stream stops inside a reference
      unsigned src = (p[0] | ((p[1] & 0xF0u) << 4)) & kMask;
      unsigned len = (p[1] & 0x0Fu) + kMinMatch;
      p += 2;
      if (limit - out.size() < len) {
        // Keep exactly what fits, so callers see where the limit fell.
        len = static_cast<unsigned>(limit - out.size());
        for (unsigned i = 0; i < len; ++i) {
          unsigned char c = ring[(src + i) & kMask];
          out += static_cast<char>(c);
          ring[r] = c;
          r = (r + 1) & kMask;
        }
        return false;
      }
      std::size_t at = out.size();
      out.resize(at + len);
      char* o = out.data() + at;
      for (unsigned i = 0; i < len; ++i) {
        unsigned char c = ring[(src + i) & kMask];
        o[i] = static_cast<char>(c);
        ring[r] = c;
        r = (r + 1) & kMask;
      }
    }
  }
  return true;
}

std::string decode(std::string_view stream) {
  std::string out;
  decode(stream, out);
  return out;
}

// Greedy matching over hash chains. The data is seen behind 2048 virtual blanks, the
// decoder's initial ring, so a position t of that virtual text sits at ring slot
// (t - 18) mod 2048 and any earlier position at most 2048 back can be referenced.
std::string encode(std::string_view data) {
  const std::size_t n = data.size();
  const std::size_t total = kRing + n;
  std::vector<unsigned char> v(total, ' ');
  std::memcpy(v.data() + kRing, data.data(), n);

  constexpr unsigned kHashBits = 13;
  constexpr unsigned kHashSize = 1u << kHashBits;
  constexpr int kMaxChain = 48;
  std::vector<std::int32_t> head(kHashSize, -1);
  std::vector<std::int32_t> prev(total, -1);
  auto hash = [&](std::size_t t) {
    return ((v[t] << 10) ^ (v[t + 1] << 5) ^ v[t + 2]) & (kHashSize - 1);
  };
  auto insert = [&](std::size_t t) {
    if (t + 2 >= total) return;
    unsigned h = hash(t);
    prev[t] = head[h];
    head[h] = static_cast<std::int32_t>(t);
  };
  // The blanks of the initial ring are all candidates; one chain entry per start will do.
  for (std::size_t t = kRing - kMaxMatch; t < kRing; ++t) insert(t);

  std::string out;
  out.reserve(n + n / 8 + 16);
  std::size_t flag_at = 0;
  int item = 8;
  auto begin_item = [&](bool literal) {
    if (item == 8) {
      flag_at = out.size();
      out += '\0';
      item = 0;
    }
    if (literal) out[flag_at] = static_cast<char>(out[flag_at] | (1 << item));
    ++item;
  };

  std::size_t t = kRing;
  while (t < total) {
    std::size_t best_len = 0, best_pos = 0;
    std::size_t max_len = std::min<std::size_t>(kMaxMatch, total - t);
    if (max_len >= kMinMatch) {
      int chain = kMaxChain;
      for (std::int32_t c = head[hash(t)]; c >= 0 && chain-- > 0; c = prev[c]) {
        auto s = static_cast<std::size_t>(c);
        if (t - s > kRing) break;
        std::size_t len = 0;
        while (len < max_len && v[s + len] == v[t + len]) ++len;
        if (len > best_len) {
          best_len = len;
          best_pos = s;
          if (len == max_len) break;
        }
      }
    }
    if (best_len >= kMinMatch) {
      begin_item(false);
      unsigned slot = static_cast<unsigned>((best_pos + kRing - 18) & kMask);
      out += static_cast<char>(slot & 0xFF);
      out += static_cast<char>(((slot >> 4) & 0xF0) | (best_len - kMinMatch));
      for (std::size_t i = 0; i < best_len; ++i) insert(t + i);
      t += best_len;
    } else {
      begin_item(true);
      out += static_cast<char>(v[t]);
      insert(t);
      ++t;
    }
  }
  return out;
}

namespace {

// The length at the head of the string form; the caller has checked there are 4 bytes.
std::int32_t stated_length(std::string_view packed) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i)
    u |= static_cast<std::uint32_t>(static_cast<unsigned char>(packed[i])) << (8 * i);
  return static_cast<std::int32_t>(u);
}

}  // namespace

std::string decompress_string(std::string_view packed) {
  if (packed.size() < 4) return std::string(packed);
  const std::int32_t length = stated_length(packed);
  if (length == -1) return std::string(packed.substr(4));
  if (length < 0) return std::string(packed);
  std::string out;
  if (!decode(packed.substr(4), out, static_cast<std::size_t>(length))) return std::string(packed);
  return out;
}

std::optional<std::string> decompress_whole_string(std::string_view packed) {
  if (packed.size() < 4) return std::nullopt;
  const std::int32_t length = stated_length(packed);
  if (length == -1) return std::string(packed.substr(4));
  if (length < 0) return std::nullopt;
  std::string out;
  if (!decode(packed.substr(4), out, static_cast<std::size_t>(length)) ||
      out.size() != static_cast<std::size_t>(length))
    return std::nullopt;
  return out;
}

std::string compress_string(std::string_view data) {
  std::string out;
  put_le32(out, static_cast<std::int32_t>(data.size()));
  out += encode(data);
  return out;
}

bool compress_file(const std::string& source, const std::string& target) {
  std::string data;
  if (!read_file(source, data)) return false;
  return write_file(target, compress_string(data));
}

bool decompress_file(const std::string& source, const std::string& target,
                     std::uint64_t max_output) {
  std::string data;
  if (!read_file(source, data)) return false;
  std::string_view stream(data);
  stream.remove_prefix(std::min<std::size_t>(4, stream.size()));
  std::string out;
  static_assert(sizeof(std::size_t) == sizeof(std::uint64_t));
  auto limit = static_cast<std::size_t>(max_output);
  if (!decode(stream, out, limit)) {
    std::remove(target.c_str());
    return false;
  }
  if (!write_file(target, out)) {
    std::remove(target.c_str());
    return false;
  }
  return true;
}

}  // namespace tables::lzss
