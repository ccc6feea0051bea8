#include "tables/dbf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "base/text.h"
#include "tables/cp1251.h"
#include "tables/error.h"
#include "tables/storage.h"

namespace tables {
namespace {

constexpr std::uint32_t kPrefix = 32;      // file header before the descriptors
constexpr std::uint32_t kDescriptor = 32;  // one field descriptor
constexpr char kHeaderEnd = 0x0D;

std::uint32_t le(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void put_le(std::string& s, std::size_t at, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string field_label(const Field& f) {
  std::string label = f.name + " (" + f.type + " " + std::to_string(f.width);
  if (f.decimals) label += "." + std::to_string(f.decimals);
  return label + ")";
}

bool numeric(char type) {
  return type == 'N' || type == 'F';
}

std::string hex(unsigned v) {
  static const char* digits = "0123456789ABCDEF";
  return std::string("0x") + digits[(v >> 4) & 15] + digits[v & 15];
}

}  // namespace

void number_text(double value, int width, int decimals, char* out) {
  // Whole-number digits for the values a record holds (the log writes 43 of them every
  // 12 s); the general conversion for the rest. Both round the same way.
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double scaled = std::fabs(value) * (decimals >= 0 && decimals <= 15 ? kPow10[decimals] : 0);
  if (decimals >= 0 && decimals <= 15 && width <= 32 && scaled < 1e15) {
    auto n = static_cast<std::uint64_t>(base::round_half_away(scaled));
    char buf[40];
    char* p = buf + sizeof buf;
    for (int i = 0; i < decimals; ++i, n /= 10) *--p = static_cast<char>('0' + n % 10);
    if (decimals > 0) *--p = '.';
    bool any = false;
    for (; n > 0 || !any; n /= 10, any = true) *--p = static_cast<char>('0' + n % 10);
    bool zero = std::all_of(p, buf + sizeof buf, [](char c) { return c == '0' || c == '.'; });
    if (value < 0 && !zero) *--p = '-';
    const auto len = static_cast<int>(buf + sizeof buf - p);
    if (len > width) {
      std::memset(out, '*', static_cast<std::size_t>(width));
    } else {
      std::memset(out, ' ', static_cast<std::size_t>(width - len));
      std::memcpy(out + (width - len), p, static_cast<std::size_t>(len));
    }
    return;
  }
  std::string text = base::number_to_text(value, width, decimals);
  std::memcpy(out, text.data(), std::min(text.size(), static_cast<std::size_t>(width)));
}

NumberLimits number_limits(int width, int decimals) {
  // Digits before the point; a negative value gives one of them to its sign and
  // keeps at least one for itself.
  const int digits = width - (decimals > 0 ? decimals + 1 : 0);
  if (digits < 1) return {};
  const double step = std::pow(10.0, -decimals);
  const double least = digits > 1 ? -(std::pow(10.0, digits - 1) - step) : 0;
  return {least, std::pow(10.0, digits) - step};
}

Layout make_layout(const std::string& file, const std::vector<FieldSpec>& specs) {
  if (specs.empty()) throw Error(file, "a table needs at least one field");
  Layout layout;
  int offset = 1;
  for (const auto& spec : specs) {
    Field f;
    for (char c : spec.name) f.name += base::ascii_upper(c);
    f.type = base::ascii_upper(spec.type);
    f.width = spec.width;
    f.decimals = spec.decimals;
    const std::string what = "field '" + spec.name + "'";
    if (f.name.empty() || f.name.size() > 10 || !base::ascii_letter(f.name[0]))
      throw Error(file, what + ": a name is 1 to 10 characters and begins with a letter");
    for (char c : f.name)
      if (!base::ascii_letter(c) && !(c >= '0' && c <= '9') && c != '_')
        throw Error(file, what + ": a name holds only letters, digits and '_'");
    for (const auto& other : layout.fields)
      if (other.name == f.name) throw Error(file, what + " is given twice");
    bool ok = false;
    switch (f.type) {
      case 'C':
        ok = f.width >= 1 && f.width <= 254 && f.decimals == 0;
        break;
      case 'N':
        ok = f.width >= 1 && f.width <= 20 && f.decimals >= 0 &&
             (f.decimals == 0 || f.decimals <= f.width - 2);
        break;
      case 'L':
        ok = f.width == 1 && f.decimals == 0;
        break;
      case 'D':
        ok = f.width == 8 && f.decimals == 0;
        break;
      default:
        throw Error(file, what + ": type must be C, N, L or D");
    }
    if (!ok)
      throw Error(file, what + ": width " + std::to_string(f.width) + " and decimals " +
                            std::to_string(f.decimals) + " do not suit type " + f.type);
    f.offset = offset;
    offset += f.width;
    layout.fields.push_back(f);
  }
  layout.record_length = static_cast<std::uint32_t>(offset);
  layout.header_length = kPrefix + kDescriptor * static_cast<std::uint32_t>(specs.size()) + 2;
  if (layout.record_length > 0xFFFF || layout.header_length > 0xFFFF)
    throw Error(file, "too many fields or too wide a record for a dBase III table");
  return layout;
}

std::string date_and_count(std::uint32_t records) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::string s(7, '\0');
  s[0] = static_cast<char>(tm.tm_year);  // years since 1900
  s[1] = static_cast<char>(tm.tm_mon + 1);
  s[2] = static_cast<char>(tm.tm_mday);
  put_le(s, 3, records, 4);
  return s;
}

std::string header_bytes(const Layout& layout) {
  std::string h(layout.header_length, '\0');
  h[0] = 0x03;  // dBase III without memo
  h.replace(1, 7, date_and_count(layout.records));
  put_le(h, 8, layout.header_length, 2);
  put_le(h, 10, layout.record_length, 2);
  std::size_t at = kPrefix;
  for (const auto& f : layout.fields) {
    std::memcpy(&h[at], f.name.data(), f.name.size());
    h[at + 11] = f.type;
    h[at + 16] = static_cast<char>(f.width);
    h[at + 17] = static_cast<char>(f.decimals);
    at += kDescriptor;
  }
  h[at] = kHeaderEnd;  // and the 0x00 after it, already there
  return h;
}

Layout read_layout(const Storage& storage) {
  const std::string& file = storage.name();
  const std::uint64_t size = storage.size();
  if (size < kPrefix)
    throw Error(file, "is too short for a dBase table (" + std::to_string(size) + " bytes)");
  unsigned char prefix[kPrefix];
  storage.read(0, reinterpret_cast<char*>(prefix), kPrefix);
  if (prefix[0] != 0x03 && prefix[0] != 0x83)
    throw Error(file, "is not a dBase III table (version byte " + hex(prefix[0]) + ")");
  Layout layout;
  layout.records = le(prefix + 4, 4);
  layout.header_length = le(prefix + 8, 2);
  layout.record_length = le(prefix + 10, 2);
  if (layout.header_length < kPrefix + kDescriptor)
    throw Error(file, "header length " + std::to_string(layout.header_length) +
                          " is too small for a single field");
  if (layout.header_length > size)
    throw Error(file, "header length " + std::to_string(layout.header_length) +
                          " runs past the end of the file (" + std::to_string(size) + " bytes)");
  std::string header(layout.header_length, '\0');
  storage.read(0, header.data(), header.size());

  int offset = 1;
  for (std::uint32_t at = kPrefix; at < layout.header_length && header[at] != kHeaderEnd;
       at += kDescriptor) {
    if (at + kDescriptor > layout.header_length)
      throw Error(file, "field descriptors run past the header length " +
                            std::to_string(layout.header_length));
    const auto* d = reinterpret_cast<const unsigned char*>(header.data() + at);
    Field f;
    for (int i = 0; i < 11 && d[i] != 0; ++i) f.name += base::ascii_upper(static_cast<char>(d[i]));
    f.name = base::trim(f.name);
    f.type = base::ascii_upper(static_cast<char>(d[11]));
    f.width = d[16];
    f.decimals = d[17];
    std::string number = "field " + std::to_string(layout.fields.size() + 1);
    if (f.name.empty()) throw Error(file, number + " has no name");
    if (f.type == 'C') {  // Clipper keeps the high byte of a long text's width here
      f.width += 256 * f.decimals;
      f.decimals = 0;
    } else if (f.type == 'M' || f.type == 'B' || f.type == 'G') {
      throw Error(file, "field " + f.name + " is a memo field, which this engine does not read");
    } else if (!numeric(f.type) && f.type != 'L' && f.type != 'D') {
      throw Error(file, "field " + f.name + " has an unknown type " + hex(d[11]));
    }
    if (f.width == 0) throw Error(file, "field " + f.name + " has width 0");
    f.offset = offset;
    offset += f.width;
    layout.fields.push_back(f);
  }
  if (layout.fields.empty()) throw Error(file, "has no field descriptors");
  if (static_cast<std::uint32_t>(offset) != layout.record_length)
    throw Error(file, "record length " + std::to_string(layout.record_length) +
                          " in the header does not match its fields (" + std::to_string(offset) +
                          ")");
  const std::uint64_t needed =
      std::uint64_t{layout.header_length} + std::uint64_t{layout.records} * layout.record_length;
  if (needed > size)
    throw Error(file, "is truncated: its header promises " + std::to_string(layout.records) +
                          " records of " + std::to_string(layout.record_length) + " bytes (" +
                          std::to_string(needed) + " bytes), the file holds " +
                          std::to_string(size));
  return layout;
}

base::Value decode_field(const Field& f, std::string_view raw) {
  switch (f.type) {
    case 'C': {
      std::string text(raw);
      for (char& c : text)
        if (c == '\0') c = ' ';  // some writers pad with zero bytes
      return tables::cp1251::to_utf8(text);
    }
    case 'L': {
      char c = raw.empty() ? ' ' : raw[0];
      return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    case 'D':
      return std::string(raw);
    default:
      return base::text_number_value(raw);
  }
}

void encode_field(const std::string& file, const Field& f, const base::Value& value, char* out) {
  auto refuse = [&](const char* kind) {
    throw Error(file, std::string("field ") + field_label(f) + " cannot hold " + kind);
  };
  auto kind = [&] {
    return value.is_text()     ? "a text"
           : value.is_number() ? "a number"
           : value.is_bool()   ? "a logical value"
                               : "this value";
  };
  switch (f.type) {
    case 'C': {
      if (!value.is_text()) refuse(kind());
      std::string bytes = tables::cp1251::from_utf8(value.text());
      std::size_t n = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(f.width));
      std::memcpy(out, bytes.data(), n);
      std::memset(out + n, ' ', f.width - n);
      return;
    }
    case 'L':
      if (!value.is_bool()) refuse(kind());
      std::memset(out, ' ', static_cast<std::size_t>(f.width));
      *out = value.flag() ? 'T' : 'F';
      return;
    case 'D': {
      if (!value.is_text()) refuse(kind());
      std::string d = base::trim(value.text());
      bool ok = d.empty() || d.size() == 8;
      for (char c : d) ok = ok && c >= '0' && c <= '9';
      if (!ok) refuse("a date other than \"yyyymmdd\"");
      std::memset(out, ' ', static_cast<std::size_t>(f.width));
      std::memcpy(out, d.data(),
                  std::min<std::size_t>(d.size(), static_cast<std::size_t>(f.width)));
      return;
    }
    default: {
      if (!value.is_number()) refuse(kind());
      number_text(value.num(), f.width, f.decimals, out);
      return;
    }
  }
}

}  // namespace tables
