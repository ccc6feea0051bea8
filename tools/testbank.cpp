#include "testbank.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>

#include "base/text.h"
#include "shell/archive.h"
#include "tables/cipher.h"
#include "tables/cp1251.h"
#include "tables/lzss.h"
#include "testing/testing.h"

using namespace shell;
using namespace express;

namespace fs = std::filesystem;

namespace testbank {

namespace {

constexpr int kOptionsShown = 4;  // the testing window offers four options
constexpr int kMaxPattern = 9;    // and judges nine flags
constexpr int kRuleWidth = 30;
constexpr int kLineWidth = 72;
constexpr const char* kPlan = "МППСС-72";

[[noreturn]] void fail(const std::string& file, int line, const std::string& message) {
  throw BankError(file + ":" + std::to_string(line) + ": " + message);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(path, 0, "cannot be read");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t nl = text.find('\n', at);
    std::string line(
        text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string_view::npos) break;
    at = nl + 1;
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string rtrimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// Every character must survive Windows-1251, the code page of the members.
void check_code_page(const std::string& file, int line, std::string_view text,
                     std::string_view what) {
  if (tables::cp1251::to_utf8(tables::cp1251::from_utf8(text)) != text)
    fail(file, line, std::string(what) + " has characters outside Windows-1251");
}

// The page texts are cut at these tags, so a source must not hold them.
void check_tags(const std::string& file, int line, std::string_view text, std::string_view what) {
  for (std::string_view tag : {"[DESCR]", "[QUE"})
    if (text.find(tag) != std::string_view::npos)
      fail(file, line,
           std::string(what) + " holds \"" + std::string(tag) + "\", which marks the pages");
}

std::string html_escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

std::string crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    if (c != '\r') out += c;
  }
  return out;
}

// Options are the lines that begin "1.", "2.", ... in order, at the left edge.
int option_count(const std::vector<std::string>& lines) {
  int n = 0;
  for (const auto& l : lines) {
    std::string want = std::to_string(n + 1) + ".";
    if (l.compare(0, want.size(), want) == 0 &&
        (l.size() == want.size() || l[want.size()] == ' ' || l[want.size()] == '\t'))
      ++n;
  }
  return n;
}

void finish(const std::string& file, Question& q, std::vector<std::string>& text, int text_line,
            bool have_pattern, bool have_rule) {
  if (!have_pattern) fail(file, q.line, "question " + std::to_string(q.number) + " has no pattern");
  if (!have_rule) fail(file, q.line, "question " + std::to_string(q.number) + " has no rule");
  while (!text.empty() && base::trim(text.back()).empty()) text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && base::trim(text[first]).empty()) ++first;
  text.erase(text.begin(), text.begin() + std::ptrdiff_t(first));
  if (text.empty()) fail(file, q.line, "question " + std::to_string(q.number) + " has no text");
  int options = option_count(text);
  if (int(q.pattern.size()) > options)
    fail(file, q.line,
         "question " + std::to_string(q.number) + ": pattern \"" + q.pattern + "\" has " +
             std::to_string(q.pattern.size()) + " places but its text lists " +
             std::to_string(options) + " options");
  for (std::size_t i = 0; i < text.size(); ++i) {
    int at = text_line + int(first + i);
    if (base::text_length(text[i]) > std::size_t(kLineWidth))
      fail(file, at,
           "line of " + std::to_string(base::text_length(text[i])) + " characters, at most " +
               std::to_string(kLineWidth));
    check_code_page(file, at, text[i], "the text");
    check_tags(file, at, text[i], "the text");
    q.text += (i ? "\n" : "") + text[i];
  }
}

void check_pattern(const std::string& file, int line, const std::string& p) {
  if (p.empty() || p.size() > std::size_t(kMaxPattern) ||
      p.find_first_not_of("01") != std::string::npos)
    fail(file, line, "pattern \"" + p + "\" must be 1 to 9 characters of 0 and 1");
  if (p.find('1') == std::string::npos)
    fail(file, line,
         "pattern \"" + p + "\" has no \"1\": the question could only be answered wrongly");
  if (p.find('1', kOptionsShown) != std::string::npos)
    fail(file, line,
         "pattern \"" + p + "\" marks an option after the fourth, which cannot be chosen");
}

