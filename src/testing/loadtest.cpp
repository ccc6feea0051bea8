// The question bank: the resource "TPP" unpacked into the scratch folder, its two
// question members read back into the table "TEST" and the page texts.
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

#include "base/text.h"
#include "shell/archive.h"
#include "shell/globals.h"
#include "tables/cipher.h"
#include "tables/cp1251.h"
#include "tables/lzss.h"
#include "tables/table.h"
#include "testing/testing.h"
#include "ui/system.h"

namespace express {

using namespace shell;

// Filled by split_comment. It holds the colon-separated values before the comment's first "!",
// then those after its first "!!", in that order.
std::vector<std::string> bank_comment_values;

namespace {

// These are the members the unpacked bank must leave in the scratch folder. unpack_bank checks
// that each one exists, and refuse_bank deletes each one.
const char* const kMembers[] = {"ENGL.GIF", "testd", "testc"};

// Reads the whole file as raw bytes. It returns none only when the file cannot be opened, so an
// empty file still yields an empty string.
std::optional<std::string> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces non-overlapping matches from left to right, resuming after each hit. For example, "aaa"
// with "aa" replaced by "b" gives "ba". An empty pattern returns the text unchanged instead of
// matching everywhere.
std::string replace_all(std::string_view text, std::string_view what, std::string_view with) {
  std::string out;
  if (what.empty()) return std::string(text);
  std::size_t at = 0;
  for (std::size_t hit; (hit = text.find(what, at)) != std::string_view::npos;
       at = hit + what.size()) {
    out.append(text.substr(at, hit - at));
    out.append(with);
  }
  out.append(text.substr(at));
  return out;
}

// An empty line also counts as blank, because nothing is found in it.
bool blank_line(std::string_view line) {
  return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Example: "T:F!x!!3:S" yields T, F, 3, S. With no "!" the whole comment is split. With no "!!"
// nothing is added after the first part.
void split_comment(const std::string& comment) {
  bank_comment_values.clear();
  std::size_t bang = comment.find('!');
  for (auto& v : base::tokens(std::string_view(comment).substr(0, bang), ":"))
    bank_comment_values.push_back(v);
  std::size_t twice = comment.find("!!");
  if (twice != std::string::npos)
    for (auto& v : base::tokens(std::string_view(comment).substr(twice + 2), ":"))
      bank_comment_values.push_back(v);
}

// The table takes what the line holds; a missing field stays blank.
void append_record(const std::vector<std::string>& f) {
  // A text field is converted from cp1251 to UTF-8. An index past the end of the line gives an
  // empty text, or 0 for a number.
  auto text = [&](std::size_t i) {
    return i < f.size() ? tables::cp1251::to_utf8(f[i]) : std::string();
  };
  auto number = [&](std::size_t i) { return i < f.size() ? base::text_number_value(f[i]) : 0.0; };
  // Only the first eight fields of a line are used. SELECT_ is set to 1 for every question, and
  // the columns that passes fill start blank.
  tables::append_blank();
  tables::field_put("Q_NUM", number(0));
  tables::field_put("Q_SECT", number(1));
  tables::field_put("Q_NUMSECT", number(2));
  tables::field_put("Q_BALL", number(3));
  tables::field_put("A_TYPE", text(4));
  tables::field_put("A_TRUE", text(5));
  tables::field_put("F_WAVE", text(6));
  tables::field_put("F_PLAN", text(7));
  tables::field_put("SELECT_", 1);
}

// Why the bank was last refused, when a file of it could not be written.
std::string g_bank_fault;

// A bank that cannot be read leaves nothing behind: no files of its own in the scratch
// folder, no page texts.
bool refuse_bank(const std::string& fault = {}) {
  // The reason stays until the next unpack_bank clears it, so bank_fault can still report it after
  // LOADTEST has returned false.
  g_bank_fault = fault;
  // "mp" is the temporary archive that unpack_bank writes the resource into.
  ui::delete_file(PATHTMP + "mp");
  for (const char* m : kMembers) ui::delete_file(PATHTMP + m);
  ui::delete_file(PATHTMP + "sh.html");
  CZAGHTML.clear();
  TEXTTEST.clear();
  return false;
}

// Whether the records are the questions 1 to kBankSize, each once, each with its pattern.
bool every_question_once(const std::vector<std::vector<std::string>>& records) {
  // With exactly kBankSize records and no repeated number, every number from 1 to kBankSize must
  // appear exactly once.
  if (records.size() != std::size_t(kBankSize)) return false;
  // Index 0 is never used, so question n is marked at seen[n].
  std::vector<bool> seen(std::size_t(kBankSize) + 1);
  for (const auto& fields : records) {
    int n = question_number(fields);
    if (n == 0 || seen[std::size_t(n)]) return false;
    seen[std::size_t(n)] = true;
  }
  return true;
}

}  // namespace

// Puts back the 0x1A and NUL bytes from their tokens, taking the 0x1A token first. MASKBINDATA
// swaps the same two pairs in the other direction.
std::string UNMASKBINDATA(std::string_view text, std::string_view token26,
                          std::string_view token0) {
  std::string once = replace_all(text, token26, std::string(1, '\x1A'));
  return replace_all(once, token0, std::string(1, '\0'));
}

std::string MASKBINDATA(std::string_view text, std::string_view token26, std::string_view token0) {
  std::string once = replace_all(text, std::string(1, '\x1A'), token26);
  return replace_all(once, std::string(1, '\0'), token0);
}

// Example: tag "[Q]" in "[Q]ab[Q]". first is 0, start is 4 (counted from 1, at 'a'), next is 5 and
// end is 6. The substring taken is substr(3, 2), which is "ab".
std::string EXTRTAGHTML(std::string_view tag, std::string_view text, int mode) {
  std::size_t first = text.find(tag);
  // start and end are positions counted from 1: the first character after the tag and
  // the tag's next place; the text between them, trimmed, is the tagged part.
  std::size_t start = first == std::string_view::npos ? tag.size() : first + 1 + tag.size();
  // When the tag does not occur a second time, end stays 0 and the result is empty.
  std::size_t next = start < text.size() ? text.find(tag, start) : std::string_view::npos;
  std::size_t end = next == std::string_view::npos ? 0 : next + 1;
  std::string result;
  if (end > start) result = std::string(text.substr(start - 1, end - start));
  result = base::trim(result);
  if (mode != 0) return result;
  // Mode 0 removes CRLF pairs before it strips the markup.
  result = replace_all(result, "\r\n", "");
  // Each round finds the first "<…>" span and removes every copy of it. For example, "<b>x</b>"
  // loses "<b>", then "</b>", leaving "x".
  for (;;) {
    std::size_t lt = result.find('<'), gt = result.find('>');
    if (lt == std::string::npos || gt == std::string::npos || gt < lt) break;
    result = replace_all(result, result.substr(lt, gt - lt + 1), "");
  }
  return base::trim(result);
}

// Splits only on CRLF pairs that lie outside quotes. A quote opens on ' or " and closes only on
// the same character. A lone CR or LF stays inside the line, and blank lines are dropped.
std::vector<std::string> record_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote == 0 && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      if (!blank_line(line)) lines.push_back(line);
      line.clear();
      // Skips the LF of the pair that has just ended the line.
      ++i;
      continue;
    }
    if (quote == 0 && (c == '"' || c == '\''))
      quote = c;
    else if (c == quote)
      quote = 0;
    line += c;
  }
  if (!blank_line(line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> record_fields(std::string_view line) {
  return base::tokens(line, "|");
}

int question_number(const std::vector<std::string>& fields) {
  // At least six fields are needed, because the answer pattern is fields[5].
  if (fields.size() < 6) return 0;
  double n = base::text_number_value(fields[0]);
  // Refuses numbers that are not whole, such as 2.5, and numbers outside 1 to kBankSize.
  if (n < 1 || n > kBankSize || n != std::floor(n)) return 0;
  // For example, "0101" is accepted, while "0000" (no "1") and "0120" (a character other than 0 or
  // 1) give 0.
  std::string pattern = base::upper(base::trim(fields[5]));
  if (pattern.empty() || pattern.size() > 9 ||
      pattern.find_first_not_of("01") != std::string::npos ||
      pattern.find('1') == std::string::npos)
    return 0;
  return int(n);
}

std::optional<std::string> decode_member(std::string_view bytes, std::string_view key,
                                         std::string_view token26, std::string_view token0) {
  // The steps run in this order: decipher with the key, turn the tokens back into bytes, then
  // decompress.
  std::string plain = tables::cipher::decipher_string(bytes, key);
  return tables::lzss::decompress_whole_string(UNMASKBINDATA(plain, token26, token0));
}

// Creates the in-memory table "TEST". The columns after SELECT_ are not filled from the bank;
// passes fill them (TYPE_OTVET, ATT_Q, FACT_ANS, SHOW_Q).
void CREATEDBFTESTMEM() {
  ui::CallFrame frame("CREATEDBFTESTMEM");
  tables::create_and_use("mem:test.dbf",
                         {{"Q_NUM", 'N', 4, 0},
                          {"Q_SECT", 'N', 2, 0},
                          {"Q_NUMSECT", 'N', 4, 0},
                          {"Q_BALL", 'N', 3, 0},
                          {"A_TYPE", 'C', 1, 0},
                          {"A_TRUE", 'C', 100, 0},
                          {"F_WAVE", 'C', 30, 0},
                          {"F_PLAN", 'C', 30, 0},
                          {"SELECT_", 'N', 1, 0},
                          {"N_RND", 'N', 4, 0},
                          {"TYPE_OTVET", 'N', 1, 0},
                          {"TIMER_Q", 'N', 4, 0},
                          {"FACT_ANS", 'C', 100, 0},
                          {"ATT_Q", 'N', 1, 0},
                          {"SHOW_Q", 'C', 15, 0}},
                         "TEST");
}

bool unpack_bank() {
  ui::CallFrame frame("unpack_bank");
  g_bank_fault.clear();
  const std::string mp = PATHTMP + "mp";
  // Removes files left from an earlier run, so they cannot pass the existence check below.
  for (const char* m : kMembers) ui::delete_file(PATHTMP + m);
  // A bank that is not there, or not whole, is said so instead of a window of empty
  // or wrong pages; one whose files the scratch folder does not take, with why.
  std::string why;
  // RESTOFILE writes the resource "TPP" to mp, and any nonzero result refuses the bank with its
  // reason.
  if (RESTOFILE(std::nullopt, "TPP", "TDATA", mp, &why) != 0) return refuse_bank(why);
  // A blank comment is refused without a reason, so bank_fault reports it as empty.
  std::string comment = EXTRFILE(mp);
  if (base::trim(comment).empty()) return refuse_bank();
  EXTRFILE(mp, std::nullopt, false, PATHTMP, &why);
  // mp is deleted before the check below, so it is not left behind when extraction fails.
  ui::delete_file(mp);
  if (!why.empty()) return refuse_bank(why);
  bool whole = true;
  // A file size of 0 or more is taken to mean the file exists, so an empty member still counts.
  for (const char* m : kMembers) whole = whole && ui::file_size(PATHTMP + m) >= 0;
  auto testd = read_bytes(PATHTMP + "testd");
  auto testc = read_bytes(PATHTMP + "testc");
  // The question members are deleted as soon as they are read, so only "ENGL.GIF" and "sh.html"
  // stay in the scratch folder.
  ui::delete_file(PATHTMP + "testd");
  ui::delete_file(PATHTMP + "testc");
  if (!whole || !testd || !testc) return refuse_bank();
  split_comment(comment);

  // Both members use the key QVCHAR, which TESTER sets before LOADTEST runs, but each member has
  // its own tokens.
  auto records = decode_member(*testd, QVCHAR, kTestdToken26, kTestdToken0);
  auto plain_pages = decode_member(*testc, QVCHAR, kTestcToken26, kTestcToken0);
  if (!records || !plain_pages) return refuse_bank();
  std::vector<std::vector<std::string>> questions;
  for (const auto& line : record_lines(*records)) questions.push_back(record_fields(line));
  std::string pages = tables::cp1251::to_utf8(*plain_pages);
  std::size_t p = pages.find("[DESCR]");
  if (p == std::string::npos || !every_question_once(questions)) return refuse_bank();
  // The text before "[DESCR]" goes into the head of every page: CZAGHTML is built from it, and
  // CLICKBIL adds each question's text to CZAGHTML.
  std::string head = CHTMLHEAD + pages.substr(0, p) + CHTMLBODY;
  std::string description = EXTRTAGHTML("[DESCR]", pages, 1);
  // The page is written back in cp1251, matching the windows-1251 charset that CHTMLHEAD declares.
  if (!ui::write_whole_file(PATHTMP + "sh.html",
                            tables::cp1251::from_utf8(head + description + CHTMLEND), std::nullopt,
                            &why))
    return refuse_bank(why);

  // These globals are set only after every check has passed, so a refused bank leaves them
  // cleared.
  CZAGHTML = head;
  TEXTTEST = pages.substr(p + 2);
  CREATEDBFTESTMEM();
  tables::select("TEST");
  for (const auto& fields : questions) append_record(fields);
  tables::commit();
  tables::go_top();
  return true;
}

std::string bank_fault() {
  return g_bank_fault;
}

bool LOADTEST() {
  ui::CallFrame frame("LOADTEST");
  // STARTTEST runs only after the bank has been unpacked and the table "TEST" has been filled.
  if (!unpack_bank()) return false;
  STARTTEST();
  return true;
}

}  // namespace express
