// The express testing: the question bank unpacked into the table "TEST" and the page
// texts, and the testing window with its passes of twenty questions.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace express {

// The key of the bank's cipher, set by TESTER.
extern std::string QVCHAR;

// Testing state, set up afresh by TESTER.
extern std::string CHTMLHEAD, CHTMLBODY, CHTMLEND, CHTMBLANK;
extern std::string CZAGHTML, TEXTTEST, TEXTQUE;
extern std::vector<std::string> ABUTOT;  // nine option flags, "0" or "1"
extern std::vector<int> AKOLOTV;         // {not answered, wrong, right} of the last pass
extern int NTMR1;                        // minutes counted in the pass
extern int KOLQUETEST;                   // questions per pass
extern std::string OBROWSER;             // the browser control of "WinTest"
// The values of the bank's comment: title, format, then section number, section
// title, questions in the bank, questions per pass, minutes.
extern std::vector<std::string> bank_comment_values;

// The key the build gives the bank.
std::string bank_key();
// The page templates.
void set_page_templates();

// The section's entry: the testing window, run until it closes.
void TESTER();
// Unpacks the bank and starts the first pass; false (with the scratch folder cleared of
// the bank's files and no table left) when the bank cannot be read or is not whole.
bool LOADTEST();
// The loading alone, without the first pass.
bool unpack_bank();
// Why the last loading failed when a file of the bank could not be written (the file and
// the system's reason); empty when the bank is missing or damaged, or was loaded.
std::string bank_fault();
void CREATEDBFTESTMEM();
std::string UNMASKBINDATA(std::string_view text, std::string_view token26, std::string_view token0);
std::string MASKBINDATA(std::string_view text, std::string_view token26, std::string_view token0);
// mode 0 strips line breaks and markup; any other mode returns the text trimmed.
std::string EXTRTAGHTML(std::string_view tag, std::string_view text, int mode = 1);
// The record lines of a plain "testd" text and the fields of one line.
std::vector<std::string> record_lines(std::string_view text);
std::vector<std::string> record_fields(std::string_view line);
// The number of the question that the fields of a record line make: 1 to kBankSize with
// an answer pattern of 1 to 9 "0" and "1" holding a "1"; 0 when they make none.
int question_number(const std::vector<std::string>& fields);
// One member of the bank read back: deciphered, unmasked and decompressed; none when its
// text does not decompress to exactly its stated length.
std::optional<std::string> decode_member(std::string_view bytes, std::string_view key,
                                         std::string_view token26, std::string_view token0);

// One draw of a position from 1 to n; the 130 numbers of 1 to 150 that a pass leaves
// out, in the order drawn.
int draw_position(int n);
std::vector<int> draw_out_of_pass();

void STARTTEST();
void CLICKBIL(const std::string& caption);
void SHOWHTML(const std::string* html);
// How long SHOWHTML waits for a page to finish loading before it gives up and the page
// shows as far as it came; ten seconds unless set otherwise.
std::chrono::milliseconds page_wait();
void set_page_wait(std::chrono::milliseconds bound);
void CLICKBUTOT(const std::string& name);
void RESETBUTOT();
void OTREADY();
void ENDTEMA();
void TIMERTST();
void ALTX();

// Questions in a bank, numbered 1 to kBankSize.
inline constexpr int kBankSize = 150;

// Tokens of the byte escape of the two question members.
inline constexpr std::string_view kTestdToken26 = "%IVGN", kTestdToken0 = "%BCH7";
inline constexpr std::string_view kTestcToken26 = "%RIG1", kTestcToken0 = "%LKOI";

}  // namespace express