void check_rule(const std::string& file, int line, const std::string& rule) {
  if (rule.empty()) fail(file, line, "the rule is empty");
  check_code_page(file, line, rule, "the rule");
  // The rule is a field of a record line: a separator would shift the fields and a
  // quote would join the following records to it.
  if (rule.find_first_of("|\"'") != std::string::npos)
    fail(file, line, "the rule must not hold \"|\", '\"' or \"'\"");
  if (tables::cp1251::from_utf8(rule).size() > std::size_t(kRuleWidth))
    fail(file, line,
         "the rule has " + std::to_string(base::text_length(rule)) + " characters, at most " +
             std::to_string(kRuleWidth) + " fit");
}

std::string page_source(const std::string& path) {
  std::string text = read_file(path);
  auto lines = split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    check_code_page(path, int(i + 1), lines[i], "the page");
    check_tags(path, int(i + 1), lines[i], "the page");
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

// ---- GIF -------------------------------------------------------------------------

class BitWriter {
 public:
  void put(unsigned code, int bits) {
    acc_ |= std::uint32_t(code) << used_;
    used_ += bits;
    while (used_ >= 8) {
      bytes_ += char(acc_ & 0xFF);
      acc_ >>= 8;
      used_ -= 8;
    }
  }
  std::string finish() {
    if (used_ > 0) bytes_ += char(acc_ & 0xFF);
    acc_ = 0;
    used_ = 0;
    return bytes_;
  }

 private:
  std::string bytes_;
  std::uint32_t acc_ = 0;
  int used_ = 0;
};

std::string lzw(const std::vector<unsigned char>& pixels, int min_bits) {
  const unsigned clear = 1u << min_bits, end = clear + 1;
  BitWriter out;
  std::map<std::pair<unsigned, unsigned char>, unsigned> dict;
  int bits = min_bits + 1;
  unsigned next = end + 1;
  out.put(clear, bits);
  if (pixels.empty()) {
    out.put(end, bits);
    return out.finish();
  }
  unsigned prefix = pixels[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    unsigned char c = pixels[i];
    auto it = dict.find({prefix, c});
    if (it != dict.end()) {
      prefix = it->second;
      continue;
    }
    out.put(prefix, bits);
    if (next < 4096) {
      dict[{prefix, c}] = next;
      if (next == (1u << bits) && bits < 12) ++bits;
      ++next;
    } else {
      out.put(clear, bits);
      dict.clear();
      bits = min_bits + 1;
      next = end + 1;
    }
    prefix = c;
  }
  out.put(prefix, bits);
  out.put(end, bits);
  return out.finish();
}

void le16(std::string& s, unsigned v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}

}  // namespace

std::string gif_file(int width, int height, const std::vector<unsigned char>& pixels,
                     const std::vector<unsigned>& palette_rgb) {
  int depth = 1;  // the colour table holds 2^depth entries
  while ((1u << depth) < palette_rgb.size() && depth < 8) ++depth;
  std::string g = "GIF89a";
  le16(g, unsigned(width));
  le16(g, unsigned(height));
  g += char(0x80 | ((depth - 1) << 4) | (depth - 1));
  g += char(0);
  g += char(0);
  for (unsigned i = 0; i < (1u << depth); ++i) {
    unsigned rgb = i < palette_rgb.size() ? palette_rgb[i] : 0;
    g += char((rgb >> 16) & 0xFF);
    g += char((rgb >> 8) & 0xFF);
    g += char(rgb & 0xFF);
  }
  g += char(0x2C);
  le16(g, 0);
  le16(g, 0);
  le16(g, unsigned(width));
  le16(g, unsigned(height));
  g += char(0);
  int min_bits = std::max(depth, 2);
  g += char(min_bits);
  std::string data = lzw(pixels, min_bits);
  for (std::size_t at = 0; at < data.size(); at += 255) {
    std::size_t n = std::min<std::size_t>(255, data.size() - at);
    g += char(n);
    g.append(data, at, n);
  }
  g += char(0);
  g += char(0x3B);
  return g;
}

// A compass rose beside three waves on a navy plate with a gold edge.
std::string emblem_gif() {
  const int w = 84, h = 40;
  enum : unsigned char { kWhite, kNavy, kGold, kRed, kSea, kDeep };
  const std::vector<unsigned> palette = {0xFFFFFF, 0x102A5C, 0xE0B030,
                                         0xC82020, 0x60A8E0, 0x1E4A8C};
  std::vector<unsigned char> px(std::size_t(w) * h, kWhite);
  auto at = [&](int x, int y) -> unsigned char& { return px[std::size_t(y) * w + x]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rounded plate: corners of radius 5 stay white.
      auto corner = [&](int cx, int cy) { return std::hypot(x - cx, y - cy) > 5.0; };
      bool out = (x < 5 && y < 5 && corner(5, 5)) || (x > w - 6 && y < 5 && corner(w - 6, 5)) ||
                 (x < 5 && y > h - 6 && corner(5, h - 6)) ||
                 (x > w - 6 && y > h - 6 && corner(w - 6, h - 6));
      if (out) continue;
      bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      at(x, y) = edge ? kGold : kNavy;
    }
  // Compass rose centred at (20, 20): a ring and a four-pointed star, north in red.
  const double cx = 20, cy = 20;
  for (int y = 2; y < h - 2; ++y)
    for (int x = 2; x < 40; ++x) {
      double dx = x - cx, dy = y - cy, r = std::hypot(dx, dy);
      if (r >= 12.5 && r < 14.5) at(x, y) = kGold;
      double ax = std::abs(dx), ay = std::abs(dy);
      bool vertical = ay <= 12 && ax <= (12 - ay) / 4.0;
      bool horizontal = ax <= 12 && ay <= (12 - ax) / 4.0;
      if (vertical || horizontal) at(x, y) = (vertical && dy < 0) ? kRed : kWhite;
    }
  // Three waves to the right of the rose.
  for (int k = 0; k < 3; ++k)
    for (int x = 42; x < 78; ++x) {
      int y = int(std::lround(11 + 9 * k + 2.5 * std::sin((x - 42) * 3.14159265 / 6)));
      unsigned char c = k == 0 ? kWhite : kSea;
      at(x, y) = c;
      at(x, y + 1) = k == 2 ? static_cast<unsigned char>(kDeep) : c;
    }
  return gif_file(w, h, px, palette);
}

Bank parse_questions(std::string_view source, const std::string& file, int count) {
  Bank bank;
  auto lines = split_lines(source);
  std::optional<Question> q;
  std::vector<std::string> text;
  int text_line = 0;
  bool have_pattern = false, have_rule = false;
  std::map<int, int> seen;  // number -> line
  auto close = [&] {
    if (!q) return;
    finish(file, *q, text, text_line, have_pattern, have_rule);
    bank.questions.push_back(std::move(*q));
    q.reset();
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int n = int(i + 1);
    std::string line = rtrimmed(lines[i]);
    if (!line.empty() && line[0] == '#') continue;
    if (line.compare(0, 2, "==") == 0) {
      close();
      std::string digits = base::trim(line.substr(2));
      if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
          digits.size() > 4)
        fail(file, n, "expected \"== NUMBER\"");
      int number = std::stoi(digits);
      if (auto it = seen.find(number); it != seen.end())
        fail(file, n,
             "question " + digits + " is repeated (first at line " + std::to_string(it->second) +
                 ")");
      int expected = bank.questions.empty() ? 1 : bank.questions.back().number + 1;
      if (number != expected)
        fail(file, n,
             number < expected
                 ? "question " + digits + " is out of order"
                 : "question " + std::to_string(expected) + " is missing before " + digits);
      if (number > count)
        fail(file, n, "question " + digits + " is beyond the bank's " + std::to_string(count));
      seen[number] = n;
      q = Question{};
      q->number = number;
      q->line = n;
      text.clear();
      have_pattern = have_rule = false;
      text_line = n + 1;
      continue;
    }
    if (!q) {
      if (!base::trim(line).empty()) fail(file, n, "text before the first \"== 1\"");
      continue;
    }
    if (!have_pattern && text.empty() && line.compare(0, 8, "pattern:") == 0) {
      q->pattern = base::trim(line.substr(8));
      check_pattern(file, n, q->pattern);
      have_pattern = true;
      text_line = n + 1;
      continue;
    }
    if (!have_rule && text.empty() && line.compare(0, 5, "rule:") == 0) {
      q->rule = base::trim(line.substr(5));
      check_rule(file, n, q->rule);
      have_rule = true;
      text_line = n + 1;
      continue;
    }
    if (text.empty() && base::trim(line).empty()) {
      text_line = n + 1;
      continue;
    }
    text.push_back(line);
  }
  close();
  int last = bank.questions.empty() ? 0 : bank.questions.back().number;
  if (last != count)
    fail(file, int(lines.size()),
         "the bank ends at question " + std::to_string(last) + "; it must hold questions 1 to " +
             std::to_string(count));
  return bank;
}

Bank read_bank(const std::string& questions, const std::string& head,
               const std::string& description, int count) {
  Bank bank = parse_questions(read_file(questions), questions, count);
  bank.head = page_source(head);
  bank.description = page_source(description);
  return bank;
}

std::string testd_plain(const Bank& bank) {
  std::string out;
  for (const Question& q : bank.questions) {
    std::string n = std::to_string(q.number);
    std::string type = std::count(q.pattern.begin(), q.pattern.end(), '1') > 1 ? "2" : "1";
    out += n + "|1|" + n + "|1|" + type + "|" + q.pattern + "|" + q.rule + "|" + kPlan + "\r\n";
  }
  return tables::cp1251::from_utf8(out);
}

std::string testc_plain(const Bank& bank) {
  std::string out = bank.head + "\n[DESCR]\n" + bank.description + "\n[DESCR]\n";
  for (const Question& q : bank.questions) {
    std::string tag = "[QUE" + std::to_string(q.number) + "]";
    out += tag + "\n" + html_escaped(q.text) + "\n" + tag + "\n";
  }
  return tables::cp1251::from_utf8(crlf(out));
}

std::string encode_member(std::string_view plain, std::string_view token26, std::string_view token0,
                          std::string_view key, std::string_view what) {
  std::string packed = tables::lzss::compress_string(plain);
  std::string masked = MASKBINDATA(packed, token26, token0);
  for (std::string_view token : {token26, token0})
    if (packed.find(token) != std::string::npos)
      throw BankError(std::string(what) + ": the compressed text holds the token \"" +
                      std::string(token) + "\" of its own, which reading would turn into a byte");
  if (UNMASKBINDATA(masked, token26, token0) != packed)
    throw BankError(std::string(what) + ": the escaped text forms a token across an escape");
  return tables::cipher::encipher_string(masked, key);
}

void write_archive(const std::string& output, std::string_view comment, const std::string& gif,
                   const std::string& testd, const std::string& testc) {
  std::string pattern = (fs::path(output).parent_path() / ".testbank-XXXXXX").string();
  if (fs::path(output).parent_path().empty()) pattern = ".testbank-XXXXXX";
  if (!mkdtemp(pattern.data())) throw BankError(output + ": cannot make a scratch folder");
  fs::path scratch = pattern;
  struct Cleanup {
    fs::path p;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(p, ec);
    }
  } cleanup{scratch};
  auto put = [&](const char* name, const std::string& bytes) {
    std::ofstream out(scratch / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw BankError((scratch / name).string() + ": cannot be written");
    return (scratch / name).string();
  };
  std::vector<std::string> files = {put("ENGL.GIF", gif), put("testd", testd), put("testc", testc)};
  fs::path made = scratch / "TPP";
  if (!MERGEFILE(made.string(), files, false, std::string(comment)))
    throw BankError(made.string() + ": the archive cannot be written");
  std::error_code ec;
  fs::rename(made, output, ec);
  if (ec) {
    fs::copy_file(made, output, fs::copy_options::overwrite_existing, ec);
    if (ec) throw BankError(output + ": cannot be written: " + ec.message());
  }
}

void build(const std::string& questions, const std::string& head, const std::string& description,
           const std::string& output, const std::string& key, int count) {
  Bank bank = read_bank(questions, head, description, count);
  const std::string d = testd_plain(bank), c = testc_plain(bank);
  std::string testd = encode_member(d, kTestdToken26, kTestdToken0, key, questions + ": testd");
  std::string testc = encode_member(c, kTestcToken26, kTestcToken0, key, questions + ": testc");
  write_archive(output, kComment, emblem_gif(), testd, testc);

  // Read back the way the program reads it, so a writer fault stops the build.
  if (EXTRFILE(output) != kComment)
    throw BankError(output + ": the archive's comment does not read back");
  if (decode_member(testd, key, kTestdToken26, kTestdToken0) != d ||
      decode_member(testc, key, kTestcToken26, kTestcToken0) != c)
    throw BankError(output + ": a question member does not read back as written");
  if (record_lines(d).size() != bank.questions.size())
    throw BankError(output + ": the records do not split into one line per question");
}

}  // namespace testbank
